/*
 * Turns a level kind into a newly allocated playback value, which is given the factory's clock.
 */
#include "ShowDataObjects/Objects/EffectPlaybackFactoryC.h"

#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"

ForeignLevelValueC* EffectPlaybackFactoryC::Create(int kind) const
{
    if (kind != LEVEL_KIND_PLAYBACK)
        return nullptr;
    return new EffectPlaybackC(m_clock);
}

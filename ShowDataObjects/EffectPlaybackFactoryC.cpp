/*
 * Makes a new playback on the factory's clock for LEVEL_KIND_PLAYBACK, which the caller must own,
 * and answers null for other kinds.
 */
#include "ShowDataObjects/EffectPlaybackFactoryC.h"

#include "ShowDataObjects/EffectPlaybackC.h"
#include "ShowDataObjects/LevelKinds.h"

ForeignLevelValueC* EffectPlaybackFactoryC::Create(int kind) const
{
    if (kind != LEVEL_KIND_PLAYBACK)
        return nullptr;
    return new EffectPlaybackC(m_clock);
}

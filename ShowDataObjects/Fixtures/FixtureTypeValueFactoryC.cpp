/*
 * Maps a level kind to a newly allocated value object, of which the factory keeps no pointer.
 */
#include "ShowDataObjects/Fixtures/FixtureTypeValueFactoryC.h"

#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Fixtures/FixtureTypeValueC.h"

ForeignLevelValueC* FixtureTypeValueFactoryC::Create(int kind) const
{
    if (kind != LEVEL_KIND_FIXTURE_TYPE)
        return nullptr;
    return new FixtureTypeValueC();
}

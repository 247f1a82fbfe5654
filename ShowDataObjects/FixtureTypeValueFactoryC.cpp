/*
 * Creates a new, empty-constructed value object for the fixture type kind and null for other
 * kinds.
 */
#include "ShowDataObjects/FixtureTypeValueFactoryC.h"

#include "ShowDataObjects/FixtureTypeValueC.h"
#include "ShowDataObjects/LevelKinds.h"

ForeignLevelValueC* FixtureTypeValueFactoryC::Create(int kind) const
{
    if (kind != LEVEL_KIND_FIXTURE_TYPE)
        return nullptr;
    return new FixtureTypeValueC();
}

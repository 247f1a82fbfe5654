#pragma once
// Makes the fixture type values (FixtureTypeValueC) of level kind 9 for the
// level lists that hold them. Stateless.

#include "ShowDataObjects/Core/ForeignLevelValueC.h"

class FixtureTypeValueFactoryC : public ForeignLevelValueFactoryC {
public:
    // A new FixtureTypeValueC for kind 9; null for any other kind.
    ForeignLevelValueC* Create(int kind) const override;
};

#pragma once
// One mode of a fixture type: its parameters and its named commands.

#include <vector>

#include "ShowDataObjects/Fixtures/FixtureCommandC.h"
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"

class FixtureModeC {
public:
    // Commands list; int count of parameters; each parameter.
    bool Serialize(TambFile& archive);

    std::vector<FixtureParameterC> m_parameters;
    std::vector<FixtureCommandC> m_commands;
};

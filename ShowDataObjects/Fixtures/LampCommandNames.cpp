/*
 * Walks the modes in order and collects command names, skipping empty ones.
 */
#include "ShowDataObjects/Fixtures/LampCommandNames.h"

#include "ShowDataObjects/Fixtures/FixtureCommandC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"

#include <algorithm>

std::vector<std::string> LampCommandNames(const std::vector<FixtureModeC>& modes)
{
    std::vector<std::string> names;
    for (const FixtureModeC& mode : modes) {
        for (const FixtureCommandC& command : mode.m_commands) {
            const std::string name = command.GetName();
            // The linear search keeps first-seen order: modes with A, B and then B, C give A, B,
            // C.
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

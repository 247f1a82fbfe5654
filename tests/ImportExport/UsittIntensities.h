#pragma once
// The intensity levels of a level list as the import tests compare them:
// percent to a hundredth by channel.

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

#include <cmath>
#include <map>

namespace UsittTestLevels {

using Intensities = std::map<int, double>;

// withZero: also the levels at 0 (a cue's moves to nothing).
inline Intensities IntensitiesOf(const ChannelLevelListC& levels, bool withZero)
{
    Intensities out;
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        if (entry->GetParamNumber() != 1 || (!withZero && entry->GetStoredLevel() == 0.0))
            continue;
        out[entry->GetChannel()] = std::round(entry->GetStoredLevel() * 100.0) / 100.0;
    }
    return out;
}

} // namespace UsittTestLevels

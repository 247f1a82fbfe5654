#pragma once
// The show of the show-file and console benchmarks: N cues over 2000
// channels (cue 1 sets every channel, each later cue moves 50), 3N/10
// submasters of 50 channels, N/5 groups of 100 channels and 2000 patched
// channels, made in a show document (the caller holds whatever lock the
// document needs).

#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>

namespace ShowBench {

constexpr int CHANNELS = 2000;
constexpr int MOVES_PER_CUE = 50;

inline void SetLevel(ChannelLevelListC& levels, int channel, double level)
{
    if (ParamLevelC* entry = levels.FindEntry(channel, 1, true)) {
        if (LevelDataC* data = entry->GetLevelData())
            data->SetLevel(level, 0);
    }
}

// The id of cue n (from 1) of the first list.
inline TObjectId CueId(int n)
{
    return TObjectId(n * 10000.0, 1.0, -1.0);
}

// Fills the document with the show of `cues` cues; false when the document
// refused a cue, submaster or group.
inline bool FillShow(ShowDocumentC& document, int cues)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(1, CHANNELS);
    std::uniform_int_distribution<int> level(0, 100);
    for (int n = 1; n <= cues; ++n) {
        TargetC* cue = document.FindCue(CueId(n), true);
        if (cue == nullptr)
            return false;
        for (int i = 0; i < (n == 1 ? CHANNELS : MOVES_PER_CUE); ++i)
            SetLevel(cue->GetLevels(), n == 1 ? i + 1 : channel(random), level(random));
    }
    for (int n = 1; n <= cues * 3 / 10; ++n) {
        SubMasterC* sub = document.FindSubMaster(n, true);
        if (sub == nullptr)
            return false;
        for (int i = 0; i < 50; ++i)
            SetLevel(sub->GetLevels(), channel(random), level(random));
    }
    for (int n = 1; n <= cues / 5; ++n) {
        GroupC* group = document.FindGroup(n, true);
        if (group == nullptr)
            return false;
        for (int i = 0; i < 100; ++i)
            SetLevel(group->GetChannels(), channel(random), 100);
    }
    PatchDefC entry;
    for (int c = 1; c <= CHANNELS; ++c) {
        entry.SetChannel(c);
        entry.SetAddress(c * 12 - 11);
        entry.SetEndAddress(c * 12);
        entry.SetNotes("Wash");
        document.GetPatch()->AddEntry(entry);
    }
    document.GetShowInformationRecord().SetShowName("Bench");
    return true;
}

// The size of a file named by a Windows path, 0 when it is missing.
inline std::uint64_t FileSize(const std::string& windowsPath)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(Platform::MapDrivePath(windowsPath), ec);
    return ec ? 0 : size;
}

} // namespace ShowBench

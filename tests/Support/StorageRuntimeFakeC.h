#pragma once
// The engine's run-time state as the show storage's tests, benchmarks and
// fuzz targets stand it in: parked and manual levels (deferred, as the
// engine's lists are: their changes wait for the pass's dispatch) and the
// stage levels, with a record of what the storage reported to the engine.
// The other run-time lists do not exist (null).
//
// Header only, so that the benchmarks and fuzz targets can use it too.
// Used under the context lock, like the engine's state.

#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ShowObjectC.h"

#include <vector>

class StorageRuntimeFakeC : public IRuntimeDataC {
public:
    // Engine change kinds of the two level lists.
    static constexpr int PARKED_CHANGE_KIND = 14;
    static constexpr int MANUAL_CHANGE_KIND = 23;

    // A run-time level list that reports its engine change kind, deferred.
    class KindLevelListC : public ChannelLevelListC {
    public:
        explicit KindLevelListC(int changeKind)
            : ChannelLevelListC(LEVEL_KIND_STORED)
            , m_changeKind(changeKind)
        {
            SetModes(true, false);
        }
        int GetChangeCode() const override { return m_changeKind; }

    private:
        int m_changeKind;
    };

    // The stage data is the stage levels.
    bool Serialize(TambFile& archive) override
    {
        stage.Serialize(archive);
        return true;
    }
    // The pass's dispatch of the deferred level changes.
    void DispatchChanges()
    {
        parked.DispatchChanges();
        manual.DispatchChanges();
    }

    ChannelLevelListC* GetParkList() override { return &parked; }
    ChannelLevelListC* GetScaledParkList() override { return nullptr; }
    ChannelLevelListC* GetManualList() override { return &manual; }
    ChannelLevelListC* GetPlaybackLevelList(double) override { return nullptr; }
    void RegisterList(const ChannelLevelListC*, int changeKind, int) override { reportedKinds.push_back(changeKind); }
    void Reapply(bool postLoad) override { afterLoads.push_back(postLoad); }
    ShowObjectListC* GetUserList() override { return nullptr; }
    bool RunTimeObjectSerialize(int, ShowObjectC& object, TambFile& archive) override
    {
        object.Serialize(archive);
        return true;
    }

    KindLevelListC parked {PARKED_CHANGE_KIND};
    KindLevelListC manual {MANUAL_CHANGE_KIND};
    ChannelLevelListC stage {LEVEL_KIND_STORED};
    std::vector<int> reportedKinds; // change kinds of RegisterList, in order
    std::vector<bool> afterLoads;   // the flags of Reapply, in order
};

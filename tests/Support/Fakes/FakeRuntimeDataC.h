#pragma once
// The engine's live state root as the engine's tests stand it in until the
// real one exists: the manual, park and changed-channel lists, the output
// stages, the playback and submaster lists by change kind, the last cue of
// the fader pots, and a record of the own context it was given and of the
// resets. Everything the tests do not fill is empty or null.
//
// Header only. Used under the context lock, like the real one.

#include <array>
#include <map>
#include <memory>
#include <utility>

#include "Engine/Context/ContextRuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ShowObjectC.h"

class FakeRuntimeDataC : public ContextRuntimeDataC {
public:
    // The fader pots as far as the engine asks them: the last cue played.
    class PotsC : public IFaderPotSetC {
    public:
        IFaderStateC* FindPlayback(double) override { return nullptr; }
        TObjectId GetLastCue() override { return lastCue; }
        TObjectId lastCue;
    };

    static constexpr int KIND_PARK = 14;
    static constexpr int KIND_MANUAL = 23;

    // The level list of a change kind and number (made on first use).
    ChannelLevelListC& List(int changeKind, int number)
    {
        auto& slot = m_lists[{changeKind, number}];
        if (!slot)
            slot = std::make_unique<ChannelLevelListC>(LEVEL_KIND_FADING);
        return *slot;
    }

    // ---- the engine's view ----------------------------------------------------------------
    ChannelLevelListC* GetByChangeKind(int changeKind, int number) override
    {
        const bool single = changeKind == KIND_PARK || changeKind == KIND_MANUAL || changeKind == 10 ||
                            changeKind == 22;
        return &List(changeKind, single ? 1 : number);
    }
    ChannelLevelListC* GetOutputList(int stage) override
    {
        return stage >= 0 && stage < 4 ? &outputs[static_cast<std::size_t>(stage)] : nullptr;
    }
    ChannelLevelListC* GetChangedChannelList() override { return &changed; }
    IFaderPotSetC* GetFaderPots() override { return &pots; }
    IParameterStoreC* GetParameterStore() override { return nullptr; }
    void SetOwnContext(IContextC* context) override { ownContext = context; }
    void Reset() override { ++resets; }
    bool IsRestoring() const override { return restoring; }

    // ---- the show storage's view -------------------------------------------------------------
    bool Serialize(TambFile&) override { return true; }
    ChannelLevelListC* GetParkList() override { return &List(KIND_PARK, 1); }
    ChannelLevelListC* GetScaledParkList() override { return nullptr; }
    ChannelLevelListC* GetManualList() override { return &List(KIND_MANUAL, 1); }
    ChannelLevelListC* GetPlaybackLevelList(double playback) override
    {
        return &List(7, static_cast<int>(playback));
    }
    ShowObjectListC* GetUserList() override { return nullptr; }
    bool RunTimeObjectSerialize(int, ShowObjectC& object, TambFile& archive) override
    {
        object.Serialize(archive);
        return true;
    }

    std::array<ChannelLevelListC, 4> outputs {ChannelLevelListC(LEVEL_KIND_FADING), ChannelLevelListC(LEVEL_KIND_FADING),
                                              ChannelLevelListC(LEVEL_KIND_FADING), ChannelLevelListC(LEVEL_KIND_FADING)};
    ChannelLevelListC changed {LEVEL_KIND_FADING};
    PotsC pots;
    IContextC* ownContext = nullptr;
    int resets = 0;
    bool restoring = false;

private:
    std::map<std::pair<int, int>, std::unique_ptr<ChannelLevelListC>> m_lists;
};

#pragma once
// The main pass's stages of the console's change reporting: the data-change
// notifier (initialised on the first pass, dispatched at the end of every
// pass), the hardware event queue's pump and periodic refresh, the drain of
// the input processor's queue (when one is handed in), and the
// console caches and watchers that the pass refreshes. It owns the notifier,
// the channel selection cache, the four watchers and the two fader caches,
// and tells the notifier where each data kind comes from.
//
// The soft-key stage refreshes the soft keys and the parameter keys that
// exist, after the next stages' own. Stages that belong to other subsystems
// (LEDs, macros, the input queue, the event log, ...) go to the next stages
// object, when one is given.
//
// GUI thread only. The context wrapper calls the cache stages inside its
// "Main" section (the context lock held) and the current-cue stage inside
// "Main2" (which takes the lock again itself, "ConsoleCurrentCuesC
// DoUpdate"). RefreshChannelSelection, RefreshPlaybacks and
// RefreshSubmasters need that lock held and take it no further (the live
// channel list, the selections and the fader states change on the fade
// thread).

#include "Console/Core/CommandStateWatcherC.h"
#include "Console/Core/ConsoleChannelSelectionC.h"
#include "Console/Core/ConsoleCurrentCuesC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Core/GrandMasterWatcherC.h"
#include "Console/Core/IDataNotifierSourcesC.h"
#include "Console/Core/IMainPassStagesC.h"
#include "Console/Core/ParameterCategoryWatcherC.h"
#include "Console/Core/PlaybackCacheC.h"
#include "Console/Core/SubmasterCacheC.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class ConsoleInputProcessorC;
class ContextWrapperC;
class IMacroManagerC;
class TessaryWrapperC;

class ConsoleStateStagesC final : public IMainPassStagesC, public IDataNotifierSourcesC {
public:
    // hardware and next may be null; both stay owned by the caller.
    explicit ConsoleStateStagesC(TessaryWrapperC* hardware = nullptr, IMainPassStagesC* next = nullptr);
    // Shuts the notifier down while the subjects still exist.
    ~ConsoleStateStagesC() override;
    ConsoleStateStagesC(const ConsoleStateStagesC&) = delete;
    ConsoleStateStagesC& operator=(const ConsoleStateStagesC&) = delete;

    // The wrapper is made with the stages, so it is handed in afterwards;
    // null detaches (call Shutdown of the notifier first).
    void SetWrapper(ContextWrapperC* wrapper) { m_wrapper = wrapper; }
    // The hardware queue, when it is made after the stages; null detaches
    // (shut the notifier down first: the queue is kind 27's subject).
    void SetHardware(TessaryWrapperC* hardware) { m_hardware = hardware; }
    // The input processor whose queue the pass drains (ClearInputQueue)
    // after the hardware queue's pump; null: the next stages drain it.
    void SetInputProcessor(ConsoleInputProcessorC* input) { m_input = input; }
    // The macro player the macro stage steps, ahead of the next stages'
    // own; null: none.
    void SetMacros(IMacroManagerC* macros) { m_macros = macros; }

    DataNotifierC& GetNotifier() { return m_notifier; }
    ConsoleChannelSelectionC& GetChannelSelection() { return m_channelSelection; }
    CommandStateWatcherC& GetCommandState() { return m_commandState; }
    ParameterCategoryWatcherC& GetParameterCategories() { return m_categories; }
    GrandMasterWatcherC& GetGrandMasters() { return m_grandMasters; }
    ConsoleCurrentCuesC& GetCurrentCues() { return m_currentCues; }
    PlaybackCacheC& GetPlaybacks() { return m_playbacks; }
    SubmasterCacheC& GetSubmasters() { return m_submasters; }

    // ---- IMainPassStagesC ----------------------------------------------------------------
    void InitializeNotifier() override;
    void ShutdownNotifier() override;
    void UpdateLeds() override;
    void RefreshSoftKeys() override;
    void RefreshShowAndNetworkInfo() override;
    void StepMacros() override;
    void PumpHardwareEvents() override;
    void ClearInputQueue() override;
    void PeriodicHardwareRefresh() override;
    void UpdateCommandState() override;
    void RefreshChannelSelection() override;
    void RefreshPlaybacks() override;
    void RefreshSubmasters() override;
    void RefreshGrandMasters() override;
    void UpdateCurrentCues() override;
    void UpdateParameterCategories() override;
    void DispatchNotifications() override;

    // ---- IDataNotifierSourcesC -----------------------------------------------------------
    bool HasShowData() const override;
    // The show data's lists, the caches above, the context wrapper's own
    // change sets and the console singletons that exist (kinds 8, 10, 11,
    // 13, 25, 28, 46 the command history); none for kinds 37 (multi-console
    // state) and 40 (workspace manager), which have no change set here.
    ChangeSetC* Subject(int kind) override;
    // The remote directory list under its own lock; every other kind under
    // the context lock when a wrapper is attached (a change set's observers
    // change under it, and the show's lists are read under it).
    bool Attach(int kind, ChangeSetC::ChangeObserverC* adapter) override;
    void Detach(int kind, ChangeSetC::ChangeObserverC* adapter) override;
    void AddPatchListener(INotifyC* listener) override;
    void RemovePatchListener(INotifyC* listener) override;
    void AddCommandLineListener(CommandLineListener* listener) override;
    void RemoveCommandLineListener(CommandLineListener* listener) override;
    CommandLineValuesC ReadCommandLine() override;

private:
    ChangeSetC* ShowDataSubject(int kind);
    // The parked channels (34), scaled parked channels (35) and parked
    // dimmers (43) of the live playback state. Needs the context lock held.
    ChangeSetC* ParkedSubject(int kind);
    // Attaches or detaches under the lock that guards the subject.
    bool AttachGuarded(int kind, ChangeSetC::ChangeObserverC* adapter, bool attach);
    // The command history's (kind 46); takes the context lock when a
    // wrapper is attached.
    bool AttachHistory(ChangeSetC::ChangeObserverC* adapter, bool attach);

    ContextWrapperC* m_wrapper = nullptr;
    TessaryWrapperC* m_hardware;
    ConsoleInputProcessorC* m_input = nullptr;
    IMacroManagerC* m_macros = nullptr;
    IMainPassStagesC* m_next;
    ConsoleChannelSelectionC m_channelSelection;
    CommandStateWatcherC m_commandState;
    ParameterCategoryWatcherC m_categories;
    GrandMasterWatcherC m_grandMasters;
    ConsoleCurrentCuesC m_currentCues;
    PlaybackCacheC m_playbacks;
    SubmasterCacheC m_submasters;
    // The up, dwell and down times (ms) whose texts the submaster cache
    // holds, so that a pass formats only times that changed; NO_TIMES for a
    // submaster that does not exist.
    static constexpr int NO_TIME = -1;
    using SubmasterTimesC = std::array<int, 3>;
    static constexpr SubmasterTimesC NO_TIMES{NO_TIME, NO_TIME, NO_TIME};
    std::array<SubmasterTimesC, SubmasterCacheC::SUBMASTER_COUNT> m_submasterTimes;
    // What the submaster cache was last built from: the show's submaster
    // list and the fader pots, and the live state's parameter updates,
    // walks and source changes (a submaster's level that moves or changes,
    // an entry registered or dropped, a tick that moved a fade on). A pass
    // whose inputs all stayed, with no change of the list pending, keeps
    // the cache as it is. The walks count only while a submaster's level
    // fades (m_submasterFading, as the last build saw it): at rest the
    // store still walks once a second, and such a walk moves no level.
    struct SubmasterInputsC {
        const void* list = nullptr;
        const void* pots = nullptr;
        std::uint64_t updates = 0;
        std::uint64_t walks = 0;
        std::uint64_t sourceChanges = 0;
        bool operator==(const SubmasterInputsC&) const = default;
    };
    SubmasterInputsC m_submasterInputs;
    // What the playback cache was last built from: the fader states, the
    // playbacks' change and timer counts (every change of a playback's own
    // state, a new item, a load), and the live state's parameter updates,
    // walks and source changes (a fade that moved on, a level that changed,
    // an entry registered or dropped). A pass whose inputs all stayed keeps
    // the cache as it is, unless a playback ran at the last build: a
    // running one reports every pass. At rest the store still walks once a
    // second, and the cache is read again then.
    struct PlaybackInputsC {
        const void* pots = nullptr;
        std::uint64_t changes = 0;
        std::uint64_t timerChanges = 0;
        std::uint64_t updates = 0;
        std::uint64_t walks = 0;
        std::uint64_t sourceChanges = 0;
        bool operator==(const PlaybackInputsC&) const = default;
    };
    // The lowest playback (its number) of each list a playback's current
    // item belongs to, sorted by list, as the fader states and their
    // change count were when the current-cue stage noted them.
    struct ListPlaybacksKeyC {
        const void* pots = nullptr;
        std::uint64_t changes = 0;
        bool operator==(const ListPlaybacksKeyC&) const = default;
    };
    std::vector<std::pair<double, int>> m_listPlaybacks;
    ListPlaybacksKeyC m_listPlaybacksKey;
    bool m_listPlaybacksBuilt = false;
    PlaybackInputsC m_playbackInputs;
    bool m_playbacksBuilt = false;
    bool m_playbackRunning = false;
    bool m_submastersBuilt = false;
    bool m_submasterFading = false;
    // Last: made after, and shut down before, the subjects above.
    DataNotifierC m_notifier{this};
};

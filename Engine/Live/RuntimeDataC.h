#pragma once
// The live playback state root, the second data root beside the show data:
// what is live now rather than what is recorded. Owns the level store, the
// changed- and marked-channel lists, the fader pots, the change queue, the
// parameter store and the effect player. The console core makes exactly one
// and ticks it; every command context reaches it as its run-time data.
//
// No lock of its own: every caller holds the context lock (the fade thread
// during Tick, the GUI thread during commands, loads and refreshes). The
// parameter store has its own lock.

#include <cstdint>
#include <map>
#include <memory>

#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Context/ContextRuntimeDataC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

class ContextC;
class EffectPlayerC;
class FaderPotSetC;
class IPlaybackFiringC;
class IShowDataC;
class LiveLevelStoreC;
class UserListC;

class RuntimeDataC : public ContextRuntimeDataC, public ChangeSetC::ChangeObserverC {
public:
    // Object types of the records this state stores.
    static constexpr int RECORD_PLAYBACK = 21;
    static constexpr int RECORD_PLAYBACK_LEVEL = 22;
    static constexpr int RECORD_USER = 23;
    static constexpr int RECORD_SUBMASTER = 26;
    static constexpr int RECORD_GRAND_MASTER = 27;
    static constexpr int RECORD_STAGE = 28;

    RuntimeDataC();
    ~RuntimeDataC() override;
    RuntimeDataC(const RuntimeDataC&) = delete;
    RuntimeDataC& operator=(const RuntimeDataC&) = delete;

    // ---- lists ---------------------------------------------------------------------
    ChannelLevelListC* GetByChangeKind(int changeKind, int number) override;
    ChannelLevelListC* GetParkList() override;
    ChannelLevelListC* GetScaledParkList() override;
    ChannelLevelListC* GetManualList() override;
    ChannelLevelListC* GetPlaybackLevelList(double playback) override;
    ChannelLevelListC* GetOutputList(int stage) override;
    ChannelLevelListC* GetChangedChannelList() override { return m_changed.get(); }
    ChannelLevelListC* GetMarkedChannelList() override { return m_marked.get(); }
    ILevelStoreC* GetLevelStore() override;
    LiveLevelStoreC& Levels() { return *m_levels; }
    IFaderPotSetC* GetFaderPots() override;
    FaderPotSetC& Pots() { return *m_pots; }
    IParameterStoreC* GetParameterStore() override { return m_store.get(); }
    ParameterStoreC& Store() { return *m_store; }
    EffectPlayerC* GetEffectPlayer() { return m_effects.get(); }
    ShowObjectListC* GetUserList() override;
    const ParameterStoreC::ChangeQueue& GetChangeQueue() const { return m_queue; }

    // ---- changes -------------------------------------------------------------------
    void RegisterEntry(const ParamLevelC& entry, int changeKind, int number) override;
    // RegisterEntry for each entry, in one pass of the parameter store.
    void RegisterList(const ChannelLevelListC* list, int changeKind, int number) override;
    // A cue fired on the playback: its fire count goes up, it becomes the
    // playback that fired last, and the playbacks collection reports its
    // number to its observers. A watcher that compares the cues the
    // playbacks run cannot see a cue fired again (an assert, a loop back
    // onto itself); the count shows every fire.
    void OnPlaybackFired(std::int32_t playback);
    // How often a cue fired on the playback since the start or the last
    // Reset (0 for a playback that never fired). Runtime only, not stored.
    std::uint64_t GetFireCount(std::int32_t playback) const;
    // The playback a cue fired on last; -1 when none since the last Reset.
    std::int32_t GetLastFiredPlayback() const { return m_lastFired; }
    // ---- the fade step (RuntimeTick.cpp) ------------------------------------------
    // One fade step of ms: the parameter store's tick, then the queued
    // changes are handed out (the queue is empty afterwards), then the
    // timers advance.
    void Tick(int ms);
    // The completed fades of the step go to their owners: the own context
    // takes the ended entries, a playback's dark moves follow, a bump moves
    // on, finished effects go.
    void DispatchChanges();
    // Once per main pass: every live level list tells its observers what
    // changed since the last report (RuntimeReportChanges.cpp). The lists
    // bump one dirty count with every change they record: while it has
    // not moved since the last report, no list is walked.
    void ReportChanges();
    // How many reports walked the live level lists.
    std::uint64_t GetReportWalkCount() const { return m_reportWalks; }
    // Loads the playback's mark levels whose channels are dark now.
    void ApplyDarkMoves(std::int32_t playback);
    // Counts down the timed references of the playbacks (at their rate) and
    // the submasters' bump holds (at real time), and fires what is due; each
    // only while one may count (see RuntimeTick.cpp).
    void AdvanceTimers(unsigned ms);
    // How many steps walked the playbacks' timed references.
    std::uint64_t GetTimerWalkCount() const { return m_timerWalks; }
    // An edited submaster (type code 2) or cue list (type code 15): the pots
    // and the playbacks follow it.
    void OnListChanged(double number, double ownerKey, int typeCode);
    void OnDataChanged(double number, double listNumber, int changeCode) override
    {
        OnListChanged(number, listNumber, changeCode);
    }

    // ---- state ---------------------------------------------------------------------
    bool IsRestoring() const override { return m_restoring; }
    void SetRestoring(bool restoring) override { m_restoring = restoring; }
    IPatchManagerC* GetPatchManager() override { return m_patchManager; }
    void SetPatchManager(IPatchManagerC* manager) override { m_patchManager = manager; }
    // Stores the context; the pots and the store get its show root (none
    // without a context).
    void SetOwnContext(IContextC* context) override;
    // The user list hands the own context as the concrete context: its
    // users, change dispatch and cue executor come from there.
    void SetOwner(ContextC* own) override;
    IContextC* GetOwnContext() const { return m_ownContext; }
    IShowDataC* GetShowRoot() const;
    // Every live list emptied, every record dropped, the pots reset, the
    // fire counts forgotten, and with an own context its users reset.
    void Reset() override;
    // The changed-channel list, the pots and the level store follow the
    // show's channel definitions for the list's channels.
    void ApplyChannelChanges(const ChannelLevelListC* list);
    // Tells the observers of the park, scaled-park and manual lists, the
    // three pot collections and the parked addresses that everything in
    // them changed.
    void NotifyAllLists();
    // See the .cpp.
    void Reapply(bool full) override;
    // The manual list, the playbacks, the submaster faders and the running
    // effects follow the palettes and presets their values refer to.
    void FollowLevelReferences() override;

    // ---- records -------------------------------------------------------------------
    bool Serialize(TambFile& archive) override;
    bool RunTimeObjectSerialize(int objectType, ShowObjectC& object, TambFile& archive) override;

private:
    // The highest user number a console has.
    static constexpr double MAX_USER_NUMBER = 210.0;

    bool ArchiveUsers(TambFile& archive);
    // Registers every live list with the store (after a load or reapply).
    void RegisterLiveLists(bool withEffects);
    // One live list's values that refer to a palette or preset take its
    // level; each changed value is registered as a source of the kind.
    void FollowListReferences(ChannelLevelListC* list, int changeKind, int number);
    // The own context's target executor as the tick uses it (null: none).
    IPlaybackFiringC* Firing() const;
    // The own context's users (null without an own context).
    UserListC* Users() const;
    // Watches the show root's submaster list and cue lists (null: none).
    void ObserveShow(IShowDataC* showRoot);
    // AdvanceTimers' walk of the playbacks; true when one may count on:
    // it holds a marked reference (counting, waiting for its item, or
    // halted) or items to purge.
    bool AdvancePlaybackTimers(unsigned ms, IPlaybackFiringC* firing);
    // AdvanceTimers' walk of the submasters' bump holds.
    void AdvanceBumpHolds(unsigned ms, IPlaybackFiringC* firing);

    // The live level lists' dirty count (they hold its address from the
    // first report on; declared before the store so that it outlives them),
    // the value the last report saw, and the walks.
    std::uint64_t m_levelsDirty = 1;
    std::uint64_t m_levelsReported = 0;
    bool m_levelsCounted = false;
    std::uint64_t m_reportWalks = 0;
    std::unique_ptr<ParameterStoreC> m_store;
    std::unique_ptr<LiveLevelStoreC> m_levels;
    std::unique_ptr<EffectPlayerC> m_effects;
    std::unique_ptr<ChannelLevelListC> m_changed;
    std::unique_ptr<ChannelLevelListC> m_marked;
    bool m_restoring;
    std::unique_ptr<FaderPotSetC> m_pots;
    ParameterStoreC::ChangeQueue m_queue;
    IContextC* m_ownContext;
    // The own context as the user list handed it (null when the seam's
    // context was set some other way).
    ContextC* m_owner = nullptr;
    IPatchManagerC* m_patchManager;
    // The show whose lists this state watches.
    IShowDataC* m_observed = nullptr;
    // Whether the last walk of AdvanceTimers found a submaster's bump hold
    // counting down, and the submasters' bump count it saw then.
    bool m_bumpHolds = true;
    std::uint64_t m_bumpChangesSeen = 0;
    // Whether the last walk of the playbacks' timers found one that may
    // count on, and the playbacks' timer count it saw then.
    bool m_timersCounting = true;
    std::uint64_t m_timerChangesSeen = 0;
    std::uint64_t m_timerWalks = 0;
    // The dark moves of one playback, kept across steps.
    std::unique_ptr<ChannelLevelListC> m_darkMoves;
    // The fires per playback number, and the playback that fired last.
    std::map<std::int32_t, std::uint64_t> m_fires;
    std::int32_t m_lastFired = -1;
};

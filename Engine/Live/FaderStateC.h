#pragma once
// The live state of one playback (a fader pot of change kind 7): the
// pending cue, the fade items with their sequence keys, how far their fades
// are, whether the operator holds, halts or rates them, and the loop
// counters of linked cues. The executors decide what Go, Stop, a fader move
// or a rate change does; this class keeps the state they work on.
//
// Every operation that takes an item key treats key 0 as the current key;
// an absent item makes a query answer 0, false or null and a setter do
// nothing. Records 21 (playback) and 22 (playback level).
//
// Under the context lock (folder rule).

#include <cstdint>
#include <map>
#include <memory>

#include "Engine/Live/FaderItemC.h"
#include "Engine/Live/FaderPotC.h"
#include "ShowDataObjects/ChannelData/IFaderStateC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ParamLevelC;
class ParamValueC;

class FaderStateC : public FaderPotC, public IFaderStateC {
public:
    using ItemMap = std::map<std::int32_t, std::unique_ptr<FaderItemC>>;

    static constexpr std::int32_t CURRENT = 0;
    // Fader selectors of SetFaderLevel.
    static constexpr int FADER_BOTH = -1;
    static constexpr int FADER_MAIN = 0;
    static constexpr int FADER_SECOND = 1;
    // A fade marked to wait for the fader.
    static constexpr int WAITING_DURATION = -3;
    // The stored fire mode after a load and after a reset without the
    // default pending cue.
    static constexpr std::int32_t FIRE_MODE_GOTO = 2;
    // Most items and loop counters a stored playback may hold.
    static constexpr std::int32_t MAX_ITEMS = 4096;
    static constexpr std::int32_t MAX_LOOP_COUNTERS = 4096;

    FaderStateC();
    ~FaderStateC() override;

    // ---- items --------------------------------------------------------------------
    // A new item for a start of a cue: its key (1 after a reset and after
    // the key passed 2,147,483,647), its cue the current item's.
    std::int32_t NewItem();
    FaderItemC* GetItem(std::int32_t key) override;
    FaderItemC* GetFirstItem();
    FaderItemC* GetNextItem(std::int32_t key);
    // The item that owns the entry's channel parameter (owner list).
    FaderItemC* GetItemOfEntry(const ParamLevelC& entry) override;
    // The current item's cue, also written to out; unset without one.
    TObjectId FindItem(TObjectId& out) override;
    TObjectId FindItem(std::int32_t key = CURRENT);
    // Part forced to -1; reports to the owner when the cue list changes.
    FaderItemC* SetItemCue(TObjectId identity, std::int32_t key);
    bool IsItemRunning(std::int32_t key) { return ItemFlag(key, &FaderItemC::running); }
    bool IsItemHeld(std::int32_t key) { return ItemFlag(key, &FaderItemC::held); }
    bool IsItemSuspended(std::int32_t key) { return ItemFlag(key, &FaderItemC::suspended); }
    bool IsItemSplit(std::int32_t key) { return ItemFlag(key, &FaderItemC::split); }
    bool IsItemLatched(std::int32_t key) { return ItemFlag(key, &FaderItemC::latched); }
    void SetItemSuspended(bool value, std::int32_t key) { SetItemFlag(value, key, &FaderItemC::suspended); }
    void SetItemSplit(bool value, std::int32_t key) { SetItemFlag(value, key, &FaderItemC::split); }
    void SetItemLatched(bool value, std::int32_t key) { SetItemFlag(value, key, &FaderItemC::latched); }
    void SetItemFireMode(std::int32_t mode, std::int32_t key);
    // The item's references to change (null without the item): the
    // playback's timer count moves on (see WatchTimers).
    ReferenceListC* GetItemReferences(std::int32_t key);
    // The same for the fade tick's own count-down, which moves nothing on.
    ReferenceListC* GetTickReferences(std::int32_t key);
    // The current item's first reference's value when it is marked, else 0.
    std::uint32_t GetCurrentReferenceValue();
    // Runs or stops the item's fades (a waiting fade stays as it is).
    void SetItemRunning(bool running, std::int32_t key);
    // Holds or frees the item's intensity fades.
    void SetItemHeld(bool held, std::int32_t key);
    void DeleteItem(std::int32_t key);
    void DeleteAllItems();

    // ---- completion ---------------------------------------------------------------
    // True for an absent item and once every fade of the item has run its
    // time or stands at its target (then marked complete, reference flags
    // cleared).
    bool IsItemComplete(std::int32_t key);
    // Walks the items; true when the current one is complete.
    bool UpdateCompletion();
    // Deletes the complete items that are not current and have no marked
    // reference; acts only after a new item.
    void PurgeItems();

    // ---- fades and faders -----------------------------------------------------------
    // The owner-list entry of the item whose fade is longest (null: none).
    ParamLevelC* FindLongestFade(std::int32_t key, bool stoppedOnly);
    std::int32_t GetLongestFadeTime(std::int32_t key, bool stoppedOnly);
    std::int32_t GetFadeProgress(std::int32_t key, bool stoppedOnly);
    double GetFadePercent();
    std::int32_t GetValue() const override;
    // The fader drives the item's stopped fades: elapsed = level x total /
    // 100 of the longest stopped fade (at most each fade's own total).
    void ApplyManualLevel(std::int32_t level, std::int32_t key);
    // which: FADER_MAIN, FADER_SECOND or FADER_BOTH.
    void SetFaderLevel(std::int32_t level, int which, bool notify);
    // The faders back where the items leave them; pick-up cleared.
    void SettleLevels();
    bool IsHeld();
    bool IsHalted();
    bool IsIdle();
    bool HasMarkedReferences() const;
    void ClearReferenceMarks(bool all);

    // ---- pending cue, loops, reset ------------------------------------------------------
    // Part forced to -1; stored when it differs, reported to the owner when
    // its cue list differs.
    void SetPendingCue(TObjectId identity);
    void SetPendingCueMode(const TObjectId& identity, std::int32_t mode);
    const TObjectId& GetPendingCue() const { return m_pendingCue; }
    // -1 without a counter; n > 0 leaves n - 1; 0 removes the counter.
    std::int32_t TakeLoopCount(const TObjectId& cue);
    void SetLoopCount(const TObjectId& cue, std::int32_t count);
    void ClearLoopCounters()
    {
        m_loops.clear();
        NoteChange();
    }
    void Reset(bool installDefault, bool full);
    void SetRateSelected(bool selected, bool setRate);

    // ---- records -------------------------------------------------------------------
    // Record 21: the pending cue and the current item's cue.
    bool ArchivePlayback(TambFile& archive);
    // Record 22, also the playback's record in its collection.
    bool ArchiveLevels(TambFile& archive);
    bool Archive(TambFile& archive) { return ArchiveLevels(archive); }

    // ---- fields ------------------------------------------------------------------------
    const TObjectId& GetLastCompleteCue() const { return m_lastCompleteCue; }
    std::int32_t GetLastCompleteKey() const { return m_lastCompleteKey; }
    std::int32_t GetStoredFireMode() const { return m_storedFireMode; }
    void SetStoredFireMode(std::int32_t mode)
    {
        m_storedFireMode = mode;
        NoteChange();
    }
    std::int32_t GetCurrentKey() const { return m_currentKey; }
    // For the executors' key arithmetic (and tests of the wrap).
    void SetCurrentKey(std::int32_t key)
    {
        m_currentKey = key;
        NoteChange();
    }
    bool IsItemsDirty() const { return m_itemsDirty; }
    // Handed out to change: the playback's change count moves on (see
    // FaderPotC::WatchChanges).
    ChannelLevelListC& GetOwnerList()
    {
        NoteChange();
        return *m_owners;
    }
    ChannelLevelListC& GetMarkLevels() { return *m_marks; }
    const ItemMap& Items() const { return m_items; }
    bool IsHaltedFlag() const { return m_halted; }
    void SetHalted(bool on)
    {
        m_halted = on;
        NoteChange();
    }
    bool IsRatePending() const { return m_ratePending; }
    void SetRatePending(bool on)
    {
        m_ratePending = on;
        NoteChange();
    }
    bool IsRateSelected() const { return m_rateSelected; }
    std::int32_t GetSecondLevel() const { return m_secondLevel; }
    bool IsHtp() const { return m_htp; }
    void SetHtp(bool on)
    {
        m_htp = on;
        NoteChange();
    }
    // Set when a store in Live puts the playback onto the stored cue; not
    // archived, cleared by Reset.
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool on)
    {
        m_loaded = on;
        NoteChange();
    }
    const std::map<double, double>& LoopCounters() const { return m_loops; }
    // The count that moves on with whatever may give the playback a timed
    // reference to count down or items to purge: a new item, a hand-out of
    // an item's references to change, a load of the run state (null: none).
    // The list that makes the playback hands its own, which outlives it.
    void WatchTimers(std::uint64_t* changes) { m_timerChanges = changes; }

private:
    std::int32_t Resolve(std::int32_t key) const { return key == CURRENT ? m_currentKey : key; }
    // A byte of the item (false without one); its setter.
    bool ItemFlag(std::int32_t key, bool FaderItemC::*flag);
    void SetItemFlag(bool value, std::int32_t key, bool FaderItemC::*flag);
    // The level-list value that the owner-list entry stands for.
    ParamValueC* FadeOf(const ParamLevelC& owner) const;
    // Calls visit(owner entry, fade value or null) for the item's entries.
    template <class Visit>
    void ForEachFadeOf(std::int32_t key, Visit visit);
    void NoteComplete(const FaderItemC& item);
    void SetSecondLevel(std::int32_t level, bool notify);
    bool LoadRunState(TambFile& archive);
    void NoteTimerChange()
    {
        if (m_timerChanges != nullptr)
            ++*m_timerChanges;
    }

    TObjectId m_pendingCue;
    TObjectId m_lastCompleteCue;
    std::int32_t m_lastCompleteKey;
    std::int32_t m_storedFireMode;
    bool m_itemsDirty;
    std::unique_ptr<ChannelLevelListC> m_owners;
    std::unique_ptr<ChannelLevelListC> m_marks;
    ItemMap m_items;
    std::int32_t m_currentKey;
    bool m_halted;
    bool m_ratePending;
    bool m_rateSelected;
    std::int32_t m_secondLevel;
    std::map<double, double> m_loops;
    bool m_htp;
    bool m_loaded;
    std::uint64_t* m_timerChanges = nullptr;
};

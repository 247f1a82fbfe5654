#pragma once
// Combines every live source of a channel parameter into the value that
// leaves the console. Per channel parameter that a live list touches it
// keeps one record of the sources that contribute now (playbacks,
// submasters, manual level, effect, park, scaled park) and computes four
// output stages into the level store's output lists:
//   stage 3  the winning playback or submaster value (highest level; a
//            source with the precedence flag beats those without)
//   stage 2  with the manual level and the inhibitive submasters
//   stage 1  with the effects and the effective grand master (intensity)
//   stage 0  with parks and scaled parks: the output.
// Sources are named by change kind and number; a source value's own source
// kind and number (values B and A) say where it goes. Only records that are
// dirty or have a running source are recomputed in a tick. A tick walks the
// records only when one can be due: the last walk found one, an update came
// through the store since, the grand master moved, or a source value
// reported a change to its live list (the level store's source change count
// moved); at rest a tick costs a few comparisons. Once a second it checks
// all the same whether a record became due that no signal reported (a
// source value set fading by whoever holds it, unseen by its list): the
// first check after a walk reads the records and notes the progress block
// of every source they would read (the record's own block for one on the
// short way); later checks read only those blocks until the next walk.
// A check that finds one due walks. A record whose outputs are copies of its one running
// source, which moved on and changed nothing else, takes the short way
// (ParameterRecordC::shortcutSource). The output values report to nobody
// themselves: after a step or an update that wrote any of them, each output
// list is told once that everything changed.
//
// Locking: its own recursive lock (m_lock) guards the record map, the grand
// masters and the change-queue pointer; every public operation takes it.
// The values it reads and writes belong to the live lists, which the caller
// guards with the context lock.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Engine/Live/ParameterRecordC.h"
#include "ShowDataObjects/ChannelData/IParameterStoreC.h"
#include "ShowDataObjects/Core/LevelKinds.h"

class ChannelFunctionsC;
class ChannelLevelListC;
class IShowDataC;
class ParamLevelC;
class ParamValueC;
class RuntimeDataC;

class ParameterStoreC : public IParameterStoreC {
public:
    using ChangeQueue = std::vector<std::pair<int, int>>;
    using RecordMap = std::map<int, std::unique_ptr<ParameterRecordC>>;

    ParameterStoreC();
    ~ParameterStoreC() override;
    ParameterStoreC(const ParameterStoreC&) = delete;
    ParameterStoreC& operator=(const ParameterStoreC&) = delete;

    void SetRoot(RuntimeDataC* root);
    void SetShowRoot(IShowDataC* showRoot);
    RuntimeDataC* GetRoot() const { return m_root; }

    static int KeyOf(int channel, int parameter) { return (channel << 16) + parameter; }

    // The source (kind, number) of the channel parameter is read again from
    // its live list: added, replaced or removed. Nothing without a root.
    void UpdateSource(int kind, int number, int channel, int parameter, ChangeQueue* queue);
    // UpdateSource for every entry of the list in turn, under one hold of
    // the lock.
    void UpdateSources(int kind, int number, const ChannelLevelListC& list, ChangeQueue* queue);
    // One fade step: the effect player advances, then every due record is
    // recomputed; each source whose fade completes appends its (kind,
    // number) to the queue once.
    void Tick(int ms, ChangeQueue* queue, int mode);
    // The record recomputed with 0 ms; nothing without one.
    void RecomputeOne(int channel, int parameter, int mode) override;
    // Channel 0: every record and every grand master forgotten (true).
    // Otherwise the record of the key; false when there is none.
    bool RemoveRecords(int channel, int parameter);
    bool HasPlaybackSource(int channel, int parameter);
    // The winning playback source (null: none or no record).
    ParamValueC* GetBestPlaybackSource(int channel, int parameter);
    const ParamValueC* GetMinInhibitiveSource(int channel, int parameter) override;
    const ParamValueC* GetStageOutput(int channel, int parameter, int stage) override;
    // The record or null; takes the lock (the record stays the store's).
    ParameterRecordC* FindRecord(int channel, int parameter);

    std::size_t RecordCount();
    // Whether records may take the short way (on from the start). Off, every
    // due record is recomputed the full way: the reference the short way is
    // compared against.
    void SetShortcuts(bool enabled);
    // Whether a tick may skip the walk when no record can be due (on from
    // the start). Off, every tick walks: the reference the skip is compared
    // against.
    void SetIdleSkip(bool enabled);
    // How many ticks walked the records since the store was made (a check
    // of the second counts as one).
    std::uint64_t GetWalkCount();
    // How many of them were checks of the second (see the class comment).
    std::uint64_t GetCheckCount();
    // How many updates came through the store (sources read again, records
    // dropped) since it was made.
    std::uint64_t GetUpdateCount();
    // The effective grand master's value (null: none).
    const ParamValueC* GetEffectiveGrandMaster();

private:
    // All below need m_lock held.
    void UpdateValue(int kind, int number, int channel, int parameter, ChannelFunctionsC* functions = nullptr);
    // The value takes the fixture's range of its channel parameter (no
    // duration when it does not move).
    void TakeFixtureRange(const ParamLevelC& entry, ParamValueC& value, ChannelFunctionsC* functions);
    void ChooseGrandMaster();
    // What a tick does with the records (see the class comment).
    enum class WalkC { SKIP, CHECK, FULL };
    // The walk this tick needs; counts the time of a tick that skips it.
    WalkC NextWalk(int ms);
    // The check of the second: whether a record is due. Reads the noted
    // progress blocks when they are up to date, else the records (noting
    // the blocks anew). Valid only while no signal came since the last walk,
    // which left no record dirty and none with an effect.
    bool AnyRecordDue(bool full);
    // Whether the walk would recompute the record, advance it or find it
    // moving (full: the short way is taken).
    bool RecordDue(const ParameterRecordC& record, bool full) const;
    // The live lists' source change count (0 without a root).
    std::uint64_t SourceChanges() const;
    // Tells the output lists' observers that their values changed, once,
    // when a step or an update wrote any output.
    void TouchOutputs();
    void AdvanceSource(ParamValueC& value, int ms);
    // Appends the value's (kind, number) to the queue unless it is there.
    void QueueCompletion(const ParamValueC& value);
    bool NeedsUpdate(const ParameterRecordC& record) const;
    // A new grand-master epoch when the effective grand master or its output
    // differs from the last tick's.
    void UpdateMasterEpoch();
    // The short way for a record that may take it: true when the record is
    // done with (advanced and copied, or nothing to do).
    bool TryShortcut(ParameterRecordC& record, int ms);
    // The same for a record whose stages 3 and 2 take it.
    bool TryUpperShortcut(ParameterRecordC& record, int ms);
    // The effect stages of such a record while it keeps effectOffsets:
    // stages 1 and 0 take the source's progress and the effects' offset;
    // false (nothing written) when the record must build them again.
    bool TakeEffectOffsets(ParameterRecordC& record);
    // After a full recompute: whether the record may take the short way.
    void UpdateShortcut(ParameterRecordC& record);
    // Whether the record's short way copies every stage.
    static bool TakesWholeShortcut(const ParameterRecordC& record)
    {
        return record.shortcutSource != nullptr && record.masterEpoch != ParameterRecordC::UPPER_STAGES;
    }
    // Whether a tick reads only the first two lines of the record: it takes
    // the whole short way, or its upper stages do and its effects set only
    // offsets.
    static bool ReadsFirstLinesOnly(const ParameterRecordC& record)
    {
        return TakesWholeShortcut(record) || (record.shortcutSource != nullptr && record.effectOffsets);
    }
    // Asks the processor for the record's lines after the first two (a
    // record that takes the whole short way needs none).
    static void PrefetchRecord(const ParameterRecordC& record);
    // Asks the processor for the record's values a tick reads in full (a
    // record that takes the whole short way reads none).
    static void PrefetchValues(const ParameterRecordC& record);
    // Asks the processor for the list of the record's additive submasters
    // when it lies on the heap (two or more), which PrefetchValues reads.
    static void PrefetchSubList(const ParameterRecordC& record);
    void Recompute(ParameterRecordC& record, int ms, int mode);
    ParamValueC* BestPlaybackSource(ParameterRecordC& record, int ms);
    ParamValueC* PlaybackStage(ParameterRecordC& record, ParamValueC& output, int ms, ParamValueC** bestSub);
    void ManualStage(ParameterRecordC& record, ParamValueC& output, ParamValueC* bestSub, int ms);
    // True when it changed nothing but the offset and the level data's flag
    // (an effect whose values set only offsets, nothing else on the stage).
    bool MasterStage(ParameterRecordC& record, ParamValueC& output, ParamValueC* bestSub);
    void ParkStage(ParameterRecordC& record, ParamValueC& output);
    ParamValueC* MinMovingInhibitive(ParameterRecordC& record);
    ParameterRecordC* Find(int channel, int parameter);
    // The look-up bucket of a key: its channel part when that lies in the
    // channels a live list holds; -1 (the map alone) otherwise.
    static int BucketOf(int key)
    {
        const int bucket = key >> 16;
        return bucket >= 0 && bucket <= MAX_BUCKET ? bucket : -1;
    }
    static constexpr int MAX_BUCKET = LEVEL_LIST_HIGHEST_CHANNEL;
    // Inserts or erases a record, keeping the walk order in step.
    ParameterRecordC* Insert(std::unique_ptr<ParameterRecordC> record);
    void Erase(int key);

    RuntimeDataC* m_root;
    IShowDataC* m_showRoot;
    std::recursive_mutex m_lock;
    RecordMap m_records;
    // The records again, by the channel part of their key (see BucketOf):
    // a look-up reads one short vector instead of a path down the map.
    std::vector<std::vector<std::pair<int, ParameterRecordC*>>> m_buckets;
    // The records in key order, for the tick's walk (a map's walk costs
    // more than the work on most records).
    std::vector<ParameterRecordC*> m_order;
    bool m_orderStale = false;
    bool m_outputsChanged = false;
    ChangeQueue* m_queue;
    ParamValueC* m_effectiveGrandMaster;
    ParamValueC* m_grandMasters[3];
    bool m_shortcuts = true;
    // The walk: whether ticks may skip it, how often it ran; an update came
    // through the store since the last one; the last one found a record
    // due; the source change count when it began; the time of the ticks
    // that skipped it since.
    bool m_idleSkip = true;
    std::uint64_t m_walks = 0;
    std::uint64_t m_checks = 0;
    // The progress blocks a check reads: of every source of a record that
    // does not take the short way, the record's source block of one that
    // does; stale after every walk.
    std::vector<const ParamProgressC*> m_watched;
    bool m_watchedStale = true;
    std::uint64_t m_updates = 0;
    bool m_updated = true;
    bool m_anyDue = true;
    std::uint64_t m_walkedChanges = 0;
    int m_skippedMs = 0;
    // The longest time ticks skip the walk in a row.
    static constexpr int MAX_SKIPPED_MS = 1000;
    std::uint32_t m_masterEpoch = 1;
    const ParamValueC* m_lastMaster = nullptr;
    std::uint64_t m_lastMasterOutput = 0; // the bits of its output
};

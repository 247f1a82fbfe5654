/*
 * Works out what each channel parameter sends from the live sources that want it. UpdateValue ties
 * a list's value to a record, making or removing the record as needed, and marks it dirty. Tick
 * then walks the records: sources move on, and the result runs from stage 3 (playbacks and
 * additive submasters) through 2 (manual, inhibitive) and 1 (effects, grand master) to 0 (park). A
 * quiet store skips the walk, and a record with one plain playback source copies only its
 * progress. The inner helpers take no lock and rely on their callers holding it.
 */
#include "Engine/Live/ParameterStoreC.h"

#include <algorithm>
#include <bit>

#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Patch/ChannelFunctionsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

constexpr int STATE_RUNNING = 1;
// A scaled park is a percentage 0..2000, never rescaled by a fixture range.
constexpr int SCALED_PARK_SPAN = 2000;

bool IsActive(const ParamValueC& value)
{
    return value.GetFlagC();
}

bool HasPrecedence(const ParamValueC& value)
{
    return value.GetFlagB();
}

// Whether the candidate replaces the best so far.
bool Beats(const ParamValueC& candidate, const ParamValueC* best)
{
    if (best == nullptr)
        return true;
    // A higher output wins and a tie keeps the best so far. Precedence wins over level: 30 with it
    // replaces 80 without it. The reverse is not stopped here, as 90 without precedence would
    // replace 30 with it, so the callers pass over such candidates before they ask.
    return best->CurrentOutput() < candidate.CurrentOutput() || (HasPrecedence(candidate) && !HasPrecedence(*best))
           || best->GetValueB() == LiveKind::NO_SOURCE;
}

void Scale(ParamValueC& output, double factor, bool withOffset)
{
    // Start and target are scaled alike, so a fade keeps its progress and only its levels change:
    // 20 to 80 at a factor of 0.5 becomes 10 to 40.
    output.SetStart(output.GetStart() * factor);
    output.SetTargetLevel(output.GetTarget() * factor);
    if (withOffset)
        output.SetOffset(output.GetOffset() * factor);
}

} // namespace

ParameterStoreC::ParameterStoreC()
    : m_root(nullptr)
    , m_showRoot(nullptr)
    , m_queue(nullptr)
    , m_effectiveGrandMaster(nullptr)
    , m_grandMasters {nullptr, nullptr, nullptr}
{
}

ParameterStoreC::~ParameterStoreC() = default;

void ParameterStoreC::SetRoot(RuntimeDataC* root)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_root = root;
    m_updated = true;
}

void ParameterStoreC::SetShowRoot(IShowDataC* showRoot)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_showRoot = showRoot;
    m_updated = true;
}

ParameterRecordC* ParameterStoreC::Find(int channel, int parameter)
{
    // A key with a bucket is looked up in the buckets alone, any other in the map. This holds only
    // while Insert and Erase keep the two in step.
    const int key = KeyOf(channel, parameter);
    const int bucket = BucketOf(key);
    if (bucket >= 0) {
        // The buckets grow as records are inserted, so a number past the end means no record was
        // made there.
        if (static_cast<std::size_t>(bucket) >= m_buckets.size())
            return nullptr;
        for (const auto& item : m_buckets[static_cast<std::size_t>(bucket)])
            if (item.first == key)
                return item.second;
        return nullptr;
    }
    auto it = m_records.find(key);
    return it != m_records.end() ? it->second.get() : nullptr;
}

ParameterRecordC* ParameterStoreC::FindRecord(int channel, int parameter)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return Find(channel, parameter);
}

std::size_t ParameterStoreC::RecordCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_records.size();
}

void ParameterStoreC::SetShortcuts(bool enabled)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_shortcuts = enabled;
    m_updated = true;
    if (!enabled)
        for (auto& item : m_records)
            item.second->shortcutSource = nullptr;
}

void ParameterStoreC::SetIdleSkip(bool enabled)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_idleSkip = enabled;
}

std::uint64_t ParameterStoreC::GetWalkCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_walks;
}

std::uint64_t ParameterStoreC::GetCheckCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_checks;
}

std::uint64_t ParameterStoreC::GetUpdateCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_updates;
}

const ParamValueC* ParameterStoreC::GetEffectiveGrandMaster()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_effectiveGrandMaster;
}

void ParameterStoreC::UpdateSource(int kind, int number, int channel, int parameter, ChangeQueue* queue)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_root == nullptr)
        return;
    // The queue is lent for this update only, since taking a park away recomputes the record at
    // once and may tick its sources.
    m_queue = queue;
    UpdateValue(kind, number, channel, parameter);
    m_queue = nullptr;
    TouchOutputs();
}

void ParameterStoreC::UpdateSources(int kind, int number, const ChannelLevelListC& list, ChangeQueue* queue)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_root == nullptr)
        return;
    // The list's channels share the look-ups of their fixture functions.
    ChannelFunctionsC functions(m_showRoot);
    ChannelFunctionsC* shared = list.Count() > 1 ? &functions : nullptr;
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        m_queue = queue;
        UpdateValue(kind, number, entry->GetChannel(), entry->GetParamNumber(), shared);
        m_queue = nullptr;
        TouchOutputs();
    }
}

// m_outputsChanged gathers the output changes of a whole step, so the lists are touched once
// however many records moved. Without a root the flag stays set for later.
void ParameterStoreC::TouchOutputs()
{
    if (!m_outputsChanged || m_root == nullptr)
        return;
    m_outputsChanged = false;
    for (int stage = 0; stage < LiveKind::STAGE_COUNT; ++stage)
        if (ChannelLevelListC* outputs = m_root->GetOutputList(stage))
            outputs->Touch(-1.0);
}

// The list is the truth here: a value found in it is added to the record, and a value not found is
// taken out. This makes one method serve for entries that come, change or go.
void ParameterStoreC::UpdateValue(int kind, int number, int channel, int parameter, ChannelFunctionsC* functions)
{
    m_updated = true;
    ++m_updates;
    ChannelLevelListC* list = m_root->GetByChangeKind(kind, number);
    ParamLevelC* entry = list != nullptr ? list->FindEntry(channel, parameter, false) : nullptr;
    ParamValueC* value = entry != nullptr ? entry->GetValue() : nullptr;

    if (value != nullptr) {
        if (kind == LiveKind::SCALED_PARK)
            value->SetRange(0, 0, SCALED_PARK_SPAN, SCALED_PARK_SPAN);
        else if (m_showRoot != nullptr)
            TakeFixtureRange(*entry, *value, functions);
    }

    // An existing record is marked first, which also ends its short way, so that the next tick
    // rebuilds it whichever branch follows.
    ParameterRecordC* record = Find(channel, parameter);
    if (record != nullptr)
        record->MarkDirty();

    if (kind == LiveKind::GRAND_MASTER) {
        if (number < 1 || number > LiveKind::GRAND_MASTER_COUNT)
            return;
        // A null value empties the slot, and the choice is then made among the masters left.
        m_grandMasters[number - 1] = value;
        ChooseGrandMaster();
        // The grand master acts on intensity alone but on every channel, so all intensity records
        // take or lose the bit here. They are marked dirty even when the choice stays, because the
        // level may have changed.
        for (auto& item : m_records) {
            ParameterRecordC& each = *item.second;
            if (each.parameter != LiveKind::INTENSITY)
                continue;
            each.MarkDirty();
            if (m_effectiveGrandMaster != nullptr)
                each.flags |= ParameterRecordC::GRAND_MASTER;
            else
                each.flags &= static_cast<std::uint16_t>(~ParameterRecordC::GRAND_MASTER);
        }
        return;
    }

    if (record == nullptr) {
        if (value == nullptr)
            return;
        auto made = std::make_unique<ParameterRecordC>(channel, parameter);
        for (int stage = 0; stage < LiveKind::STAGE_COUNT; ++stage) {
            ChannelLevelListC* outputs = m_root->GetOutputList(stage);
            ParamLevelC* output = outputs != nullptr ? outputs->FindEntry(channel, parameter, true) : nullptr;
            made->outputs[stage] = output != nullptr ? output->GetValue() : nullptr;
            // Outputs change on every tick: the store tells their lists once
            // per step (TouchOutputs) instead of each value climbing to its
            // list on every change.
            if (made->outputs[stage] != nullptr)
                made->outputs[stage]->SetOwner(nullptr, false);
            made->LendProgress(stage);
        }
        // Records that existed when the master came were given the bit then; a new one has to
        // catch up.
        if (parameter == LiveKind::INTENSITY && m_effectiveGrandMaster != nullptr)
            made->flags |= ParameterRecordC::GRAND_MASTER;
        record = Insert(std::move(made));
    }

    if (value == nullptr && kind != 0) {
        // True means that no flag bit is left, so the record goes. Intensity outputs are reset,
        // while outputs of other parameters only lose the mark of their source.
        if (record->RemoveSource(kind, number)) {
            m_outputsChanged = true;
            if (parameter == LiveKind::INTENSITY)
                for (ParamValueC* output : record->outputs)
                    if (output != nullptr)
                        output->Reset();
            for (int stage = LiveKind::STAGE_COUNT - 1; stage >= 0; --stage) {
                if (ParamValueC* output = record->outputs[stage]) {
                    output->SetValueB(LiveKind::NO_SOURCE);
                    output->SetValueA(0);
                }
            }
            // The record is moved out of the map before its key is erased, so it lives on to the
            // end of this block. The recompute below still needs it, and its destructor then gives
            // the outputs their own progress back.
            auto owned = std::move(m_records[KeyOf(channel, parameter)]);
            Erase(KeyOf(channel, parameter));
            if (kind == LiveKind::PARK)
                Recompute(*owned, 0, MODE_FULL);
            return;
        }
        // A parked level is let go at once instead of at the next tick; the step is 0 ms, so no
        // time passes for the fades.
        if (kind == LiveKind::PARK)
            Recompute(*record, 0, MODE_FULL);
    }
    // Stored under the kind and number the value itself carries, which is how a submaster's value
    // can count as inhibitive (33). Removal above goes by the arguments instead, so a caller must
    // pass the kind the value was stored under.
    if (value != nullptr)
        record->AddSource(value->GetValueB(), value->GetValueA(), value);
}

void ParameterStoreC::TakeFixtureRange(const ParamLevelC& entry, ParamValueC& value, ChannelFunctionsC* functions)
{
    if (value.GetStart() == value.GetTarget())
        value.SetTime(0);
    const FixtureSlotC* slot = FindRangeSlot(m_showRoot, entry.GetRecord(), entry.GetChannel(),
                                             entry.GetParamNumber(), nullptr, functions);
    if (slot == nullptr)
        return;
    const ParameterRangeDescC range = SlotRange(*slot);
    // Intensity takes its spans one by one. With levels 0 to 100 and raw values 0 to 255 the call
    // becomes SetRange(0, 0, 100, 255).
    if (entry.GetParamNumber() == LiveKind::INTENSITY)
        value.SetRange(range.levelMin - range.rawMin, range.levelMin, range.levelMax - range.levelMin,
                       range.rawMax - range.rawMin);
    else
        value.SetRangeFrom(range);
}

void ParameterStoreC::ChooseGrandMaster()
{
    // The lowest active master decides: at 80, 60 and 70 it is the second. A tie keeps the lower
    // number, and with no active master the result is null.
    m_effectiveGrandMaster = nullptr;
    for (ParamValueC* master : m_grandMasters) {
        if (master == nullptr || !IsActive(*master))
            continue;
        if (m_effectiveGrandMaster == nullptr || master->CurrentOutput() < m_effectiveGrandMaster->CurrentOutput())
            m_effectiveGrandMaster = master;
    }
}

void ParameterStoreC::Tick(int ms, ChangeQueue* queue, int mode)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_queue = queue;
    EffectPlayerC* effects = m_root != nullptr ? m_root->GetEffectPlayer() : nullptr;
    // Effects move on at every tick, even one whose walk is skipped below.
    if (effects != nullptr && effects->Advance(ms) && m_queue != nullptr)
        m_queue->emplace_back(LiveKind::EFFECT, 0);
    // Must come before anything reads m_order: after an Erase it still holds the pointer of a
    // destroyed record.
    if (m_orderStale) {
        m_order.clear();
        m_order.reserve(m_records.size());
        for (auto& item : m_records)
            m_order.push_back(item.second.get());
        m_orderStale = false;
    }
    const std::uint32_t epoch = m_masterEpoch;
    UpdateMasterEpoch();
    const bool full = mode < 0 || mode > 3;
    // A master that moved may change every intensity record it scales, so it forces a full walk
    // whatever NextWalk would say.
    const WalkC walk = epoch != m_masterEpoch ? WalkC::FULL : NextWalk(ms);
    if (walk == WalkC::SKIP) {
        m_queue = nullptr;
        return;
    }
    ++m_walks;
    m_skippedMs = 0;
    if (walk == WalkC::CHECK) {
        ++m_checks;
        if (!AnyRecordDue(full)) {
            m_queue = nullptr;
            return;
        }
    }
    // These are reset before the walk, not after, so a change that comes during it still leads to
    // another walk on the next tick.
    m_updated = false;
    m_anyDue = false;
    m_walkedChanges = SourceChanges();
    m_watchedStale = true;
    // The walk is bound by memory: the records, their sources and their
    // outputs lie all over the heap, so the ones ahead are fetched early:
    // the first two lines of a record far ahead (all the short way reads),
    // then what they say the record needs, then its values.
    constexpr std::size_t RECORD_AHEAD = 16;
    constexpr std::size_t LINES_AHEAD = 8;
    constexpr std::size_t SUBS_AHEAD = 6;
    constexpr std::size_t VALUES_AHEAD = 4;
    const std::size_t count = m_order.size();
    ParameterRecordC* const* order = m_order.data();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + RECORD_AHEAD < count) {
            const char* ahead = reinterpret_cast<const char*>(order[i + RECORD_AHEAD]);
            for (std::size_t line = 0; line < ParameterRecordC::SHORTCUT_BYTES; line += 64)
                __builtin_prefetch(ahead + line);
        }
        if (i + LINES_AHEAD < count && !ReadsFirstLinesOnly(*order[i + LINES_AHEAD]))
            PrefetchRecord(*order[i + LINES_AHEAD]);
        if (i + SUBS_AHEAD < count && !ReadsFirstLinesOnly(*order[i + SUBS_AHEAD]))
            PrefetchSubList(*order[i + SUBS_AHEAD]);
        if (i + VALUES_AHEAD < count && !TakesWholeShortcut(*order[i + VALUES_AHEAD]))
            PrefetchValues(*order[i + VALUES_AHEAD]);
        ParameterRecordC& record = *order[i];
        if (full && record.shortcutSource != nullptr) {
            // Noted before the step, because a step that ends the fade changes the state. The
            // record was due in this tick all the same, so the next one walks again.
            const bool moving = record.sourceProgress.state == STATE_RUNNING ||
                                record.masterEpoch == ParameterRecordC::UPPER_STAGES;
            if (TryShortcut(record, ms)) {
                m_anyDue = m_anyDue || moving;
                continue;
            }
        }
        // Also reached when the short way refused; the record is then left alone unless a source
        // runs, an effect moves it or it is dirty.
        if (!NeedsUpdate(record))
            continue;
        m_anyDue = true;
        Recompute(record, ms, mode);
        // A full recompute leaves all four outputs fresh, so the short way can be tried for the
        // next tick. A single stage leaves the other three old, so the mark goes.
        if (full && m_shortcuts)
            UpdateShortcut(record);
        else
            record.shortcutSource = nullptr;
        if (record.dirty)
            record.dirty = false; // (a record's line is written only when it changes)
    }
    m_queue = nullptr;
    TouchOutputs();
}

std::uint64_t ParameterStoreC::SourceChanges() const
{
    return m_root != nullptr ? m_root->Levels().GetSourceChanges() : 0;
}

ParameterStoreC::WalkC ParameterStoreC::NextWalk(int ms)
{
    if (!m_idleSkip || m_updated || m_anyDue || m_orderStale || SourceChanges() != m_walkedChanges)
        return WalkC::FULL;
    // Skipping has a limit: once the skipped ticks add up to it, the records are checked for a
    // running source these counts missed. Ticks of 20 ms add 20 each; a negative step adds
    // nothing.
    if (m_skippedMs >= MAX_SKIPPED_MS)
        return WalkC::CHECK;
    m_skippedMs += ms > 0 ? ms : 0;
    return WalkC::SKIP;
}

// Must give the same answer as the walk in Tick, or a check would end with no walk while a record
// still waits.
bool ParameterStoreC::RecordDue(const ParameterRecordC& record, bool full) const
{
    // As the walk decides: a record on the short way whose source changed
    // nothing but its progress is due while that moves (an effect's record
    // always); any other as NeedsUpdate says.
    if (full && record.shortcutSource != nullptr && record.sourceProgress.changes == record.sourceChanges)
        return record.masterEpoch == ParameterRecordC::UPPER_STAGES || record.sourceProgress.state == STATE_RUNNING;
    return NeedsUpdate(record);
}

bool ParameterStoreC::AnyRecordDue(bool full)
{
    constexpr std::size_t AHEAD = 16;
    if (!m_watchedStale && full) {
        // No record is dirty or has an effect (see the header), so a record
        // is due exactly when one of the blocks its sources use runs: a
        // record on the short way lends its only source its own block.
        const std::size_t count = m_watched.size();
        const ParamProgressC* const* blocks = m_watched.data();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + AHEAD < count)
                __builtin_prefetch(blocks[i + AHEAD]);
            if (blocks[i]->state == STATE_RUNNING)
                return true;
        }
        return false;
    }
    m_watched.clear();
    auto watch = [this](const ParamValueC* value) {
        if (value != nullptr)
            m_watched.push_back(&value->GetProgress());
    };
    for (const ParameterRecordC* record : m_order) {
        if (RecordDue(*record, full))
            return true; // the walk follows and notes the blocks again
        if (record->shortcutSource != nullptr) {
            m_watched.push_back(&record->sourceProgress);
            continue;
        }
        // The same sources NeedsUpdate looks at: a source left out here would not wake the quick
        // way above.
        for (const auto& source : record->playbacks)
            watch(source.second);
        if (record->Has(ParameterRecordC::ADDITIVE_SUBS))
            for (const auto& source : record->additiveSubs)
                watch(source.second);
        watch(record->manual);
    }
    // Reaching this point means every record was at rest and every block noted. The list is used
    // again only after a check of all stages, since the short way plays no part in the others.
    m_watchedStale = !full;
    return false;
}

void ParameterStoreC::RecomputeOne(int channel, int parameter, int mode)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_watchedStale = true;
    if (ParameterRecordC* record = Find(channel, parameter))
        Recompute(*record, 0, mode);
    TouchOutputs();
}

bool ParameterStoreC::RemoveRecords(int channel, int parameter)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_updated = true;
    ++m_updates;
    // Channel 0 stands for all records. The buckets and m_order hold plain pointers to what
    // m_records owns, so they are emptied with it; the grand masters go too, until an update
    // brings them back.
    if (channel == 0) {
        m_records.clear();
        m_buckets.clear();
        m_order.clear();
        m_effectiveGrandMaster = nullptr;
        std::fill(std::begin(m_grandMasters), std::end(m_grandMasters), nullptr);
        return true;
    }
    const int key = KeyOf(channel, parameter);
    if (m_records.count(key) == 0)
        return false;
    Erase(key);
    return true;
}

ParameterRecordC* ParameterStoreC::Insert(std::unique_ptr<ParameterRecordC> record)
{
    ParameterRecordC* raw = record.get();
    const int key = KeyOf(raw->channel, raw->parameter);
    if (!m_records.emplace(key, std::move(record)).second)
        return raw;
    const int bucket = BucketOf(key);
    if (bucket >= 0) {
        if (static_cast<std::size_t>(bucket) >= m_buckets.size())
            m_buckets.resize(static_cast<std::size_t>(bucket) + 1);
        m_buckets[static_cast<std::size_t>(bucket)].emplace_back(key, raw);
    }
    m_orderStale = true;
    return raw;
}

void ParameterStoreC::Erase(int key)
{
    if (m_records.erase(key) == 0)
        return;
    const int bucket = BucketOf(key);
    if (bucket >= 0 && static_cast<std::size_t>(bucket) < m_buckets.size()) {
        auto& items = m_buckets[static_cast<std::size_t>(bucket)];
        // The search must succeed, since erasing at the end position is undefined. It does so
        // because Insert puts each key with a bucket into both places.
        items.erase(std::find_if(items.begin(), items.end(), [key](const auto& item) { return item.first == key; }));
    }
    m_orderStale = true;
}

bool ParameterStoreC::HasPlaybackSource(int channel, int parameter)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const ParameterRecordC* record = Find(channel, parameter);
    return record != nullptr && record->Has(ParameterRecordC::PLAYBACKS);
}

ParamValueC* ParameterStoreC::GetBestPlaybackSource(int channel, int parameter)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ParameterRecordC* record = Find(channel, parameter);
    return record != nullptr ? BestPlaybackSource(*record, 0) : nullptr;
}

const ParamValueC* ParameterStoreC::GetMinInhibitiveSource(int channel, int parameter)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ParameterRecordC* record = Find(channel, parameter);
    return record != nullptr ? MinMovingInhibitive(*record) : nullptr;
}

const ParamValueC* ParameterStoreC::GetStageOutput(int channel, int parameter, int stage)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const ParameterRecordC* record = Find(channel, parameter);
    if (record == nullptr || stage < 0 || stage >= LiveKind::STAGE_COUNT)
        return nullptr;
    return record->outputs[stage];
}

void ParameterStoreC::AdvanceSource(ParamValueC& value, int ms)
{
    // The source moves on with or without a queue; only the report of a finished fade needs one.
    if (value.Tick(ms) && m_queue != nullptr)
        QueueCompletion(value);
}

void ParameterStoreC::QueueCompletion(const ParamValueC& value)
{
    const std::pair<int, int> change(value.GetValueB(), value.GetValueA());
    // A playback that ends its fade on many channels in one tick is reported once: for playback 3
    // the pair (7, 3) is added at the first channel and found at the others.
    if (std::find(m_queue->begin(), m_queue->end(), change) == m_queue->end())
        m_queue->push_back(change);
}

void ParameterStoreC::PrefetchRecord(const ParameterRecordC& record)
{
    constexpr std::size_t CACHE_LINE = 64;
    const char* at = reinterpret_cast<const char*>(&record);
    for (std::size_t line = ParameterRecordC::SHORTCUT_BYTES; line < ParameterRecordC::HOT_BYTES; line += CACHE_LINE)
        __builtin_prefetch(at + line);
}

void ParameterStoreC::PrefetchValues(const ParameterRecordC& record)
{
    // Every cache line of each value: a tick reads them all, but for the
    // source and stage 3 of a record whose upper stages take the short way.
    auto fetch = [](const ParamValueC* value) {
        const char* at = reinterpret_cast<const char*>(value);
        for (std::size_t offset = 0; offset < sizeof(ParamValueC); offset += 64)
            __builtin_prefetch(at + offset);
    };
    if (record.shortcutSource != nullptr && record.effectOffsets) {
        for (int stage = 0; stage <= 1; ++stage)
            __builtin_prefetch(record.outputs[stage]->OffsetField());
        return;
    }
    if (record.shortcutSource != nullptr) {
        for (int stage = 0; stage <= 2; ++stage)
            fetch(record.outputs[stage]);
        return;
    }
    for (const auto& source : record.playbacks)
        if (source.second != nullptr)
            fetch(source.second);
    for (const ParamValueC* output : record.outputs)
        if (output != nullptr)
            fetch(output);
    // Of the additive submasters (a channel may be in dozens) the first
    // line, which holds the progress in use that NeedsUpdate reads: a
    // record at rest reads nothing else of them.
    if (record.Has(ParameterRecordC::ADDITIVE_SUBS))
        for (const auto& source : record.additiveSubs)
            if (source.second != nullptr)
                __builtin_prefetch(source.second);
}

void ParameterStoreC::PrefetchSubList(const ParameterRecordC& record)
{
    constexpr std::size_t CACHE_LINE = 64;
    if (!record.Has(ParameterRecordC::ADDITIVE_SUBS) || record.additiveSubs.size() < 2)
        return;
    const char* at = reinterpret_cast<const char*>(record.additiveSubs.begin());
    const std::size_t bytes = record.additiveSubs.size() * sizeof(ParameterRecordC::SourceMap::Item);
    for (std::size_t line = 0; line < bytes; line += CACHE_LINE)
        __builtin_prefetch(at + line);
}

bool ParameterStoreC::NeedsUpdate(const ParameterRecordC& record) const
{
    // Parks, inhibitive submasters and grand masters are not asked here: their updates mark the
    // record dirty, and a running fade of theirs alone does not make it due.
    if (record.dirty || record.effect != nullptr)
        return true;
    auto running = [](const ParamValueC* value) { return value != nullptr && value->GetState() == STATE_RUNNING; };
    for (const auto& source : record.playbacks)
        if (running(source.second))
            return true;
    if (record.Has(ParameterRecordC::ADDITIVE_SUBS))
        for (const auto& source : record.additiveSubs)
            if (running(source.second))
                return true;
    return running(record.manual);
}

void ParameterStoreC::UpdateMasterEpoch()
{
    // The level is compared bit for bit, together with the pointer, so a switch to another master
    // at the same level counts as a change too.
    const std::uint64_t output =
        m_effectiveGrandMaster != nullptr ? std::bit_cast<std::uint64_t>(m_effectiveGrandMaster->CurrentOutput()) : 0;
    if (m_effectiveGrandMaster == m_lastMaster && output == m_lastMasterOutput)
        return;
    m_lastMaster = m_effectiveGrandMaster;
    m_lastMasterOutput = output;
    // Never 0, which a record without a grand master holds, nor the mark of
    // a record with an effect.
    if (++m_masterEpoch == ParameterRecordC::UPPER_STAGES)
        m_masterEpoch = 1;
}

inline bool ParameterStoreC::TryShortcut(ParameterRecordC& record, int ms)
{
    // The source's count moves on with any change of it beside the progress,
    // and when it gives the record's block up.
    ParamProgressC& progress = record.sourceProgress;
    if (progress.changes != record.sourceChanges)
        return false;
    if (record.masterEpoch == ParameterRecordC::UPPER_STAGES)
        return TryUpperShortcut(record, ms);
    if (progress.state != STATE_RUNNING)
        return true; // nothing else can make the record due (NeedsUpdate)
    // The outputs' counts were cleared when the short way began, so any bit but IN_USE means
    // somebody else wrote to an output, and the copies no longer hold.
    const std::uint32_t outputChanges =
        record.progress[0].changes | record.progress[1].changes | record.progress[2].changes | record.progress[3].changes;
    if ((outputChanges & ~ParamProgressC::IN_USE) != 0 ||
        (record.masterEpoch != 0 && record.masterEpoch != m_masterEpoch))
        return false;
    m_outputsChanged = true;
    // The source's step as its Tick takes it; a step that finishes the fade
    // goes through the source.
    if (!ParamValueC::StepWithin(progress, ms, record.sourceRate, record.sourceDelay, record.sourceTime))
        AdvanceSource(*record.shortcutSource, ms);
    // Read only after the step, so the step that ends a fade passes its final state to the outputs
    // as well. If it leaves elapsed at 1000, all four blocks hold 1000.
    const std::int32_t elapsed = progress.elapsed;
    const std::int32_t state = progress.state;
    for (ParamProgressC& output : record.progress) {
        output.elapsed = elapsed;
        output.state = state;
    }
    return true;
}

bool ParameterStoreC::TryUpperShortcut(ParameterRecordC& record, int ms)
{
    ParamProgressC& progress = record.sourceProgress;
    // Only stages 3 and 2 need to be untouched, since stages 1 and 0 are made again below or
    // checked by TakeEffectOffsets.
    const std::uint32_t upperChanges = record.progress[3].changes | record.progress[2].changes;
    if ((upperChanges & ~ParamProgressC::IN_USE) != 0)
        return false;
    m_outputsChanged = true;
    if (progress.state == STATE_RUNNING &&
        !ParamValueC::StepWithin(progress, ms, record.sourceRate, record.sourceDelay, record.sourceTime))
        AdvanceSource(*record.shortcutSource, ms);
    for (int stage = 2; stage < LiveKind::STAGE_COUNT; ++stage) {
        record.progress[stage].elapsed = progress.elapsed;
        record.progress[stage].state = progress.state;
    }
    // Due on every tick: its effect moves.
    if (record.effectOffsets && TakeEffectOffsets(record))
        return true;
    ParamValueC& stage2 = *record.outputs[2];
    ParamValueC& stage1 = *record.outputs[1];
    ParamValueC& stage0 = *record.outputs[0];
    stage1.CopyFrom(stage2);
    // Null stands for the best submaster: UpdateShortcut lets no record with a submaster take this
    // way. Parks are ruled out likewise, so stage 0 is a plain copy.
    const bool offsetOnly = MasterStage(record, stage1, nullptr);
    stage0.CopyFrom(stage1);
    // Comparing the bits with 0 accepts 0.0 but not -0.0, whose sign bit is set.
    record.effectOffsets = offsetOnly && std::bit_cast<std::uint64_t>(stage2.GetOffset()) == 0 &&
                           stage1.SharesProgress(&record.progress[1]) && stage0.SharesProgress(&record.progress[0]);
    // The writes just made are the store's own; with the counts cleared, a count found at the next
    // tick is somebody else's.
    record.progress[1].ClearChanges();
    record.progress[0].ClearChanges();
    return true;
}

// When this gives false it has written to neither output, and the caller builds both stages in
// full.
bool ParameterStoreC::TakeEffectOffsets(ParameterRecordC& record)
{
    // Anybody else's change of stage 1 or 0 counts (the store's own writes
    // below do not). A grand master that scales the record left the flag
    // clear at the last build, and one that comes marks the record dirty.
    if (((record.progress[1].changes | record.progress[0].changes) & ~ParamProgressC::IN_USE) != 0)
        return false;
    EffectPlayerC* effects = m_root != nullptr ? m_root->GetEffectPlayer() : nullptr;
    // Stage 1 starts as the copy of stage 2, whose offset is 0.0.
    double offset = 0.0;
    if (effects == nullptr || !effects->TakeOffset(record.channel, record.parameter, offset))
        return false;
    const ParamProgressC& progress = record.sourceProgress;
    for (int stage = 0; stage <= 1; ++stage) {
        record.progress[stage].elapsed = progress.elapsed;
        record.progress[stage].state = progress.state;
        record.outputs[stage]->SetOffsetUncounted(offset);
    }
    return true;
}

void ParameterStoreC::UpdateShortcut(ParameterRecordC& record)
{
    record.shortcutSource = nullptr;
    record.effectOffsets = false;
    constexpr std::uint16_t ALLOWED =
        ParameterRecordC::PLAYBACKS | ParameterRecordC::GRAND_MASTER | ParameterRecordC::EFFECT;
    // More than one playback, or a submaster, manual level or park, would need comparing on every
    // tick, so such records are not taken.
    if ((record.flags & ~ALLOWED) != 0 || record.playbacks.size() != 1)
        return;
    ParamValueC* source = record.playbacks.begin()->second;
    // An active source is the winner on every stage.
    if (source == nullptr || !IsActive(*source))
        return;
    for (int stage = 0; stage < LiveKind::STAGE_COUNT; ++stage) {
        const ParamValueC* output = record.outputs[stage];
        // An output with an owner would have to report to it, and one with its own progress would
        // not see what is written into the record's block.
        if (output == nullptr || output->GetOwner() != nullptr || !output->SharesProgress(&record.progress[stage]))
            return;
    }
    // Each stage a copy of the one above; with an effect only stages 3 and
    // 2; under a grand master stage 1 is made again from stage 2 and the
    // master on every recompute, the same while both stay.
    const bool effect = record.effect != nullptr;
    const bool scaled = record.Has(ParameterRecordC::GRAND_MASTER) && m_effectiveGrandMaster != nullptr;
    if (!record.outputs[3]->IsCopyOf(*source) || !record.outputs[2]->IsCopyOf(*record.outputs[3]))
        return;
    // Under a grand master stage 1 may differ from stage 2 by the scaling, but stage 0 must still
    // equal stage 1.
    if (!effect && ((!scaled && !record.outputs[1]->IsCopyOf(*record.outputs[2])) ||
                    !record.outputs[0]->IsCopyOf(*record.outputs[1])))
        return;
    record.LendSourceProgress(*source);
    for (ParamProgressC& output : record.progress)
        output.ClearChanges();
    // Read after the block is lent, because TryShortcut compares this number with the count in
    // that block.
    record.sourceChanges = source->GetChangeCount();
    record.masterEpoch = effect ? ParameterRecordC::UPPER_STAGES
                                : record.Has(ParameterRecordC::GRAND_MASTER) ? m_masterEpoch : 0;
    record.shortcutSource = source;
}

void ParameterStoreC::Recompute(ParameterRecordC& record, int ms, int mode)
{
    m_outputsChanged = true;
    ParamValueC* bestSub = nullptr;
    // A single stage is made straight from the sources into its own output, running only the steps
    // down to it: mode 2 takes playbacks and manual, mode 0 all four. The other outputs are not
    // touched.
    if (mode >= 0 && mode <= 3) {
        ParamValueC* output = record.outputs[mode];
        if (output == nullptr)
            return;
        PlaybackStage(record, *output, ms, &bestSub);
        if (mode <= 2)
            ManualStage(record, *output, bestSub, ms);
        if (mode <= 1)
            MasterStage(record, *output, bestSub);
        if (mode == 0)
            ParkStage(record, *output);
        return;
    }
    ParamValueC* stage3 = record.outputs[3];
    ParamValueC* stage2 = record.outputs[2];
    ParamValueC* stage1 = record.outputs[1];
    ParamValueC* stage0 = record.outputs[0];
    if (stage3 == nullptr || stage2 == nullptr || stage1 == nullptr || stage0 == nullptr)
        return;
    // A stage whose sources the record lacks passes its input on unchanged.
    PlaybackStage(record, *stage3, ms, &bestSub);
    stage2->CopyFrom(*stage3);
    if (record.Has(ParameterRecordC::MANUAL | ParameterRecordC::INHIBITIVE_SUBS))
        ManualStage(record, *stage2, bestSub, ms);
    stage1->CopyFrom(*stage2);
    if (record.effect != nullptr || record.Has(ParameterRecordC::GRAND_MASTER))
        MasterStage(record, *stage1, bestSub);
    stage0->CopyFrom(*stage1);
    if (record.park != nullptr || record.scaledPark != nullptr)
        ParkStage(record, *stage0);
}

ParamValueC* ParameterStoreC::BestPlaybackSource(ParameterRecordC& record, int ms)
{
    ParamValueC* best = nullptr;
    bool precedenceSeen = false;
    for (auto& source : record.playbacks) {
        ParamValueC* value = source.second;
        if (value == nullptr)
            continue;
        // Every running source moves on before it is judged, so a source that is inactive or loses
        // keeps its fade in time.
        if (value->GetState() == STATE_RUNNING)
            AdvanceSource(*value, ms);
        if (!IsActive(*value) || (precedenceSeen && !HasPrecedence(*value)))
            continue;
        // Once one source has precedence, those without it are passed over: of 70, 40 with
        // precedence and 90, in this order, 40 wins.
        precedenceSeen = precedenceSeen || HasPrecedence(*value);
        if (Beats(*value, best))
            best = value;
    }
    return best;
}

ParamValueC* ParameterStoreC::PlaybackStage(ParameterRecordC& record, ParamValueC& output, int ms,
                                            ParamValueC** bestSub)
{
    ParamValueC* winner = BestPlaybackSource(record, ms);
    // Precedence found among the playbacks carries over, so a plain submaster cannot win from such
    // a playback.
    bool precedenceSeen = winner != nullptr && HasPrecedence(*winner);
    ParamValueC* sub = nullptr;
    if (record.Has(ParameterRecordC::ADDITIVE_SUBS)) {
        for (auto& source : record.additiveSubs) {
            ParamValueC* value = source.second;
            if (value == nullptr)
                continue;
            if (value->GetState() == STATE_RUNNING)
                AdvanceSource(*value, ms);
            // A plain submaster at 0 does not take part, so while it rests there it does not
            // become the parameter's source.
            if (!IsActive(*value) || (!HasPrecedence(*value) && value->CurrentOutput() <= 0.0))
                continue;
            if (precedenceSeen && !HasPrecedence(*value))
                continue;
            precedenceSeen = precedenceSeen || HasPrecedence(*value);
            if (Beats(*value, winner))
                winner = value;
            // The best submaster is kept apart from the winner, because the manual and master
            // stages weigh it again.
            if (Beats(*value, sub))
                sub = value;
        }
    }
    *bestSub = sub;
    if (winner != nullptr) {
        output.CopyFrom(*winner);
    } else {
        // With no source left intensity drops to 0 at once, while other parameters stay at the
        // level they had: a lamp goes dark but does not turn.
        if (record.parameter == LiveKind::INTENSITY) {
            output.SetDelay(0);
            output.SetValue(0.0);
            output.SetStart(0.0);
        }
        output.SetValueB(LiveKind::NO_SOURCE);
    }
    return winner;
}

void ParameterStoreC::ManualStage(ParameterRecordC& record, ParamValueC& output, ParamValueC* bestSub, int ms)
{
    if (ParamValueC* manual = record.manual) {
        if (manual->GetState() == STATE_RUNNING)
            AdvanceSource(*manual, ms);
        if (IsActive(*manual)) {
            // A manual level replaces the playback result, higher or lower, and only a higher
            // submaster stands above it: with a playback at 90, manual 40 and a submaster at 60
            // the output is 60.
            if (bestSub != nullptr && bestSub->CurrentOutput() > manual->CurrentOutput())
                output.CopyFrom(*bestSub);
            else
                output.CopyFrom(*manual);
        }
    }
    // An inhibitive level of 50 gives a factor of 0.5, so 80 becomes 40. The offset is left as it
    // is.
    if (const ParamValueC* inhibitive = MinMovingInhibitive(record))
        Scale(output, inhibitive->CurrentOutput() * 0.01, false);
}

bool ParameterStoreC::MasterStage(ParameterRecordC& record, ParamValueC& output, ParamValueC* bestSub)
{
    EffectPlayerC* effects = m_root != nullptr ? m_root->GetEffectPlayer() : nullptr;
    bool offsetOnly = false;
    if (effects != nullptr && record.effect != nullptr) {
        offsetOnly = effects->ApplyTo(record.channel, record.parameter, output);
        output.GetLevelData().SetFlag(true);
        // The submaster can lift the result only where the effect's value has precedence; the
        // output then has a set level, so the offset alone no longer describes it.
        if (HasPrecedence(*record.effect) && bestSub != nullptr && bestSub->CurrentOutput() > output.CurrentOutput()) {
            output.SetValue(bestSub->CurrentOutput());
            offsetOnly = false;
        }
        if (const ParamValueC* inhibitive = MinMovingInhibitive(record)) {
            Scale(output, inhibitive->CurrentOutput() * 0.01, true);
            offsetOnly = false;
        }
    }
    if (record.Has(ParameterRecordC::GRAND_MASTER) && m_effectiveGrandMaster != nullptr) {
        // Comes after the effect so that the master dims its offset as well: at 50, a level of 80
        // with an offset of 10 becomes 40 with 5.
        Scale(output, m_effectiveGrandMaster->CurrentOutput() * 0.01, true);
        offsetOnly = false;
    }
    return offsetOnly;
}

void ParameterStoreC::ParkStage(ParameterRecordC& record, ParamValueC& output)
{
    // A park replaces the finished level, grand master included, and rules out a scaled park. A
    // scaled park multiplies: 150 gives 1.5 and the upper end 2000 gives 20.
    if (record.park != nullptr)
        output.CopyFrom(*record.park);
    else if (record.scaledPark != nullptr)
        Scale(output, record.scaledPark->CurrentOutput() * 0.01, false);
}

ParamValueC* ParameterStoreC::MinMovingInhibitive(ParameterRecordC& record)
{
    ParamValueC* lowest = nullptr;
    if (!record.Has(ParameterRecordC::INHIBITIVE_SUBS))
        return lowest;
    for (auto& source : record.inhibitiveSubs) {
        ParamValueC* value = source.second;
        if (value == nullptr || !IsActive(*value))
            continue;
        // Added in 64 bits so that a long delay and time cannot overflow.
        const long long total = static_cast<long long>(value->GetDelay()) + value->GetTime();
        // Only a value still on its way counts: with a delay of 500 and a time of 1500 it drops
        // out at an elapsed of 2000, or earlier once it reaches its target.
        if (value->GetElapsed() == total || value->CurrentValue() == value->GetTarget())
            continue;
        if (lowest == nullptr || value->CurrentOutput() < lowest->CurrentOutput())
            lowest = value;
    }
    return lowest;
}

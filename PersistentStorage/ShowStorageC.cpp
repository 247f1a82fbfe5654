// The show storage: change reports, the pending map, journalling, and the
// subscriptions. Loading, compaction and saving are in ShowStorageFiles.cpp,
// undo in ShowStorageUndo.cpp.

#include "PersistentStorage/ShowStorageC.h"

#include <array>
#include <functional>

#include "Common/AssertHandler.h"
#include "Common/FormatLogTime.h"
#include "Common/MessageLog.h"
#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IEventLogSinkC.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "Platform/Clock.h"
#include "Platform/ThreadId.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/ChannelData/ILevelStoreC.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/PackObjectKey.h"
#include "ShowDataObjects/Core/TObjectType.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/TextCatalogueC.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int EVENT_LOG_TEXTS = 13;

std::int32_t SystemTime()
{
    return static_cast<std::int32_t>(std::time(nullptr));
}

// The object type a reported change kind is journalled as; 0 for kinds the
// storage does not keep.
std::int32_t TypeForKind(int kind)
{
    // These numbers must agree with the CHANGE_CODE constants of the lists and with the literal
    // kinds that CreateFromShowData queues. A new kind needs a case here, or QueueChange drops its
    // reports without a trace.
    switch (kind) {
    case 1:
        return OBJECT_TYPE_CUE;
    case 2:
        return OBJECT_TYPE_SUBMASTER;
    case 3:
        return OBJECT_TYPE_PALETTE;
    case 4:
        return OBJECT_TYPE_PRESET;
    case 5:
        return OBJECT_TYPE_GROUP;
    case 6:
        return OBJECT_TYPE_STAGE;
    case 7:
        return OBJECT_TYPE_PLAYBACK;
    case 8:
        return OBJECT_TYPE_SUBMASTER_FADER;
    case 10:
        return OBJECT_TYPE_EFFECT;
    case 13:
        return OBJECT_TYPE_MACRO;
    case 14:
        return OBJECT_TYPE_PARK;
    case 15:
        return OBJECT_TYPE_CUE_LIST;
    case 16:
        return OBJECT_TYPE_PALETTE_LIST;
    case 17:
        return OBJECT_TYPE_SLIDER;
    case 20:
        return OBJECT_TYPE_SYSTEM_SETTING;
    case 22:
        return OBJECT_TYPE_SCALED_PARK;
    case 23:
        return OBJECT_TYPE_MANUAL;
    case 25:
        return OBJECT_TYPE_USER;
    case 26:
        return OBJECT_TYPE_PLAYBACK_LEVEL;
    case 28:
        return OBJECT_TYPE_SHOW_CONTROL;
    case 29:
        return OBJECT_TYPE_FIXTURE;
    case 30:
        return OBJECT_TYPE_GRANDMASTER_FADER;
    case 34:
        return OBJECT_TYPE_SNAPSHOT;
    case 35:
        return OBJECT_TYPE_PARK_ADDRESS;
    case 36:
        return OBJECT_TYPE_CURVE;
    default:
        return 0;
    }
}

// A list number as the second key of a change (16 bits are kept).
std::int32_t SecondKeyOf(double listNumber)
{
    // The pending key has 16 bits for this number, so anything that does not fit, NaN and infinity
    // included, becomes -1, the same as no list. Fractions are cut off: 2.9 gives 2.
    if (!std::isfinite(listNumber) || listNumber < INT16_MIN || listNumber > INT16_MAX)
        return -1;
    return static_cast<std::int32_t>(listNumber);
}

// Queues every element of a numbered list with the list's change kind.
template <class ListT, class QueueT>
void QueueList(const ListT* list, int kind, QueueT&& queue)
{
    // An absent list counts as an empty one, so callers can pass a getter's result unchecked.
    if (list == nullptr)
        return;
    for (const auto& element : list->Objects())
        queue(element.first, list->GetListNumber(), kind);
}

} // namespace

// The journal object is made here but not opened. A pass that runs before the working files are
// open fails in JournalRecord and leaves its changes pending.
ShowStorageC::ShowStorageC()
    : m_lock("ShowStorage")
    , m_journal(std::make_unique<ShowLogFileC>(false))
    , m_dataFile(std::make_unique<DataFileC>(false))
    , m_pendingLock("ShowStorage Pending")
    , m_statusLock("ShowStorage Status")
{
}

ShowStorageC::~ShowStorageC()
{
    // The observed sets hold a pointer to this object, so it is withdrawn before the files are
    // closed and the members go.
    Unsubscribe();
    ScopedTrackedLockC lock(&m_lock, "dtor");
    CloseWorkingPair();
}

// The clock is not owned and must stay valid while it is set; null goes back to the system clock.
// It measures the quiet time, the delay cap and the time slice, whereas the time stamps in the
// journal come from Now.
void ShowStorageC::SetClock(Platform::IClockC* clock)
{
    m_clock = clock;
}

void ShowStorageC::SetTimeSource(TimeSource source)
{
    m_timeSource = source;
}

Platform::IClockC& ShowStorageC::Clock() const
{
    return m_clock != nullptr ? *m_clock : Platform::SystemClockC::Instance();
}

std::int32_t ShowStorageC::Now() const
{
    return m_timeSource != nullptr ? m_timeSource() : SystemTime();
}

// May yield null, and callers must allow for it: records then carry undo step 0 and no step is
// opened or closed.
CommandHistory* ShowStorageC::History() const
{
    return m_history != nullptr ? m_history : CommandHistory::InstanceIfAny();
}

void ShowStorageC::SetContext(IShowStorageRootC* root, IContextAccessorC* context)
{
    m_root = root;
    m_ctxa = context;
    // The calling thread is remembered as the GUI thread, so this has to be called from it.
    m_guiThread = Platform::GetCurrentThreadIdentifier();
    m_dataFile->SetContext(root, context);
}

// ---- pending map --------------------------------------------------------------

std::uint64_t ShowStorageC::ChangeKey(double number, std::int32_t secondKey, std::int32_t type)
{
    // Goes through PackObjectKey so that two reports of the same object give the same key and
    // share one pending entry. Only the key half of the result is used. RecordFromKey takes the
    // key apart again, so its bit positions must match the packing.
    ObjectChangeEntry entry;
    entry.objectId = number;
    entry.listId = secondKey;
    entry.type = static_cast<TObjectType>(type);
    std::uint64_t key = 0;
    std::uint64_t value = 0;
    PackObjectKey(entry, key, value);
    return key;
}

ShowLogEntry ShowStorageC::RecordFromKey(std::uint64_t key, const PendingValue& value)
{
    ShowLogEntry record;
    // Bits 0 to 31 hold the number, 32 to 47 the second key and 48 to 63 the type. The casts to
    // signed types bring back negative values: 0xFFFFFFFF becomes -1.0 and 0xFFFF becomes -1.
    record.number = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(key)));
    record.secondKey = static_cast<std::int16_t>(static_cast<std::uint16_t>(key >> 32));
    record.type = static_cast<std::int32_t>(key >> 48);
    record.origin = value.origin;
    record.offset = value.offset;
    record.size = 0;
    return record;
}

void ShowStorageC::Queue(double number, std::int32_t secondKey, std::int32_t type, std::int32_t origin,
                         std::int32_t offset)
{
    const std::uint64_t key = ChangeKey(number, secondKey, type);
    const std::uint32_t now = Clock().Milliseconds();
    ScopedTrackedLockC lock(&m_pendingLock, "Queue");
    // m_firstPending is set only when the map was empty, so it dates the oldest change, while
    // m_lastChange moves with each report. ProcessNotifications measures the delay cap from the
    // first and the quiet time from the second.
    if (m_pending.empty())
        m_firstPending = now;
    // The entry holds no object state, only the origin and offset of the latest report. The state
    // is fetched when the change is journalled, so ten quick edits of one group end up as one
    // record with the last state.
    m_pending[key] = PendingValue {origin, offset};
    // The atomic copy of the size lets ProcessNotifications see an empty map without taking the
    // lock. It has to be updated wherever m_pending changes.
    m_pendingSize.store(m_pending.size(), std::memory_order_release);
    m_lastChange = now;
}

std::size_t ShowStorageC::PopPending(PendingEntry* out, std::size_t max)
{
    ScopedTrackedLockC lock(&m_pendingLock, "PopPending");
    std::size_t count = 0;
    // Copies out and erases the same range under one lock, so no change can be lost or taken twice
    // in between. With 10 entries pending and a max of 64 it returns 10; 0 means the map was
    // empty.
    auto next = m_pending.begin();
    for (; count < max && next != m_pending.end(); ++next)
        out[count++] = *next;
    m_pending.erase(m_pending.begin(), next);
    m_pendingSize.store(m_pending.size(), std::memory_order_release);
    return count;
}

// Puts back changes that were popped but not journalled. The unsigned difference tells which time
// is older even when the millisecond counter has wrapped: with since 1000 and m_firstPending 1500
// it is 500, so since is taken; the other way round it is 4294966796, above the half range, and
// m_firstPending stays.
void ShowStorageC::Requeue(const PendingEntry* first, std::size_t count, std::uint32_t since)
{
    if (count == 0)
        return;
    ScopedTrackedLockC lock(&m_pendingLock, "Requeue");
    // The oldest pending change counts for the delay cap.
    if (m_pending.empty() || Platform::ElapsedMs(since, m_firstPending) < 0x80000000u)
        m_firstPending = since;
    // emplace leaves an existing entry alone, so an object reported again while its change was out
    // keeps the newer value.
    for (std::size_t i = 0; i < count; ++i)
        m_pending.emplace(first[i].first, first[i].second);
    m_pendingSize.store(m_pending.size(), std::memory_order_release);
}

void ShowStorageC::ClearPending()
{
    ScopedTrackedLockC lock(&m_pendingLock, "ClearPending");
    // m_firstPending needs no reset, because the next change queued into the empty map sets it.
    m_pending.clear();
    m_pendingSize.store(0, std::memory_order_release);
}

std::size_t ShowStorageC::PendingCount()
{
    ScopedTrackedLockC lock(&m_pendingLock, "PendingCount");
    return m_pending.size();
}

void ShowStorageC::QueueChange(double number, double listNumber, int changeKind)
{
    const std::int32_t type = TypeForKind(changeKind);
    // Kinds the storage does not keep and numbers that are NaN or infinite end here and never
    // reach the map.
    if (type == 0 || !std::isfinite(number))
        return;
    std::int32_t secondKey = SecondKeyOf(listNumber);
    switch (changeKind) {
    // These kinds are journalled without an object number, so whatever number is reported, the
    // changes fold into one entry for each second key.
    case 14:
    case 22:
    case 23:
    case 35:
        number = -1.0;
        break;
    case 15:
        // The report may be about a cue list made after Subscribe ran. Without an observer on it,
        // later changes to its cues would not be heard.
        SubscribeCueList(number);
        break;
    case 16:
        SubscribePaletteKind(number);
        break;
    default:
        break;
    }
    if (IsSingleObjectType(type)) {
        // One object: every report of it is one pending change.
        number = -1.0;
        secondKey = -1;
    }
    // The offset 0 is provisional: JournalRecord sets the real one, or -1, when it stores the
    // object.
    Queue(number, secondKey, type, ShowLogEntry::ORIGIN_OBJECT, 0);
}

void ShowStorageC::OnDataChanged(double number, double listNumber, int changeKind)
{
    // Reports that arrive while suspended are dropped, not kept for later. CreateFromShowData
    // calls QueueChange directly and is not held up by this flag.
    if (m_suspended)
        return;
    QueueChange(number, listNumber, changeKind);
}

void ShowStorageC::OnPatchChanged()
{
    if (!m_suspended)
        Queue(-1.0, -1, OBJECT_TYPE_PATCH, ShowLogEntry::ORIGIN_PROPERTY, 0);
}

void ShowStorageC::OnShowPropertyChanged()
{
    if (!m_suspended)
        Queue(-1.0, -1, OBJECT_TYPE_SHOW_PROPERTY, ShowLogEntry::ORIGIN_PROPERTY, 0);
}

// ---- journalling ------------------------------------------------------------------

std::string ShowStorageC::UndoDescription(std::int32_t type) const
{
    // A type shown as "Group" with the newest command "Record 5" gives "[Group : Record 5]";
    // without a command text it is "[Group]".
    std::string text = "[" + ObjectTypeDisplayName(type);
    CommandHistory* history = History();
    const CommandRecordC* newest = history != nullptr ? history->Newest() : nullptr;
    if (newest != nullptr && newest->GetCommandText() != nullptr) {
        text += " : ";
        text += newest->GetCommandText();
    }
    return text + "]";
}

// Appends one object to the given data file and writes its record to the given journal at once.
// JournalRecord takes the same steps for the working pair but gathers the records, so a change to
// one usually belongs in the other too.
bool ShowStorageC::StoreInto(ShowLogFileC& journal, DataFileC& data, ShowLogEntry& record)
{
    // Cleared first so that HasError below speaks only of this object.
    data.ClearError();
    if (!data.SeekToEnd())
        return false;
    const std::uint32_t before = data.GetPosition();
    // The record holds offset and size as int32, so an object may not start beyond that range.
    if (before > static_cast<std::uint32_t>(INT32_MAX))
        return false;
    const bool stored = data.ProcessEntry(record);
    if (data.HasError())
        return false; // not all of the state reached the file: journal nothing
    const std::uint32_t after = data.GetPosition();
    // The object's size is the distance the position moved: from 1000 to 1240 gives offset 1000
    // and size 240. When ProcessEntry stored nothing, the record gets offset -1 and size 0, which
    // a reader takes as a deleted object.
    if (stored && after >= before && after <= static_cast<std::uint32_t>(INT32_MAX)) {
        record.offset = static_cast<std::int32_t>(before);
        record.size = static_cast<std::int32_t>(after - before);
    } else {
        record.offset = -1;
        record.size = 0;
    }
    return journal.WriteEntry(record);
}

bool ShowStorageC::JournalRecord(ShowLogEntry& record, std::uint64_t key, const PendingValue& value)
{
    // On this and the other failures the change has not joined the batch, so the caller has to
    // requeue it separately from DropBatch.
    if (!m_journal->IsOpen() || !m_dataFile->IsOpen())
        return false;
    m_dataFile->ClearError();
    if (!m_dataFile->SeekToEnd())
        return false;
    const std::uint32_t before = m_dataFile->GetPosition();
    if (before > static_cast<std::uint32_t>(INT32_MAX))
        return false;
    const bool stored = m_dataFile->ProcessEntry(record);
    if (m_dataFile->HasError())
        return false; // not all of the state reached the file: journal nothing
    const std::uint32_t after = m_dataFile->GetPosition();
    if (stored && after >= before && after <= static_cast<std::uint32_t>(INT32_MAX)) {
        record.offset = static_cast<std::int32_t>(before);
        record.size = static_cast<std::int32_t>(after - before);
    } else {
        record.offset = -1;
        record.size = 0;
    }
    // The two vectors grow in step: FlushBatch writes the records of the first, and on a failure
    // DropBatch returns the keys of the second to the pending map.
    m_batch.push_back(record);
    m_batchKeys.emplace_back(key, value);
    return true;
}

void ShowStorageC::DropBatch()
{
    // The whole batch goes back, even where part of it may have reached the files, because
    // journalling an object twice does no harm. Dated from now, the changes start a new delay cap
    // unless something older is still pending.
    Requeue(m_batchKeys.data(), m_batchKeys.size(), Clock().Milliseconds());
    ClearBatch();
}

void ShowStorageC::ClearBatch()
{
    // A very large pass, such as one over a whole show, would leave its memory held, since clear
    // keeps the capacity. Swapping with an empty vector gives it back, while the room of ordinary
    // passes is kept for the next one.
    if (m_batch.capacity() > BATCH_ROOM_KEPT) {
        std::vector<ShowLogEntry>().swap(m_batch);
        std::vector<PendingEntry>().swap(m_batchKeys);
        return;
    }
    m_batch.clear();
    m_batchKeys.clear();
}

bool ShowStorageC::FlushBatch()
{
    if (m_batch.empty())
        return true;
    // The data reaches the disk before any record that points at it is
    // written: a record on the disk always finds its object. Two syncs per
    // pass and no fewer: the data file's before the records are written,
    // the journal's before the pass counts as done. fdatasync would save
    // nothing over fsync: both files grow with every pass, so their sizes
    // must reach the disk either way (space reserved past the end would
    // give the data file an end other than its size, which every reader of
    // the pair and the show file take as its end). What the data file's
    // sync waits for is cut by write-behind instead (ProcessNotifications).
    const char* failed = nullptr;
    int error = 0;
    // Each condition of this chain also performs its step, and the first failure ends it. When the
    // durable sync succeeds, the Flush branch is skipped because m_durable is set, and control
    // goes on to write the records and then sync the journal. Reordering the branches would change
    // the order of the writes.
    if (m_durable && !m_dataFile->Sync()) {
        failed = "the data file could not be written to the disk";
        error = m_dataFile->LastError();
    } else if (!m_durable && !m_dataFile->Flush()) {
        failed = "the data file could not be written";
        error = m_dataFile->LastError();
    } else if (!m_journal->IsOpen() || !m_journal->WriteEntries(m_batch.data(), m_batch.size())) {
        failed = "the journal could not be written";
        error = m_journal->LastError();
    } else if (m_durable && !m_journal->Sync()) {
        // The records may or may not be on the disk: journalled again, the
        // newest of each object wins.
        failed = "the journal could not be written to the disk";
        error = m_journal->LastError();
    }
    if (failed != nullptr) {
        DropBatch();
        ReportFailure(State::JOURNAL_FAILED, failed, error);
    }
    ClearBatch();
    return failed == nullptr;
}

// ---- the storage state ----------------------------------------------------------------

namespace {

// Error 0 means the cause is not known and gives an empty text, which ReportFailure leaves out.
std::string ErrorText(int error)
{
    switch (error) {
    case 0:
        return std::string();
    case ENOSPC:
    case EDQUOT:
        return "disk full";
    case EIO:
        return "disk error";
    case EROFS:
        return "disk is read-only";
    case EACCES:
    case EPERM:
        return "no permission";
    default:
        return std::strerror(error);
    }
}

const char* StateLead(ShowStorageC::State state)
{
    switch (state) {
    case ShowStorageC::State::JOURNAL_FAILED:
        return "changes are not being saved";
    case ShowStorageC::State::COMPACTION_FAILED:
        return "the working files could not be rewritten (they are kept)";
    case ShowStorageC::State::SAVE_FAILED:
        return "the show could not be saved";
    case ShowStorageC::State::LOAD_FAILED:
        return "the show could not be loaded (the show before is kept)";
    case ShowStorageC::State::OK:
        break;
    }
    return "changes are being saved";
}

} // namespace

ShowStorageC::StatusC ShowStorageC::GetStatus()
{
    ScopedTrackedLockC lock(&m_statusLock, "GetStatus");
    // Returned as a copy made under the status lock, so the caller can read the text while another
    // thread sets a new status, and need not wait for the storage lock held during a slice.
    return m_status;
}

void ShowStorageC::SetStatus(State state, int error, const std::string& text)
{
    {
        ScopedTrackedLockC lock(&m_statusLock, "SetStatus");
        // A failure that comes back on each pass with the same text is logged as a status once,
        // not every time.
        if (m_status.state == state && m_status.error == error && m_status.text == text)
            return;
        // Going from OK to OK is no news, even when the text differs.
        if (state == State::OK && m_status.state == State::OK)
            return;
        m_status = StatusC {state, error, text};
    }
    // The status lock is already released here, so GetStatus does not wait for the message log.
    MessageLog* log = m_root != nullptr ? m_root->GetMessageLog() : nullptr;
    if (log == nullptr)
        return;
    char time[32] = {};
    FormatLogTime(time, sizeof time);
    constexpr std::uint32_t CATEGORY_SYSTEM = 16;
    constexpr std::uint32_t SEVERITY_ERROR = 1;
    constexpr std::uint32_t SEVERITY_INFORMATION = 4;
    log->LogMsg(CATEGORY_SYSTEM, state == State::OK ? SEVERITY_INFORMATION : SEVERITY_ERROR, time, "Storage", "",
                text.c_str());
}

void ShowStorageC::ReportFailure(State state, const char* what, int error)
{
    // JOURNAL_FAILED with ENOSPC gives the status text "changes are not being saved: disk full".
    // The detail in what goes only to the assert log, in brackets after that text.
    const std::string reason = ErrorText(error);
    std::string text = StateLead(state);
    if (!reason.empty())
        text += ": " + reason;
    std::string line = "ShowStorageC: " + text + " (" + what + ")";
    AssertLog(line.c_str(), __FILE__, __LINE__);
    SetStatus(state, error, text);
}

void ShowStorageC::ReportSaveFailure(const char* step, int error)
{
    ReportFailure(State::SAVE_FAILED, step, error);
}

void ShowStorageC::ReportSaved()
{
    // A save that worked clears only a failed save. A journalling failure stays on show until a
    // pass of ProcessNotifications has written again.
    if (GetStatus().state == State::SAVE_FAILED)
        SetStatus(State::OK, 0, "the show was saved");
}

// Runs one pass of journalling with one of three outcomes: it returns at rest, waits for the
// changes to settle, or works through a slice under the storage lock. In a slice each change is
// popped, stored in the data file and added to the batch, and FlushBatch then writes the records.
// The result tells whether changes remain, so a caller repeats the call until it is false. A
// forced pass has no time limit and goes on until the map is empty or a write fails.
bool ShowStorageC::ProcessNotifications(bool force, bool noUndo, bool closeStep)
{
    CommandHistory* history = History();
    const bool stepOpenAtStart = history != nullptr && history->IsStepOpen();
    bool stepOpen = stepOpenAtStart;
    // m_force asks for a single forced pass and is reset at the end. The early return below needs
    // no reset, as it is taken only when the flag is not set.
    const bool forced = force || m_force;
    const std::uint32_t start = Clock().Milliseconds();
    // At rest there is nothing to journal, no step to close and no size
    // check to make (that waits for a quiet second that is still running):
    // the code below would take both locks only to find the pending map
    // empty. A change queued from now on is seen by the next pass.
    if (!forced && !stepOpenAtStart && !m_writeFailed && m_pendingSize.load(std::memory_order_acquire) == 0 &&
        (!m_sizeCheckDue || Platform::ElapsedMs(m_lastChange.load(std::memory_order_relaxed), start) >= QUIET_TIME_MS))
        return false;

    std::uint32_t lastChange = 0;
    std::uint32_t firstPending = 0;
    bool anyPending = false;
    {
        // The three values are read under one lock so that they describe the same moment.
        ScopedTrackedLockC lock(&m_pendingLock, "ProcessNotifications");
        lastChange = m_lastChange;
        firstPending = m_firstPending;
        anyPending = !m_pending.empty();
    }
    // Quiet for a second after the last report, but never longer than the
    // cap after the oldest pending change.
    const bool waiting = Platform::ElapsedMs(lastChange, start) < QUIET_TIME_MS
        && (!anyPending || Platform::ElapsedMs(firstPending, start) < MAX_DELAY_MS);
    // With a change every half second there is never a quiet second, yet once the oldest pending
    // change reaches MAX_DELAY_MS waiting turns false and the slice runs. A forced call or an undo
    // step already open does not wait at all.
    if (!forced && !stepOpenAtStart && waiting) {
        if (m_sizeCheckDue)
            CheckFileSize();
    } else {
        // The storage lock is held for the whole slice: the save thread must
        // not copy or replace the files while states of this pass are in the
        // data file and their records not yet in the journal.
        ScopedTrackedLockC lock(&m_lock, "ProcessNotifications");
        // The pass's objects go to the data file together, before their
        // records (FlushBatch); when the pass ends with a sync, the disk
        // starts on them while the rest are stored.
        m_dataFile->SetGatherObjects(true);
        m_dataFile->SetWriteBehind(m_durable);
        bool failed = false;
        // The pending changes are taken out a run at a time (one lock per
        // run); what is left of the run goes back when the slice ends.
        constexpr std::size_t POP_RUN = 64;
        std::array<PendingEntry, POP_RUN> run;
        std::size_t runSize = 0;
        std::size_t next = 0;
        // Refills the run when next has reached runSize, which also holds at the start with both
        // at 0. Changes queued by other threads during the slice are therefore picked up by a
        // later refill.
        auto popNext = [&](std::uint64_t& key, PendingValue& value) {
            if (next == runSize) {
                next = 0;
                runSize = PopPending(run.data(), run.size());
                if (runSize == 0)
                    return false;
            }
            key = run[next].first;
            value = run[next].second;
            ++next;
            return true;
        };
        std::uint64_t key = 0;
        PendingValue value;
        while (popNext(key, value)) {
            ShowLogEntry record = RecordFromKey(key, value);
            // Outside a forced pass an alert is answered with Save rather than a record. The batch
            // is flushed first so that the records gathered so far are in the journal by then. The
            // alert has been popped and is not put back, and the slice ends here.
            if (record.origin == ShowLogEntry::ORIGIN_SIZE_ALERT && !forced) {
                FlushBatch();
                Save(false);
                break;
            }
            record.timeStamp = noUndo ? 0 : Now();
            record.undoStep = 0;
            if (!noUndo && history != nullptr) {
                // The history folds an automatic record into a newest
                // automatic one (the step stays closed, so this comes up for
                // every record of a pass): the record and its description
                // are made only when it is kept.
                const CommandRecordC* newest = history->Newest();
                const bool folded = newest != nullptr && newest->GetKind() == CommandRecordC::KIND_AUTOMATIC;
                if (!history->IsStepOpen() && !m_force && !folded)
                    history->AddRecord(new CommandRecordC("Vek", UndoDescription(record.type).c_str(),
                                                          CommandRecordC::STORAGE_VALUE,
                                                          CommandRecordC::KIND_AUTOMATIC),
                                       false);
                // Stays true once a step was seen open, so the close at the end also covers a step
                // opened during this pass.
                stepOpen = stepOpen || history->IsStepOpen();
                record.undoStep = history->NextUndoStep(false);
            }
            bool journalled = JournalRecord(record, key, value);
            if (!journalled) {
                // The change stays pending; the files are tried again on the
                // next pass. So do the batch's: a failed write may have lost
                // their gathered objects.
                const int error = m_dataFile->LastError();
                DropBatch();
                const PendingEntry change {key, value};
                // JournalRecord failed before adding this change to the batch, so DropBatch did
                // not return it.
                Requeue(&change, 1, Clock().Milliseconds());
                ReportFailure(State::JOURNAL_FAILED,
                              m_dataFile->IsOpen() ? "the data file could not be written" : "the working files are not open",
                              error);
                failed = true;
                break;
            }
            // When the flush fails, it has already put the batch, the alert included, back into
            // the pending map, so nothing is requeued here.
            if (record.origin == ShowLogEntry::ORIGIN_SIZE_ALERT && !FlushBatch()) {
                failed = true; // a forced size alert is journalled at once
                break;
            }
            // Tested after the record is stored, so a slice makes progress by at least one change
            // even when a single object takes longer than the slice allows.
            if (!forced && Platform::ElapsedMs(start, Clock().Milliseconds()) >= TIME_SLICE_MS)
                break;
        }
        // (Pending since the pass began, or since they came during it.)
        Requeue(run.data() + next, runSize - next, anyPending ? firstPending : Clock().Milliseconds());
        // Has to be read before FlushBatch, which empties the batch whether it succeeds or not.
        const bool wrote = !m_batch.empty();
        if (!FlushBatch())
            failed = true;
        m_dataFile->SetGatherObjects(false);
        m_dataFile->SetWriteBehind(false);
        // Keeps the next call from taking the early return for a storage at rest.
        m_writeFailed = failed;
        if (wrote && !failed) {
            m_sizeCheckDue = true;
            if (GetStatus().state == State::JOURNAL_FAILED)
                SetStatus(State::OK, 0, "changes are being saved again");
        }
    }

    // Counts anew under the lock, so changes that came in during the slice are included. The undo
    // step stays open while any remain, which keeps the rest of a command's changes in the same
    // step.
    const bool remain = PendingCount() > 0;
    if (!remain && stepOpen && closeStep && history != nullptr)
        history->SetStepOpen(false);
    m_force = false;
    return remain;
}

void ShowStorageC::CheckFileSize()
{
    std::uint64_t size = 0;
    {
        ScopedTrackedLockC lock(&m_lock, "CheckFileSize");
        size = m_dataFile->GetFileSize();
        // One check is enough until a later pass writes again and sets the flag.
        m_sizeCheckDue = false;
    }
    // The alert travels through the pending map like a change. Its key is fixed, so repeated
    // alerts stay one entry, and the next slice decides whether to save or to journal it.
    if (size > m_sizeLimit)
        Queue(-1.0, -1, OBJECT_TYPE_UNKNOWN, ShowLogEntry::ORIGIN_SIZE_ALERT, -1);
}

// ---- subscriptions and the whole show --------------------------------------------------

void ShowStorageC::SubscribeCueList(double number)
{
    CueListsC* lists = m_root != nullptr ? m_root->GetCueLists() : nullptr;
    // The number may have no list any more; a null result is passed over.
    if (CueListC* list = lists != nullptr ? lists->FindOrCreate(number, false) : nullptr)
        list->AddObserver(this);
}

void ShowStorageC::SubscribePaletteKind(double kind)
{
    PaletteListC* palettes = m_root != nullptr ? m_root->GetPaletteList() : nullptr;
    if (PaletteKindListC* list = palettes != nullptr ? palettes->FindOrCreate(kind, false) : nullptr)
        list->AddObserver(this);
}

// Calls visit on every change set of the show and of the engine's run-time
// state that the storage observes. Needs the context lock held (guard); the
// run-time sets are visited only when the guard holds it (a missing run-time
// state is logged when logMissingRuntime is set).
void ShowStorageC::ForEachObservedSet(ScopedTrackedLockC& guard, bool logMissingRuntime,
                                      const std::function<void(ChangeSetC*)>& visit)
{
    // m_root is used unchecked, so callers must have ruled out null, as Subscribe and Unsubscribe
    // do.
    if (CueListsC* lists = m_root->GetCueLists()) {
        // The container and the lists in it are separate change sets, so each needs its own visit.
        visit(lists);
        for (const auto& list : lists->Lists())
            visit(list.second.get());
    }
    if (PaletteListC* palettes = m_root->GetPaletteList()) {
        visit(palettes);
        for (PaletteKindListC* list = palettes->First(); list != nullptr; list = palettes->Next(list->GetListNumber()))
            visit(list);
    }
    ChangeSetC* sets[] = {m_root->GetGroupList(),    m_root->GetMacroList(),       m_root->GetPresetList(),
                          m_root->GetEffectList(),   m_root->GetSubMasterList(),   m_root->GetCurveList(),
                          m_root->GetFaderPages(),   m_root->GetSystemSettings(),  m_root->GetShowControlList(),
                          m_root->GetFixtureLibrary(), m_root->GetSnapshotList()};
    // Absent sets are skipped. A list added to the show must join this array, or its changes are
    // never reported to the storage.
    for (ChangeSetC* set : sets) {
        if (set != nullptr)
            visit(set);
    }
    IRuntimeDataC* runtime = m_ctxa != nullptr && guard.IsLocked() ? m_ctxa->GetRuntimeData(&guard) : nullptr;
    if (runtime == nullptr) {
        if (logMissingRuntime)
            AssertLog("mycontext", __FILE__, __LINE__);
        return;
    }
    ILevelStoreC* store = runtime->GetLevelStore();
    IFaderPotSetC* pots = runtime->GetFaderPots();
    ChangeSetC* runTimeSets[] = {runtime->GetParkList(),
                                 runtime->GetScaledParkList(),
                                 store != nullptr ? store->GetParkedAddresses() : nullptr,
                                 runtime->GetManualList(),
                                 pots != nullptr ? pots->GetPlaybacks() : nullptr,
                                 pots != nullptr ? pots->GetSubPots() : nullptr,
                                 pots != nullptr ? pots->GetGrandPots() : nullptr};
    for (ChangeSetC* set : runTimeSets) {
        if (set != nullptr)
            visit(set);
    }
}

void ShowStorageC::Subscribe()
{
    if (m_root == nullptr)
        return;
    TrackedMutexC* contextLock = m_ctxa != nullptr ? m_ctxa->GetLock() : nullptr;
    if (!VEK_ASSERT_TEXT(contextLock != nullptr, "ctxLock"))
        return;
    // Held to the end of the method, because the walk over the sets and the access to the run-time
    // state both need it.
    ScopedTrackedLockC guard(contextLock, "ShowStorageC Subscribe");
    ForEachObservedSet(guard, true, [this](ChangeSetC* set) { set->AddObserver(this); });
    if (IShowInformationC* information = m_root->GetShowInformation())
        information->AddListener(this);
    if (IPatchStorageC* patch = m_root->GetPatchStorage())
        patch->AddObserver(this);
    // Set last, so after one of the early returns above Unsubscribe finds nothing to undo.
    m_subscribed = true;
}

void ShowStorageC::Unsubscribe()
{
    // Makes a second call harmless, such as the one from the destructor after an earlier
    // Unsubscribe.
    if (!m_subscribed || m_root == nullptr)
        return;
    m_subscribed = false;
    TrackedMutexC* contextLock = m_ctxa != nullptr ? m_ctxa->GetLock() : nullptr;
    ScopedTrackedLockC guard(contextLock, "ShowStorageC Unsubscribe");
    // Uses the same walk as Subscribe, so both reach the same kinds of sets. Lists that were
    // subscribed later are found as well, since they are in their containers by now.
    ForEachObservedSet(guard, false, [this](ChangeSetC* set) { set->RemoveObserver(this); });
    if (IShowInformationC* information = m_root->GetShowInformation())
        information->RemoveListener(this);
    if (IPatchStorageC* patch = m_root->GetPatchStorage())
        patch->RemoveObserver(this);
}

// Queues the show as if each of its objects had just changed, so that the next passes write its
// complete state. Nothing is written to the files here. The kinds are taken one after another,
// each step announced by the next progress text from 2 to 20, whether or not it has objects.
void ShowStorageC::CreateFromShowData(bool progress)
{
    if (m_root == nullptr)
        return;
    TrackedMutexC* contextLock = m_ctxa != nullptr ? m_ctxa->GetLock() : nullptr;
    ScopedTrackedLockC guard(contextLock, "ShowStorageC CreateFromShowData");
    // Older changes are dropped, since the walk below queues what the show holds now.
    ClearPending();
    // Using QueueChange gives these entries the same keys as live reports, so an edit made
    // meanwhile folds into the same entry. It also subscribes to each cue list queued by its
    // number.
    auto queue = [this](double number, double listNumber, int kind) { QueueChange(number, listNumber, kind); };

    if (progress)
        Progress(2);
    if (CueListsC* lists = m_root->GetCueLists()) {
        for (const auto& [number, list] : lists->Lists()) {
            queue(number, -1.0, CueListsC::CHANGE_CODE);
            // The list's number becomes the second key: cue 5 of list 2 is queued with number 5
            // and second key 2, apart from cue 5 of list 3.
            QueueList(list.get(), CueListC::CHANGE_CODE, queue);
            queue(CueListC::NONE, number, CueListC::CHANGE_CODE); // its base target, by its own number
        }
    }
    if (progress)
        Progress(3);
    QueueList(m_root->GetGroupList(), GroupListC::CHANGE_CODE, queue);
    if (progress)
        Progress(4);
    QueueList(m_root->GetPresetList(), PresetListC::CHANGE_CODE, queue);
    if (progress)
        Progress(5);
    QueueList(m_root->GetSubMasterList(), SubMasterListC::CHANGE_CODE, queue);
    if (progress)
        Progress(6);
    if (PaletteListC* palettes = m_root->GetPaletteList()) {
        // Each kind has its own list number, which keeps palette 3 of one kind apart from palette
        // 3 of another.
        for (PaletteKindListC* list = palettes->First(); list != nullptr; list = palettes->Next(list->GetListNumber()))
            QueueList(list, PaletteKindListC::CHANGE_CODE, queue);
    }
    if (progress)
        Progress(7);
    QueueList(m_root->GetEffectList(), EffectListC::CHANGE_CODE, queue);
    if (progress)
        Progress(8);
    QueueList(m_root->GetMacroList(), MacroListC::CHANGE_CODE, queue);
    if (progress)
        Progress(9);
    QueueList(m_root->GetCurveList(), CurveListC::CHANGE_CODE, queue);
    if (progress)
        Progress(10);
    QueueList(m_root->GetSnapshotList(), SnapshotListC::CHANGE_CODE, queue);
    if (progress)
        Progress(11);
    // An empty patch gets no entry, whereas the show properties are queued in any case.
    if (IPatchStorageC* patch = m_root->GetPatchStorage(); patch != nullptr && patch->GetEntryCount() > 0)
        Queue(-1.0, -1, OBJECT_TYPE_PATCH, ShowLogEntry::ORIGIN_PROPERTY, 0);
    if (progress)
        Progress(12);
    Queue(-1.0, -1, OBJECT_TYPE_SHOW_PROPERTY, ShowLogEntry::ORIGIN_PROPERTY, 0);
    if (progress)
        Progress(13);
    queue(-1.0, -1.0, FaderPagesC::CHANGE_CODE);
    if (progress)
        Progress(14);
    queue(-1.0, -1.0, SystemSettingsC::CHANGE_CODE);

    // The run-time state may be read only with the context lock held. Without it runtime stays
    // null, and the steps that depend on it queue nothing.
    IRuntimeDataC* runtime = m_ctxa != nullptr && guard.IsLocked() ? m_ctxa->GetRuntimeData(&guard) : nullptr;
    if (progress)
        Progress(15);
    // The run-time lists are queued by literal kinds, which TypeForKind maps: 14 park, 35 park
    // address, 22 scaled park and 23 manual. Each is one entry for the whole list.
    if (runtime != nullptr && runtime->GetParkList() != nullptr)
        queue(-1.0, -1.0, 14);
    if (progress)
        Progress(16);
    if (runtime != nullptr)
        queue(-1.0, -1.0, 35);
    if (progress)
        Progress(17);
    if (runtime != nullptr && runtime->GetScaledParkList() != nullptr)
        queue(-1.0, -1.0, 22);
    if (progress)
        Progress(18);
    IFaderPotSetC* pots = runtime != nullptr ? runtime->GetFaderPots() : nullptr;
    ShowObjectListC* playbacks = pots != nullptr ? pots->GetPlaybacks() : nullptr;
    QueueList(playbacks, 7, queue);
    if (progress)
        Progress(19);
    QueueList(m_root->GetShowControlList(), ShowControlListC::CHANGE_CODE, queue);
    if (progress)
        Progress(20);
    if (m_root->GetFixtureLibrary() != nullptr)
        queue(-1.0, -1.0, FixtureDescListC::CHANGE_CODE);
    if (runtime != nullptr) {
        if (runtime->GetManualList() != nullptr)
            queue(-1.0, -1.0, 23);
        if (playbacks != nullptr) {
            // A playback with a level list gets a second entry of kind 26 beside its kind 7 one.
            // Both use the playback's number, but their types differ, so the keys do not collide.
            for (const auto& element : playbacks->Objects()) {
                if (runtime->GetPlaybackLevelList(element.first) != nullptr)
                    queue(element.first, -1.0, 26);
            }
        }
        // Missing pots turn into a null list, which QueueList passes over.
        QueueList(pots != nullptr ? pots->GetSubPots() : nullptr, 8, queue);
        QueueList(pots != nullptr ? pots->GetGrandPots() : nullptr, 30, queue);
    }
}

// ---- progress ----------------------------------------------------------------------------

void ShowStorageC::ProgressText(const char* text)
{
    IEventLogSinkC* sink = m_root != nullptr ? m_root->GetEventLogSink() : nullptr;
    if (sink != nullptr)
        sink->LogEvent(text, 1);
}

void ShowStorageC::Progress(int textIndex)
{
    // The text is built in a member buffer that each call overwrites, so two threads must not
    // report progress at the same time.
    GetText8(EVENT_LOG_TEXTS, textIndex, m_progressText, static_cast<int>(sizeof m_progressText));
    ProgressText(m_progressText);
}

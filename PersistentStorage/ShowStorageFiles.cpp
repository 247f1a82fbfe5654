// The show storage's file work: start-up load and replay, the index walk,
// compaction, saving, clearing and shut-down.

#include "PersistentStorage/ShowStorageC.h"

#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/ShowFileIo.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/StorageGeneration.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "PersistentStorage/WorkingPairRecovery.h"
#include "Platform/DrivePath.h"
#include "Platform/DurableFile.h"
#include "Platform/ThreadId.h"
#include "ShowDataObjects/Core/TObjectType.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "Text/TextCatalogueC.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Turns a pair of files, a journal of records and the data file they point into, into the show in
// memory and back. Replay has two stages: ReadIntoIndex reduces the journal to the shared m_index,
// then WalkIndex visits that index in a fixed type order to load objects or copy them. Compaction,
// saving and clearing replace the working pair by one route: write a new pair under the save
// names, sync and close it, close the working pair, let CommitSavePair move the names, reopen.
// m_lock covers each replacement, and m_generation advances only once the names have moved.
constexpr int EVENT_LOG_TEXTS = 13;
// WalkIndex looks this text up itself, to put a count and a type name behind it; the numbers below
// go to Progress as they are.
constexpr int TEXT_PROCESSING = 24;
constexpr int TEXT_PROCESSING_SHOW = 23;
constexpr int TEXT_REBUILDING = 21;
constexpr int TEXT_APPLYING = 22;
constexpr int TEXT_BACKING_UP = 1;

// Bad records logged one by one per replay; the rest are counted.
constexpr unsigned MAX_LOGGED_BAD_RECORDS = 20;

// CompressFiles, Save and Clear all build their new journal under this one name, so two of them
// must not overlap; each holds m_lock from creating the file until the names have moved.
std::string SaveJournalName()
{
    return WorkingFileNames::InProgramFolder(WorkingFileNames::SAVE_JOURNAL);
}

// PreSave also uses this name, for a scratch file that it deletes again. It therefore takes m_lock
// too, or it would truncate a data file that is waiting to be committed.
std::string SaveDataName()
{
    return WorkingFileNames::InProgramFolder(WorkingFileNames::SAVE_DATA_FILE);
}

// Records of these types are replayed only where the caller of ReadIntoIndex asks for them: Load
// and Save do, LoadFrom does not. DataFileC::IsRunTimeType is a separate test, used when a load is
// refused.
bool IsRunTimeLevelType(int type)
{
    return type == OBJECT_TYPE_MANUAL || type == OBJECT_TYPE_PLAYBACK_LEVEL || type == OBJECT_TYPE_SUBMASTER_FADER
        || type == OBJECT_TYPE_GRANDMASTER_FADER;
}

// One line in the assertion log about the object a record names in a data
// file.
void LogDataObject(const DataFileC& file, const ShowLogEntry& record, const char* what)
{
    char line[300];
    // snprintf cuts the line to fit, so a very long file name costs the end of the message and
    // never writes past the buffer.
    std::snprintf(line, sizeof line, "Data file %s, offset %d size %d (type %d number %g): %s", file.GetName().c_str(),
                  record.offset, record.size, record.type, record.number, what);
    AssertLog(line, __FILE__, __LINE__);
}

// True when the bytes hold one framed archive object.
bool IsFramedObject(const unsigned char* bytes, std::uint32_t size)
{
    const std::size_t marker = TambFile::MARKER_LENGTH;
    // The length test must come first: it keeps both comparisons inside the buffer, keeps size -
    // marker from wrapping below zero, and ensures that the two markers do not overlap.
    return size >= 2 * marker && std::memcmp(bytes, TambFile::OBJECT_START_MARKER, marker) == 0
        && std::memcmp(bytes + size - marker, TambFile::OBJECT_END_MARKER, marker) == 0;
}

// The operator's text of a start-up load that had to do more than replay
// the pair ("" when it did not).
std::string StartNotice(const std::string& recovered, const ShowStorageC::ReplayReportC& report, std::uint32_t tornTail)
{
    std::vector<std::string> parts;
    if (!recovered.empty())
        parts.push_back(recovered);
    if (report.dataUnreadable)
        parts.push_back("the working files could not be read; they are kept, not replaced");
    // The journal side adds records refused by the check to those without a whole object. With
    // skipped 2, unframed 1 and failedLoads 4 the text speaks of 3 journal records and 4 objects.
    if (report.skipped + report.unframed + report.failedLoads > 0) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "%u journal records could not be used and %u objects could not be loaded; the show was "
                      "recovered without them",
                      report.skipped + report.unframed, report.failedLoads);
        parts.push_back(line);
    }
    if (tornTail > 0)
        parts.push_back("the journal's last record was cut short and was left out");
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "Working files: " : "; ") + part;
    return text;
}

} // namespace

// ---- the working pair -----------------------------------------------------------------

void ShowStorageC::CloseWorkingPair()
{
    // The two file objects stay alive and keep their names, which CommitSavePair and
    // ReopenWorkingPair still need after the files are closed.
    m_journal->Close();
    m_dataFile->Close();
}

// Opens only the half that is not open yet, so it can be called after a success or a failure
// alike. The data file is tried even when the journal fails, and true means that both are open.
bool ShowStorageC::ReopenWorkingPair()
{
    if (m_pairHeldInPlace)
        return false; // neither read nor written into until it is moved aside
    const bool journal = m_journal->IsOpen() || m_journal->Open(TambFile::OPEN_APPEND);
    const bool data = m_dataFile->IsOpen() || m_dataFile->Open(TambFile::OPEN_APPEND, false);
    if (!journal || !data)
        AssertLog("ShowStorageC: the working files could not be opened", __FILE__, __LINE__);
    return journal && data;
}

// Cleans up after a replacement that did not go through, so that the next start does not find a
// stray new pair. The data file may already be gone from its save name, if CommitSavePair had
// renamed it before the journal failed.
void ShowStorageC::DeleteSavePair()
{
    Platform::RemoveFile(SaveJournalName());
    Platform::RemoveFile(SaveDataName());
}

// Both files are closed on return, whatever happened. The journal is synced only if the data file
// was. The first error is kept in a local and put into errno last, because closing could change
// errno; callers read it straight after a false result, and success leaves it 0.
bool ShowStorageC::SyncAndClose(ShowLogFileC& journal, DataFileC& data)
{
    bool synced = data.Sync();
    int error = synced ? 0 : data.LastError();
    if (synced && !journal.Sync()) {
        synced = false;
        error = journal.LastError();
    }
    journal.Close();
    data.Close();
    errno = error;
    return synced;
}

// Expects both pairs closed, the new one complete and synced, and m_lock held. True means that
// both working names now belong to the new pair; durable is set only if the folder reached the
// disk after each rename as well. On false, m_commitError holds the error and the caller removes
// what remains under the save names.
bool ShowStorageC::CommitSavePair(bool& durable)
{
    durable = false;
    const std::string& journal = m_journal->GetName();
    const std::string& data = m_dataFile->GetName();
    const std::string backupJournal = WorkingFileNames::BackupName(journal);
    const std::string backupData = WorkingFileNames::BackupName(data);

    // A pair held in place would become the backup pair here, and the next
    // replacement would remove it: it must be moved aside first. The backup
    // pair, removed below, was not loaded either (the show in memory does
    // not hold it): it is kept aside too, once.
    if (m_pairHeldInPlace) {
        // The flag outlives this call. If moving the working pair fails further down, the next
        // attempt finds the backup already kept and repeats only the second step, instead of
        // leaving another set of aside files each time.
        if (!m_backupKeptAside) {
            const std::time_t now = std::time(nullptr);
            if (!WorkingPairRecovery::KeepAside(backupJournal, now) || !WorkingPairRecovery::KeepAside(backupData, now)
                || !Platform::SyncParentFolder(backupJournal)) {
                // errno is copied before AssertLog runs, since the logging may change it; the
                // other failure branches keep the same order.
                m_commitError = errno;
                AssertLog("ShowStorageC: the backup pair could not be kept aside; the working files are not replaced",
                          __FILE__, __LINE__);
                return false;
            }
            m_backupKeptAside = true;
        }
        if (!MoveWorkingPairAside("held in place; a new pair is to replace it")) {
            m_commitError = errno;
            return false;
        }
        // From here on the working names are free. The existence checks below then find nothing to
        // link, so this replacement leaves no backup pair; the old files live on under their aside
        // names.
        m_pairHeldInPlace = false;
    }

    // The old pair stays as the backup pair (a second name for each file, or
    // a copy on media without links; the working names keep pointing at it
    // until the renames below).
    Platform::RemoveFile(backupJournal);
    Platform::RemoveFile(backupData);
    // A disk that cannot take the backup is not trusted with the new pair.
    if ((Platform::FileExists(journal) && !Platform::LinkOrCopyFile(journal, backupJournal))
        || (Platform::FileExists(data) && !Platform::LinkOrCopyFile(data, backupData))) {
        m_commitError = errno;
        AssertLog("ShowStorageC: no backup of the working files could be kept; they are not replaced", __FILE__,
                  __LINE__);
        return false;
    }
    // The new pair's names and the backup names must be on the disk before
    // the working names move.
    if (!Platform::SyncParentFolder(journal)) {
        m_commitError = errno;
        AssertLog("ShowStorageC: the folder of the working files could not be written to the disk", __FILE__,
                  __LINE__);
        return false;
    }

    // Data file first: until the journal follows, start-up sees a new data
    // file beside an old journal and finishes the replacement.
    if (!Platform::ReplaceFile(SaveDataName(), data)) {
        m_commitError = errno;
        AssertLog("ShowStorageC: the new data file could not replace the working one", __FILE__, __LINE__);
        return false;
    }
    // A failed sync does not stop the replacement here. The data file has already been renamed,
    // and stopping now would leave it beside the old journal, so the journal is moved too and the
    // failure comes out through durable.
    bool synced = Platform::SyncParentFolder(data);
    if (!synced)
        m_commitError = errno;
    if (!Platform::ReplaceFile(SaveJournalName(), journal)) {
        m_commitError = errno;
        // Put the old data file back beside the old journal.
        const std::string restore = data + ".restore";
        // The old data file is first given a temporary name and then renamed over the working one.
        // The backup name stays in place, and the working name goes from one file to the other
        // without being missing in between. Any leftover of that temporary name is removed first.
        Platform::RemoveFile(restore);
        if (!Platform::LinkOrCopyFile(backupData, restore) || !Platform::ReplaceFile(restore, data))
            AssertLog("ShowStorageC: the working data file could not be restored", __FILE__, __LINE__);
        Platform::SyncParentFolder(data);
        AssertLog("ShowStorageC: the new journal could not replace the working one", __FILE__, __LINE__);
        return false;
    }
    if (!Platform::SyncParentFolder(journal)) {
        synced = false;
        m_commitError = errno;
    }
    if (!synced)
        AssertLog("ShowStorageC: the renamed working files could not be written to the disk", __FILE__, __LINE__);
    // True with durable false tells the caller two things: the new pair is the working pair, so
    // its generation must be adopted, but a power cut might still undo the renames, so the
    // operation must not be reported as a success.
    durable = synced;
    return true;
}

// Needs the pair closed. True means that neither working name is left. On false the caller must
// treat the pair as held in place, and errno carries the cause, which CommitSavePair copies into
// m_commitError. The reason given in why goes only into the log.
bool ShowStorageC::MoveWorkingPairAside(const char* why)
{
    // Both files get their second names, on the disk, before either working
    // name goes: a power cut at any step leaves the pair whole under the
    // aside names, or still in place to be moved aside at the next start.
    // The data file goes first: until the journal follows, the next start
    // finds it and moves what is left aside again (never a data file named
    // by no journal beside one of another pair).
    const std::time_t now = std::time(nullptr);
    const std::string& journal = m_journal->GetName();
    const std::string& data = m_dataFile->GetName();
    std::string journalAside;
    std::string dataAside;
    char line[800];
    if (!WorkingPairRecovery::KeepAside(journal, now, &journalAside)
        || !WorkingPairRecovery::KeepAside(data, now, &dataAside) || !Platform::SyncParentFolder(journal)) {
        // Formatting and logging may change errno, so it is saved here and put back just before
        // the return.
        const int error = errno;
        std::snprintf(line, sizeof line, "ShowStorageC: %s and its data file could not be kept aside (%s); left in place",
                      journal.c_str(), why);
        AssertLog(line, __FILE__, __LINE__);
        errno = error;
        return false;
    }
    // The order and the short circuit both matter: if the data file cannot be removed, the journal
    // is not touched, so the pair stays whole under its working names besides the aside ones.
    if (!Platform::RemoveFile(data) || !Platform::RemoveFile(journal)) {
        const int error = errno;
        std::snprintf(line, sizeof line, "ShowStorageC: %s or its data file could not be removed (%s)", journal.c_str(),
                      why);
        AssertLog(line, __FILE__, __LINE__);
        errno = error;
        return false;
    }
    // Only logged, because the aside names were synced before anything was removed. A power cut
    // can at most bring the working names back.
    if (!Platform::SyncParentFolder(journal))
        AssertLog("ShowStorageC: the folder of the working files could not be written to the disk", __FILE__, __LINE__);
    std::snprintf(line, sizeof line, "ShowStorageC: %s and %s moved aside to %s and %s (%s)", journal.c_str(),
                  data.c_str(), journalAside.empty() ? "(none)" : journalAside.c_str(),
                  dataAside.empty() ? "(none)" : dataAside.c_str(), why);
    AssertLog(line, __FILE__, __LINE__);
    return true;
}

// ---- loading ----------------------------------------------------------------------------

void ShowStorageC::Load(bool compact)
{
    ReplayReportC report;
    int heldError = 0;
    std::string recoveredNotice;
    std::uint32_t tornTail = 0;
    {
        ScopedTrackedLockC lock(&m_lock, "Load");
        // Recover may finish an interrupted replacement by renaming files under these names, so
        // the pair must not be open while it works.
        CloseWorkingPair();
        const WorkingPairRecovery::Outcome recovered = WorkingPairRecovery::Recover(
            m_journal->GetName(), m_dataFile->GetName(), SaveJournalName(), SaveDataName());
        m_generation = recovered.generation;
        recoveredNotice = recovered.notice;
        m_pairHeldInPlace = recovered.heldInPlace;
        // The flag refers to the backup beside the pair found by this load; one kept for an
        // earlier pair says nothing about this one.
        m_backupKeptAside = false;
        if (recovered.heldInPlace) {
            // A torn pair that could not be kept aside: its journal is not
            // read against a data file of another generation, and nothing
            // replaces it until it can be moved aside (CommitSavePair).
            report.marksDiffer = true;
            heldError = recovered.error;
        } else {
            if (!m_journal->Open(TambFile::OPEN_APPEND))
                AssertLog("ShowStorageC: the journal could not be opened", __FILE__, __LINE__);
            // Read before CheckVersion, which can move this journal aside and open another under
            // the same name; the operator is still told about the torn record.
            tornTail = m_journal->TornTailBytes();
            if (!CheckVersion()) {
                report.dataUnreadable = true; // neither replayed nor compacted over
            } else {
                // No filter and no stage objects, but run-time levels are wanted. ProcessFiles
                // opens the data file for reading and closes it afterwards, which is why it has to
                // be opened for appending below.
                ProcessFiles(nullptr, *m_journal, *m_dataFile, false, false, true, &report);
                if (!m_dataFile->Open(TambFile::OPEN_APPEND, false))
                    AssertLog("ShowStorageC: the data file could not be opened", __FILE__, __LINE__);
            }
        }
    }
    // A partial load is not compacted over the files it came from: they
    // still hold what could not be loaded.
    const bool whole = report.IsWhole();
    if (report.marksDiffer)
        ReportFailure(State::LOAD_FAILED, "the working files did not match and could not be kept aside; left in place",
                      heldError);
    else if (!whole)
        ReportFailure(State::LOAD_FAILED, "the working files could not be replayed whole; they are not compacted", 0);
    m_startNotice = StartNotice(recoveredNotice, report, tornTail);
    PostLoadFlush(true, false, false, whole && compact);
}

// The swap leaves the member empty, so each notice is handed out once and a second call returns an
// empty string.
std::string ShowStorageC::TakeStartNotice()
{
    std::string notice;
    notice.swap(m_startNotice);
    return notice;
}

// Replays another pair through local file objects, without opening the working pair for it. The
// verdict comes after the walk, so when false is returned for bad records, objects loaded before
// that are still in the show; this method does not take them out.
bool ShowStorageC::LoadFrom(const IShowLoadFilterC* filter, const std::string& journalName,
                            const std::string& dataName, bool stage, const std::function<void()>& afterReplay)
{
    ReplayReportC report;
    const StorageGeneration::Mark journalMark = StorageGeneration::ReadJournalMark(journalName);
    // The marks are compared before anything is replayed: with halves of different generations,
    // the journal's offsets would point at unrelated bytes of the data file.
    if (!(journalMark == StorageGeneration::ReadDataMark(dataName))) {
        report.marksDiffer = true;
    } else {
        ShowLogFileC journal(journalName);
        DataFileC data(dataName);
        data.SetContext(m_root, m_ctxa);
        if (!journal.Open(TambFile::OPEN_READ))
            report.dataUnreadable = true;
        else
            ProcessFiles(filter, journal, data, true, stage, false, &report);
        journal.Close();
    }
    // A show file holds whole objects only: anything skipped means damage.
    if (!report.IsWhole() || report.unframed > 0) {
        char line[300];
        std::snprintf(line, sizeof line,
                      "%s and %s: not loaded (%s%s%u records unusable, %u objects not loadable)", journalName.c_str(),
                      dataName.c_str(), report.marksDiffer ? "halves of different generations, " : "",
                      report.dataUnreadable ? "files unreadable, " : "", report.skipped + report.unframed,
                      report.failedLoads);
        AssertLog(line, __FILE__, __LINE__);
        ReportFailure(State::LOAD_FAILED, "the show file's pair could not be replayed whole", 0);
        // ReadIntoIndex adds to whatever the index holds, so entries left here would be mixed into
        // the next load or save.
        m_index.Clear();
        return false;
    }
    // Runs after the objects are in memory but before PostLoadFlush processes the notifications
    // and reapplies the run-time data, so what it changes is covered by both.
    if (afterReplay)
        afterReplay();
    // Only an earlier load failure is lifted; a failure of another kind, such as a failed
    // compaction, is not cured by loading a show.
    if (GetStatus().state == State::LOAD_FAILED)
        SetStatus(State::OK, 0, "the show was loaded");
    // stage is passed as skipRunTime: a load that brings stage objects ends before the run-time
    // data is reapplied.
    PostLoadFlush(false, true, stage);
    return true;
}

// False means one thing only: the journal's version is unknown and the pair could not be moved
// aside, so it must not be replayed or replaced. After a successful move the result is true and
// the caller goes on with the journal opened under the freed name.
bool ShowStorageC::CheckVersion()
{
    // Load already holds m_lock at this point, so the lock must let the same thread in again;
    // ProcessFiles relies on this as well.
    ScopedTrackedLockC lock(&m_lock, "CheckVersion");
    if (!m_journal->IsOpen())
        return true;
    const std::int32_t version = m_journal->GetVersion();
    // Accepts 0 up to and including CURRENT_VERSION. A negative version, or CURRENT_VERSION + 1,
    // sends the pair aside.
    if (version >= 0 && version <= ShowLogFileC::CURRENT_VERSION) {
        m_pairHeldInPlace = false;
        return true; // older journals are replayed, then compacted into a new one
    }
    char why[80];
    std::snprintf(why, sizeof why, "journal of unknown version %d", version);
    CloseWorkingPair();
    m_pairHeldInPlace = !MoveWorkingPairAside(why);
    m_backupKeptAside = false;
    if (m_pairHeldInPlace)
        return false;
    if (!m_journal->Open(TambFile::OPEN_APPEND))
        AssertLog("ShowStorageC: the journal could not be opened", __FILE__, __LINE__);
    return true;
}

// Expects the journal to stand at its first entry and the data file to be open. Each record passes
// the range check, then the type filters, then the framing check for objects already indexed, and
// only then reaches m_index. Nothing is loaded into the show here. Refused records are counted in
// report and do not end the loop.
void ShowStorageC::ReadIntoIndex(ShowLogFileC& journal, DataFileC& data, const IShowLoadFilterC* filter,
                                 bool runTimeLevels, bool stage, ReplayReportC& report)
{
    const std::uint64_t dataSize = data.GetFileSize();
    ShowLogEntry record;
    unsigned index = 0;
    unsigned bad = 0;
    // Counts each bad record but logs only the first ones: 25 bad records give 20 single lines and
    // a closing line saying 5 more. index is raised before the check, so the first record is
    // reported as number 1.
    auto logSkipped = [&](const char* reason) {
        if (++bad > MAX_LOGGED_BAD_RECORDS)
            return;
        char line[300];
        std::snprintf(line, sizeof line,
                      "Journal %s record %u skipped (%s): type %d number %g offset %d size %d, data file %llu "
                      "bytes",
                      journal.GetName().c_str(), index, reason, record.type, record.number, record.offset,
                      record.size, static_cast<unsigned long long>(dataSize));
        AssertLog(line, __FILE__, __LINE__);
    };
    while (journal.ReadEntry(record)) {
        ++index;
        // A refused record with offset 900 and size 200 against a data file of 1000 bytes ends at
        // 1100 and counts as unframed; one refused for another reason counts as skipped. The sum
        // is made in 64 bits because two large 32-bit values could wrap and seem to fit.
        if (const char* reason = ShowStorageIndexC::CheckRecord(record, dataSize)) {
            // Past the end of the data: the record reached the disk and its
            // object did not (a power cut); the object keeps its older state.
            if (record.offset >= 0 && record.size >= 0
                && std::uint64_t{static_cast<std::uint32_t>(record.offset)} + static_cast<std::uint32_t>(record.size)
                    > dataSize)
                ++report.unframed;
            else
                ++report.skipped;
            logSkipped(reason);
            continue;
        }
        // The type filters stand after the check, so a damaged record counts even if its type is
        // not wanted, while a good record of an unwanted type is passed over without being
        // counted.
        if (IsRunTimeLevelType(record.type) && !runTimeLevels)
            continue;
        if (record.type == OBJECT_TYPE_STAGE && !stage)
            continue;
        // Bytes that are no whole object must not replace the object's
        // older, good state. (The first record of an object is checked when
        // the walk loads it.)
        if (record.offset >= 0 && m_index.Holds(record)
            && !data.HoldsObjectAt(static_cast<std::uint32_t>(record.offset), record.size)) {
            ++report.unframed;
            logSkipped("no object at offset and size; the older state is kept");
            continue;
        }
        m_index.Apply(record, filter);
    }
    if (bad > MAX_LOGGED_BAD_RECORDS) {
        char line[200];
        std::snprintf(line, sizeof line, "Journal %s: %u more records skipped", journal.GetName().c_str(),
                      bad - MAX_LOGGED_BAD_RECORDS);
        AssertLog(line, __FILE__, __LINE__);
    }
    // A torn tail is logged but not added to report, so by itself it does not make a replay count
    // as partial.
    if (journal.TornTailBytes() > 0) {
        char line[200];
        std::snprintf(line, sizeof line, "Journal %s: a torn last record (%u bytes) ignored", journal.GetName().c_str(),
                      journal.TornTailBytes());
        AssertLog(line, __FILE__, __LINE__);
    }
}

// True says only that the files could be processed; records or objects that were left out are
// found in report alone. A caller without a report gets a local one, so the steps below can count
// regardless.
bool ShowStorageC::ProcessFiles(const IShowLoadFilterC* filter, ShowLogFileC& journal, DataFileC& data,
                                bool progress, bool stage, bool runTimeLevels, ReplayReportC* report)
{
    ReplayReportC local;
    ReplayReportC& out = report != nullptr ? *report : local;
    // An empty journal names no objects, so the data file is not opened at all and may even be
    // missing.
    if (journal.IsEmpty())
        return true;
    journal.SeekToFirstEntry();
    if (!data.Open(TambFile::OPEN_READ, stage)) {
        char line[400];
        std::snprintf(line, sizeof line, "ShowStorageC: data file %s could not be opened; journal %s not replayed",
                      data.GetName().c_str(), journal.GetName().c_str());
        AssertLog(line, __FILE__, __LINE__);
        out.dataUnreadable = true;
        return false;
    }
    if (progress)
        Progress(TEXT_PROCESSING_SHOW);
    {
        ScopedTrackedLockC lock(&m_lock, "ProcessFiles");
        ReadIntoIndex(journal, data, filter, runTimeLevels, stage, out);
        WalkIndex(0, data, nullptr, nullptr, progress, &out);
    }
    data.Close();
    return true;
}

// Finishes a load, in an order that matters: the optional compaction, then the notifications, then
// the subscription, then the level references, and last the run-time data, which builds on the
// loaded show.
void ShowStorageC::PostLoadFlush(bool postLoad, bool progress, bool skipRunTime, bool compact)
{
    // The suspension is lifted so that the loaded state can be processed now, and is set again
    // afterwards only if it was on before.
    const bool wasSuspended = m_suspended;
    m_suspended = false;
    if (progress)
        Progress(TEXT_REBUILDING);
    if (compact)
        CompressFiles(false);
    if (progress)
        Progress(TEXT_APPLYING);
    ProcessNotifications(true, true, true);
    Subscribe();
    if (wasSuspended)
        m_suspended = true;
    if (m_root != nullptr)
        m_root->RefreshLevelReferences();
    if (skipRunTime)
        return;
    TrackedMutexC* contextLock = m_ctxa != nullptr ? m_ctxa->GetLock() : nullptr;
    if (!VEK_ASSERT_TEXT(contextLock != nullptr, "m_ctxa"))
        return;
    ScopedTrackedLockC guard(contextLock, "ShowStorageC PostLoadFlush");
    // The run-time data is fetched with the guard and used only while the context lock is held;
    // the pointer must not be kept beyond this block.
    IRuntimeDataC* runtime = m_ctxa->GetRuntimeData(&guard);
    if (VEK_ASSERT_TEXT(runtime != nullptr, "mycontext"))
        runtime->Reapply(postLoad);
}

// ---- the index walk -------------------------------------------------------------------------

bool ShowStorageC::WalkIndex(int mode, DataFileC& source, ShowLogFileC* destinationJournal,
                             DataFileC* destinationData, bool progress, ReplayReportC* report)
{
    // Copying needs both destinations; with just one of them, nothing is written at all.
    const bool copying = destinationJournal != nullptr && destinationData != nullptr;
    bool written = true;
    // Types are visited in this fixed order because later kinds depend on earlier ones. A type
    // missing from the order is neither loaded nor copied; its entries are simply dropped by the
    // Clear at the end.
    for (TObjectType type : SHOW_STORAGE_WALK_ORDER) {
        ShowStorageIndexC::SlotMap& map = m_index.Map(type);
        if (map.empty())
            continue;
        if (progress) {
            char verb[128];
            GetText8(EVENT_LOG_TEXTS, TEXT_PROCESSING, verb, static_cast<int>(sizeof verb));
            // A kind that exists only once is named without a number; for the others a count of 1
            // takes the singular name and the rest the plural.
            if (IsSingleObjectType(type))
                std::snprintf(m_progressText, sizeof m_progressText, "%s %s...", verb, ObjectTypeStorageSingular(type));
            else
                std::snprintf(m_progressText, sizeof m_progressText, "%s %d %s...", verb, static_cast<int>(map.size()),
                              map.size() == 1 ? ObjectTypeStorageSingular(type) : ObjectTypeStoragePlural(type));
            ProgressText(m_progressText);
        }
        for (const auto& [key, slot] : map) {
            // A negative offset means that no bytes stand behind the object, so there is nothing
            // to load, and a copy leaves the object out.
            if (slot.offset < 0)
                continue;
            ShowLogEntry record = ShowStorageIndexC::RecordFor(type, key, slot);
            switch (mode) {
            case 0:
                // Bytes that are no whole object are not loaded; a show
                // object the show has no place for (a list it does not hold)
                // is passed over; bytes that do not load are counted, and so
                // is a run-time record the engine refuses (a pot or playback
                // it does not have, a value or count it cannot hold).
                if (!source.HoldsObjectAt(static_cast<std::uint32_t>(record.offset), record.size)) {
                    LogDataObject(source, record, "no object at offset and size; not loaded");
                    if (report != nullptr)
                        ++report->unframed;
                    break;
                }
                // The error state belongs to the archive and not to one object, so it is cleared
                // first; otherwise one bad object would make the following ones count as failed.
                source.ClearError();
                source.Archive()->Seek(record.offset, TambFile::SEEK_FROM_BEGIN);
                // Process stands on the left so that it has run by the time HasError is asked. Its
                // false result alone counts only for run-time types; for a show object only an
                // archive error does.
                if ((!source.Process(record, true) && DataFileC::IsRunTimeType(record.type)) || source.HasError()) {
                    LogDataObject(source, record, "the object could not be loaded");
                    if (report != nullptr)
                        ++report->failedLoads;
                }
                break;
            case 1: {
                // ProcessAt gets its own copy, so StoreInto sees the record as the index gave it,
                // whatever ProcessAt does to its argument.
                ShowLogEntry copy = record;
                source.ProcessAt(copy);
                if (copying && !StoreInto(*destinationJournal, *destinationData, record))
                    written = false;
                break;
            }
            default: {
                if (record.size <= 0 || !copying)
                    break;
                std::uint32_t size = static_cast<std::uint32_t>(record.size);
                std::unique_ptr<unsigned char[]> bytes = source.ReadRegion(static_cast<std::uint32_t>(record.offset), size);
                if (!bytes)
                    break;
                if (!IsFramedObject(bytes.get(), size)) {
                    LogDataObject(source, record, "no object at offset and size; not copied");
                    break;
                }
                // The end position before the write becomes the object's offset in the new file:
                // if the file ends at 4096, the record gets offset 4096. Offsets are signed
                // 32-bit, so a start beyond INT32_MAX is refused before anything is written.
                const bool appended = destinationData->SeekToEnd() && [&] {
                    const std::uint32_t before = destinationData->GetPosition();
                    if (before > static_cast<std::uint32_t>(INT32_MAX) || !destinationData->WriteBytes(bytes.get(), size))
                        return false;
                    record.offset = static_cast<std::int32_t>(before);
                    return true;
                }();
                if (appended) {
                    VEK_ASSERT_TEXT(static_cast<unsigned int>(record.size) == size,
                                    "static_cast<unsigned int>(entry.size) == size");
                } else {
                    // The record still holds its offset in the source file, which would point at
                    // wrong bytes in the new one. It is written as a record without data instead,
                    // and the walk reports failure.
                    record.offset = -1;
                    record.size = 0;
                    written = false;
                }
                // The journal entry follows its bytes, so an entry with an offset never names data
                // that has not been written yet.
                if (!destinationJournal->WriteEntry(record))
                    written = false;
                break;
            }
            }
        }
        // The cue lists of the cues just loaded are indexed once, before the
        // kinds after them (the patch among them) reach for the indexes.
        source.RebuildReplayedCueIndexes();
        map.clear();
    }
    // Also drops the types the walk order does not name, so the next replay starts from an empty
    // index.
    m_index.Clear();
    return written;
}

// ---- compaction ------------------------------------------------------------------------------

bool ShowStorageC::CompressFiles(bool progress)
{
    if (progress)
        Progress(TEXT_BACKING_UP);
    bool done = false;
    {
        ScopedTrackedLockC lock(&m_lock, "CompressFiles");
        // Kept in a local until the names have moved. If m_generation is 7 the new pair is marked
        // 8; after a failure the member is still 7 and the next attempt uses 8 again.
        const std::uint32_t generation = m_generation + 1;
        auto newJournal = std::make_unique<ShowLogFileC>(SaveJournalName());
        auto newData = std::make_unique<DataFileC>(SaveDataName());
        newData->SetContext(m_root, m_ctxa);
        bool ready = newJournal->Open(TambFile::OPEN_CREATE) && newData->Open(TambFile::OPEN_CREATE, false)
            && StorageGeneration::Write(*newJournal, *newData, generation, Now());
        if (ready) {
            // The whole show goes into the new pair: the pending changes are
            // journalled there (forced, without undo steps).
            m_journal.swap(newJournal);
            m_dataFile.swap(newData);
            const bool durable = m_durable;
            // Switched off only for this bulk write, since SyncAndClose syncs the finished pair as
            // a whole; the former value is put back below. m_writeFailed is cleared so that an
            // older failure is not blamed on the new pair.
            m_durable = false;
            m_writeFailed = false;
            CreateFromShowData(progress);
            ProcessNotifications(true, true, false);
            // A write without errors is not enough: a change still pending would be absent from
            // the new pair, and committing that pair would lose it.
            ready = !m_writeFailed && PendingCount() == 0;
            m_durable = durable;
            // The swap has to be undone, on failure too, before the pairs are closed and
            // committed: CommitSavePair takes the working names from these members.
            m_journal.swap(newJournal);
            m_dataFile.swap(newData);
        }
        int error = ready ? 0 : errno;
        // An error kept by the files themselves is more exact than errno, which later calls may
        // have changed; the data file's comes first.
        if (!ready && (newData->LastError() != 0 || newJournal->LastError() != 0))
            error = newData->LastError() != 0 ? newData->LastError() : newJournal->LastError();
        if (ready && !SyncAndClose(*newJournal, *newData)) {
            ready = false;
            error = errno;
        }
        newJournal->Close();
        newData->Close();
        CloseWorkingPair();
        bool durable = false;
        const bool replaced = ready && CommitSavePair(durable);
        // The generation follows the names and not their durability: once the new pair is the
        // working one, the next replacement must count on from it, even if this one is reported as
        // failed.
        if (replaced)
            m_generation = generation;
        else
            DeleteSavePair();
        if (ready && !durable)
            error = m_commitError;
        done = replaced && durable;
        ReopenWorkingPair();
        if (!done)
            ReportFailure(State::COMPACTION_FAILED, ready ? "the new pair could not replace the working one"
                                                          : "the new pair could not be written",
                          error);
        else if (GetStatus().state == State::COMPACTION_FAILED)
            SetStatus(State::OK, 0, "changes are being saved");
    }
    if (!done) {
        // What was queued for the new pair goes into the working one (the
        // old pair, or the new one whose names may not be on the disk yet)
        // again.
        CreateFromShowData(false);
    }
    if (CommandHistory* history = History())
        history->ClearUndo();
    return done;
}

// ---- saving -------------------------------------------------------------------------------------

bool ShowStorageC::PreSave(const PreSaveCallback& callback, bool keepStageData)
{
    if (!keepStageData)
        return true;
    m_stageData.reset();
    m_stageSize = 0;
    ScopedTrackedLockC lock(&m_lock, "PreSave");
    DataFileC save(SaveDataName());
    save.SetContext(m_root, m_ctxa);
    if (!save.Open(TambFile::OPEN_CREATE, keepStageData))
        return false;
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    {
        TrackedMutexC* contextLock = m_ctxa != nullptr ? m_ctxa->GetLock() : nullptr;
        if (!VEK_ASSERT_TEXT(contextLock != nullptr, "ctxLock")) {
            save.Close();
            Platform::RemoveFile(SaveDataName());
            return false;
        }
        ScopedTrackedLockC guard(contextLock, "ShowStorageC PreSave");
        ShowLogEntry stage;
        stage.type = OBJECT_TYPE_STAGE;
        save.SeekToEnd();
        // The object is found by its position before and after the write: with 16 and 116, the 100
        // bytes from offset 16 are read back. Equal positions mean that nothing was written, and
        // no stage data is kept.
        before = save.GetPosition();
        save.ProcessEntry(stage);
        after = save.GetPosition();
        // Runs with both m_lock and the context lock held, so the callback must not wait for a
        // thread that needs either of them.
        if (callback)
            callback();
    }
    if (after > before && !save.HasError()) {
        std::uint32_t size = after - before;
        m_stageData = save.ReadRegion(before, size);
        m_stageSize = m_stageData ? size : 0;
    }
    save.Close();
    Platform::RemoveFile(SaveDataName());
    return m_stageData != nullptr;
}

// Copies each object's current bytes from the working pair to a new one. Without multiConsole that
// pair replaces the working one; with it, the copy stays beside the working pair under its own
// names, carries the stage data and gets no generation mark. Pending changes are not flushed here,
// so only what has already been journalled is saved.
bool ShowStorageC::Save(bool multiConsole)
{
    ScopedTrackedLockC lock(&m_lock, "Save");
    if (!m_journal->IsOpen() || !m_dataFile->IsOpen()) {
        ReportSaveFailure("the working files are not open", 0);
        return false;
    }
    const std::string journalName =
        multiConsole ? WorkingFileNames::InProgramFolder(WorkingFileNames::MULTI_CONSOLE_JOURNAL) : SaveJournalName();
    const std::string dataName =
        multiConsole ? WorkingFileNames::InProgramFolder(WorkingFileNames::MULTI_CONSOLE_DATA_FILE) : SaveDataName();
    ShowLogFileC journal(journalName);
    DataFileC data(dataName);
    data.SetContext(m_root, m_ctxa);
    const std::uint32_t generation = m_generation + 1;
    if (!journal.Open(TambFile::OPEN_CREATE) || !data.Open(TambFile::OPEN_CREATE, multiConsole)
        || (!multiConsole && !StorageGeneration::Write(journal, data, generation, Now()))) {
        const int error = data.LastError() != 0 ? data.LastError() : (journal.LastError() != 0 ? journal.LastError() : errno);
        journal.Close();
        data.Close();
        if (!multiConsole)
            DeleteSavePair();
        ReportSaveFailure("the new pair could not be created", error);
        return false;
    }

    // The journal stands at its end for appending and must be rewound for the replay. Both type
    // switches are on below, so the copy leaves out neither run-time levels nor stage objects.
    m_journal->SeekToFirstEntry();
    ReplayReportC report;
    ReadIntoIndex(*m_journal, *m_dataFile, nullptr, true, true, report);
    bool written = WalkIndex(2, *m_dataFile, &journal, &data, false);

    if (!multiConsole) {
        int error = data.LastError() != 0 ? data.LastError() : journal.LastError();
        if (written && !SyncAndClose(journal, data)) {
            written = false;
            error = errno;
        }
        journal.Close();
        data.Close();
        if (!written) {
            DeleteSavePair();
            // Reading moved the positions of the still open working files. They go back to the
            // end, where the next journalled change belongs; the multi-console path does the same,
            // while a commit closes and reopens the pair instead.
            m_journal->SeekToEnd();
            m_dataFile->SeekToEnd();
            ReportSaveFailure("the new pair could not be written", error);
            return false;
        }
        // Both pairs must be closed before the names move; the new one already is.
        CloseWorkingPair();
        bool durable = false;
        const bool committed = CommitSavePair(durable);
        // As in CompressFiles, the new generation counts as soon as the names have moved, while
        // the caller still gets false if they may not be on the disk.
        if (committed)
            m_generation = generation;
        else
            DeleteSavePair();
        ReopenWorkingPair();
        if (!committed || !durable) {
            ReportSaveFailure("the new pair could not replace the working one", m_commitError);
            return false;
        }
        return true;
    }

    // The bytes from PreSave go in last and are used up here: they are released after one
    // multi-console save, so the next one needs another PreSave.
    if (m_stageData) {
        ShowLogEntry stage;
        stage.type = OBJECT_TYPE_STAGE;
        stage.origin = ShowLogEntry::ORIGIN_OBJECT;
        if (data.SeekToEnd()) {
            const std::uint32_t before = data.GetPosition();
            if (data.WriteBytes(m_stageData.get(), m_stageSize)) {
                stage.offset = static_cast<std::int32_t>(before);
                stage.size = static_cast<std::int32_t>(m_stageSize);
                // WriteEntry stands on the left so that the stage record is written even after an
                // earlier failure, while that failure still decides the result.
                written = journal.WriteEntry(stage) && written;
            } else {
                written = false;
            }
        }
        m_stageData.reset();
        m_stageSize = 0;
    }
    const int error = data.LastError() != 0 ? data.LastError() : journal.LastError();
    journal.Close();
    data.Close();
    m_journal->SeekToEnd();
    m_dataFile->SeekToEnd();
    if (!written)
        ReportSaveFailure("the multi-console pair could not be written", error);
    return written;
}

bool ShowStorageC::CopyPair(bool multiConsole, PairBytesC& out)
{
    // Each journalling slice leaves both files written out; under the lock
    // none is in progress, and no compaction has the new pair in place of
    // the working one: the names are read under it too.
    ScopedTrackedLockC lock(&m_lock, "CopyPair");
    const std::string journalName = multiConsole
        ? WorkingFileNames::InProgramFolder(WorkingFileNames::MULTI_CONSOLE_JOURNAL)
        : m_journal->GetName();
    const std::string dataName = multiConsole
        ? WorkingFileNames::InProgramFolder(WorkingFileNames::MULTI_CONSOLE_DATA_FILE)
        : m_dataFile->GetName();
    constexpr std::uint64_t LIMIT = 0x7FFFFFFF; // a show file's block sizes are 32-bit
    // The data file is read only if the journal could be read, so on false the output may be
    // partly filled and must not be used.
    return ShowFileIo::ReadWholeFile(Platform::MapDrivePath(journalName), LIMIT, out.journal, out.journalSize)
            == ShowFileIo::ReadStatus::OK
        && ShowFileIo::ReadWholeFile(Platform::MapDrivePath(dataName), LIMIT, out.data, out.dataSize)
            == ShowFileIo::ReadStatus::OK;
}

bool ShowStorageC::AfterSave()
{
    // A stored thread of 0 means that none has been set, and the check is then passed over.
    VEK_ASSERT_TEXT(m_guiThread == 0 || Platform::GetCurrentThreadIdentifier() == m_guiThread,
                    "ThreadDebug::AmITheGuiThread()");
    if (CommandHistory* history = History())
        history->ClearUndo();
    return true;
}

// Replaces the working pair with one that holds nothing but its generation mark. Only the files
// are emptied: the show in memory is not touched, and the former pair remains as the backup.
void ShowStorageC::Clear()
{
    {
        ScopedTrackedLockC lock(&m_lock, "Clear");
        const std::uint32_t generation = m_generation + 1;
        bool ready = false;
        int error = 0;
        {
            // The inner block ends before CommitSavePair, so both file objects are gone by the
            // time their files are renamed or deleted.
            ShowLogFileC journal(SaveJournalName());
            DataFileC data(SaveDataName());
            ready = journal.Open(TambFile::OPEN_CREATE) && data.Open(TambFile::OPEN_CREATE, false)
                && StorageGeneration::Write(journal, data, generation, Now());
            error = ready ? 0 : (data.LastError() != 0 ? data.LastError() : journal.LastError());
            if (ready && !SyncAndClose(journal, data)) {
                ready = false;
                error = errno;
            }
        }
        CloseWorkingPair();
        bool durable = false;
        const bool replaced = ready && CommitSavePair(durable);
        if (replaced) {
            m_generation = generation;
        } else {
            DeleteSavePair();
            if (ready)
                error = m_commitError;
        }
        ReopenWorkingPair();
        if (!replaced || !durable)
            ReportFailure(State::COMPACTION_FAILED, "the working files could not be cleared", error);
    }
    if (CommandHistory* history = History())
        history->ClearUndo();
}

void ShowStorageC::Shutdown()
{
    // The last changes must be journalled while the pair is still open, so this comes first; the
    // subscription ends next, and only then are the files closed.
    ProcessNotifications(true, false, true);
    Unsubscribe();
    ScopedTrackedLockC lock(&m_lock, "Shutdown");
    CloseWorkingPair();
    m_stageData.reset();
    m_stageSize = 0;
}

// The show storage's file work: start-up load and replay, the index walk,
// compaction, saving, clearing and shut-down.

#include "PersistentStorage/ShowStorageC.h"

#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/StorageGeneration.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "PersistentStorage/WorkingPairRecovery.h"
#include "Platform/DurableFile.h"
#include "Platform/ThreadId.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/TObjectType.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "Text/TextCatalogueC.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int EVENT_LOG_TEXTS = 13;
constexpr int TEXT_PROCESSING = 24;
constexpr int TEXT_PROCESSING_SHOW = 23;
constexpr int TEXT_REBUILDING = 21;
constexpr int TEXT_APPLYING = 22;
constexpr int TEXT_BACKING_UP = 1;

// Bad records logged one by one per replay; the rest are counted.
constexpr unsigned MAX_LOGGED_BAD_RECORDS = 20;

std::string SaveJournalName()
{
    return WorkingFileNames::InProgramFolder(WorkingFileNames::SAVE_JOURNAL);
}

std::string SaveDataName()
{
    return WorkingFileNames::InProgramFolder(WorkingFileNames::SAVE_DATA_FILE);
}

bool IsRunTimeLevelType(int type)
{
    return type == OBJECT_TYPE_MANUAL || type == OBJECT_TYPE_PLAYBACK_LEVEL || type == OBJECT_TYPE_SUBMASTER_FADER
        || type == OBJECT_TYPE_GRANDMASTER_FADER;
}

// True when the bytes hold one framed archive object.
bool IsFramedObject(const unsigned char* bytes, std::uint32_t size)
{
    const std::size_t marker = TambFile::MARKER_LENGTH;
    return size >= 2 * marker && std::memcmp(bytes, TambFile::OBJECT_START_MARKER, marker) == 0
        && std::memcmp(bytes + size - marker, TambFile::OBJECT_END_MARKER, marker) == 0;
}

} // namespace

// ---- the working pair -----------------------------------------------------------------

void ShowStorageC::CloseWorkingPair()
{
    m_journal->Close();
    m_dataFile->Close();
}

bool ShowStorageC::ReopenWorkingPair()
{
    const bool journal = m_journal->IsOpen() || m_journal->Open(TambFile::OPEN_APPEND);
    const bool data = m_dataFile->IsOpen() || m_dataFile->Open(TambFile::OPEN_APPEND, false);
    if (!journal || !data)
        AssertLog("ShowStorageC: the working files could not be opened", __FILE__, __LINE__);
    return journal && data;
}

void ShowStorageC::DeleteSavePair()
{
    Platform::RemoveFile(SaveJournalName());
    Platform::RemoveFile(SaveDataName());
}

bool ShowStorageC::CommitSavePair()
{
    const std::string& journal = m_journal->GetName();
    const std::string& data = m_dataFile->GetName();
    const std::string backupJournal = WorkingFileNames::BackupName(journal);
    const std::string backupData = WorkingFileNames::BackupName(data);

    // The new pair must be on the disk before any name points at it.
    if (!Platform::SyncFile(SaveJournalName()) || !Platform::SyncFile(SaveDataName())) {
        AssertLog("ShowStorageC: the new working files could not be written to the disk", __FILE__, __LINE__);
        return false;
    }
    // The old pair stays as the backup pair (a second name for each file;
    // the working names keep pointing at it until the renames below).
    Platform::RemoveFile(backupJournal);
    Platform::RemoveFile(backupData);
    if (Platform::FileExists(journal) && !Platform::LinkFile(journal, backupJournal))
        AssertLog("ShowStorageC: no backup of the journal could be kept", __FILE__, __LINE__);
    if (Platform::FileExists(data) && !Platform::LinkFile(data, backupData))
        AssertLog("ShowStorageC: no backup of the data file could be kept", __FILE__, __LINE__);
    Platform::SyncParentFolder(journal);

    // Data file first: until the journal follows, start-up sees a new data
    // file beside an old journal and finishes the replacement.
    if (!Platform::ReplaceFile(SaveDataName(), data)) {
        AssertLog("ShowStorageC: the new data file could not replace the working one", __FILE__, __LINE__);
        return false;
    }
    Platform::SyncParentFolder(data);
    if (!Platform::ReplaceFile(SaveJournalName(), journal)) {
        // Put the old data file back beside the old journal.
        const std::string restore = data + ".restore";
        Platform::RemoveFile(restore);
        if (!Platform::LinkFile(backupData, restore) || !Platform::ReplaceFile(restore, data))
            AssertLog("ShowStorageC: the working data file could not be restored", __FILE__, __LINE__);
        AssertLog("ShowStorageC: the new journal could not replace the working one", __FILE__, __LINE__);
        return false;
    }
    Platform::SyncParentFolder(journal);
    return true;
}

void ShowStorageC::MoveWorkingPairAside(const char* why)
{
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : {m_journal->GetName(), m_dataFile->GetName()}) {
        const std::string aside = WorkingFileNames::AsideName(name, now);
        if (Platform::FileExists(name) && !TambFile::MoveFile(name.c_str(), aside.c_str()))
            Platform::RemoveFile(name);
        char line[600];
        std::snprintf(line, sizeof line, "ShowStorageC: %s moved aside to %s (%s)", name.c_str(), aside.c_str(), why);
        AssertLog(line, __FILE__, __LINE__);
    }
}

// ---- loading ----------------------------------------------------------------------------

void ShowStorageC::Load()
{
    {
        ScopedTrackedLockC lock(&m_lock, "Load");
        CloseWorkingPair();
        m_generation = WorkingPairRecovery::Recover(m_journal->GetName(), m_dataFile->GetName(), SaveJournalName(),
                                                    SaveDataName());
        if (!m_journal->Open(TambFile::OPEN_APPEND))
            AssertLog("ShowStorageC: the journal could not be opened", __FILE__, __LINE__);
        CheckVersion();
        ProcessFiles(nullptr, *m_journal, *m_dataFile, false, false, true);
        if (!m_dataFile->Open(TambFile::OPEN_APPEND, false))
            AssertLog("ShowStorageC: the data file could not be opened", __FILE__, __LINE__);
    }
    PostLoadFlush(true, false, false);
}

void ShowStorageC::LoadFrom(const IShowLoadFilterC* filter, const std::string& journalName,
                            const std::string& dataName, bool stage)
{
    ShowLogFileC journal(journalName);
    DataFileC data(dataName);
    data.SetContext(m_root, m_ctxa);
    if (journal.Open(TambFile::OPEN_APPEND))
        ProcessFiles(filter, journal, data, true, stage, false);
    journal.Close();
    PostLoadFlush(false, true, stage);
}

void ShowStorageC::CheckVersion()
{
    ScopedTrackedLockC lock(&m_lock, "CheckVersion");
    if (!m_journal->IsOpen())
        return;
    const std::int32_t version = m_journal->GetVersion();
    if (version >= 0 && version <= ShowLogFileC::CURRENT_VERSION)
        return; // older journals are replayed, then compacted into a new one
    char why[80];
    std::snprintf(why, sizeof why, "journal of unknown version %d", version);
    CloseWorkingPair();
    MoveWorkingPairAside(why);
    if (!m_journal->Open(TambFile::OPEN_APPEND))
        AssertLog("ShowStorageC: the journal could not be opened", __FILE__, __LINE__);
}

void ShowStorageC::ReadIntoIndex(ShowLogFileC& journal, std::uint64_t dataSize, const IShowLoadFilterC* filter,
                                 bool runTimeLevels, bool stage)
{
    ShowLogEntry record;
    unsigned index = 0;
    unsigned bad = 0;
    while (journal.ReadEntry(record)) {
        ++index;
        if (const char* reason = ShowStorageIndexC::CheckRecord(record, dataSize)) {
            if (++bad <= MAX_LOGGED_BAD_RECORDS) {
                char line[300];
                std::snprintf(line, sizeof line,
                              "Journal %s record %u skipped (%s): type %d number %g offset %d size %d, data file %llu "
                              "bytes",
                              journal.GetName().c_str(), index, reason, record.type, record.number, record.offset,
                              record.size, static_cast<unsigned long long>(dataSize));
                AssertLog(line, __FILE__, __LINE__);
            }
            continue;
        }
        if (IsRunTimeLevelType(record.type) && !runTimeLevels)
            continue;
        if (record.type == OBJECT_TYPE_STAGE && !stage)
            continue;
        m_index.Apply(record, filter);
    }
    if (bad > MAX_LOGGED_BAD_RECORDS) {
        char line[200];
        std::snprintf(line, sizeof line, "Journal %s: %u more records skipped", journal.GetName().c_str(),
                      bad - MAX_LOGGED_BAD_RECORDS);
        AssertLog(line, __FILE__, __LINE__);
    }
    if (journal.TornTailBytes() > 0) {
        char line[200];
        std::snprintf(line, sizeof line, "Journal %s: a torn last record (%u bytes) ignored", journal.GetName().c_str(),
                      journal.TornTailBytes());
        AssertLog(line, __FILE__, __LINE__);
    }
}

bool ShowStorageC::ProcessFiles(const IShowLoadFilterC* filter, ShowLogFileC& journal, DataFileC& data,
                                bool progress, bool stage, bool runTimeLevels)
{
    if (journal.IsEmpty())
        return true;
    journal.SeekToFirstEntry();
    if (!data.Open(TambFile::OPEN_READ, stage)) {
        char line[400];
        std::snprintf(line, sizeof line, "ShowStorageC: data file %s could not be opened; journal %s not replayed",
                      data.GetName().c_str(), journal.GetName().c_str());
        AssertLog(line, __FILE__, __LINE__);
        return false;
    }
    if (progress)
        Progress(TEXT_PROCESSING_SHOW);
    {
        ScopedTrackedLockC lock(&m_lock, "ProcessFiles");
        ReadIntoIndex(journal, data.GetFileSize(), filter, runTimeLevels, stage);
        WalkIndex(0, data, nullptr, nullptr, progress);
    }
    data.Close();
    return true;
}

void ShowStorageC::PostLoadFlush(bool postLoad, bool progress, bool skipRunTime)
{
    const bool wasSuspended = m_suspended;
    m_suspended = false;
    if (progress)
        Progress(TEXT_REBUILDING);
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
    IRuntimeDataC* runtime = m_ctxa->GetRuntimeData(&guard);
    if (VEK_ASSERT_TEXT(runtime != nullptr, "mycontext"))
        runtime->Reapply(postLoad);
}

// ---- the index walk -------------------------------------------------------------------------

bool ShowStorageC::WalkIndex(int mode, DataFileC& source, ShowLogFileC* destinationJournal,
                             DataFileC* destinationData, bool progress)
{
    const bool copying = destinationJournal != nullptr && destinationData != nullptr;
    bool written = true;
    for (TObjectType type : SHOW_STORAGE_WALK_ORDER) {
        ShowStorageIndexC::SlotMap& map = m_index.Map(type);
        if (map.empty())
            continue;
        if (progress) {
            char verb[128];
            GetText8(EVENT_LOG_TEXTS, TEXT_PROCESSING, verb, static_cast<int>(sizeof verb));
            if (IsSingleObjectType(type))
                std::snprintf(m_progressText, sizeof m_progressText, "%s %s...", verb, ObjectTypeStorageSingular(type));
            else
                std::snprintf(m_progressText, sizeof m_progressText, "%s %d %s...", verb, static_cast<int>(map.size()),
                              map.size() == 1 ? ObjectTypeStorageSingular(type) : ObjectTypeStoragePlural(type));
            ProgressText(m_progressText);
        }
        for (const auto& [key, slot] : map) {
            if (slot.offset < 0)
                continue;
            ShowLogEntry record = ShowStorageIndexC::RecordFor(type, key, slot);
            switch (mode) {
            case 0:
                source.ProcessAt(record);
                break;
            case 1: {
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
                    char line[200];
                    std::snprintf(line, sizeof line,
                                  "Data file %s: no object at offset %d size %d (type %d number %g); not copied",
                                  source.GetName().c_str(), record.offset, record.size, record.type, record.number);
                    AssertLog(line, __FILE__, __LINE__);
                    break;
                }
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
                    record.offset = -1;
                    record.size = 0;
                    written = false;
                }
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
            m_durable = false;
            m_writeFailed = false;
            CreateFromShowData(progress);
            ProcessNotifications(true, true, false);
            ready = !m_writeFailed && PendingCount() == 0;
            m_durable = durable;
            m_journal.swap(newJournal);
            m_dataFile.swap(newData);
        }
        newJournal->Close();
        newData->Close();
        CloseWorkingPair();
        done = ready && CommitSavePair();
        if (done)
            m_generation = generation;
        else
            DeleteSavePair();
        ReopenWorkingPair();
    }
    if (!done) {
        AssertLog("ShowStorageC: the working files could not be compacted; they are kept", __FILE__, __LINE__);
        // What was queued for the new pair goes into the old one instead.
        CreateFromShowData(false);
    }
    if (CommandHistory* history = History())
        history->ClearUndo();
    return done;
}

// ---- saving -------------------------------------------------------------------------------------

bool ShowStorageC::PreSave(const PreSaveCallback& callback, bool flag)
{
    if (!flag)
        return true;
    m_stageData.reset();
    m_stageSize = 0;
    ScopedTrackedLockC lock(&m_lock, "PreSave");
    DataFileC save(SaveDataName());
    save.SetContext(m_root, m_ctxa);
    if (!save.Open(TambFile::OPEN_CREATE, flag))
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
        before = save.GetPosition();
        save.ProcessEntry(stage);
        after = save.GetPosition();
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

bool ShowStorageC::Save(bool multiConsole)
{
    ScopedTrackedLockC lock(&m_lock, "Save");
    if (!m_journal->IsOpen() || !m_dataFile->IsOpen())
        return false;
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
        journal.Close();
        data.Close();
        if (!multiConsole)
            DeleteSavePair();
        return false;
    }

    m_journal->SeekToFirstEntry();
    ReadIntoIndex(*m_journal, m_dataFile->GetFileSize(), nullptr, true, true);
    bool written = WalkIndex(2, *m_dataFile, &journal, &data, false);

    if (!multiConsole) {
        journal.Close();
        data.Close();
        if (!written) {
            DeleteSavePair();
            m_journal->SeekToEnd();
            m_dataFile->SeekToEnd();
            return false;
        }
        CloseWorkingPair();
        const bool committed = CommitSavePair();
        if (committed)
            m_generation = generation;
        else
            DeleteSavePair();
        ReopenWorkingPair();
        return committed;
    }

    if (m_stageData) {
        ShowLogEntry stage;
        stage.type = OBJECT_TYPE_STAGE;
        stage.origin = ShowLogEntry::ORIGIN_OBJECT;
        if (data.SeekToEnd()) {
            const std::uint32_t before = data.GetPosition();
            if (data.WriteBytes(m_stageData.get(), m_stageSize)) {
                stage.offset = static_cast<std::int32_t>(before);
                stage.size = static_cast<std::int32_t>(m_stageSize);
                written = journal.WriteEntry(stage) && written;
            } else {
                written = false;
            }
        }
        m_stageData.reset();
        m_stageSize = 0;
    }
    journal.Close();
    data.Close();
    m_journal->SeekToEnd();
    m_dataFile->SeekToEnd();
    return written;
}

bool ShowStorageC::AfterSave()
{
    VEK_ASSERT_TEXT(m_guiThread == 0 || Platform::GetCurrentThreadIdentifier() == m_guiThread,
                    "ThreadDebug::AmITheGuiThread()");
    if (CommandHistory* history = History())
        history->ClearUndo();
    return true;
}

void ShowStorageC::Clear()
{
    {
        ScopedTrackedLockC lock(&m_lock, "Clear");
        const std::uint32_t generation = m_generation + 1;
        bool done = false;
        {
            ShowLogFileC journal(SaveJournalName());
            DataFileC data(SaveDataName());
            done = journal.Open(TambFile::OPEN_CREATE) && data.Open(TambFile::OPEN_CREATE, false)
                && StorageGeneration::Write(journal, data, generation, Now());
        }
        CloseWorkingPair();
        if (done)
            done = CommitSavePair();
        if (done) {
            m_generation = generation;
        } else {
            DeleteSavePair();
            AssertLog("ShowStorageC: the working files could not be cleared; they are kept", __FILE__, __LINE__);
        }
        ReopenWorkingPair();
    }
    if (CommandHistory* history = History())
        history->ClearUndo();
}

void ShowStorageC::Shutdown()
{
    ProcessNotifications(true, false, true);
    Unsubscribe();
    ScopedTrackedLockC lock(&m_lock, "Shutdown");
    CloseWorkingPair();
    m_stageData.reset();
    m_stageSize = 0;
}

#include "PersistentStorage/ShowDocumentC.h"

#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IEventLogSinkC.h"
#include "PersistentStorage/ShowArchiveReaderC.h"
#include "PersistentStorage/ShowArchiveWriterC.h"
#include "PersistentStorage/ShowFilterC.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "ShowDataObjects/AsciiShowImport.h"
#include "ShowDataObjects/Patch/PatchListImport.h"

#include <cerrno>

ShowDocumentC::ShowDocumentC(MessageLog* messageLog, Platform::ILocalClockC& localClock, Platform::IClockC* clock)
    : ShowData(static_cast<IShowFileC*>(this), &m_information, clock)
    , m_localClock(localClock)
    , m_information()
    , m_patchStorage(*ShowData::GetPatch())
    , m_storage(std::make_unique<ShowStorageAdaptorC>())
    , m_messageLog(messageLog)
{
}

ShowDocumentC::~ShowDocumentC()
{
    m_storage.reset();
}

void ShowDocumentC::Shutdown()
{
    m_storage->Suspend();
    m_storage->Shutdown();
}

void ShowDocumentC::DispatchAllChanges()
{
    ShowData::DispatchAllChanges();
    m_information.Notify();
}

void ShowDocumentC::ProcessStorage()
{
    if (m_loadPending) {
        m_storage->Resume();
        m_loadPending = false;
        return;
    }
    m_storage->ProcessNotifications(false);
}

bool ShowDocumentC::WriteAllChanges()
{
    if (m_loadPending) {
        m_storage->Resume();
        m_loadPending = false;
    }
    return !m_storage->ProcessNotifications(true);
}

void ShowDocumentC::SuspendForLoad()
{
    m_loadPending = true;
    m_storage->Suspend();
}

void ShowDocumentC::EndLoad()
{
    // The loaded objects' own change reports are still waiting in the lists'
    // change sets: they go out now, while the storage ignores them (the
    // load's compaction has written the show already). An edit made after
    // the load and before the next pass is then journalled like any other;
    // were the storage still suspended when that pass dispatches, the edit
    // would stay in memory but never reach the working files or a save.
    // The next ProcessStorage still only clears the load-pending flag.
    DispatchAllChanges();
    m_storage->Resume();
}

int ShowDocumentC::OpenShowFile(const char* path, IContextAccessorC*, const ShowFilterC* filter, bool stage,
                                bool rememberPath, int kind)
{
    if (kind == KIND_USITT_ASCII)
        return ImportAsciiShowFile(path, this) ? 0 : IMPORT_FAILED;
    if (kind == KIND_PATCH_LIST)
        return ImportPatchList(path, this) ? 0 : IMPORT_FAILED;

    ShowArchiveReaderC reader;
    const int code = reader.Read(nullptr, path);
    if (code != ShowArchiveReaderC::READ_OK)
        return code;

    SuspendForLoad();
    if (filter == nullptr || filter->IsFullLoad()) {
        m_opening = true;
        ClearShow(true);
        m_opening = false;
        ClearPatch();
    }
    // The loaded show must not take the path stored inside the file: that
    // is where its author saved it, not where it came from.
    // The path is corrected before the load's compaction writes the show,
    // so that the new working pair holds it from the start.
    const std::string pathBefore = GetShowPath();
    const auto setPath = [&] { SetShowPath(rememberPath ? path : pathBefore.c_str()); };
    if (!m_storage->LoadFrom(filter, reader.GetJournalFileName(), reader.GetDataFileName(), stage, setPath)) {
        // The partial show goes; the working files still hold the one before.
        m_opening = true;
        ClearShow(true);
        m_opening = false;
        ClearPatch();
        m_storage->Load(false);
        EndLoad();
        return ShowArchiveReaderC::READ_CORRUPT;
    }
    EndLoad();
    return 0;
}

bool ShowDocumentC::PreSave(const ShowStorageC::PreSaveCallback& callback, bool keepStageData, bool keepCreated)
{
    const std::tm now = m_localClock.LocalNow();
    char text[ShowInformationC::TEXT_CAPACITY];
    Platform::FormatLocalDateTime(now, text, sizeof text);

    m_keptCreated.reset();
    if (!keepCreated)
        m_keptCreated = std::make_unique<std::string>(m_information.GetFileCreated());
    m_lastSavedBefore = m_information.GetLastSaved();
    m_information.SetLastSaved(text);
    if (m_information.GetFileCreated()[0] == '\0')
        m_information.SetFileCreated(text);
    m_information.Notify();
    return m_storage->PreSave(callback, keepStageData);
}

bool ShowDocumentC::WriteShowFile(const char* path, bool timeStamp, bool multiConsole, bool rememberPath)
{
    if (!m_storage->Save(multiConsole))
        return false;
    if (IEventLogSinkC* sink = ShowData::GetEventLogSink())
        sink->LogEvent("Writing show to file...", 1);
    ShowStorageC& storage = m_storage->GetStorage();
    ShowStorageC::PairBytesC pair;
    if (!storage.CopyPair(multiConsole, pair)) {
        storage.ReportSaveFailure("the working files could not be read", errno);
        return false;
    }
    ShowArchiveWriterC writer(m_localClock);
    if (!writer.WritePair(nullptr, path, timeStamp, {pair.journal.get(), pair.journalSize},
                          {pair.data.get(), pair.dataSize})) {
        storage.ReportSaveFailure(writer.GetFailedStep(), writer.GetError());
        return false;
    }
    if (rememberPath && !multiConsole) {
        TrackedMutexC* contextLock = m_context != nullptr ? m_context->GetLock() : nullptr;
        ScopedTrackedLockC guard(contextLock, "ShowDocumentC WriteShowFile");
        m_information.SetShowFilePath(writer.GetTargetName().c_str());
    }
    storage.ReportSaved();
    return true;
}

bool ShowDocumentC::AfterSave(bool saved)
{
    m_storage->AfterSave();
    if (m_keptCreated) {
        m_information.SetFileCreated(m_keptCreated->c_str());
        m_keptCreated.reset();
    }
    if (!saved) {
        // No file holds the stamp: the show was last saved when it was before.
        m_information.SetLastSaved(m_lastSavedBefore.c_str());
        m_information.Notify();
    }
    return true;
}

bool ShowDocumentC::SetContext(IContextAccessorC* context, bool load)
{
    m_context = context;
    m_storage->SetContext(this, context);
    if (load) {
        SuspendForLoad();
        m_storage->Load();
        EndLoad();
    }
    return true;
}

void ShowDocumentC::SuspendStorage()
{
    m_storage->Suspend();
}

void ShowDocumentC::ClearStorage(bool suspendStorage)
{
    if (suspendStorage)
        SuspendForLoad();
    // An open replaces the working pair only once the new show is loaded
    // whole (its compaction); until then the pair keeps the show before.
    if (!m_opening)
        m_storage->Clear();
}

std::unique_ptr<UndoFilesBlockC> ShowDocumentC::Undo(std::int32_t step, bool makeFiles, std::int32_t force)
{
    return m_storage->Undo(step, makeFiles, force);
}

void ShowDocumentC::ApplyUndoFiles()
{
    m_storage->ApplyUndoFiles();
}

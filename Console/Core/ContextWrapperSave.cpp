// Show saving and loading of the context wrapper: the save thread with its
// pre- and post-save, loading under the context lock, the load texts of the
// event log and the hooks the multi-console object uses for a show
// transfer.

#include "Common/AssertHandler.h"
#include "Common/MessageLog.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/GuiThread.h"
#include "Console/Core/IConsoleInputC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/LogFormat.h"
#include "Console/Core/ShowFilter.h"
#include "Console/Core/ShowFolderListing.h"
#include "Console/Core/ShowLoadFilterC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/Clock.h"
#include "Platform/DrivePath.h"
#include "Text/TextCatalogueC.h"

#include <system_error>

namespace {
// Catalogue groups for GetText: the first holds the texts shown in the event log dialog, the
// second those written with LogMessage and LogError.
constexpr int SAVE_EVENT_TEXTS = 13;
constexpr int SAVE_LOG_TEXTS = 18;

std::string SaveEventText(int index) { return GetText(SAVE_EVENT_TEXTS, index).toStdString(); }
std::string SaveLogText(int index) { return GetText(SAVE_LOG_TEXTS, index).toStdString(); }

IEventLogDialogC::ColourC SaveColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    IEventLogDialogC::ColourC colour;
    colour.red = red;
    colour.green = green;
    colour.blue = blue;
    colour.set = true;
    return colour;
}

// Cuts after the last separator of either kind, so "D:\shows/Tour.show" gives "Tour.show". A path
// without a separator comes back whole, one that ends in a separator gives an empty string.
std::string FileNamePart(const std::string& path)
{
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The filter another console sent (null without bytes).
std::unique_ptr<ShowFilter> ReceivedFilter(const unsigned char* bytes, int size)
{
    // LoadShow reads a null filter as "load without a filter", so an empty byte block must not
    // become a filter object.
    if (bytes == nullptr || size <= 0) {
        return nullptr;
    }
    auto filter = std::make_unique<ShowFilter>();
    filter->FromBytes(bytes, static_cast<unsigned>(size));
    return filter;
}

// "Success!" in green or "Failed!" in red.
void AddResultText(IEventLogDialogC& log, bool success)
{
    log.AddText(SaveEventText(success ? 25 : 26).c_str(), success ? SaveColour(0, 128, 0) : SaveColour(180, 0, 0));
}

// The file name without its last extension (either separator form).
std::string CompleteBaseName(const std::string& path)
{
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes: "Tour.v2.show" becomes "Tour.v2". A leading dot does not
    // count, since cutting ".show" there would leave an empty show name.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
} // namespace

// A save has three stages: the preparation here on the GUI thread, the file write in
// SaveThreadProc on m_saveThread, and PostSave back on the GUI thread once WaitForSave has joined.
// A call without a path, or while an earlier save is still open, returns before it touches that
// save's members.
void ContextWrapperC::SaveShow(const char* path, int storageOption, bool transfer, bool sendRequest)
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    // A thread stays joinable after its function has returned, until it is joined. A save that is
    // written but has not had its PostSave therefore still blocks a new one.
    if (m_saveThread.joinable() || path == nullptr) {
        return;
    }
    m_saveOutcome = SaveOutcomeE::NOT_STARTED;
    m_saveFailure.clear();
    m_SavePath = path;
    if (m_pShowDocument == nullptr) {
        LogError(SaveLogText(2).c_str());
        return;
    }
    HandMacroData();
    QString relative;
    const bool inArchive = m_ShowArchiveDir.IsInShowArchive(QString::fromStdString(m_SavePath), &relative);
    // The request carries the path relative to the archive, so a file outside it is never
    // requested. SaveRequested passes sendRequest as false, which keeps a request from being
    // answered with another one.
    if (sendRequest && IsOnline() && inArchive) {
        SendSaveRequest(relative.toStdString().c_str());
    }
    m_SaveShowName.reset();
    ShowInformationC& information = m_pShowDocument->GetShowInformationRecord();
    if (!transfer) {
        // A file saved outside the archive carries its own name, but the show in memory gets its
        // old one back in PostSave. A show "Tour" saved as "E:/Backup1.show" is written as
        // "Backup1" and is called "Tour" again afterwards. An empty old name is not kept, so the
        // new one stays.
        if (!inArchive && information.GetShowName()[0] != '\0') {
            m_SaveShowName = std::make_unique<std::string>(information.GetShowName());
        }
        information.SetShowName(CompleteBaseName(m_SavePath).c_str());
    }
    // A console that follows its master lets the master save.
    if (IsOnline() && m_pMultiConsole->isConnectedToMaster() && !m_pMultiConsole->isInControl() && sendRequest &&
        inArchive) {
        // No thread starts on this path, so PostSave does not run for it. Nothing is left to
        // restore either: the branch needs inArchive, and m_SaveShowName is filled only outside
        // the archive.
        m_saveOutcome = SaveOutcomeE::LEFT_TO_MASTER;
        return;
    }
    // The file holds every change answered before the save, those of this
    // very pass too.
    JournalAnsweredChanges();
    if (m_pEventLog != nullptr) {
        m_pEventLog->AddMessage(SaveEventText(transfer ? 38 : 39).c_str());
    }
    Platform::EnsureParentDirectory(Platform::MapDrivePath(m_SavePath));
    // Sends 1 for a transfer save and 2 for an ordinary one. PostSave sends the 0 that ends either
    // state.
    if (isOnlineAndInControl()) {
        m_pMultiConsole->sendIntCommand(transfer ? 1 : 2);
    }
    // SaveThreadProc reads the path, the flags and the start time without a lock. They must be
    // complete before the thread is created and stay unchanged until it is joined, which the
    // joinable test at the top ensures for further calls of SaveShow.
    m_SaveOption = storageOption;
    m_SaveTransfer = transfer;
    m_SaveInArchive = inArchive;
    m_SaveStart = m_clock.Milliseconds();
    m_pShowDocument->PreSave([this] { OnSaveFinished(); }, transfer, inArchive);
    LogMessage(FormatLogText("Pre-save finished in %u ms", m_clock.Milliseconds() - m_SaveStart).c_str());
    m_SaveStart = m_clock.Milliseconds();
    // Has to be cleared before the thread exists. Cleared afterwards, it could overwrite the true
    // of a quick save, and PollSave would never pick that save up.
    m_saveEnded = false;
    try {
        m_saveThread = std::thread([this] {
            m_saveExit = SaveThreadProc();
            m_saveEnded = true;
        });
    } catch (const std::system_error&) {
        // Without a thread there is nothing for PollSave or WaitForSave to join, so the save is
        // ended here. It then reports FAILED and restores the show name like one whose write
        // failed.
        PostSave(false);
    }
}

// Runs on the save thread. The result is 0 for a written file, 2 without a document and 3 for a
// failed write; WaitForSave only distinguishes 0 from the rest.
int ContextWrapperC::SaveThreadProc()
{
    if (m_pShowDocument == nullptr) {
        return 2;
    }
    LogMessage(FormatLogText("Save thread started in %u ms", m_clock.Milliseconds() - m_SaveStart).c_str());
    // The start time is set anew, so the first message gives the time the thread needed to start
    // and the second the time of the write alone.
    m_SaveStart = m_clock.Milliseconds();
    // The storage option has no counterpart in this console's storage: the
    // file is written under the name asked for (never time-stamped).
    const bool saved = m_pShowDocument->WriteShowFile(m_SavePath.c_str(), false, m_SaveTransfer, m_SaveInArchive);
    LogMessage(FormatLogText("Save thread finished in %u ms", m_clock.Milliseconds() - m_SaveStart).c_str());
    return saved ? 0 : 3;
}

// The counterpart of WaitForSave that does not hold up the GUI thread: it joins only after the
// thread has set m_saveEnded as its last step. Until then the call does nothing and has to be
// repeated.
void ContextWrapperC::PollSave()
{
    if (m_saveThread.joinable() && m_saveEnded) {
        WaitForSave();
    }
}

// Blocks until the file is written and then runs PostSave on the caller's thread. After the join
// the thread is no longer joinable, so a second call returns at once and PostSave runs once per
// save.
void ContextWrapperC::WaitForSave()
{
    if (!m_saveThread.joinable()) {
        return;
    }
    m_saveThread.join();
    PostSave(m_saveExit == 0);
}

// Collects the changes under the context lock but writes them after the lock is released, so the
// context is not blocked for the length of a file write. The order is fixed: the live state
// reports, the document takes the reports in, then they are written. Without a document there is
// nothing to write, which counts as success.
bool ContextWrapperC::JournalAnsweredChanges()
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    if (m_pShowDocument == nullptr) {
        return true;
    }
    {
        ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapperC JournalAnsweredChanges");
        if (m_pRuntimeData != nullptr) {
            m_pRuntimeData->ReportChanges();
        }
        TrackRelayedLists();
        m_pShowDocument->DispatchAllChanges();
    }
    return m_pShowDocument->WriteAllChanges();
}

// Last write before the console ends. The result is false when the remaining changes did not reach
// the working files; why then receives the logged text and may be null.
bool ContextWrapperC::FinishForEnd(std::string* why)
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    WaitForSave();
    if (m_notifierInitialized) {
        // What the operator typed or the surface queued since the last pass,
        // and the change reports of both, as any pass would.
        UpdataData();
        // A save the pass started ends before the files are written.
        WaitForSave();
    } else if (m_pShowDocument != nullptr) {
        // Without an initialized notifier no pass is run, so the changes are dispatched here
        // directly, under the same lock that JournalAnsweredChanges takes for it.
        ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapperC FinishForEnd");
        m_pShowDocument->DispatchAllChanges();
    }
    bool written = true;
    if (m_pShowDocument != nullptr && !m_pShowDocument->WriteAllChanges()) {
        written = false;
        const std::string reason = m_pShowDocument->GetStorageStatus().text;
        const std::string text = "Console ending: the last changes could not be written to the working files ("
            + reason + "); the show keeps what was written before";
        LogError(text.c_str());
        if (why != nullptr) {
            *why = text;
        }
    }
    // Comes after the write so that an error logged just above is still dispatched.
    if (m_pMessageLog != nullptr) {
        m_pMessageLog->DispatchMessages();
    }
    return written;
}

// Ends a save on the GUI thread, either after the join or straight from SaveShow when no thread
// could be started. The save thread is not running at this point, so the document and the save
// members can be used without waiting for it.
void ContextWrapperC::PostSave(bool success)
{
    // What the save thread wrote for the event log comes before the result.
    FlushEventTexts();
    if (m_pShowDocument != nullptr) {
        m_pShowDocument->AfterSave(success);
    }
    if (isOnlineAndInControl()) {
        m_pMultiConsole->sendIntCommand(0);
    }
    m_saveOutcome = success ? SaveOutcomeE::SAVED : SaveOutcomeE::FAILED;
    if (!success) {
        if (m_pShowDocument != nullptr) {
            const ShowStorageC::StatusC status = m_pShowDocument->GetStorageStatus();
            // The storage text is taken only if the storage itself reports a fault. Otherwise
            // m_saveFailure stays empty, as SaveShow left it.
            if (status.state != ShowStorageC::State::OK) {
                m_saveFailure = status.text;
            }
        }
        LogError(SaveLogText(1).c_str());
    }
    if (m_pMultiConsole != nullptr) {
        m_pMultiConsole->saveResult(success);
    }
    if (success) {
        m_ShowArchiveDir.Touch(0.0);
    }
    if (m_pEventLog != nullptr) {
        AddResultText(*m_pEventLog, success);
        // CountDown takes true for a failure, the reverse of the success flag, here and in the
        // other calls below.
        m_pEventLog->CountDown(!success);
    }
    if (m_pInput != nullptr) {
        m_pInput->SaveEnded(success);
    }
    if (m_pShowDocument == nullptr) {
        return;
    }
    ShowInformationC& information = m_pShowDocument->GetShowInformationRecord();
    if (m_SaveShowName != nullptr) {
        information.SetShowName(m_SaveShowName->c_str());
        m_SaveShowName.reset();
    }
    // A show without a path gets one from its first ordinary save, even if the file went
    // elsewhere: with the archive path "D:/Shows/", a save to "E:/Tour.show" stores
    // "D:/Shows/Tour.show". The two parts are simply joined, so the archive path must end in a
    // separator.
    if (!m_SaveTransfer && information.GetShowFilePath()[0] == '\0') {
        const std::string path = m_ShowArchiveDir.GetArchivePath().toStdString() + FileNamePart(m_SavePath);
        information.SetShowFilePath(path.c_str());
    }
}

// Loads a show under the context lock and, when this console is online and in control, passes it
// on to the others. The result is true only if OpenShowFile returned 0. A null path skips the
// opening but still runs the steps that end the event log message, and returns false.
bool ContextWrapperC::LoadShow(const char* path, bool synchronising, bool keepArchivePath, const ShowFilter* filter,
                               int showType)
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    // The save thread reads the same document that is about to be replaced, so a running save is
    // finished first, and before the lock is taken.
    WaitForSave();
    ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapperC LoadShow");
    // m_LoadMessageShown records that a load message is open. It prevents a second message and
    // tells the later steps, here or in TransferProgress, that one CountDown is still owed.
    if (!m_LoadMessageShown && m_pEventLog != nullptr) {
        m_pEventLog->AddMessage(SaveEventText(synchronising ? 43 : 42).c_str());
        m_LoadMessageShown = true;
    }
    bool success = false;
    if (m_pShowDocument != nullptr) {
        HandMacroData();
    }
    // The loaded objects are the show's, not changes to relay: their reports
    // (made before the open returns and in this pass) go to no other console.
    for (int kind = 0; kind < RELAY_KIND_COUNT; ++kind) {
        SuppressObjectRelay(kind);
    }
    if (m_pShowDocument != nullptr && path != nullptr) {
        if (filter != nullptr) {
            LogMessage((std::string("loading show with show filter: ") + filter->ToText().get()).c_str());
        } else {
            LogMessage("loading show with show filter: none");
        }
        // Remembered for the whole load, so that the closing 0 is sent exactly when the 3 was,
        // even if control changes in between.
        const bool inControl = isOnlineAndInControl();
        if (inControl) {
            m_pMultiConsole->sendIntCommand(3);
        }
        LogMessage(FormatLogText("loading show type %d", showType).c_str());
        QString relative;
        const bool inArchive = m_ShowArchiveDir.IsInShowArchive(QString::fromUtf8(path), &relative);
        std::unique_ptr<ShowLoadFilterC> loadFilter;
        if (filter != nullptr) {
            loadFilter = std::make_unique<ShowLoadFilterC>(*filter);
        }
        // The loaded fixture descriptions are the show's, not changes to
        // relay.
        const bool relaySuppressed = SuppressFixtureRelay(true);
        const int code = m_pShowDocument->OpenShowFile(path, this, loadFilter.get(), synchronising, true, showType);
        // Puts back the earlier state instead of false, so a suppression that was already on when
        // the load began stays on.
        SuppressFixtureRelay(relaySuppressed);
        // A file from outside the archive is entered as if it lay in the archive under the same
        // file name, so the show does not point to the place it was loaded from.
        if (keepArchivePath && !inArchive) {
            const std::string kept = m_ShowArchiveDir.GetArchivePath().toStdString() + FileNamePart(path);
            m_pShowDocument->GetShowInformationRecord().SetShowFilePath(kept.c_str());
        }
        success = code == 0;
        // The codes 2 to 8 have a text of their own, 50 to 56: code 2 gives 48 + 2 = 50. Any other
        // failure shows only the general result line below.
        if (code >= 2 && code <= 8 && m_pEventLog != nullptr) {
            m_pEventLog->AddText(SaveEventText(48 + code).c_str(), SaveColour(199, 139, 7));
        }
        if (inControl) {
            m_pMultiConsole->sendIntCommand(0);
        }
    }
    if (m_LoadMessageShown && m_pEventLog != nullptr) {
        AddResultText(*m_pEventLog, success);
    }
    if (IsOnline()) {
        // Each flag that is set takes its own CountDown. Both are cleared afterwards so that the
        // next load does not count down for this one again.
        if (m_pEventLog != nullptr && m_ClientLoadActive) {
            m_pEventLog->CountDown(!success);
        }
        if (m_pEventLog != nullptr && m_MasterLoadPending) {
            m_pEventLog->CountDown(!success);
        }
        m_ClientLoadActive = false;
        m_MasterLoadPending = false;
        if (m_pShowDocument != nullptr) {
            m_pMultiConsole->sendServiceText(m_pShowDocument->GetShowInformationRecord().GetText1(), m_UserID);
        }
        if (m_pMultiConsole->isInControl() && path != nullptr && !success) {
            // A show that did not load is not sent: the other consoles keep
            // the show they have (a file that is not a show would reach
            // every one of them). No transfer follows to end the message.
            LogMessage("MASTER: new show not sent to the other consoles, the load failed");
            if (m_LoadMessageShown && m_pEventLog != nullptr) {
                m_pEventLog->CountDown(true);
                m_LoadMessageShown = false;
            }
        } else if (m_pMultiConsole->isInControl() && path != nullptr) {
            // Without a filter size stays 0 and the bytes are null, the form that ReceivedFilter
            // turns back into "no filter".
            std::size_t size = 0;
            const auto packed = filter != nullptr ? filter->ToBytes(&size) : nullptr;
            // If sendNewShow returns false, the message stays open and m_LoadMessageShown stays
            // set; TransferProgress closes it when a transfer ends.
            if (m_pMultiConsole->sendNewShow(path, packed.get(), static_cast<int>(size), showType) &&
                m_LoadMessageShown && m_pEventLog != nullptr) {
                m_pEventLog->CountDown(!success);
                m_LoadMessageShown = false;
            }
        }
    } else if (m_LoadMessageShown && m_pEventLog != nullptr) {
        m_pEventLog->CountDown(!success);
        m_LoadMessageShown = false;
    }
    if (!success) {
        LogError(SaveLogText(3).c_str());
    }
    return success;
}

// Saves on behalf of another console. ArchiveFileOf turns the name into a path in this console's
// archive or gives a reason for refusal, which is only logged.
void ContextWrapperC::SaveRequested(const char* name)
{
    std::string path;
    std::string refusal;
    if (!ArchiveFileOf(m_ShowArchiveDir.GetArchivePath().toStdString(), name, path, refusal)) {
        LogMessage(("save request from another console: " + refusal).c_str());
        return;
    }
    SaveShow(path.c_str(), 1, false, false);
}

// Starts a transfer save into the program directory without sending a request. False means that
// this call started a save that is still running; true means that one was running before or that
// none is running now.
bool ContextWrapperC::WriteTransferFile()
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    LogMessage(SaveLogText(24).c_str());
    const bool wasSaving = IsSaving();
    const std::string path = std::string(Platform::ProgramDirectory()) + "/" + TransferSourceName();
    SaveShow(path.c_str(), 0, true, false);
    return wasSaving || !IsSaving();
}

bool ContextWrapperC::loadFile(const char* path, bool ordinary, const unsigned char* filterBytes, int filterSize,
                               int showType, const char* showFileName)
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    // The lock is held for the clearing only. LoadShow first waits for a running save and then
    // takes the lock itself.
    if (!ordinary && m_pContext != nullptr) {
        // A synchronisation starts from an empty show and a reset live state.
        ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapperC loadFile");
        m_pContext->ClearAll();
    }
    LogMessage(SaveLogText(27).c_str());
    const std::unique_ptr<ShowFilter> filter = ReceivedFilter(filterBytes, filterSize);
    const bool ok = LoadShow(path, !ordinary, false, filter.get(), showType);
    // The stored path is built from showFileName and not from the name of the file that was
    // loaded, which is why LoadShow is called with keepArchivePath false.
    if (showFileName != nullptr && m_pShowDocument != nullptr) {
        const std::string kept = m_ShowArchiveDir.GetArchivePath().toStdString() + showFileName;
        m_pShowDocument->GetShowInformationRecord().SetShowFilePath(kept.c_str());
    }
    if (!ordinary && m_services.restoreLayout) {
        // The synchronised show brings the master's workspace layout.
        m_services.restoreLayout();
    }
    LogMessage(SaveLogText(ok ? 28 : 29).c_str());
    StartQueuedCommands(ok);
    return ok;
}

// Gives the document the current macro list before a save or a load. If the service is not set,
// the document keeps the list it has.
void ContextWrapperC::HandMacroData()
{
    if (m_services.macroData && m_pShowDocument != nullptr) {
        m_pShowDocument->SetMacroList(m_services.macroData());
    }
}

// Unlike a synchronisation this does not clear the context first, and the show is entered under
// its archive path. The command queue is enabled whether or not the load succeeded, but not after
// a null path, which returns earlier.
bool ContextWrapperC::LoadUploadedShow(const char* path, const unsigned char* filterBytes, int filterSize,
                                       int showType)
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    if (path == nullptr) {
        return false;
    }
    const std::unique_ptr<ShowFilter> filter = ReceivedFilter(filterBytes, filterSize);
    const bool ok = LoadShow(path, false, true, filter.get(), showType);
    enableCommandQ(true, true);
    return ok;
}

// A null name stands for the loaded show's own path. The result is whatever IsInShowArchive stores
// in relative; its return value is not used.
std::string ContextWrapperC::ShowFileRelativePath(const char* name)
{
    const char* path = name;
    if (path == nullptr && m_pShowDocument != nullptr) {
        path = m_pShowDocument->GetShowInformationRecord().GetShowFilePath();
    }
    if (path == nullptr || path[0] == '\0') {
        return std::string();
    }
    QString relative;
    m_ShowArchiveDir.IsInShowArchive(QString::fromUtf8(path), &relative);
    return relative.toStdString();
}

// Only the file name counts: "E:/old/Tour.show" and "Tour.show" give the same archive path.
// Whether the file exists is not checked.
std::string ContextWrapperC::ArchivePathOf(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return std::string();
    }
    return m_ShowArchiveDir.GetArchivePath().toStdString() + FileNamePart(name);
}

// m_Synchronizing pairs this call with SynchronizationEnded, so that repeated starts open one
// message and SetBusy(true) gets one SetBusy(false). Without an event log the flag stays false and
// the end does nothing either.
void ContextWrapperC::SynchronizationStarted()
{
    if (m_pEventLog == nullptr || m_Synchronizing) {
        return;
    }
    m_pEventLog->AddMessage(SaveEventText(44).c_str());
    m_pEventLog->AddText(SaveEventText(45).c_str(), {});
    m_pEventLog->SetBusy(true);
    m_Synchronizing = true;
}

void ContextWrapperC::SynchronizationEnded(bool ok)
{
    if (m_pEventLog == nullptr || !m_Synchronizing) {
        return;
    }
    if (!ok) {
        m_pEventLog->AddText(SaveEventText(47).c_str(), SaveColour(180, 0, 0));
    }
    m_pEventLog->SetBusy(false);
    m_pEventLog->CountDown(!ok);
    m_Synchronizing = false;
}

// Adds the explanation only. The message stays open and busy until SynchronizationEnded.
void ContextWrapperC::IncompatibleVersions()
{
    if (m_pEventLog == nullptr || !m_Synchronizing) {
        return;
    }
    m_pEventLog->AddText(SaveEventText(48).c_str(), SaveColour(180, 0, 0));
    m_pEventLog->AddText(SaveEventText(49).c_str(), SaveColour(180, 0, 0));
}

// Each index has a slot in m_TransferItems: -1 while no progress bar is open, otherwise the number
// AddProgress returned. The first report opens message and bar, further ones move the bar, and a
// finished or aborted kind closes the message. The range test needs TRANSFER_DOWNLOAD to be the
// lowest kind and TRANSFER_UPLOAD_ABORTED the highest.
void ContextWrapperC::TransferProgress(int index, int kind, std::int64_t done, std::int64_t total)
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    if (m_pEventLog == nullptr || index < 0 || index >= static_cast<int>(m_TransferItems.size()) ||
        kind < TRANSFER_DOWNLOAD || kind > TRANSFER_UPLOAD_ABORTED) {
        return;
    }
    int& item = m_TransferItems[static_cast<std::size_t>(index)];
    if (item == -1) {
        const bool upload = kind == TRANSFER_UPLOAD;
        m_pEventLog->AddMessage(SaveEventText(upload ? 37 : 36).c_str());
        item = m_pEventLog->AddProgress(SaveEventText(upload ? 41 : 40).c_str(),
                                        upload ? SaveColour(10, 130, 255) : SaveColour(199, 139, 7));
    }
    if (kind == TRANSFER_DOWNLOAD || kind == TRANSFER_UPLOAD) {
        // 50 of 200 gives 0.25. A total of 0 shows an empty bar instead of dividing by zero.
        m_pEventLog->SetProgress(item, total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0);
        return;
    }
    // Relies on the order of the kinds: the aborted ones must come after the finished ones.
    const bool aborted = kind >= TRANSFER_DOWNLOAD_ABORTED;
    if (aborted) {
        m_pEventLog->AddText(SaveEventText(27).c_str(), SaveColour(180, 0, 0));
    } else {
        m_pEventLog->SetProgress(item, 1.0);
    }
    // Frees the slot, so the next transfer with this index opens a new message and bar.
    item = -1;
    m_pEventLog->CountDown(aborted);
    // This is the load message LoadShow left open when it handed the show over for sending. The
    // first transfer to end closes it, with that transfer's result.
    if (m_LoadMessageShown) {
        m_pEventLog->CountDown(aborted);
        m_LoadMessageShown = false;
    }
}

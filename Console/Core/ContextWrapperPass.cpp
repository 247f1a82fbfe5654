// The main pass of the context wrapper (GUI thread).

#include "Common/AssertHandler.h"
#include "Common/MessageLog.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/GuiThread.h"
#include "Console/Core/IMainPassStagesC.h"
#include "Console/Core/IMultiConsoleDialogsC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/ITimeLogC.h"
#include "Console/Core/ServiceListNotifierC.h"
#include "Console/Core/ShowAndNetworkInfo.h"
#include "Console/Core/SystemTime.h"
#include "Console/Core/TimeInformation.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/Clock.h"
#include "Text/TextCatalogueC.h"

#include <string>

namespace {
constexpr int DIAGNOSTICS_LABELS = 8;
}

// The label goes into the pass record that UpdataData opens with BeginPass and closes with
// EndPass. Without a context the pass jumps from mark 2 to mark 13.
void ContextWrapperC::Mark(int index) { TimeInformation::Instance()->AddEvent(GetText(DIAGNOSTICS_LABELS, index)); }

// Runs one GUI pass in a fixed order: inputs and caches, then change dispatch, then multi-console
// traffic, with timing last. While m_pContext is null, the large block in the middle is skipped.
// m_ContextLock is taken in separate scopes instead of once, so the fade thread can get in between
// them.
void ContextWrapperC::UpdataData()
{
    const std::uint32_t start = m_clock.Milliseconds();
    // The flag is set before the calls, so a pass entered from one of them does not start the
    // notifier, the event log or the fade thread a second time. Once that thread runs, data it
    // shares with this pass needs m_ContextLock.
    if (!m_notifierInitialized) {
        m_notifierInitialized = true;
        m_stages.InitializeNotifier();
        if (m_services.makeEventLog) {
            m_pEventLog = m_services.makeEventLog(*this);
        }
        if (m_services.startFadeThread) {
            StartFadeThread();
        }
    }
    TimeInformation::Instance()->BeginPass();
    // Once it has wrapped, m_PassCount cycles through 1 to 9 (at the end of a pass 9 becomes 0 and
    // then 1), so this holds in one pass of nine.
    if (m_PassCount == 8) {
        BlinkPhaseC::Instance()->Tick();
    }
    m_stages.UpdateLeds();
    Mark(1);
    m_stages.RefreshSoftKeys();
    if (m_pShowControl != nullptr) {
        ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapper UpdataData Tick ShowCtrl");
        m_pShowControl->Tick();
    }
    SystemTime::Instance()->Refresh();
    m_stages.RefreshShowAndNetworkInfo();
    ShowAndNetworkInfo::Instance()->Refresh(*this);
    Mark(2);

    if (m_pContext != nullptr) {
        m_stages.StepMacros();
        Mark(3);
        m_stages.PumpHardwareEvents();
        m_stages.ClearInputQueue();
        // Holds at counts 4 and 8 of the nine-pass cycle, so the gaps between refreshes alternate
        // between four and five passes.
        if (m_PassCount % 4 == 0) {
            m_stages.PeriodicHardwareRefresh();
        }
        Mark(4);
        {
            // The caches read the live channel list, which the fade thread
            // changes: all of them run under the lock.
            ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapper UpdataData Main");
            if (m_pShowDocument != nullptr) {
                m_stages.UpdateCommandState();
            }
            Mark(5);
            Mark(6);
            m_stages.RefreshChannelSelection();
            Mark(7);
            const bool havePots = m_pRuntimeData != nullptr && m_pRuntimeData->GetFaderPots() != nullptr;
            if (havePots) {
                m_stages.RefreshPlaybacks();
            }
            Mark(8);
            if (havePots) {
                m_stages.RefreshSubmasters();
            }
            Mark(9);
            if (havePots) {
                m_stages.RefreshGrandMasters();
            }
            Mark(10);
            if (m_pRuntimeData != nullptr) {
                m_pRuntimeData->ReportChanges();
            }
            if (m_pShowDocument != nullptr) {
                TrackRelayedLists();
                m_pShowDocument->DispatchAllChanges();
            }
        }
        // Storage is processed after the lock scope has closed, so this pass does not hold up the
        // fade thread with it.
        if (m_pShowDocument != nullptr) {
            m_pShowDocument->ProcessStorage();
        }
        // Cleared after DispatchAllChanges and ProcessStorage, so entries set earlier stay in
        // force while both run.
        m_SuppressObjectRelay.fill(0);
        {
            ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapper UpdataData Main2");
            if (m_pContexts != nullptr) {
                m_pContexts->DispatchChanges();
            }
            m_stages.UpdateCurrentCues();
        }
        Mark(11);
        m_stages.UpdateParameterCategories();
        m_stages.DispatchNotifications();
        Mark(12);
        if (m_pMessageLog != nullptr) {
            m_pMessageLog->DispatchMessages();
        }
        // takeActions comes before HandleShowRequest, which then sees the transfer state those
        // actions leave behind. processCommands takes its two locks itself; the argument false
        // makes it leave ticks in the queue for the fade thread.
        if (m_pMultiConsole != nullptr) {
            UpdateLoadStatus();
            m_pServiceListNotifier->Update();
            m_pMultiConsole->takeActions();
            ReportInputNotSent();
            HandleShowRequest();
            if (!m_pMultiConsole->isOffline()) {
                processCommands(false);
            }
        }
        PollSave();
    }
    if (m_PassCount > 8) {
        m_PassCount = 0;
    }
    ++m_PassCount;
    Mark(13);
    TimeInformation::Instance()->EndPass();
    FlushEventTexts();
    if (m_pEventLog != nullptr) {
        m_pEventLog->Refresh();
    }
    const std::uint32_t now = m_clock.Milliseconds();
    for (auto& log : m_pTimeLogs) {
        if (log != nullptr) {
            log->Update(now);
        }
    }
    // One is added so that a pass within a single millisecond still shows: start 1000 and now 1012
    // give 13, equal times give 1.
    AddTimeSample(TIMELOG_GUI, now, static_cast<double>(Platform::ElapsedMs(start, now)) + 1.0);
}

namespace {
constexpr int EVENT_LOG_TEXTS = 13;

std::string EventLogText(int index) { return GetText(EVENT_LOG_TEXTS, index).toStdString(); }

IEventLogDialogC::ColourC Red()
{
    IEventLogDialogC::ColourC red;
    red.red = 180;
    red.set = true;
    return red;
}
} // namespace

// Copies both results under m_LoadStatus and reports them after releasing it, so a thread storing
// a result does not wait for the event log. The active and pending flags decide whether a result
// matters: a failure stored while neither is set adds no text.
void ContextWrapperC::UpdateLoadStatus()
{
    if (m_pEventLog == nullptr) {
        return;
    }
    int client = LOAD_NONE;
    int master = LOAD_NONE;
    {
        ScopedTrackedLockC guard(&m_LoadStatus, "UpdateLoadStatus");
        client = m_ClientLoadResult;
        master = m_MasterLoadResult;
    }
    if (m_ClientLoadActive && client == LOAD_SUCCEEDED) {
        m_pEventLog->AddText(EventLogText(32).c_str(), {});
        m_pEventLog->AddText(EventLogText(33).c_str(), {});
        // Taking the result back keeps the next pass from adding the two texts again.
        // m_ClientLoadActive stays true, so a failure that follows is still reported.
        ScopedTrackedLockC guard(&m_LoadStatus, "UpdateLoadStatus SUCCEEDED");
        m_ClientLoadResult = LOAD_NONE;
    } else if (m_ClientLoadActive && client == LOAD_FAILED) {
        m_pEventLog->AddText(EventLogText(34).c_str(), Red());
        m_pEventLog->CountDown(true);
        m_ClientLoadActive = false;
    }
    if (m_MasterLoadPending && master == LOAD_FAILED) {
        m_pEventLog->AddText(EventLogText(35).c_str(), Red());
        m_pEventLog->CountDown(true);
        m_MasterLoadPending = false;
    }
}

void ContextWrapperC::clientLoadInitiated()
{
    if (m_pEventLog == nullptr || m_ClientLoadActive) {
        return;
    }
    m_pEventLog->AddMessage(EventLogText(29).c_str());
    m_ClientLoadActive = true;
    ScopedTrackedLockC guard(&m_LoadStatus, "clientLoadInitiated");
    // Drops a result left from before, such as the failure ServiceDisconnected stores when the
    // master goes; UpdateLoadStatus would otherwise report it for the new load.
    m_ClientLoadResult = LOAD_NONE;
}

void ContextWrapperC::clientLoadFileResult(bool ok)
{
    ScopedTrackedLockC guard(&m_LoadStatus, "clientLoadFileResult");
    m_ClientLoadResult = ok ? LOAD_SUCCEEDED : LOAD_FAILED;
}

void ContextWrapperC::MasterLoadFailed()
{
    ScopedTrackedLockC guard(&m_LoadStatus, "MasterLoadFailed");
    m_MasterLoadResult = LOAD_FAILED;
}

// m_ShowRequestState is 0 with nothing noted, 1 with a request waiting (set by ShowRequested) and
// 2 while an answer is being given. The exchanges here expect 1, so an answer in progress keeps
// its 2.
void ContextWrapperC::HandleShowRequest()
{
    if (m_pMultiConsole == nullptr) {
        return;
    }
    // A request answered or ended otherwise (a command, an abort, a lost
    // link) no longer waits.
    int waiting = 1;
    if (m_pMultiConsole->transferState() != IMultiConsoleC::TRANSFER_PROMPTED) {
        m_ShowRequestState.compare_exchange_strong(waiting, 0);
        return;
    }
    // Without the dialogs the operator answers through AnswerShowRequest.
    if (m_services.multiConsoleDialogs == nullptr || !m_ConnectionDialogReady ||
        !m_ShowRequestState.compare_exchange_strong(waiting, 2)) {
        return;
    }
    // The dialog runs from the event loop after this pass: its modal loop
    // inside the pass would stop the passes while it is open. Passes that
    // run meanwhile see state 2 and leave the request alone.
    QMetaObject::invokeMethod(this, &ContextWrapperC::RunShowRequestConfirmation, Qt::QueuedConnection);
}

// Both ways out set the state to 0; left at 2, AnswerShowRequest and AbortSynchronization would
// refuse from then on.
void ContextWrapperC::RunShowRequestConfirmation()
{
    if (m_pMultiConsole == nullptr || m_services.multiConsoleDialogs == nullptr) {
        m_ShowRequestState = 0;
        return;
    }
    const bool confirmed = m_services.multiConsoleDialogs->ConfirmShowRequest();
    ApplyShowRequestAnswer(confirmed ? ShowRequestAnswerC::CONFIRM : ShowRequestAnswerC::DECLINE);
    m_ShowRequestState = 0;
}

void ContextWrapperC::ApplyShowRequestAnswer(ShowRequestAnswerC answer)
{
    if (answer == ShowRequestAnswerC::CONFIRM) {
        m_pMultiConsole->initCurrentShowRequest();
    } else {
        m_pMultiConsole->cancelSyncPrompt();
        OpenNetworkMode();
    }
}

void ContextWrapperC::OpenNetworkMode()
{
    if (m_services.multiConsoleDialogs == nullptr || m_pMultiConsole == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested again because either pointer may have been cleared between the queueing and
            // the moment the event loop runs this.
            if (m_services.multiConsoleDialogs != nullptr && m_pMultiConsole != nullptr) {
                m_services.multiConsoleDialogs->OpenNetworkMode();
            }
        },
        Qt::QueuedConnection);
}

// Returns false when no request is prompted or another answer is under way. State 2 is held during
// the answer so that a pass running meanwhile does not queue the dialog for the same request.
bool ContextWrapperC::AnswerShowRequest(ShowRequestAnswerC answer)
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    if (m_pMultiConsole == nullptr || m_pMultiConsole->transferState() != IMultiConsoleC::TRANSFER_PROMPTED ||
        m_ShowRequestState.load() == 2) {
        return false;
    }
    // The main pass may not have heard of the request yet (state 0).
    m_ShowRequestState = 2;
    ApplyShowRequestAnswer(answer);
    m_ShowRequestState = 0;
    return true;
}

bool ContextWrapperC::AbortSynchronization()
{
    VEK_ASSERT(ThreadDebug::AmITheGuiThread());
    if (m_pMultiConsole == nullptr || m_ShowRequestState.load() == 2) {
        return false;
    }
    const bool aborted = m_pMultiConsole->abortSynchronization();
    int waiting = 1;
    m_ShowRequestState.compare_exchange_strong(waiting, 0);
    return aborted;
}

// Readiness is set at once, not when the timer fires, so HandleShowRequest may ask for
// confirmation before the connection dialog opens.
void ContextWrapperC::ScheduleConnectionDialog()
{
    m_ConnectionDialogReady = true;
    QTimer::singleShot(CONNECTION_DIALOG_DELAY_MS, this, &ContextWrapperC::onInitMultiConsoleConnectionDialog);
}

void ContextWrapperC::onInitMultiConsoleConnectionDialog()
{
    if (m_pMultiConsole != nullptr && m_services.multiConsoleDialogs != nullptr) {
        m_services.multiConsoleDialogs->OpenConnectionDialog();
    }
}

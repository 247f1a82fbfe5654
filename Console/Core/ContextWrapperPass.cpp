// The main pass of the context wrapper (GUI thread).

#include "Common/MessageLog.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/IMainPassStagesC.h"
#include "Console/Core/IMultiConsoleC.h"
#include "Console/Core/ITimeLogC.h"
#include "Console/Core/ParameterKeyManager.h"
#include "Console/Core/ShowAndNetworkInfo.h"
#include "Console/Core/SoftkeyManager.h"
#include "Console/Core/SystemTime.h"
#include "Console/Core/TimeInformation.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/Clock.h"
#include "Text/TextCatalogueC.h"

namespace {
constexpr int DIAGNOSTICS_LABELS = 8;
}

void ContextWrapperC::Mark(int index) { TimeInformation::Instance()->AddEvent(GetText(DIAGNOSTICS_LABELS, index)); }

void ContextWrapperC::UpdataData()
{
    const std::uint32_t start = m_clock.Milliseconds();
    if (!m_notifierInitialized) {
        m_notifierInitialized = true;
        m_stages.InitializeNotifier();
        if (m_services.startFadeThread) {
            StartFadeThread();
        }
    }
    TimeInformation::Instance()->BeginPass();
    if (m_PassCount == 8) {
        BlinkPhaseC::Instance()->Tick();
    }
    m_stages.UpdateLeds();
    Mark(1);
    m_stages.RefreshSoftKeys();
    if (SoftkeyManager* softkeys = SoftkeyManager::Existing()) {
        softkeys->Refresh();
    }
    if (ParameterKeyManager* parameterKeys = ParameterKeyManager::Existing()) {
        parameterKeys->Refresh();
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
            if (m_pShowDocument != nullptr) {
                m_pShowDocument->DispatchAllChanges();
            }
        }
        if (m_pShowDocument != nullptr) {
            m_pShowDocument->ProcessStorage();
        }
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
        if (m_pMultiConsole != nullptr) {
            m_serviceListDirty.store(false);
            m_pMultiConsole->takeActions();
            if (!m_pMultiConsole->isOffline()) {
                processCommands(false);
            }
        }
    }
    if (m_PassCount > 8) {
        m_PassCount = 0;
    }
    ++m_PassCount;
    Mark(13);
    TimeInformation::Instance()->EndPass();
    m_stages.UpdateEventLog();
    const std::uint32_t now = m_clock.Milliseconds();
    for (auto& log : m_pTimeLogs) {
        if (log != nullptr) {
            log->Update(now);
        }
    }
    AddTimeSample(TIMELOG_GUI, now, static_cast<double>(Platform::ElapsedMs(start, now)) + 1.0);
}

// The notification interfaces of the context wrapper: the patch, the show
// properties, the storage's progress texts, the fixture library, show
// control, the event log dialog, the command history, the asynchronous
// save, the multi-console object's listener registration and the relayed
// object lists.

#include "Common/MessageLog.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextCommand.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/IConsoleInputC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {
// The one-byte link message that tells the client a transfer save ended.
constexpr unsigned char TRANSFER_SAVE_DONE = 10;
} // namespace

void ContextWrapperC::SendIfOnline(const ContextCommand& command)
{
    if (IsOnline()) {
        SendCommand(command.Data(), command.Length(), false);
    }
}

void ContextWrapperC::PatchChanged()
{
    if (m_pInput != nullptr) {
        m_pInput->RefreshEncoderAssignments();
    }
    // A listener may remove itself: walk a copy.
    const auto listeners = m_PatchListeners;
    for (const auto& entry : listeners) {
        entry.second();
    }
}

void ContextWrapperC::OnShowPropertyChanged()
{
    if (IsOnline() && m_pShowDocument != nullptr) {
        m_pMultiConsole->sendServiceText(m_pShowDocument->GetShowInformationRecord().GetText1(), m_UserID);
    }
}

// The save thread writes "Writing show to file..." while it saves: the
// dialog is the GUI thread's, so every text waits in the list and the GUI
// thread hands it over (at once when it is the caller).
void ContextWrapperC::LogEvent(const char* text, int fromStorage)
{
    if (text == nullptr) {
        return;
    }
    if (fromStorage == 0) {
        LogMessage(text);
        return;
    }
    {
        ScopedTrackedLockC guard(&m_EventTextLock, "LogEvent");
        m_PendingEventTexts.emplace_back(text);
    }
    if (std::this_thread::get_id() == m_guiThread) {
        FlushEventTexts();
    }
}

void ContextWrapperC::FlushEventTexts()
{
    std::vector<std::string> texts;
    {
        ScopedTrackedLockC guard(&m_EventTextLock, "FlushEventTexts");
        texts.swap(m_PendingEventTexts);
    }
    for (const std::string& text : texts) {
        if (m_pEventLog != nullptr) {
            m_pEventLog->AddText(text.c_str(), {});
        } else {
            LogMessage(text.c_str());
        }
    }
}

void ContextWrapperC::FixtureChanged(GenericDescC* description, bool added)
{
    if (!m_SuppressFixtureRelay && description != nullptr) {
        SendFixtureBlob(description, added ? 1 : 0);
    }
    if (m_pPatchManager != nullptr) {
        m_pPatchManager->fixtureChanged(description, added);
    }
}

bool ContextWrapperC::SuppressFixtureRelay(bool on)
{
    const bool old = m_SuppressFixtureRelay;
    m_SuppressFixtureRelay = on;
    return old;
}

void ContextWrapperC::AttachLink()
{
    if (m_pMultiConsole != nullptr) {
        m_pMultiConsole->setListener(this);
    }
    ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapperC AttachLink");
    TrackRelayedLists();
}

void ContextWrapperC::DetachLink()
{
    if (m_pMultiConsole != nullptr) {
        m_pMultiConsole->setListener(nullptr);
    }
    if (!m_RelayObserved || m_pShowDocument == nullptr) {
        return;
    }
    ScopedTrackedLockC guard(&m_ContextLock, "ContextWrapperC DetachLink");
    if (FaderPagesC* pages = m_pShowDocument->GetFaderPages()) {
        pages->RemoveObserver(this);
    }
    if (SnapshotListC* snapshots = m_pShowDocument->GetSnapshotList()) {
        snapshots->RemoveObserver(this);
    }
    // A macro list the show no longer holds may be gone with its owner.
    if (m_RelayMacroList != nullptr && m_RelayMacroList == m_pShowDocument->GetMacroList()) {
        m_RelayMacroList->RemoveObserver(this);
    }
    m_RelayMacroList = nullptr;
    m_RelayObserved = false;
}

void ContextWrapperC::TrackRelayedLists()
{
    if (m_pShowDocument == nullptr) {
        return;
    }
    if (!m_RelayObserved) {
        m_RelayObserved = true;
        if (FaderPagesC* pages = m_pShowDocument->GetFaderPages()) {
            pages->AddObserver(this);
        }
        if (SnapshotListC* snapshots = m_pShowDocument->GetSnapshotList()) {
            snapshots->AddObserver(this);
        }
    }
    MacroListC* macros = m_pShowDocument->GetMacroList();
    if (macros != m_RelayMacroList) {
        // The old list was handed back by the macro player, which keeps
        // it: no longer observed.
        if (m_RelayMacroList != nullptr) {
            m_RelayMacroList->RemoveObserver(this);
        }
        m_RelayMacroList = macros;
        if (macros != nullptr) {
            macros->AddObserver(this);
        }
    }
}

void ContextWrapperC::OnDataChanged(double number, double listNumber, int changeCode)
{
    OnObjectChanged(number, listNumber, changeCode);
}

void ContextWrapperC::RoleChanged()
{
    if (m_pPatchManager != nullptr) {
        m_pPatchManager->multiConsoleChanged();
    }
}

std::string ContextWrapperC::VersionText()
{
    std::string text = m_services.versionText;
    if (!m_services.languageName.empty()) {
        text += "." + m_services.languageName;
    }
    return text;
}

IPatchCollectionC* ContextWrapperC::GetPatchCollection()
{
    return m_pShowDocument != nullptr ? m_pShowDocument->GetPatch() : nullptr;
}

void ContextWrapperC::OnShowControlItems(const CommandItemListC& items)
{
    if (m_pInput != nullptr) {
        m_pInput->QueueCommands(items, IConsoleInputC::InputOrigin::ShowControl);
    }
}

void ContextWrapperC::OnEventLogClosing()
{
    if (m_Synchronizing && m_pMultiConsole != nullptr && m_pMultiConsole->abortSynchronization()) {
        OpenNetworkMode();
    }
}

void ContextWrapperC::OnNewUndoStep(std::int32_t step)
{
    if (m_pMultiConsole != nullptr && m_pMultiConsole->isMaster()) {
        ContextCommand command;
        command.SetHistoryNumber(step);
        SendIfOnline(command);
    }
}

void ContextWrapperC::OnHistoryCleared()
{
    if (m_pMultiConsole != nullptr && m_pMultiConsole->isMaster()) {
        ContextCommand command;
        command.SetType(ContextCommand::HISTORY_RESET);
        SendIfOnline(command);
    }
}

void ContextWrapperC::OnRecordAdded(const CommandRecordC& record)
{
    // Only a console in control shares its records, and only online.
    if (!IsOnline() || !m_pMultiConsole->isInControl()) {
        return;
    }
    std::uint32_t size = 0;
    const auto packed = record.Pack(size);
    if (packed != nullptr) {
        ContextCommand command;
        command.SetHistoryRecord(packed.get(), static_cast<int>(size));
        SendCommand(command.Data(), command.Length(), false);
    }
}

bool ContextWrapperC::MayAddRecord(const CommandRecordC&) { return IsInControlOfRig(); }

void ContextWrapperC::OnSaveFinished()
{
    if (IsOnline() && m_pMultiConsole->isInControl() &&
        m_pMultiConsole->transferState() == IMultiConsoleC::TRANSFER_SAVING) {
        const unsigned char message[1] = {TRANSFER_SAVE_DONE};
        m_pMultiConsole->sendCommand(false, 1, message);
    }
}

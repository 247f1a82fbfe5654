// The notification interfaces of the context wrapper: the patch, the show
// properties, the storage's progress texts, the fixture library, show
// control, the event log dialog, the command history and the asynchronous
// save.

#include "Common/MessageLog.h"
#include "Console/Core/ContextCommand.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/IConsoleInputC.h"
#include "Console/Core/IMultiConsoleC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

#include <cstdint>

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

void ContextWrapperC::LogEvent(const char* text, int flag)
{
    if (text == nullptr) {
        return;
    }
    if (flag != 0 && m_pEventLog != nullptr) {
        m_pEventLog->AddText(text, {});
    } else {
        LogMessage(text);
    }
}

// Relaying a changed fixture to the other consoles needs the fixture
// payload of the multi-console link; until that arrives the change goes to
// the patch manager only.
void ContextWrapperC::FixtureChanged(GenericDescC* description, bool added)
{
    if (m_pPatchManager != nullptr) {
        m_pPatchManager->fixtureChanged(description, added);
    }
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
        m_pMultiConsole->runMasterSelection();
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

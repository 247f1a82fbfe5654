#include "Console/App/CommandLineEchoC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/InputProcessorMessageManager.h"

namespace {
constexpr const char* LINE_PREFIX = "line: ";
constexpr const char* MESSAGE_PREFIX = "message: ";
constexpr const char* MESSAGE_SEPARATOR = " | ";
constexpr int OWN_USER = -1;
} // namespace

std::vector<std::string> CommandLineEchoC::Changes(const StateC& now)
{
    std::vector<std::string> lines;
    if (m_last.has_value()) {
        if (now.line != m_last->line)
            lines.push_back(LINE_PREFIX + now.line);
        if (now.message != m_last->message)
            lines.push_back(MESSAGE_PREFIX + now.message);
    } else if (!now.message.empty()) {
        // What the start put on the message line.
        lines.push_back(MESSAGE_PREFIX + now.message);
    }
    m_last = now;
    return lines;
}

CommandLineEchoC::StateC CommandLineEchoC::Read(ConsoleCoreC& core)
{
    StateC state;
    if (ContextWrapperC* wrapper = core.GetWrapper()) {
        ScopedTrackedLockC guard(wrapper->GetLock(), "CommandLineEcho");
        state.line = LineText(core.GetStages().ReadCommandLine());
    }
    if (const InputProcessorMessageManager* messages = InputProcessorMessageManager::Existing())
        state.message = messages->GetMessage(OWN_USER).toStdString();
    return state;
}

std::string CommandLineEchoC::LineText(const IDataNotifierSourcesC::CommandLineValuesC& values)
{
    std::string text = values.modeText + values.reusedText + values.editText;
    if (!values.messageText.empty()) {
        // The blank the cursor stands on goes before the message.
        text.erase(text.find_last_not_of(' ') + 1);
        text += MESSAGE_SEPARATOR + values.messageText;
    }
    return text;
}

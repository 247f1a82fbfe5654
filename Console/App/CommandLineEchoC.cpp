/*
 * Turns changes of the command line and the message line into text lines to print. Poll lets
 * Refresh bring two cached texts up to date, then hands them to Changes, which compares them with
 * the state kept from the call before. Change counts and the kept message spare reading and
 * converting again on passes where nothing moved.
 */
#include "Console/App/CommandLineEchoC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Engine/Context/ICommandLineC.h"

#include <cstdint>
#include <utility>

namespace {
constexpr const char* LINE_PREFIX = "line: ";
constexpr const char* MESSAGE_PREFIX = "message: ";
constexpr const char* MESSAGE_SEPARATOR = " | ";
constexpr int OWN_USER = -1;
} // namespace

std::vector<std::string> CommandLineEchoC::Changes(StateC now)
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
    m_last = std::move(now);
    // A state given by a direct call need not match the cached texts, so the next Poll must
    // compare even if nothing was read again; Poll sets the flag back after its own call.
    m_lastIsRead = false;
    return lines;
}

std::vector<std::string> CommandLineEchoC::Poll(ConsoleCoreC& core)
{
    const bool fresh = Refresh(core);
    if (!fresh && m_lastIsRead)
        return {};
    std::vector<std::string> lines = Changes(StateC {m_lineText, m_messageText});
    m_lastIsRead = true;
    return lines;
}

bool CommandLineEchoC::Refresh(ConsoleCoreC& core)
{
    bool fresh = false;
    if (ContextWrapperC* wrapper = core.GetWrapper()) {
        ScopedTrackedLockC guard(wrapper->GetLock(), "CommandLineEcho");
        // The line is read again only when its change count moved or its
        // mode text changed: the rest of what it shows is counted.
        ICommandLineC* line = wrapper->GetOwnCommandLine();
        std::uint64_t count = 0;
        const bool counted = line != nullptr && line->ReadChangeCount(count);
        // The mode text is compared apart from the count, which does not cover it.
        const char* mode = line != nullptr ? line->GetModeText(true) : "";
        // A line that gives no count is read at every poll. The pointer is compared too, since
        // another command line could stand at the same count.
        if (!(counted && m_lineCounted && line == m_lineSource && count == m_lineCount && m_lineMode == mode)) {
            m_lineMode = mode;
            m_lineText = LineText(core.GetStages().ReadCommandLine());
            fresh = true;
        }
        m_lineSource = line;
        m_lineCount = count;
        m_lineCounted = counted;
    } else {
        // Forgetting the count forces a full read once a wrapper is there again. Until then each
        // poll counts as fresh, but Changes gives the emptied line just once.
        m_lineSource = nullptr;
        m_lineCounted = false;
        m_lineText.clear();
        fresh = true;
    }
    QString message;
    if (const InputProcessorMessageManager* messages = InputProcessorMessageManager::Existing())
        message = messages->GetMessage(OWN_USER);
    if (message != m_message) {
        m_messageText = message.toStdString();
        m_message = std::move(message);
        fresh = true;
    }
    return fresh;
}

std::string CommandLineEchoC::LineText(const IDataNotifierSourcesC::CommandLineValuesC& values)
{
    std::string text = values.modeText + values.reusedText + values.editText;
    // "Chan 5 " with the message "Error" becomes "Chan 5 | Error". For a text of blanks alone the
    // search gives npos, and npos + 1 is 0, so all of it is erased.
    if (!values.messageText.empty()) {
        // The blank the cursor stands on goes before the message.
        text.erase(text.find_last_not_of(' ') + 1);
        text += MESSAGE_SEPARATOR + values.messageText;
    }
    return text;
}

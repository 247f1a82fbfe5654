/*
 * Writes the console's messages to the log and keeps a bounded list of the lines the log reports
 * back. A message written here is not stored directly: it enters the list only when the log calls
 * OnLogMessage. The constructor subscribes and the destructor unsubscribes through the same
 * pointer, so the log must outlive the wrapper.
 */
#include "Console/Core/MessageLogWrapper.h"

#include "Common/FormatLogTime.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/SingletonHolder.h"

#include <cstdio>

namespace {
SingletonHolder<MessageLogWrapper> s_messageLogWrapper(NamedLock::MessageLogWrapper);

constexpr std::size_t TIME_BUFFER = 25;

// Passing null to a %s conversion is undefined, so a null field prints as empty text.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }
} // namespace

MessageLogWrapper::MessageLogWrapper(MessageLog* log) : m_log(log)
{
    if (m_log != nullptr) {
        m_log->Subscribe(this);
    }
}

MessageLogWrapper::MessageLogWrapper() : MessageLogWrapper(ContextWrapperC::Instance()->GetMessageLog()) {}

MessageLogWrapper::~MessageLogWrapper()
{
    if (m_log != nullptr) {
        m_log->Unsubscribe(this);
    }
}

MessageLogWrapper* MessageLogWrapper::Instance() { return s_messageLogWrapper.Instance(); }

MessageLogWrapper* MessageLogWrapper::Existing() { return s_messageLogWrapper.Existing(); }

void MessageLogWrapper::Shutdown() { s_messageLogWrapper.Shutdown(); }

void MessageLogWrapper::LogEvent(const QString& text, const QString& object) { Log(SEVERITY_INFO, text, object); }

void MessageLogWrapper::LogError(const QString& text, const QString& object) { Log(SEVERITY_ERROR, text, object); }

void MessageLogWrapper::Log(unsigned severity, const QString& text, const QString& object)
{
    if (m_log == nullptr) {
        return;
    }
    char time[TIME_BUFFER] = {};
    FormatLogTime(time, sizeof time);
    // The UTF-8 buffers are temporaries that end with this statement, so their pointers are valid
    // only during the call.
    m_log->LogMsg(CATEGORY_APP, severity, time, SOURCE, object.toUtf8().constData(), text.toUtf8().constData());
}

void MessageLogWrapper::OnLogMessage(const char* category, const char* severity, const char* time, const char* source,
                                     const char* object, const char* text)
{
    (void)object;
    // Makes room before the append: with 500 lines held, one is dropped and the new line brings
    // the list back to 500.
    while (m_lines.size() > MAX_LINES - 1) {
        m_lines.pop_front();
    }
    char line[LINE_LENGTH + 1];
    // The limit counts bytes: the fixed columns and separators take 40, which leaves 119 of the
    // 159 for the text.
    std::snprintf(line, sizeof line, "%3.3s %3.3s %-10.10s\t%20.20s\t%s", OrEmpty(category), OrEmpty(severity),
                  OrEmpty(source), OrEmpty(time), OrEmpty(text));
    m_lines.push_back(QString::fromUtf8(line));
    Touch(0.0);
}

#pragma once
// The console core's entry to the message log: LogEvent and LogError write
// with category 16 ("APP") and the source "Vek Console"; as a subscriber of
// the log it keeps the newest 500 log lines of every source, formatted
// "%3.3s %3.3s %-10.10s\t%20.20s\t%s" (category, severity, source, time,
// text) and cut to 159 characters, for the diagnostics display. Each new
// line reports a change (number 0; data kind 25).
//
// GUI thread (the log hands its lines over from its dispatch in the main
// pass); the singleton's lock ("MessageLogWrapper") guards creation.

#include "Common/MessageLog.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>

#include <deque>

class MessageLogWrapper : public MessageLog::MessageLogSubscriber, public ChangeSetC {
public:
    static constexpr int MAX_LINES = 500;
    static constexpr int LINE_LENGTH = 159;
    static constexpr unsigned CATEGORY_APP = 16;
    static constexpr unsigned SEVERITY_ERROR = 1;
    static constexpr unsigned SEVERITY_INFO = 4;
    static constexpr const char* SOURCE = "Vek Console";

    // Subscribes to the log given (null: no log; nothing is written or
    // collected).
    explicit MessageLogWrapper(MessageLog* log);
    // With the context wrapper's log.
    MessageLogWrapper();
    // Unsubscribes from the log.
    ~MessageLogWrapper() override;
    MessageLogWrapper(const MessageLogWrapper&) = delete;
    MessageLogWrapper& operator=(const MessageLogWrapper&) = delete;

    static MessageLogWrapper* Instance();
    // The instance when it was made, else null (makes nothing).
    static MessageLogWrapper* Existing();
    static void Shutdown();

    // One information / error message with the time now; nothing without a
    // log. The object is a short code ("100" for keyboard-command errors).
    void LogEvent(const QString& text, const QString& object);
    void LogError(const QString& text, const QString& object);

    // The subscriber's call: drops the oldest lines above 499, appends the
    // formatted line, reports a change.
    void OnLogMessage(const char* category, const char* severity, const char* time, const char* source,
                      const char* object, const char* text) override;

    // The newest line; must not be called while there is none.
    QString GetLastLine() const { return m_lines.back(); }
    const std::deque<QString>& Lines() const { return m_lines; }

private:
    void Log(unsigned severity, const QString& text, const QString& object);

    MessageLog* m_log;
    std::deque<QString> m_lines;
};

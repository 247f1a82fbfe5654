#pragma once
// The show's message sink over the console's message log: every text
// becomes a line of category 16, severity 4 from "TambConsole", as the
// console core writes its own messages. Without a log the texts are lost.
// The message log takes its own lock, so any thread may call it.

#include "BrenixFramework/ShowControl/IShowMessageSinkC.h"

class MessageLog;

class MessageLogSinkC : public IShowMessageSinkC {
public:
    // log: not owned, may be null.
    explicit MessageLogSinkC(MessageLog* log) : m_log(log) {}
    void ShowMessage(const char* text, bool eventLog) override;

private:
    MessageLog* m_log;
};

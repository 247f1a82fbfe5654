#pragma once
// The show's message sink: a text for the console's message log, or, with
// the event-log flag, for the event log. Any thread may call it.

class IShowMessageSinkC {
public:
    virtual ~IShowMessageSinkC() = default;
    virtual void ShowMessage(const char* text, bool eventLog) = 0;
};

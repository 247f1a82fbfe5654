#pragma once
// Where the framework's output writes its log lines: the framework object
// implements it and passes each line on to the console's message log as its
// own (category, severity, text). Called on the thread of the output call.

class IFrameworkOutputLogC {
public:
    static constexpr int CATEGORY = 8;
    static constexpr int SEVERITY_WARNING = 2;

    virtual ~IFrameworkOutputLogC() = default;
    virtual void OutputLog(int category, int severity, const char* text) = 0;
};

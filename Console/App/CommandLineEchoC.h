#pragma once
// What the headless console echoes of its own user's command line and
// message line, so that a script (or a person at a terminal) sees the
// prompts and confirmations a screen would show: after each main pass the
// echo reads both and gives a line for each that changed,
//   "line: <mode><command text>" (" | <message>" when the command line has
//                                 an error or confirmation message), and
//   "message: <text>"            (the message line; empty when cleared).
// The state at the first read is the baseline and gives no line, but for
// a message already on the message line (what the start told).
//
// GUI thread. Read takes the context lock ("CommandLineEcho").

#include "Console/Core/IDataNotifierSourcesC.h"

#include <optional>
#include <string>
#include <vector>

class ConsoleCoreC;

class CommandLineEchoC {
public:
    // The two sources as plain texts.
    struct StateC {
        std::string line;
        std::string message;
    };

    // The lines for what changed since the last call (at the first: the
    // message line when it is not empty).
    std::vector<std::string> Changes(const StateC& now);
    // The core's own command line and message line now.
    static StateC Read(ConsoleCoreC& core);
    // The "line:" text of the command line's values.
    static std::string LineText(const IDataNotifierSourcesC::CommandLineValuesC& values);

private:
    std::optional<StateC> m_last;
};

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
// GUI thread. Poll takes the context lock ("CommandLineEcho").

#include "Console/Core/IDataNotifierSourcesC.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ConsoleCoreC;
class ICommandLineC;

class CommandLineEchoC {
public:
    // The two sources as plain texts.
    struct StateC {
        std::string line;
        std::string message;
    };

    // The lines for what changed since the last call (at the first: the
    // message line when it is not empty).
    std::vector<std::string> Changes(StateC now);
    // Changes for the core's own command line and message line now. The
    // command line is read again only when its change count moved or its
    // mode text changed, the message line converted only when its text
    // changed; with neither (and no Changes call of another state since)
    // there is nothing to compare and no line.
    std::vector<std::string> Poll(ConsoleCoreC& core);
    // The "line:" text of the command line's values.
    static std::string LineText(const IDataNotifierSourcesC::CommandLineValuesC& values);

private:
    // Brings the two texts below up to date; true when either was read
    // again.
    bool Refresh(ConsoleCoreC& core);

    std::optional<StateC> m_last;
    // m_last holds the texts below as the last Poll compared them.
    bool m_lastIsRead = false;
    // The command line at the last read: its change count, mode text and
    // "line:" text.
    const ICommandLineC* m_lineSource = nullptr;
    std::uint64_t m_lineCount = 0;
    bool m_lineCounted = false;
    std::string m_lineMode;
    std::string m_lineText;
    // The message line's text at the last read and its conversion.
    QString m_message;
    std::string m_messageText;
};

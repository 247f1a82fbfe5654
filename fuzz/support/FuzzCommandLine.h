#pragma once
// The command line of user 1 over the test grammar, for the command-line
// fuzz targets: a show, the stand-in live state, the user list with the
// real command lines and the default (stub) executors. Made once per
// process; each input starts from a cleared line. CheckLine aborts when a
// buffer bound of the line does not hold.

#include <cstring>
#include <memory>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandLineFactoryC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "tests/Support/CommandLineTestGrammarC.h"
#include "tests/Support/Fakes/FakeRuntimeDataC.h"
#include "tests/Support/ShowUnderTestC.h"
#include "Text/CommandKeywords.h"
#include "fuzz/support/FuzzEnvironment.h"

namespace FuzzSupport {

class FuzzCommandLineC {
public:
    FuzzCommandLineC()
    {
        FillCommandKeywords();
        CommandHistory::Create();
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, nullptr, nullptr});
    }

    CommandLineC& Line() { return *dynamic_cast<CommandLineC*>(users->GetUser(1, true)->GetContext()->GetCommandLine()); }

    ShowUnderTestC show;
    FakeRuntimeDataC runtime;
    TestGrammarC grammar;
    CommandLineFactoryC lines {grammar};
    std::unique_ptr<UserListC> users;
};

inline FuzzCommandLineC& CommandLineEnvironment()
{
    static FuzzCommandLineC environment;
    return environment;
}

// The text bounds of a command line.
inline void CheckLine(CommandLineC& line, const char* target)
{
    FuzzCheck(std::strlen(line.GetText()) <= 4095, target, "text longer than 4095 characters");
    FuzzCheck(std::strlen(line.GetDisplayText()) <= 4095, target, "display text longer than 4095 characters");
    FuzzCheck(std::strlen(line.GetPreviousText()) <= 4095, target, "previous text longer than 4095 characters");
    FuzzCheck(std::strlen(line.GetPendingWord()) <= 127, target, "pending word longer than 127 characters");
    FuzzCheck(std::strlen(line.GetMessageText()) <= 4095, target, "message longer than 4095 characters");
    line.GetEditText();
    line.GetReusedText();
    line.GetModeText(true);
}

} // namespace FuzzSupport

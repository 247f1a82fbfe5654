#pragma once
// A user's real command line over a test grammar: a show, the stand-in live
// state, a user list whose contexts get CommandLineC with the grammar's root
// state and executors that record every step they ran (a command that
// reaches the context runs the step "tokens" once), and a message log whose
// messages the test reads.
//
// CommandLineFixtureC runs TestRootStateC (Support/CommandLineTestGrammarC.h),
// SubStateFixtureC the owner of the target list, value entry and level
// states (Support/SubStateTestGrammarC.h).

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandLineFactoryC.h"
#include "Engine/Context/CommandLineListener.h"
#include "CommandLine/ICommandGrammarC.h"
#include "CommandLine/InputShortcutsC.h"
#include "CommandLine/ParserStateC.h"
#include "Common/MessageLog.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/RandomSourceC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "Support/CommandLineTestGrammarC.h"
#include "Support/Fakes/FakeExecutorsC.h"
#include "Support/Fakes/FakeRuntimeDataC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/SubStateTestGrammarC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

// Counts what a listener is told.
class CountingListenerC : public CommandLineListener {
public:
    void Changed(std::int32_t reason) override { changes.push_back(reason); }
    void ParserStateChanged(std::int32_t code) override { states.push_back(code); }
    std::vector<std::int32_t> changes;
    std::vector<std::int32_t> states;
};

struct LoggedEventC {
    std::string object, text;
};

class EventCollectorC : public MessageLog::MessageLogSubscriber {
public:
    void OnLogMessage(const char*, const char*, const char*, const char*, const char* object,
                      const char* text) override
    {
        messages.push_back({object, text});
    }
    std::vector<LoggedEventC> messages;
};

template <class GrammarT>
class CommandLineFixtureT {
public:
    CommandLineFixtureT()
    {
        FillCommandKeywords();
        std::filesystem::create_directories(root.Mapped("C:\\"));
        log.Open("C:\\command-line-test.log", MessageLog::DEFAULT_MAX_BYTES, 1, false);
        log.Subscribe(&collector);
        show.SetMessageLog(&log);
        CommandHistory::Create();
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, &executors, &random});
    }
    ~CommandLineFixtureT()
    {
        users.reset();
        CommandHistory::Shutdown();
        show.SetMessageLog(nullptr);
        log.Unsubscribe(&collector);
    }

    ContextC& Context() { return *users->GetUser(1, true)->GetContext(); }
    CommandLineC& Line() { return *dynamic_cast<CommandLineC*>(Context().GetCommandLine()); }
    typename GrammarT::RootT& Root() { return *dynamic_cast<typename GrammarT::RootT*>(Line().GetRootState()); }
    // How often a command reached the context.
    int Executions() const
    {
        int count = 0;
        for (const std::string& step : executors.script.ran)
            count += step == "tokens" ? 1 : 0;
        return count;
    }
    // Feeds each text as typed (input kind 0, from this console); the last
    // result.
    std::int32_t Type(std::initializer_list<const char*> texts)
    {
        std::int32_t result = 0;
        for (const char* text : texts)
            result = Line().FeedText(text, CommandLineC::INPUT_TYPED, true);
        return result;
    }
    const std::vector<LoggedEventC>& Messages()
    {
        log.DispatchMessages();
        return collector.messages;
    }

    TempVekRoot root;
    MessageLog log;
    EventCollectorC collector;
    ShowUnderTestC show;
    FakeRuntimeDataC runtime;
    GrammarT grammar;
    CommandLineFactoryC lines {grammar};
    FakeExecutorFactoryC executors;
    RandomSourceC random {7};
    std::unique_ptr<UserListC> users;
};

using CommandLineFixtureC = CommandLineFixtureT<TestGrammarC>;
using SubStateFixtureC = CommandLineFixtureT<SubStateGrammarC>;

// A numbered target's number as the show keeps it (the typed number x 10000).
constexpr double Scaled(double typed)
{
    return typed * 10000.0;
}

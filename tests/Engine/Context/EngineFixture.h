#pragma once
// A console's engine for one test: a show, the stand-in live state, the
// user list with fake command lines and scripted executors, a seeded
// random generator, the command history and a message log whose messages
// the test reads. User 1's context is made on first use.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/MessageLog.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/RandomSourceC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "Support/Fakes/FakeCommandLineC.h"
#include "Support/Fakes/FakeExecutorsC.h"
#include "Support/Fakes/FakeRuntimeDataC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

// One logged message.
struct LoggedMessageC {
    std::string category, severity, source, object, text;
};

class MessageCollectorC : public MessageLog::MessageLogSubscriber {
public:
    void OnLogMessage(const char* category, const char* severity, const char*, const char* source,
                      const char* object, const char* text) override
    {
        messages.push_back({category, severity, source, object, text});
    }
    std::vector<LoggedMessageC> messages;
};

class EngineFixtureC {
public:
    EngineFixtureC()
    {
        std::filesystem::create_directories(root.Mapped("C:\\"));
        log.Open("C:\\engine-test.log", MessageLog::DEFAULT_MAX_BYTES, 1, false);
        log.Subscribe(&collector);
        show.SetMessageLog(&log);
        CommandHistory::Create();
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, &executors, &random});
    }
    ~EngineFixtureC()
    {
        users.reset();
        CommandHistory::Shutdown();
        show.SetMessageLog(nullptr);
        log.Unsubscribe(&collector);
    }

    ContextC& Context(std::int32_t user = 1) { return *users->GetUser(user, true)->GetContext(); }
    FakeCommandLineC& Line(std::int32_t user = 1)
    {
        Context(user);
        return *lines.Of(user);
    }
    UserC& User(std::int32_t user = 1) { return *users->GetUser(user, true); }
    // The messages logged so far.
    const std::vector<LoggedMessageC>& Messages()
    {
        log.DispatchMessages();
        return collector.messages;
    }

    TempVekRoot root;
    MessageLog log;
    MessageCollectorC collector;
    ShowUnderTestC show;
    FakeRuntimeDataC runtime;
    FakeCommandLineFactoryC lines;
    FakeExecutorFactoryC executors;
    RandomSourceC random {7};
    std::unique_ptr<UserListC> users;
};

// A numbered target's number as the show keeps it (the typed number x 10000).
constexpr double Scaled(double typed)
{
    return typed * 10000.0;
}

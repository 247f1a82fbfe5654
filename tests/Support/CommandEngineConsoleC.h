#pragma once
// A console's engine with the real command path: a show of n patched
// dimmers (one intensity parameter each), the live playback state, the
// real executors, the console's grammar and user 1 in Live. Keys go in as
// the console sends them (KeyTextForCommandLine). The executor factory is a
// parameter, so that the same console can run the recording fakes (the
// command's parse alone). Header only; the user links the command line,
// the engine's command, live and context libraries.

#include <memory>
#include <type_traits>

#include "CommandLine/CommandGrammarC.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandLineFactoryC.h"
#include "CommandLine/KeyText.h"
#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/RandomSourceC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"
#include "tests/Support/ShowUnderTestC.h"

// A show of n channels, each patched to a dimmer (one intensity parameter)
// at the address of its number.
inline void PatchDimmers(ShowData& show, int channels)
{
    show.GetSystemSettings()->SetNumberOfChannels(channels);
    FixtureModeC mode;
    mode.m_parameters.push_back(ShowDataTest::Parameter(
        ShowDataTest::Function(1, 0, {ShowDataTest::Group({ShowDataTest::Slot("i", 0, 255, 0, 100)})}), 0));
    ShowDataTest::AddFixture(show, "dimmer", {mode});
    for (int channel = 1; channel <= channels; ++channel)
        ShowDataTest::Patch(show, channel, "dimmer", channel, channel);
}

template <class ExecutorFactoryT>
class CommandEngineConsoleT {
public:
    explicit CommandEngineConsoleT(int channels)
    {
        FillCommandKeywords();
        if (CommandHistory::InstanceIfAny() == nullptr) {
            CommandHistory::Create();
            m_ownsHistory = true;
        }
        PatchDimmers(show, channels);
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, &executors, &random});
    }
    ~CommandEngineConsoleT()
    {
        users.reset();
        if (m_ownsHistory)
            CommandHistory::Shutdown();
    }
    CommandEngineConsoleT(const CommandEngineConsoleT&) = delete;
    CommandEngineConsoleT& operator=(const CommandEngineConsoleT&) = delete;

    UserC& User() { return *users->GetUser(1, true); }
    ContextC& Context() { return *User().GetContext(); }
    CommandLineC& Line() { return *dynamic_cast<CommandLineC*>(Context().GetCommandLine()); }
    // One key as the console sends it; the command line's result.
    std::int32_t Key(const char* text)
    {
        return Line().FeedText(KeyTextForCommandLine(text, 0).c_str(), CommandLineC::INPUT_TYPED, true);
    }

    ShowUnderTestC show;
    RuntimeDataC runtime;
    // The executors over this runtime when they take one.
    ExecutorFactoryT executors = MakeExecutors(&runtime);
    CommandGrammarC grammar;
    CommandLineFactoryC lines {grammar};
    RandomSourceC random {7};
    std::unique_ptr<UserListC> users;

private:
    static ExecutorFactoryT MakeExecutors(RuntimeDataC* live)
    {
        if constexpr (std::is_constructible_v<ExecutorFactoryT, RuntimeDataC*>)
            return ExecutorFactoryT(live);
        else
            return ExecutorFactoryT();
    }

    bool m_ownsHistory = false;
};

using CommandEngineConsoleC = CommandEngineConsoleT<CommandExecutorFactoryC>;

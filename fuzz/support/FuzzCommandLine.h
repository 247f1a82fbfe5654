#pragma once
// The command line of user 1 over the test grammar, for the command-line
// fuzz targets: a show, the stand-in live state, the user list with the
// real command lines and the default (stub) executors. Made once per
// process; each input starts from a cleared line. CheckLine aborts when a
// buffer bound of the line does not hold.
//
// FuzzMainLineC is the same over the console's own grammar (CommandStateC
// with its input shortcuts) on a show of 100 channels with a few groups and
// cues. FuzzSubStateLineC is the same over the owner of the target list, value
// entry and level states (tests/Support/SubStateTestGrammarC.h), with a few
// cues, groups, presets and an effect for the existence checks.

#include <cstring>
#include <memory>

#include "CommandLine/CommandGrammarC.h"
#include "CommandLine/CommandLineC.h"
#include "Engine/Context/ICommandLineFactoryC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "tests/Support/CommandLineTestGrammarC.h"
#include "tests/Support/Fakes/FakeRuntimeDataC.h"
#include "tests/Support/ShowUnderTestC.h"
#include "tests/Support/SubStateTestGrammarC.h"
#include "Text/CommandKeywords.h"
#include "fuzz/support/FuzzEnvironment.h"

namespace FuzzSupport {

// Makes the real command lines and keeps the one it made last: the harness
// reaches the line it drives without casting the context's seam back.
class KeptLineFactoryC : public ICommandLineFactoryC {
public:
    explicit KeptLineFactoryC(ICommandGrammarC& grammar)
        : m_grammar(grammar)
    {
    }
    std::unique_ptr<ICommandLineC> MakeCommandLine(ContextC& context) override
    {
        auto line = std::make_unique<CommandLineC>(m_grammar);
        line->Initialize(&context);
        m_last = line.get();
        return line;
    }
    CommandLineC* Last() const { return m_last; }

private:
    ICommandGrammarC& m_grammar;
    CommandLineC* m_last = nullptr;
};

class FuzzCommandLineC {
public:
    FuzzCommandLineC()
    {
        FillCommandKeywords();
        CommandHistory::Create();
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, nullptr, nullptr});
    }

    CommandLineC& Line()
    {
        users->GetUser(1, true);
        return *lines.Last();
    }

    ShowUnderTestC show;
    FakeRuntimeDataC runtime;
    TestGrammarC grammar;
    KeptLineFactoryC lines {grammar};
    std::unique_ptr<UserListC> users;
};

class FuzzMainLineC {
public:
    FuzzMainLineC()
    {
        FillCommandKeywords();
        if (CommandHistory::InstanceIfAny() == nullptr)
            CommandHistory::Create();
        show.GetSystemSettings()->SetNumberOfChannels(100);
        for (int number = 1; number <= 3; ++number) {
            show.FindGroup(number * 10000.0, true);
            show.FindCue(TObjectId(number * 10000.0, 1.0, -1.0), true);
        }
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, nullptr, nullptr});
    }

    CommandLineC& Line()
    {
        users->GetUser(1, true);
        return *lines.Last();
    }
    // Every input starts in Live, without the list view, on a cleared line
    // and with an empty command history (every executed command adds to it).
    void Restart()
    {
        if (CommandHistory* history = CommandHistory::InstanceIfAny())
            history->ClearUndo();
        ContextC* context = users->GetUser(1, true)->GetContext();
        context->SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);
        context->SetListView(false);
        Line().Clear();
    }

    ShowUnderTestC show;
    FakeRuntimeDataC runtime;
    CommandGrammarC grammar;
    KeptLineFactoryC lines {grammar};
    std::unique_ptr<UserListC> users;
};

inline FuzzMainLineC& MainEnvironment()
{
    static FuzzMainLineC environment;
    return environment;
}

class FuzzSubStateLineC {
public:
    FuzzSubStateLineC()
    {
        FillCommandKeywords();
        for (int cue = 1; cue <= 5; ++cue) {
            show.FindCue(TObjectId(cue * 10000.0, 1.0, -1.0), true);
            show.FindCue(TObjectId(cue * 20000.0, 2.0, -1.0), true);
            show.FindGroup(cue * 10000.0, true);
            show.FindPreset(cue * 10000.0, true);
        }
        if (auto* cue = dynamic_cast<TargetC*>(show.FindCue(TObjectId(30000.0, 1.0, -1.0), false))) {
            cue->SetPartsEnabled(true);
            cue->GetParts().FindOrCreate(3.0, true, nullptr, true);
        }
        if (EffectC* effect = show.FindEffect(10000.0, true)) {
            for (int step = 1; step <= 3; ++step)
                effect->FindOrCreateStep(step, true, false);
        }
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, nullptr, nullptr});
    }

    CommandLineC& Line()
    {
        users->GetUser(1, true);
        return *lines.Last();
    }
    // The owner's switches from the bits of a byte.
    void Configure(std::uint8_t bits)
    {
        SubStateConfigC& config = grammar.config;
        config = SubStateConfigC {};
        config.mustExist = (bits & 0x01) != 0;
        config.plusAllowed = (bits & 0x02) == 0;
        config.thruAfterPart = (bits & 0x04) != 0;
        config.autoNumber = (bits & 0x08) != 0;
        config.firstPart = (bits & 0x10) != 0;
        config.noCurrent = (bits & 0x20) != 0;
        config.timecode = (bits & 0x40) != 0;
        config.valueThru = (bits & 0x40) == 0;
        config.anyTargetType = (bits & 0x80) != 0;
        config.enterFinishes = (bits & 0x81) == 0x81;
    }

    ShowUnderTestC show;
    FakeRuntimeDataC runtime;
    SubStateGrammarC grammar;
    KeptLineFactoryC lines {grammar};
    std::unique_ptr<UserListC> users;
};

inline FuzzSubStateLineC& SubStateEnvironment()
{
    static FuzzSubStateLineC environment;
    return environment;
}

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

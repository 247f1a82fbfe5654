#pragma once
// A small command grammar that owns the target list, value entry and level
// states, for their tests and the command line's fuzz target. Its root state
// reads
//   <target word> <target list> Enter      (Cue 2 / 5, Group 1 Thru 4, ...)
//   Time <value> Enter                      (a time, a time code)
//   Chan <numbers> <level>... Enter         (@ 50, Pan @ 20, Out, ...)
// configures each child from the grammar's switches (SubStateConfigC, set by
// the test before it types), hands the child its tokens and, as the real
// command states do, takes the child's result with ApplyCommandPart or
// ApplyLevel before Enter executes the command through the parsed command.
// Every answer of a child is recorded with the token as the child left it.
//
// Header only. Used under the context lock, like every grammar state.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine/CommandAppliers.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandPartC.h"
#include "CommandLine/ICommandGrammarC.h"
#include "CommandLine/ISelectedFaderCueC.h"
#include "CommandLine/InputShortcutsC.h"
#include "CommandLine/LevelStateC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "CommandLine/ValueEntryStateC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/TokenItemC.h"
#include "Text/CommandKeywords.h"
// Beside this header (the tests and the fuzz targets reach it by different paths).
#include "CommandLineTestGrammarC.h"

// The switches the owner gives its children after each reset.
struct SubStateConfigC {
    // Target list.
    bool zeroAllowed = false;
    bool mustExist = false;
    bool enterFinishes = false;
    bool noCurrent = false;
    bool thruAllowed = true;
    bool plusAllowed = true;
    bool firstPart = false;
    bool thruAfterPart = false;
    bool autoNumber = false;
    bool clearPartOnCurrent = false;
    bool quietCurrent = false;
    double defaultList = -1.0;
    // For cues "current" is this fader's cue (null: none).
    ISelectedFaderCueC* fader = nullptr;
    // Value entry.
    double valueMin = 0.0;
    double valueMax = 9999.0;
    std::int32_t valueDecimals = 2;
    bool minutesSeconds = true;
    bool timecode = false;
    bool valueThru = false;
    bool restartOnPlus = false;
    bool strict = false;
    // Level.
    bool anyTargetType = false;
    bool echoEnter = true;
    bool noDefaultParameter = false;
};

// One answer of a child: which child, the token as it left it, the result.
struct ChildAnswerC {
    std::string child;
    std::string token;
    std::int32_t result;
};

class SubStateOwnerC : public TestRootBaseC {
public:
    enum : std::int32_t {
        TARGETS = 2,
        TARGETS_DONE = 3,
        VALUE = 4,
        VALUE_DONE = 5,
        CHANNELS = 6,
        LEVEL = 7,
        LEVEL_DONE = 10,
    };

    SubStateOwnerC(CommandLineC* owner, const SubStateConfigC& config)
        : TestRootBaseC(owner)
        , targets(owner)
        , value(owner)
        , level(owner)
        , m_config(config)
    {
        Reset();
    }

    void Reset() override
    {
        TestRootBaseC::Reset();
        targets.Reset();
        value.Reset();
        ResetLevel();
        receiver.Reset();
    }

    std::int32_t HandleToken(ParserToken* token) override
    {
        std::int32_t result = RESULT_OK;
        switch (m_subState) {
        case ICommandGrammarC::ROOT_START:
        case ICommandGrammarC::ROOT_COMMAND_DONE:
            return Start(token);
        case TARGETS:
            result = Record("targets", token, targets.HandleToken(token));
            if (result == RESULT_PART_DONE || result == RESULT_NOTHING)
                return Finish(token, TARGETS_DONE, result);
            return result;
        case TARGETS_DONE:
            if (!IsEnterToken(token))
                return RESULT_SYNTAX;
            TakeTargets();
            return Execute();
        case VALUE:
            result = Record("value", token, value.HandleToken(token));
            if (result == RESULT_PART_DONE || result == RESULT_NOTHING || result == RESULT_LAST_TOKEN)
                return Finish(token, VALUE_DONE, result);
            return result;
        case VALUE_DONE:
            if (!IsEnterToken(token))
                return RESULT_SYNTAX;
            milliseconds = value.Milliseconds();
            if (m_config.timecode)
                timecodeResult = value.FramesFromTimecode(frames);
            return timecodeResult != RESULT_OK ? timecodeResult : Execute();
        case CHANNELS:
            if (MatchesWildcard(KW_TOKEN_NUMERICTYPE, token))
                return RESULT_OK;
            m_subState = LEVEL;
            return HandleToken(token);
        case LEVEL:
            result = Record("level", token, level.HandleToken(token));
            // Nothing the owner could take (a word the level state does not
            // take right after a reset, no target referenced).
            if ((result == RESULT_PART_DONE || result == RESULT_NOTHING) && !level.GetLevel().levelGiven
                && !level.GetLevel().selectManual && level.GetLevel().parameters.empty())
                return RESULT_SYNTAX;
            if (result == RESULT_NOTHING)
                result = RESULT_PART_DONE;
            if (ChildDone(result)) {
                const std::int32_t applied = ApplyLevel(m_owner->GetParsedCommand(), level.GetLevel(), &receiver);
                if (applied != RESULT_OK)
                    return applied;
                ResetLevel();
                return Finish(token, LEVEL_DONE, result);
            }
            return result;
        case LEVEL_DONE:
            if (IsEnterToken(token))
                return Execute();
            m_subState = LEVEL;
            return HandleToken(token);
        case CONFIRM:
            return Confirm(token);
        default:
            return 2;
        }
    }

    // The first recorded answer of the child to the token; -100 when none.
    std::int32_t AnswerFor(const std::string& child, const std::string& token) const
    {
        for (const ChildAnswerC& answer : answers) {
            if (answer.child == child && answer.token == token)
                return answer.result;
        }
        return -100;
    }

    TargetListStateC targets;
    ValueEntryStateC value;
    LevelStateC level;
    // The level item last applied into the receiver.
    TokenItemC receiver;
    // Every answer of a child (kept across resets; the test clears it).
    std::vector<ChildAnswerC> answers;
    // What Enter read from the value entry.
    std::int32_t milliseconds = 0;
    std::int64_t frames = -1;
    std::int32_t timecodeResult = 0;

private:
    std::int32_t Record(const char* child, const ParserToken* token, std::int32_t result)
    {
        answers.push_back({child, token->text, result});
        return result;
    }

    std::int32_t Start(ParserToken* token)
    {
        double paletteKind = 0.0;
        const std::int32_t type = TargetTypeOfWord(token->text, paletteKind);
        if (type != 0) {
            targets.Reset();
            targets.Configure(paletteKind > 0.0 ? paletteKind : -1.0, type, m_config.zeroAllowed);
            targets.SetMustExist(m_config.mustExist);
            targets.SetEnterFinishes(m_config.enterFinishes);
            targets.SetNoCurrent(m_config.noCurrent);
            targets.SetThruAllowed(m_config.thruAllowed);
            targets.SetPlusAllowed(m_config.plusAllowed);
            if (m_config.firstPart)
                targets.SetFirstPart(true);
            targets.SetThruAfterPart(m_config.thruAfterPart);
            targets.SetAutoNumber(m_config.autoNumber);
            targets.SetClearPartOnCurrent(m_config.clearPartOnCurrent);
            targets.SetQuietCurrent(m_config.quietCurrent);
            targets.SetDefaultList(m_config.defaultList);
            if (m_config.fader != nullptr) {
                targets.SetFromFader(true);
                targets.SetSelectedFaderSource(m_config.fader);
            }
            m_subState = TARGETS;
            return RESULT_OK;
        }
        if (SameWord(token->text, CommandKeyword(KW_Time))) {
            value.Reset();
            value.SetRange(m_config.valueMin, m_config.valueMax, m_config.valueDecimals);
            value.SetMinutesSeconds(m_config.minutesSeconds);
            value.SetTimecode(m_config.timecode);
            value.SetThruAllowed(m_config.valueThru);
            value.SetRestartOnPlus(m_config.restartOnPlus);
            value.SetStrict(m_config.strict);
            timecodeResult = 0;
            frames = -1;
            m_subState = VALUE;
            return RESULT_OK;
        }
        if (SameWord(token->text, CommandKeyword(KW_Chan))) {
            m_subState = CHANNELS;
            return RESULT_OK;
        }
        return RESULT_SYNTAX;
    }

    void ResetLevel()
    {
        level.Reset();
        level.SetAnyTargetType(m_config.anyTargetType);
        level.SetEchoEnter(m_config.echoEnter);
        level.SetNoDefaultParameter(m_config.noDefaultParameter);
    }

    // The target list's result as a command part, into the action.
    void TakeTargets()
    {
        CommandPartC part;
        part.operation = CommandPartC::OP_PLAIN;
        part.first.identity = targets.GetIdentity();
        part.first.numbers.Assign(&targets.GetNumbers());
        part.first.type = targets.GetTargetType();
        ApplyCommandPart(m_owner->GetParsedCommand(), &part);
    }

    const SubStateConfigC& m_config;
};

class SubStateGrammarC : public ICommandGrammarC {
public:
    using RootT = SubStateOwnerC;

    GrammarPartsC MakeParts(CommandLineC& line) override
    {
        return {std::make_unique<SubStateOwnerC>(&line, config), nullptr};
    }

    SubStateConfigC config;
};

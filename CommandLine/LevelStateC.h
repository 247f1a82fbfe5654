#pragma once
// The grammar state that reads what follows a channel selection: optional
// parameter names or categories, then "@" and a level: a number (0 to 100,
// a single digit meaning tens), "Full", "Out", "Home", "Min", "Level",
// "Plus_10", "Minus_10", a relative "+" or "-" value, a proportional "/"
// value, "Next" or "Last", or a reference to a preset or palette (and, when
// the owner allows, a cue or submaster) by "Next", "Last" or a number list;
// and the words "Track", "CueOnly" and "Select Manual". It fills a level
// record that the owner hands to ApplyLevel when the state completes.
//
// Results: 0 more may come; 1 complete, the token (often rewritten to
// Enter) is not its own; 4 complete with this token; errors 7, 9 (level out
// of range), 11 (not a number), 12 (parameter already given) and those of
// the target list.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/LevelSpecC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "Engine/Context/CommandResult.h"

class LevelStateC : public ParserStateC {
public:
    enum : std::int32_t {
        SUB_START = 0,
        SUB_PARAMETERS = 1,
        SUB_VALUE = 2,
        SUB_TARGET = 3,
        SUB_OUT = 8,
        SUB_HOME = 9,
        SUB_LEVEL = 10,
        SUB_FULL = 11,
        SUB_PLUS_10 = 12,
        SUB_MINUS_10 = 13,
        SUB_LAST = 14,
        SUB_NEXT = 15,
        SUB_MIN = 16,
        SUB_PROPORTIONAL = 19,
        SUB_PLUS = 20,
        SUB_MINUS = 21,
        SUB_TRACK = 22,
        SUB_CUE_ONLY = 23,
        SUB_ENTER = 24,
        SUB_TARGET_SETUP = 26,
        SUB_TARGET_LIST = 27,
        SUB_SELECT_MANUAL = 28,
        SUB_TARGET_WORD = 29,
    };
    // A typed level holds at most this many characters.
    static constexpr std::size_t MAX_LEVEL_CHARACTERS = 7;

    explicit LevelStateC(CommandLineC* owner);

    // The target list, sub-state 0, the record emptied; Out echoed, only
    // palettes and presets, the default parameter on.
    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;

    const LevelSpecC& GetLevel() const { return m_level; }
    LevelSpecC& GetLevel() { return m_level; }
    TargetListStateC& GetTargets() { return m_targets; }

    // Without parameters (and unless switched off) the level is for
    // intensity: parameter 1, and "@" written when it was not typed.
    void AddDefaultParameter();

    // The owner's switches (after Reset).
    void SetEchoEnter(bool on) { m_echoEnter = on; }
    void SetNoDefaultParameter(bool on) { m_noDefaultParameter = on; }
    void SetAnyTargetType(bool on) { m_anyTargetType = on; }

private:
    // Parameter names, categories and "@"; 7 for any other word.
    std::int32_t HandleParameterWord(ParserToken* token);
    std::int32_t HandleValue(ParserToken* token);
    std::int32_t HandleTargetWord(ParserToken* token);
    std::int32_t HandleTarget(ParserToken* token);
    std::int32_t HandleTargetList(ParserToken* token);
    // The word goes into the command line and the token becomes Enter.
    void EchoAsEnter(ParserToken* token);
    // The level is given with the kind and value; 4.
    std::int32_t Given(std::int32_t kind, double value);
    // The user's fader settings: level, plus step, minus step.
    double UserLevelSetting(std::int32_t which) const;

    LevelSpecC m_level;
    TargetListStateC m_targets;
    bool m_echoEnter = true;
    bool m_atTyped = false;
    bool m_noDefaultParameter = false;
    bool m_anyTargetType = false;
};

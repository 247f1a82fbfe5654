#pragma once
// The grammar state of the rest of a "GoTo Cue" or "LoadCue" command: the
// cue (or "Out"), "Fader" and its number, "Time" and a fade time, and the
// Go To Cue options ("SingleParam", "MultiParam", "MovesOnly", "PlusLinks",
// "LoadForGo"), closed by Enter. The options go straight into the parsed
// command's target record; the cue, the fader and the time stay here for
// the owner, which writes them into that record once the state is complete.
// The record's cue type tells the two commands apart (1 Load Cue, 2 Go To
// Cue); the owner sets it before the first token, the command word.
//
// Results: 0 taken; 1 complete on Enter; 7 a word out of place or an option
// that contradicts one given; 11 a fader outside 1 to 31; those of the
// cue's target list and the time entry unchanged.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "CommandLine/ValueEntryStateC.h"
#include "Engine/Context/CommandResult.h"
#include "ShowDataObjects/Core/TObjectId.h"

class TextEventRecordC;

class GoToCueStateC : public ParserStateC {
public:
    enum : std::int32_t {
        SUB_WORD = 0,
        SUB_START = 1,
        SUB_NO_CUE = 2,
        SUB_CUE = 3,
        SUB_AFTER_CUE = 4,
        SUB_OUT = 5,
        SUB_FADER = 7,
        SUB_TIME = 8,
        SUB_TIME_START = 9,
        SUB_TIME_ENTER = 10,
        SUB_END = 11,
        SUB_ENTER = 12,
        SUB_SINGLE_PARAM = 13,
        SUB_MULTI_PARAM = 14,
        SUB_MOVES_ONLY = 15,
        SUB_PLUS_LINKS = 16,
        SUB_LOAD_FOR_GO = 17,
    };
    static constexpr std::int32_t HIGHEST_FADER = 31;
    // The number that stands for cue 0 of a list (before its first cue).
    static constexpr double CUE_ZERO = -4.0;
    // No time typed: the console's Go To Cue time.
    static constexpr double DEFAULT_TIME = -2.0;

    explicit GoToCueStateC(CommandLineC* owner);

    // The cue unset, no fader, Out cleared, the time -2, both children
    // reset, sub-state 0.
    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;

    const TObjectId& GetCue() const { return m_cue; }
    // 0 when no fader was named.
    std::int32_t GetFader() const { return m_fader; }
    bool IsOut() const { return m_out; }
    // In milliseconds; -2 when none was typed.
    double GetTime() const { return m_time; }

private:
    bool IsLoadCue() const;
    TextEventRecordC* Record() const;
    std::int32_t Cue(ParserToken* token);
    std::int32_t NoCue(ParserToken* token);
    std::int32_t Fader(ParserToken* token);
    std::int32_t Time(ParserToken* token);
    std::int32_t Option(std::int32_t subState);

    TargetListStateC m_targets;
    ValueEntryStateC m_value;
    TObjectId m_cue;
    std::int32_t m_fader = 0;
    bool m_out = false;
    double m_time = DEFAULT_TIME;
};

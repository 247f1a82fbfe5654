#pragma once
// The grammar state of the cue part of Record, RecordOnly, Update, Delete
// and plain cue commands: the cue (list, number, part), its timing per
// parameter category ("Time", "Delay", "Manual" with "Intensity", "Down",
// "Focus", "Color", "Beam" and "Thru"), "Follow" and "Hang" times, "Link"
// and "Loop", the cue's flags (track, cue only, trace, mark, block, assert,
// allfade, HTP, independent, hold, the update modes), its label, rate and
// curve, what it executes ("Execute" a cue, macro, snapshot or relay) and a
// copy or move to another target. Repeated words switch: "Follow Follow"
// is "Hang", "Link Link" is "Loop", "Rate Rate" is "Hold".
//
// The owner sets the part's operation (1 Record, 2 RecordOnly, 3 Update, 4
// Delete, 5 plain) and first target type before the first token and
// applies the part (ApplyCommandPart) once the state is complete. The
// follow, hang and executed targets, the curve and the update mode go
// straight into the parsed command's action.
//
// "Effect" and an effect number name the cue's effect; the settings that
// follow are read by an effect state of its own.
//
// Results: 0 taken; 7 a word out of place or a flag given twice; 10 a rate
// outside 1 to 2000; 11 a loop count of more than four digits; 24 "On" or
// "Off" without a relay; 28 and 29 "Mark" and "AutoMarkOff" against the
// show's automark setting; those of the target lists, time entries, copy
// destination and existence check unchanged.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/CommandPartC.h"
#include "CommandLine/CopyDestinationStateC.h"
#include "CommandLine/EffectStateC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "CommandLine/ValueEntryStateC.h"
#include "Engine/Context/CommandResult.h"

class CommandActionC;

class CueStateC : public ParserStateC {
public:
    // Timing categories.
    static constexpr std::int32_t CATEGORY_NONE = 0;
    static constexpr std::int32_t CATEGORY_INTENSITY = 1;
    static constexpr std::int32_t CATEGORY_DOWN = 2;
    static constexpr std::int32_t CATEGORY_FOCUS = 3;
    static constexpr std::int32_t CATEGORY_COLOR = 4;
    static constexpr std::int32_t CATEGORY_BEAM = 5;
    static constexpr std::int32_t CATEGORY_COUNT = 6;
    // Follow-record kinds of "Execute": on and off (a relay's "Off").
    static constexpr std::int32_t EXECUTE_ON = 3;
    static constexpr std::int32_t EXECUTE_OFF = 4;
    static constexpr std::int32_t PROMPT_EXECUTE = 53;
    static constexpr std::int32_t PROMPT_EFFECT = 43;

    explicit CueStateC(CommandLineC* owner);

    // The part, the timing categories and flags cleared, the cue list set
    // up for cues (default list 1), the time entry and copy destination
    // reset, sub-state 0.
    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;

    CommandPartC& GetPart() { return m_part; }
    const CommandPartC& GetPart() const { return m_part; }
    std::int32_t GetCategory() const { return m_category; }

private:
    std::int32_t Dispatch(ParserToken* token);
    CommandActionC* Action() const;
    std::int32_t Mode() const;
    bool IsUpdate() const { return m_part.operation == CommandPartC::OP_UPDATE; }

    // ---- sub-states ----------------------------------------------------------------------
    std::int32_t Cue(ParserToken* token);
    std::int32_t DelayValue(ParserToken* token);
    std::int32_t TimeValue(ParserToken* token);
    // After a time (afterTime) a "Delay", after a delay a "Time", of a
    // category that has none yet stays in that category: true when the
    // token was such a word (the entry of its value comes next).
    bool SameCategoryFollows(ParserToken* token, bool afterTime);
    std::int32_t CategoryWord(ParserToken* token);
    std::int32_t AfterFollow(ParserToken* token, bool hang);
    std::int32_t FollowTime(ParserToken* token, bool hang);
    std::int32_t LoopCount(ParserToken* token);
    std::int32_t LinkWord(ParserToken* token);
    std::int32_t LinkCue(ParserToken* token);
    std::int32_t Mark(bool autoMarkOff);
    std::int32_t UpdateMode(ParserToken* token, std::int32_t mode);
    std::int32_t Label(ParserToken* token);
    std::int32_t Rate(ParserToken* token);
    std::int32_t Destination(ParserToken* token);
    std::int32_t ExecuteWord(ParserToken* token);
    std::int32_t ExecutedTarget(ParserToken* token, std::int32_t type);
    std::int32_t ExecutedNumbers(ParserToken* token);
    std::int32_t RelaySwitch(std::int32_t kind);
    std::int32_t Curve(ParserToken* token);
    std::int32_t EffectNumber(ParserToken* token);
    std::int32_t End();

    // ---- helpers -------------------------------------------------------------------------
    // The flagged categories (and with thru every later one) get the time
    // and delay (-1 keeps a value); with defaults the show's default cue
    // timing stands for every value given. The flags and thru are cleared.
    void SetTimes(std::int32_t time, std::int32_t delay, bool defaults);
    // The second and later "Time" or "Delay": the next category, its word
    // written in place of the trailing timing words. 7 after "Thru".
    std::int32_t NextCategory();
    // Takes trailing timing words out of the text (all of them, or only
    // "Time" and "Delay").
    void DropTrailingTimingWords(bool allCategories);
    // A multi-part cue typed without a part gets its first part, written
    // as " Part n ".
    void FillFirstPart();
    // The cue list ready for a new cue, link or executed cue.
    void SetUpCueList(bool noCurrent);
    // The time entry ready for a time of 0 to 9999 seconds.
    void SetUpTimeEntry();
    // Replaces the token's text by the keyword's.
    static void Rewrite(ParserToken* token, CommandKeywordId keyword);

    CommandPartC m_part;
    TargetListStateC m_targets;
    ValueEntryStateC m_value;
    CopyDestinationStateC m_destination;
    EffectStateC m_effect;
    std::int32_t m_category = CATEGORY_NONE;
    bool m_categoryFlags[CATEGORY_COUNT] = {};
    bool m_timeGiven = false;
    // The type of the executed target (0 none yet).
    std::int32_t m_executedType = 0;
};

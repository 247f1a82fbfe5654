#pragma once
// The grammar state of the effect commands: "Effect" and an effect list (a
// part is a step, "Step"), then attributes of the whole effect (duration,
// rate, size, forms, axis, cycles, grouping, trail, entry and exit, type,
// the direction and polarity switches and the other switches, random rate,
// label, times), attributes of a step (its times, on and off states with a
// level or a cue, preset, submaster or palette, its parameters and
// channels), step editing ("Action" n "Thru" m with "Delete", "Insert",
// "CopyTo"/"Move_To"), copies and moves of whole effects and the live words
// "Record", "Freeze", "StopEffect" and "Sneak".
//
// Unlike the stored-object states it writes straight into the parsed
// command's action (and its target record for the live words): the owner
// only waits for the complete flag and executes. An effect number that does
// not exist yet (outside Record) becomes "Create Type" and waits for a type
// word. "Forward" and "Positive" clear the direction and polarity switches
// that "Reverse" and "Negative" set. The owner may start it in sub-state 2
// (SetSubState) after reading the effect itself (a cue's effect).
//
// Results: 0 taken; 7 a word out of place or a label word that would not
// fit; 10 and 11 numbers out of range; 35 a type change outside effect
// mode; 41 size, forms or axis on an effect whose kind has none; those of
// the children (effect list, time entry, copy destination, level target,
// channel selection) unchanged.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/CopyDestinationStateC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/SelectionStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "CommandLine/TargetTypeStateC.h"
#include "CommandLine/ValueEntryStateC.h"
#include "Engine/Context/CommandResult.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

class CommandActionC;
class EffectC;

class EffectStateC : public ParserStateC {
public:
    enum : std::int32_t {
        SUB_WORD = 0,
        SUB_LIST = 1,
        SUB_TABLE = 2,
        SUB_STEP_TABLE = 48,
        SUB_CREATE = 67,
    };
    // Kinds of effect GetState tells apart.
    static constexpr std::int32_t STATE_PLAIN = 1;
    static constexpr std::int32_t STATE_FORMS = 2;
    static constexpr std::int32_t STATE_SHAPE = 3;
    static constexpr std::int32_t STATE_ABSOLUTE = 4;
    static constexpr std::int32_t STATE_STEP_BASED = 5;
    // Level kinds of a step record: a plain level, the level on "@" Enter.
    static constexpr std::int32_t LEVEL_KIND_PLAIN = 23;
    static constexpr std::int32_t LEVEL_KIND_AT = 6;
    // Entry and exit mode words.
    static constexpr std::int32_t MODE_IMMEDIATE = 102;
    static constexpr std::int32_t MODE_CASCADE = 101;

    explicit EffectStateC(CommandLineC* owner);

    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;
    // Removes every step record of the action whose number was not chosen
    // with "Action".
    void KeepSelectedSteps();

    // The kind of an effect: 5 step-based, 1 without steps, 4 when its first
    // step's pattern is absolute, 3 a two-dimensional shape, else 2; 0 for
    // none.
    static std::int32_t GetState(const EffectC* effect);

    // The effect the command works on (its part is the step, -1 none).
    const TObjectId& GetEffect() const { return m_effect; }
    // The owner names the effect itself (a cue's effect).
    void SetEffect(const TObjectId& effect) { m_effect = effect; }
    std::int32_t GetTimeSlot() const { return m_timeSlot; }

private:
    std::int32_t Dispatch(ParserToken* token);
    CommandActionC* Action() const;
    // The effect named, the context's current effect for the mode tests.
    EffectC* FindEffect(const TObjectId& identity) const;
    std::int32_t CurrentState() const;
    void Echo();

    // ---- sub-states ----------------------------------------------------------------------
    std::int32_t Opening(ParserToken* token);
    std::int32_t List(ParserToken* token);
    std::int32_t Create(ParserToken* token);
    std::int32_t Number(ParserToken* token);
    std::int32_t Scale(ParserToken* token);
    std::int32_t Mode(ParserToken* token);
    std::int32_t Type(ParserToken* token);
    std::int32_t Switch(ParserToken* token);
    std::int32_t RandomRate(ParserToken* token);
    std::int32_t Label(ParserToken* token);
    std::int32_t SoftSelect(ParserToken* token);
    std::int32_t Channels(ParserToken* token);
    std::int32_t TimeValue(ParserToken* token);
    std::int32_t FirstStepWord(ParserToken* token);
    std::int32_t Parameters(ParserToken* token);
    std::int32_t ActionNumber(ParserToken* token, bool thruEnd);
    std::int32_t StepDestination(ParserToken* token);
    std::int32_t LevelTarget(ParserToken* token);
    std::int32_t Level(ParserToken* token);
    std::int32_t AfterAt(ParserToken* token);
    std::int32_t StartCopy(std::int32_t operation, bool withStep);
    std::int32_t Destination(ParserToken* token);

    // ---- helpers -------------------------------------------------------------------------
    // The time entry for the slot, from the minimum to 9999 seconds; sub-state 14.
    std::int32_t BeginTime(std::int32_t slot, double minimum);
    // Every selected step record (first to last, the first always), made
    // when missing, goes to the visitor.
    template <typename Visit>
    void ForSelectedSteps(Visit visit);
    // Replaces the token's text by the keyword's.
    static void Rewrite(ParserToken* token, CommandKeywordId keyword);

    TargetListStateC m_targets;
    ValueEntryStateC m_time;
    CopyDestinationStateC m_destination;
    TargetTypeStateC m_levelTarget;
    SelectionStateC m_selection;
    TObjectId m_effect;
    // The destination of a step copy starts as a step of the same effect
    // until another effect is named.
    bool m_stepDestination = false;
    std::int32_t m_timeSlot = 0;
    double m_firstStep = 0.0;
    double m_lastStep = -1.0;
    SelectionListC m_steps;
};

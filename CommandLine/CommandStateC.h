#pragma once
// The root of the command grammar: recognises the first words of a
// command, hands its body to the child state that owns it (channel
// selection, levels, targets), records the options that need no child in
// the parsed command, reads the options that take a value or a target of
// their own (times, effects, the cue of a mark, submasters; the target-list
// and value-entry children, CommandStateOptions.cpp), and executes the
// command when Enter arrives, with a
// confirmation step (a second Enter) when the context asks for one. A few
// words change the context itself: "Live" at once, "Preview" and
// "ListView" the view flag, "Patch" the mode.
//
// The cue, target, Go To Cue, submaster and copy-destination commands are
// read by their own states (CueStateC, TargetStateC, GoToCueStateC,
// SubmasterStateC, CopyDestinationStateC); the root applies what they
// collected once they are complete. The effect, patch, show-control and
// setup commands are read by EffectStateC, PatchStateC, ShowControlStateC
// and SetupStateC, which write into the command (or the show settings)
// themselves; the root executes once they are complete.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/CopyDestinationStateC.h"
#include "CommandLine/CueStateC.h"
#include "CommandLine/EffectStateC.h"
#include "CommandLine/GoToCueStateC.h"
#include "CommandLine/LevelStateC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/PatchStateC.h"
#include "CommandLine/SelectionStateC.h"
#include "CommandLine/SetupStateC.h"
#include "CommandLine/ShowControlStateC.h"
#include "CommandLine/SubmasterStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "CommandLine/TargetStateC.h"
#include "CommandLine/TargetTypeStateC.h"
#include "CommandLine/ValueEntryStateC.h"
#include "Engine/Context/CommandResult.h"

class ParsedCommandC;

class CommandStateC : public ParserStateC {
public:
    // The sub-states: where the next token of a command goes.
    enum : std::int32_t {
        SUB_REJECT = 0,
        SUB_START = 1,
        SUB_EXECUTE = 2,
        SUB_SELECTION = 3,
        SUB_AFTER_SELECTION = 5,
        SUB_GROUP_AT_START = 8,
        SUB_DONE = 9,
        SUB_CONFIRM = 10,
        SUB_COMMAND_WORD = 11,
        SUB_COMMAND_TARGET = 12,
        SUB_COMMAND_NUMBER = 13,
        SUB_CUE = 14,
        SUB_TARGET = 15,
        SUB_LEVEL = 18,
        SUB_AFTER_PARAMETERS = 19,
        SUB_AFTER_LEVEL = 20,
        SUB_LOAD_CUE = 23,
        SUB_GO_TO_CUE = 24,
        SUB_SUBMASTER = 25,
        SUB_EFFECT = 26,
        SUB_RECALL_FROM = 27,
        SUB_TARGET_ITEM = 28,
        SUB_COMMAND_SUBMASTER = 29,
        SUB_NEXT_LAST = 31,
        SUB_COPY = 32,
        SUB_COPY_DESTINATION = 33,
        SUB_CAPTURE = 34,
        SUB_ASSERT = 35,
        SUB_BLOCK = 36,
        SUB_FLIP = 37,
        SUB_PARK = 38,
        SUB_MARK = 39,
        SUB_TRACK_LEVEL = 40,
        SUB_CUE_ONLY_LEVEL = 41,
        SUB_TRACK_WHEEL = 42,
        SUB_CUE_ONLY_WHEEL = 43,
        SUB_TRACE = 44,
        SUB_REM_DIM = 45,
        SUB_MAKE_MANUAL = 46,
        SUB_MAKE_ABSOLUTE = 47,
        SUB_MAKE_NULL = 48,
        SUB_TIME_OR_DELAY = 49,
        SUB_AFTER_TIME = 50,
        SUB_TIME_VALUE = 51,
        SUB_TIME_ENTER = 52,
        SUB_TIME_LUMINAIRE = 53,
        SUB_AFTER_DELAY = 54,
        SUB_DELAY_VALUE = 55,
        SUB_DELAY_ENTER = 56,
        SUB_MANUAL_TIME = 57,
        SUB_SNEAK = 58,
        SUB_AFTER_SNEAK = 59,
        SUB_SNEAK_NUMBER = 60,
        SUB_SNEAK_TIME_VALUE = 61,
        SUB_SNEAK_ENTER = 62,
        SUB_LABEL = 63,
        SUB_EFFECT_WORD = 64,
        SUB_NEW_EFFECT = 65,
        SUB_NEW_EFFECT_TYPE = 66,
        SUB_EFFECT_NUMBER = 67,
        SUB_EFFECT_AT = 68,
        SUB_EFFECT_STOP = 69,
        SUB_PART = 70,
        SUB_CHECK = 71,
        SUB_END = 72,
        SUB_INSERT_BEFORE = 73,
        SUB_INSERT_AFTER = 74,
        SUB_REORDER = 75,
        SUB_RANDOM = 76,
        SUB_REVERSE = 77,
        SUB_CLEAR_ORDER = 78,
        SUB_LAMP = 79,
        SUB_STOP_EFFECT_AT_START = 80,
        SUB_FREEZE_AT_START = 81,
        SUB_MARK_AT = 82,
        SUB_MARK_CUE_WORD = 83,
        SUB_MARK_CUE_NUMBER = 84,
        SUB_MINUS_AT_START = 85,
        SUB_MINUS_SELECTION = 86,
        SUB_MINUS_PARAMETERS = 87,
        SUB_LIVE = 88,
        SUB_PREVIEW = 89,
        SUB_PATCH = 90,
        SUB_SHOW_CONTROL = 91,
        SUB_SETUP = 92,
        SUB_LIST_VIEW = 93,
        SUB_MINUS_SUBMASTERS = 94,
        SUB_REPLACE_WITH = 95,
        SUB_UNDO = 96,
        SUB_AFTER_UNDO = 97,

    };
    static constexpr std::int32_t MAX_PARTS = 20;
    // Event kind and parser-state code of the show's undo.
    static constexpr std::int32_t EVENT_UNDO = 35;
    static constexpr std::int32_t PROMPT_UNDO = 51;
    static constexpr std::int32_t PROMPT_LIVE_LEVEL = 44;
    static constexpr std::int32_t PROMPT_NEW_EFFECT = 45;
    static constexpr std::int32_t PROMPT_TIME = 47;
    // Event kinds of "StopEffect" and "Freeze" at the start of a command.
    static constexpr std::int32_t EVENT_STOP_EFFECT = 17;
    static constexpr std::int32_t EVENT_FREEZE = 13;
    // Times are typed in seconds up to this, with two decimals.
    static constexpr double MAX_TIME = 9999.0;

    explicit CommandStateC(CommandLineC* owner);

    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;
    // Clears the user's current channel selection. 0.
    std::int32_t ClearUserSelection();

    SelectionStateC& GetSelection() { return m_selection; }
    TargetTypeStateC& GetTargetType() { return m_targetType; }
    CueStateC& GetCue() { return m_cue; }
    TargetStateC& GetTarget() { return m_target; }
    GoToCueStateC& GetGoToCue() { return m_goToCue; }
    SubmasterStateC& GetSubmaster() { return m_submaster; }
    CopyDestinationStateC& GetCopyDestination() { return m_copyDestination; }
    EffectStateC& GetEffect() { return m_effect; }
    PatchStateC& GetPatch() { return m_patch; }
    ShowControlStateC& GetShowControl() { return m_showControl; }
    SetupStateC& GetSetup() { return m_setup; }

private:
    std::int32_t Dispatch(ParserToken* token);
    std::int32_t Execute(ParserToken* token);
    std::int32_t HandleSelection(ParserToken* token);
    std::int32_t AfterSelection(ParserToken* token);
    std::int32_t GroupAtStart(ParserToken* token);
    std::int32_t CommandWord(ParserToken* token);
    std::int32_t CommandNumber(ParserToken* token);
    std::int32_t HandleLevel(ParserToken* token);
    std::int32_t TargetItem(ParserToken* token);
    std::int32_t NextLast(ParserToken* token);
    std::int32_t Options(ParserToken* token);
    std::int32_t PartCount(ParserToken* token);
    std::int32_t InsertPosition(ParserToken* token);
    std::int32_t Mark();
    std::int32_t ViewWord(ParserToken* token, bool listView);
    std::int32_t ChooseTarget(ParserToken* token);
    std::int32_t AfterUndo(ParserToken* token);
    // The stored-object children: each gets the token; once it is complete
    // the root applies what it read and executes on the same token.
    std::int32_t CueCommand(ParserToken* token);
    std::int32_t TargetCommand(ParserToken* token);
    std::int32_t GoToCueCommand(ParserToken* token, bool load);
    std::int32_t SubmasterCommand(ParserToken* token, bool afterCommandWord);
    std::int32_t CopyDestination(ParserToken* token);
    // The mode commands (effect, patch, show control, setup): the child
    // writes into the command; once it is complete the root executes.
    std::int32_t ModeCommand(ParserStateC& child, ParserToken* token);
    // After a child completed: what it read is in the command; Enter (or
    // the token) goes on to execution.
    std::int32_t ChildComplete(ParserToken* token, std::int32_t result);

    // ---- the options after a selection and a level (CommandStateOptions.cpp) ----------
    // The sub-states of the options that read values or targets themselves;
    // 2 for a sub-state without a handler.
    std::int32_t OptionSubStates(ParserToken* token);
    // Sub-state 13: the context's target type fed in front of the number.
    std::int32_t DefaultTarget(ParserToken* token);
    std::int32_t Capture(ParserToken* token);
    // Sub-state 49: "Time" or "Delay" after a selection.
    std::int32_t TimeWord(ParserToken* token);
    // Without a selection in a cue or in Live: the current cue is fed in
    // front of the text and the token runs after it.
    std::int32_t CueTiming(ParserToken* token);
    // Sub-states 51, 55, 61: the value entry reads a time into the slot.
    std::int32_t TimeValue(ParserToken* token, std::int32_t slot, std::int32_t next);
    // Writes a time slot and the executors' field it stands for.
    void SetTimeSlot(std::int32_t slot, std::int32_t value, bool sneak);
    std::int32_t TimeSlot(std::int32_t slot);
    void PrepareValue();
    std::int32_t Label(ParserToken* token);
    std::int32_t EffectNumber(ParserToken* token);
    std::int32_t EffectType(ParserToken* token);
    std::int32_t MarkCue(ParserToken* token);
    std::int32_t MinusSubmasters(ParserToken* token);
    // The target list reset and set up for a type (-1.0: no list), the
    // current object not offered.
    void PrepareTargets(std::int32_t type, bool mustExist);
    // Feeds a keyword to itself (complete, input kind 5) in a sub-state.
    std::int32_t FeedSelf(CommandKeywordId keyword, std::int32_t subState, bool write);
    // The target-type state ready to read a target (its list must exist,
    // "Thru", "+" and "Thru" after a part allowed).
    void PrepareTargetType(bool special);
    ParsedCommandC& Command();
    std::int32_t Mode() const;

    SelectionStateC m_selection;
    TargetTypeStateC m_targetType;
    LevelStateC m_level;
    CueStateC m_cue;
    TargetStateC m_target;
    GoToCueStateC m_goToCue;
    SubmasterStateC m_submaster;
    CopyDestinationStateC m_copyDestination;
    TargetListStateC m_targets;
    ValueEntryStateC m_value;
    // Set while the cue-timing path feeds the current cue, so that it runs once.
    bool m_feedingCue = false;
    EffectStateC m_effect;
    PatchStateC m_patch;
    ShowControlStateC m_showControl;
    SetupStateC m_setup;
};

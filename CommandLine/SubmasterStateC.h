#pragma once
// The grammar state of the commands that begin with "Sub": which
// submasters, then one of their settings: up to three fade times ("Time"
// with "/" between them; "Manual" or "Hold" for the second), a label
// ("Label", words, Enter), "Additive"/"Inhibitive",
// "Independent"/"Dependent", a level ("@" and 0 to 100, "Full", "Out",
// "Home"), or a copy or move ("CopyTo", "Move_To" and a destination).
//
// The owner sets the part's operation (3 update, 4 delete, 5 plain) before
// the first token and applies the part (ApplyCommandPart) once the state is
// complete. The submasters named and a level go into the parsed command at
// once (the action's target, the target record's event 36).
//
// Results: 0 taken; 7 a word out of place or a setting given twice; 11 a
// level outside 0 to 100; those of the target list, the time entry, the
// copy destination and the existence check unchanged.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/CommandPartC.h"
#include "CommandLine/CopyDestinationStateC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "CommandLine/ValueEntryStateC.h"
#include "Engine/Context/CommandResult.h"

class SubmasterStateC : public ParserStateC {
public:
    enum : std::int32_t {
        SUB_WORD = 0,
        SUB_TARGETS = 1,
        SUB_TIME_START = 2,
        SUB_TIME = 3,
        SUB_MANUAL = 4,
        SUB_HOLD = 5,
        SUB_TIME_ENTER = 6,
        SUB_ADDITIVE = 7,
        SUB_INHIBITIVE = 8,
        SUB_INDEPENDENT = 9,
        SUB_DEPENDENT = 10,
        SUB_SLASH = 11,
        SUB_LABEL = 12,
        SUB_ENTER = 13,
        SUB_END = 14,
        SUB_SETTING = 15,
        SUB_TARGET_WORD = 16,
        SUB_DESTINATION = 17,
        SUB_MOVE_TO = 18,
        SUB_COPY_TO = 19,
        SUB_TIME_WORD = 20,
        SUB_LEVEL = 21,
    };
    // The target record's event kind of a submaster level.
    static constexpr std::int32_t EVENT_SUBMASTER_LEVEL = 36;
    // The level that sends a submaster home ("Out", "Home", Enter).
    static constexpr std::int32_t LEVEL_HOME = -2;

    explicit SubmasterStateC(CommandLineC* owner);

    // The part reset with target type 2, not complete, sub-state 0, no time
    // index, the submaster list set up for submasters (no list, no 0), the
    // copy destination reset.
    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;

    CommandPartC& GetPart() { return m_part; }
    const CommandPartC& GetPart() const { return m_part; }
    std::int32_t GetTimeIndex() const { return m_timeIndex; }

private:
    std::int32_t Targets(ParserToken* token);
    std::int32_t Time(ParserToken* token);
    std::int32_t SecondTime(std::int32_t value);
    std::int32_t TimeEnter(ParserToken* token);
    std::int32_t Mode(ParserToken* token, bool additive);
    std::int32_t Dependence(std::int32_t value);
    std::int32_t Label(ParserToken* token);
    std::int32_t Destination(ParserToken* token);
    std::int32_t TimeWord();
    std::int32_t Level(ParserToken* token);
    // The submaster named first (its number), or null.
    bool SubmasterIsInhibitive(bool& exists) const;

    CommandPartC m_part;
    TargetListStateC m_targets;
    ValueEntryStateC m_time;
    CopyDestinationStateC m_destination;
    std::int32_t m_timeIndex = 0;
};

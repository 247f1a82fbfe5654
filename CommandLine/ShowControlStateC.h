#pragma once
// The grammar state of the show-control event commands: "Event" and an
// event list, then what the event fires (a cue, a submaster switched on or
// off, a macro), when it fires (a time code, or an analog input address),
// the settings of the event list as a whole (source MIDI, SMPTE, analog or
// real-time clock, source number, first and last time, internal or external
// clock, frame rate), a label, "Insert" and "Delete".
//
// Everything goes straight into the parsed command's action; the owner
// waits for the complete flag and executes. Before each token the state
// looks at the event list of the action's target: its source decides
// whether time words are valid. Each time entry starts afresh, so a
// command may carry several times ("FirstTime" and "LastTime").
//
// Results: 0 taken; 7 a word out of place, a second Enter, a time code
// whose minutes or seconds pass 59, a label word that would not fit; 11 an
// address or source number outside 1 to 32; 24 a time word on an event
// whose source has no time code; those of the event and target lists and
// the time entry unchanged.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetListStateC.h"
#include "CommandLine/ValueEntryStateC.h"
#include "Engine/Context/CommandResult.h"

class CommandActionC;
class EventListC;

class ShowControlStateC : public ParserStateC {
public:
    // Event sources.
    static constexpr std::int32_t SOURCE_MIDI = 1;
    static constexpr std::int32_t SOURCE_SMPTE = 2;
    static constexpr std::int32_t SOURCE_ANALOG = 3;
    static constexpr std::int32_t SOURCE_CLOCK = 4;
    // Submaster switch of a fired submaster.
    static constexpr std::int32_t SWITCH_OFF = 0;
    static constexpr std::int32_t SWITCH_ON = 1;
    static constexpr std::int32_t SWITCH_NONE = 2;

    explicit ShowControlStateC(CommandLineC* owner);

    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;

private:
    std::int32_t Dispatch(ParserToken* token);
    CommandActionC& Action() const;
    // The event list of the action's target; null when it does not exist.
    EventListC* Events() const;
    // 24 when the event list exists and its source has no time code.
    std::int32_t TimecodeTest() const;
    // The word that starts a time: the time-code test and a fresh entry.
    std::int32_t TimeWord(CommandKeywordId word, ParserToken* token, bool& taken);
    std::int32_t Timecode(ParserToken* token, std::int32_t& field, CommandKeywordId word);

    std::int32_t Start(ParserToken* token);
    std::int32_t EventList(ParserToken* token);
    std::int32_t Label(ParserToken* token);
    std::int32_t Address(ParserToken* token);
    std::int32_t Fired(std::int32_t type);
    std::int32_t FiredTargets(ParserToken* token);
    std::int32_t SubmasterSwitch(ParserToken* token);
    std::int32_t SourceNumber(ParserToken* token);
    std::int32_t FrameRate(ParserToken* token);
    // The list of the cue that the nearest entry at or before the event
    // fires; -1 when none does.
    double NearestCueList() const;

    TargetListStateC m_targets;
    ValueEntryStateC m_time;
};

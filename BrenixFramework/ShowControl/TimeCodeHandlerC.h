#pragma once
// The handler of one time-code list (list type 1 MIDI time code, 2 SMPTE,
// and any type without a handler of its own): it follows the list's time
// code stream or its own internal clock (TimeCodeFollowerC) and fires the
// list's events as the time passes them, at most 32 per call, so a long
// jump forward spreads its events over several passes. A wrap from the last
// time to the first fires the tail, then the head; a relocation fires only
// the events at exactly the new time.
//
// While learning it fires nothing (the events the time passes stay passed,
// so ending learning fires no backlog) and records the console's reported
// playback actions as new events of its list, through commands handed to
// the command callback as the console's own input.
//
// Events are kept sorted by time (equal times in event-number order); the
// next event index points at the first one not yet due (-1: none until the
// list is repositioned by a wrap, a relocation, SetTime or Load).
//
// Runs under the context lock, inside the engine's tick, its change
// notifications and its reports (the folder's rule).

#include <cstdint>
#include <string>
#include <vector>

#include "BrenixFramework/ShowControl/ShowControlHandlerC.h"
#include "BrenixFramework/ShowControl/TimeCodeEventC.h"
#include "BrenixFramework/ShowControl/TimeCodeFollowerC.h"

namespace Platform {
class IClockC;
}

class TimeCodeHandlerC : public ShowControlHandlerC {
public:
    static constexpr int MAX_FIRED_PER_CALL = 32;
    static constexpr std::int32_t DEFAULT_SOURCE = 1;

    // clock: the millisecond clock of the internal clock and the lock
    // time-outs (outlives the handler).
    TimeCodeHandlerC(IShowControlSinkC& sink, std::int32_t listNumber, IShowCtrlCallback* callback,
                     Platform::IClockC& clock);

    void Tick() override;
    // Bit (stream - 1) in the MIDI time-code word or the SMPTE word.
    void GetInputMask(ShowControlInputMask& mask) override;
    // Taken as the received time only while the list accepts input.
    void TimeCode(std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames) override;
    // Learning: a reported go of a cue, a macro, a submaster bump (or an
    // action without a target) with the echo flag becomes a new event at
    // the current time.
    void ActionPerformed(const ShowControlAction& action, bool echo) override;
    // Rebuilds the events and settings from the list; the current time
    // stays.
    void Load(EventListC& list) override;
    // "HH:MM:SS:FF", then " Clock Disabled" or " Waiting for Input", then
    // " Learning" (the catalogue's texts).
    std::string StatusText() override;
    // 0 following the input, 1 on the internal clock, 2 stopped (also
    // whenever the source is disabled in the settings).
    std::int32_t State() override;
    void SetLearning(bool on) override { m_learning = on; }
    bool IsLearning() override { return m_learning; }
    // Moves the current time there (a normalised packed time) and the next
    // event to the first at or after it.
    void SetTime(std::int32_t time) override;

    std::int32_t CurrentTime() const { return m_follower.CurrentTime(); }
    std::int32_t NextEventIndex() const { return m_nextEvent; }
    std::int32_t SourceStream() const { return m_sourceStream; }
    bool IsMidiSource() const { return m_midiSource; }
    const std::vector<TimeCodeEventC>& Events() const { return m_events; }
    const TimeCodeFollowerC& Follower() const { return m_follower; }

private:
    bool IsSourceEnabled();
    // The index of the first event at or after time; -1 when none.
    std::int32_t FirstEventFrom(std::int32_t time) const;
    // The index of the first event after time; -1 when none.
    std::int32_t FirstEventAfter(std::int32_t time) const;
    void FireUpTo(std::int32_t time);
    void Learn(const ShowControlAction& action);

    Platform::IClockC& m_clock;
    std::int32_t m_sourceStream = DEFAULT_SOURCE;
    bool m_midiSource = false;
    std::vector<TimeCodeEventC> m_events;
    std::int32_t m_nextEvent = -1;
    bool m_learning = false;
    TimeCodeFollowerC m_follower;
};

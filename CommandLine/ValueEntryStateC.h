#pragma once
// The grammar state for one numeric value: a number, a time typed as
// minutes and seconds (the last two digits are seconds), or a time code
// HHMMSSFF; optionally followed by "Thru" and a second value, or by "+" to
// start again. The owner resets it, sets the range, the decimals and the
// format, hands it tokens until it answers 1, 3 or 4, then reads the value,
// the "Thru" value, the whole numbers between them, the milliseconds or the
// time-code frames. While a time is typed the formatted time goes to the
// command line's echo word, so that 1, 3, 0 shows as 1:30.
//
// Results: 0 more may come; 1 finished, the token is not its own; 3
// nothing typed, the token is not its own (complete then); 4 finished with
// this token; 2, 7, 8 errors (the members keep what was typed).
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstddef>
#include <cstdint>

#include "CommandLine/ParserStateC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

class ValueEntryStateC : public ParserStateC {
public:
    static constexpr std::int32_t SUB_START = 0;
    static constexpr std::int32_t SUB_NUMBER = 1;
    static constexpr std::int32_t SUB_AFTER_VALUE = 2;
    static constexpr std::int32_t SUB_DONE = 3;
    // The largest frame number of a time code (30 frames a second).
    static constexpr std::int32_t MAX_FRAME = 29;
    static constexpr std::int32_t FRAMES_PER_SECOND = 30;

    explicit ValueEntryStateC(CommandLineC* owner);

    // Every member to its reset value (range 0..0, no decimals, no format
    // flags), sub-state 0.
    void Reset() override;
    // The value range (also the range of the whole-number list) and the
    // digits allowed after the point (0 forbids a point).
    void SetRange(double minimum, double maximum, std::int32_t maxDecimals);

    std::int32_t HandleToken(ParserToken* token) override;
    // The one-row walk: a number goes to the number sub-state. Without a
    // match: 1 when complete; 7 after a start or for a keyword the grammar
    // fed itself; else complete and 3.
    std::int32_t Step(const KeywordRow* table, ParserToken* token) override;

    // The value as an integer; with minutes and seconds (and a value above 0)
    // in milliseconds: 130 gives 90000, 1.5 gives 1500.
    std::int32_t Milliseconds() const;
    // Reads the value as a time code HHMMSSFF: frames at most 29, minutes
    // and seconds each at most 59; the value becomes MMSS and frames the
    // count at 30 frames a second. 0, or 7 (frames untouched) when the
    // minutes or seconds exceed 59.
    std::int32_t FramesFromTimecode(std::int64_t& frames);
    // The display form of the value being typed (the "Thru" value after
    // "Thru"): a time code "00:00:01:05", else
    // minutes and seconds ("1:30", "0:05"), followed by the typed text from
    // its point on for a whole value, else by the fraction ("0:12.5").
    void FormatTime(char* buffer, std::size_t size, const char* typed) const;

    double GetValue() const { return m_value; }
    double GetThruValue() const { return m_thruValue; }
    const SelectionListC& GetValues() const { return m_values; }

    // Format and behaviour switches, set by the owner after Reset.
    void SetRestartOnPlus(bool on) { m_restartOnPlus = on; }
    void SetMinutesSeconds(bool on) { m_minutesSeconds = on; }
    void SetTimecode(bool on) { m_timecode = on; }
    void SetThruAllowed(bool on) { m_thruAllowed = on; }
    void SetStrict(bool on) { m_strict = on; }
    bool IsInThru() const { return m_inThru; }

private:
    std::int32_t HandleNumber(ParserToken* token);
    // Rewrites the token as a clock time and limits the seconds to 59 when
    // minutes were typed; false when the token is too short for that.
    bool NormaliseTime(ParserToken* token);
    // m_values gets m_value, m_value + 1, ... up to the larger value.
    void CollectValues();

    double m_value = 0.0;
    double m_thruValue = 0.0;
    SelectionListC m_values;
    bool m_restartOnPlus = false;
    double m_min = 0.0;
    double m_max = 0.0;
    std::int32_t m_maxDecimals = 0;
    bool m_minutesSeconds = false;
    bool m_timecode = false;
    bool m_thruAllowed = false;
    bool m_strict = false;
    bool m_inThru = false;
};

#pragma once
// The grammar state of the "Setup" commands that change show settings from
// the command line: switches that toggle at once (automark, partitioned
// control, MIDI Show Control receive and transmit, SMPTE and MIDI time code,
// auto save, and the user's own switches), numbers (channel count, MIDI
// channels, MSC ids, highlight and level steps, dimmer-doubling offset) and
// default times (the five timing parts of the user's moves, of back, go-to-
// cue, assert and sneak moves, the show's default cue timing, and the
// auto-save interval).
//
// Unlike the other command families it writes the show settings directly;
// every setter stores and reports only a change (a show setting to the
// settings' change set, a user's setting through the user record). The
// owner only waits for the complete flag. The user's settings are the desk
// settings of the command line's user.
//
// Results: 0 taken; 7 the words the table lists but nothing handles
// ("Int", "Mode", "ErrorMessages", "Encoders", "Backlight", "Contrast"),
// Enter without a value where no default exists, a second Enter, a value
// out of range; those of the value entry unchanged.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/ParserStateC.h"
#include "CommandLine/ValueEntryStateC.h"

class PartTimingC;
class SystemSettingsC;
class UserSettingsC;

class SetupStateC : public ParserStateC {
public:
    // Timing scopes.
    static constexpr std::int32_t SCOPE_FADER = 0;
    static constexpr std::int32_t SCOPE_BACK = 18;
    static constexpr std::int32_t SCOPE_GO_TO_CUE = 22;
    static constexpr std::int32_t SCOPE_ASSERT = 23;
    static constexpr std::int32_t SCOPE_DEFAULT_CUE = 37;
    static constexpr std::int32_t SCOPE_SNEAK = 40;
    // The time of a timing part set to "Manual".
    static constexpr std::int32_t TIME_MANUAL = -3;

    explicit SetupStateC(CommandLineC* owner);

    void Reset() override;
    std::int32_t HandleToken(ParserToken* token) override;
    // Writes a time (milliseconds, or -3 for manual) into the timing record
    // of the scope: the part the prompt names (all five after "Thru"), or
    // the auto-save time.
    void ApplyTime(std::int32_t value);

    std::int32_t GetTimingScope() const { return m_timingScope; }

private:
    std::int32_t Dispatch(ParserToken* token);
    SystemSettingsC* Settings() const;
    UserSettingsC* UserSettings() const;
    PartTimingC* Timing() const;
    std::int32_t Toggle();
    std::int32_t BeginNumber(std::int32_t prompt, double minimum, double maximum);
    std::int32_t NumberValue(ParserToken* token);
    // Nothing typed: the default of the prompt's setting; false without one.
    bool ApplyDefault();
    void ApplyNumber();
    std::int32_t TimeValue(ParserToken* token);

    ValueEntryStateC m_time;
    std::int32_t m_timingScope = SCOPE_FADER;
};

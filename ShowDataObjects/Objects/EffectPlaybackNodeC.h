#pragma once
// One effect step driving one channel parameter: where the step's pattern
// stands in its cycle (phase against period and duration), the node's
// current output, and the state the pattern evaluation carries from tick to
// tick. Held by an EffectPlaybackC; the pattern is the step's (not owned)
// and is bound again after loading (EffectPlaybackC::BindPatterns). A node
// without a pattern is inert: it does not advance and adds nothing.
// No lock: the playback engine holds the context lock.

#include <cmath>
#include <cstdint>

#include "ShowDataObjects/Objects/StepListC.h"

class ParamLevelC;
class TambFile;

namespace Platform {
class IClockC;
}

class EffectPlaybackNodeC {
public:
    // What one tick hands a node (the sizes and rate after the effect's
    // fades, the three scale values of the engine, whether the phase may
    // wrap).
    struct TickC {
        double elapsed = 0.0; // milliseconds
        double size = 1.0;
        double rate = 1.0;
        double horizontal = 1.0; // scales even modes
        double vertical = 1.0;   // scales odd modes
        double angle = 0.0;      // degrees, for two-dimensional patterns
        const ParamLevelC* channel = nullptr;
        bool wrapAllowed = true;
        double fadeInLevel = 0.0; // base value of an absolute pattern
        double* randomPhase = nullptr;
        Platform::IClockC* clock = nullptr;
    };

    explicit EffectPlaybackNodeC(std::int32_t stepNumber);

    // Advances the phase and evaluates the pattern; true when the phase
    // passed the period (the node wrapped), whether or not it was wound back.
    // Inline (below the class): it runs for every value on every tick.
    [[gnu::always_inline]] inline bool Advance(const TickC& tick);
    // Unless skip, with a channel entry and a pattern: the number of the
    // pattern's point in force at time 0 for the channel; otherwise (or
    // when there is none) -1.0.
    void UpdateCurrentPoint(bool skip, const ParamLevelC* channel);

    // The node's fields inline in the playback value's object: step number,
    // value, mode, relative, size, loop, duration, period, phase, paused,
    // carried value, current point, second carried value.
    void SerializeFields(TambFile& archive);
    // Every field of other, the pattern too.
    void CopyFrom(const EffectPlaybackNodeC& other);

    std::int32_t GetMode() const { return m_mode; }
    std::int32_t GetStepNumber() const { return m_stepNumber; }
    double GetSize() const { return m_size; }
    const StepListC* GetPattern() const { return m_pattern; }
    double GetDuration() const { return m_duration; }
    double GetPeriod() const { return m_period; }
    double GetPhase() const { return m_phase; }
    bool IsPaused() const { return m_paused; }
    double GetValue() const { return m_value; }
    bool IsRelative() const { return m_relative; }
    bool IsLoop() const { return m_loop; }
    double GetCurrentPoint() const { return m_currentPoint; }
    double GetCarriedValue() const { return m_carriedValue; }
    double GetSecondCarriedValue() const { return m_secondCarriedValue; }

    void SetMode(std::int32_t mode) { m_mode = mode; }
    void SetSize(double size) { m_size = size; }
    // Binds the pattern (null leaves the node inert with the value 0).
    void SetPattern(const StepListC* pattern);
    void SetDuration(double ms) { m_duration = ms; }
    void SetPeriod(double period) { m_period = period; }
    void SetPhase(double phase) { m_phase = phase; }
    void SetPaused(bool paused) { m_paused = paused; }
    void SetValue(double value) { m_value = value; }
    void SetRelative(bool relative) { m_relative = relative; }
    void SetLoop(bool loop) { m_loop = loop; }
    void SetCurrentPoint(double number) { m_currentPoint = number; }
    void SetCarriedValue(double value) { m_carriedValue = value; }
    void SetSecondCarriedValue(double value) { m_secondCarriedValue = value; }

private:
    // Windings of a phase that are taken one period at a time; beyond them
    // the remainder is computed at once.
    static constexpr int WIND_BACK_STEPS = 16;

    std::int32_t m_mode;
    std::int32_t m_stepNumber;
    double m_size;
    const StepListC* m_pattern;
    double m_duration;
    double m_period;
    double m_phase;
    double m_value;
    double m_currentPoint;
    double m_carriedValue;
    double m_secondCarriedValue;
    // Where the pattern's point in force was found last tick (a guess that
    // saves the search; not stored).
    std::uint32_t m_cursor;
    bool m_paused;
    bool m_relative;
    bool m_loop;
};

inline bool EffectPlaybackNodeC::Advance(const TickC& tick)
{
    const StepListC* const pattern = m_pattern;
    if (pattern == nullptr)
        return false;
    // An absolute pattern runs at size 1; only a relative two-dimensional
    // one is scaled by the even-mode (horizontal) or odd-mode (vertical)
    // value, whose 1.0 changes nothing, and turned by the angle. The rate
    // of a two-dimensional pattern is divided by its size.
    const bool relative = pattern->IsRelative();
    double s = relative ? tick.size : 1.0;
    double r = tick.rate;
    double f = 0.0;
    if (pattern->GetDimensionCount() == 2) {
        if (s > 0.0 && s != 1.0)
            r /= s;
        if (relative)
            s *= (m_mode & 1) == 0 ? tick.horizontal : tick.vertical;
        f = tick.angle;
    }

    double phase = m_phase;
    if (!m_paused)
        phase += tick.elapsed * r;
    const bool wrapped = phase > m_period;
    if (wrapped && m_period > 0.0 && tick.wrapAllowed) {
        int steps = 0;
        while (phase > m_period && steps++ < WIND_BACK_STEPS)
            phase -= m_period;
        if (phase > m_period) {
            // Far beyond the period (a long pause of the engine, or stored
            // nonsense): the same remainder without the walk.
            const double rest = std::fmod(phase, m_period);
            phase = rest > 0.0 ? rest : m_period;
        }
    }

    double value = 0.0;
    if (!(phase <= 0.0) && m_duration > 0.0) {
        double x = phase / m_duration;
        double noRandom = -1.0;
        double& random = tick.randomPhase != nullptr ? *tick.randomPhase : noRandom;
        value = pattern->Evaluate(x, m_mode, tick.channel, f, tick.fadeInLevel, m_carriedValue, m_currentPoint,
                                  m_secondCarriedValue, random, tick.clock, m_cursor);
        phase = x * m_duration;
    }
    m_phase = phase;
    m_value = relative ? m_size * value * s : value;
    return wrapped;
}

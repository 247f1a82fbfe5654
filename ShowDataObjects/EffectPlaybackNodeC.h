#pragma once
// One effect step driving one channel parameter: where the step's pattern
// stands in its cycle (phase against period and duration), the node's
// current output, and the state the pattern evaluation carries from tick to
// tick. Held by an EffectPlaybackC; the pattern is the step's (not owned)
// and is bound again after loading (EffectPlaybackC::BindPatterns). A node
// without a pattern is inert: it does not advance and adds nothing.
// No lock: the playback engine holds the context lock.

#include <cstdint>

class ParamLevelC;
class StepListC;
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
    bool Advance(const TickC& tick);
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
    std::int32_t m_mode;
    std::int32_t m_stepNumber;
    double m_size;
    const StepListC* m_pattern;
    double m_duration;
    double m_period;
    double m_phase;
    bool m_paused;
    double m_value;
    bool m_relative;
    bool m_loop;
    double m_currentPoint;
    double m_carriedValue;
    double m_secondCarriedValue;
};

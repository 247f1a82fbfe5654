/*
 * Runs one step of an effect: Advance moves a phase by elapsed time and rate, asks the pattern for
 * the value there and scales it. The pattern is a borrowed pointer that SerializeFields leaves
 * out, so Advance does nothing until one is set. The carried values and the current point are kept
 * between ticks and handed to each evaluation.
 */
#include "ShowDataObjects/EffectPlaybackNodeC.h"

#include <cmath>

#include "PersistentStorage/TambFile.h"
#include "ShowDataObjects/StepListC.h"

namespace {
// Windings of a phase that are taken one period at a time; beyond them the
// remainder is computed at once.
constexpr int WIND_BACK_STEPS = 16;
} // namespace

EffectPlaybackNodeC::EffectPlaybackNodeC(std::int32_t stepNumber)
    : m_mode(0)
    , m_stepNumber(stepNumber)
    , m_size(10.0)
    , m_pattern(nullptr)
    , m_duration(5000.0)
    , m_period(5000.0)
    , m_phase(0.0)
    , m_paused(false)
    , m_value(0.0)
    , m_relative(true)
    , m_loop(true)
    , m_currentPoint(-1.0)
    , m_carriedValue(0.0)
    , m_secondCarriedValue(-1.0)
{
}

void EffectPlaybackNodeC::SetPattern(const StepListC* pattern)
{
    m_pattern = pattern;
    if (pattern == nullptr)
        m_value = 0.0;
}

bool EffectPlaybackNodeC::Advance(const TickC& tick)
{
    if (m_pattern == nullptr)
        return false;
    double s = tick.size;
    double r = tick.rate;
    double e = tick.vertical;
    double f = tick.angle;
    double h = tick.horizontal;
    // An absolute pattern is not scaled: size and form factors are neutral here, and m_size is
    // left out at the end.
    if (!m_pattern->IsRelative()) {
        s = 1.0;
        e = 1.0;
        h = 1.0;
    }
    if (m_pattern->GetDimensionCount() != 2) {
        h = 1.0;
        e = 1.0;
        f = 0.0;
    } else if (s > 0.0 && s != 1.0) {
        // Done before the form factors enter s, so they do not alter the speed. Size 2.0 at rate
        // 1.0 gives 0.5, so the doubled figure takes twice as long.
        r /= s;
    }
    if ((m_mode & 1) == 0) {
        if (h != 1.0)
            s *= h;
    } else if (e != 1.0) {
        s *= e;
    }

    if (!m_paused)
        m_phase += tick.elapsed * r;
    // Also answered when wrapping is not allowed; the phase then keeps growing.
    const bool wrapped = m_phase > m_period;
    if (wrapped && m_period > 0.0 && tick.wrapAllowed) {
        int steps = 0;
        // With period 5000, a phase of 12000 goes to 7000 and then 2000, while exactly 5000 stays.
        while (m_phase > m_period && steps++ < WIND_BACK_STEPS)
            m_phase -= m_period;
        if (m_phase > m_period) {
            // Far beyond the period (a long pause of the engine, or stored
            // nonsense): the same remainder without the walk.
            const double rest = std::fmod(m_phase, m_period);
            // An exact multiple becomes the full period, as the walk would leave it: 100000 is
            // 20000 after 16 steps, then 5000.
            m_phase = rest > 0.0 ? rest : m_period;
        }
    }

    if (m_phase <= 0.0 || !(m_duration > 0.0)) {
        m_value = 0.0;
    } else {
        double x = m_phase / m_duration;
        // Used when the tick carries no random phase; anything written to it is lost on return.
        double noRandom = -1.0;
        double& random = tick.randomPhase != nullptr ? *tick.randomPhase : noRandom;
        m_value = m_pattern->Evaluate(x, m_mode, tick.channel, f, tick.fadeInLevel, m_carriedValue, m_currentPoint,
                                      m_secondCarriedValue, random, tick.clock);
        // Taken back from x, so that a position changed by Evaluate carries into the next tick.
        m_phase = x * m_duration;
    }
    if (m_pattern->IsRelative())
        m_value = m_size * m_value * s;
    return wrapped;
}

void EffectPlaybackNodeC::UpdateCurrentPoint(bool skip, const ParamLevelC* channel)
{
    // Set before the checks, so that each early return leaves -1.0, meaning no point.
    m_currentPoint = -1.0;
    if (skip || channel == nullptr || m_pattern == nullptr)
        return;
    if (const StepPointC* point = m_pattern->PointAtTime(0.0, channel))
        m_currentPoint = point->GetNumber();
}

void EffectPlaybackNodeC::CopyFrom(const EffectPlaybackNodeC& other)
{
    *this = other;
}

void EffectPlaybackNodeC::SerializeFields(TambFile& archive)
{
    std::int32_t stepNumber = m_stepNumber;
    std::int32_t mode = m_mode;
    archive.SerializeInt(stepNumber)
        .SerializeDouble(m_value)
        .SerializeInt(mode)
        .SerializeBool(m_relative)
        .SerializeDouble(m_size)
        .SerializeBool(m_loop)
        .SerializeDouble(m_duration)
        .SerializeDouble(m_period)
        .SerializeDouble(m_phase)
        .SerializeBool(m_paused)
        .SerializeDouble(m_carriedValue)
        .SerializeDouble(m_currentPoint)
        .SerializeDouble(m_secondCarriedValue);
    // The node keeps the step number it was found by.
    m_mode = mode;
}

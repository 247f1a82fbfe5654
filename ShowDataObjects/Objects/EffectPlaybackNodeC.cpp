/*
 * Prepares a node between ticks and moves its fields to and from the archive; the advance itself
 * is inline in the header. The pattern and the search cursor are not archived, so SetPattern has
 * to bind a loaded node before it can move.
 */
#include "ShowDataObjects/Objects/EffectPlaybackNodeC.h"

#include "Archive/TambFile.h"
#include "ShowDataObjects/Objects/StepListC.h"

// With a pattern bound, a first tick of 50 ms at an effective rate of 1 moves the phase to 50,
// which is 50 / 5000 = 0.01 of the pattern.
EffectPlaybackNodeC::EffectPlaybackNodeC(std::int32_t stepNumber)
    : m_mode(0)
    , m_stepNumber(stepNumber)
    , m_size(10.0)
    , m_pattern(nullptr)
    , m_duration(5000.0)
    , m_period(5000.0)
    , m_phase(0.0)
    , m_value(0.0)
    , m_currentPoint(-1.0)
    , m_carriedValue(0.0)
    , m_secondCarriedValue(-1.0)
    , m_cursor(0)
    , m_paused(false)
    , m_relative(true)
    , m_loop(true)
{
}

void EffectPlaybackNodeC::SetPattern(const StepListC* pattern)
{
    m_pattern = pattern;
    // Advance returns early without a pattern, so the last output would otherwise stand.
    if (pattern == nullptr)
        m_value = 0.0;
}

void EffectPlaybackNodeC::UpdateCurrentPoint(bool skip, const ParamLevelC* channel)
{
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
    // Loading reads into this copy and drops it; the field is still read so that those after it
    // line up.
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

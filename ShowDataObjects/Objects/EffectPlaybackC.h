#pragma once
// The live playback state of the effects running on one channel parameter
// (the value of level kind 8): a node per driving effect step (newest
// first), the fade in and fade out of the whole effect, its remaining run
// time and its random rate. The playback engine advances it on every fade
// tick with the elapsed milliseconds (Advance) and then applies it to the
// parameter's fading value (ApplyTo); nothing here reads a clock or sleeps.
// Random draws depend only on their seed; the clock given (the system's by
// default) stands in only for a seed of 0.
//
// Patterns are not stored with the value: after loading the engine binds
// the nodes to the steps of the running effect (BindPatterns), whose
// patterns are its timeline copies. No lock: the engine holds the context
// lock.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ShowDataObjects/Core/ForeignLevelValueC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/EffectPlaybackNodeC.h"
#include "ShowDataObjects/Objects/EffectPlaybackNodeListC.h"

class EffectC;
class ParamLevelC;
class StepListC;
class TambFile;

namespace Platform {
class IClockC;
}

class EffectPlaybackC : public ForeignLevelValueC {
public:
    static constexpr std::int32_t STATE_STOPPED = 0;
    static constexpr std::int32_t STATE_FADING_IN = 1;
    static constexpr std::int32_t STATE_RUNNING = 2;
    static constexpr std::int32_t STATE_FADING_OUT = 3;

    // Fade modes: 1 the fade scales the size, 3 the size and the rate; as
    // the fade-out mode 2 marks an effect that has run out and holds.
    static constexpr std::int32_t MODE_STOP_AND_FADE = 0;
    static constexpr std::int32_t MODE_SCALE_SIZE = 1;
    static constexpr std::int32_t MODE_HOLD = 2;
    static constexpr std::int32_t MODE_SCALE_SIZE_AND_RATE = 3;

    static constexpr std::int32_t UNLIMITED = -1;

    // Stopped, no nodes; clock stands in for chance (null: the system
    // clock; must outlive the value).
    explicit EffectPlaybackC(Platform::IClockC* clock = nullptr);
    ~EffectPlaybackC() override;

    // Values made with new come from one arena of their own (SlabArenaC),
    // side by side in the order they are made: a fade step advances them all.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t /*size*/, void* where) noexcept { return where; }
    static void operator delete(void* value, std::size_t size) noexcept;

    // ---- ForeignLevelValueC ---------------------------------------------------------
    // The defaults; every node is deleted. Reports.
    void Reset() override;
    // Every field and node of other (an EffectPlaybackC).
    void CopyFrom(const ForeignLevelValueC& other) override;
    // One object of version 0: the node count, state, fade modes, remaining
    // time, fade times, elapsed, fade-in level, random phase, rate factor and
    // range, last-cycle threshold; then per node its step number and fields.
    // Loading starts from the defaults; an archive opened without run state
    // loads the value stopped. A damaged archive loads what is sound.
    void Serialize(TambFile& archive) override;

    // ---- nodes ----------------------------------------------------------------------
    // The node of the step; with create a new one at the head of the list.
    EffectPlaybackNodeC* FindNode(std::int32_t stepNumber, bool create);
    // Finds or creates the node and starts it afresh on the pattern.
    void SetNode(std::int32_t stepNumber, double size, double phase, const StepListC* pattern, double period,
                 std::int32_t mode, double durationMs, bool loop, double carriedValue);
    // An existing node: period and phase follow a new duration (when the
    // old one is not 0); the size is set.
    void RescaleNode(std::int32_t stepNumber, double size, double durationMs);
    // Every node gets the pattern of the effect's step of its number; a node
    // whose step is missing becomes inert (no pattern, value 0).
    void BindPatterns(const EffectC& effect);
    std::size_t NodeCount() const;
    const EffectPlaybackNodeListC& Nodes() const { return m_nodes; }

    // ---- fades ------------------------------------------------------------------------
    // A time of -1 keeps the current one; the modes are always set.
    void SetFades(std::int32_t fadeInTime, std::int32_t fadeInMode, std::int32_t fadeOutTime,
                  std::int32_t fadeOutMode);
    void StartFadeIn(double level);
    // Starts the fade out (time -1 keeps the fade-out time). A second call
    // during a fade out ends it at once; without hold a fade-out time of 0
    // stops the effect.
    void StartFadeOut(std::int32_t time, bool hold);
    // The rate factor range (percent) and a factor drawn in it.
    void SetRateRange(double lowPercent, double highPercent, double seed);
    void DrawRandomPhase(bool draw, double seed);

    // ---- ticks ------------------------------------------------------------------------
    // One fade tick of dt ms at size s and rate r, with the engine's scale
    // values d (even modes), e (odd modes) and f (angle), for the channel
    // entry (may be null). Inline (below the class), as ApplyTo: the engine
    // runs both for every value on every tick.
    inline void Advance(std::int32_t dt, double s, double r, double d, double e, double f,
                        const ParamLevelC* channel);
    // Puts this tick's result into the fading value: the relative nodes'
    // sum as its output offset (faded with a stop-and-fade exit), the
    // absolute nodes as its target. Stopped: offset 0. Nothing for null.
    inline void ApplyTo(ParamValueC* value) const;
    // Whether ApplyTo sets nothing but the offset this tick: stopped, or
    // every node relative or inert.
    inline bool SetsOffsetOnly() const;
    // The offset ApplyTo sets when it sets nothing else.
    inline double RelativeSum() const;

    // ---- fields -----------------------------------------------------------------------
    std::int32_t GetState() const { return m_state; }
    double GetFadeInLevel() const { return m_fadeInLevel; }
    std::int32_t GetFadeInTime() const { return m_fadeInTime; }
    std::int32_t GetFadeOutTime() const { return m_fadeOutTime; }
    std::int32_t GetElapsed() const { return m_elapsed; }
    std::int32_t GetFadeInMode() const { return m_fadeInMode; }
    std::int32_t GetFadeOutMode() const { return m_fadeOutMode; }
    std::int32_t GetRemainingTime() const { return m_remainingTime; }
    std::int32_t GetLastCycleThreshold() const { return m_lastCycleThreshold; }
    double GetRandomPhase() const { return m_randomPhase; }
    double GetRateFactor() const { return m_rateFactor; }
    double GetRateRangeHigh() const { return m_rateRangeHigh; }
    double GetRateRangeLow() const { return m_rateRangeLow; }

    void SetState(std::int32_t state) { m_state = state; }
    void SetRemainingTime(std::int32_t ms) { m_remainingTime = ms; }
    void SetLastCycleThreshold(std::int32_t ms) { m_lastCycleThreshold = ms; }
    void SetElapsed(std::int32_t ms) { m_elapsed = ms; }
    // The level an absolute pattern starts from and uses as its base; unlike
    // StartFadeIn the state and elapsed time stay.
    void SetFadeInLevel(double level) { m_fadeInLevel = level; }
    void SetRateFactor(double factor) { m_rateFactor = factor; }
    void SetClock(Platform::IClockC* clock) { m_clock = clock; }

private:
    void SetDefaults();
    Platform::IClockC& Chance() const;
    // The fade-out still to go, 1 .. 0 (0 without a fade-out time).
    double FadeOutLeft() const;
    // Advance's steps for a fading effect or one with a run time: the fades
    // scale s and r, the states move on; false when the nodes do not
    // advance this tick.
    bool AdvanceRunState(std::int32_t dt, double& s, double& r);
    // ApplyTo's step for one node: a relative node adds to offset, an
    // absolute one sets the fading value.
    inline void ApplyNode(const EffectPlaybackNodeC& node, ParamValueC* value, double& offset) const;
    // A relative node's share of the offset (faded with a stop-and-fade
    // exit).
    inline double RelativeShare(const EffectPlaybackNodeC& node) const;
    // The parts of Advance and ApplyTo that few values need: a new rate
    // factor (drawn when the first node wraps), the nodes after the first.
    void DrawRateFactor();
    // r is the rate the first node ran at.
    void AdvanceOlderNodes(std::int32_t dt, double s, double r, double d, double e, double f,
                           const ParamLevelC* channel);
    // What a tick hands every node of this value.
    EffectPlaybackNodeC::TickC MakeTick(std::int32_t dt, double s, double r, double d, double e, double f,
                                        const ParamLevelC* channel)
    {
        EffectPlaybackNodeC::TickC tick;
        tick.elapsed = dt;
        tick.size = s;
        tick.rate = r;
        tick.horizontal = d;
        tick.vertical = e;
        tick.angle = f;
        tick.channel = channel;
        tick.wrapAllowed = m_lastCycleThreshold <= m_remainingTime;
        tick.fadeInLevel = m_fadeInLevel;
        tick.randomPhase = &m_randomPhase;
        tick.clock = m_clock;
        return tick;
    }
    void ApplyOlderNodes(ParamValueC* value, double& offset) const;

    // The fields a tick reads first, then the nodes; the fields of draws
    // and fade set-up last. The fade-out time fills the space the node
    // list leaves at its end.
    std::int32_t m_state;
    std::int32_t m_elapsed;
    std::int32_t m_remainingTime;
    std::int32_t m_lastCycleThreshold;
    std::int32_t m_fadeInMode;
    std::int32_t m_fadeOutMode;
    std::int32_t m_fadeInTime;
    double m_fadeInLevel;
    double m_rateFactor;
    double m_randomPhase;
    [[no_unique_address]] EffectPlaybackNodeListC m_nodes;
    std::int32_t m_fadeOutTime;
    double m_rateRangeHigh;
    double m_rateRangeLow;
    Platform::IClockC* m_clock;
};

inline void EffectPlaybackC::Advance(std::int32_t dt, double s, double r, double d, double e, double f,
                                     const ParamLevelC* channel)
{
    const std::int64_t elapsed = static_cast<std::int64_t>(m_elapsed) + dt;
    // A running effect without a run time limit is the usual case.
    if (m_state != STATE_RUNNING || m_remainingTime != UNLIMITED) {
        if (m_state == STATE_STOPPED)
            return;
        m_elapsed = static_cast<std::int32_t>(std::clamp<std::int64_t>(elapsed, INT32_MIN, INT32_MAX));
        if (!AdvanceRunState(dt, s, r))
            return;
    } else {
        m_elapsed = static_cast<std::int32_t>(std::clamp<std::int64_t>(elapsed, INT32_MIN, INT32_MAX));
    }
    if (m_nodes.empty())
        return;

    // A wrap of the first node draws a new rate factor.
    const double rateFactor = m_rateFactor;
    if (rateFactor > 0.0)
        r *= rateFactor;
    if (m_nodes.front().Advance(MakeTick(dt, s, r, d, e, f, channel)) && rateFactor >= 0.0)
        DrawRateFactor();
    if (m_nodes.HasOlder())
        AdvanceOlderNodes(dt, s, r, d, e, f, channel);
}

inline void EffectPlaybackC::ApplyTo(ParamValueC* value) const
{
    if (value == nullptr)
        return;
    // The offset is this tick's sum, not added to the last tick's.
    double offset = 0.0;
    if (m_state != STATE_STOPPED && !m_nodes.empty()) {
        ApplyNode(m_nodes.front(), value, offset);
        if (m_nodes.HasOlder())
            ApplyOlderNodes(value, offset);
    }
    value->SetOffset(offset);
}

inline void EffectPlaybackC::ApplyNode(const EffectPlaybackNodeC& node, ParamValueC* value, double& offset) const
{
    if (node.GetPattern() == nullptr)
        return; // inert: its step is gone
    if (node.IsRelative()) {
        offset += RelativeShare(node);
    } else if (m_state == STATE_FADING_IN) {
        value->SetStart(m_fadeInLevel);
        value->SetTargetValue(node.GetValue());
        value->SetDelay(m_fadeInTime);
        value->SetElapsed(m_elapsed);
    } else if (m_state == STATE_FADING_OUT && m_fadeOutMode != MODE_HOLD) {
        value->SetStart(node.GetValue());
        value->SetDelay(m_fadeOutTime);
        value->SetElapsed(m_elapsed);
    } else {
        value->Start(node.GetValue(), 0, 0);
    }
}

inline double EffectPlaybackC::RelativeShare(const EffectPlaybackNodeC& node) const
{
    double contribution = node.GetValue();
    if (m_state == STATE_FADING_OUT && m_fadeOutMode == MODE_STOP_AND_FADE)
        contribution *= FadeOutLeft();
    return contribution;
}

inline bool EffectPlaybackC::SetsOffsetOnly() const
{
    if (m_state == STATE_STOPPED || m_nodes.empty())
        return true;
    auto offsetOnly = [](const EffectPlaybackNodeC& node) { return node.GetPattern() == nullptr || node.IsRelative(); };
    if (!offsetOnly(m_nodes.front()))
        return false;
    for (const EffectPlaybackNodeC& node : m_nodes.Older())
        if (!offsetOnly(node))
            return false;
    return true;
}

inline double EffectPlaybackC::RelativeSum() const
{
    // The same sum in the same order as ApplyTo's.
    double offset = 0.0;
    if (m_state == STATE_STOPPED || m_nodes.empty())
        return offset;
    if (m_nodes.front().GetPattern() != nullptr)
        offset += RelativeShare(m_nodes.front());
    for (const EffectPlaybackNodeC& node : m_nodes.Older())
        if (node.GetPattern() != nullptr)
            offset += RelativeShare(node);
    return offset;
}

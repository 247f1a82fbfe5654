/*
 * Keeps the run-time state of a playing effect: one node per step number, and a fade, duration and
 * random-rate state that the nodes share. SetNode and SetFades fill it, StartFadeIn and
 * StartFadeOut switch the state, and AdvanceRunState moves it on from fading in to running to
 * fading out while scaling the size and rate of a tick. BindPatterns ties the nodes to the
 * patterns of an effect's steps. Serialize stores the shared state first and then the nodes,
 * because loading needs the count before it can read them.
 */
#include "ShowDataObjects/Objects/EffectPlaybackC.h"

#include <algorithm>
#include <cstdint>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "Platform/Clock.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/RangeNumbers.h"
#include "ShowDataObjects/Core/SlabArenaC.h"
#include "ShowDataObjects/Objects/EffectC.h"

namespace {

// A stored node takes at least its step number.
constexpr std::uint32_t MIN_NODE_BYTES = 8;

bool ScalesSize(std::int32_t mode)
{
    return mode == EffectPlaybackC::MODE_SCALE_SIZE || mode == EffectPlaybackC::MODE_SCALE_SIZE_AND_RATE;
}

} // namespace

namespace {

// Kept for the life of the process, as the live values' arena. Slots start
// on cache lines.
SlabArenaC& EffectValueArena()
{
    // Allocated once and never deleted, so a value destroyed late in process exit can still give
    // back its slot.
    static SlabArenaC* const arena = new SlabArenaC(sizeof(EffectPlaybackC), 64);
    return *arena;
}

} // namespace

void* EffectPlaybackC::operator new(std::size_t size)
{
    return EffectValueArena().AllocateFor(size, 0);
}

void EffectPlaybackC::operator delete(void* value, std::size_t size) noexcept
{
    EffectValueArena().FreeFor(value, size, 0);
}

EffectPlaybackC::EffectPlaybackC(Platform::IClockC* clock) : m_clock(clock)
{
    SetDefaults();
}

EffectPlaybackC::~EffectPlaybackC() = default;

// Does not notify the owner, so the constructor and a loading Serialize can use it without
// reporting a change; Reset adds the report.
void EffectPlaybackC::SetDefaults()
{
    m_nodes.clear();
    m_state = STATE_STOPPED;
    m_fadeInLevel = 0.0;
    m_fadeInTime = 1000;
    m_fadeOutTime = 1000;
    m_elapsed = 0;
    m_fadeInMode = MODE_SCALE_SIZE;
    m_fadeOutMode = MODE_SCALE_SIZE;
    m_remainingTime = UNLIMITED;
    m_lastCycleThreshold = -1;
    m_randomPhase = -1.0;
    m_rateFactor = -1.0;
    m_rateRangeHigh = -1.0;
    m_rateRangeLow = -1.0;
}

// Every random draw here goes through this clock. One given to the constructor is used for all
// later draws, so it must outlive the value; null falls back to the shared system clock.
Platform::IClockC& EffectPlaybackC::Chance() const
{
    return m_clock != nullptr ? *m_clock : Platform::SystemClockC::Instance();
}

void EffectPlaybackC::Reset()
{
    SetDefaults();
    NotifyOwner();
}

// Another kind of value, or this value itself, changes nothing and reports nothing. The clock is
// not copied: the target goes on drawing from its own.
void EffectPlaybackC::CopyFrom(const ForeignLevelValueC& other)
{
    const auto* source = dynamic_cast<const EffectPlaybackC*>(&other);
    if (!VEK_ASSERT_TEXT(source != nullptr, "EffectPlaybackC::CopyFrom: not a playback value") || source == this)
        return;
    m_nodes = source->m_nodes;
    m_state = source->m_state;
    m_fadeInLevel = source->m_fadeInLevel;
    m_fadeInTime = source->m_fadeInTime;
    m_fadeOutTime = source->m_fadeOutTime;
    m_elapsed = source->m_elapsed;
    m_fadeInMode = source->m_fadeInMode;
    m_fadeOutMode = source->m_fadeOutMode;
    m_remainingTime = source->m_remainingTime;
    m_lastCycleThreshold = source->m_lastCycleThreshold;
    m_randomPhase = source->m_randomPhase;
    m_rateFactor = source->m_rateFactor;
    m_rateRangeHigh = source->m_rateRangeHigh;
    m_rateRangeLow = source->m_rateRangeLow;
    NotifyOwner();
}

// ---- nodes ------------------------------------------------------------------------

EffectPlaybackNodeC* EffectPlaybackC::FindNode(std::int32_t stepNumber, bool create)
{
    for (EffectPlaybackNodeC& node : m_nodes)
        if (node.GetStepNumber() == stepNumber)
            return &node;
    if (!create)
        return nullptr;
    // A new node becomes the head of the list, so the order runs from the newest step to the
    // oldest.
    return &m_nodes.PushFront(stepNumber);
}

// Reuses the node of this step number if there is one and overwrites its settings, so a step never
// gets a second node. A missing pattern counts as not relative.
void EffectPlaybackC::SetNode(std::int32_t stepNumber, double size, double phase, const StepListC* pattern,
                              double period, std::int32_t mode, double durationMs, bool loop, double carriedValue)
{
    EffectPlaybackNodeC* node = FindNode(stepNumber, true);
    const bool relative = pattern != nullptr && pattern->IsRelative();
    node->SetSize(size);
    node->SetPattern(pattern);
    node->SetRelative(relative);
    node->SetDuration(durationMs);
    node->SetMode(mode);
    node->SetPaused(false);
    node->SetPeriod(period);
    node->SetPhase(phase);
    // A relative pattern starts from 0 whatever the caller passes; otherwise the carried value is
    // kept.
    node->SetCarriedValue(relative ? 0.0 : carriedValue);
    node->SetSecondCarriedValue(-1.0);
    node->SetCurrentPoint(-1.0);
    node->SetLoop(loop);
}

// Changes a node without restarting it, and never creates one. Period and phase are scaled by the
// same factor, which keeps the place in the cycle: going from a duration of 2000 to 4000, a period
// of 1000 and a phase of 250 become 2000 and 500, still a quarter. With a duration of 0 there is
// no factor, so only the size changes.
void EffectPlaybackC::RescaleNode(std::int32_t stepNumber, double size, double durationMs)
{
    EffectPlaybackNodeC* node = FindNode(stepNumber, false);
    if (node == nullptr)
        return;
    if (node->GetDuration() != 0.0) {
        const double factor = durationMs / node->GetDuration();
        node->SetPeriod(node->GetPeriod() * factor);
        node->SetPhase(node->GetPhase() * factor);
        node->SetDuration(durationMs);
    }
    node->SetSize(size);
}

// Looks up each node's step by number in the effect. A node whose step is gone gets a null pattern
// but stays in the list.
void EffectPlaybackC::BindPatterns(const EffectC& effect)
{
    for (EffectPlaybackNodeC& node : m_nodes) {
        const ShowObjectC* step = nullptr;
        auto it = effect.Steps().Objects().find(static_cast<double>(node.GetStepNumber()));
        if (it != effect.Steps().Objects().end())
            step = it->second;
        node.SetPattern(step != nullptr ? &static_cast<const EffectStepC*>(step)->Pattern() : nullptr);
    }
}

std::size_t EffectPlaybackC::NodeCount() const
{
    return m_nodes.size();
}

// ---- fades ------------------------------------------------------------------------

void EffectPlaybackC::SetFades(std::int32_t fadeInTime, std::int32_t fadeInMode, std::int32_t fadeOutTime,
                               std::int32_t fadeOutMode)
{
    // A time of -1 keeps the present one; the modes are replaced in any case.
    if (fadeInTime != -1)
        m_fadeInTime = fadeInTime;
    if (fadeOutTime != -1)
        m_fadeOutTime = fadeOutTime;
    m_fadeInMode = fadeInMode;
    m_fadeOutMode = fadeOutMode;
}

void EffectPlaybackC::StartFadeIn(double level)
{
    m_elapsed = 0;
    m_fadeInLevel = level;
    m_state = STATE_FADING_IN;
}

void EffectPlaybackC::StartFadeOut(std::int32_t time, bool hold)
{
    // AdvanceRunState never ends a fade-out in hold mode, so a release without hold has to leave
    // that mode first.
    if (!hold && m_fadeOutMode == MODE_HOLD)
        m_fadeOutMode = MODE_STOP_AND_FADE;
    m_elapsed = 0;
    if (time != -1)
        m_fadeOutTime = time;
    // A second call during a fade-out cuts it short: the time becomes 0, overriding the one just
    // passed in, and without hold the state goes straight to stopped.
    if (m_state == STATE_FADING_OUT)
        m_fadeOutTime = 0;
    m_state = !hold && m_fadeOutTime == 0 ? STATE_STOPPED : STATE_FADING_OUT;
}

// Percentages become factors: 80 and 120 give a range of 0.8 to 1.2, from which the first rate
// factor is drawn at once.
void EffectPlaybackC::SetRateRange(double lowPercent, double highPercent, double seed)
{
    m_rateRangeLow = lowPercent / 100.0;
    m_rateRangeHigh = highPercent / 100.0;
    m_rateFactor = RandomInRange(m_rateRangeLow, m_rateRangeHigh, seed, Chance());
}

void EffectPlaybackC::DrawRandomPhase(bool draw, double seed)
{
    if (draw)
        m_randomPhase = RandomInRange(0.0, 1.0, seed, Chance());
}

// The share of the fade-out still to come: 250 ms into 1000 ms leaves 0.75. A time of 0 or less
// returns 0 before the division.
double EffectPlaybackC::FadeOutLeft() const
{
    if (m_fadeOutTime <= 0)
        return 0.0;
    return 1.0 - static_cast<double>(m_elapsed) / m_fadeOutTime;
}

// ---- ticks ------------------------------------------------------------------------

bool EffectPlaybackC::AdvanceRunState(std::int32_t dt, double& s, double& r)
{
    if (m_state == STATE_FADING_IN) {
        if (m_fadeInTime <= 0 || m_elapsed >= m_fadeInTime) {
            m_state = STATE_RUNNING;
        } else {
            // 250 ms into a fade-in of 1000 ms gives 0.25, for the size alone or for size and
            // rate.
            const double k = static_cast<double>(m_elapsed) / m_fadeInTime;
            if (ScalesSize(m_fadeInMode))
                s *= k;
            if (m_fadeInMode == MODE_SCALE_SIZE_AND_RATE)
                r *= k;
        }
    } else if (m_state == STATE_FADING_OUT) {
        if (m_elapsed >= m_fadeOutTime && m_fadeOutMode != MODE_HOLD) {
            // A remaining time of 0 marks a fade-out that began because the duration ran out. Such
            // an effect ends in hold mode and stays in the fading-out state; any other one ends
            // stopped.
            const bool ranOut = m_remainingTime == 0;
            if (ranOut)
                m_fadeOutMode = MODE_HOLD;
            StartFadeOut(0, ranOut);
        } else {
            const double k = FadeOutLeft();
            if (ScalesSize(m_fadeOutMode))
                s *= k;
            if (m_fadeOutMode == MODE_SCALE_SIZE_AND_RATE)
                r *= k;
        }
        if (m_fadeOutMode == MODE_STOP_AND_FADE || m_fadeOutMode == MODE_HOLD)
            return false;
    } else if (m_remainingTime != UNLIMITED) {
        // The countdown follows the rate: 40 ms at rate 0.5 takes off 20. The subtraction is done
        // in 64 bits and clamped, so a large step cannot wrap around.
        const std::int64_t left = static_cast<std::int64_t>(m_remainingTime) - TruncateToInt32(dt * r);
        m_remainingTime = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
        // Only a value below 0 starts the fade-out: 30 left minus 40 does, exactly 0 waits for the
        // next tick. It is then set to 0, the mark that the end of the fade-out looks for.
        if (m_remainingTime < 0) {
            m_elapsed = 0;
            m_state = STATE_FADING_OUT;
            m_remainingTime = 0;
        }
    }
    return true;
}

// Passes the previous factor as the seed of the new draw, where SetRateRange passes the caller's.
void EffectPlaybackC::DrawRateFactor()
{
    m_rateFactor = RandomInRange(m_rateRangeLow, m_rateRangeHigh, m_rateFactor, Chance());
}

void EffectPlaybackC::AdvanceOlderNodes(std::int32_t dt, double s, double r, double d, double e, double f,
                                        const ParamLevelC* channel)
{
    EffectPlaybackNodeC::TickC tick = MakeTick(dt, s, r, d, e, f, channel);
    for (EffectPlaybackNodeC& node : m_nodes.Older()) {
        if (m_rateFactor > 0.0)
            tick.rate *= m_rateFactor;
        node.Advance(tick);
    }
}

void EffectPlaybackC::ApplyOlderNodes(ParamValueC* value, double& offset) const
{
    for (const EffectPlaybackNodeC& node : m_nodes.Older())
        ApplyNode(node, value, offset);
}

// ---- archive ----------------------------------------------------------------------

void EffectPlaybackC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "EffectPlaybackC");
    if (!scope.Began())
        return;
    const bool storing = archive.IsStoring();
    // Loading starts from the defaults, which also drops the old nodes; when the scope did not
    // begin, the value is left as it was.
    if (!storing)
        SetDefaults();
    std::int32_t count = static_cast<std::int32_t>(NodeCount());
    archive.SerializeInt(count)
        .SerializeInt(m_state)
        .SerializeInt(m_fadeInMode)
        .SerializeInt(m_fadeOutMode)
        .SerializeInt(m_remainingTime)
        .SerializeInt(m_fadeInTime)
        .SerializeInt(m_fadeOutTime)
        .SerializeInt(m_elapsed)
        .SerializeDouble(m_fadeInLevel)
        .SerializeDouble(m_randomPhase)
        .SerializeDouble(m_rateFactor)
        .SerializeDouble(m_rateRangeLow)
        .SerializeDouble(m_rateRangeHigh)
        .SerializeInt(m_lastCycleThreshold);
    if (storing) {
        for (EffectPlaybackNodeC& node : m_nodes) {
            archive.StoreInt(node.GetStepNumber());
            node.SerializeFields(archive);
        }
        return;
    }
    // The run state is only what an archive with run state holds.
    if (!archive.GetRunStateFlag()) {
        m_state = STATE_STOPPED;
        m_elapsed = 0;
    }
    // A count that does not fit ends the load with the shared state read and no nodes.
    if (!ArchiveCountFits(archive, count, MIN_NODE_BYTES, "EffectPlaybackC: node count beyond the data"))
        return;
    // Nodes come back in their stored order (the head first).
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t stepNumber = 0;
        const std::uint32_t before = archive.GetPosition();
        archive.SerializeInt(stepNumber);
        // Without this check, a read that takes nothing would add a node for step 0.
        if (archive.GetPosition() == before)
            break; // the data ended
        // A step number stored twice fills the same node again, so the later fields win and each
        // step keeps one node.
        EffectPlaybackNodeC* node = FindNode(stepNumber, false);
        if (node == nullptr)
            node = &m_nodes.PushBack(stepNumber);
        node->SerializeFields(archive);
    }
}

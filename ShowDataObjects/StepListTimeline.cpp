// The timeline form of StepListC: conversion, the point in force at a time
// and the per-tick evaluation.
#include "ShowDataObjects/StepListC.h"

#include <algorithm>
#include <cmath>

#include "Platform/Clock.h"
#include "ShowDataObjects/ChannelLevelListC.h"
#include "ShowDataObjects/ObjectNumbers.h"
#include "ShowDataObjects/ParamLevelC.h"
#include "ShowDataObjects/RangeNumbers.h"

namespace {

// The point has on levels and the channel has none there.
bool LacksChannel(const StepPointC* point, const ParamLevelC* channel)
{
    // A point without on levels counts as covering the channel, so neither the search nor the
    // evaluation skips it.
    const ChannelLevelListC* levels = point->OnLevels();
    return levels != nullptr && levels->FindChannel(channel->GetChannel()) == nullptr;
}

} // namespace

// Rewrites step lengths as fractions of one cycle, numbering each point by its start. With a cycle
// of 10 and steps of 2 and 3, the points land at 0 and 0.2, and an in time of 1 on the second
// becomes 0.2 + 0.1 = 0.3. A second run would read these starts as step lengths.
void StepListC::ConvertToTimeline(double cycle)
{
    EditBatch batch(*this);
    m_points.SetAutoFill(false);
    m_points.SetCopyPrevious(false);
    // A cycle that can't be divided by leaves the points and the total time as they were, but both
    // settings above stay off.
    if (cycle == 0.0 || !std::isfinite(cycle))
        return;
    m_points.SetFirstNumber(0.0);
    const double k = 1.0 / cycle;
    double t = 0.0;

    // The loop renumbers points as it goes, so it walks a copy of the order rather than the
    // collection itself.
    std::vector<StepPointC*> order;
    order.reserve(m_points.Count());
    for (const auto& entry : m_points.Objects())
        order.push_back(static_cast<StepPointC*>(entry.second));

    for (std::size_t i = 0; i < order.size(); ++i) {
        StepPointC* point = order[i];
        if (point == nullptr)
            continue; // replaced by an earlier point's move
        if (point->GetInTime() <= 0.0)
            point->SetInTime(1.0);
        const double s = t;
        // Until it is overwritten below, a start of zero or more is the step's whole length; a
        // negative one means the length is the sum of the three times.
        if (point->GetStart() >= 0.0)
            t += k * point->GetStart();
        else
            t += k * (point->GetDwellTime() + point->GetDecayTime() + point->GetInTime());
        if (point->GetNumber() != s) {
            // A point already at s is replaced; when it is one still to come,
            // it must not be visited any more.
            StepPointC* occupant = m_points.FindOrCreate(s, false);
            if (occupant != nullptr && occupant != point) {
                auto it = std::find(order.begin() + static_cast<std::ptrdiff_t>(i) + 1, order.end(), occupant);
                if (it != order.end())
                    *it = nullptr;
            }
            m_points.Move(point->GetNumber(), s, true);
        }
        // The in time becomes a position within the cycle, while dwell and decay stay lengths.
        point->SetInTime(s + k * point->GetInTime());
        point->SetStart(s);
        point->SetDwellTime(point->GetDwellTime() * k);
        point->SetDecayTime(point->GetDecayTime() * k);
    }
    m_totalTime = TruncateToInt32(cycle);
}

// Returns the index size when no point applies: an empty index, or a time that is negative or NaN.
// With starts 0.2 and 0.6, time 0.7 gives the second point, and so does 0.1, through the wrap.
std::size_t StepListC::PositionAtTime(const std::vector<IndexEntry>& index, double time) const
{
    if (!(time >= 0.0) || index.empty())
        return index.size();
    std::size_t position = UpperPosition(index, time);
    position = position == 0 ? 0 : position - 1;
    if (time < index[position].point->GetStart())
        position = index.size() - 1; // the end of the previous cycle
    return position;
}

// With a channel given, walks backwards round the cycle to the nearest point covering it; coming
// back to the first candidate means none does.
StepPointC* StepListC::PointAtTime(double time, const ParamLevelC* channel) const
{
    const std::vector<IndexEntry>& index = Index();
    const std::size_t position = PositionAtTime(index, time);
    if (position >= index.size())
        return nullptr;
    StepPointC* point = index[position].point;
    if (channel == nullptr)
        return point;
    StepPointC* const first = point;
    while (LacksChannel(point, channel)) {
        point = PointBefore(point->GetNumber(), true);
        if (point == nullptr || point == first)
            return nullptr;
    }
    return point;
}

// The caller keeps time and the four reference values between ticks. While the point in force
// stays the same, only the final ValueAt runs; on a change, the fade is first handed from point to
// point.
double StepListC::Evaluate(double& time, int coordinate, const ParamLevelC* channel, double angle, double baseValue,
                           double& carried, double& currentPoint, double& previousPoint, double& randomPosition,
                           Platform::IClockC* clock) const
{
    if (coordinate >= m_dimensionCount || coordinate < 0)
        return 0.0;
    if (m_relative)
        baseValue = 0.0;
    if (time < 0.0)
        time = 0.0;

    const std::vector<IndexEntry>& index = Index();
    const std::size_t count = index.size();
    std::size_t rPosition = PositionAtTime(index, time);
    // The point faded to is usually the one in force, or the one before it.
    const std::size_t pPosition = PositionOf(index, previousPoint, rPosition);
    StepPointC* p = pPosition < count ? index[pPosition].point : nullptr;

    if (rPosition < count && index[rPosition].number != currentPoint) {
        // A negative position selects playing in order; otherwise it holds the last draw and feeds
        // the next.
        const bool random = randomPosition >= 0.0;
        std::size_t position = rPosition;
        if (random) {
            Platform::IClockC& chance = clock != nullptr ? *clock : Platform::SystemClockC::Instance();
            randomPosition = RandomInRange(0.0, 1.0, randomPosition, chance);
            std::size_t drawn = PositionAtTime(index, randomPosition);
            // Only one redraw is made, so the same point can still come up twice running.
            if (drawn < count && index[drawn].number == currentPoint) {
                randomPosition = RandomInRange(0.0, 1.0, randomPosition, chance);
                drawn = PositionAtTime(index, randomPosition);
            }
            if (drawn < count)
                rPosition = drawn;
            position = rPosition;
        } else {
            // The point after the current one, wrapping to the first.
            const std::size_t current = PositionOf(index, currentPoint, pPosition);
            // If the current point is no longer in the index, playing resumes at the next higher
            // number.
            position = current < count ? current + 1 : UpperPosition(index, currentPoint);
            if (position >= count)
                position = 0;
        }
        StepPointC* const r = index[rPosition].point;
        // Each point is visited at most once on the way to r.
        for (std::size_t visits = 0; visits < count; ++visits) {
            StepPointC* f = index[position].point;
            if (channel == nullptr || !LacksChannel(f, channel)) {
                // The old point's value must be taken before p moves on, as the new fade starts
                // from it. When the same point comes round again, it is read one full cycle after
                // its start, because time has already wrapped.
                if (p == nullptr)
                    carried = baseValue;
                else if (f == p)
                    carried = p->ValueAt(p->GetStart() + 1.0, carried, coordinate, channel, angle, baseValue);
                else
                    carried = p->ValueAt(time, carried, coordinate, channel, angle, baseValue);
                p = f;
                previousPoint = index[position].number;
            }
            if (f == r || count == 1)
                break;
            position = position + 1 < count ? position + 1 : 0;
            if (index[position].number == currentPoint)
                break;
        }
        // Moves the caller's time to the drawn point, so that the next tick continues from there.
        if (random)
            time = r->GetStart();
        currentPoint = index[rPosition].number;
    }
    // Reached when no point could be faded to, for example when every point visited lacks the
    // channel.
    if (p == nullptr)
        return baseValue;
    return p->ValueAt(time, carried, coordinate, channel, angle, baseValue);
}

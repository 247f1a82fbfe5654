// The timeline form of StepListC: the flat index of the points and the
// look-ups on it, conversion, the point in force at a time and the per-tick
// evaluation.
#include "ShowDataObjects/Objects/StepListC.h"

#include <algorithm>
#include <cmath>

#include "Platform/Clock.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/RangeNumbers.h"
#include "ShowDataObjects/Core/RotatePair.h"

namespace {

// The point has on levels and the channel has none there.
bool LacksChannel(const StepPointC* point, const ParamLevelC* channel)
{
    // A point without on levels is not tied to particular channels and so never counts as lacking
    // one.
    const ChannelLevelListC* levels = point->OnLevels();
    return levels != nullptr && levels->FindChannel(channel->GetChannel()) == nullptr;
}

} // namespace

// ---- the flat index and the look-ups on it ----------------------------------------

const std::vector<StepListC::IndexEntry>& StepListC::RebuildIndex() const
{
    m_indexSilentChanges = m_points.GetSilentChangeCount();
    // The two vectors run in parallel: position i in m_index holds copied numbers and position i
    // in m_indexPoints the point they came from. The look-ups search by halving, so the entries
    // must be in ascending order of number.
    m_index.clear();
    m_indexPoints.clear();
    m_index.reserve(m_points.Count());
    m_indexPoints.reserve(m_points.Count());
    m_indexPlain = true;
    for (const auto& entry : m_points.Objects()) {
        auto* point = static_cast<StepPointC*>(entry.second);
        IndexEntry indexed{};
        indexed.number = entry.first;
        indexed.start = point->GetStart();
        indexed.inTime = point->GetInTime();
        // After ConvertToTimeline the in time is a place in the cycle and the dwell a length, so
        // this sum is the place where the dwell ends.
        indexed.held = point->GetInTime() + point->GetDwellTime();
        for (int i = 0; i < StepPointC::COORDINATE_COUNT; ++i)
            indexed.coordinates[i] = point->GetCoordinate(i);
        indexed.baseValue = point->GetOnKind() == StepPointC::VALUE_KIND_BASE;
        indexed.hasOnLevels = point->OnLevels() != nullptr;
        indexed.hasLevels = point->HasLevels();
        m_indexPlain = m_indexPlain && !indexed.hasLevels && !indexed.hasOnLevels && !indexed.baseValue;
        m_index.push_back(indexed);
        m_indexPoints.push_back(point);
    }
    // Written as a negated comparison so that a first number that is NaN also clears the flag.
    if (!m_index.empty() && !(m_index.front().number >= 0.0))
        m_indexPlain = false;
    m_indexCount = m_index.size();
    // Positions per unit of number, used for the first guess in UpperPosition. Five points from 0
    // to 1 give 4, so 0.5 leads to position 2. With fewer than two distinct numbers it stays 0,
    // and the guess is position 0.
    m_indexScale = 0.0;
    if (m_index.size() > 1 && m_index.back().number > m_index.front().number)
        m_indexScale = static_cast<double>(m_index.size() - 1) / (m_index.back().number - m_index.front().number);
    // An index built while a batch is open is not marked valid, because the points may still
    // change before the batch ends.
    m_indexValid = m_batchDepth == 0;
    return m_index;
}

// Gives the position of the first entry whose number is greater than n, or the count when there is
// none. The index must be the one m_indexScale was computed from. NaN fails each comparison and
// ends at the count.
std::size_t StepListC::UpperPosition(const std::vector<IndexEntry>& index, double n) const
{
    const std::size_t count = index.size();
    if (count == 0)
        return 0;
    // Timeline points are mostly spread evenly: a guess from n's place
    // between the first and the last number is usually right or close.
    const double first = index.front().number;
    if (n >= index.back().number)
        return count;
    std::size_t position = 0;
    if (n > first) {
        const double place = (n - first) * m_indexScale;
        if (place > 0.0) // false for NaN as well
            position = place < static_cast<double>(count - 1) ? static_cast<std::size_t>(place) : count - 1;
    }
    constexpr int NEAR_STEPS = 4;
    std::size_t low = 0;
    std::size_t high = count;
    // The guess is at or below n, so the answer lies further on. With numbers 0, 0.25, 0.5, 0.75,
    // 1 and n = 0.6 the guess is 2, and one step reaches 3. If four steps are not enough, the
    // search by halving covers the rest.
    if (!(index[position].number > n)) {
        for (int step = 0; step < NEAR_STEPS && position < count && !(index[position].number > n); ++step)
            ++position;
        if (position == count || index[position].number > n)
            return position;
        low = position;
    } else {
        for (int step = 0; step < NEAR_STEPS && position > 0 && index[position - 1].number > n; ++step)
            --position;
        if (position == 0 || !(index[position - 1].number > n))
            return position;
        // The entry before this position is still greater than n, so the answer can't lie beyond
        // it and the upper part is left out.
        high = position;
    }
    auto it = std::upper_bound(index.begin() + static_cast<std::ptrdiff_t>(low),
                               index.begin() + static_cast<std::ptrdiff_t>(high), n,
                               [](double value, const IndexEntry& entry) { return value < entry.number; });
    return static_cast<std::size_t>(it - index.begin());
}

// Finds an exact number, or gives the count when no entry has it. The hint and its neighbour below
// are tried first; a hint equal to the count is allowed and tries the last entry.
std::size_t StepListC::PositionOf(const std::vector<IndexEntry>& index, double n, std::size_t hint) const
{
    const std::size_t count = index.size();
    if (hint < count && index[hint].number == n)
        return hint;
    if (hint > 0 && hint - 1 < count && index[hint - 1].number == n)
        return hint - 1;
    const std::size_t position = UpperPosition(index, n);
    if (position > 0 && index[position - 1].number == n)
        return position - 1;
    return count;
}

// Strictly the next point, so a point with this very number is not returned. With wrap the first
// point follows the last, except when it has the number asked about: a lone point has no
// successor.
StepPointC* StepListC::NextPoint(double number, bool wrap) const
{
    const std::vector<IndexEntry>& index = Index();
    const std::size_t position = UpperPosition(index, number);
    if (position < index.size())
        return m_indexPoints[position];
    if (wrap && !index.empty() && index.front().number != number)
        return m_indexPoints.front();
    return nullptr;
}

StepPointC* StepListC::PointBefore(double number, bool wrap) const
{
    const std::vector<IndexEntry>& index = Index();
    if (number >= m_points.GetFirstNumberLimit()) {
        std::size_t position = UpperPosition(index, number);
        // UpperPosition lands just past an exact match, so one step back leaves the match itself
        // out.
        if (position > 0 && index[position - 1].number == number)
            --position;
        if (position > 0)
            return m_indexPoints[position - 1];
    }
    // As in NextPoint, a lone point does not come before itself.
    if (wrap && !index.empty() && index.back().number != number)
        return m_indexPoints.back();
    return nullptr;
}

StepPointC* StepListC::LastPoint() const
{
    const std::vector<IndexEntry>& index = Index();
    return index.empty() ? nullptr : m_indexPoints.back();
}

// ---- timeline -----------------------------------------------------------------------

void StepListC::ConvertToTimeline(double cycle)
{
    // Turns points that each carry their own durations into places within a cycle of length 1.
    // With a cycle of 4 and two points of in time 1, dwell 1, decay 0 and a negative start, the
    // points get numbers 0 and 0.5, in times 0.25 and 0.75, and dwells of 0.25.
    EditBatch batch(*this);
    m_points.SetAutoFill(false);
    m_points.SetCopyPrevious(false);
    // Without a usable cycle the numbers and times stay as they are, though filling and copying
    // have already been turned off.
    if (cycle == 0.0 || !std::isfinite(cycle))
        return;
    m_points.SetFirstNumber(0.0);
    const double k = 1.0 / cycle;
    double t = 0.0;

    // Move renumbers entries in the container, so the walk goes over a list of pointers taken
    // beforehand in the old order.
    std::vector<StepPointC*> order;
    order.reserve(m_points.Count());
    for (const auto& entry : m_points.Objects())
        order.push_back(static_cast<StepPointC*>(entry.second));

    for (std::size_t i = 0; i < order.size(); ++i) {
        StepPointC* point = order[i];
        if (point == nullptr)
            continue; // replaced by an earlier point's move
        // Done before the length is summed, so that a point without an in time still counts with
        // 1.
        if (point->GetInTime() <= 0.0)
            point->SetInTime(1.0);
        const double s = t;
        // A start that is not negative is taken as the distance to the next point; otherwise the
        // distance is the sum of the point's own times.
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
        // These overwrite the values the distance was taken from, so they must come after t has
        // moved on. In time and start become places in the cycle, while dwell and decay stay
        // lengths and are merely scaled.
        point->SetInTime(s + k * point->GetInTime());
        point->SetStart(s);
        point->SetDwellTime(point->GetDwellTime() * k);
        point->SetDecayTime(point->GetDecayTime() * k);
    }
    m_totalTime = TruncateToInt32(cycle);
}

// Gives the position of the point in force, or the count for an empty index and for a time that is
// negative or NaN. The hint saves a search but does not change the result.
std::size_t StepListC::PositionAtTime(const std::vector<IndexEntry>& index, double time, std::size_t hint) const
{
    const std::size_t count = index.size();
    if (!(time >= 0.0) || count == 0)
        return count;
    // From tick to tick the point in force (the one with the largest number
    // not above time) is mostly the hinted one or one of the next two.
    const IndexEntry* const points = index.data();
    std::size_t position = count;
    if (hint < count && points[hint].number <= time) {
        // Looks at the two entries after the hint. If both are already reached and the one after
        // them is too, time has jumped further and the full search takes over.
        const std::size_t last = std::min(hint + 3, count);
        for (position = hint + 1; position < last && points[position].number <= time; ++position) {
        }
        if (position == last && last < count && points[last].number <= time)
            position = UpperPosition(index, time);
    } else {
        position = UpperPosition(index, time);
    }
    // Steps from the first entry past time to the last one not past it. With points at 0.2 and 0.7
    // and a time of 0.1 this gives the first, whose start is still ahead, so the last point is in
    // force.
    position = position == 0 ? 0 : position - 1;
    if (time < points[position].start)
        position = count - 1; // the end of the previous cycle
    return position;
}

// Turning mixes x and y, so both are needed even when one coordinate is asked for.
double StepListC::PointReadC::Rotated(const IndexEntry& entry) const
{
    double x = entry.coordinates[0];
    double y = entry.coordinates[1];
    RotatePair(x, y, angle);
    return coordinate == 0 ? x : y;
}

StepPointC* StepListC::PointAtTime(double time, const ParamLevelC* channel) const
{
    const std::vector<IndexEntry>& index = Index();
    const std::size_t position = PositionAtTime(index, time);
    if (position >= index.size())
        return nullptr;
    StepPointC* point = m_indexPoints[position];
    if (channel == nullptr)
        return point;
    // Remembered so that the walk back through the points, which wraps at the front, ends after
    // one full round when no point has the channel.
    StepPointC* const first = point;
    while (LacksChannel(point, channel)) {
        point = PointBefore(point->GetNumber(), true);
        if (point == nullptr || point == first)
            return nullptr;
    }
    return point;
}

double StepListC::Evaluate(double& time, int coordinate, const ParamLevelC* channel, double angle, double baseValue,
                           double& carried, double& currentPoint, double& previousPoint, double& randomPosition,
                           Platform::IClockC* clock) const
{
    // Beyond any position in the index, so it acts as no hint and the look-ups search for
    // themselves.
    std::uint32_t cursor = UINT32_MAX;
    return EvaluateGeneral(time, coordinate, channel, angle, baseValue, carried, currentPoint, previousPoint,
                           randomPosition, clock, cursor);
}

// Works in two steps: when a new point has come into force, the state is moved on to it, then the
// value is read from the point being faded to. The caller keeps carried, currentPoint,
// previousPoint, randomPosition and cursor from tick to tick and must pass them back for the same
// coordinate and channel.
double StepListC::EvaluateGeneral(double& time, int coordinate, const ParamLevelC* channel, double angle,
                                  double baseValue, double& carried, double& currentPoint, double& previousPoint,
                                  double& randomPosition, Platform::IClockC* clock, std::uint32_t& cursor) const
{
    // Leaves before the caller's state is touched.
    if (coordinate >= m_dimensionCount || coordinate < 0)
        return 0.0;
    if (time < 0.0)
        time = 0.0;

    const std::vector<IndexEntry>& index = Index();
    const IndexEntry* const points = index.data();
    StepPointC* const* const pointOf = m_indexPoints.data();
    const std::size_t count = index.size();
    const PointReadC read(coordinate, channel, angle, m_relative ? 0.0 : baseValue);
    // Worked on in locals, written back once.
    double t = time;
    double value = carried;
    const double current = currentPoint;
    const double previous = previousPoint;
    const std::size_t hint = cursor;

    std::size_t rPosition = PositionAtTime(index, t, hint);
    // The point faded to is usually the one in force last tick (the
    // cursor's), the one in force now, or the one before it.
    std::size_t pPosition =
        hint < count && points[hint].number == previous ? hint : PositionOf(index, previous, rPosition);

    // While the same point stays in force this block is skipped, and the fade keeps starting from
    // the unchanged carried value.
    if (rPosition < count && points[rPosition].number != current) {
        // A new point was reached.
        const bool random = randomPosition >= 0.0;
        std::size_t position = rPosition;
        if (random) {
            Platform::IClockC& chance = clock != nullptr ? *clock : Platform::SystemClockC::Instance();
            randomPosition = RandomInRange(0.0, 1.0, randomPosition, chance);
            std::size_t drawn = PositionAtTime(index, randomPosition);
            // Draws once more when the current point comes up again; the second draw is kept even
            // if it hits the same point.
            if (drawn < count && points[drawn].number == current) {
                randomPosition = RandomInRange(0.0, 1.0, randomPosition, chance);
                drawn = PositionAtTime(index, randomPosition);
            }
            if (drawn < count)
                rPosition = drawn;
            position = rPosition;
        } else {
            // The point after the current one, wrapping to the first.
            const std::size_t at = pPosition < count && points[pPosition].number == current
                                       ? pPosition
                                       : PositionOf(index, current, pPosition);
            // If the current number is not in the index, the walk begins at the first point above
            // it.
            position = at < count ? at + 1 : UpperPosition(index, current);
            if (position >= count)
                position = 0;
        }
        // Each point is visited at most once on the way to r: the value
        // carried is brought up to date with the point faded to so far, then
        // the visited point is the one faded to.
        const std::size_t pBefore = pPosition;
        // A late tick can pass several points. With points at 0, 0.25, 0.5 and 0.75, current and
        // previous at 0 and a time of 0.6, the walk takes the value from point 0, then from 0.25,
        // and ends fading to 0.5. A random draw starts at r and so visits that one point.
        for (std::size_t visits = 0; visits < count; ++visits) {
            const IndexEntry& f = points[position];
            // A point that lacks the channel is passed over and the fade to the earlier point goes
            // on.
            if (channel == nullptr || !f.hasOnLevels || !LacksChannel(pointOf[position], channel)) {
                if (pPosition >= count)
                    value = read.baseValue;
                else if (position == pPosition) // at the end of its own span
                    value = read.ValueAt(f, pointOf[position], f.start + 1.0, value);
                else
                    value = read.ValueAt(points[pPosition], pointOf[pPosition], t, value);
                pPosition = position;
            }
            if (position == rPosition || count == 1)
                break;
            position = position + 1 < count ? position + 1 : 0;
            if (points[position].number == current)
                break;
        }
        if (pPosition != pBefore)
            previousPoint = points[pPosition].number;
        // From here on the new fade starts at the value reached at the change.
        carried = value;
        // Time jumps to the drawn point for the caller as well; otherwise the next tick would find
        // a different point in force and draw again.
        if (random)
            time = t = points[rPosition].start;
        // This moves on even when the point lacks the channel, whereas previousPoint stays with
        // the last one that was faded to.
        currentPoint = points[rPosition].number;
    }
    if (rPosition < count)
        cursor = static_cast<std::uint32_t>(rPosition);
    // There is no point to fade to, so the result is the base value, which is 0.0 for a relative
    // list.
    if (pPosition >= count)
        return read.baseValue;
    return read.ValueAt(points[pPosition], pointOf[pPosition], t, value);
}

/*
 * Edits, copies and archives a pattern's points. Operations on many points open an EditBatch,
 * which detaches the point list from the pattern, and then work through the points in number
 * order. Outside a batch a point's change arrives at OnChange, which drops the look-up index and
 * passes the report on. The total time is held apart from the points' own times: some edits set it
 * and fit the points to it, others sum it from the points with TotalTime.
 */
#include "ShowDataObjects/Objects/StepListC.h"

#include <algorithm>
#include <cmath>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/RotatePair.h"

namespace {

// Gathers the pointers first, so that a caller can add points to the list while it walks the old
// ones. The list still owns the points; the pointers must not be used after it is cleared.
std::vector<StepPointC*> OrderedPoints(const StepPointListC& points)
{
    std::vector<StepPointC*> ordered;
    ordered.reserve(points.Count());
    for (const auto& entry : points.Objects())
        ordered.push_back(static_cast<StepPointC*>(entry.second));
    return ordered;
}

} // namespace

StepListC::StepListC()
    : m_totalTime(DEFAULT_TOTAL_TIME)
    , m_firstFlag(true)
    , m_secondFlag(false)
    , m_relative(true)
    , m_dimensionCount(1)
    , m_reverse(false)
    , m_bounce(false)
    , m_indexCount(0)
    , m_indexScale(0.0)
    , m_indexValid(false)
    , m_indexPlain(false)
    , m_indexSilentChanges(0)
    , m_batchDepth(0)
{
    m_points.SetOwner(this, false);
}

StepListC::EditBatch::EditBatch(StepListC& list) : m_list(list)
{
    // Batches nest, as when Reverse calls SetCycleTime: the outermost one alone detaches the list.
    if (m_list.m_batchDepth++ == 0)
        m_list.m_points.SetOwner(nullptr, false);
    m_list.m_indexValid = false;
}

StepListC::EditBatch::~EditBatch()
{
    // Changes made while the list was detached did not reach OnChange, so the index is dropped
    // here, before the owner hears of the change and may evaluate.
    m_list.m_indexValid = false;
    if (--m_list.m_batchDepth == 0) {
        m_list.m_points.SetOwner(&m_list, false);
        m_list.NotifyOwner();
    }
}

StepListC::~StepListC() = default;

void StepListC::OnChange(double key, double listNumber, int changeCode)
{
    // Dropped before the report goes on, so that an owner evaluating in response does not read old
    // copies of the points.
    m_indexValid = false;
    ChangeNotifierC::OnChange(key, listNumber, changeCode);
}

// ---- points -------------------------------------------------------------------

StepPointC* StepListC::FindOrCreate(double number, bool create, bool insert)
{
    bool created = false;
    StepPointC* point = nullptr;
    if (insert) {
        point = m_points.InsertAt(number);
        created = point != nullptr;
    } else {
        point = m_points.FindOrCreate(number, create, &created);
    }
    // This replaces the total with the sum over the points, even if SetCycleTime had set a
    // slightly different one.
    if (created)
        TotalTime();
    return point;
}

void StepListC::AddPoint(double number, double x, double y)
{
    StepPointC* point = FindOrCreate(number, true, false);
    if (point == nullptr)
        return;
    point->SetCoordinate(0, x);
    point->SetCoordinate(1, y);
    point->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
}

StepPointC* StepListC::FindPoint(double number) const
{
    // From the list itself: edits look points up between changes, which
    // would rebuild the index each time.
    const auto& objects = m_points.Objects();
    auto it = objects.find(number);
    return it != objects.end() ? static_cast<StepPointC*>(it->second) : nullptr;
}

void StepListC::ClearPoints()
{
    EditBatch batch(*this);
    m_points.Clear();
    NotifyOwner();
}

// ---- edits --------------------------------------------------------------------

void StepListC::SetTotalTime(std::int32_t ms)
{
    if (ms < 1 || ms == m_totalTime)
        return;
    EditBatch batch(*this);
    const std::int32_t old = m_totalTime;
    m_totalTime = ms;
    // From 5000 to 2000 the factor is 0.4, and a dwell of 1000 becomes 400. An old total of 0, as
    // an empty pattern gets from TotalTime, gives no factor, so the points keep their times.
    if (old > 0) {
        const double factor = static_cast<double>(ms) / static_cast<double>(old);
        for (StepPointC* point : OrderedPoints(m_points)) {
            point->SetDwellTime(point->GetDwellTime() * factor);
            point->SetInTime(point->GetInTime() * factor);
        }
    }
    NotifyOwner();
}

void StepListC::SetCycleTime(std::int32_t ms)
{
    EditBatch batch(*this);
    m_totalTime = ms;
    const std::vector<StepPointC*> points = OrderedPoints(m_points);
    if (points.empty()) {
        NotifyOwner();
        return;
    }
    if (m_dimensionCount == 2) {
        // A closed path: the first segment runs from the last point to the
        // first.
        std::vector<double> lengths(points.size());
        double sum = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const StepPointC* from = points[i == 0 ? points.size() - 1 : i - 1];
            const double dx = points[i]->GetCoordinate(0) - from->GetCoordinate(0);
            const double dy = points[i]->GetCoordinate(1) - from->GetCoordinate(1);
            lengths[i] = std::sqrt(dx * dx + dy * dy);
            sum += lengths[i];
        }
        // When all points lie on one spot there is no length to share by, and their times stay as
        // they are.
        if (sum > 0.0) {
            for (std::size_t i = 0; i < points.size(); ++i) {
                // For points (0,0), (3,0), (3,4) the lengths are 5, 3 and 4, so 6000 ms are shared
                // out as 2500, 1500 and 2000.
                points[i]->SetInTime(static_cast<double>(ms) * lengths[i] / sum);
                points[i]->SetDwellTime(0.0);
            }
        }
    } else {
        // 1000 ms over three points gives 333 each. The points then add up to 999 while the total
        // stays 1000, until TotalTime sums it again.
        const std::int64_t share = static_cast<std::int64_t>(ms) / static_cast<std::int64_t>(points.size());
        for (StepPointC* point : points) {
            point->SetInTime(static_cast<double>(share));
            point->SetDwellTime(0.0);
        }
    }
    NotifyOwner();
}

void StepListC::ScaleAxis(double factor, std::int32_t axis)
{
    EditBatch batch(*this);
    if (m_relative && m_dimensionCount == 2) {
        const int coordinate = axis == 0 ? 0 : 1;
        const std::vector<StepPointC*> points = OrderedPoints(m_points);
        bool beyond = false;
        double m = 0.0;
        for (StepPointC* point : points) {
            const double value = point->GetCoordinate(coordinate) * factor;
            point->SetCoordinate(coordinate, value);
            if (std::fabs(value) > 1.0) {
                beyond = true;
                m = value;
            }
        }
        if (beyond) {
            const double back = std::fabs(1.0 / m);
            for (StepPointC* point : points)
                point->SetCoordinate(coordinate, point->GetCoordinate(coordinate) * back);
        }
    }
    NotifyOwner();
}

void StepListC::Rotate(double degrees)
{
    // Tested before the batch opens, so a pattern that cannot be rotated reports nothing;
    // ScaleAxis opens its batch first and reports even then.
    if (!m_relative || m_dimensionCount != 2)
        return;
    EditBatch batch(*this);
    for (StepPointC* point : OrderedPoints(m_points)) {
        // Both coordinates are read before either is written, since each new one depends on both
        // old ones.
        double x = point->GetCoordinate(0);
        double y = point->GetCoordinate(1);
        RotatePair(x, y, degrees);
        point->SetCoordinate(0, x);
        point->SetCoordinate(1, y);
    }
    NotifyOwner();
}

void StepListC::Invert()
{
    EditBatch batch(*this);
    for (StepPointC* point : OrderedPoints(m_points)) {
        const double x = point->GetCoordinate(0);
        const double y = point->GetCoordinate(1);
        if (m_dimensionCount == 2) {
            point->SetCoordinate(0, y);
            point->SetCoordinate(1, x);
        } else if (m_relative) {
            point->SetCoordinate(0, -x);
            point->SetCoordinate(1, -y);
        }
    }
    NotifyOwner();
}

void StepListC::Reverse()
{
    EditBatch batch(*this);
    // The points are overwritten in place, so their contents must come from a copy: with a, b, c
    // the first point takes c, and the last still needs a.
    StepListC copy;
    copy.CopyFrom(*this, true);
    const std::vector<StepPointC*> own = OrderedPoints(m_points);
    const std::vector<StepPointC*> source = OrderedPoints(copy.m_points);
    const std::size_t count = std::min(own.size(), source.size());
    for (std::size_t i = 0; i < count; ++i)
        own[i]->CopyFrom(*source[source.size() - 1 - i]);
    // A point's in time belongs to the segment leading to it. Reversed, that segment comes from
    // the other neighbour, so the times are shared out again.
    if (m_dimensionCount == 2)
        SetCycleTime(m_totalTime);
    NotifyOwner();
}

void StepListC::AppendReturn(bool swapOnOff)
{
    EditBatch batch(*this);
    const std::vector<StepPointC*> points = OrderedPoints(m_points);
    const std::size_t n = points.size();
    const std::size_t lowest = swapOnOff ? 1 : 2; // position from 1, as the point numbers run
    double target = m_points.LastNumber() + 1.0;
    // Four points without swapOnOff append copies of 3 and 2, giving 1 2 3 4 3 2, so neither end
    // is doubled when the cycle starts over; with it, 3, 2 and 1 are appended. The position is
    // unsigned: n - 1 wraps for an empty pattern, and the test of n keeps the loop from running
    // then.
    for (std::size_t position = n - 1; n >= 2 && position >= lowest; --position) {
        StepPointC* copy = FindOrCreate(target, true, false);
        target += 1.0;
        if (copy == nullptr)
            break;
        copy->CopyFrom(*points[position - 1]);
        if (swapOnOff) {
            // The decay must be read before the next line clears it.
            copy->SetInTime(copy->GetDecayTime());
            copy->SetDecayTime(0.0);
            copy->CopyOffLevelsToOn();
        }
    }
    // FindOrCreate summed the total before each copy had its contents, so it is summed again here,
    // ahead of SetCycleTime, which spreads that total.
    TotalTime();
    if (m_dimensionCount == 2)
        SetCycleTime(m_totalTime);
}

void StepListC::CopyFrom(const StepListC& source, bool withPoints)
{
    // Copying onto itself would clear the very points it is about to read.
    if (&source == this)
        return;
    EditBatch batch(*this);
    ShowObjectC::SetLabel(source.GetLabel());
    m_firstFlag = source.m_firstFlag;
    m_secondFlag = source.m_secondFlag;
    m_relative = source.m_relative;
    m_reverse = source.m_reverse;
    m_bounce = source.m_bounce;
    if (source.m_dimensionCount >= 0 && source.m_dimensionCount <= MAX_DIMENSIONS)
        m_dimensionCount = source.m_dimensionCount;
    if (withPoints) {
        m_points.Clear();
        // The copy holds exactly the source's numbers (a timeline's start at
        // 0 as well), without filling gaps.
        if (source.m_points.GetFirstNumberLimit() < m_points.GetFirstNumberLimit())
            m_points.SetFirstNumber(source.m_points.GetFirstNumberLimit());
        // The limits are only widened to take in the source's numbers, not narrowed to match them.
        if (source.m_points.GetHighestNumberLimit() > m_points.GetHighestNumberLimit())
            m_points.SetHighestNumber(source.m_points.GetHighestNumberLimit());
        for (const auto& entry : source.m_points.Objects()) {
            StepPointC* point = m_points.FindOrCreate(entry.first, true, nullptr, true);
            if (point != nullptr)
                point->CopyFrom(static_cast<const StepPointC&>(*entry.second));
        }
    }
    // Taken from the source and not summed from the points, because the two can differ after an
    // even spread with a remainder.
    m_totalTime = source.m_totalTime != 0 ? source.m_totalTime : DEFAULT_TOTAL_TIME;
    NotifyOwner();
}

// Decay times do not count, and an empty pattern gets 0, not the default. The fraction is cut once
// at the end: three points of 333.5 give 1000, where cutting each would give 999. No change is
// reported from here.
std::int32_t StepListC::TotalTime()
{
    double sum = 0.0;
    for (const auto& entry : m_points.Objects()) {
        const auto* point = static_cast<const StepPointC*>(entry.second);
        sum += point->GetDwellTime() + point->GetInTime();
    }
    m_totalTime = TruncateToInt32(sum);
    return m_totalTime;
}

// ---- flags --------------------------------------------------------------------

void StepListC::SetFirstFlag(bool on)
{
    // The index holds no copy of the flags or the dimension count, so these setters need not drop
    // it.
    if (on == m_firstFlag)
        return;
    m_firstFlag = on;
    NotifyOwner();
}

void StepListC::SetSecondFlag(bool on)
{
    if (on == m_secondFlag)
        return;
    m_secondFlag = on;
    NotifyOwner();
}

void StepListC::SetRelative(bool on)
{
    if (on == m_relative)
        return;
    m_relative = on;
    NotifyOwner();
}

void StepListC::SetDimensionCount(std::int32_t count)
{
    if (count == m_dimensionCount)
        return;
    m_dimensionCount = count;
    NotifyOwner();
}

void StepListC::SetReverse(bool on)
{
    if (on == m_reverse)
        return;
    m_reverse = on;
    NotifyOwner();
}

void StepListC::SetBounce(bool on)
{
    if (on == m_bounce)
        return;
    m_bounce = on;
    NotifyOwner();
}

// ---- archive ------------------------------------------------------------------

void StepListC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "StepListC");
    if (!scope.Began())
        return;
    // Read into a local, so that a stored count out of range does not reach the member; the flags
    // are loaded directly.
    std::int32_t dimensionCount = m_dimensionCount;
    archive.SerializeBool(m_firstFlag)
        .SerializeBool(m_secondFlag)
        .SerializeInt(dimensionCount)
        .SerializeBool(m_relative)
        .SerializeBool(m_reverse)
        .SerializeBool(m_bounce);
    if (archive.IsStoring()) {
        m_points.SerializeFull(archive);
        return;
    }
    if (VEK_ASSERT_TEXT(dimensionCount >= 0 && dimensionCount <= MAX_DIMENSIONS,
                        "StepListC: stored dimension count out of range"))
        m_dimensionCount = dimensionCount;
    // Opened for loading only: storing has returned above and reports nothing. Closing it drops
    // the index and reports the loaded pattern.
    EditBatch batch(*this);
    m_points.Clear();
    m_points.SerializeFull(archive);
    TotalTime();
}

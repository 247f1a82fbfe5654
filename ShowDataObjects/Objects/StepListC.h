#pragma once
// The pattern of an effect step: a numbered list of points (StepPointC) that
// say what value the step's parameters take over one cycle, with the flags
// that change how it runs (relative, reverse, bounce) and its total time.
//
// A pattern effect's points are the coordinates of a shape (up to three
// per point: the first drives the step's first parameter type, the second
// the next; a circle gives pan and tilt) spread over the cycle time. A
// step-based effect's step has two points, the on state and the off state.
//
// Stored patterns keep point numbers 1, 2, 3 ... and times in milliseconds.
// A running effect works on a copy converted to a timeline
// (ConvertToTimeline): each point is then numbered by its start in the
// cycle (0 to 1), its times are fractions of the cycle, and PointAtTime and
// Evaluate answer for any time of the cycle. The copy keeps a flat index of
// its points (number, start, in time, end of the dwell, coordinates and
// value kind, in number order) so that the per-tick evaluation reads one
// small array instead of walking the list and the points; any change the
// points report, and any they make without a report (a level list made on
// first use, a point loaded), drops the index and the next look-up
// rebuilds it. Points with level lists are evaluated by the points
// themselves.
//
// The pattern owns its point list and is its change owner; every setter
// reports a change, an operation on many points one change. No lock: callers hold the context lock (the fade engine
// evaluates under it as well).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Objects/StepPointListC.h"

class ParamLevelC;
class TambFile;

namespace Platform {
class IClockC;
}

class StepListC : public ShowObjectC {
public:
    static constexpr std::int32_t DEFAULT_TOTAL_TIME = 5000;
    static constexpr int MAX_DIMENSIONS = 3;
    // Text category of the shape names.
    static constexpr int SHAPE_TEXT_CATEGORY = 10;
    // Points a shape starts from; the square keeps five of them.
    static constexpr int SHAPE_POINT_COUNT = 256;

    // Shapes of SetShape (any other value is the plain fade).
    enum Shape {
        SHAPE_FADE = 1,
        SHAPE_CIRCLE = 2,
        SHAPE_SQUARE = 3,
        SHAPE_STEP = 4,
        SHAPE_SAW_TOOTH = 5,
        SHAPE_RAMP = 6,
        SHAPE_FIGURE_EIGHT = 7,
        SHAPE_MARK_ON = 8,
        SHAPE_ON_DWELL_OFF = 9,
        SHAPE_SPIRAL = 10,
        SHAPE_TANGENT = 11,
    };

    // No points, total time 5000, relative, one dimension, first flag on.
    StepListC();
    ~StepListC() override;

    // Drops the point index, then passes the report on.
    void OnChange(double key, double listNumber, int changeCode) override;

    // ---- points -------------------------------------------------------------
    // The point at number; with insert the list opens the place and creates
    // it, else it is found or (with create) created. A created point
    // recomputes the total time.
    StepPointC* FindOrCreate(double number, bool create, bool insert);
    // Finds or creates the point and sets its x and y (value kind 0).
    void AddPoint(double number, double x, double y);
    // The point with the smallest number above number; with wrap and none
    // above, the first point (null when that is the point at number itself).
    StepPointC* NextPoint(double number, bool wrap) const;
    // The point with the largest number below number (looked for only when
    // number is not below the list's lower bound); with wrap and none, the
    // last point (null when that is the point at number itself).
    StepPointC* PointBefore(double number, bool wrap) const;
    // The point with the largest number; null when empty.
    StepPointC* LastPoint() const;
    // The point at exactly number, or null.
    StepPointC* FindPoint(double number) const;
    // Deletes every point. Reports.
    void ClearPoints();

    StepPointListC& Points() { return m_points; }
    const StepPointListC& Points() const { return m_points; }
    std::size_t PointCount() const { return m_points.Count(); }

    // ---- shapes and edits ---------------------------------------------------
    // Replaces the points with a built-in shape (see the .cpp), relative,
    // labelled with the shape's name, spread over 5000 ms. Reports.
    void SetShape(std::int32_t shape);
    // Copies the x of every point, in number order, into coordinate c of the
    // point a fraction of the pattern later (wrapping to point 1). The first
    // target number, count x fraction, is rounded to a whole number so that
    // fractions such as 0.33 of 256 points still land on points. Raises the
    // dimension count to c + 1 (at most 3). Nothing for c outside 0 .. 2.
    void CopyShifted(std::int32_t coordinate, double fraction);
    // count points from first: x runs from `from` in steps of
    // (to - from) / count, y 0, value kind 0. Nothing for count <= 0.
    void Ramp(double from, double to, std::int32_t count, std::int32_t first);
    // Scales every point's times to a new total (ignored below 1 or when
    // equal to the total). Reports.
    void SetTotalTime(std::int32_t ms);
    // Spreads ms over the points: by path length for a two-dimensional
    // pattern, evenly otherwise (integer division); dwells become 0. Points
    // stay untouched when there are none. Reports.
    void SetCycleTime(std::int32_t ms);
    // Relative two-dimensional patterns: multiplies coordinate 0 (axis 0) or
    // 1 (any other axis) by the factor and scales back into -1 .. 1 when a
    // value leaves it. Reports.
    void ScaleAxis(double factor, std::int32_t axis);
    // Relative two-dimensional patterns: rotates every point (RotatePair).
    void Rotate(double degrees);
    // Two dimensions: exchanges x and y; otherwise, when relative, negates
    // them. Reports.
    void Invert();
    // The points' contents in reverse order (numbers stay); a two-dimensional
    // pattern is spread over its total time again. Reports.
    void Reverse();
    // Appends copies of the points n - 1 down to 2 (down to 1 with
    // swapOnOff, which also turns each copy's decay into its in time and its
    // off levels into its on levels) after the last point n; recomputes the
    // total time.
    void AppendReturn(bool swapOnOff);
    // Label, flags and dimension count (when 0 .. 3); with withPoints the
    // points are replaced by copies of the source's, numbered alike. The
    // total time becomes the source's (5000 when that is 0). Reports.
    void CopyFrom(const StepListC& source, bool withPoints);

    // ---- timing ---------------------------------------------------------------
    // Sum of every point's dwell and in time (truncated); stored as the total
    // time and returned.
    std::int32_t TotalTime();
    std::int32_t GetTotalTime() const { return m_totalTime; }

    // ---- timeline -------------------------------------------------------------
    // Turns the points into a timeline of the cycle (ms): numbers and starts
    // become places in the cycle (0 to 1), the in time the end of the fade
    // in. Auto-fill and copy-previous are switched off first; a cycle of 0
    // changes nothing more.
    void ConvertToTimeline(double cycle);
    // On a timeline: the point in force at time (0 to 1), the last point when
    // time lies before that point's start; with a channel, the nearest point
    // at or before it whose on levels hold the channel. Null for a negative
    // time, an empty pattern or when no point holds the channel.
    StepPointC* PointAtTime(double time, const ParamLevelC* channel) const;
    // The value of coordinate at time (a fraction of the cycle) on a
    // timeline, carrying the fade state between ticks: carried is the value
    // the current fade started from, currentPoint the number of the point in
    // force, previousPoint the number of the point whose value is faded to,
    // randomPosition -1.0 unless points are picked at random (then the last
    // drawn position; a draw also moves time to the drawn point's start).
    // Coordinates at or above the dimension count give 0; a relative pattern
    // uses 0 as its base value. clock stands in for chance when a draw's
    // seed is 0 (null: the system clock).
    double Evaluate(double& time, int coordinate, const ParamLevelC* channel, double angle, double baseValue,
                    double& carried, double& currentPoint, double& previousPoint, double& randomPosition,
                    Platform::IClockC* clock = nullptr) const;
    // The same for a caller that evaluates tick after tick: cursor is its
    // guess of the position of the point in force (any value will do; a
    // wrong guess only costs a search), set to the position found. The
    // usual tick is done inline (below the class).
    [[gnu::always_inline]] inline double Evaluate(double& time, int coordinate, const ParamLevelC* channel, double angle, double baseValue,
                           double& carried, double& currentPoint, double& previousPoint, double& randomPosition,
                           Platform::IClockC* clock, std::uint32_t& cursor) const;

    // ---- archive ----------------------------------------------------------------
    // One object of version 0: first flag, second flag, dimension count,
    // relative, reverse, bounce, then the points (full list layout). Loading
    // replaces the points and recomputes the total time (not stored); a
    // dimension count outside 0 .. 3 is not taken.
    void Serialize(TambFile& archive);

    // ---- flags --------------------------------------------------------------------
    bool GetFirstFlag() const { return m_firstFlag; }
    bool GetSecondFlag() const { return m_secondFlag; }
    bool IsRelative() const { return m_relative; }
    std::int32_t GetDimensionCount() const { return m_dimensionCount; }
    bool IsReverse() const { return m_reverse; }
    bool IsBounce() const { return m_bounce; }
    // Each stores and reports when the value changes.
    void SetFirstFlag(bool on);
    void SetSecondFlag(bool on);
    void SetRelative(bool on);
    void SetDimensionCount(std::int32_t count);
    void SetReverse(bool on);
    void SetBounce(bool on);

private:
    // Points changed in bulk report once: while a batch is open the point
    // list reports to nobody (and the index is rebuilt on every look-up);
    // closing the outermost batch reports the pattern's change.
    class EditBatch {
    public:
        explicit EditBatch(StepListC& list);
        ~EditBatch();
        EditBatch(const EditBatch&) = delete;
        EditBatch& operator=(const EditBatch&) = delete;

    private:
        StepListC& m_list;
    };

    // One point of the flat index, one cache line: its number and copies of
    // the fields that the evaluation of a point without level lists reads.
    struct alignas(64) IndexEntry {
        double number;
        double start;
        double inTime;
        double held; // in time + dwell
        double coordinates[StepPointC::COORDINATE_COUNT];
        bool baseValue;   // value kind 6: the channel's own value
        bool hasOnLevels; // the point serves only the channels of its on levels
        bool hasLevels;   // on or off levels: the point evaluates itself
    };
    // What one evaluation reads of its points (the arguments of
    // StepPointC::ValueAt but the time and the previous value).
    struct PointReadC {
        int coordinate;
        const ParamLevelC* channel;
        double angle;
        double baseValue;
        // Coordinate read directly (angle 0), -1 for 0.0 (angle 0, no such
        // coordinate), -2 when the pair is rotated.
        int direct;

        PointReadC(int coordinate, const ParamLevelC* channel, double angle, double baseValue)
            : coordinate(coordinate)
            , channel(channel)
            , angle(angle)
            , baseValue(baseValue)
            , direct(angle != 0.0                                                          ? -2
                     : coordinate >= 0 && coordinate < StepPointC::COORDINATE_COUNT ? coordinate
                                                                                       : -1)
        {
        }
        // StepPointC::ValueAt of the indexed point.
        [[gnu::always_inline]] double ValueAt(const IndexEntry& entry, const StepPointC* point, double t, double previous) const
        {
            // Level lists and the decay are the point's own business.
            if (entry.hasLevels)
                return point->ValueAt(t, previous, coordinate, channel, angle, baseValue);
            // Without level lists the point's value and its off value are
            // the same: the value fades from previous while t lies in the
            // in time (start <= t < in time, not past the dwell), else it
            // is the point's.
            if (t < entry.start)
                t += 1.0;
            const double value = ValueOf(entry);
            if (entry.start <= t && t < entry.inTime && t <= entry.held)
                return StepPointC::FadeBetween(previous, value, t - entry.start, entry.inTime - entry.start);
            return value;
        }
        // StepPointC::ValueOf of an indexed point without level lists.
        double ValueOf(const IndexEntry& entry) const
        {
            if (entry.baseValue)
                return baseValue;
            if (direct >= 0)
                return entry.coordinates[direct];
            return direct == -1 ? 0.0 : Rotated(entry);
        }
        // The coordinate of the rotated pair.
        double Rotated(const IndexEntry& entry) const;
    };

    // Evaluate's usual tick: the point in force last tick (the cursor's) is
    // both the current point and the one faded to, and time has moved on
    // to it or to one of the next two points of the same cycle, none of
    // them a point for some channels only. Then the value is computed
    // without the general look-ups; false (nothing changed) otherwise.
    [[gnu::always_inline]] inline bool EvaluateUsual(double time, int coordinate, const ParamLevelC* channel, double angle, double baseValue,
                       double& carried, double& currentPoint, double& previousPoint, double randomPosition,
                       std::uint32_t& cursor, double& result) const;
    // Evaluate's commonest tick, on a pattern of plain points (no level
    // lists, no base values) read without an angle: time has stayed within
    // the cursor's point or moved on to one of the next two, or the cycle
    // began again within the first point. False (nothing changed) in every
    // other case.
    [[gnu::always_inline]] inline bool EvaluatePlain(double time, int coordinate, double angle, double& carried,
                                                     double& currentPoint, double& previousPoint,
                                                     double randomPosition, std::uint32_t& cursor,
                                                     double& result) const;
    // The value of coordinate of a plain point at t (a time of the cycle)
    // after previous: faded from previous while t lies in the point's in
    // time, the point's own value otherwise.
    [[gnu::always_inline]] static double PlainValueAt(const IndexEntry& entry, int coordinate, double t,
                                                      double previous)
    {
        if (t < entry.start)
            t += 1.0;
        const double value = entry.coordinates[coordinate];
        // Fading: the in time is longer than 0 here (StepPointC::FadeBetween's
        // form without its check).
        if (entry.start <= t && t < entry.inTime && t <= entry.held)
            return previous + (value - previous) * ((t - entry.start) / (entry.inTime - entry.start));
        return value;
    }
    // Evaluate, every case.
    double EvaluateGeneral(double& time, int coordinate, const ParamLevelC* channel, double angle, double baseValue,
                           double& carried, double& currentPoint, double& previousPoint, double& randomPosition,
                           Platform::IClockC* clock, std::uint32_t& cursor) const;

    // The points in number order (rebuilt after a change).
    const std::vector<IndexEntry>& Index() const
    {
        if (IndexIsCurrent())
            return m_index;
        return RebuildIndex();
    }
    // Whether the index still matches the points. A deferred point list
    // would let a point report only its first change: its copies in the
    // index could not be trusted then.
    bool IndexIsCurrent() const
    {
        return m_indexValid && m_indexSilentChanges == m_points.GetSilentChangeCount() && !m_points.IsDeferred() &&
               m_indexCount == m_points.Count();
    }
    // Builds the index afresh; it stays valid until the next change (never
    // while a batch is open).
    const std::vector<IndexEntry>& RebuildIndex() const;
    // The position of the first indexed point whose number is above n
    // (a guess from the points' spread, a few steps from there, then a
    // binary search).
    std::size_t UpperPosition(const std::vector<IndexEntry>& index, double n) const;
    // The position of the point numbered exactly n, looked for first at
    // hint and just before it; index.size() when there is none.
    std::size_t PositionOf(const std::vector<IndexEntry>& index, double n, std::size_t hint) const;
    // PointAtTime without a channel, as a position (index.size() for none);
    // hint is tried first, then the positions just after it.
    std::size_t PositionAtTime(const std::vector<IndexEntry>& index, double time,
                               std::size_t hint = SIZE_MAX) const;
    // Sets x (and y when setY) of point n and value kind 0.
    void SetPointValue(double n, double x, bool setY, double y);
    void ApplyShape(std::int32_t shape);
    // x of point n, 0 when there is none.
    double XOf(double n) const;

    std::int32_t m_totalTime;
    StepPointListC m_points;
    bool m_firstFlag;
    bool m_secondFlag;
    bool m_relative;
    std::int32_t m_dimensionCount;
    bool m_reverse;
    bool m_bounce;

    mutable std::vector<IndexEntry> m_index;
    // The point of each index entry.
    mutable std::vector<StepPointC*> m_indexPoints;
    // m_index.size(), kept at hand for the per-tick checks.
    mutable std::size_t m_indexCount;
    // Positions per unit of number between the first and the last point.
    mutable double m_indexScale;
    mutable bool m_indexValid;
    // No indexed point has level lists or takes the base value, and none is
    // numbered below 0.
    mutable bool m_indexPlain;
    // The point list's count of silent changes when the index was built.
    mutable std::uint32_t m_indexSilentChanges;
    int m_batchDepth;
};

inline bool StepListC::EvaluateUsual(double time, int coordinate, const ParamLevelC* channel, double angle,
                                     double baseValue, double& carried, double& currentPoint, double& previousPoint,
                                     double randomPosition, std::uint32_t& cursor, double& result) const
{
    const std::size_t hint = cursor;
    const double current = currentPoint;
    if (!IndexIsCurrent() || hint >= m_index.size() || randomPosition >= 0.0 || current != previousPoint ||
        coordinate >= m_dimensionCount || coordinate < 0 || !(time >= 0.0))
        return false;
    const IndexEntry* const points = m_index.data();
    const std::size_t count = m_index.size();
    if (points[hint].number != current || time < current)
        return false;
    // The point in force: the last one not after time, here one of the
    // next two at most.
    std::size_t r = hint;
    if (hint + 1 < count && points[hint + 1].number <= time) {
        r = hint + 1;
        if (r + 1 < count && points[r + 1].number <= time) {
            ++r;
            if (r + 1 < count && points[r + 1].number <= time)
                return false;
        }
        if (channel != nullptr)
            for (std::size_t f = hint + 1; f <= r; ++f)
                if (points[f].hasOnLevels)
                    return false;
    }
    if (time < points[r].start)
        return false;
    const PointReadC read(coordinate, channel, angle, m_relative ? 0.0 : baseValue);
    StepPointC* const* const pointOf = m_indexPoints.data();
    if (r == hint) {
        result = read.ValueAt(points[r], pointOf[r], time, carried);
        return true;
    }
    // Every point passed brings the value carried up to date in turn.
    double value = carried;
    for (std::size_t p = hint; p < r; ++p)
        value = read.ValueAt(points[p], pointOf[p], time, value);
    previousPoint = points[r].number;
    carried = value;
    currentPoint = points[r].number;
    cursor = static_cast<std::uint32_t>(r);
    result = read.ValueAt(points[r], pointOf[r], time, value);
    return true;
}

inline bool StepListC::EvaluatePlain(double time, int coordinate, double angle, double& carried,
                                     double& currentPoint, double& previousPoint, double randomPosition,
                                     std::uint32_t& cursor, double& result) const
{
    const std::size_t hint = cursor;
    const std::size_t count = m_indexCount;
    if (!m_indexPlain || angle != 0.0 || hint >= count || randomPosition >= 0.0 || !IndexIsCurrent() ||
        static_cast<unsigned>(coordinate) >= static_cast<unsigned>(m_dimensionCount))
        return false;
    const IndexEntry* const at = m_index.data() + hint;
    const double current = currentPoint;
    if (at->number != current || current != previousPoint)
        return false;
    if (!(time >= current)) {
        // A new cycle: time has wrapped from the last point to the first
        // (a plain index starts at 0 or later, so time is not negative).
        const IndexEntry* const first = m_index.data();
        if (hint + 1 != count || count < 2 || !(time >= first->number) || time >= first[1].number ||
            time < first->start)
            return false;
        const double value = PlainValueAt(*at, coordinate, time, carried);
        carried = value;
        previousPoint = first->number;
        currentPoint = first->number;
        cursor = 0;
        result = PlainValueAt(*first, coordinate, time, value);
        return true;
    }
    if (hint + 1 == count || time < at[1].number) {
        // Still the cursor's point.
        if (time < at->start)
            return false;
        result = PlainValueAt(*at, coordinate, time, carried);
        return true;
    }
    // One of the next two points was reached: each point passed brings the
    // value carried up to date in turn, and the last one reached becomes
    // the point in force.
    const IndexEntry* reached = at + 1;
    double value = PlainValueAt(*at, coordinate, time, carried);
    if (hint + 2 < count && reached[1].number <= time) {
        if (hint + 3 < count && reached[2].number <= time)
            return false;
        value = PlainValueAt(*reached, coordinate, time, value);
        ++reached;
    }
    if (time < reached->start)
        return false;
    carried = value;
    previousPoint = reached->number;
    currentPoint = reached->number;
    cursor = static_cast<std::uint32_t>(reached - m_index.data());
    result = PlainValueAt(*reached, coordinate, time, value);
    return true;
}

inline double StepListC::Evaluate(double& time, int coordinate, const ParamLevelC* channel, double angle,
                                  double baseValue, double& carried, double& currentPoint, double& previousPoint,
                                  double& randomPosition, Platform::IClockC* clock, std::uint32_t& cursor) const
{
    double result = 0.0;
    if (EvaluatePlain(time, coordinate, angle, carried, currentPoint, previousPoint, randomPosition, cursor,
                      result))
        return result;
    if (EvaluateUsual(time, coordinate, channel, angle, baseValue, carried, currentPoint, previousPoint,
                      randomPosition, cursor, result))
        return result;
    return EvaluateGeneral(time, coordinate, channel, angle, baseValue, carried, currentPoint, previousPoint,
                           randomPosition, clock, cursor);
}

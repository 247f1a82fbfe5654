// Effect step patterns: the built-in shapes, timing, geometric edits, the
// timeline a running effect evaluates, and the archive.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/StepListC.h"

using EffectTest::Point;
using EffectTest::Xs;

namespace {

// Rounds to four decimals so that a result can be compared with EXPECT_EQ: 0.000796 becomes
// 0.0008.
double Round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// Collects the in times in the order the list holds its points. The cast is unchecked and relies
// on the list holding nothing but StepPointC objects.
std::vector<double> InTimes(const StepListC& pattern)
{
    std::vector<double> times;
    for (const auto& entry : pattern.Points().Objects())
        times.push_back(static_cast<const StepPointC*>(entry.second)->GetInTime());
    return times;
}

// A channel entry as the playback engine hands it to the pattern.
struct ChannelEntry {
    // The parameter defaults to 1, the same one SetOnLevel writes, so an entry and a level for the
    // same channel number meet.
    explicit ChannelEntry(int channel, int parameter = 1) : entry(LEVEL_KIND_NONE)
    {
        entry.SetChannel(channel);
        entry.SetParamNumber(parameter);
    }
    ParamLevelC entry;
};

// Creates the on-level list and the channel's entry if they are missing. From then on the point
// counts only for the channels in that list, no longer for every channel.
void SetOnLevel(StepPointC& point, int channel, double level)
{
    point.GetOnLevels(true)->FindEntry(channel, 1, true)->SetKind5Level(level);
}

} // namespace

// ---- shapes -----------------------------------------------------------------------

TEST(StepPattern, SquareKeepsFivePointsTimedBySegmentLength)
{
    StepListC pattern;
    pattern.SetShape(StepListC::SHAPE_SQUARE);

    EXPECT_EQ(pattern.PointCount(), 5u);
    EXPECT_EQ(pattern.GetDimensionCount(), 2);
    EXPECT_TRUE(pattern.IsRelative());
    EXPECT_STREQ(pattern.GetLabel(), "Square");
    // The fifth point repeats the first and closes the outline, which is why a square has five
    // points. Four sides of length 2 share 5000 ms, so each takes 5000 * 2 / 8 = 1250.
    EXPECT_EQ(Xs(pattern, 0), (std::vector<double>{-1, 1, 1, -1, -1}));
    EXPECT_EQ(Xs(pattern, 1), (std::vector<double>{1, 1, -1, -1, 1}));
    // Point 1's segment comes from point 5, which lies on it.
    EXPECT_EQ(InTimes(pattern), (std::vector<double>{0, 1250, 1250, 1250, 1250}));
    EXPECT_EQ(pattern.GetTotalTime(), 5000);
}

TEST(StepPattern, CircleSpreadsTheCycleAlmostEvenly)
{
    StepListC pattern;
    pattern.SetShape(StepListC::SHAPE_CIRCLE);

    ASSERT_EQ(pattern.PointCount(), 256u);
    EXPECT_EQ(pattern.GetDimensionCount(), 2);
    EXPECT_STREQ(pattern.GetLabel(), "Circle");
    double sum = 0.0;
    for (double t : InTimes(pattern)) {
        // 5000 / 256 is 19.53. The tolerance allows for small differences between segments, while
        // the sum below must still meet the whole cycle.
        EXPECT_NEAR(t, 19.53, 0.05);
        sum += t;
    }
    EXPECT_NEAR(sum, 5000.0, 1e-6);
    EXPECT_DOUBLE_EQ(Point(pattern, 1).GetCoordinate(0), 0.0);
    EXPECT_NEAR(Point(pattern, 1).GetCoordinate(1), 1.0, 1e-6);
    // Point 65 lies 64 of 256 steps after point 1, a quarter turn, so the circle runs from (0, 1)
    // towards x = 1.
    EXPECT_NEAR(Point(pattern, 65).GetCoordinate(0), 1.0, 1e-6);
}

TEST(StepPattern, ShapesWriteTheirPointsAndNames)
{
    // One expected value on the first axis. The second coordinate is not checked in this table.
    struct Spot {
        double number;
        double x;
    };
    struct Case {
        int shape;
        const char* label;
        int dimensions;
        std::vector<Spot> spots;
    };
    // Written as a float and then widened, because the float rounding of the step can show at a
    // tolerance of 1e-9. 256 steps make about 6.2832, a full turn, so 64 * w is a quarter turn
    // with a sine close to 1.
    const double w = static_cast<double>(0.02454375f);
    // The saw tooth moves 1/64 per point: up to 1 at point 65, down to -1 at 193 and back to -1/64
    // at 256. The ramp moves 1/128 per point: -1 + 255/128 = 0.9921875 at the end. The figure
    // eight carries the label "Circle", and the unknown shape 99 falls back to the fade.
    const std::vector<Case> cases = {
        {StepListC::SHAPE_STEP, "Step", 1, {{1, 1}, {128, 1}, {129, -1}, {256, -1}}},
        {StepListC::SHAPE_SAW_TOOTH, "Saw Tooth", 1, {{1, 0}, {65, 1}, {192, -0.984375}, {193, -1}, {256, -0.015625}}},
        {StepListC::SHAPE_RAMP, "Ramp", 1, {{1, -1}, {129, 0}, {256, 0.9921875}}},
        {StepListC::SHAPE_FIGURE_EIGHT, "Circle", 2, {{2, std::sin(2 * w)}, {129, 0}, {130, 0}, {131, std::sin(2 * w)}}},
        {StepListC::SHAPE_MARK_ON, "Mark On", 1, {{17, 0}, {18, 0.99}, {192, 0.99}, {193, 0}}},
        {StepListC::SHAPE_ON_DWELL_OFF, "OnDwellOff", 1, {{2, 0.01}, {100, 1}, {155, 1}, {156, 1}, {255, 0.01}, {256, 0}}},
        {StepListC::SHAPE_SPIRAL, "Spiral", 1, {{1, 0}, {9, std::sin(8 * 3.1416 / 128) * std::sin(8 * 3.1416 / 16)}}},
        {StepListC::SHAPE_TANGENT, "Tangent", 1, {{1, 0}, {65, 1}, {129, 0}}},
        {StepListC::SHAPE_FADE, "Fade", 1, {{1, 0}, {65, std::sin(64 * w)}}},
        {99, "Fade", 1, {{65, std::sin(64 * w)}}},
    };
    for (const Case& c : cases) {
        // Adds the shape number to every failure message in this round, since all cases share the
        // same checks.
        SCOPED_TRACE(c.shape);
        StepListC pattern;
        pattern.SetShape(c.shape);
        EXPECT_EQ(pattern.PointCount(), 256u);
        EXPECT_STREQ(pattern.GetLabel(), c.label);
        EXPECT_EQ(pattern.GetDimensionCount(), c.dimensions);
        for (const Spot& spot : c.spots)
            EXPECT_NEAR(Point(pattern, spot.number).GetCoordinate(0), spot.x, 1e-9) << "point " << spot.number;
        // One dimension: 5000 / 256 in whole milliseconds.
        if (c.dimensions == 1) {
            EXPECT_EQ(Point(pattern, 200).GetInTime(), 19.0);
        }
    }

    // The tangent runs back down and then mirrors its first half.
    StepListC tangent;
    tangent.SetShape(StepListC::SHAPE_TANGENT);
    // Around the peak at point 65, point n equals point 130 - n: 66 matches 64 and 128 matches 2.
    // In the second half a point is the negative of the one 128 earlier, so 200 is minus point 72.
    EXPECT_DOUBLE_EQ(Point(tangent, 66).GetCoordinate(0), Point(tangent, 64).GetCoordinate(0));
    EXPECT_DOUBLE_EQ(Point(tangent, 128).GetCoordinate(0), Point(tangent, 2).GetCoordinate(0));
    EXPECT_DOUBLE_EQ(Point(tangent, 200).GetCoordinate(0), -Point(tangent, 72).GetCoordinate(0));
}

TEST(StepPattern, ShapeReplacesAnEarlierShapeAndMakesThePatternRelative)
{
    StepListC pattern;
    // Switched off first, so that the check below proves SetShape turns it on.
    pattern.SetRelative(false);
    pattern.SetShape(StepListC::SHAPE_SQUARE);
    pattern.SetShape(StepListC::SHAPE_RAMP);
    EXPECT_TRUE(pattern.IsRelative());
    EXPECT_EQ(pattern.PointCount(), 256u);
    EXPECT_EQ(pattern.GetDimensionCount(), 1);
    // Point 2 of the square had 1 here. A zero shows that the ramp did not take over old points
    // with their second coordinate.
    EXPECT_DOUBLE_EQ(Point(pattern, 2).GetCoordinate(1), 0.0);
}

// ---- timing -----------------------------------------------------------------------

TEST(StepPattern, TotalTimeScalesInTimesAndDwells)
{
    StepListC pattern;
    pattern.SetShape(StepListC::SHAPE_SQUARE);
    // With both flags false this only looks the point up, so the direct dereference relies on the
    // square having a point 2.
    pattern.FindOrCreate(2, false, false)->SetDwellTime(100);

    // The total is still 5000, as a dwell set on the point itself does not change it. The factor
    // is therefore 2: 1250 becomes 2500 and the dwell 100 becomes 200.
    pattern.SetTotalTime(10000);
    EXPECT_EQ(pattern.GetTotalTime(), 10000);
    EXPECT_EQ(InTimes(pattern), (std::vector<double>{0, 2500, 2500, 2500, 2500}));
    EXPECT_EQ(Point(pattern, 2).GetDwellTime(), 200);

    // Zero is ignored. Scaling by it would turn every time into 0, and no later total could bring
    // the proportions back.
    pattern.SetTotalTime(0);
    pattern.SetTotalTime(10000);
    EXPECT_EQ(pattern.GetTotalTime(), 10000);
    EXPECT_EQ(Point(pattern, 3).GetInTime(), 2500);
}

TEST(StepPattern, CycleTimeOnAnEmptyPatternOnlyStoresTheTotal)
{
    StepListC pattern;
    // There are no points to share the time among, so the call must not divide by their number or
    // length.
    pattern.SetCycleTime(3000);
    EXPECT_EQ(pattern.GetTotalTime(), 3000);
    EXPECT_EQ(pattern.PointCount(), 0u);
}

TEST(StepPattern, CreatingAPointFillsTheGapAndRecomputesTheTotal)
{
    StepListC pattern;
    // Asking for point 3 creates 1 and 2 as well. Each new point brings 1000 ms, which gives the
    // total of 3000.
    pattern.FindOrCreate(3, true, false);
    EXPECT_EQ(pattern.PointCount(), 3u);
    EXPECT_EQ(pattern.GetTotalTime(), 3000);
    pattern.FindOrCreate(2, true, true); // insert: 2 and 3 move up
    EXPECT_EQ(pattern.PointCount(), 4u);
    EXPECT_EQ(pattern.GetTotalTime(), 4000);
}

TEST(StepPattern, NeighboursWrapExceptOntoThemselves)
{
    StepListC pattern;
    pattern.SetShape(StepListC::SHAPE_SQUARE);
    EXPECT_EQ(pattern.NextPoint(5, true), pattern.FindPoint(1));
    EXPECT_EQ(pattern.NextPoint(5, false), nullptr);
    // The number passed in need not belong to a point: from 2.5 the next one is 3.
    EXPECT_EQ(pattern.NextPoint(2.5, false), pattern.FindPoint(3));
    EXPECT_EQ(pattern.PointBefore(1, true), pattern.FindPoint(5));
    EXPECT_EQ(pattern.PointBefore(1, false), nullptr);
    EXPECT_EQ(pattern.PointBefore(3, false), pattern.FindPoint(2));
    EXPECT_EQ(pattern.LastPoint(), pattern.FindPoint(5));

    StepListC single;
    single.FindOrCreate(1, true, false);
    // With a single point, wrapping would lead back to the point itself. Null is returned instead,
    // so callers must check even when they ask for a wrap.
    EXPECT_EQ(single.NextPoint(1, true), nullptr);
    EXPECT_EQ(single.PointBefore(1, true), nullptr);
}

// ---- geometric edits --------------------------------------------------------------

TEST(StepPattern, RotationUsesTheOldAngleFactor)
{
    StepListC pattern;
    pattern.SetDimensionCount(2);
    pattern.AddPoint(1, 1.0, 0.0);
    pattern.Rotate(90);
    // An exact quarter turn would give 0. The factor falls a little short of pi / 180: with 3.14 /
    // 180 the turn would be 1.57, whose cosine is 0.000796.
    EXPECT_EQ(Round4(Point(pattern, 1).GetCoordinate(0)), 0.0008);
    EXPECT_EQ(Round4(Point(pattern, 1).GetCoordinate(1)), 1.0);

    // Only relative two-dimensional patterns turn.
    StepListC flat;
    flat.AddPoint(1, 1.0, 0.0);
    flat.Rotate(90);
    EXPECT_EQ(Point(flat, 1).GetCoordinate(0), 1.0);
}

TEST(StepPattern, ScaleAxisBringsValuesBackIntoRange)
{
    StepListC pattern;
    pattern.SetShape(StepListC::SHAPE_SQUARE);
    // The second argument picks the axis, so only x is halved. The check on axis 1 guards against
    // scaling both.
    pattern.ScaleAxis(0.5, 0);
    EXPECT_EQ(Xs(pattern, 0), (std::vector<double>{-0.5, 0.5, 0.5, -0.5, -0.5}));
    EXPECT_EQ(Xs(pattern, 1), (std::vector<double>{1, 1, -1, -1, 1}));

    // y x 3 leaves the range; every y is then divided by the last value
    // beyond it (3), so the shape keeps its size.
    pattern.ScaleAxis(3.0, 1);
    EXPECT_EQ(Xs(pattern, 1), (std::vector<double>{1, 1, -1, -1, 1}));

    StepListC absolute;
    absolute.SetShape(StepListC::SHAPE_SQUARE);
    // Has to come after SetShape, which makes the pattern relative again. On an absolute pattern
    // ScaleAxis changes nothing.
    absolute.SetRelative(false);
    absolute.ScaleAxis(0.5, 0);
    EXPECT_EQ(Point(absolute, 2).GetCoordinate(0), 1.0);
}

TEST(StepPattern, InvertSwapsAxesOrNegates)
{
    StepListC square;
    square.SetShape(StepListC::SHAPE_SQUARE);
    square.Invert();
    // With two dimensions each point's x and y change places, so this is the former y column. The
    // one-dimensional ramp below has nothing to swap and changes sign instead.
    EXPECT_EQ(Xs(square, 0), (std::vector<double>{1, 1, -1, -1, 1}));
    EXPECT_EQ(Xs(square, 1), (std::vector<double>{-1, 1, 1, -1, -1}));

    StepListC ramp;
    ramp.SetShape(StepListC::SHAPE_RAMP);
    ramp.Invert();
    EXPECT_EQ(Point(ramp, 1).GetCoordinate(0), 1.0);
}

TEST(StepPattern, ReverseRunsThePointsBackwards)
{
    StepListC ramp;
    ramp.SetShape(StepListC::SHAPE_RAMP);
    ramp.Reverse();
    EXPECT_EQ(ramp.PointCount(), 256u);
    // The old last value, -1 + 255/128, is now first.
    EXPECT_DOUBLE_EQ(Point(ramp, 1).GetCoordinate(0), 0.9921875);
    EXPECT_DOUBLE_EQ(Point(ramp, 256).GetCoordinate(0), -1.0);

    // A two-dimensional shape is timed again by its new segments.
    StepListC square;
    square.SetShape(StepListC::SHAPE_SQUARE);
    square.FindOrCreate(3, false, false)->SetCoordinate(0, 0.0); // (0, -1)
    // Moving a point does not change the stored times, so the cycle is shared out again by length.
    // The sides are now 2, about 2.24, 1 and 2 long.
    square.SetCycleTime(5000);
    square.Reverse();
    EXPECT_EQ(Xs(square, 0), (std::vector<double>{-1, -1, 0, 1, -1}));
    double sum = 0;
    for (double t : InTimes(square))
        sum += t;
    EXPECT_NEAR(sum, 5000.0, 1e-9);
    // The first and last points still lie on the same spot after the reversal, so the segment
    // leading into point 1 has no length and gets no time.
    EXPECT_EQ(Point(square, 1).GetInTime(), 0.0);
}

TEST(StepPattern, AppendReturnCopiesTheWayBack)
{
    StepListC pattern;
    for (int n = 1; n <= 4; ++n)
        pattern.AddPoint(n, n * 10.0, 0.0);
    // With false, the points between the two ends are copied backwards: 30 and 20 follow 40. The
    // first point is left out because the next cycle starts with it. Six points of 1000 ms make
    // 6000.
    pattern.AppendReturn(false);
    EXPECT_EQ(Xs(pattern), (std::vector<double>{10, 20, 30, 40, 30, 20}));
    EXPECT_EQ(pattern.GetTotalTime(), 6000);

    StepListC steps;
    for (int n = 1; n <= 3; ++n) {
        steps.AddPoint(n, n, 0.0);
        StepPointC* point = steps.FindOrCreate(n, false, false);
        // Decays of 100, 200 and 300, and an off level for a different channel on each point, so
        // the copies can be traced to their origin.
        point->SetDecayTime(100.0 * n);
        point->GetOffLevels(true)->FindEntry(n, 1, true)->SetKind5Level(5.0);
    }
    steps.AppendReturn(true);
    // With true, the way back includes the first point, so the pattern ends on 1.
    EXPECT_EQ(Xs(steps), (std::vector<double>{1, 2, 3, 2, 1}));
    const StepPointC& back = Point(steps, 5);
    // The way back plays the release of the original point: its decay time 100 becomes the in
    // time, and its off levels become on levels, here for channel 1. The copy has no decay of its
    // own.
    EXPECT_EQ(back.GetInTime(), 100.0);
    EXPECT_EQ(back.GetDecayTime(), 0.0);
    ASSERT_NE(back.OnLevels(), nullptr);
    EXPECT_TRUE(back.OnLevels()->HasEntry(1, 1));
    // Three original points of 1000 ms, then the copies of points 2 and 1 with the former decays
    // of 200 and 100 as in times: 3300.
    EXPECT_EQ(steps.GetTotalTime(), 3000 + 200 + 100);
}

TEST(StepPattern, ShiftedCopyWithHalfOfTheCycle)
{
    StepListC pattern;
    pattern.SetShape(StepListC::SHAPE_RAMP);
    // Copies coordinate 0 into coordinate 1, moved along by the given part of the cycle. Writing
    // to a new coordinate also raises the dimension count.
    pattern.CopyShifted(1, 0.5);
    EXPECT_EQ(pattern.GetDimensionCount(), 2);
    for (int k = 1; k <= 256; ++k) {
        // 256 * 0.5 = 128, so point 1 lands on 128 and point 129 on 256. Point 130 wraps round to
        // 1.
        const int target = k <= 129 ? k + 127 : k - 129;
        EXPECT_DOUBLE_EQ(Point(pattern, target).GetCoordinate(1), Point(pattern, k).GetCoordinate(0)) << k;
    }
}

TEST(StepPattern, ShiftedCopyRoundsAFractionalStart)
{
    // 256 x 0.33 = 84.48: the copy starts at point 84 and still reaches
    // every point.
    StepListC pattern;
    pattern.SetShape(StepListC::SHAPE_RAMP);
    pattern.CopyShifted(2, 0.33);
    EXPECT_EQ(pattern.GetDimensionCount(), 3);
    for (int k = 1; k <= 256; ++k) {
        // The same rule with start 84: point 1 goes to 84, 173 to 256 and 174 to 1. Taking 1 off
        // before the remainder and adding it afterwards keeps the result within 1 to 256, never 0.
        const int target = (k + 83 - 1) % 256 + 1;
        EXPECT_DOUBLE_EQ(Point(pattern, target).GetCoordinate(2), Point(pattern, k).GetCoordinate(0)) << k;
    }
    pattern.CopyShifted(3, 0.5); // no fourth coordinate
    EXPECT_EQ(pattern.GetDimensionCount(), 3);
}

TEST(StepPattern, CopyTakesFlagsPointsAndTotal)
{
    StepListC source;
    source.SetShape(StepListC::SHAPE_SQUARE);
    source.SetBounce(true);
    source.SetSecondFlag(true);
    // Scales the in times as well, so the comparison of the times below cannot pass on default
    // values.
    source.SetTotalTime(8000);
    StepPointC* point = source.FindOrCreate(2, false, false);
    point->SetOnKind(4);
    point->SetSource(TObjectId(30000, -1, -1));
    point->GetOnLevels(true)->FindEntry(3, 1, true)->SetKind5Level(42);

    StepListC copy;
    // The copy starts with 256 ramp points, so anything CopyFrom fails to clear would show up in
    // the comparisons.
    copy.SetShape(StepListC::SHAPE_RAMP);
    copy.CopyFrom(source, true);
    EXPECT_STREQ(copy.GetLabel(), "Square");
    EXPECT_TRUE(copy.IsBounce());
    EXPECT_TRUE(copy.GetSecondFlag());
    EXPECT_EQ(copy.GetDimensionCount(), 2);
    EXPECT_EQ(copy.GetTotalTime(), 8000);
    EXPECT_EQ(Xs(copy, 1), Xs(source, 1));
    EXPECT_EQ(InTimes(copy), InTimes(source));
    EXPECT_EQ(Point(copy, 2).GetOnKind(), 4);
    EXPECT_EQ(Point(copy, 2).GetSource(), TObjectId(30000, -1, -1));
    // Fatal, because the next line follows the pointer.
    ASSERT_NE(Point(copy, 2).OnLevels(), nullptr);
    EXPECT_EQ(Point(copy, 2).OnLevels()->FindChannel(3)->FindEntry(1)->GetKind5Level(), 42);

    StepListC empty;
    empty.SetTotalTime(0); // ignored; a zero total cannot be set
    StepListC settingsOnly;
    settingsOnly.SetShape(StepListC::SHAPE_RAMP);
    // With false only the settings come over: the 256 ramp points stay, while the dimension count
    // becomes the square's 2.
    settingsOnly.CopyFrom(source, false);
    EXPECT_EQ(settingsOnly.PointCount(), 256u);
    EXPECT_EQ(settingsOnly.GetDimensionCount(), 2);
}

// ---- timeline ---------------------------------------------------------------------

TEST(StepTimeline, ConversionPlacesPointsInTheCycle)
{
    StepListC pattern;
    const double inTimes[] = {1000, 1000, 1000, 500};
    for (int n = 1; n <= 4; ++n) {
        pattern.AddPoint(n, n, 0);
        pattern.FindOrCreate(n, false, false)->SetInTime(inTimes[n - 1]);
    }
    // The in times add up to 3500. This dwell fills the rest of the 4000 ms cycle, so the last
    // point ends exactly at 1.0.
    pattern.FindOrCreate(2, false, false)->SetDwellTime(500);
    pattern.ConvertToTimeline(4000);

    EXPECT_FALSE(pattern.Points().IsAutoFill());
    EXPECT_FALSE(pattern.Points().IsCopyPrevious());
    EXPECT_EQ(pattern.GetTotalTime(), 4000);
    std::vector<double> numbers;
    for (const auto& entry : pattern.Points().Objects())
        numbers.push_back(entry.first);
    // Each point is now numbered by the moment it begins, as a part of the cycle. Point 2 starts
    // at 1000 / 4000 = 0.25 and takes 1000 ms plus a 500 ms dwell, so point 3 starts at 2500 /
    // 4000 = 0.625.
    EXPECT_EQ(numbers, (std::vector<double>{0, 0.25, 0.625, 0.875}));
    EXPECT_EQ(Xs(pattern), (std::vector<double>{1, 2, 3, 4}));
    // On a timeline the in time is the moment the fade ends, no longer its length: point 2 starts
    // at 0.25 and is in at 0.5.
    EXPECT_EQ(InTimes(pattern), (std::vector<double>{0.25, 0.5, 0.875, 1.0}));
    EXPECT_EQ(Point(pattern, 0.25).GetStart(), 0.25);
    // The dwell, unlike the in time, remains a length: 500 / 4000 = 0.125.
    EXPECT_EQ(Point(pattern, 0.25).GetDwellTime(), 0.125);

    StepListC untouched;
    untouched.AddPoint(1, 1, 0);
    // A cycle of 0 cannot be divided into parts, so the call leaves the point under its number 1.
    untouched.ConvertToTimeline(0);
    EXPECT_FALSE(untouched.Points().IsAutoFill());
    EXPECT_NE(untouched.FindPoint(1), nullptr);
}

TEST(StepTimeline, PointAtTimeFindsThePointInForce)
{
    StepListC pattern;
    // Four values spread evenly over the cycle, so the points stand at 0, 0.25, 0.5 and 0.75.
    EffectTest::MakeTimeline(pattern, {10, 20, 30, 40}, 1000, true);
    EXPECT_EQ(pattern.PointAtTime(0.0, nullptr), pattern.FindPoint(0.0));
    EXPECT_EQ(pattern.PointAtTime(0.3, nullptr), pattern.FindPoint(0.25));
    EXPECT_EQ(pattern.PointAtTime(0.99, nullptr), pattern.FindPoint(0.75));
    // Nothing is in force before the cycle starts. A negative time is not wrapped to the end, so
    // callers get null.
    EXPECT_EQ(pattern.PointAtTime(-0.1, nullptr), nullptr);

    // A point that starts later than its number belongs to the next cycle
    // until then.
    pattern.FindPoint(0.0)->SetStart(0.1);
    // At 0.05 the first point has not started yet, so the last point of the cycle before, at 0.75,
    // still holds.
    EXPECT_EQ(pattern.PointAtTime(0.05, nullptr), pattern.FindPoint(0.75));
    EXPECT_EQ(StepListC().PointAtTime(0.5, nullptr), nullptr);
}

TEST(StepTimeline, PointAtTimeWalksBackToAPointHoldingTheChannel)
{
    StepListC pattern;
    EffectTest::MakeTimeline(pattern, {1, 2, 3}, 1000, true);
    StepPointC* first = pattern.FindPoint(0.0);
    // Thirds have no exact binary value, so these two points are fetched by a time within their
    // span and not by their number.
    StepPointC* second = pattern.PointAtTime(0.4, nullptr);
    StepPointC* third = pattern.PointAtTime(0.9, nullptr);
    SetOnLevel(*second, 5, 80);
    SetOnLevel(*third, 7, 60);

    ChannelEntry five(5), nine(9);
    // At 0.9 the third point is in force but holds only channel 7, so for channel 5 the search
    // goes back to the second.
    EXPECT_EQ(pattern.PointAtTime(0.9, &five.entry), second);
    EXPECT_EQ(pattern.PointAtTime(0.9, &nine.entry), first); // no on levels: every channel
    // Now the first point has a list too, and channel 9 is in none of the three. The search must
    // end with null and not go round for ever.
    SetOnLevel(*first, 7, 10);
    EXPECT_EQ(pattern.PointAtTime(0.9, &nine.entry), nullptr);
}

TEST(StepTimeline, PointValuesFadeHoldAndDecay)
{
    StepPointC point;
    // The four spans of one point: fade in up to 0.25, hold up to 0.5, decay up to 0.75, then the
    // off level.
    point.SetStart(0.0);
    point.SetInTime(0.25);
    point.SetDwellTime(0.25);
    point.SetDecayTime(0.25);
    point.SetCoordinate(0, 100.0);
    point.GetOffLevels(true)->FindEntry(5, 1, true)->SetKind5Level(20.0);
    ChannelEntry five(5);

    struct Case {
        double t;
        double expected;
    };
    // The start value is 50. At 0.1 the fade has done 0.1 / 0.25 = 0.4 of its way from 50 to 100,
    // giving 70. At 0.6 the decay has done (0.6 - 0.5) / 0.25 = 0.4 of its way from 100 to 20,
    // giving 68.
    const Case cases[] = {{0.1, 50 + 50 * 0.4}, {0.4, 100}, {0.6, 100 - 80 * 0.4}, {0.9, 20}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(point.ValueAt(c.t, 50.0, 0, &five.entry, 0.0, 0.0), c.expected) << c.t;

    // Without the channel there is no off level: the value stays.
    EXPECT_DOUBLE_EQ(point.ValueAt(0.9, 50.0, 0, nullptr, 0.0, 0.0), 100.0);
    // Off kind 6: the channel's own value.
    point.SetOffKind(StepPointC::VALUE_KIND_BASE);
    EXPECT_DOUBLE_EQ(point.ValueAt(0.9, 50.0, 0, &five.entry, 0.0, 33.0), 33.0);
    // On levels replace the coordinate; a channel they lack gets 0.
    SetOnLevel(point, 5, 70.0);
    ChannelEntry six(6);
    EXPECT_DOUBLE_EQ(point.ValueOf(0, &five.entry, 0.0, 0.0, false), 70.0);
    EXPECT_DOUBLE_EQ(point.ValueOf(0, &six.entry, 0.0, 0.0, false), 0.0);
    point.SetOnKind(StepPointC::VALUE_KIND_BASE);
    // With the base kind the value passed in, 12, is used without asking the level list, so a
    // channel missing there no longer gets 0.
    EXPECT_DOUBLE_EQ(point.ValueOf(0, &six.entry, 0.0, 12.0, false), 12.0);
}

TEST(StepTimeline, EvaluateCarriesTheFadeFromPointToPoint)
{
    StepListC pattern;
    EffectTest::MakeTimeline(pattern, {100, 0}, 1000, false);
    // The caller keeps this state between calls: carried holds the value the next fade starts
    // from, and -1 in the others means that no point has been reached and nothing is drawn at
    // random.
    double carried = 0.0, current = -1.0, previous = -1.0, random = -1.0;
    auto at = [&](double t) {
        // Evaluate takes its time by reference and may change it. The lambda's own copy of t
        // absorbs that.
        return pattern.Evaluate(t, 0, nullptr, 0.0, 20.0, carried, current, previous, random);
    };
    // The first fade lasts from 0 to 0.5, so 0.25 is half way: 20 + 80 / 2 = 60.
    EXPECT_DOUBLE_EQ(at(0.25), 60.0); // from the base value 20 up to 100
    EXPECT_EQ(current, 0.0);
    EXPECT_DOUBLE_EQ(at(0.75), 50.0); // from 100 down to 0
    EXPECT_EQ(current, 0.5);
    // Four fifths of the way from 100 to 0. This call stays within the same point, so the fade
    // still has to start from 100.
    EXPECT_DOUBLE_EQ(at(0.9), 20.0);
    // One fifth of the way from the carried 0 up to 100. Starting again from the base value would
    // give 20 + 80 * 0.2 = 36.
    EXPECT_DOUBLE_EQ(at(0.1), 20.0); // next cycle: from 0 up to 100
    EXPECT_EQ(current, 0.0);

    double t = 0.5;
    EXPECT_EQ(pattern.Evaluate(t, 1, nullptr, 0.0, 20.0, carried, current, previous, random), 0.0);
}

TEST(StepTimeline, EvaluateOfARelativePatternIgnoresTheBaseValue)
{
    StepListC pattern;
    EffectTest::MakeTimeline(pattern, {1, 1}, 1000, true);
    double carried = 0.0, current = -1.0, previous = -1.0, random = -1.0;
    double t = 0.25;
    // Half way through the first fade, from 0 and not from the base 55, up to 1.
    EXPECT_DOUBLE_EQ(pattern.Evaluate(t, 0, nullptr, 0.0, 55.0, carried, current, previous, random), 0.5);
}

TEST(StepTimeline, RandomEvaluationJumpsToTheDrawnPoint)
{
    StepListC pattern;
    EffectTest::MakeTimeline(pattern, {1, 2, 3, 4}, 1000, true);
    // A random value of 0 or more asks for a random step. The other tests pass -1 to keep it off.
    double carried = 0.0, current = -1.0, previous = -1.0, random = 0.5;
    double t = 0.1;
    pattern.Evaluate(t, 0, nullptr, 0.0, 0.0, carried, current, previous, random);
    EXPECT_NE(random, 0.5);
    EXPECT_GE(random, 0.0);
    EXPECT_LT(random, 1.0);
    // The new random value is itself a time in the cycle, so looking it up again must give the
    // very point Evaluate went to.
    const StepPointC* drawn = pattern.PointAtTime(random, nullptr);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(current, drawn->GetNumber());
    // The caller's time is moved to the start of the drawn point, so the variable passed in must
    // be one that may change.
    EXPECT_EQ(t, drawn->GetStart());
    EXPECT_EQ(previous, drawn->GetNumber());
}

TEST(StepTimeline, EvaluateWithACursorMatchesThePlainForm)
{
    // A circle, and steps with dwell, decay, off levels and points for some
    // channels only, run through short ticks, a long one, a jump back and
    // the wrap to the next cycle: the form a playback node calls, with its
    // cursor, gives what the plain form gives from the same state.
    StepListC circle;
    circle.SetShape(StepListC::SHAPE_CIRCLE);
    circle.ConvertToTimeline(circle.GetTotalTime());
    StepListC steps;
    EffectTest::MakeTimeline(steps, {1, 2, 3, 4, 5, 6}, 1000, false);
    // Fetches points by position, counted from 0. Their numbers are sixths of the cycle, which
    // have no exact binary value to look up.
    auto nth = [&steps](int n) {
        auto it = steps.Points().Objects().begin();
        std::advance(it, n);
        return static_cast<StepPointC*>(it->second);
    };
    nth(1)->SetDwellTime(0.05);
    nth(1)->SetDecayTime(0.05);
    nth(1)->GetOffLevels(true)->FindEntry(5, 1, true)->SetKind5Level(20.0);
    // Point 3 holds only channel 7 and point 4 only channel 5. The run with channel 5 therefore
    // has to walk back past point 3, which the cursor form must do in the same way.
    SetOnLevel(*nth(3), 7, 60.0);
    SetOnLevel(*nth(4), 5, 80.0);
    ChannelEntry five(5);
    // Steps without level lists: fades with dwell and a point whose in time
    // is over at once.
    StepListC plainSteps;
    EffectTest::MakeTimeline(plainSteps, {1, 7, 3, 9}, 1000, false);
    {
        auto it = plainSteps.Points().Objects().begin();
        static_cast<StepPointC*>(it->second)->SetDwellTime(0.1);
        // An in time equal to the start gives a fade of no length, which must not lead to a
        // division by zero.
        static_cast<StepPointC*>(std::next(it, 2)->second)->SetInTime(static_cast<StepPointC*>(std::next(it, 2)->second)->GetStart());
    }

    // Refers to the pattern without owning it, so the patterns must outlive the table.
    struct Run {
        const StepListC& pattern;
        const ParamLevelC* channel;
        int coordinate;
        double angle;
    };
    const Run runs[] = {{circle, nullptr, 1, 0.0},
                        {circle, &five.entry, 0, 30.0},
                        {steps, &five.entry, 0, 0.0},
                        {plainSteps, &five.entry, 0, 0.0},
                        {plainSteps, nullptr, 0, 0.0}};
    // One round of eleven ticks moves the time on by about 0.54, so 400 ticks meet the points at
    // ever different places.
    const double advances[] = {0.0044, 0.0044, 0.0044, 0.012, 0.0044, 0.3, 0.0044, -0.5, 0.0044, 0.7, 0.0044};
    for (const Run& run : runs) {
        // Slot 0 belongs to the form with the cursor, slot 1 to the plain one. Separate state
        // keeps an error in one from being copied into the other.
        double carried[2] = {0.0, 0.0}, current[2] = {-1.0, -1.0}, previous[2] = {-1.0, -1.0};
        double random[2] = {-1.0, -1.0};
        // Kept over all ticks of a run but started afresh for each pattern, as a position from one
        // point list means nothing in another.
        std::uint32_t cursor = 0;
        double time = 0.0;
        for (int tick = 0; tick < 400; ++tick) {
            time += advances[tick % std::size(advances)];
            // Only the upper end wraps. The jump back can leave the time below 0: in the first
            // round it falls from 0.334 to -0.166, so both forms are compared there too.
            if (time >= 1.0)
                time -= 1.0;
            double t[2] = {time, time};
            const double withCursor = run.pattern.Evaluate(t[0], run.coordinate, run.channel, run.angle, 10.0,
                                                           carried[0], current[0], previous[0], random[0], nullptr,
                                                           cursor);
            const double plain = run.pattern.Evaluate(t[1], run.coordinate, run.channel, run.angle, 10.0, carried[1],
                                                      current[1], previous[1], random[1]);
            // Compared exactly, not within a tolerance: both forms must do the same arithmetic.
            // The first difference ends the test, since the carried state would spoil each later
            // tick.
            ASSERT_EQ(withCursor, plain) << "tick " << tick;
            ASSERT_EQ(t[0], t[1]);
            ASSERT_EQ(carried[0], carried[1]);
            ASSERT_EQ(current[0], current[1]);
            ASSERT_EQ(previous[0], previous[1]);
        }
    }
}

// ---- archive ----------------------------------------------------------------------

TEST(StepPatternArchive, RoundTripWithRunState)
{
    StepListC pattern;
    pattern.SetShape(StepListC::SHAPE_SQUARE);
    pattern.SetBounce(true);
    pattern.SetReverse(true);
    pattern.SetFirstFlag(false);
    StepPointC* point = pattern.FindOrCreate(3, false, false);
    point->SetOnKind(3);
    point->SetSource(TObjectId(20000, 2, -1));
    point->SetStart(0.5);
    point->SetDecayTime(12);
    point->SetOffKind(6);
    point->GetOffLevels(true)->FindEntry(4, 1, true)->SetKind5Level(25);
    // A third coordinate on a two-dimensional pattern. It is stored even though the dimension
    // count stays at 2.
    point->SetCoordinate(2, 0.75);

    // The last argument asks for the run state, which takes in the start and the level lists. The
    // load has to pass the same value to read the same fields.
    const auto bytes = EffectTest::Store(pattern, 5, true);
    StepListC loaded;
    // Loading goes into a pattern that already has 256 points, to show that they are replaced and
    // not merged.
    loaded.SetShape(StepListC::SHAPE_RAMP);
    ASSERT_TRUE(EffectTest::Load(loaded, bytes, 5, true));
    EXPECT_EQ(loaded.PointCount(), 5u);
    EXPECT_TRUE(loaded.IsBounce());
    EXPECT_TRUE(loaded.IsReverse());
    EXPECT_FALSE(loaded.GetFirstFlag());
    EXPECT_EQ(loaded.GetDimensionCount(), 2);
    EXPECT_EQ(loaded.GetTotalTime(), 5000);
    EXPECT_EQ(Xs(loaded, 1), Xs(pattern, 1));
    const StepPointC& back = Point(loaded, 3);
    EXPECT_EQ(back.GetOnKind(), 3);
    EXPECT_EQ(back.GetSource(), TObjectId(20000, 2, -1));
    EXPECT_EQ(back.GetStart(), 0.5);
    EXPECT_EQ(back.GetDecayTime(), 12);
    EXPECT_EQ(back.GetOffKind(), 6);
    EXPECT_EQ(back.GetCoordinate(2), 0.75);
    // The point was stored without on levels. Null must stay null, since an empty list would no
    // longer mean every channel.
    EXPECT_EQ(back.OnLevels(), nullptr);
    ASSERT_NE(back.OffLevels(), nullptr);
    EXPECT_EQ(back.OffLevels()->FindChannel(4)->FindEntry(1)->GetKind5Level(), 25);
}

TEST(StepPatternArchive, WithoutRunStateThePointsKeepTheirDefaults)
{
    StepListC pattern;
    pattern.AddPoint(1, 0.5, 0.25);
    // Start and on levels are set here only to be lost: both belong to the run state, which is
    // left out of this store.
    pattern.FindOrCreate(1, false, false)->SetStart(0.5);
    pattern.FindOrCreate(1, false, false)->GetOnLevels(true)->FindEntry(1, 1, true);

    for (std::int32_t version : {0, 5}) {
        SCOPED_TRACE(version);
        StepListC loaded;
        ASSERT_TRUE(EffectTest::Load(loaded, EffectTest::Store(pattern, version, false), version, false));
        const StepPointC& back = Point(loaded, 1);
        EXPECT_EQ(back.GetCoordinate(0), 0.5);
        EXPECT_EQ(back.GetCoordinate(1), 0.25);
        // A start of -1 is the value of a fresh point, which the load leaves alone.
        EXPECT_EQ(back.GetStart(), -1.0);
        EXPECT_EQ(back.OnLevels(), nullptr);
    }
}

TEST(StepPatternArchive, BadCountsAndDimensionsAreRefused)
{
    ShowObjectTest::LogRoot root;
    StepListC pattern;
    pattern.AddPoint(1, 0.5, 0.0);
    auto bytes = EffectTest::Store(pattern, 1, false);
    // Memory layout: six flags and the dimension count (1 + 1 + 8 + 3
    // bytes), the point list (count, header), then point 1: its number and
    // its coordinate count.
    const std::size_t dimensionAt = 2;
    // Counts are doubles in this layout. The 9 is overwritten in the stored bytes, because a
    // pattern itself could not be brought to store it.
    const double badDimensions = 9.0;
    // memcpy, because offset 2 is not aligned for a double.
    std::memcpy(&bytes[dimensionAt], &badDimensions, sizeof(double));
    // 13 bytes of pattern fields, 8 for the point count, 35 for the header and 8 for the point's
    // number put the count at byte 64. A field added before it moves this offset.
    const std::size_t coordinateCountAt = 13 + 8 + (8 + 8 + 3 + 8 + 8) + 8;
    const double hugeCount = 1e9;
    std::memcpy(&bytes[coordinateCountAt], &hugeCount, sizeof(double));

    StepListC loaded;
    EffectTest::Load(loaded, bytes, 1, false);
    // The refused 9 leaves the default of 1 in place, and loading goes on to the points.
    EXPECT_EQ(loaded.GetDimensionCount(), 1);
    ASSERT_EQ(loaded.PointCount(), 1u);
    // The point itself exists, but its stored 0.5 is not taken, since its count claims more
    // coordinates than the data can hold.
    EXPECT_EQ(Point(loaded, 1).GetCoordinate(0), 0.0);
    EXPECT_NE(root.AssertLog().find("StepListC: stored dimension count out of range"), std::string::npos);
    EXPECT_NE(root.AssertLog().find("StepPointC: coordinate count beyond the data"), std::string::npos);
}

// Curves: evaluation, the nine built-in curves, point levels, editor steps,
// copying, change reporting and the archive.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "PagesArchiveSupport.h"
#include "ShowDataObjects/Objects/BuiltInCurveTable.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

using PagesTest::ArchiveMode;

namespace {

// Flattens a curve into input and level pairs sorted by input, so that whole curves can be
// compared at once. The cast relies on the point list holding nothing but CurvePointC objects.
std::map<double, double> PointsOf(const CurveC& curve)
{
    std::map<double, double> points;
    for (const auto& entry : curve.Points().Objects())
        points[entry.first] = static_cast<const CurvePointC*>(entry.second)->GetLevel();
    return points;
}

} // namespace

TEST(CurveTest, NewCurveIsTheIdentity)
{
    CurveC curve;
    EXPECT_EQ(PointsOf(curve), (std::map<double, double>{{0, 0}, {100, 100}}));
    EXPECT_TRUE(curve.IsInterpolated());
    for (double x : {0.0, 37.5, 99.0, 100.0})
        EXPECT_DOUBLE_EQ(curve.Evaluate(x), x);
}

TEST(CurveTest, EvaluateTable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        bool interpolated;
        double x;
        double expected;
    };
    // Between points the level is linear: 40 lies halfway from 20 to 60, giving 10 + 80 / 2 = 50.
    // Above the last point the line runs on to (100, 100): from (50, 20), input 75 gives 20 + 80 *
    // 25 / 50 = 60. Below the first point, the input itself is the result.
    const std::vector<Case> cases = {
        {"between points", {{20, 10}, {60, 90}}, true, 40, 50},
        {"stepped holds the lower point", {{20, 10}, {60, 90}}, false, 59, 10},
        {"above the last point runs to 100", {{0, 0}, {50, 20}}, true, 75, 60},
        {"below every point uses 0..100", {{20, 10}, {60, 90}}, true, 10, 10},
        {"negative input uses 0..100", {{20, 10}}, true, -5, -5},
        {"no points, interpolated", {}, true, 42, 42},
        {"no points, stepped", {}, false, 42, 0},
        {"on the last point", {{0, 0}, {100, 30}}, true, 100, 30},
    };
    for (const Case& c : cases) {
        CurveC curve;
        // A new curve already has points at 0 and 100, which would change the results for the
        // table's point sets.
        curve.Points().Clear();
        for (const auto& [in, out] : c.points)
            curve.SetPoint(in, out);
        curve.SetInterpolated(c.interpolated);
        EXPECT_DOUBLE_EQ(curve.Evaluate(c.x), c.expected) << c.what;
    }
}

TEST(CurveTest, PointLevelsStayWithinZeroAndHundred)
{
    CurveListC list;
    CurveC* curve = list.FindOrCreate(12, true);
    // Sends out the report of the curve's creation before the observer is attached, so only the
    // point changes are counted.
    list.DispatchChanges();
    ShowObjectTest::RecordingObserver observer;
    list.AddObserver(&observer);

    curve->SetPoint(50, 120);
    EXPECT_EQ(PointsOf(*curve)[50], 100.0);
    curve->SetPoint(50, -3);
    EXPECT_EQ(PointsOf(*curve)[50], 0.0);
    // NaN must not be stored: it would pass through every later interpolation, and ordinary
    // comparisons against 0 and 100 do not catch it.
    curve->SetPoint(50, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(PointsOf(*curve)[50], 0.0);
    list.DispatchChanges();
    // A point's change reaches the curve list as a change of the curve.
    EXPECT_EQ(observer.calls, (std::vector<ShowObjectTest::RecordingObserver::Call>{{12, -1, 36}}));

    observer.calls.clear();
    // Setting the level a point already has must not report anything.
    curve->SetPoint(50, 0); // unchanged
    list.DispatchChanges();
    EXPECT_TRUE(observer.calls.empty());
}

TEST(CurveTest, BuiltInCurves)
{
    CurveListC list;
    EXPECT_EQ(list.Count(), 9u);
    const char* labels[] = {"IES Square",   "Slow Bottom",   "Fast Bottom",    "Fast Top", "Full At 1%",
                            "Out At 100%", "Preheat At 5%", "Preheat At 10%", "Hot Patch"};
    for (int kind = 1; kind <= 9; ++kind) {
        // Built-in curves sit at 9000000 + 10000 * kind, so kind 3 is found under 9030000. Passing
        // false only looks the curve up, so a missing one shows as null.
        const CurveC* curve = list.FindOrCreate(9000000.0 + 10000.0 * kind, false);
        ASSERT_NE(curve, nullptr) << kind;
        EXPECT_STREQ(curve->GetLabel(), labels[kind - 1]);
        const std::map<double, double> points = PointsOf(*curve);
        ASSERT_EQ(points.size(), 21u) << kind;
        for (int i = 0; i <= 20; ++i)
            EXPECT_EQ(points.at(5.0 * i), BuiltInCurveLevels[kind - 1][i]) << kind << " at " << 5 * i;
    }
    // Also checks inputs between the table's steps of 5: curve 6 falls from 100 at 95 to 0 at 100,
    // so 97.5 gives 50.
    const std::vector<std::tuple<int, double, double>> values = {
        {2, 12.5, 6.5}, {6, 95, 100}, {6, 97.5, 50}, {6, 100, 0}, {1, 50, 51}, {7, 0, 5}, {9, 63, 100}, {5, 2.5, 50},
    };
    for (const auto& [kind, x, y] : values)
        EXPECT_DOUBLE_EQ(list.FindOrCreate(BuiltInCurveNumber(kind), false)->Evaluate(x), y) << kind << " at " << x;
}

TEST(CurveTest, DeletingABuiltInCurveRestoresIt)
{
    CurveListC list;
    CurveC* fastBottom = list.FindOrCreate(9030000, false);
    fastBottom->SetPoint(50, 1);
    fastBottom->SetPoint(52, 7);
    fastBottom->SetLabel("mine");
    list.FindOrCreate(12, true);
    list.FindOrCreate(9100000, true); // a high number but no built-in curve

    // The -1 as second argument limits the deletion to the one number given.
    list.DeleteRange(9030000, -1);
    // The curve is restored in the same object, so pointers to it remain usable. Point 50 returns
    // to 62, the added point 52 goes, and the label is the built-in one again.
    ASSERT_EQ(list.FindOrCreate(9030000, false), fastBottom);
    EXPECT_STREQ(fastBottom->GetLabel(), "Fast Bottom");
    EXPECT_EQ(PointsOf(*fastBottom).at(50), 62.0);
    EXPECT_EQ(PointsOf(*fastBottom).count(52), 0u);

    list.DeleteRange(12, -1);
    EXPECT_EQ(list.FindOrCreate(12, false), nullptr);
    list.DeleteRange(9100000, -1);
    EXPECT_EQ(list.FindOrCreate(9100000, false), nullptr);

    list.FindOrCreate(5, true);
    // Lies between the built-in numbers 9010000 and 9020000, so it is an ordinary curve and is
    // deleted with the rest of the range.
    list.FindOrCreate(9015000, true);
    list.DeleteRange(1, 99999900);
    EXPECT_EQ(list.Count(), 9u);
    EXPECT_NE(list.FindOrCreate(9090000, false), nullptr);
}

TEST(CurveTest, ResetBuiltInsRemovesOtherCurves)
{
    CurveListC list;
    list.FindOrCreate(3, true);
    list.FindOrCreate(9010000, false)->SetPoint(33, 3);
    // Does two things: it removes the user's curve 3 and reloads the built-in ones, which drops
    // the point added at 33.
    list.ResetBuiltIns();
    EXPECT_EQ(list.Count(), 9u);
    EXPECT_EQ(list.FindOrCreate(3, false), nullptr);
    EXPECT_EQ(PointsOf(*list.FindOrCreate(9010000, false)).count(33), 0u);
}

TEST(CurveTest, LoadBuiltInOfAnUnknownKindLeavesNoPoints)
{
    CurveC curve;
    // There are nine kinds, so 10 matches none. The default points are removed all the same, and
    // an interpolated curve without points returns its input.
    curve.LoadBuiltIn(10);
    EXPECT_TRUE(curve.Points().IsEmpty());
    EXPECT_DOUBLE_EQ(curve.Evaluate(30), 30);
}

TEST(CurveTest, StepInput)
{
    CurveC plain;
    CurveC extra;
    extra.SetPoint(52, 40);
    extra.SetPoint(7, 1);
    // The stops are the multiples of 5 together with the curve's own points, limited to 0 and 100.
    // With a point at 52, going up from 50 stops at 52 and then at 55, and going down from 54
    // stops at 52 instead of 50. Inputs outside the range go to the nearer end.
    const std::vector<std::tuple<const CurveC*, int, bool, int>> cases = {
        {&plain, 50, true, 55}, {&plain, 50, false, 45}, {&plain, 100, true, 100}, {&plain, 97, true, 100},
        {&plain, 0, false, 0},  {&plain, -5, true, 0},   {&plain, 3, false, 0},    {&plain, 101, true, 100},
        {&extra, 50, true, 52}, {&extra, 54, false, 52}, {&extra, 52, true, 55},   {&extra, 9, false, 7},
        {&extra, 5, true, 7},
    };
    for (const auto& [curve, level, up, expected] : cases)
        EXPECT_EQ(curve->StepInput(level, up), expected) << level << (up ? " up" : " down");
}

TEST(CurveTest, CopyFromTakesPointsAndInterpolation)
{
    CurveListC list;
    CurveC* source = list.FindOrCreate(1, true);
    CurveC* target = list.FindOrCreate(2, true);
    source->SetPoint(30, 70);
    // Without its end point the source shows that copying replaces the points instead of merging
    // them: the target loses both its 80 and its 100.
    source->Points().DeleteRange(100, -1);
    source->SetInterpolated(false);
    target->SetPoint(80, 10);
    list.DispatchChanges();
    ShowObjectTest::RecordingObserver observer;
    list.AddObserver(&observer);

    list.CopyOrMove(1, 2, false);
    EXPECT_EQ(PointsOf(*target), (std::map<double, double>{{0, 0}, {30, 70}}));
    EXPECT_FALSE(target->IsInterpolated());
    list.DispatchChanges();
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{2}));

    // Copying a curve onto itself must keep its points; clearing the target before reading the
    // source would lose them.
    target->CopyFrom(target);
    EXPECT_EQ(PointsOf(*target), (std::map<double, double>{{0, 0}, {30, 70}}));
    // A null source resets the curve to the default line from 0 to 100.
    target->CopyFrom(nullptr);
    EXPECT_EQ(PointsOf(*target), (std::map<double, double>{{0, 0}, {100, 100}}));
}

// Runs each archive test once per mode, in memory and through a file, as both have to load the
// same content.
class CurveArchiveTest : public ::testing::TestWithParam<ArchiveMode> {
protected:
    ShowObjectTest::LogRoot root;
};

TEST_P(CurveArchiveTest, LoadingReplacesThePoints)
{
    CurveC source;
    source.SetNumber(40);
    source.SetLabel("Dimmer law");
    source.Points().Clear();
    source.SetPoint(10, 25);
    source.SetPoint(60, 80);
    source.SetInterpolated(false);

    CurveC loaded;
    // This point and the default ones at 0 and 100 must be gone after loading, which shows that
    // the stored points replace the existing ones.
    loaded.SetPoint(45, 5);
    loaded.SetInterpolated(false);
    PagesTest::StoreAndLoad(
        GetParam(), 5, [&](TambFile& archive) { source.Serialize(archive); },
        [&](TambFile& archive) { loaded.Serialize(archive); });
    EXPECT_EQ(loaded.GetNumber(), 40.0);
    EXPECT_STREQ(loaded.GetLabel(), "Dimmer law");
    EXPECT_EQ(PointsOf(loaded), (std::map<double, double>{{10, 25}, {60, 80}}));
    // Both curves were set to stepped, yet the loaded one is interpolated: loading through this
    // archive turns interpolation back on.
    EXPECT_TRUE(loaded.IsInterpolated());
}

TEST_P(CurveArchiveTest, StoredLevelsOutsideTheRangeAreClamped)
{
    CurvePointC loaded;
    // The level 250 is written straight into the archive because SetPoint would already have
    // limited it. This way the limit is tested on the loading side.
    PagesTest::StoreAndLoad(
        GetParam(), 5,
        [&](TambFile& archive) { PagesTest::InObject(archive, [&] { archive.StoreDouble(250.0); }); },
        [&](TambFile& archive) { loaded.Serialize(archive); });
    EXPECT_EQ(loaded.GetLevel(), 100.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, CurveArchiveTest, ::testing::Values(ArchiveMode::Memory, ArchiveMode::File),
                         PagesTest::ModeName);

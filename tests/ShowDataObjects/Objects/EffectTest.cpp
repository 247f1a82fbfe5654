// Effects: settings and their rules, the built-in templates, step timing,
// copying, affected parameters and the archive; the show's effect list.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectCapabilityTestC.h"
#include "ShowDataObjects/Objects/EffectLevelSourceC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectTexts.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

using ShowObjectTest::RecordingObserver;
using Types = EffectC::ParameterTypeSet;

namespace {

std::vector<double> StepNumbers(const EffectC& effect)
{
    std::vector<double> numbers;
    for (const auto& entry : effect.Steps().Objects())
        numbers.push_back(entry.first);
    return numbers;
}

// Looks up a step without creating it. A wrong number is reported as a failure, and a shared spare
// step is returned so that the test can go on without a null reference. The spare is static and
// keeps whatever is written to it.
EffectStepC& Step(EffectC& effect, double number)
{
    EffectStepC* step = effect.FindOrCreateStep(number, false, false);
    EXPECT_NE(step, nullptr) << "no step " << number;
    static EffectStepC none;
    return step != nullptr ? *step : none;
}

// (channel, parameter) pairs of a level list in chain order.
std::vector<std::pair<int, int>> Entries(const ChannelLevelListC& list)
{
    // NextEntry goes on from one channel's last entry to the next channel's first, so one loop
    // covers the whole list.
    std::vector<std::pair<int, int>> entries;
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry))
        entries.emplace_back(entry->GetChannel(), entry->GetParamNumber());
    return entries;
}

// Refuses a single combination, parameter type 3 on channel 2. The expected lists below lack
// exactly that pair, which shows that each channel is asked about separately.
class FakeCapability : public EffectCapabilityTestC {
public:
    bool Accepts(int channel, int parameterType) const override { return !(channel == 2 && parameterType == 3); }
};

// Stands for the place where palettes are looked up. It knows one palette, which covers channel 1
// with parameters 2 and 3, and leaves channel 2 out on purpose. The pointer it returns refers to
// its own member and is good only while the source lives.
class FakeSource : public EffectLevelSourceC {
public:
    FakeSource() : palette(LEVEL_KIND_STORED, LEVEL_INDEX_MAP)
    {
        palette.FindEntry(1, 2, true);
        palette.FindEntry(1, 3, true);
    }
    const ChannelLevelListC* FindSourceLevels(int kind, const TObjectId& source) const override
    {
        // Both the kind and the full id must match; a request for anything else gets null.
        return kind == LevelDataC::REF_PALETTE && source == TObjectId(20000, 2, -1) ? &palette : nullptr;
    }
    ChannelLevelListC palette;
};

} // namespace

// ---- settings ---------------------------------------------------------------------------

TEST(Effect, NewEffectIsLinearWithOneFadeStep)
{
    EffectC effect;
    EXPECT_EQ(effect.GetType(), EffectC::TYPE_LINEAR);
    EXPECT_EQ(StepNumbers(effect), (std::vector<double>{1}));
    EXPECT_STREQ(Step(effect, 1).Pattern().GetLabel(), "Fade");
    EXPECT_EQ(Step(effect, 1).Pattern().PointCount(), 256u);
    EXPECT_EQ(Step(effect, 1).GetSize(), 25.0);
    EXPECT_EQ(effect.GetEntryTime(), 1000);
    EXPECT_EQ(effect.GetExitMode(), 1);
    // -1 means not set, for the duration as for the random rate, so 0 is never needed to say that
    // there is no limit.
    EXPECT_EQ(effect.GetDuration(), -1);
    EXPECT_EQ(effect.GetRandomRateLow(), -1.0);
}

TEST(Effect, RandomRateRules)
{
    struct Case {
        double a, b;
        double low, high;
    };
    // One effect serves all rows, because the meaning of 0,0 depends on the current state: it
    // turns the range on at 50 to 150 when off, and off when on.
    EffectC effect;
    // Applied one after the other on the same effect.
    const Case cases[] = {
        {0, 0, 50, 150},     // toggles on
        {0, 0, -1, -1},      // and off again
        {200, 120, 120, 200},
        {120, 120, -1, -1},  // equal bounds: off
        {150, -5, 100, 150}, // a set high bound without a low one gets 100
        {-3, 80, -1, -1},
    };
    for (const Case& c : cases) {
        // The bounds may come in either order: 200,120 is stored as 120 to 200. For -3,80 the 100
        // filled in for a low bound would lie above 80, and the result is off.
        effect.SetRandomRate(c.a, c.b);
        EXPECT_EQ(effect.GetRandomRateLow(), c.low) << c.a << "," << c.b;
        EXPECT_EQ(effect.GetRandomRateHigh(), c.high) << c.a << "," << c.b;
    }
}

TEST(Effect, DurationTrailAndGroupingRules)
{
    EffectC effect;
    effect.SetCycles(4);
    effect.SetDuration(0);
    // A duration of 0 is stored as -1 and leaves the 4 cycles alone. Only a real duration, such as
    // the 3000 below, clears them, since an effect ends by time or by count but not by both.
    EXPECT_EQ(effect.GetDuration(), -1);
    EXPECT_EQ(effect.GetCycles(), 4);
    effect.SetDuration(3000);
    EXPECT_EQ(effect.GetDuration(), 3000);
    EXPECT_EQ(effect.GetCycles(), -1);

    effect.SetGrouping(1);
    effect.SetTrail(40);
    // Setting a trail clears a grouping of 1. A grouping of 3, tried next, survives the same call.
    EXPECT_EQ(effect.GetGrouping(), 0);
    EXPECT_EQ(effect.GetTrail(), 40);
    effect.SetGrouping(3);
    effect.SetTrail(10);
    EXPECT_EQ(effect.GetGrouping(), 3);
}

TEST(Effect, TypesRebuildTheEffect)
{
    EffectC effect;
    effect.SetType(EffectC::TYPE_ABSOLUTE);
    EXPECT_EQ(effect.GetType(), EffectC::TYPE_ABSOLUTE);
    EXPECT_EQ(effect.GetEntryTime(), 0);
    EXPECT_EQ(Step(effect, 1).Pattern().PointCount(), 1u);

    // Changing to focus or color loads a whole template, label included, so the settings made
    // before on the steps are lost.
    effect.SetType(EffectC::TYPE_FOCUS);
    EXPECT_EQ(effect.GetType(), EffectC::TYPE_FOCUS);
    EXPECT_STREQ(effect.GetLabel(), "Circle");
    effect.SetType(EffectC::TYPE_COLOR);
    EXPECT_EQ(effect.GetType(), EffectC::TYPE_COLOR);
    EXPECT_STREQ(effect.GetLabel(), "Hue-Sat Fade");

    effect.SetGrouping(1);
    effect.SetType(EffectC::TYPE_STEP_BASED);
    EXPECT_EQ(effect.GetType(), EffectC::TYPE_STEP_BASED);
    EXPECT_TRUE(effect.IsStepBased());
    EXPECT_EQ(effect.GetTrail(), 100);
    EXPECT_TRUE(effect.IsEntryCascade());
    EXPECT_FALSE(effect.IsExitCascade());
    EXPECT_EQ(effect.GetEntryTime(), 0);
    EXPECT_EQ(effect.GetExitTime(), 0);
    // The reference is taken after SetType because the rebuild replaces the steps; one taken
    // earlier could not be relied on.
    EffectStepC& step = Step(effect, 1);
    EXPECT_EQ(step.GetSize(), 100.0);
    EXPECT_EQ(step.GetStepTime(), 1000);
    EXPECT_FALSE(step.Pattern().IsRelative());
    EXPECT_EQ(EffectTest::Xs(step.Pattern()), (std::vector<double>{100, 0}));
    // The pattern has two points, 100 and 0, and runs for 2000 ms while the step time is 1000. A
    // step's pattern can therefore last longer than its step time.
    EXPECT_EQ(step.Pattern().GetTotalTime(), 2000);

    effect.Steps().Clear(); // a step-based effect stays step-based whatever its steps
    EXPECT_EQ(effect.GetType(), EffectC::TYPE_STEP_BASED);
    effect.Reset();
    EXPECT_EQ(effect.GetType(), EffectC::TYPE_LINEAR);
}

TEST(Effect, TemplatesBuildTheirFirstStep)
{
    struct Case {
        const char* label;
        Types types;
        std::size_t points;
        int dimensions;
    };
    // The rows stand in the order of the template index, and the array size is tied to
    // TEMPLATE_COUNT. A new template needs its row at the same position, or its label would be
    // compared with null.
    const Case cases[EffectC::TEMPLATE_COUNT] = {
        {"Circle", {2, 3}, 256, 2},
        {"Square", {2, 3}, 5, 2},
        {"Figure 8", {2, 3}, 256, 2},
        {"Can Can", {3}, 256, 1},
        {"Triangle", {2, 3}, 4, 2},
        {"Spiral", {2, 3}, 256, 2},
        {"Reverse Sqr", {2, 3}, 5, 2},
        {"Reverse Circle", {2, 3}, 256, 2},
        {"Ballyhoo", {2}, 256, 1},
        {"Color Smooth", {9, 10, 11}, 256, 3},
        {"Color Fade Linear", {9, 10, 11}, 256, 3},
        {"Color Step", {9, 10, 11}, 256, 3},
        {"Bump Color", {9, 10, 11}, 256, 3},
        {"Hue-Sat Fade", {7, 8}, 256, 2},
        {"Ramp", {1}, 256, 1},
        {"Inverted Ramp", {1}, 256, 1},
    };
    for (int index = 0; index < EffectC::TEMPLATE_COUNT; ++index) {
        SCOPED_TRACE(index);
        EffectC effect;
        // A grouping is set beforehand to show that applying a template also resets settings of
        // the effect itself, not only its steps.
        effect.SetGrouping(4);
        ASSERT_TRUE(effect.ApplyTemplate(index));
        const Case& c = cases[index];
        EXPECT_STREQ(effect.GetLabel(), c.label);
        EXPECT_EQ(effect.GetGrouping(), 0);
        EXPECT_FALSE(effect.IsStepBased());
        EXPECT_EQ(StepNumbers(effect), (std::vector<double>{1}));
        EffectStepC& step = Step(effect, 1);
        // The parameter types and the dimensions are checked separately. Here they agree in
        // number, one dimension for each type, but a step need not keep to that, as the test of
        // SetStepParameters shows.
        EXPECT_EQ(step.GetParameterTypes(), c.types);
        EXPECT_EQ(step.GetStepTime(), 50);
        EXPECT_EQ(step.Pattern().PointCount(), c.points);
        EXPECT_EQ(step.Pattern().GetDimensionCount(), c.dimensions);
    }

    EffectC triangle;
    triangle.ApplyTemplate(4);
    const StepListC& path = Step(triangle, 1).Pattern();
    EXPECT_EQ(EffectTest::Xs(path, 1), (std::vector<double>{-1, 1, -1, -1}));
    // Time is shared out by length, so the movement has an even speed. The sides measure root 5,
    // root 5 and 2, and the first slanted side takes 5000 x 2.236 / 6.472, about 1727 ms.
    EXPECT_DOUBLE_EQ(EffectTest::Point(path, 2).GetInTime(), 5000 * std::sqrt(5.0) / (2 * std::sqrt(5.0) + 2));

    EffectC inverted;
    inverted.ApplyTemplate(15);
    // 0.9921875 is 1 - 2/256. The first point already lies one step below 1 when a span of 2 is
    // divided over 256 points.
    EXPECT_DOUBLE_EQ(EffectTest::Point(Step(inverted, 1).Pattern(), 1).GetCoordinate(0), 0.9921875);

    EffectC none;
    // 16 is one past the last index. The refusal is not without effect: the step and the label a
    // new effect starts with are gone afterwards.
    EXPECT_FALSE(none.ApplyTemplate(16));
    EXPECT_STREQ(none.GetLabel(), "");
    EXPECT_TRUE(none.Steps().IsEmpty());
    EXPECT_FALSE(none.ApplyTemplate(-1));
}

// ---- steps ------------------------------------------------------------------------------

TEST(Effect, NewStepsCopyTheStepBeforeAndStopAt999)
{
    EffectC effect;
    effect.ApplyTemplate(0);
    // Gives step 1 a channel so that the test can show what is not copied: new steps take over the
    // types and the pattern but start with no channels.
    Step(effect, 1).Channels().FindChannel(10, true);
    // Asking for step 5 also fills the gap with steps 2, 3 and 4, each made from the step before
    // it. Callers get whole-numbered sequences without holes.
    EffectStepC* fifth = effect.FindOrCreateStep(5, true, false);
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(StepNumbers(effect), (std::vector<double>{1, 2, 3, 4, 5}));
    for (double n : {2.0, 3.0, 4.0, 5.0}) {
        EXPECT_EQ(Step(effect, n).GetParameterTypes(), (Types{2, 3})) << n;
        EXPECT_STREQ(Step(effect, n).Pattern().GetLabel(), "Circle") << n;
        EXPECT_EQ(Step(effect, n).Pattern().PointCount(), 256u) << n;
    }
    EXPECT_TRUE(fifth->Channels().IsEmpty());

    // Numbers above 999 or below 1 give null and create nothing on the way, so the gap from 6 to
    // 999 stays empty and the count remains 5.
    EXPECT_EQ(effect.FindOrCreateStep(1000, true, false), nullptr);
    EXPECT_EQ(effect.FindOrCreateStep(0.5, true, false), nullptr);
    EXPECT_EQ(effect.Steps().Count(), 5u);

    // The label of a step is passed on to its pattern, so both show the same name.
    Step(effect, 2).SetLabel("two");
    EXPECT_STREQ(Step(effect, 2).Pattern().GetLabel(), "two");
    // With true as the third argument the number is freed first: the old step 2 moves to 3 with
    // its label, and the count grows by one although a step 2 existed.
    ASSERT_NE(effect.FindOrCreateStep(2, true, true), nullptr); // insert before step 2
    EXPECT_EQ(effect.Steps().Count(), 6u);
    EXPECT_STREQ(Step(effect, 3).GetLabel(), "two");
}

TEST(Effect, StepCycleTimeAndRate)
{
    EffectC effect;
    effect.SetType(EffectC::TYPE_STEP_BASED);
    effect.FindOrCreateStep(3, true, false);
    Step(effect, 2).SetStepTime(500);
    Step(effect, 3).SetStepTime(2000);
    // The steps take 1000, 500 and 2000 ms. Step 1 still has the time it got from the step-based
    // type.
    EXPECT_EQ(effect.GetStepCycleTime(), 3500);
    EXPECT_EQ(effect.SumStepTimes(2, 3), 2500);
    // A range whose start lies after its end sums to 0; the bounds are not swapped.
    EXPECT_EQ(effect.SumStepTimes(3, 2), 0);

    // 7000 / 3500 doubles every step time and keeps the proportions between the steps. The
    // patterns are stretched with them, from 2000 to 4000 ms.
    effect.SetCycleTime(7000);
    EXPECT_EQ(Step(effect, 1).GetStepTime(), 2000);
    EXPECT_EQ(Step(effect, 2).GetStepTime(), 1000);
    EXPECT_EQ(Step(effect, 3).GetStepTime(), 4000);
    EXPECT_EQ(Step(effect, 1).Pattern().GetTotalTime(), 4000);
    EXPECT_EQ(effect.GetStepCycleTime(), 7000);

    // The rate is a percentage, so 200 halves the cycle from 7000 to 3500 ms. A rate of 0 would
    // mean an endless cycle, and the refusal below leaves the times as they were.
    effect.SetRate(200);
    EXPECT_EQ(effect.GetStepCycleTime(), 3500);
    {
        // The refusal writes to the log, so a log root is in place for just this call.
        ShowObjectTest::LogRoot root;
        effect.SetRate(0); // refused
    }
    EXPECT_EQ(effect.GetStepCycleTime(), 3500);

    EffectC pattern;
    pattern.ApplyTemplate(0);
    // For an effect that is not step-based the cycle is the length of the pattern, so only the
    // pattern's total time changes.
    pattern.SetCycleTime(2500);
    EXPECT_EQ(Step(pattern, 1).Pattern().GetTotalTime(), 2500);
    EXPECT_EQ(Step(pattern, 1).GetStepTime(), 50); // a pattern effect's step time stays
}

TEST(Effect, StepParametersPickTheShape)
{
    EffectC effect;
    // The third argument takes group codes, not parameter types: 2 turns into types 2 and 3, and
    // the 3 used further on turns into types 7 to 11.
    const Types focus{2};
    effect.SetStepParameters(7, nullptr, &focus); // no step 7: the first step
    EXPECT_EQ(Step(effect, 1).GetParameterTypes(), (Types{2, 3}));
    EXPECT_STREQ(Step(effect, 1).Pattern().GetLabel(), "Circle");

    const Types colour{3};
    effect.SetStepParameters(1, nullptr, &colour);
    EXPECT_EQ(Step(effect, 1).GetParameterTypes(), (Types{7, 8, 9, 10, 11}));
    // Five parameter types share a pattern of two dimensions here, so the number of types must not
    // be used as the number of dimensions.
    EXPECT_EQ(Step(effect, 1).Pattern().GetDimensionCount(), 2);

    const Types intensity{1};
    const Types none;
    // Types given directly are taken as they are. The empty group set beside them adds nothing and
    // does not clear them.
    effect.SetStepParameters(1, &intensity, &none);
    EXPECT_EQ(Step(effect, 1).GetParameterTypes(), intensity);
    EXPECT_STREQ(Step(effect, 1).Pattern().GetLabel(), "Fade");

    // A 0 in the set is a request to clear the types. An empty set or a null pointer does not say
    // that.
    const Types clear{0};
    effect.SetStepParameters(1, &clear, nullptr);
    EXPECT_TRUE(Step(effect, 1).GetParameterTypes().empty());
    // Types are put back first, so that the call with two null pointers has something it could
    // wrongly remove.
    effect.SetStepParameters(1, &intensity, nullptr);
    effect.SetStepParameters(1, nullptr, nullptr); // nothing given: nothing changes
    EXPECT_EQ(Step(effect, 1).GetParameterTypes(), intensity);
}

TEST(Effect, PointLevelsFromPlainLevelsAndReferences)
{
    EffectC effect; // relative pattern, size 25
    LevelDataC level;
    level.SetLevel(50.0, 0);
    effect.SetPointLevel(1, 3.7, level);
    // The point number 3.7 addresses point 3. A relative pattern stores multiples of the size, so
    // level 50 at size 25 becomes 50 / 25 = 2.
    EXPECT_DOUBLE_EQ(EffectTest::Point(Step(effect, 1).Pattern(), 3).GetCoordinate(0), 2.0);

    effect.SetType(EffectC::TYPE_ABSOLUTE);
    LevelDataC reference;
    reference.SetSource(LevelDataC::REF_PALETTE, TObjectId(20000, 2, -1));
    // A reference is kept as a kind and an id, not turned into a level here. The palette is
    // consulted later, for example when the affected parameters are built.
    effect.SetPointLevel(1, 1, reference);
    const StepPointC& point = EffectTest::Point(Step(effect, 1).Pattern(), 1);
    EXPECT_EQ(point.GetOnKind(), LevelDataC::REF_PALETTE);
    EXPECT_EQ(point.GetSource(), TObjectId(20000, 2, -1));

    // A level for an unknown step is dropped and no step is made. SetStepParameters behaves
    // differently and falls back to the first step.
    effect.SetPointLevel(9, 1, level); // no step 9
    EXPECT_EQ(effect.Steps().Count(), 1u);
}

TEST(Effect, StepLevelsAndTimes)
{
    EffectC effect;
    effect.SetType(EffectC::TYPE_STEP_BASED);
    EffectStepC& step = Step(effect, 1);
    step.SetOnLevel(80);
    step.SetOffLevel(10);
    step.SetOnTime(300);
    step.SetOnDwell(200);
    step.SetOffTime(400);
    EXPECT_EQ(EffectTest::Xs(step.Pattern()), (std::vector<double>{80, 10}));
    // 300 in, 200 held and 400 out make 900 ms. The second point has no dwell time yet; the 100 ms
    // given to it next bring the total to 1000.
    EXPECT_EQ(step.Pattern().GetTotalTime(), 900);
    step.SetPointDwell(2, 100);
    EXPECT_EQ(step.Pattern().GetTotalTime(), 1000);
    // A negative size is refused and the step keeps its 100.
    step.SetSize(-1);
    EXPECT_EQ(step.GetSize(), 100.0);

    EffectC relative;
    EffectStepC& r = Step(relative, 1);
    r.SetSize(50);
    r.SetOnLevel(80);
    // The on level is converted with the size in force at the time of the call: 80 / 50 = 1.6. The
    // size therefore has to be set before the level.
    EXPECT_DOUBLE_EQ(EffectTest::Point(r.Pattern(), 1).GetCoordinate(0), 1.6);
    r.SetSize(0);
    r.SetOnLevel(80); // nothing to divide by
    // With size 0 the level is stored undivided, as 80, and not as a multiple.
    EXPECT_DOUBLE_EQ(EffectTest::Point(r.Pattern(), 1).GetCoordinate(0), 80.0);
}

// ---- copying ----------------------------------------------------------------------------

TEST(Effect, CopyAndRenumber)
{
    EffectC source;
    source.SetType(EffectC::TYPE_STEP_BASED);
    source.FindOrCreateStep(3, true, false);
    Step(source, 3).SetLabel("third");
    // On a new effect 0,0 turns the range on, so the copy is expected to show the high bound of
    // 150.
    source.SetRandomRate(0, 0);
    source.SetExitMode(2);
    source.SetBuild(true);
    source.SetLabel("chase");

    EffectC copy;
    // The receiving effect starts with five steps. Steps 4 and 5 must disappear, so copying
    // replaces the steps and does not merge them.
    copy.FindOrCreateStep(5, true, false);
    copy.CopyFrom(source, true);
    EXPECT_STREQ(copy.GetLabel(), "chase");
    EXPECT_EQ(StepNumbers(copy), (std::vector<double>{1, 2, 3}));
    EXPECT_STREQ(Step(copy, 3).GetLabel(), "third");
    EXPECT_EQ(EffectTest::Xs(Step(copy, 3).Pattern()), (std::vector<double>{100, 0}));
    EXPECT_TRUE(copy.IsStepBased());
    EXPECT_TRUE(copy.IsBuild());
    EXPECT_EQ(copy.GetExitMode(), 2);
    EXPECT_EQ(copy.GetRandomRateHigh(), 150.0);
    EXPECT_EQ(copy.GetTrail(), 100);

    // Steps 1, 1.5, 2, 3 become 1, 2, 3, 4 in their order.
    copy.FindOrCreateStep(1.5, true, false)->SetLabel("half");
    copy.RenumberSteps();
    EXPECT_EQ(StepNumbers(copy), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_STREQ(Step(copy, 2).GetLabel(), "half");
    EXPECT_STREQ(Step(copy, 4).GetLabel(), "third");
}

TEST(Effect, ListCopyKeepsThePatterns)
{
    EffectListC list;
    // A new list already holds the templates, and 9020000 is the second of them, the square. Its
    // five points tell it apart from the 256-point fade of a plain new effect.
    list.CopyOrMove(9020000, 7, false);
    EffectC* copy = list.FindOrCreate(7, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetLabel(), "Square");
    EXPECT_EQ(Step(*copy, 1).Pattern().PointCount(), 5u);
}

// ---- affected parameters ------------------------------------------------------------

TEST(Effect, AffectedParameters)
{
    // The capability test and the source work together: the first can remove a pair, the second
    // supplies the parameters of a referenced palette. Each block below changes one input and
    // reuses the same output list.
    FakeCapability test;
    FakeSource source;
    ChannelLevelListC channels(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    channels.FindChannel(1, true);
    channels.FindChannel(2, true);
    ChannelLevelListC out(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);

    EffectC circle;
    circle.ApplyTemplate(0);
    circle.BuildAffectedParameters(out, &channels, &source, &test, nullptr);
    // Types 2 and 3 on channels 1 and 2 would make four pairs; the capability test drops 2/3.
    EXPECT_EQ(Entries(out), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 2}}));
    circle.BuildAffectedParameters(out, nullptr, &source, &test, nullptr);
    // Without channels the result is empty. The pairs from the call before are gone, so the list
    // is rebuilt on each call and never added to.
    EXPECT_TRUE(out.IsEmpty());

    EffectC plain; // a relative step without types: the filter, else intensity
    const Types filter{3, 5};
    plain.BuildAffectedParameters(out, &channels, &source, &test, &filter);
    // The filter supplies the parameters because the step names none itself. It still goes through
    // the capability test, which again removes 2/3.
    EXPECT_EQ(Entries(out), (std::vector<std::pair<int, int>>{{1, 3}, {1, 5}, {2, 5}}));
    plain.BuildAffectedParameters(out, &channels, &source, &test, nullptr);
    EXPECT_EQ(Entries(out), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));

    EffectC absolute; // a point taking its levels from a palette
    absolute.SetType(EffectC::TYPE_ABSOLUTE);
    LevelDataC reference;
    reference.SetSource(LevelDataC::REF_PALETTE, TObjectId(20000, 2, -1));
    absolute.SetPointLevel(1, 1, reference);
    absolute.BuildAffectedParameters(out, &channels, &source, &test, nullptr);
    // Channel 1 is in the palette and gets the palette's parameters 2 and 3. Channel 2 is not, so
    // it falls back to intensity, parameter 1.
    EXPECT_EQ(Entries(out), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 1}}));

    EffectC chase; // step-based: the steps' own channels
    chase.SetType(EffectC::TYPE_STEP_BASED);
    chase.FindOrCreateStep(2, true, false);
    Step(chase, 1).Channels().FindEntry(4, 1, true);
    Step(chase, 2).Channels().FindEntry(7, 1, true);
    ChannelLevelListC collected(LEVEL_KIND_SINGLE, LEVEL_INDEX_MAP);
    chase.CollectStepChannels(collected);
    EXPECT_EQ(collected.Count(), 2);
    chase.BuildAffectedParameters(out, &channels, &source, &test, nullptr);
    // The channels 1 and 2 passed in are ignored for a step-based effect; the result comes from
    // the steps, which hold 4/1 and 7/1.
    EXPECT_EQ(Entries(out), (std::vector<std::pair<int, int>>{{4, 1}, {7, 1}}));
}

// ---- change reporting and the effect list ---------------------------------------------

TEST(EffectList, NewShowHoldsTheSixteenTemplates)
{
    EffectListC list;
    ASSERT_EQ(list.Count(), 16u);
    EXPECT_EQ(list.FirstNumber(), 9010000.0);
    EXPECT_EQ(list.LastNumber(), 9160000.0);
    const char* names[] = {"Circle", "Square", "Figure 8", "Can Can", "Triangle", "Spiral", "Reverse Sqr",
                           "Reverse Circle", "Ballyhoo", "Color Smooth", "Color Fade Linear", "Color Step",
                           "Bump Color", "Hue-Sat Fade", "Ramp", "Inverted Ramp"};
    // The template numbers lie 10000 apart, so index 15 gives 9010000 + 150000 = 9160000. Looking
    // up with false makes sure a gap fails the test and is not filled.
    for (int i = 0; i < 16; ++i) {
        const EffectC* effect = list.FindOrCreate(9010000.0 + 10000.0 * i, false);
        ASSERT_NE(effect, nullptr) << i;
        EXPECT_STREQ(effect->GetLabel(), names[i]);
    }
    EXPECT_EQ(list.GetChangeCode(), 10);
}

TEST(EffectList, RestoreTemplate)
{
    EffectListC list;
    EffectC* figure = list.FindOrCreate(9030000, false);
    ASSERT_NE(figure, nullptr);
    // Changes the template thoroughly first. The same pointer is read after the restore, so the
    // effect is rebuilt in place and pointers to it stay valid.
    figure->SetType(EffectC::TYPE_STEP_BASED);
    list.RestoreTemplate(9030000);
    EXPECT_STREQ(figure->GetLabel(), "Figure 8");
    EXPECT_FALSE(figure->IsStepBased());

    // Neither number belongs to a template: 9170000 comes right after the last one and 5 is an
    // ordinary number. Restoring such an effect means deleting it.
    list.FindOrCreate(9170000, true);
    list.FindOrCreate(5, true);
    list.RestoreTemplate(9170000);
    list.RestoreTemplate(5);
    EXPECT_EQ(list.FindOrCreate(9170000, false), nullptr);
    EXPECT_EQ(list.FindOrCreate(5, false), nullptr);
    EXPECT_EQ(list.Count(), 16u);

    list.DeleteRange(9010000, 9160000);
    // With the whole range deleted, the sixteen templates are made again under their numbers.
    list.CreateTemplates();
    EXPECT_EQ(list.Count(), 16u);
}

TEST(EffectList, APointChangeReachesTheList)
{
    EffectListC list;
    RecordingObserver observer;
    list.AddObserver(&observer);
    // Empties the queue and the record of calls, so that what is counted below comes from the one
    // edit alone.
    list.DispatchChanges();
    observer.calls.clear();

    EffectC* effect = list.FindOrCreate(9010000, false);
    ASSERT_NE(effect, nullptr);
    Step(*effect, 1).Pattern().FindPoint(7)->SetCoordinate(0, 0.25);
    // The edit is made on a point deep inside the effect, and the list learns the number of the
    // effect it belongs to. The numbers are held in a set, so several edits of one effect wait as
    // a single entry until they are dispatched.
    EXPECT_EQ(list.PendingChanges(), (std::set<double>{9010000}));
    list.DispatchChanges();
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].number, 9010000);
    EXPECT_EQ(observer.calls[0].changeCode, 10);
}

// ---- archive ----------------------------------------------------------------------------

TEST(EffectArchive, RoundTrip)
{
    EffectC effect;
    effect.SetType(EffectC::TYPE_STEP_BASED);
    effect.SetNumber(12);
    effect.SetLabel("chase");
    effect.FindOrCreateStep(2, true, false)->SetStepTime(700);
    Step(effect, 2).SetLabel("second");
    Step(effect, 2).AddParameterType(9);
    Step(effect, 2).Channels().FindEntry(33, 1, true)->SetKind5Level(70);
    effect.SetRandomRate(90, 130);
    // Setting a duration clears the cycles, which is why -1 cycles are expected after loading.
    effect.SetDuration(9000);
    effect.SetExitMode(3);
    effect.SetEntryMode(0);
    effect.SetBounce(true);
    effect.SetAlternate(true);
    effect.SetNegative(true);
    effect.SetReverse(true);
    effect.SetRandomGroup(true);
    effect.SetExitCascade(true);
    effect.SetExitTime(1500);
    // The effect's own levels are stored apart from the channels of its steps, so each gets a
    // channel of its own to look for: 8 here, 33 in step 2.
    effect.Levels().FindChannel(8, true);

    // The same effect goes through two archive versions, and both must bring back every setting
    // checked below.
    for (std::int32_t version : {0, 5}) {
        SCOPED_TRACE(version);
        const auto bytes = EffectTest::Store(effect, version, false);
        EffectC loaded;
        // Fills the target with six steps, so the expected 1 and 2 show that loading removes the
        // steps that were there.
        loaded.FindOrCreateStep(6, true, false);
        ASSERT_TRUE(EffectTest::Load(loaded, bytes, version, false));
        EXPECT_STREQ(loaded.GetLabel(), "chase");
        EXPECT_EQ(loaded.GetNumber(), 12);
        EXPECT_EQ(loaded.GetType(), EffectC::TYPE_STEP_BASED);
        EXPECT_EQ(StepNumbers(loaded), (std::vector<double>{1, 2}));
        EXPECT_EQ(Step(loaded, 2).GetStepTime(), 700);
        EXPECT_STREQ(Step(loaded, 2).GetLabel(), "second");
        EXPECT_STREQ(Step(loaded, 2).Pattern().GetLabel(), "second");
        EXPECT_EQ(Step(loaded, 2).GetParameterTypes(), (Types{9}));
        EXPECT_EQ(Step(loaded, 2).Channels().FindEntry(33, 1, false)->GetKind5Level(), 70);
        EXPECT_EQ(EffectTest::Xs(Step(loaded, 2).Pattern()), (std::vector<double>{100, 0}));
        EXPECT_FALSE(Step(loaded, 2).Pattern().IsRelative());
        EXPECT_EQ(loaded.GetRandomRateLow(), 90);
        EXPECT_EQ(loaded.GetRandomRateHigh(), 130);
        EXPECT_EQ(loaded.GetDuration(), 9000);
        EXPECT_EQ(loaded.GetCycles(), -1);
        EXPECT_EQ(loaded.GetExitMode(), 3);
        EXPECT_EQ(loaded.GetEntryMode(), 0);
        EXPECT_TRUE(loaded.IsBounce() && loaded.IsAlternate() && loaded.IsNegative() && loaded.IsReverse());
        EXPECT_TRUE(loaded.IsRandomGroup() && loaded.IsExitCascade() && loaded.IsEntryCascade());
        // A flag that was left off must stay off. With so many neighbours switched on, one read
        // from the wrong place would come out true.
        EXPECT_FALSE(loaded.IsBuild());
        EXPECT_EQ(loaded.GetExitTime(), 1500);
        // The trail was not set in this test; the 100 and the entry cascade come from the
        // step-based type and have to be stored like the rest.
        EXPECT_EQ(loaded.GetTrail(), 100);
        EXPECT_TRUE(loaded.Levels().FindChannel(8, false) != nullptr);
    }
}

TEST(EffectArchive, DamagedArchivesLoadWhatIsSound)
{
    ShowObjectTest::LogRoot root;
    EffectC effect;
    effect.ApplyTemplate(1); // the square: five points
    const auto bytes = EffectTest::Store(effect, 1, false);

    // Cut anywhere: the effect loads as far as the data goes.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        std::vector<unsigned char> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        // The extra byte keeps the buffer from being empty at cut 0, when there would be no first
        // byte to point at.
        head.push_back(0);
        EffectC loaded;
        EffectTest::Load(loaded, head, 1, false);
        // The result of loading is not asserted, because a cut may fail it. The bounds are what
        // must hold: no more steps or points than the whole archive has.
        EXPECT_LE(loaded.Steps().Count(), 1u);
        for (const auto& entry : loaded.Steps().Objects())
            EXPECT_LE(static_cast<const EffectStepC*>(entry.second)->Pattern().PointCount(), 5u);
    }

    // A parameter type count beyond the data is not walked. A step's
    // memory layout: number (8), label (4 + 0), index (8), size (8), step
    // time (8), then the count.
    EffectStepC step;
    step.AddParameterType(2);
    auto stepBytes = EffectTest::Store(step, 1, false);
    const double hugeCount = 1e9;
    // The offset is the sum of the sizes above, 8 + 4 + 8 + 8 + 8 = 36. It is no multiple of 8, so
    // the number is copied in bytewise and not written through a double pointer.
    std::memcpy(&stepBytes[36], &hugeCount, sizeof(double));
    EffectStepC loaded;
    // A type is present before loading, so the empty set below shows that the old types are
    // dropped even when the count is refused.
    loaded.AddParameterType(7);
    EffectTest::Load(loaded, stepBytes, 1, false);
    EXPECT_TRUE(loaded.GetParameterTypes().empty());
    EXPECT_NE(root.AssertLog().find("EffectStepC: parameter type count beyond the data"), std::string::npos);
}

// ---- texts ------------------------------------------------------------------------------

TEST(EffectTexts, ModeAndTypeNames)
{
    // The position in the array is the mode code, so the order here is part of what is checked.
    const char16_t* modes[] = {u"Stop and Fade", u"Fade by Size", u"Stop and Hold", u"Fade by Size and Rate"};
    char16_t buffer[64];
    for (int code = 0; code < 4; ++code)
        EXPECT_EQ(std::u16string(EffectModeText(code, buffer, 64)), modes[code]);
    // The buffer gets a visible character first. An unknown code has to write an empty text over
    // it and not leave the old contents.
    buffer[0] = u'x';
    EXPECT_EQ(std::u16string(EffectModeText(7, buffer, 64)), u"");

    char text[32];
    EXPECT_STREQ(EffectTypeText(5, text, sizeof text), "StepBased");
    EXPECT_STREQ(EffectTypeText(3, text, sizeof text), "Color");
    // An unknown type code is shown as Linear, whereas an unknown mode gives an empty text.
    EXPECT_STREQ(EffectTypeText(42, text, sizeof text), "Linear");
}

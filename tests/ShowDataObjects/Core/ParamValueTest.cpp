// Fades of a live parameter value, hue the short way round, and the mapping
// between level units and raw output values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ParamValueC.h"

namespace {

// Counts the reports that reach it.
class CountingOwner : public ChangeNotifierC {
public:
    void OnChange(double, double, int) override { ++reports; }
    int reports = 0;
};

// Advances the value to the given elapsed time in ticks of at most 100 ms.
void RunTo(ParamValueC& value, int elapsed)
{
    while (value.GetElapsed() < elapsed && value.GetState() == ParamValueC::STATE_FADING)
        value.Tick(std::min(100, elapsed - value.GetElapsed()));
}

} // namespace

TEST(ParamValue, ResetValueIsSettledAtItsTargetAndFinishesOnFirstTick)
{
    CountingOwner owner;
    ParamValueC value;
    value.SetOwner(&owner, false);
    value.SetTargetLevel(40.0);
    owner.reports = 0;

    EXPECT_TRUE(value.IsSettled());
    EXPECT_EQ(value.CurrentValue(), 40.0);
    EXPECT_EQ(value.GetState(), ParamValueC::STATE_FADING);
    EXPECT_TRUE(value.Tick(22));
    EXPECT_EQ(value.GetState(), ParamValueC::STATE_DONE);
    EXPECT_EQ(owner.reports, 1);
    EXPECT_FALSE(value.Tick(22)); // nothing more to do once done
    EXPECT_EQ(owner.reports, 1);
}

TEST(ParamValue, FadeWaitsForItsDelayThenRunsLinearly)
{
    ParamValueC value;
    value.Start(50.0, 2000, 1000);
    EXPECT_EQ(value.GetStart(), 0.0);

    RunTo(value, 500);
    EXPECT_EQ(value.CurrentValue(), 0.0);
    EXPECT_FALSE(value.IsSettled());
    RunTo(value, 1000);
    EXPECT_EQ(value.CurrentValue(), 0.0);
    RunTo(value, 2000);
    EXPECT_DOUBLE_EQ(value.CurrentValue(), 25.0);
    EXPECT_DOUBLE_EQ(value.Progress(), 2000.0 / 3000.0);
    RunTo(value, 3000);
    EXPECT_DOUBLE_EQ(value.CurrentValue(), 50.0);
    EXPECT_EQ(value.GetState(), ParamValueC::STATE_DONE);
    EXPECT_EQ(value.GetElapsed(), 3000);
    EXPECT_TRUE(value.IsSettled());
}

TEST(ParamValue, RateScalesTheStepAndTheLastTickLandsOnTheEnd)
{
    ParamValueC value;
    value.Start(100.0, 1000, 0);
    value.SetRate(50);
    EXPECT_FALSE(value.Tick(100));
    EXPECT_EQ(value.GetElapsed(), 50);
    value.SetRate(200);
    EXPECT_FALSE(value.Tick(100));
    EXPECT_EQ(value.GetElapsed(), 250);
    value.SetRate(0); // a stopped fade does not move
    EXPECT_FALSE(value.Tick(100));
    EXPECT_EQ(value.GetElapsed(), 250);
    value.SetRate(100);
    EXPECT_TRUE(value.Tick(5000)); // overshoot clamps to the end
    EXPECT_EQ(value.GetElapsed(), 1000);
    EXPECT_EQ(value.CurrentValue(), 100.0);
}

TEST(ParamValue, NewFadeContinuesFromWhereTheOldOneStands)
{
    ParamValueC value;
    value.Start(100.0, 1000, 0);
    RunTo(value, 400);
    value.Start(0.0, 1000, 0);
    EXPECT_DOUBLE_EQ(value.GetStart(), 40.0);
    EXPECT_DOUBLE_EQ(value.CurrentValue(), 40.0);
    RunTo(value, 500);
    EXPECT_DOUBLE_EQ(value.CurrentValue(), 20.0);

    value.SetValue(70.0); // a jump: start and target together
    EXPECT_EQ(value.GetStart(), 70.0);
    EXPECT_EQ(value.CurrentValue(), 70.0);
}

TEST(ParamValue, HueFadesTheShortWayRound)
{
    struct Case {
        double from, to;
        int at;
        double expected;
    };
    const std::vector<Case> cases = {
        {350.0, 10.0, 500, 360.0}, {350.0, 10.0, 750, 5.0},   {350.0, 10.0, 1000, 10.0},
        {10.0, 350.0, 500, 360.0}, {10.0, 350.0, 750, 355.0}, {10.0, 350.0, 250, 5.0},
        {0.0, 180.0, 500, 90.0}, // a difference of 180 or less fades straight
        {180.0, 0.0, 250, 135.0},
    };
    for (const Case& c : cases) {
        ParamValueC value;
        value.SetParameter(ParamValueC::HUE_PARAMETER);
        value.SetValue(c.from);
        value.Start(c.to, 1000, 0);
        RunTo(value, c.at);
        EXPECT_DOUBLE_EQ(value.CurrentValue(), c.expected) << c.from << " -> " << c.to << " at " << c.at;
    }

    ParamValueC plain; // any other parameter crosses the whole range
    plain.SetValue(350.0);
    plain.Start(10.0, 1000, 0);
    RunTo(plain, 750);
    EXPECT_DOUBLE_EQ(plain.CurrentValue(), 95.0);
}

TEST(ParamValue, DelayWithoutTimeJumpsAtTheEndOfTheDelay)
{
    ParamValueC value;
    value.Start(80.0, 0, 500);
    RunTo(value, 400);
    EXPECT_EQ(value.CurrentValue(), 0.0);
    RunTo(value, 500);
    EXPECT_EQ(value.CurrentValue(), 80.0);
}

TEST(ParamValue, PercentModeScalesToEightBits)
{
    ParamValueC value;
    EXPECT_EQ(value.ScaleToRaw(100.0), 255);
    EXPECT_EQ(value.ScaleToRaw(50.0), 128);
    EXPECT_EQ(value.ScaleToRaw(0.0), 0);
    value.SetValue(33.33);
    EXPECT_EQ(value.CurrentOutput(), 33.0); // one raw step is more than a level unit
    value.SetOffset(10.0);
    EXPECT_EQ(value.CurrentOutput(), 43.0);
}

TEST(ParamValue, RangeFromFixtureParameter)
{
    ParamValueC value;
    ParameterRangeDescC eightBit;
    eightBit.width = 1;
    eightBit.rawMin = 0;
    eightBit.rawMax = 255;
    eightBit.levelMin = 0;
    eightBit.levelMax = 100;
    EXPECT_EQ(value.SetRangeFrom(eightBit), 100);
    EXPECT_EQ(value.GetRawSpan(), 255);
    EXPECT_EQ(value.GetRawOffset(), 0);
    EXPECT_EQ(value.GetLevelOffset(), 0);
    EXPECT_EQ(value.ScaleToRaw(50.0), 128);
    EXPECT_DOUBLE_EQ(value.ScaleFromRaw(255), 100.0);
    value.SetValue(12.345);
    EXPECT_DOUBLE_EQ(value.CurrentOutput(), 12.3); // 2.55 raw steps per unit: tenths
    value.SetValue(150.0);
    EXPECT_EQ(value.CurrentOutput(), 100.0); // clamped to the level range
    EXPECT_EQ(value.CurrentRaw(), 255);

    ParameterRangeDescC sixteenBit; // the level range is the raw range
    sixteenBit.width = 2;
    EXPECT_EQ(value.SetRangeFrom(sixteenBit), 65535);
    EXPECT_EQ(value.ScaleToRaw(1234.0), 1234);

    ParameterRangeDescC custom; // its own raw range, with levels -180 .. 180
    custom.width = 3;
    custom.rawMin = 10;
    custom.rawMax = 210;
    custom.levelMin = -180;
    custom.levelMax = 180;
    EXPECT_EQ(value.SetRangeFrom(custom), 360);
    EXPECT_EQ(value.ScaleToRaw(-180.0), 10);
    EXPECT_EQ(value.ScaleToRaw(0.0), 110);
    EXPECT_EQ(value.ScaleToRaw(180.0), 210);

    ParameterRangeDescC flagged; // 8-bit output, but the flag takes the own ranges
    flagged.width = 1;
    flagged.rawMin = 20;
    flagged.rawMax = 120;
    flagged.levelMin = 0;
    flagged.levelMax = 50;
    flagged.rangeFlag = true;
    EXPECT_EQ(value.SetRangeFrom(flagged), 50);
    EXPECT_EQ(value.GetRawOffset(), 20);
    EXPECT_EQ(value.ScaleToRaw(25.0), 70);
}

TEST(ParamValue, OneWideLevelRangeMapsEveryLevelToTheMiddle)
{
    ParamValueC value;
    ParameterRangeDescC onOff;
    onOff.width = 1;
    onOff.rawMin = 0;
    onOff.rawMax = 255;
    onOff.levelMin = 0;
    onOff.levelMax = 1;
    EXPECT_EQ(value.SetRangeFrom(onOff), 0);
    EXPECT_EQ(value.ScaleToRaw(0.0), 127);
    EXPECT_EQ(value.ScaleToRaw(1.0), 127);
    EXPECT_DOUBLE_EQ(value.ScaleFromRaw(200), 0.0);
    value.SetValue(0.6);
    EXPECT_EQ(value.CurrentOutput(), 1.0); // rounded to whole units
    EXPECT_EQ(value.CurrentRaw(), 127);
}

TEST(ParamValue, SetRangeKeepsTheRawOffsetApart)
{
    ParamValueC value;
    value.SetRange(5, 10, 100, 1000);
    EXPECT_EQ(value.GetLevelOffset(), 10);
    EXPECT_EQ(value.GetLevelSpan(), 100);
    EXPECT_EQ(value.GetRawSpan(), 1000);
    EXPECT_EQ(value.GetRawOffset(), 5);
    EXPECT_EQ(value.ScaleToRaw(20.0), 105);
    EXPECT_DOUBLE_EQ(value.ScaleFromRaw(105), 20.0);
    value.SetValue(20.123);
    EXPECT_DOUBLE_EQ(value.CurrentOutput(), 20.1); // ten raw steps per unit
}

TEST(ParamValue, HostileRangesNeitherTrapNorOverflow)
{
    ParamValueC value;
    value.SetRange(0, 0, -1, std::numeric_limits<int>::min());
    value.SetValue(1e300);
    (void)value.CurrentOutput();
    EXPECT_EQ(value.ScaleToRaw(1e300), std::numeric_limits<std::int64_t>::max());
    value.SetRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max());
    EXPECT_GT(value.ScaleToRaw(0.0), 0);
    value.SetTime(std::numeric_limits<int>::max());
    value.SetDelay(std::numeric_limits<int>::max());
    value.SetRate(std::numeric_limits<int>::max());
    value.SetState(ParamValueC::STATE_FADING);
    value.Tick(std::numeric_limits<int>::max());
    EXPECT_EQ(value.GetElapsed(), std::numeric_limits<int>::max());
}

TEST(ParamValue, SettersReportOnlyChangesAndCopyTakesEverything)
{
    CountingOwner owner;
    ParamValueC value;
    value.SetOwner(&owner, false);
    owner.reports = 0;
    value.SetRate(100);
    value.SetTime(-1);
    value.SetElapsed(5); // never reports
    EXPECT_EQ(owner.reports, 0);
    value.SetRate(50);
    value.SetStateCode(4);
    EXPECT_EQ(owner.reports, 2);

    ParamValueC other;
    other.SetRange(0, 0, 100, 255);
    other.Start(30.0, 500, 100);
    other.SetValueA(7);
    EXPECT_FALSE(value.Equals(other));
    owner.reports = 0;
    value.CopyFrom(other);
    EXPECT_TRUE(value.Equals(other));
    EXPECT_EQ(value.GetRawSpan(), 255);
    EXPECT_EQ(owner.reports, 1);
    value.CopyFrom(other); // equal: nothing
    EXPECT_EQ(owner.reports, 1);

    // A value nobody observes (the live output stages) takes the same.
    ParamValueC unobserved;
    unobserved.SetOwner(nullptr, false);
    unobserved.GetLevelData().SetFlag(false);
    unobserved.CopyFrom(other);
    EXPECT_TRUE(unobserved.Equals(other));
    EXPECT_TRUE(unobserved.GetLevelData().Equals(other.GetLevelData()));
    EXPECT_EQ(unobserved.GetRawSpan(), 255);
}

// A copy of a value that has since moved on: only the progress differs, or
// also a field that compares equal without being the same (the ranges are
// not part of Equals, -0.0 equals 0.0). The copy must end up the same bit
// for bit in every case and report once to an owner.
TEST(ParamValue, CopyOfAValueThatMovedOnTakesEveryDifference)
{
    struct Case {
        const char* name;
        void (*change)(ParamValueC& source);
    };
    const Case cases[] = {
        {"progress only", [](ParamValueC&) {}},
        {"range", [](ParamValueC& source) { source.SetRange(0, 0, 100, 65535); }},
        {"negative zero start", [](ParamValueC& source) { source.SetStart(-0.0); }},
        {"fade finished", [](ParamValueC& source) { source.Tick(10000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParamValueC source;
        source.SetRange(0, 0, 100, 255);
        source.Start(80.0, 1000, 0);
        source.SetStart(0.0);
        CountingOwner owner;
        ParamValueC copy;
        copy.SetOwner(&owner, false);
        copy.CopyFrom(source);
        source.Tick(100);
        c.change(source);
        owner.reports = 0;
        copy.CopyFrom(source);
        EXPECT_TRUE(copy.Equals(source));
        EXPECT_EQ(copy.GetElapsed(), source.GetElapsed());
        EXPECT_EQ(copy.GetState(), source.GetState());
        EXPECT_EQ(copy.GetRawSpan(), source.GetRawSpan());
        EXPECT_EQ(std::signbit(copy.GetStart()), std::signbit(source.GetStart()));
        EXPECT_EQ(copy.CurrentOutput(), source.CurrentOutput());
        EXPECT_EQ(owner.reports, 1);
    }
}

TEST(ParamValue, ArchiveKeepsRunStateOnlyWhenAsked)
{
    ParamValueC source;
    source.SetRange(0, 0, 100, 255);
    source.Start(60.0, 2000, 0);
    source.Tick(500);
    source.SetValueA(3);
    source.SetValueB(9);

    for (bool runState : {true, false}) {
        const std::int32_t version = 5;
        TambFile writer;
        ASSERT_TRUE(writer.OpenMemoryForWrite(runState, &version));
        source.Serialize(writer);
        std::uint32_t size = 0;
        const unsigned char* data = writer.GetMemoryData(size);

        ParamValueC loaded;
        TambFile reader;
        ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, &version));
        loaded.Serialize(reader);
        EXPECT_FALSE(reader.HasError());
        EXPECT_EQ(loaded.GetValueA(), 3);
        EXPECT_EQ(loaded.GetValueB(), 9);
        EXPECT_EQ(loaded.GetTarget(), 60.0);
        if (runState) {
            EXPECT_TRUE(loaded.Equals(source));
            EXPECT_EQ(loaded.GetRawSpan(), 255);
            EXPECT_DOUBLE_EQ(loaded.CurrentValue(), source.CurrentValue());
        } else {
            EXPECT_EQ(loaded.GetTime(), -1); // everything else keeps its value
            EXPECT_EQ(loaded.GetElapsed(), 100);
            EXPECT_EQ(loaded.GetRawSpan(), 1);
        }
    }
}

// The change count tells a value that only moved on from one that changed:
// every change beside elapsed and state moves it on, a fade step that does
// not finish and a scrub of the elapsed time leave it.
TEST(ParamValue, ChangeCountAndOutputStampMoveOnWithEveryChangeBesideTheProgress)
{
    struct Case {
        const char* name;
        void (*change)(ParamValueC& value);
    };
    const Case changes[] = {
        {"start", [](ParamValueC& v) { v.Start(20.0, 100, 0); }},
        {"jump", [](ParamValueC& v) { v.SetValue(10.0); }},
        {"reset", [](ParamValueC& v) { v.Reset(); }},
        {"finishing step", [](ParamValueC& v) { v.Tick(5000); }},
        {"range", [](ParamValueC& v) { v.SetRange(0, 0, 100, 65535); }},
        {"fixture range", [](ParamValueC& v) { v.SetRangeFrom(ParameterRangeDescC {}); }},
        {"start value", [](ParamValueC& v) { v.SetStart(3.0); }},
        {"time", [](ParamValueC& v) { v.SetTime(7); }},
        {"delay", [](ParamValueC& v) { v.SetDelay(7); }},
        {"flag", [](ParamValueC& v) { v.SetFlag(true); }},
        {"state", [](ParamValueC& v) { v.SetState(0); }},
        {"precedence", [](ParamValueC& v) { v.SetFlagB(true); }},
        {"active", [](ParamValueC& v) { v.SetFlagC(false); }},
        {"rate", [](ParamValueC& v) { v.SetRate(50); }},
        {"state code", [](ParamValueC& v) { v.SetStateCode(3); }},
        {"value A", [](ParamValueC& v) { v.SetValueA(4); }},
        {"value B", [](ParamValueC& v) { v.SetValueB(4); }},
        {"parameter", [](ParamValueC& v) { v.SetParameter(7); }},
        {"offset", [](ParamValueC& v) { v.SetOffset(1.5); }},
        {"reserve", [](ParamValueC& v) { v.SetReserve(2.0); }},
        {"target", [](ParamValueC& v) { v.SetTargetLevel(99.0); }},
        {"level data", [](ParamValueC& v) { v.GetLevelData().SetFlag(false); }},
        {"level data mode", [](ParamValueC& v) { v.GetLevelData().SetMode(2); }},
        {"owner", [](ParamValueC& v) { v.SetOwner(nullptr, false); }},
        {"copy", [](ParamValueC& v) {
             ParamValueC other;
             other.SetValueA(9);
             v.CopyFrom(other);
         }},
    };
    for (const Case& c : changes) {
        SCOPED_TRACE(c.name);
        ParamValueC value;
        value.Start(80.0, 1000, 0);
        const std::uint32_t before = value.GetChangeCount();
        const std::uint32_t stamp = value.GetOutputStamp();
        c.change(value);
        EXPECT_NE(value.GetChangeCount(), before);
        EXPECT_NE(value.GetOutputStamp(), stamp);
    }

    ParamValueC value;
    value.Start(80.0, 1000, 0);
    const std::uint32_t before = value.GetChangeCount();
    const std::uint32_t stamp = value.GetOutputStamp();
    value.Tick(100);
    value.SetElapsed(300);
    value.Tick(0);
    EXPECT_EQ(value.GetElapsed(), 300);
    EXPECT_EQ(value.GetChangeCount(), before);
    EXPECT_EQ(value.GetOutputStamp(), stamp);
}

// The output stamp sees what the change count does not: an offset set
// without counting; and a holder clearing the count leaves it. A copy that
// only moved on is counted but leaves the stamp (the progress is read
// beside it).
TEST(ParamValue, OutputStampSeesUncountedOffsetsAndIsNeverCleared)
{
    ParamProgressC block;
    ParamValueC value;
    value.ShareProgress(&block);
    value.Start(50.0, 1000, 0);
    std::uint32_t stamp = value.GetOutputStamp();
    const std::uint32_t count = value.GetChangeCount();
    const double output = value.CurrentOutput();

    value.SetOffsetUncounted(5.0);
    EXPECT_EQ(value.GetChangeCount(), count);
    EXPECT_NE(value.GetOutputStamp(), stamp);
    EXPECT_NE(value.CurrentOutput(), output);
    stamp = value.GetOutputStamp();
    value.SetOffsetUncounted(5.0);
    EXPECT_EQ(value.GetOutputStamp(), stamp);

    block.ClearChanges();
    EXPECT_EQ(value.GetOutputStamp(), stamp);

    ParamValueC moved;
    moved.CopyFrom(value);
    const std::uint32_t movedStamp = moved.GetOutputStamp();
    const std::uint32_t movedCount = moved.GetChangeCount();
    value.Tick(100);
    moved.CopyFrom(value);
    EXPECT_EQ(moved.GetElapsed(), 100);
    EXPECT_NE(moved.GetChangeCount(), movedCount);
    EXPECT_EQ(moved.GetOutputStamp(), movedStamp);
    value.OwnProgress();
}

// A value that uses a lent progress block reads and writes its elapsed time
// and state there; taking its own back keeps them; a value destroyed while it
// uses a block, or moved to another block, marks the old one unused and
// changed.
TEST(ParamValue, LentProgressBlockHoldsTheFade)
{
    ParamProgressC block;
    ParamProgressC other;
    {
        ParamValueC value;
        value.Start(100.0, 1000, 0);
        value.Tick(200);
        value.ShareProgress(&block);
        EXPECT_TRUE(block.InUse());
        EXPECT_EQ(block.elapsed, 200);
        value.Tick(100);
        EXPECT_EQ(block.elapsed, 300);
        EXPECT_EQ(value.CurrentValue(), 30.0);
        block.elapsed = 500; // the holder moves it on
        EXPECT_EQ(value.CurrentValue(), 50.0);

        block.ClearChanges();
        value.ShareProgress(&other);
        EXPECT_FALSE(block.InUse());
        EXPECT_FALSE(block.Unchanged());
        EXPECT_EQ(other.elapsed, 500);
        value.OwnProgress();
        EXPECT_FALSE(other.InUse());
        value.Tick(100);
        EXPECT_EQ(value.GetElapsed(), 600);
        EXPECT_EQ(other.elapsed, 500);

        value.ShareProgress(&block);
        block.ClearChanges();
    }
    EXPECT_FALSE(block.InUse());
    EXPECT_FALSE(block.Unchanged());
}

// The effect entries of a target: clamped overrides, transferring values,
// copying, the entry list's numbering and the archive.

#include "TargetTestSupport.h"

#include <array>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"

using namespace ShowObjectTest;
using namespace TargetTest;

namespace {

// The order is size, rate, horizontal form, vertical form, axis, and every expected array in these
// tests relies on it. Comparing all five at once also shows that a call left the other values
// alone.
std::array<int, 5> Values(const TargetEffectC& entry)
{
    return {entry.GetSize(), entry.GetRate(), entry.GetHorizontalForm(), entry.GetVerticalForm(),
            entry.GetAxis()};
}

// Takes the values in the order in which Values() returns them. They pass through the clamping
// setters, so -5 given here arrives as 0 and not as an unset value.
void SetValues(TargetEffectC& entry, int size, int rate, int horizontal, int vertical, int axis)
{
    entry.SetSize(size);
    entry.SetRate(rate);
    entry.SetHorizontalForm(horizontal);
    entry.SetVerticalForm(vertical);
    entry.SetAxis(axis);
}

} // namespace

TEST(TargetEffect, OverridesClampAndAlwaysReport)
{
    struct Case {
        int given;
        int value; // size, rate and forms
        int axis;
    };
    // The axis stops at 360 while the other four values stop at 2000. The input 361 tells the two
    // limits apart: it stays 361 as a size but becomes 360 as an axis. 2500 exceeds both.
    const Case cases[] = {{-5, 0, 0}, {0, 0, 0}, {180, 180, 180}, {360, 360, 360},
                          {361, 361, 360}, {2000, 2000, 360}, {2500, 2000, 360}};
    for (const Case& c : cases) {
        TargetEffectC entry;
        SetValues(entry, c.given, c.given, c.given, c.given, c.given);
        EXPECT_EQ(Values(entry), (std::array<int, 5>{c.value, c.value, c.value, c.value, c.axis})) << c.given;
    }

    CountingOwner owner;
    TargetEffectC entry;
    // Unset is -1, which lies below the clamped range, so it can be told from an override of 0.
    EXPECT_EQ(Values(entry), (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(entry.GetStartCue(), -1.0);
    entry.SetOwner(&owner, false);
    entry.SetRate(100);
    // The same rate again still gives a second report; the entry does not compare with the old
    // value first.
    entry.SetRate(100);
    EXPECT_EQ(owner.keys.size(), 2u);
    // A change of the channels is a change of the entry.
    entry.GetChannels().FindEntry(3, 1, true);
    EXPECT_GT(owner.keys.size(), 2u);
    entry.SetOwner(nullptr, false);
}

TEST(TargetEffect, TransferWritesSetValuesAndClearsTheSourceToZero)
{
    TargetEffectC source;
    TargetEffectC target;
    // 7 everywhere in the target makes any value the transfer writes stand out.
    SetValues(target, 7, 7, 7, 7, 7);
    // Nothing set: nothing written, -1.
    EXPECT_EQ(source.TransferValues(&target, true), -1);
    EXPECT_EQ(Values(target), (std::array<int, 5>{7, 7, 7, 7, 7}));
    EXPECT_EQ(Values(source), (std::array<int, 5>{-1, -1, -1, -1, -1}));
    // A null target gives 0, a different result from the -1 of an unset axis.
    EXPECT_EQ(source.TransferValues(nullptr, true), 0);

    source.SetRate(1500);
    source.SetVerticalForm(20);
    // The result follows the axis alone: rate and vertical form are written here although the call
    // returns -1. With false the source keeps its values.
    EXPECT_EQ(source.TransferValues(&target, false), -1); // axis unset
    EXPECT_EQ(Values(target), (std::array<int, 5>{7, 1500, 7, 20, 7}));
    EXPECT_EQ(Values(source), (std::array<int, 5>{-1, 1500, -1, 20, -1}));

    source.SetAxis(270);
    EXPECT_EQ(source.TransferValues(&target, true), 1);
    EXPECT_EQ(Values(target), (std::array<int, 5>{7, 1500, 7, 20, 270}));
    // Cleared: 0, not -1, in what was transferred; the rest stays unset.
    EXPECT_EQ(Values(source), (std::array<int, 5>{-1, 0, -1, 0, 0}));

    // A cleared source transfers its zeros.
    EXPECT_EQ(source.TransferValues(&target, true), 1);
    // Zero counts as set, so this transfer overwrites 1500, 20 and 270 with 0. Size and horizontal
    // form are still -1 in the source and leave the 7s in place.
    EXPECT_EQ(Values(target), (std::array<int, 5>{7, 0, 7, 0, 0}));
}

TEST(TargetEffect, CopyKeepsTheStartCueAndCopyOfNullResets)
{
    TargetEffectC source;
    SetValues(source, 10, 20, 30, 40, 50);
    source.SetStartCue(30000.0);
    source.GetChannels().FindEntry(12, 1, true)->SetLevel(55.0);

    TargetEffectC copy;
    // The copy gets a start cue and a channel of its own: the first has to survive CopyFrom(), the
    // second has to go.
    copy.SetStartCue(10000.0);
    copy.GetChannels().FindEntry(99, 2, true);
    copy.CopyFrom(&source);
    EXPECT_EQ(Values(copy), (std::array<int, 5>{10, 20, 30, 40, 50}));
    EXPECT_EQ(copy.GetStartCue(), 10000.0);
    // Equality with the source means that channel 99 is gone, so channels are replaced and not
    // merged.
    EXPECT_TRUE(copy.GetChannels().Equals(source.GetChannels()));

    copy.CopyFrom(nullptr);
    EXPECT_EQ(Values(copy), (std::array<int, 5>{-1, -1, -1, -1, -1}));
    // Copying null also drops the start cue, which a copy from a real entry keeps.
    EXPECT_EQ(copy.GetStartCue(), -1.0);
    EXPECT_TRUE(copy.GetChannels().IsEmpty());
}

TEST(TargetEffect, EntryListStartsAtMinusTwoAndIgnoresDeletesFromMinusOne)
{
    TargetEffectListC list;
    EXPECT_NE(list.FindOrCreate(-2.0, true), nullptr);
    // -2 is the lowest number accepted; below it the result is null even when creation is asked
    // for.
    EXPECT_EQ(list.FindOrCreate(-3.0, true), nullptr);
    list.FindOrCreate(0.0, true);
    list.FindOrCreate(40000.0, true);
    // The range spans 0 and 40000, yet a start of -1 makes the call do nothing, so the entries -2,
    // 0 and 40000 all remain.
    list.DeleteRange(-1.0, 40000.0);
    EXPECT_EQ(list.Count(), 3u);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(TargetEffect, EntriesRoundTripWithoutTheirStartCue)
{
    LogRoot root;
    for (Mode mode : {Mode::File, Mode::Memory}) {
        SCOPED_TRACE(ModeName(mode));
        TargetEffectListC source;
        TargetEffectC* first = source.FindOrCreate(-2.0, true);
        SetValues(*first, 1, 2, 3, 4, 5);
        // A start cue is set so that the -1 after loading proves it was left out of the archive.
        first->SetStartCue(20000.0);
        first->GetChannels().FindEntry(0, 1, true)->SetLevel(12.0); // map index: channel 0 is held
        first->GetChannels().FindEntry(4000, 3, true)->SetLevel(99.0);
        source.FindOrCreate(70000.0, true)->SetAxis(90);

        TargetEffectListC loaded;
        loaded.FindOrCreate(5.0, true); // replaced by what was stored
        RoundTripObject(mode, source, loaded);
        ASSERT_EQ(loaded.Count(), 2u);
        // With false nothing is created, so a null here would mean that the entry was not loaded.
        TargetEffectC* again = loaded.FindOrCreate(-2.0, false);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Values(*again), (std::array<int, 5>{1, 2, 3, 4, 5}));
        EXPECT_EQ(again->GetStartCue(), -1.0);
        EXPECT_EQ(again->GetNumber(), -2.0);
        EXPECT_TRUE(again->GetChannels().Equals(first->GetChannels()));
        EXPECT_EQ(loaded.FindOrCreate(70000.0, false)->GetAxis(), 90);
    }
}

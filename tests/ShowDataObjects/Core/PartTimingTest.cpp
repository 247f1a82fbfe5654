// Timing slots with unset and manual values, the five slots of a part, their
// archive and the per-part timing summary.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueTimingSummaryC.h"

namespace {

// Checks the timing of a cue part from the single slot up to the summary. A slot holds a time and
// a delay, each with its own default flag, and reports changes through its part timing record to
// the owner. The record holds slots 1 to 5 and can set, copy, reset and archive them. The summary
// first counts entries by part and slot, and ApplyTo then writes the used marks and longest times
// into the records. These summary fields are neither reported nor archived.
class CountingOwner : public ChangeNotifierC {
public:
    void OnChange(double, double, int) override { ++reports; }
    int reports = 0;
};

} // namespace

TEST(TimingSlot, UnsetValuesAreIgnoredAndManualForcesNoDelay)
{
    TimingSlotC slot;
    slot.Set(3000, -1, false);
    EXPECT_EQ(slot.GetTime(), 3000);
    EXPECT_EQ(slot.GetDelay(), -1);
    // The default flag goes only to a value that is really set: the delay becomes a default, while
    // the time keeps its flag of false.
    slot.Set(-1, 500, true); // time unset: kept
    EXPECT_EQ(slot.GetTime(), 3000);
    EXPECT_EQ(slot.GetDelay(), 500);
    EXPECT_TRUE(slot.IsDelayDefault());
    EXPECT_FALSE(slot.IsTimeDefault());

    // A manual time overrides the delay passed with it: 2000 is dropped and the old 500 becomes 0.
    slot.Set(TimingSlotC::MANUAL, 2000, false);
    EXPECT_EQ(slot.GetTime(), TimingSlotC::MANUAL);
    EXPECT_EQ(slot.GetDelay(), 0);
    slot.SetDelay(1000, false); // a manual time takes no delay
    EXPECT_EQ(slot.GetDelay(), 0);
    EXPECT_EQ(slot.TotalTime(), 0);
}

TEST(TimingSlot, TotalTime)
{
    struct Case {
        int time, delay, total;
    };
    // The delay counts only with a time above 0: 1000 and 250 give 1250, but 0 and 500 give 0. An
    // unset delay adds nothing, so 3000 stays 3000.
    for (const Case& c : std::vector<Case>{{3000, -1, 3000}, {0, 500, 0}, {1000, 250, 1250}, {-1, 400, 0}}) {
        TimingSlotC slot;
        slot.Set(c.time, c.delay, false);
        EXPECT_EQ(slot.TotalTime(), c.total) << c.time << "/" << c.delay;
    }
}

TEST(TimingSlot, ChangesReportToThePartTimingAndItsOwner)
{
    CountingOwner owner;
    PartTimingC timing;
    timing.SetOwner(&owner, false);
    TimingSlotC* focus = timing.GetSlot(PartTimingC::SLOT_FOCUS);
    focus->Set(2000, 0, false);
    EXPECT_EQ(owner.reports, 2); // time and delay
    focus->Set(2000, 0, false);
    EXPECT_EQ(owner.reports, 2);
    focus->SetLongest(9000); // summary fields are silent
    focus->SetUsed(true);
    EXPECT_EQ(owner.reports, 2);
    // Slot numbers start at 1, so 0 and 6 lie just outside the range and give null.
    EXPECT_EQ(timing.GetSlot(0), nullptr);
    EXPECT_EQ(timing.GetSlot(6), nullptr);

    timing.SetSlot(1500, 100, 9, true); // any other slot number sets all five
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(timing.GetSlot(n)->GetTime(), 1500);
        EXPECT_EQ(timing.GetSlot(n)->GetDelay(), 100);
    }
    // Slot 4 alone gets the new time, and slot 3 keeps its 1500.
    timing.SetSlot(700, -1, 4, false);
    EXPECT_EQ(timing.GetSlot(4)->GetTime(), 700);
    EXPECT_EQ(timing.GetSlot(3)->GetTime(), 1500);

    owner.reports = 0;
    timing.ResetAll();
    // Resetting a slot gives one report even though both its time and its delay change, unlike
    // Set, which gives two.
    EXPECT_EQ(owner.reports, 6); // one per slot that differed, one for the record
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(timing.GetSlot(n)->IsInitial());
}

TEST(PartTiming, DownTimeFollowsTheUpTimeUntilSetByTheOperator)
{
    PartTimingC defaults;
    // Slot number 0 is outside 1 to 5, so all five slots get these values, marked as defaults.
    defaults.SetSlot(5000, 0, 0, true);
    PartTimingC part;
    part.CopyFrom(defaults);
    EXPECT_FALSE(part.HasOwnDownTime());
    // The time is the same 5000 as before. Only the default flag changes, so the flag and not the
    // value decides whether the down time is the part's own.
    part.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->SetTime(5000, false);
    EXPECT_TRUE(part.HasOwnDownTime());

    PartTimingC unset; // a copy takes unset values too
    // Set skips a value of -1, but CopyFrom writes it over the old one.
    part.CopyFrom(unset);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(part.GetSlot(n)->GetTime(), -1);
        EXPECT_EQ(part.GetSlot(n)->GetDelay(), -1);
    }
}

TEST(PartTiming, ArchiveKeepsTimesAndFlagsButNotTheSummary)
{
    PartTimingC stored;
    stored.SetSlot(5000, 0, 0, false);
    // Slots 3 and 4 now differ from the rest, so a manual time and values marked as default pass
    // through the archive too.
    stored.SetSlot(TimingSlotC::MANUAL, -1, 3, false);
    stored.SetSlot(1200, 300, 4, true);
    stored.GetSlot(1)->SetLongest(777);

    const std::int32_t version = 5;
    TambFile writer;
    ASSERT_TRUE(writer.OpenMemoryForWrite(false, &version));
    stored.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);

    PartTimingC loaded;
    // Set before the load to show that loading leaves the summary fields alone.
    loaded.GetSlot(2)->SetUsed(true);
    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, &version));
    loaded.Serialize(reader);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(loaded.GetSlot(n)->GetTime(), stored.GetSlot(n)->GetTime()) << n;
        EXPECT_EQ(loaded.GetSlot(n)->GetDelay(), stored.GetSlot(n)->GetDelay()) << n;
        EXPECT_EQ(loaded.GetSlot(n)->IsTimeDefault(), stored.GetSlot(n)->IsTimeDefault()) << n;
        EXPECT_EQ(loaded.GetSlot(n)->IsDelayDefault(), stored.GetSlot(n)->IsDelayDefault()) << n;
    }
    EXPECT_EQ(loaded.GetSlot(1)->GetLongest(), 0);
    EXPECT_TRUE(loaded.GetSlot(2)->IsUsed()); // summary as it was before the load
}

TEST(CueTimingSummary, CountsEntriesPerPartAndSlot)
{
    PartTimingC base;
    base.SetSlot(2000, 0, 0, false);
    PartTimingC second;
    second.SetSlot(1000, 500, 0, false);
    PartTimingC untouched;
    untouched.GetSlot(5)->SetUsed(true);
    untouched.SetLongest(55);

    const TimingSlotC& slot = *base.GetSlot(1);
    EXPECT_EQ(CueTimingSummaryC::EntryTotalTime(-1, -1, slot), 2000);
    // The entry's own values replace those of the slot: 4000 + 300 = 4300. Values of -1 fall back
    // to the slot, 2000 + 0.
    EXPECT_EQ(CueTimingSummaryC::EntryTotalTime(4000, 300, slot), 4300);
    TimingSlotC manual;
    manual.Set(TimingSlotC::MANUAL, -1, false);
    // The delay is still added to a manual time here, while TotalTime of a slot gives 0 in that
    // case.
    EXPECT_EQ(CueTimingSummaryC::EntryTotalTime(-1, 700, manual), 700); // a manual time counts 0

    CueTimingSummaryC summary;
    // The arguments are part, slot, total time and the discrete mark. Nothing reaches the records
    // before ApplyTo.
    summary.Count(1.0, 1, 1500, false); // below the slot's own time
    summary.Count(1.0, 4, 4300, true);
    summary.Count(2.0, 3, 800, false);
    summary.ApplyTo({{1.0, &base}, {2.0, &second}, {3.0, &untouched}}, &base, false);

    EXPECT_TRUE(base.GetSlot(1)->IsUsed());
    // The longest time is the larger of the counted and the slot's own total: 1500 against 2000 +
    // 0.
    EXPECT_EQ(base.GetSlot(1)->GetLongest(), 2000); // the slot's own total is longer
    EXPECT_TRUE(base.GetSlot(4)->HasDiscrete());
    EXPECT_EQ(base.GetSlot(4)->GetLongest(), 4300);
    // Slot 3 was counted for part 2, so part 1 must not show it as used.
    EXPECT_FALSE(base.GetSlot(3)->IsUsed());
    EXPECT_EQ(base.GetLongest(), 4300);
    // The counted 800 is below the slot's own 1000 + 500 = 1500.
    EXPECT_EQ(second.GetSlot(3)->GetLongest(), 1500);
    EXPECT_EQ(second.GetLongest(), 1500);
    EXPECT_FALSE(untouched.GetSlot(5)->IsUsed()); // no entries: cleared
    EXPECT_EQ(untouched.GetLongest(), 0);
}

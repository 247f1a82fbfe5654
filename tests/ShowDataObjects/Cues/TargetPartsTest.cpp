// The parts of a target: finding and creating parts, part values by part
// number, rates, marks, enabling and deleting parts, merged timing, copying
// parts and the part list's archive.

#include "TargetTestSupport.h"

#include <vector>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

using namespace ShowObjectTest;
using namespace TargetTest;

namespace {

// Returns the keys in the order of the part list, which the tests expect to be ascending. The
// first one is the base part.
std::vector<double> PartNumbers(const TargetC& target)
{
    std::vector<double> numbers;
    for (const auto& entry : target.GetParts().Objects())
        numbers.push_back(entry.first);
    return numbers;
}

// Goes straight to the part list, because GetPart() would answer with an existing part instead of
// creating the number asked for.
TargetPartC* AddPart(TargetC& target, double n)
{
    return target.GetParts().FindOrCreate(n, true);
}

// Finds or creates the level entry and then sets its part number. The number is not tied to an
// existing part: one test below puts an entry into part 5 while only part 2 exists.
ParamLevelC* AddEntry(TargetC& target, int channel, int parameter, double part)
{
    ParamLevelC* entry = target.GetLevels().FindEntry(channel, parameter, true);
    entry->SetPart(part);
    return entry;
}

// Every test starts with an empty target whose changes are reported to the counting owner. The
// owner is declared before the target and so is destroyed after it, and the destructor detaches it
// first, so the target's destruction is not reported.
class TargetParts : public ::testing::Test {
protected:
    TargetParts() { target.SetOwner(&owner, false); }
    ~TargetParts() override { target.SetOwner(nullptr, false); }

    CountingOwner owner;
    TargetC target;
};

} // namespace

TEST_F(TargetParts, GetPartCreatesPartOneOnceAndFallsBackToTheFirstPart)
{
    // On an empty list the number asked for does not matter: asking for 7 creates part 1. Later
    // calls return that same part and create no second one.
    TargetPartC* created = target.GetPart(7.0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetNumber(), 1.0);
    EXPECT_EQ(target.GetPart(3.0), created);
    EXPECT_EQ(target.GetPart(-1.0), created);
    EXPECT_EQ(PartNumbers(target), (std::vector<double>{1.0}));

    // A new part: rate 100, mode normal, value -1, every slot 5000 ms with
    // delay 0 given by the operator.
    EXPECT_EQ(created->GetRate(), 100);
    EXPECT_EQ(created->GetMode(), TargetPartC::MODE_NORMAL);
    EXPECT_EQ(created->GetValue(), -1.0);
    EXPECT_FALSE(created->GetFlagA());
    EXPECT_FALSE(created->IsMarked());
    // Slots are numbered from 1 up to and including SLOT_COUNT. Index 0 is not a slot of its own
    // here.
    for (int slot = 1; slot <= PartTimingC::SLOT_COUNT; ++slot) {
        const TimingSlotC* timing = created->GetTiming().GetSlot(slot);
        EXPECT_EQ(timing->GetTime(), 5000);
        EXPECT_EQ(timing->GetDelay(), 0);
        EXPECT_FALSE(timing->IsTimeDefault());
        EXPECT_FALSE(timing->IsDelayDefault());
    }

    TargetC other;
    TargetPartC* two = AddPart(other, 2.0);
    TargetPartC* five = AddPart(other, 5.0);
    EXPECT_EQ(other.GetPart(5.0), two); // parts disabled: always the base part
    // The same request for part 5 gives part 2 before this call and part 5 after it, so the number
    // counts only while parts are enabled.
    other.SetPartsEnabled(true);
    EXPECT_EQ(other.GetPart(5.0), five);
    EXPECT_EQ(other.GetPart(9.0), two); // no such part: the first
    EXPECT_EQ(other.GetPart(-1.0), two);
}

TEST_F(TargetParts, RatesClampToOneThroughTwoThousand)
{
    struct Case {
        int given;
        int stored;
    };
    const Case cases[] = {{0, 1}, {-7, 1}, {1, 1}, {150, 150}, {2000, 2000}, {2001, 2000}, {2500, 2000}};
    // The cases share one target, so each rate replaces the one before it.
    for (const Case& c : cases) {
        target.SetPartRate(c.given, 1.0);
        EXPECT_EQ(target.GetPart(1.0)->GetRate(), c.stored) << c.given;
    }
    target.ResetPartRate(1.0);
    EXPECT_EQ(target.GetPart(1.0)->GetRate(), 100);

    // The rate is 100 at this point, so setting 100 reports nothing, -3 changes it to 1 and
    // reports once, and 0 is clamped to 1 before the comparison and stays silent.
    owner.keys.clear();
    target.SetPartRate(100, 1.0);
    target.SetPartRate(-3, 1.0);
    target.SetPartRate(0, 1.0); // still 1: no report
    EXPECT_EQ(owner.keys.size(), 1u);
}

TEST_F(TargetParts, PartValuesFollowThePartNumber)
{
    target.SetPartsEnabled(true);
    AddPart(target, 1.0);
    AddPart(target, 2.0)->SetLabel("second");
    target.SetLabel("cue");

    target.SetPartValue(4.5, 2.0);
    EXPECT_EQ(target.GetPartValue(2.0), 4.5);
    EXPECT_EQ(target.GetPartValue(1.0), -1.0);
    // The base part is the first in the list, here part 1, so the mode of part 2 stays normal.
    target.SetBasePartMode(TargetPartC::MODE_BLOCKED);
    EXPECT_EQ(target.GetBasePartMode(), TargetPartC::MODE_BLOCKED);
    EXPECT_EQ(target.GetPartMode(2.0), TargetPartC::MODE_NORMAL);

    EXPECT_STREQ(target.GetPartLabel(2.0), "second");
    EXPECT_STREQ(target.GetPartLabel(-1.0), "cue");
    // Part 1 and the target have separate labels; setting one leaves the other as it was.
    target.SetPartLabel("base", 1.0);
    target.SetPartLabel("renamed", 0.0); // 0 or less names the target
    EXPECT_STREQ(target.GetPartLabel(1.0), "base");
    EXPECT_STREQ(target.GetLabel(), "renamed");
    target.SetPartsEnabled(false);
    // With parts disabled the number is ignored and the target's own label is returned, although
    // part 2 still has the label "second".
    EXPECT_STREQ(target.GetPartLabel(2.0), "renamed");

    target.GetPartTiming(1.0).SetSlot(3000, 200, PartTimingC::SLOT_FOCUS, false);
    target.GetPartTiming(1.0).SetSpareInt(42);
    EXPECT_EQ(target.GetPartTimingValue(PartTimingC::SLOT_FOCUS, 1.0), 3000);
    // Index 0 reads the spare integer instead of a slot time. Indexes that name neither, such as 6
    // and -2, give -1.
    EXPECT_EQ(target.GetPartTimingValue(0, 1.0), 42);
    EXPECT_EQ(target.GetPartTimingValue(6, 1.0), -1);
    EXPECT_EQ(target.GetPartTimingValue(-2, 1.0), -1);

    // Own down time: only without parts, from the base part's timing.
    PartTimingC& timing = target.GetPartTiming(1.0);
    timing.ResetAll();
    // Slot 0 addresses all slots at once. With true as the last argument this does not count as an
    // own down time; the call below, which sets the down slot alone with false, does.
    timing.SetSlot(4000, 0, 0, true);
    EXPECT_FALSE(target.HasOwnDownTime());
    timing.SetSlot(1000, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    EXPECT_TRUE(target.HasOwnDownTime());
    // Nothing in the timing changes here; enabling parts is enough to turn the answer to false.
    target.SetPartsEnabled(true);
    EXPECT_FALSE(target.HasOwnDownTime());
}

TEST_F(TargetParts, MarksOfPartsAndOfTheWholeTarget)
{
    target.SetPartsEnabled(true);
    AddPart(target, 1.0);
    AddPart(target, 2.0);
    AddPart(target, 3.0);
    // Part number -1 asks whether any part is marked.
    EXPECT_FALSE(target.IsPartMarked(-1.0, false));

    target.SetPartMark(true, -1.0); // none marked: the base part
    EXPECT_TRUE(target.GetPart(1.0)->IsMarked());
    target.SetPartMark(true, 3.0);
    target.SetPartMark(false, 1.0);
    // Part 1 was unmarked just before, so a call that ignored the mark on part 3 would mark it
    // again.
    target.SetPartMark(true, -1.0); // part 3 is marked: nothing
    EXPECT_FALSE(target.GetPart(1.0)->IsMarked());

    EXPECT_TRUE(target.IsPartMarked(-1.0, false));
    // The last argument makes the question stricter: part 3 passes while it is the only marked
    // part, but part 2 fails below because the higher part 3 is marked as well.
    EXPECT_TRUE(target.IsPartMarked(3.0, true));
    target.SetPartMark(true, 2.0);
    EXPECT_TRUE(target.IsPartMarked(2.0, false));
    EXPECT_FALSE(target.IsPartMarked(2.0, true)); // part 3 above is marked too

    // Clearing with -1 removes every mark, here those of parts 2 and 3, whereas setting with -1
    // touches the base part at most.
    target.SetPartMark(false, -1.0);
    EXPECT_FALSE(target.IsPartMarked(-1.0, false));
}

TEST_F(TargetParts, EnablingPartsPutsEveryEntryIntoTheBasePart)
{
    // The only part is number 2, which shows that the base part is the first existing part and not
    // necessarily part 1.
    AddPart(target, 2.0);
    ParamLevelC* a = AddEntry(target, 1, 1, -1.0);
    // Neither entry names an existing part: -1 is no part and there is no part 5. Both must still
    // end up in part 2.
    ParamLevelC* b = AddEntry(target, 7, 3, 5.0);
    owner.keys.clear();
    target.SetPartsEnabled(true);
    EXPECT_TRUE(target.ArePartsEnabled());
    EXPECT_EQ(a->GetPart(), 2.0);
    EXPECT_EQ(b->GetPart(), 2.0);
    EXPECT_FALSE(owner.keys.empty());

    owner.keys.clear();
    // Enabling again is no change, so the entries are not moved and nothing is reported.
    target.SetPartsEnabled(true);
    EXPECT_TRUE(owner.keys.empty());
}

TEST_F(TargetParts, DeletingTheLonePartRenumbersItAndDisablesParts)
{
    target.SetPartsEnabled(true);
    AddPart(target, 3.0)->SetRate(250);
    // Added after parts were enabled, because enabling moves existing entries into the base part.
    ParamLevelC* entry = AddEntry(target, 4, 1, 3.0);
    // A target keeps its last part, so deleting it turns part 3 into part 1. The entry has to
    // follow from 3 to 1, or it would name a part that no longer exists.
    target.DeletePart(3.0);
    EXPECT_EQ(PartNumbers(target), (std::vector<double>{1.0}));
    EXPECT_EQ(target.GetPart(1.0)->GetRate(), 250); // the same part, renumbered
    EXPECT_FALSE(target.ArePartsEnabled());
    EXPECT_EQ(entry->GetPart(), 1.0);

    // A lone part that is not the one asked for stays.
    target.DeletePart(4.0);
    EXPECT_EQ(PartNumbers(target), (std::vector<double>{1.0}));
}

TEST_F(TargetParts, DeletingOneOfSeveralPartsMovesItsEntriesToTheBasePart)
{
    target.SetPartsEnabled(true);
    AddPart(target, 1.0);
    AddPart(target, 3.0);
    // One entry sits in the part to be deleted and one in the part that stays, so both the move
    // and the absence of side effects show.
    ParamLevelC* inThree = AddEntry(target, 2, 1, 3.0);
    ParamLevelC* inOne = AddEntry(target, 5, 1, 1.0);
    target.DeletePart(3.0);
    EXPECT_EQ(PartNumbers(target), (std::vector<double>{1.0}));
    // Parts stay enabled although one part is left; only deleting a lone part switches them off.
    EXPECT_TRUE(target.ArePartsEnabled());
    EXPECT_EQ(inThree->GetPart(), 1.0);
    EXPECT_EQ(inOne->GetPart(), 1.0);

    // Deleting the base part of several: the next part becomes the base.
    AddPart(target, 4.0);
    AddEntry(target, 9, 1, 1.0);
    // The entry of channel 9 goes to the part that is first once part 1 is removed, so its number
    // rises from 1 to 4.
    target.DeletePart(1.0);
    EXPECT_EQ(PartNumbers(target), (std::vector<double>{4.0}));
    EXPECT_EQ(target.GetLevels().FindEntry(9, 1, false)->GetPart(), 4.0);
}

TEST_F(TargetParts, MergedTimingTakesTheLongestOfEveryPart)
{
    target.SetPartsEnabled(true);
    TargetPartC* one = AddPart(target, 1.0);
    TargetPartC* two = AddPart(target, 2.0);
    // Slot 0 writes 2000 into every slot of part 1, while part 2 keeps the initial 5000. This
    // difference shows later which part a merged time came from.
    one->GetTiming().SetSlot(2000, 0, 0, false);
    one->GetTiming().GetSlot(1)->SetLongest(1500);
    one->GetTiming().SetLongest(1500);
    two->GetTiming().GetSlot(1)->SetLongest(8000);
    two->GetTiming().GetSlot(1)->SetHasDiscrete(true);
    two->GetTiming().GetSlot(4)->SetUsed(true);
    two->GetTiming().SetLongest(8000);

    PartTimingC merged;
    target.MergedPartTiming(merged);
    // The longest value replaces the set time: 8000 from part 2 beats the 1500 of part 1, and also
    // the set times 2000 and 5000.
    EXPECT_EQ(merged.GetSlot(1)->GetTime(), 8000);
    EXPECT_EQ(merged.GetSlot(1)->GetLongest(), 8000);
    EXPECT_TRUE(merged.GetSlot(1)->HasDiscrete());
    EXPECT_FALSE(merged.GetSlot(1)->IsTimeDefault());
    // No longest value was set for slot 2 in either part, so the time falls back to the first
    // part: 2000, not the 5000 of part 2.
    EXPECT_EQ(merged.GetSlot(2)->GetTime(), 2000); // the first part's own time
    // A flag set in one part is enough; part 1 never had slot 4 in use.
    EXPECT_TRUE(merged.GetSlot(4)->IsUsed());
    EXPECT_FALSE(merged.GetSlot(3)->IsUsed());
    EXPECT_EQ(merged.GetLongest(), 8000);
}

TEST_F(TargetParts, CopyingPartsCopiesValuesWithoutLabelsOrReports)
{
    PartListC source;
    TargetPartC* part = source.FindOrCreate(2.0, true);
    part->SetRate(300);
    part->SetMode(TargetPartC::MODE_ASSERTED);
    part->SetValue(7.0);
    part->SetMark(true);
    part->SetFlagA(true);
    part->SetLabel("source label");
    part->GetTiming().SetSlot(1200, 300, PartTimingC::SLOT_COLOUR, false);
    source.FindOrCreate(5.0, true);

    PartListC copy;
    // Part 9 is not in the source, so it must be gone after the copy.
    copy.FindOrCreate(9.0, true);
    copy.CopyFrom(source);
    ASSERT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy.FindOrCreate(9.0, false), nullptr);
    TargetPartC* copied = copy.FindOrCreate(2.0, false);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetRate(), 300);
    EXPECT_EQ(copied->GetMode(), TargetPartC::MODE_ASSERTED);
    EXPECT_EQ(copied->GetValue(), 7.0);
    EXPECT_TRUE(copied->IsMarked());
    EXPECT_TRUE(copied->GetFlagA());
    // Labels do not travel with a list copy, so a freshly copied part has an empty one.
    EXPECT_STREQ(copied->GetLabel(), "");
    EXPECT_EQ(copied->GetTiming().GetSlot(PartTimingC::SLOT_COLOUR)->GetDelay(), 300);

    // A part's own copy keeps its number and label and reports nothing.
    CountingOwner partOwner;
    TargetPartC lone;
    lone.SetNumber(4.0);
    lone.SetLabel("mine");
    // The owner is attached after number and label are set, so its key list holds only what
    // CopyFrom() itself would report.
    lone.SetOwner(&partOwner, false);
    lone.CopyFrom(*part);
    EXPECT_TRUE(partOwner.keys.empty());
    EXPECT_EQ(lone.GetNumber(), 4.0);
    EXPECT_STREQ(lone.GetLabel(), "mine");
    EXPECT_EQ(lone.GetRate(), 300);
    EXPECT_EQ(lone.GetTiming().GetSlot(PartTimingC::SLOT_COLOUR)->GetTime(), 1200);
}

TEST_F(TargetParts, PartListArchiveTakesWholePartNumbersAndClampsRates)
{
    LogRoot root;
    // Stored by hand: part 2.5 (loads as 2) with the rate 9000, part 0
    // (refused and skipped), part 4.
    const std::string bytes = MemoryBytes([](TambFile& archive) {
        // The list is stored as a count, followed by a number and a part record for each part.
        archive.StoreInt(3);
        TargetPartC part;
        part.SetRate(2000);
        archive.StoreDouble(2.5);
        part.SetNumber(2.5);
        part.Serialize(archive);
        archive.StoreDouble(0.0);
        // The refused part 0 still has a complete record. The loader must read past it, or part 4
        // would start at the wrong place.
        part.Serialize(archive);
        archive.StoreDouble(4.0);
        part.SetNumber(4.0);
        part.SetMode(TargetPartC::MODE_BLOCKED);
        part.Serialize(archive);
    });
    PartListC parts;
    // Part 7 was there before loading and must not survive it.
    parts.FindOrCreate(7.0, true);
    LoadMemory(bytes, [&](TambFile& archive) { parts.Serialize(archive); });
    std::vector<double> numbers;
    for (const auto& entry : parts.Objects()) {
        numbers.push_back(entry.first);
        // The key and the part's own number must agree after 2.5 has become 2.
        EXPECT_EQ(entry.second->GetNumber(), entry.first);
    }
    EXPECT_EQ(numbers, (std::vector<double>{2.0, 4.0}));
    EXPECT_EQ(parts.FindOrCreate(4.0, false)->GetMode(), TargetPartC::MODE_BLOCKED);

    // A stored rate outside 1..2000 is clamped when loaded.
    std::string rateBytes = MemoryBytes([](TambFile& archive) {
        // Written field by field, because SetRate() would already clamp 9000 to 2000 before it was
        // stored. The order is rate, mode, value and two flags.
        archive.StoreInt(9000);
        archive.StoreInt(TargetPartC::MODE_NORMAL);
        archive.StoreDouble(-1.0);
        archive.StoreBool(false);
        archive.StoreBool(false);
    });
    TargetPartC loaded;
    LoadMemory(rateBytes, [&](TambFile& archive) { loaded.Serialize(archive); });
    EXPECT_EQ(loaded.GetRate(), 2000);

    for (Mode mode : {Mode::File, Mode::Memory}) {
        SCOPED_TRACE(ModeName(mode));
        PartListC again;
        // The parts now have the whole numbers 2 and 4, so both come back under the same keys in
        // either mode.
        RoundTripObject(mode, parts, again);
        ASSERT_EQ(again.Count(), 2u);
        EXPECT_EQ(again.FindOrCreate(4.0, false)->GetMode(), TargetPartC::MODE_BLOCKED);
        EXPECT_EQ(again.FindOrCreate(2.0, false)->GetRate(), 2000);
    }
}

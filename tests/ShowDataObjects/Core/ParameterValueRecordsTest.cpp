// The value records of the level kinds 1, 2, 5, 6 and 7: change reports,
// comparison, copying, their archives and the keyed entries of kind 7.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/KindLevelLists.h"
#include "ShowDataObjects/Core/LevelValueC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/RecordedLevelC.h"
#include "ShowDataObjects/Core/SingleValueC.h"

namespace {

// Checks how value records tell their owner about changes, and what survives a copy or an archive.
// A setter compares first and reports only a real change, and the level data inside a value
// reports through that value to the same owner. In a channel level list the report carries the
// list's key. The archive tests send a record through Serialize into memory and back with the same
// method. The last test removes entries from the keyed maps, by key and by channel filter.
class CountingOwner : public ChangeNotifierC {
public:
    void OnChange(double, double, int) override { ++reports; }
    int reports = 0;
};

// Keeps the key of every report it receives.
class KeyOwner : public ChangeNotifierC {
public:
    void OnChange(double key, double, int) override { keys.push_back(key); }
    std::vector<double> keys;
};

// Stores with store, loads the bytes with load (memory archive, version 5).
template <class Store, class Load>
void RoundTrip(Store store, Load load)
{
    // Writer and reader get the same version, so both calls of Serialize work with the same
    // layout.
    const std::int32_t version = 5;
    TambFile writer;
    ASSERT_TRUE(writer.OpenMemoryForWrite(false, &version));
    store(writer);
    std::uint32_t size = 0;
    // The bytes belong to the writer's memory archive, so the writer stays in scope until load has
    // run.
    const unsigned char* data = writer.GetMemoryData(size);
    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, &version));
    load(reader);
    EXPECT_FALSE(reader.HasError());
}

} // namespace

TEST(RecordedLevel, SettersReportOnlyChanges)
{
    CountingOwner owner;
    RecordedLevelC value;
    value.SetOwner(&owner, false);
    // Time and mark start at -1, so setting them to -1 is no change.
    value.SetTime(-1);
    value.SetMark(-1.0);
    EXPECT_EQ(owner.reports, 0);
    value.SetTime(2000);
    value.SetTime(2000);
    // The level data has no owner of its own here. Its report arrives through the value, as the
    // second one after the time.
    value.GetLevelData().SetLevel(50.0, 0);
    EXPECT_EQ(owner.reports, 2);

    RecordedLevelC other;
    other.SetPart(2.0);
    other.SetEffect(4.0);
    other.GetLevelData().SetLevel(10.0, 0);
    owner.reports = 0;
    // The copy also takes over unset fields: the time of 2000 goes back to -1, or Equals would
    // fail below.
    value.CopyFrom(other);
    EXPECT_EQ(owner.reports, 1); // one report for the whole copy
    EXPECT_TRUE(value.Equals(other));
    value.CopyFrom(other);
    EXPECT_EQ(owner.reports, 1);
}

// A level changed through a value's level data reaches the list's owner as a
// change of the value does: one report per change with the channel's key,
// none for a setter that changes nothing, one for a whole copy or reset.
TEST(RecordedLevel, LevelChangesInAListReachTheOwnerLikeValueChanges)
{
    const TObjectId palette(3.0, 3.0, -1.0);
    using Step = std::function<void(ParamLevelC&)>;
    struct Case {
        const char* name;
        int kind;
        Step step;
        std::size_t reports;
    };
    // Dereferences the pointer without a check, so it suits only kinds whose entries hold level
    // data, as both kinds in the table do.
    const auto level = [](ParamLevelC& e) -> LevelDataC& { return *e.GetLevelData(); };
    // Setters, Assign and CopyFrom are silent when nothing differs, but Reset is not: it reports
    // once even on an entry that already equals a new value, as the silent copies of a default
    // value show. The level's own flag starts as true, so setting it to true is the silent case.
    const std::vector<Case> cases = {
        {"level", LEVEL_KIND_RECORDED, [&](ParamLevelC& e) { level(e).SetLevel(50.0, 0); }, 1},
        {"same level", LEVEL_KIND_RECORDED, [&](ParamLevelC& e) { level(e).SetLevel(0.0, 0); }, 0},
        {"level alone", LEVEL_KIND_RECORDED, [&](ParamLevelC& e) { level(e).SetValue(60.0); }, 1},
        {"mode", LEVEL_KIND_RECORDED, [&](ParamLevelC& e) { level(e).SetMode(2); }, 1},
        {"flag of the level", LEVEL_KIND_RECORDED, [&](ParamLevelC& e) { level(e).SetFlag(false); }, 1},
        {"same flag of the level", LEVEL_KIND_RECORDED, [&](ParamLevelC& e) { level(e).SetFlag(true); }, 0},
        {"source", LEVEL_KIND_RECORDED,
         [&](ParamLevelC& e) { level(e).SetSource(LevelDataC::REF_PALETTE, palette); }, 1},
        {"source then a plain level", LEVEL_KIND_RECORDED,
         [&](ParamLevelC& e) {
             // The plain level of 0 is silent on a settled entry, as the case "same level" shows.
             // After a source it is a change, so two reports are due.
             level(e).SetSource(LevelDataC::REF_PALETTE, palette);
             level(e).SetLevel(0.0, 0);
         },
         2},
        {"reset of the level", LEVEL_KIND_RECORDED, [&](ParamLevelC& e) { level(e).Reset(); }, 1},
        {"assign of equal level data", LEVEL_KIND_RECORDED,
         [&](ParamLevelC& e) {
             // A new LevelDataC equals the settled level data, so Assign finds nothing to change.
             LevelDataC other;
             level(e).Assign(&other);
         },
         0},
        {"time, then the level", LEVEL_KIND_RECORDED,
         [&](ParamLevelC& e) {
             // Separate setters are not gathered into one report: one for the time, one for the
             // level.
             e.GetRecorded()->SetTime(300);
             level(e).SetLevel(20.0, 0);
         },
         2},
        {"flag of the value, not of the level", LEVEL_KIND_RECORDED,
         [&](ParamLevelC& e) {
             // The value and its level data each have a flag. Setting the value's flag reports,
             // and the level's flag keeps its initial true.
             e.GetRecorded()->SetFlag(true);
             EXPECT_TRUE(e.GetLevelData()->GetFlag());
         },
         1},
        {"copy of a value with another level and time", LEVEL_KIND_RECORDED,
         [&](ParamLevelC& e) {
             // Level and time both differ, yet the copy counts as a single change.
             RecordedLevelC other;
             other.GetLevelData().SetLevel(70.0, 0);
             other.SetTime(100);
             e.GetRecorded()->CopyFrom(other);
         },
         1},
        {"copy of an equal value", LEVEL_KIND_RECORDED,
         [&](ParamLevelC& e) { e.GetRecorded()->CopyFrom(RecordedLevelC()); }, 0},
        {"reset of the value", LEVEL_KIND_RECORDED, [&](ParamLevelC& e) { e.GetRecorded()->Reset(); }, 1},
        {"stored level", LEVEL_KIND_STORED, [&](ParamLevelC& e) { level(e).SetLevel(50.0, 0); }, 1},
        {"same stored level", LEVEL_KIND_STORED, [&](ParamLevelC& e) { level(e).SetLevel(0.0, 0); }, 0},
        {"stored source", LEVEL_KIND_STORED,
         [&](ParamLevelC& e) { level(e).SetSource(LevelDataC::REF_PALETTE, palette); }, 1},
        {"copy of a stored value", LEVEL_KIND_STORED,
         [&](ParamLevelC& e) {
             LevelValueC other;
             other.GetLevelData().SetLevel(30.0, 0);
             e.GetLevelValue()->CopyFrom(other);
         },
         1},
        {"copy of an equal stored value", LEVEL_KIND_STORED,
         [&](ParamLevelC& e) { e.GetLevelValue()->CopyFrom(LevelValueC()); }, 0},
        {"reset of a stored value", LEVEL_KIND_STORED, [&](ParamLevelC& e) { e.GetLevelValue()->Reset(); }, 1},
    };
    // Each case gets a new owner and list, so no state passes from one case to the next.
    for (const Case& c : cases) {
        KeyOwner owner;
        ChannelLevelListC list(c.kind);
        list.SetOwner(&owner, false);
        ParamLevelC* entry = list.FindEntry(7, 1, true);
        entry->SetLevel(0.0); // made and settled
        // Making and settling the entry may report too. Those keys are dropped, so that only the
        // step is counted.
        owner.keys.clear();
        c.step(*entry);
        EXPECT_EQ(owner.keys.size(), c.reports) << c.name;
        // The owner sees the key of the list and not that of the value, whichever part of the
        // value has changed.
        for (double key : owner.keys)
            EXPECT_EQ(key, list.GetKey()) << c.name;
    }
}

// In once-mode a value reports its first change, of the level or of a
// field, until its mark is cleared: the level and the value share the mark.
TEST(RecordedLevel, LevelAndFieldsShareTheOnceModeMark)
{
    KeyOwner owner;
    RecordedLevelC recorded;
    // The second argument turns on once-mode. With false, as in the tests above, each change is
    // reported.
    recorded.SetOwner(&owner, true);
    recorded.GetLevelData().SetLevel(10.0, 0);
    recorded.SetTime(100);
    recorded.GetLevelData().SetLevel(20.0, 0);
    EXPECT_EQ(owner.keys.size(), 1u);
    EXPECT_TRUE(recorded.IsReported());
    // Clearing the mark allows exactly one more report: the time uses it up, and the level after
    // it is silent.
    recorded.SetReported(false);
    recorded.SetTime(200);
    recorded.GetLevelData().SetLevel(30.0, 0);
    EXPECT_EQ(owner.keys.size(), 2u);

    KeyOwner storedOwner;
    LevelValueC stored;
    stored.GetLevelData().SetLevel(5.0, 0); // no owner yet: nobody to tell
    // The change made before there was an owner has not used up the one report, so the next change
    // still gets through.
    stored.SetOwner(&storedOwner, true);
    stored.GetLevelData().SetLevel(10.0, 0);
    stored.GetLevelData().SetMode(1);
    EXPECT_EQ(storedOwner.keys.size(), 1u);
    stored.SetReported(false);
    // Reset goes through the same mark as the setters, so it takes the report that was freed one
    // line above.
    stored.Reset();
    EXPECT_EQ(storedOwner.keys.size(), 2u);
    stored.SetOwner(nullptr, false); // detached: silent again
    stored.GetLevelData().SetLevel(40.0, 0);
    EXPECT_EQ(storedOwner.keys.size(), 2u);
    // Detaching stops the reports but not the changes.
    EXPECT_EQ(stored.GetLevelData().GetLevel(), 40.0);
}

TEST(RecordedLevel, PartNumberZeroBecomesUnsetInTheObjectButNotInTheArchive)
{
    RecordedLevelC stored;
    stored.SetPart(0.0);
    stored.SetTime(1200);
    stored.SetStateCode(4);
    RecordedLevelC loaded;
    // Storing changes the object as well, which is why Serialize can't be called on a const
    // record.
    RoundTrip([&](TambFile& a) { stored.Serialize(a); }, [&](TambFile& a) { loaded.Serialize(a); });
    EXPECT_EQ(stored.GetPart(), -1.0); // storing replaced it after the flag
    EXPECT_EQ(loaded.GetPart(), -1.0); // the archive held 0.0, loading replaced it
    EXPECT_EQ(loaded.GetTime(), 1200);
    EXPECT_EQ(loaded.GetStateCode(), 4);

    // The archive does hold 0.0: a reader that stops before the replacement
    // sees it. Read the fields by hand.
    RecordedLevelC zero;
    zero.SetPart(0.0);
    RoundTrip([&](TambFile& a) { zero.Serialize(a); },
              [&](TambFile& a) {
                  std::int32_t time = 0, delay = 0;
                  double part = 9.0;
                  // Time, delay and part number come first in the archive, so they must be read in
                  // this order. The part starts at 9.0 to make sure that the 0.0 was really read.
                  // The rest of the record stays unread, which is not an error.
                  a.SerializeInt(time).SerializeInt(delay).SerializeDouble(part);
                  EXPECT_EQ(part, 0.0);
              });
}

TEST(DisplayLevel, PartNumberIsCopiedButNotCompared)
{
    CountingOwner owner;
    DisplayLevelC value;
    value.SetOwner(&owner, false);
    DisplayLevelC other;
    other.SetPart(3.0);
    // Equals leaves out the part number, and CopyFrom does nothing when Equals holds. A part
    // number that differs alone is therefore not carried over.
    EXPECT_TRUE(value.Equals(other));
    value.CopyFrom(other); // equal: nothing changes, the part stays
    EXPECT_EQ(value.GetPart(), -1.0);
    EXPECT_EQ(owner.reports, 0);

    // Now a compared field differs, so the copy runs and takes the part number along, in one
    // report.
    other.SetValueC(5);
    value.CopyFrom(other);
    EXPECT_EQ(value.GetPart(), 3.0);
    EXPECT_EQ(value.GetValueC(), 5);
    EXPECT_EQ(owner.reports, 1);

    value.Reset();
    EXPECT_EQ(value.GetPart(), -1.0);
    EXPECT_EQ(value.GetValueC(), 0);
    EXPECT_EQ(owner.reports, 2);
}

TEST(DisplayLevel, ArchiveKeepsEveryField)
{
    // The numbers all differ from each other, so a field loaded into the place of another would
    // show up.
    DisplayLevelC stored;
    stored.GetLevelData().SetLevel(33.0, 0);
    stored.SetStateCode(3);
    stored.SetTime(100);
    stored.SetDelay(200);
    stored.SetFlag(true);
    stored.SetValueB(-4);
    stored.SetContextFlag(true);
    // Larger than a signed 32-bit number can hold (2147483647), so the field must stay unsigned on
    // its way through the archive.
    stored.SetValueA(4000000000u);
    stored.SetValueC(6);
    stored.SetValueD(-7);
    stored.SetMark(8.0);
    stored.SetEffect(9.0);
    stored.SetPart(2.0);
    DisplayLevelC loaded;
    RoundTrip([&](TambFile& a) { stored.Serialize(a); }, [&](TambFile& a) { loaded.Serialize(a); });
    EXPECT_TRUE(loaded.Equals(stored));
    // Needs its own check, because Equals would also hold with a wrong part number.
    EXPECT_EQ(loaded.GetPart(), 2.0);
    EXPECT_EQ(loaded.GetValueA(), 4000000000u);
}

TEST(SingleValue, ArchiveAndReports)
{
    CountingOwner owner;
    SingleValueC value;
    value.SetOwner(&owner, false);
    // A new value already holds 0.0, so this is no change.
    value.Set(0.0);
    EXPECT_EQ(owner.reports, 0);
    value.Set(12.5);
    EXPECT_EQ(owner.reports, 1);
    SingleValueC loaded;
    RoundTrip([&](TambFile& a) { value.Serialize(a); }, [&](TambFile& a) { loaded.Serialize(a); });
    EXPECT_EQ(loaded.Get(), 12.5);
}

TEST(EntryMapList, RemoveKeyedEntriesTakesOnlyTheExactKey)
{
    EntryMapListC index;
    ParamLevelC cue4(LEVEL_KIND_RECORDED), cue5(LEVEL_KIND_RECORDED), cue6(LEVEL_KIND_RECORDED);
    for (int n : {1, 2}) {
        OrderedEntryMapC* map = index.FindEntry(n, 1, true)->GetEntryMap();
        ASSERT_NE(map, nullptr);
        // The maps keep the pointers they are given, not copies: Find returns the address of cue4
        // below. Keys are the negated numbers, so cue 5 is stored under -5.0.
        map->Set(-4.0, &cue4);
        map->Set(-5.0, &cue5);
        map->Set(-6.0, &cue6);
    }
    ChannelLevelListC filter;
    // The filter works by the channels it contains, here channel 2 alone.
    filter.FindChannel(2, true);

    // The caller passes 5.0 and the entry under -5.0 goes. Its neighbours -4.0 and -6.0 must stay.
    index.RemoveKeyedEntries(5.0, &filter);
    const OrderedEntryMapC* one = index.FindEntry(1, 1, false)->GetEntryMap();
    const OrderedEntryMapC* two = index.FindEntry(2, 1, false)->GetEntryMap();
    EXPECT_EQ(one->Count(), 3u); // not in the filter
    EXPECT_EQ(two->Count(), 2u);
    EXPECT_EQ(two->Find(-4.0), &cue4);
    EXPECT_EQ(two->Find(-5.0), nullptr);
    EXPECT_EQ(two->Find(-6.0), &cue6);

    // Without a filter all channels are searched, so channel 1 now drops from three entries to
    // two.
    index.RemoveKeyedEntries(5.0, nullptr);
    EXPECT_EQ(one->Count(), 2u);

    // This removes the whole channel 2, although its map still holds two entries. The pointer to
    // that map is not used from here on.
    index.RemoveKeyedEntries(-1.0, &filter); // -1: the filter's channels go
    EXPECT_EQ(index.Count(), 1);
    EXPECT_EQ(index.FirstChannelNumber(), 1);
    index.RemoveKeyedEntries(-1.0, nullptr);
    EXPECT_EQ(index.Count(), 0);
}

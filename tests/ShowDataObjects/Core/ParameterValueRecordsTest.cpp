// The value records of the level kinds 1, 5, 6 and 7: change reports,
// comparison, copying, their archives and the keyed entries of kind 7.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/KindLevelLists.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/RecordedLevelC.h"
#include "ShowDataObjects/Core/SingleValueC.h"

namespace {

class CountingOwner : public ChangeNotifierC {
public:
    void OnChange(double, double, int) override { ++reports; }
    int reports = 0;
};

// Stores with store, loads the bytes with load (memory archive, version 5).
template <class Store, class Load>
void RoundTrip(Store store, Load load)
{
    const std::int32_t version = 5;
    TambFile writer;
    ASSERT_TRUE(writer.OpenMemoryForWrite(false, &version));
    store(writer);
    std::uint32_t size = 0;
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
    value.SetTime(-1);
    value.SetMark(-1.0);
    EXPECT_EQ(owner.reports, 0);
    value.SetTime(2000);
    value.SetTime(2000);
    value.GetLevelData().SetLevel(50.0, 0);
    EXPECT_EQ(owner.reports, 2);

    RecordedLevelC other;
    other.SetPart(2.0);
    other.SetEffect(4.0);
    other.GetLevelData().SetLevel(10.0, 0);
    owner.reports = 0;
    value.CopyFrom(other);
    EXPECT_EQ(owner.reports, 1); // one report for the whole copy
    EXPECT_TRUE(value.Equals(other));
    value.CopyFrom(other);
    EXPECT_EQ(owner.reports, 1);
}

TEST(RecordedLevel, PartNumberZeroBecomesUnsetInTheObjectButNotInTheArchive)
{
    RecordedLevelC stored;
    stored.SetPart(0.0);
    stored.SetTime(1200);
    stored.SetStateCode(4);
    RecordedLevelC loaded;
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
    EXPECT_TRUE(value.Equals(other));
    value.CopyFrom(other); // equal: nothing changes, the part stays
    EXPECT_EQ(value.GetPart(), -1.0);
    EXPECT_EQ(owner.reports, 0);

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
    DisplayLevelC stored;
    stored.GetLevelData().SetLevel(33.0, 0);
    stored.SetStateCode(3);
    stored.SetTime(100);
    stored.SetDelay(200);
    stored.SetFlag(true);
    stored.SetValueB(-4);
    stored.SetContextFlag(true);
    stored.SetValueA(4000000000u);
    stored.SetValueC(6);
    stored.SetValueD(-7);
    stored.SetMark(8.0);
    stored.SetEffect(9.0);
    stored.SetPart(2.0);
    DisplayLevelC loaded;
    RoundTrip([&](TambFile& a) { stored.Serialize(a); }, [&](TambFile& a) { loaded.Serialize(a); });
    EXPECT_TRUE(loaded.Equals(stored));
    EXPECT_EQ(loaded.GetPart(), 2.0);
    EXPECT_EQ(loaded.GetValueA(), 4000000000u);
}

TEST(SingleValue, ArchiveAndReports)
{
    CountingOwner owner;
    SingleValueC value;
    value.SetOwner(&owner, false);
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
        map->Set(-4.0, &cue4);
        map->Set(-5.0, &cue5);
        map->Set(-6.0, &cue6);
    }
    ChannelLevelListC filter;
    filter.FindChannel(2, true);

    index.RemoveKeyedEntries(5.0, &filter);
    const OrderedEntryMapC* one = index.FindEntry(1, 1, false)->GetEntryMap();
    const OrderedEntryMapC* two = index.FindEntry(2, 1, false)->GetEntryMap();
    EXPECT_EQ(one->Count(), 3u); // not in the filter
    EXPECT_EQ(two->Count(), 2u);
    EXPECT_EQ(two->Find(-4.0), &cue4);
    EXPECT_EQ(two->Find(-5.0), nullptr);
    EXPECT_EQ(two->Find(-6.0), &cue6);

    index.RemoveKeyedEntries(5.0, nullptr);
    EXPECT_EQ(one->Count(), 2u);

    index.RemoveKeyedEntries(-1.0, &filter); // -1: the filter's channels go
    EXPECT_EQ(index.Count(), 1);
    EXPECT_EQ(index.FirstChannelNumber(), 1);
    index.RemoveKeyedEntries(-1.0, nullptr);
    EXPECT_EQ(index.Count(), 0);
}

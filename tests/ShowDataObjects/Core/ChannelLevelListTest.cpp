// Channel level lists: index modes and limits, chain order and reordering,
// entry indexes, iteration, the pool, change reporting, merging and the
// channel-set operations, copying values across kinds, and the archive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/ForeignLevelValueC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/KindLevelLists.h"
#include "ShowDataObjects/Objects/PlaybackStateListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/RecordedLevelC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"
#include "Support/TempVekRoot.h"

namespace {

// Follows the record chain itself, so records without entries are included and the result shows
// chain order, not channel order. An empty list gives an empty vector.
std::vector<int> Chain(const ChannelLevelListC& list)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    return channels;
}

// Steps with the list's NextEntry, which crosses from one record to the next; the entry's own Next
// stops at the end of its record. Records without entries leave no trace here, so a test that
// cares about them uses Chain as well.
std::vector<std::pair<int, int>> Entries(const ChannelLevelListC& list)
{
    std::vector<std::pair<int, int>> entries;
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry))
        entries.emplace_back(entry->GetChannel(), entry->GetParamNumber());
    return entries;
}

// A list of kind 0 holding the given channels in that order.
void Fill(ChannelLevelListC& list, const std::vector<int>& channels)
{
    // Adds records without entries to whatever the list already holds. A channel given twice would
    // find its first record again, as FindChannel with true creates a record just when none is
    // there.
    for (int n : channels)
        list.FindChannel(n, true);
}

// Keeps the key of each report it receives and drops the other two arguments. Tests clear keys
// after their set-up, because creating records and entries may report too, and then count what one
// step sends.
class CountingOwner : public ChangeNotifierC {
public:
    void OnChange(double key, double, int) override { keys.push_back(key); }
    std::vector<double> keys;
};

// Counterpart of CountingOwner for the observer side: it notes the number each change was reported
// under, which for a list is the channel of the record that changed.
class RecordingObserver : public ChangeSetC::ChangeObserverC {
public:
    void OnDataChanged(double number, double, int) override { numbers.push_back(number); }
    std::vector<double> numbers;
};

// A stand-in for the values of kinds 8 and 9, made by a factory.
class TagValueC : public ForeignLevelValueC {
public:
    // Goes through Set, so a reset of a value that is already 0 stays silent.
    void Reset() override { Set(0); }
    // The cast needs the other value to be a TagValueC as well. That holds here because
    // TagFactoryC makes nothing else, and lists with other factories are not mixed in.
    void CopyFrom(const ForeignLevelValueC& other) override { Set(static_cast<const TagValueC&>(other).tag); }
    void Serialize(TambFile& archive) override
    {
        ArchiveObjectScope scope(archive, 0, "TagValueC");
        // The tag is read or written just when the scope has begun; otherwise it keeps the value
        // it had.
        if (scope.Began())
            archive.SerializeInt(tag);
    }
    // Stores first and reports second, so an owner that looks at the value during the report sees
    // the new tag. Setting the same tag again returns before the report.
    void Set(std::int32_t value)
    {
        if (value == tag)
            return;
        tag = value;
        NotifyOwner();
    }
    // Starts at 0, the same value Reset returns to, so a fresh value and a reset one cannot be
    // told apart.
    std::int32_t tag = 0;
};

// Makes the same value type whatever kind is asked for. Lists are given a pointer to the factory,
// so the tests declare it before the lists and it outlives them.
class TagFactoryC : public ForeignLevelValueFactoryC {
public:
    // The new value is handed over as a plain pointer; the tests do not delete it themselves.
    ForeignLevelValueC* Create(int) const override { return new TagValueC(); }
};

// The list is taken by non-const reference because one Serialize serves both storing and loading;
// the mode in which the archive was opened decides the direction.
std::vector<unsigned char> StoreToMemory(ChannelLevelListC& list, std::int32_t version, bool runState = false)
{
    TambFile writer;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile in
    // a function that returns one.
    EXPECT_TRUE(writer.OpenMemoryForWrite(runState, &version));
    list.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    // Copies the bytes out while the writer still exists, since the pointer was obtained from the
    // writer and the writer ends with this function.
    return std::vector<unsigned char>(data, data + size);
}

// A record alone, in memory.
template <class Writer>
std::vector<unsigned char> WriteToMemory(Writer write)
{
    // Fixed at version 5, the version the record tests also pass when they read the bytes back.
    const std::int32_t version = 5;
    TambFile writer;
    EXPECT_TRUE(writer.OpenMemoryForWrite(false, &version));
    write(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return std::vector<unsigned char>(data, data + size);
}

// The version is handed to the reader by the caller and must be the one the bytes were stored
// with; the tests pass the same number to StoreToMemory and to this function.
void LoadFromMemory(ChannelLevelListC& list, const std::vector<unsigned char>& bytes, std::int32_t version)
{
    TambFile reader;
    // A fatal failure here leaves just this helper. The calling test goes on with the list as it
    // was, so its own checks must still notice that nothing was loaded.
    ASSERT_TRUE(reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &version));
    list.Serialize(reader);
}

} // namespace

// Array mode takes channels 1 to 5000, map mode 0 to 5000. The unknown mode 7 is expected to
// accept 0 and refuse 5001, as map mode does.
TEST(ChannelLevelList, IndexModesRefuseChannelsTheyCannotHold)
{
    struct Case {
        int mode;
        int channel;
        bool held;
    };
    const std::vector<Case> cases = {
        {LEVEL_INDEX_ARRAY, 0, false}, {LEVEL_INDEX_ARRAY, 1, true},  {LEVEL_INDEX_ARRAY, 5000, true},
        {LEVEL_INDEX_ARRAY, 5001, false}, {LEVEL_INDEX_ARRAY, -1, false}, {LEVEL_INDEX_MAP, 0, true},
        {LEVEL_INDEX_MAP, 5000, true},   {LEVEL_INDEX_MAP, 5001, false},  {7, 0, true},
        {7, 5001, false},
    };
    for (const Case& c : cases) {
        // A fresh list per case, so that the count afterwards is exactly 1 or 0 for the one
        // channel tried.
        ChannelLevelListC list(LEVEL_KIND_NONE, c.mode);
        // Refusal shows as a null pointer even though creation was asked for, so callers that
        // create records must still check the result.
        EXPECT_EQ(list.FindChannel(c.channel, true) != nullptr, c.held) << c.mode << "/" << c.channel;
        EXPECT_EQ(list.Count(), c.held ? 1 : 0);
        // Asking for an entry meets the same limit: it would have to create the record first, so a
        // refused channel gives no entry either.
        EXPECT_EQ(list.FindEntry(c.channel, 1, true) != nullptr, c.held);
    }
}

TEST(ChannelLevelList, IndexIsBuiltAtTheSecondRecordAndFindsEveryRecord)
{
    for (int mode : {LEVEL_INDEX_ARRAY, LEVEL_INDEX_MAP, 9}) {
        ChannelLevelListC list(LEVEL_KIND_NONE, mode);
        ChannelLevelC* first = list.FindChannel(40, true);
        // One record needs no index: the two lookups that follow must be answered from the single
        // record, with a miss for 41 and not simply the record that is there.
        EXPECT_FALSE(list.HasIndex());
        EXPECT_EQ(list.FindChannel(40, false), first);
        EXPECT_EQ(list.FindChannel(41, false), nullptr);
        ChannelLevelC* second = list.FindChannel(12, true);
        EXPECT_EQ(list.HasIndex(), mode != 9) << mode; // mode 9 keeps no index
        for (int n = 100; n < 140; ++n)
            list.FindChannel(n, true);
        EXPECT_EQ(list.FindChannel(40, false), first);
        EXPECT_EQ(list.FindChannel(12, false), second);
        EXPECT_EQ(list.FindChannel(12, true), second); // found, not made twice
        // Channels 40 and 12 plus the forty from 100 to 139. The repeated request for 12 must not
        // have added a 43rd record.
        EXPECT_EQ(list.Count(), 42);
        EXPECT_EQ(list.FindChannel(120, false)->GetChannel(), 120);
    }
}

TEST(ChannelLevelList, ChainKeepsCreationOrderUntilReordered)
{
    ChannelLevelListC list(LEVEL_KIND_STORED);
    Fill(list, {7, 3, 5});
    list.FindEntry(3, 1, true)->SetLevel(30.0);
    // Giving channel 3 an entry must not move its record: the chain follows the order in which
    // records were made, not the order in which they were used.
    EXPECT_EQ(Chain(list), (std::vector<int>{7, 3, 5}));

    // Without a list to follow, Reorder sorts by ascending channel number.
    list.Reorder(nullptr);
    EXPECT_EQ(Chain(list), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(list.FindEntry(3, 1, false)->GetStoredLevel(), 30.0); // records keep their entries

    ChannelLevelListC order;
    // Channel 9 is not in the list being reordered. It is passed over and not created, so the
    // order 5, 9, 7, 3 yields 5, 7, 3.
    Fill(order, {5, 9, 7, 3});
    list.Reorder(&order);
    EXPECT_EQ(Chain(list), (std::vector<int>{5, 7, 3}));
    ChannelLevelListC partial;
    Fill(partial, {3, 7});
    list.Reorder(&partial); // does not hold channel 5: nothing changes
    EXPECT_EQ(Chain(list), (std::vector<int>{5, 7, 3}));

    list.Reverse();
    EXPECT_EQ(Chain(list), (std::vector<int>{3, 7, 5}));
    // These neighbour questions are answered from the reversed chain 3, 7, 5, so the channel after
    // 7 is 5, although 5 is the smaller number.
    EXPECT_EQ(list.FirstChannelNumber(), 3);
    EXPECT_EQ(list.NextChannelNumber(7), 5);
    // Number queries answer -1 at the end of the chain, while the record queries answer null for a
    // channel the list does not hold.
    EXPECT_EQ(list.NextChannelNumber(5), -1);
    EXPECT_EQ(list.PrevChannelOf(7)->GetChannel(), 3);
    EXPECT_EQ(list.NextChannelOf(99), nullptr);

    // The clock stands at 4 and serves as the source of chance. From the chain 3, 7, 5 pick 1
    // takes 7, from the remaining 3, 5 pick 0 takes 3, and 5 is left, which gives 7, 3, 5.
    Platform::FakeClockC clock(4);
    list.Shuffle(clock); // picks 4 % 3 = 1, then 4 % 2 = 0, then the last
    EXPECT_EQ(Chain(list), (std::vector<int>{7, 3, 5}));
    // Shuffling relinks the chain; the lookup by channel must still lead to the right record
    // afterwards.
    EXPECT_EQ(list.FindChannel(3, false)->GetChannel(), 3);
}

TEST(ChannelLevelList, MoveChannelsBeforeAfterOrToTheEnd)
{
    struct Case {
        int at;
        bool before;
        std::vector<int> expected;
    };
    // The moved channels 6 and 3 form one block in their own order. With 3 taken out the list
    // reads 1, 2, 4, 5; the block then goes in before 4 for the first case and after 4 for the
    // second.
    const std::vector<Case> cases = {
        {4, true, {1, 2, 6, 3, 4, 5}},  // 6 is new here, 3 moves along
        {4, false, {1, 2, 4, 6, 3, 5}},
        {99, true, {1, 2, 4, 5, 6, 3}}, // no record at 99: to the end
        {3, true, {1, 2, 6, 3, 4, 5}},  // at one of the moved channels
    };
    for (const Case& c : cases) {
        ChannelLevelListC list;
        Fill(list, {1, 2, 3, 4, 5});
        ChannelLevelListC moved;
        Fill(moved, {6, 3});
        list.MoveChannels(moved, c.at, c.before);
        EXPECT_EQ(Chain(list), c.expected) << c.at << (c.before ? " before" : " after");
        // Five channels plus the new 6. Channel 3 was in the list already, so it must be moved and
        // not doubled.
        EXPECT_EQ(list.Count(), 6);
        // The new record has to be found by channel too, not just linked into the chain.
        EXPECT_NE(list.FindChannel(6, false), nullptr);
    }

    ChannelLevelListC single; // a list of one record gets its index once it grows
    Fill(single, {8});
    ChannelLevelListC added;
    Fill(added, {9, 10});
    // The list goes from one record to three in a single call, so the index has to take in the old
    // record 8 as well as the two new ones.
    single.MoveChannels(added, 8, true);
    EXPECT_EQ(Chain(single), (std::vector<int>{9, 10, 8}));
    EXPECT_TRUE(single.HasIndex());
    EXPECT_EQ(single.FindChannel(10, false)->GetChannel(), 10);
}

// A record works like the list does: a single entry is compared directly, and an index is made
// when the second entry arrives. The first entry must then be found through that index too.
TEST(ChannelLevelList, RecordMakesItsEntryIndexAtTheSecondEntry)
{
    ChannelLevelListC list(LEVEL_KIND_STORED);
    ChannelLevelC* record = list.FindChannel(1, true);
    ParamLevelC* intensity = record->FindEntry(1, true);
    EXPECT_EQ(record->EntryCount(), 1);
    EXPECT_FALSE(record->HasEntryIndex());
    EXPECT_EQ(record->FindEntry(1, false), intensity);
    EXPECT_EQ(record->FindEntry(2, false), nullptr);

    ParamLevelC* pan = record->FindEntry(2, true);
    EXPECT_TRUE(record->HasEntryIndex());
    EXPECT_EQ(record->EntryCount(), 2);
    // The pointer taken before the index existed must still be the entry's address; callers keep
    // such pointers while more entries are added.
    EXPECT_EQ(record->FindEntry(1, false), intensity);
    EXPECT_EQ(record->FindEntry(2, false), pan);
    // The entry was never told a channel here; it answers with that of its record.
    EXPECT_EQ(pan->GetChannel(), 1);

    record->FindEntry(16, true);
    record->FindEntry(3, true);
    // Parameter 3 comes after 16 because the chain keeps the order of creation. An index that
    // needs sorted parameters must not reorder the chain.
    EXPECT_EQ(Entries(list), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 16}, {1, 3}}));
    record->RemoveEntry(2);
    record->RemoveEntry(2); // gone already: nothing
    EXPECT_EQ(record->EntryCount(), 3);
    // Four entries less parameter 2. The rest keep their order, so removal closes the gap and does
    // not move the last entry into it.
    EXPECT_EQ(Entries(list), (std::vector<std::pair<int, int>>{{1, 1}, {1, 16}, {1, 3}}));
}

// A record finds its entries the same way whether it holds a few (walked)
// or many (halved), whatever order they came in, and finds no others.
// Every entry finds its record and neighbours through the record's chain,
// whatever was added or removed where (first, middle, last, the only one),
// in a list's records and in a record of its own; entries given back come
// out of the pool belonging to their new record only.
TEST(ChannelLevelList, EntriesFindTheirRecordAndNeighboursThroughTheChain)
{
    // Walks forward and compares each backward link with the entry just visited. After the walk,
    // before is the last entry seen, or null for an empty record, so one comparison with LastEntry
    // covers both cases.
    auto checkChain = [](const ChannelLevelC& record, const std::string& what) {
        const ParamLevelC* before = nullptr;
        int count = 0;
        for (const ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next()) {
            EXPECT_EQ(entry->GetRecord(), &record) << what;
            EXPECT_EQ(entry->Prev(), before) << what;
            before = entry;
            ++count;
        }
        EXPECT_EQ(record.LastEntry(), before) << what;
        EXPECT_EQ(count, record.EntryCount()) << what;
    };
    // Parameters to create, then to remove, then to create again, in the order given. The steps
    // run on a record in an owned list, on one in an unowned list and on a standalone record.
    struct CaseS {
        std::vector<int> added;
        std::vector<int> removed;
        std::vector<int> addedAfter;
    };
    // The short cases empty a record, refill it, or take the last, first or middle of three. In
    // the long case 10 is the last entry, 7 the first and 5 lies in the middle, and two more are
    // added behind what remains.
    const CaseS cases[] = {
        {{4}, {4}, {}},          {{4}, {4}, {6}},        {{1, 2, 3}, {3}, {}},    {{1, 2, 3}, {1}, {}},
        {{1, 2, 3}, {2}, {9}},   {{1, 2, 3}, {3, 2, 1}, {5}}, {{7, 1, 9, 2, 5, 3, 8, 4, 6, 10}, {10, 7, 5}, {11, 12}},
    };
    for (const CaseS& c : cases) {
        // Names the case in failure messages, for example "1 2 3 - 2" for parameters 1, 2 and 3
        // with 2 removed.
        std::string what;
        for (int p : c.added)
            what += std::to_string(p) + " ";
        what += "-";
        for (int p : c.removed)
            what += " " + std::to_string(p);

        CountingOwner owner;
        RecordedLevelListC owned;
        owned.SetOwner(&owner, false);
        RecordedLevelListC unowned;
        ChannelLevelC alone(LEVEL_KIND_RECORDED);
        for (ChannelLevelListC* list : {static_cast<ChannelLevelListC*>(&owned), static_cast<ChannelLevelListC*>(&unowned)}) {
            // The first pass makes channel 3 and then channel 5. The second makes channel 8 and
            // finds channel 5's entries again, so the chain ends as 3, 5, 8 with the tested record
            // between two others.
            for (int n : {3, 8}) { // a neighbour before and after
                list->FindEntry(n, 1, true);
                for (int p : c.added)
                    list->FindEntry(5, p, true)->SetLevel(p);
                // Nothing is checked until channel 8 exists too; otherwise the tested record would
                // have no neighbour behind it.
                if (n == 3)
                    continue;
                ChannelLevelC* record = list->FindChannel(5, false);
                checkChain(*record, what);
                // Removal through the record leaves the record in the list even when its last
                // entry goes. The cases that empty it rely on this, since the same pointer is used
                // afterwards.
                for (int p : c.removed)
                    record->RemoveEntry(p);
                checkChain(*record, what);
                for (int p : c.addedAfter)
                    EXPECT_EQ(record->FindEntry(p, true)->GetRecord(), record) << what;
                checkChain(*record, what);
                // Goes over the neighbours as well: work on channel 5 must not have touched the
                // links of channels 3 and 8.
                for (const ChannelLevelC* each = list->FirstRecord(); each != nullptr; each = each->Next())
                    checkChain(*each, what);
                // The list's walk over every entry goes from record to record.
                int walked = 0;
                for (const ParamLevelC* entry = list->FirstEntry(); entry != nullptr; entry = list->NextEntry(entry))
                    ++walked;
                // One entry each for channels 3 and 8, plus those of channel 5. In the case that
                // removes the only entry and adds none, the sum is 2, so the walk has to step over
                // the empty record.
                EXPECT_EQ(walked, 2 + record->EntryCount()) << what;
            }
        }
        for (int p : c.added)
            alone.FindEntry(p, true);
        for (int p : c.removed)
            alone.RemoveEntry(p);
        for (int p : c.addedAfter)
            alone.FindEntry(p, true);
        checkChain(alone, what);
        owned.SetOwner(nullptr, false);
    }

    // Entries outside a record, and entries reused from the pool.
    ParamLevelC loose(LEVEL_KIND_RECORDED);
    EXPECT_EQ(loose.GetRecord(), nullptr);
    EXPECT_EQ(loose.Next(), nullptr);
    EXPECT_EQ(loose.Prev(), nullptr);
    RecordedLevelListC list;
    for (int p : {1, 2, 3})
        list.FindEntry(1, p, true);
    // Gives back three entries that were linked to each other. The one handed out next must have
    // lost its old record and both old neighbours.
    list.RemoveChannel(1);
    ParamLevelC* reused = list.FindEntry(2, 1, true);
    EXPECT_EQ(reused->GetRecord(), list.FindChannel(2, false));
    EXPECT_EQ(reused->Next(), nullptr);
    EXPECT_EQ(reused->Prev(), nullptr);
}

TEST(ChannelLevelList, RecordFindsEntriesAmongFewAndMany)
{
    // Small and large counts so that both ways of searching are used, with 8 and 9 next to each
    // other to catch a slip where one gives way to the other.
    for (int count : {2, 8, 9, 40}) {
        ChannelLevelListC list(LEVEL_KIND_STORED);
        ChannelLevelC* record = list.FindChannel(3, true);
        // Sized one larger so that made[i] belongs to parameter 2 * i + 1; slot 0 stays null and
        // is not used.
        std::vector<ParamLevelC*> made(static_cast<std::size_t>(count) + 1, nullptr);
        // Odd parameters from 3 on, added from the top down.
        for (int i = count; i >= 1; --i)
            made[static_cast<std::size_t>(i)] = record->FindEntry(2 * i + 1, true);
        // The const lookup has no creation flag and is a separate overload, so both are asked for
        // each parameter.
        const ChannelLevelC& constRecord = *record;
        for (int i = 1; i <= count; ++i) {
            EXPECT_EQ(record->FindEntry(2 * i + 1, false), made[static_cast<std::size_t>(i)]) << count << " " << i;
            EXPECT_EQ(constRecord.FindEntry(2 * i + 1), made[static_cast<std::size_t>(i)]) << count << " " << i;
        }
        // The parameters held are 3, 5 and so on up to 2 * count + 1. The absent ones lie below
        // the first, between two held ones and above the last: for a count of 8, which holds 3 to
        // 17, they include 4, 16 and 18.
        for (int absent : {1, 2, 4, 2 * count, 2 * count + 2, 1000})
            EXPECT_EQ(constRecord.FindEntry(absent), nullptr) << count << " " << absent;
        EXPECT_EQ(record->EntryCount(), count);
    }
}

TEST(ChannelLevelList, IterationSkipsRecordsWithoutEntries)
{
    ChannelLevelListC list(LEVEL_KIND_SINGLE);
    // Channels 10 and 8 stay without entries, one at the front of the chain and one in the middle,
    // so the walk must skip at its start as well as between two records.
    Fill(list, {10, 4, 8, 2});
    list.FindEntry(4, 1, true);
    list.FindEntry(4, 2, true);
    list.FindEntry(2, 5, true);
    EXPECT_EQ(Entries(list), (std::vector<std::pair<int, int>>{{4, 1}, {4, 2}, {2, 5}}));

    int lowest = 0, highest = 0;
    // The range counts records, not entries: channel 10 has no entry and is still the highest.
    list.ChannelRange(lowest, highest);
    EXPECT_EQ(lowest, 2);
    EXPECT_EQ(highest, 10);
    ChannelLevelListC empty;
    // Both results are written for an empty list too. The 2 and 10 left from the call before must
    // be replaced by -1.
    empty.ChannelRange(lowest, highest);
    EXPECT_EQ(lowest, -1);
    EXPECT_EQ(highest, -1);
    EXPECT_EQ(empty.FirstEntry(), nullptr);
    EXPECT_EQ(empty.FirstChannelNumber(), -1);
}

// Clear empties the array index slot by slot for a few records and whole
// for many; either way no channel is found afterwards, and a refill indexes
// only what it adds.
TEST(ChannelLevelList, ClearLeavesNoChannelInTheIndex)
{
    // Array slots run up to 5000, and 5000 / 8 is 625: counts 624 and 626 lie just below and just
    // above that.
    for (int count : {2, 40, 624, 626, 5000}) {
        for (int mode : {LEVEL_INDEX_ARRAY, LEVEL_INDEX_MAP}) {
            ChannelLevelListC list(LEVEL_KIND_NONE, mode);
            // Every 8th channel from the top down, so that the slots lie apart.
            std::vector<int> held;
            // The first 625 steps give 5000, 4992 and so on down to 8; step 625 starts again one
            // lower at 4999. After 5000 steps each channel from 1 to 5000 has come up exactly
            // once, so no count includes a duplicate.
            for (int i = 0; i < count; ++i)
                held.push_back(5000 - (i * 8) % 5000 - i / 625);
            for (int n : held)
                list.FindChannel(n, true);
            // Fatal, because the checks after Clear say nothing if the list was not filled as
            // intended.
            ASSERT_EQ(list.Count(), count);
            list.Clear();
            // Looks without creating, so the check itself adds no records. Being fatal, it stops
            // at the first leftover and does not print thousands of failures.
            for (int n : held)
                ASSERT_EQ(list.FindChannel(n, false), nullptr) << count << "/" << mode << " channel " << n;
            // The last channel held is 4992, 4688, 16, 4999 or 1 depending on the count. None of
            // them is 7, so the refill makes two records.
            list.FindChannel(held.back(), true);
            list.FindChannel(7, true);
            // With at least two channels held, the first and the last differ, so channel 5000 must
            // be missing: the index built for the refill may not bring back an old slot.
            EXPECT_EQ(list.FindChannel(held.front(), false) != nullptr, held.front() == held.back());
            EXPECT_EQ(list.FindChannel(7, false)->GetChannel(), 7);
            EXPECT_EQ(list.Count(), 2);
        }
    }
}

TEST(ChannelLevelList, ClearedRecordsAndEntriesAreReusedFresh)
{
    FadingValueListC list;
    std::vector<ParamLevelC*> entries;
    for (int n = 1; n <= 3; ++n) {
        for (int p = 1; p <= 2; ++p) {
            ParamLevelC* entry = list.FindEntry(n, p, true);
            // Gives the range, target and time values other than their defaults, so that anything
            // left over shows when the value is used again.
            entry->GetValue()->SetRange(0, 0, 100, 255);
            entry->GetValue()->Start(50.0, 1000, 0);
            entries.push_back(entry);
        }
    }
    // Leaves traces on the record and on the list itself as well; Clear has to remove the label
    // and set the refresh stamp back to -1.
    list.FindChannel(2, false)->SetLabel("old");
    list.SetRefreshStamp(12);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FindChannel(2, false), nullptr);
    EXPECT_EQ(list.GetRefreshStamp(), -1);

    std::vector<ParamLevelC*> reused;
    // Three entries are wanted and six were given back, so the pool can serve all of them.
    // Parameter 7 was not in use before, which makes an old parameter number visible.
    for (int n = 1; n <= 3; ++n)
        reused.push_back(list.FindEntry(n, 7, true));
    for (ParamLevelC* entry : reused) {
        EXPECT_NE(std::find(entries.begin(), entries.end(), entry), entries.end()) // nothing new was made
            << "entry " << entry->GetChannel();
        const ParamValueC* value = entry->GetValue();
        EXPECT_EQ(value->GetParameter(), 7);
        EXPECT_EQ(value->GetTarget(), 0.0);
        EXPECT_EQ(value->GetTime(), -1);
        EXPECT_EQ(value->GetRawSpan(), 1);
        EXPECT_EQ(value->GetLevelSpan(), 1);
        // Before Clear each record held two entries and therefore an index. Reused for one entry,
        // it must be back in the state without an index.
        EXPECT_EQ(entry->GetRecord()->EntryCount(), 1);
        EXPECT_FALSE(entry->GetRecord()->HasEntryIndex());
        EXPECT_STREQ(entry->GetRecord()->GetLabel(), "");
    }

    list.RemoveChannel(2);
    EXPECT_EQ(Chain(list), (std::vector<int>{1, 3}));
    list.RemoveChannel(2); // nothing there
    EXPECT_EQ(list.Count(), 2);
}

// Values of the kinds a pool keeps beside their entries: neighbours do not
// share fields, a value given back comes out again at its defaults, and it
// still reports through its entry.
TEST(ChannelLevelList, ValuesBesideTheirEntriesStayApartAndAreReusedFresh)
{
    CountingOwner owner;
    RecordedLevelListC list;
    list.SetOwner(&owner, false);
    const TObjectId palette(3.0, 3.0, -1.0);
    // Six neighbouring entries with different numbers in each field: a write that lands in the
    // value next door changes something the loop below compares.
    for (int n = 1; n <= 6; ++n) {
        ParamLevelC* entry = list.FindEntry(n, 1, true);
        entry->SetLevel(10.0 * n);
        entry->SetTime(100 * n);
        entry->SetPart(n);
        entry->SetMark(0.5 * n);
    }
    ParamLevelC* referring = list.FindEntry(4, 1, false);
    // Set after the level. The loop below still expects 40.0 for channel 4, so taking on a source
    // must leave the level alone.
    referring->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, palette);
    for (int n = 1; n <= 6; ++n) {
        const ParamLevelC* entry = list.FindEntry(n, 1, false);
        EXPECT_EQ(entry->GetStoredLevel(), 10.0 * n);
        EXPECT_EQ(entry->GetTime(), 100 * n);
        EXPECT_EQ(entry->GetPart(), n);
        EXPECT_EQ(entry->GetMark(), 0.5 * n);
        // The effect was not set on any entry, so -1.0 must have survived the writes to the fields
        // around it.
        EXPECT_EQ(entry->GetEffect(), -1.0);
        EXPECT_EQ(entry->GetLevelData()->GetSource() == palette, n == 4) << "channel " << n;
    }

    list.RemoveChannel(4);
    ParamLevelC* reused = list.FindEntry(9, 2, true);
    // Shows that the entry really is the one channel 4 gave back; without that, the default values
    // checked next would prove nothing about reuse.
    EXPECT_EQ(reused, referring); // taken from the pool
    EXPECT_EQ(reused->GetStoredLevel(), 0.0);
    EXPECT_EQ(reused->GetTime(), -1);
    EXPECT_EQ(reused->GetPart(), -1.0);
    EXPECT_EQ(reused->GetMark(), -1.0);
    EXPECT_EQ(reused->GetLevelData()->GetRefKind(), LevelDataC::REF_PLAIN);
    EXPECT_TRUE(reused->GetLevelData()->GetSource().IsUnset());
    // Resetting the reused value must not reach into its former neighbour, channel 5.
    EXPECT_EQ(list.FindEntry(5, 1, false)->GetStoredLevel(), 50.0);

    owner.keys.clear();
    reused->SetMark(2.0);
    reused->SetMark(-1.0); // back to unset: a change too
    reused->SetMark(-1.0); // unchanged: silent
    reused->GetLevelData()->SetSource(LevelDataC::REF_PRESET, palette);
    reused->GetLevelData()->SetSource(LevelDataC::REF_PRESET, palette); // unchanged: silent
    // The mark set, the mark unset and the new source make three reports; the two repeated calls
    // add none. It also shows that the reused value is connected to its new entry.
    EXPECT_EQ(owner.keys.size(), 3u);

    // The other kinds a pool keeps beside their entries go with their list.
    StoredLevelListC stored;
    stored.FindEntry(1, 1, true)->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, palette);
    stored.FindEntry(2, 1, true)->SetLevel(40.0);
    EXPECT_EQ(stored.FindEntry(1, 1, false)->GetLevelData()->GetSource(), palette);
    EXPECT_EQ(stored.FindEntry(2, 1, false)->GetStoredLevel(), 40.0);
    ChannelLevelListC display(LEVEL_KIND_DISPLAY);
    display.FindEntry(1, 1, true)->SetEffect(3.0);
    display.FindEntry(2, 1, true)->SetEffect(4.0);
    EXPECT_EQ(display.FindEntry(1, 1, false)->GetEffect(), 3.0);
    stored.Clear();
    // The entry of channel 1 held a palette reference before Clear, so a reused value must come
    // out plain.
    EXPECT_EQ(stored.FindEntry(3, 1, true)->GetLevelData()->GetRefKind(), LevelDataC::REF_PLAIN);
}

TEST(ChannelLevelList, ChangesTravelUpToTheOwnerAndTheObservers)
{
    CountingOwner owner;
    RecordedLevelListC list;
    list.SetOwner(&owner, false);
    RecordingObserver observer;
    list.AddObserver(&observer);

    ParamLevelC* entry = list.FindEntry(12, 1, true);
    // Creating the record and its entry may have been reported already; clearing here leaves the
    // three calls below as the sole source of what is counted.
    owner.keys.clear();
    observer.numbers.clear();
    entry->SetLevel(75.0);
    entry->SetLevel(75.0); // unchanged: silent
    entry->SetTime(2000);
    // The level and the time each send one report under channel 12, the number of the record,
    // although the change was made in an entry. The repeated level sends none.
    EXPECT_EQ(observer.numbers, (std::vector<double>{12.0, 12.0}));
    EXPECT_EQ(owner.keys.size(), 2u);

    RecordedLevelListC unowned; // records of a list without an owner report nothing
    ParamLevelC* loose = unowned.FindEntry(3, 1, true);
    EXPECT_EQ(loose->GetRecord()->GetOwner(), nullptr);
    EXPECT_EQ(loose->GetOwner(), nullptr);

    // The observer was declared after the list and is therefore destroyed before it, so it has to
    // be taken off the list first.
    list.RemoveObserver(&observer);
}

TEST(ChannelLevelList, MergeOfOverlappingListsKeepsOrderAndTakesTheNewValues)
{
    StoredLevelListC target;
    for (int n : {1, 2, 3})
        target.FindEntry(n, 1, true)->SetLevel(n * 10.0);
    StoredLevelListC other;
    // Channels 3 and 2 overlap with the target in another order, and 4 is new. This separates
    // keeping the target's order from taking over the other one's.
    for (int n : {3, 4, 2})
        other.FindEntry(n, 1, true)->SetLevel(n * 100.0);
    other.FindEntry(4, 2, true)->SetLevel(5.0);

    target.AddFrom(other);
    // Channels already held keep their places and 4 is put at the end. Channel 1 is not in the
    // other list and keeps its level of 10.0.
    EXPECT_EQ(Chain(target), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(target.FindEntry(1, 1, false)->GetStoredLevel(), 10.0);
    EXPECT_EQ(target.FindEntry(2, 1, false)->GetStoredLevel(), 200.0);
    EXPECT_EQ(target.FindEntry(3, 1, false)->GetStoredLevel(), 300.0);
    EXPECT_EQ(target.FindEntry(4, 2, false)->GetStoredLevel(), 5.0);

    target.AddFrom(target); // adding itself changes nothing
    EXPECT_EQ(target.Count(), 4);
    target.Assign(target); // nor does assigning itself lose anything
    EXPECT_EQ(target.Count(), 4);

    target.Assign(other);
    // Assigning, unlike adding, takes the other list's order and drops channel 1, which that list
    // does not hold.
    EXPECT_EQ(Chain(target), (std::vector<int>{3, 4, 2}));
    EXPECT_TRUE(target.Equals(other));

    ChannelLevelListC map(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    // Channel 0 is possible in map mode, which makes this a source with a record the target has to
    // refuse without failing.
    map.FindEntry(0, 1, true)->SetLevel(1.0);
    target.AddFrom(map); // channel 0 does not fit an array-indexed list
    EXPECT_EQ(target.Count(), 3);
}

TEST(ChannelLevelList, ChannelSetOperations)
{
    ChannelLevelListC source(LEVEL_KIND_SINGLE);
    // The effect number tells where an entry came from: channel 9, parameter 1 gives 91.
    for (int n : {9, 2, 5})
        for (int p : {1, 2})
            source.FindEntry(n, p, true)->SetEffect(n * 10 + p);

    ChannelLevelListC list(LEVEL_KIND_SINGLE);
    // The flag decides about order: true keeps the chain order 9, 2, 5 of the source, false in the
    // call below sorts to 2, 5, 9. Both take channels without their entries.
    list.AddChannelsOf(source, true);
    EXPECT_EQ(Chain(list), (std::vector<int>{9, 2, 5}));
    EXPECT_EQ(list.FirstEntry(), nullptr);
    list.AssignChannels(source, false);
    EXPECT_EQ(Chain(list), (std::vector<int>{2, 5, 9}));
    EXPECT_TRUE(list.ContainsChannelsOf(&source));
    // A null list counts as not contained, so callers can pass one without checking first.
    EXPECT_FALSE(list.ContainsChannelsOf(nullptr));

    ChannelLevelListC selection(LEVEL_KIND_NONE);
    selection.FindEntry(5, 2, true);
    selection.FindEntry(7, 1, true);
    selection.FindEntry(9, 1, true);
    // Takes the entries that are in both the source and the selection, in the selection's order.
    // Channel 7 is not in the source and channel 2 is not selected, so (5, 2) and (9, 1) remain.
    list.CopyEntriesFrom(source, selection);
    EXPECT_EQ(Entries(list), (std::vector<std::pair<int, int>>{{5, 2}, {9, 1}}));
    EXPECT_EQ(list.FindEntry(9, 1, false)->GetEffect(), 91.0);

    // Reading from the list that is being rewritten: the entries must be taken before the old
    // content goes, or nothing would be left to copy.
    list.CopyEntriesFrom(list, selection); // this list as its own source
    EXPECT_EQ(Entries(list), (std::vector<std::pair<int, int>>{{5, 2}, {9, 1}}));

    // Names parameter 1 of channels 2 and 5. The same list is used for keeping and for removing,
    // so the two results together make up the whole source.
    ChannelLevelListC keep = ChannelLevelListC(LEVEL_KIND_NONE);
    keep.FindEntry(2, 1, true);
    keep.FindEntry(5, 1, true);
    ChannelLevelListC trimmed(LEVEL_KIND_SINGLE);
    trimmed.Assign(source);
    trimmed.KeepEntriesOf(keep);
    // The trimmed list keeps the source's order, in which 2 comes before 5. Channel 9 has no entry
    // in the keep list and loses both of its own.
    EXPECT_EQ(Entries(trimmed), (std::vector<std::pair<int, int>>{{2, 1}, {5, 1}}));

    trimmed.Assign(source);
    trimmed.RemoveEntriesOf(keep);
    EXPECT_EQ(Entries(trimmed), (std::vector<std::pair<int, int>>{{9, 1}, {9, 2}, {2, 2}, {5, 2}}));
    ChannelLevelListC one(LEVEL_KIND_NONE);
    one.FindEntry(2, 2, true);
    trimmed.RemoveEntriesOf(one); // channel 2 is left empty and goes
    EXPECT_EQ(Chain(trimmed), (std::vector<int>{9, 5}));
    // The list is its own argument here, so the walk over the channels to remove runs on the chain
    // that is being taken apart.
    trimmed.RemoveChannelsOf(trimmed);
    EXPECT_EQ(trimmed.Count(), 0);

    ChannelLevelListC a;
    Fill(a, {1, 2, 3, 4});
    ChannelLevelListC b;
    Fill(b, {4, 9, 2});
    ChannelLevelListC both;
    // The result follows the order of the second list: b reads 4, 9, 2 and 9 is not in a, which
    // leaves 4, 2.
    both.IntersectChannels(a, b);
    EXPECT_EQ(Chain(both), (std::vector<int>{4, 2}));
    a.IntersectChannels(a, b); // with itself as one side
    EXPECT_EQ(Chain(a), (std::vector<int>{4, 2}));

    ChannelLevelListC entries(LEVEL_KIND_SINGLE);
    entries.FindEntry(3, 1, true);
    entries.FindEntry(3, 2, true);
    // A loose entry used as a search key. It belongs to no record, so its channel has to be set by
    // hand; channel and parameter then decide the match.
    ParamLevelC probe(LEVEL_KIND_SINGLE);
    probe.SetChannel(3);
    probe.SetParamNumber(2);
    EXPECT_TRUE(entries.ContainsEntryLike(probe));
    entries.RemoveEntryLike(probe);
    EXPECT_FALSE(entries.ContainsEntryLike(probe));
    probe.SetParamNumber(1);
    entries.RemoveEntryLike(probe); // the last entry takes its record along
    EXPECT_EQ(entries.Count(), 0);
}

TEST(ChannelLevelList, EqualityComparesOrderLabelsAndValues)
{
    ChannelLevelListC a;
    ChannelLevelListC b;
    Fill(a, {1, 2});
    Fill(b, {1, 2});
    EXPECT_TRUE(a.Equals(b));
    // The label sits on the second record, so a comparison that stops after the first would miss
    // it.
    b.FindChannel(2, false)->SetLabel("Spot");
    EXPECT_TRUE(a.Differs(b));
    a.FindChannel(2, false)->SetLabel("Spot");
    EXPECT_TRUE(a.Equals(b));
    ChannelLevelListC reordered;
    Fill(reordered, {2, 1});
    EXPECT_FALSE(a.Equals(reordered));
    ChannelLevelListC others;
    Fill(others, {3, 4});
    EXPECT_FALSE(a.Equals(others));

    a.FindEntry(1, 1, true); // kind-0 entries never compare equal
    b.FindEntry(1, 1, true);
    EXPECT_FALSE(a.Equals(b));

    StoredLevelListC c;
    StoredLevelListC d;
    c.FindEntry(4, 1, true)->SetLevel(20.0);
    d.FindEntry(4, 1, true)->SetLevel(20.0);
    EXPECT_TRUE(c.Equals(d));
    // Levels still agree at 20.0; the level flag alone must make the lists differ.
    d.FindEntry(4, 1, false)->SetLevelFlag(false);
    EXPECT_FALSE(c.Equals(d));
}

TEST(ChannelLevelList, OneEntryListHoldsACopyInAMapIndex)
{
    RecordedLevelListC cue;
    ParamLevelC* entry = cue.FindEntry(7, 3, true);
    entry->SetLevel(42.0);
    entry->SetTime(1500);
    // The list takes its kind from the entry but uses map mode, whatever list the entry came from.
    ChannelLevelListC copy(*entry);
    EXPECT_EQ(copy.GetKind(), LEVEL_KIND_RECORDED);
    EXPECT_EQ(copy.GetIndexMode(), LEVEL_INDEX_MAP);
    ASSERT_TRUE(copy.HasEntry(7, 3));
    EXPECT_TRUE(copy.FindEntry(7, 3, false)->Equals(*entry));
}

TEST(ParamLevel, AccessorsAnswerDefaultsForKindsWithoutTheField)
{
    ParamLevelC none(LEVEL_KIND_NONE);
    ParamLevelC single(LEVEL_KIND_SINGLE);
    for (ParamLevelC* entry : {&none, &single}) {
        // Neither kind has a time or a mark: the setters must do nothing and the getters below
        // still answer their fixed defaults. Time is 0 here, while a recorded entry answers -1 for
        // a time that is not set.
        entry->SetTime(500);
        entry->SetMark(3.0);
        EXPECT_EQ(entry->GetLevelData(), nullptr);
        EXPECT_EQ(entry->GetStoredLevel(), -1.0);
        EXPECT_EQ(entry->GetCurrentLevel(), -1.0);
        EXPECT_TRUE(entry->GetLevelFlag());
        EXPECT_EQ(entry->GetTime(), 0);
        EXPECT_EQ(entry->GetDelay(), 0);
        EXPECT_EQ(entry->GetState(), 0);
        EXPECT_EQ(entry->GetMark(), -1.0);
        EXPECT_EQ(entry->GetPart(), -1.0);
        EXPECT_EQ(entry->GetValueA(), 0);
        EXPECT_EQ(entry->TotalTime(), 0);
    }
    EXPECT_EQ(none.GetEffect(), -1.0);
    EXPECT_EQ(single.GetEffect(), 0.0); // kind 5 keeps its effect number as its value
    single.SetEffect(12.0);
    EXPECT_EQ(single.GetKind5Level(), 12.0);

    ParamLevelC recorded(LEVEL_KIND_RECORDED);
    recorded.SetDelay(2000);
    EXPECT_EQ(recorded.GetTime(), -1);
    // The unset time of -1 counts as nothing in the sum: the total is 2000 and not 1999.
    EXPECT_EQ(recorded.TotalTime(), 2000);

    ParamLevelC fading(LEVEL_KIND_FADING);
    // A fading value keeps its own parameter number, so setting it on the entry has to pass it on.
    fading.SetParamNumber(7);
    EXPECT_EQ(fading.GetValue()->GetParameter(), 7);
    fading.SetLevel(40.0);
    EXPECT_EQ(fading.GetCurrentLevel(), 40.0); // no fade time: at the target
    fading.SetTime(1000);
    fading.SetDelay(250);
    EXPECT_EQ(fading.GetCurrentLevel(), 0.0); // still waiting for its delay
    // Delay plus fade time, 250 + 1000.
    EXPECT_EQ(fading.TotalTime(), 1250);
}

TEST(ParamLevel, PaletteReferenceTurnsPlainWhenALevelIsSet)
{
    ParamLevelC entry(LEVEL_KIND_STORED);
    TObjectId palette;
    palette.Set(30000, 3);
    entry.GetLevelData()->SetSource(LevelDataC::REF_PALETTE, palette);
    // Setting a level by hand overrides the reference: reference kind and source are both cleared,
    // so nothing points to the palette any more.
    entry.SetLevel(55.0);
    EXPECT_EQ(entry.GetLevelData()->GetRefKind(), LevelDataC::REF_PLAIN);
    EXPECT_TRUE(entry.GetLevelData()->GetSource().IsUnset());
    EXPECT_TRUE(entry.GetLevelData()->IsPlainLevel(55.0));
}

TEST(ParamLevel, CopyValueAcrossKinds)
{
    // Each field gets a value of its own, so a field copied into the wrong place shows up in the
    // checks below.
    ParamLevelC recorded(LEVEL_KIND_RECORDED);
    recorded.SetLevel(60.0);
    recorded.SetTime(3000);
    recorded.SetDelay(500);
    recorded.SetFlag(true);
    recorded.SetState(7);
    recorded.SetMark(4.0);
    recorded.SetEffect(2.0);
    recorded.SetPart(3.0);

    ParamLevelC fading(LEVEL_KIND_FADING);
    // Starts off the default so that the copy has something to replace: a field the source lacks
    // is set to its default, here 100, and is not left at 40.
    fading.SetRate(40);
    fading.CopyValue(recorded, nullptr);
    EXPECT_EQ(fading.GetStoredLevel(), 60.0);
    EXPECT_EQ(fading.GetTime(), 3000);
    EXPECT_EQ(fading.GetDelay(), 500);
    EXPECT_TRUE(fading.GetFlag());
    EXPECT_EQ(fading.GetState(), 7);
    EXPECT_EQ(fading.GetRate(), 100); // the other has no rate

    ParamLevelC display(LEVEL_KIND_DISPLAY);
    display.CopyValue(recorded, nullptr);
    EXPECT_EQ(display.GetMark(), 4.0);
    EXPECT_EQ(display.GetEffect(), 2.0);
    EXPECT_EQ(display.GetPart(), 3.0);
    EXPECT_EQ(display.GetStoredLevel(), 60.0);

    ParamLevelC effects(LEVEL_KIND_SINGLE);
    effects.CopyValue(recorded, nullptr);
    EXPECT_EQ(effects.GetKind5Level(), 2.0); // the effect number

    ParamLevelC stored(LEVEL_KIND_STORED);
    stored.SetLevel(10.0);
    stored.SetLevelFlag(false);
    // The other direction of a missing field: an effect value holds no level, so the stored entry
    // falls back to level 0.0 with its flag set, although it held 10.0 and a cleared flag.
    stored.CopyValue(effects, nullptr); // the other has no level data: reset
    EXPECT_EQ(stored.GetStoredLevel(), 0.0);
    EXPECT_TRUE(stored.GetLevelFlag());

    ParamLevelC back(LEVEL_KIND_RECORDED);
    // Goes through the fading entry and not the original, so the mark and part lost on that way
    // cannot come back.
    back.CopyValue(fading, nullptr);
    EXPECT_EQ(back.GetTime(), 3000);
    EXPECT_EQ(back.GetMark(), -1.0); // a fading value has no mark
    EXPECT_EQ(back.GetPart(), -1.0);
}

// The fade fields of a fading value that a display value shares with it.
static void SetFadeFields(ParamLevelC& fading)
{
    // All values differ from each other and from 0, so a field left out or exchanged with another
    // is noticed.
    fading.SetTime(1200);
    fading.SetDelay(300);
    fading.SetFlag(true);
    fading.SetState(5);
    fading.SetValueA(3);
    fading.SetValueB(7);
}

// What a record collects from the stage: a fading value into a display
// value, every field a display value shares with it; a copy that changes
// nothing reports nothing.
TEST(ParamLevel, CopyValueFromFadingIntoDisplay)
{
    ParamLevelC fading(LEVEL_KIND_FADING);
    TObjectId preset;
    preset.Set(40000, 2);
    fading.GetLevelData()->SetLevel(35.0, 2);
    fading.GetLevelData()->SetSource(LevelDataC::REF_PRESET, preset);
    fading.GetLevelData()->SetFlag(false);
    SetFadeFields(fading);

    ParamLevelC display(LEVEL_KIND_DISPLAY);
    display.SetMark(2.0); // a fading value has none of these: they go
    display.SetEffect(4.0);
    display.SetPart(1.0);
    CountingOwner owner;
    // The owner is attached after the set-up, so what it receives comes from the copy.
    display.SetOwner(&owner, false);
    display.CopyValue(fading, nullptr);

    EXPECT_TRUE(display.GetLevelData()->Equals(*fading.GetLevelData()));
    EXPECT_EQ(display.GetTime(), 1200);
    EXPECT_EQ(display.GetDelay(), 300);
    EXPECT_TRUE(display.GetFlag());
    EXPECT_EQ(display.GetState(), 5);
    EXPECT_EQ(display.GetValueA(), 3);
    EXPECT_EQ(display.GetValueB(), 7);
    EXPECT_EQ(display.GetMark(), -1.0);
    EXPECT_EQ(display.GetEffect(), -1.0);
    EXPECT_EQ(display.GetPart(), -1.0);
    EXPECT_FALSE(owner.keys.empty());

    // A plain level copied again changes nothing and reports nothing.
    fading.SetLevel(35.0);
    // This copy still changes the display: setting the level made the fading value plain, while
    // the display held the preset reference. The next copy is the one that finds everything equal
    // and must stay silent.
    display.CopyValue(fading, nullptr);
    EXPECT_TRUE(display.GetLevelData()->IsPlainLevel(35.0));
    owner.keys.clear();
    display.CopyValue(fading, nullptr);
    EXPECT_TRUE(owner.keys.empty());
}

// An entry that passes no report on (no owner) takes the fading value's
// fields in one step: each case ends with the same values, the same sign of
// a zero level and the same reported marks as an owned entry that takes them
// field by field.
TEST(ParamLevel, CopyValueFromFadingIntoDisplayWithoutOwnerEndsAsFieldByField)
{
    TObjectId preset;
    preset.Set(40000, 2);
    struct Case {
        const char* name;
        double fromLevel;
        int fromMode;
        bool fromPreset;
        double startLevel;
        bool startPreset;
        bool copyFirst; // the display holds the copy already
        bool reported;  // the marks before the copy
    };
    // Covers the spots where a one-step copy could differ from single setters: values already
    // equal, marks set beforehand, a preset reference that has to go while the level stays at
    // 50.0, and levels for which == misleads, since -0.0 equals 0.0 and a NaN does not equal
    // itself.
    const std::vector<Case> cases = {
        {"fresh display, preset source", 35.0, 2, true, 0.0, false, false, false},
        {"equal already", 35.0, 0, false, 0.0, false, true, false},
        {"equal already, marks set", 20.0, 2, true, 0.0, false, true, true},
        {"zero of the other sign", -0.0, 0, false, 0.0, false, false, false},
        {"preset start, plain source", 50.0, 0, false, 50.0, true, false, false},
        {"not a number", std::nan(""), 0, false, 10.0, false, false, true},
    };
    for (const Case& c : cases) {
        ParamLevelC fading(LEVEL_KIND_FADING);
        fading.GetLevelData()->SetLevel(c.fromLevel, c.fromMode);
        if (c.fromPreset)
            fading.GetLevelData()->SetSource(LevelDataC::REF_PRESET, preset);
        SetFadeFields(fading);

        // owned: field by field; detached: its value still reports to it, as
        // an entry given back to its pool.
        ParamLevelC owned(LEVEL_KIND_DISPLAY);
        ParamLevelC detached(LEVEL_KIND_DISPLAY);
        CountingOwner owner;
        owned.SetOwner(&owner, false);
        // Attached and then detached, not simply left alone, to get the state of an entry that has
        // lost its owner.
        detached.SetOwner(&owner, false);
        detached.SetOwner(nullptr, false);
        // Both entries go through identical steps; the missing owner is the one thing that may
        // send them down different paths.
        for (ParamLevelC* entry : {&owned, &detached}) {
            entry->GetLevelData()->SetLevel(c.startLevel, 0);
            if (c.startPreset)
                entry->GetLevelData()->SetSource(LevelDataC::REF_PRESET, preset);
            entry->SetMark(2.0);
            // The fading value has neither this flag nor value C. They are set so that the end of
            // the test can tell whether the copy left them alone.
            entry->GetDisplay()->SetContextFlag(true);
            entry->GetDisplay()->SetValueC(4);
            if (c.copyFirst)
                entry->CopyValue(fading, nullptr);
            // Comes after the optional first copy, as that copy could change the marks itself. The
            // entry's value and its level data carry separate marks, and both are set.
            entry->GetDisplay()->SetReported(c.reported);
            entry->GetDisplay()->GetLevelData().SetReported(c.reported);
            entry->CopyValue(fading, nullptr);
        }
        const DisplayLevelC& a = *owned.GetDisplay();
        const DisplayLevelC& b = *detached.GetDisplay();
        const LevelDataC& la = a.GetLevelData();
        const LevelDataC& lb = b.GetLevelData();
        // A NaN compares unequal even to itself, so the two levels are compared directly just when
        // they are numbers.
        EXPECT_EQ(std::isnan(la.GetLevel()), std::isnan(lb.GetLevel())) << c.name;
        if (!std::isnan(la.GetLevel())) {
            EXPECT_EQ(la.GetLevel(), lb.GetLevel()) << c.name;
            // 0.0 and -0.0 pass the comparison above; the sign bit tells them apart.
            EXPECT_EQ(std::signbit(la.GetLevel()), std::signbit(lb.GetLevel())) << c.name;
        }
        EXPECT_EQ(la.GetMode(), lb.GetMode()) << c.name;
        EXPECT_EQ(la.GetRefKind(), lb.GetRefKind()) << c.name;
        EXPECT_TRUE(la.GetSource() == lb.GetSource()) << c.name;
        EXPECT_EQ(la.GetFlag(), lb.GetFlag()) << c.name;
        EXPECT_EQ(la.IsReported(), lb.IsReported()) << c.name;
        EXPECT_EQ(a.IsReported(), b.IsReported()) << c.name;
        // Fixed numbers from here on: agreement between the two entries alone would also hold if
        // both copies had missed a field.
        EXPECT_EQ(b.GetTime(), 1200) << c.name;
        EXPECT_EQ(b.GetDelay(), 300) << c.name;
        EXPECT_TRUE(b.GetFlag()) << c.name;
        EXPECT_EQ(b.GetStateCode(), 5) << c.name;
        EXPECT_EQ(b.GetValueA(), 3u) << c.name;
        EXPECT_EQ(b.GetValueB(), 7) << c.name;
        EXPECT_EQ(b.GetMark(), -1.0) << c.name;
        EXPECT_EQ(b.GetEffect(), -1.0) << c.name;
        EXPECT_EQ(b.GetPart(), -1.0) << c.name;
        EXPECT_TRUE(b.GetContextFlag()) << c.name; // not the fading value's
        EXPECT_EQ(b.GetValueC(), 4) << c.name;
    }
}

TEST(ParamLevel, CopyValueDropsPaletteReferencesOfAnotherCategory)
{
    IntMapC types;
    // Red carries 3 as its fourth value and the palette below is set with 3 as well, while Pan
    // carries 2. So the reference may stay on parameter 12 and has to go on parameter 2.
    types.Insert(ParameterTypeC(1, "Intens", "I", 1, 0, nullptr));
    types.Insert(ParameterTypeC(2, "Pan", "P", 2, 0, nullptr));
    types.Insert(ParameterTypeC(12, "Red", "R", 3, 0, nullptr));

    ParamLevelC source(LEVEL_KIND_STORED);
    TObjectId colourPalette;
    colourPalette.Set(10000, 3);
    source.GetLevelData()->SetSource(LevelDataC::REF_PALETTE, colourPalette);

    struct Case {
        int parameter;
        const IntMapC* table;
        bool keepsReference;
    };
    const std::vector<Case> cases = {
        {12, &types, true},    // colour parameter, colour palette
        {2, &types, false},    // pan is no colour
        {2, nullptr, true},    // no context: no check
        {99, &types, false},   // unknown type: category 0
    };
    for (const Case& c : cases) {
        // A copy between different kinds and one within the same kind are both tried, because the
        // check has to hold on either way.
        ParamLevelC target(LEVEL_KIND_RECORDED); // across kinds
        target.SetParamNumber(c.parameter);
        target.CopyValue(source, c.table);
        EXPECT_EQ(target.GetLevelData()->GetRefKind() == LevelDataC::REF_PALETTE, c.keepsReference) << c.parameter;
        // A dropped reference has to lose its source too; a plain kind with a source left behind
        // would be half a reference.
        EXPECT_EQ(target.GetLevelData()->GetSource().IsUnset(), !c.keepsReference) << c.parameter;

        ParamLevelC same(LEVEL_KIND_STORED); // and within the kind
        same.SetParamNumber(c.parameter);
        same.CopyValue(source, c.table);
        EXPECT_EQ(same.GetLevelData()->GetRefKind() == LevelDataC::REF_PALETTE, c.keepsReference) << c.parameter;
    }
}

TEST(ParamLevel, ForeignKindsComeFromTheListFactory)
{
    TagFactoryC factory;
    PlaybackStateListC list(&factory);
    ParamLevelC* entry = list.FindEntry(4, 1, true);
    // Fatal, because the next line writes through this pointer.
    ASSERT_NE(entry->GetPlayback(), nullptr);
    static_cast<TagValueC*>(entry->GetPlayback())->Set(17);

    PlaybackStateListC copy(&factory);
    // The copy gets a value of its own, which must hold the tag 17 from the source entry.
    copy.AddFrom(list);
    EXPECT_EQ(static_cast<TagValueC*>(copy.FindEntry(4, 1, false)->GetPlayback())->tag, 17);
    EXPECT_FALSE(copy.Equals(list)); // kind 8 never compares equal

    auto bytes = StoreToMemory(list, 5);
    PlaybackStateListC loaded(&factory);
    LoadFromMemory(loaded, bytes, 5);
    EXPECT_EQ(static_cast<TagValueC*>(loaded.FindEntry(4, 1, false)->GetPlayback())->tag, 17);

    ChannelLevelListC bare(LEVEL_KIND_FIXTURE_TYPE); // no factory: entries without a value
    ParamLevelC* empty = bare.FindEntry(1, 1, true);
    EXPECT_EQ(empty->GetFixtureType(), nullptr);
    // There is no value to copy into, so the call must do nothing, and the level query answers
    // -1.0 as for other kinds without level data.
    empty->CopyValue(*entry, nullptr);
    EXPECT_EQ(empty->GetStoredLevel(), -1.0);
}

// GoogleTest builds a new fixture object for each test, so each archive test gets its own root.
class ChannelLevelListArchive : public ::testing::Test {
protected:
    TempVekRoot m_root;
};

TEST_F(ChannelLevelListArchive, RoundTripsEveryStoredKindInMemoryAndFile)
{
    for (int kind : {LEVEL_KIND_NONE, LEVEL_KIND_RECORDED, LEVEL_KIND_STORED, LEVEL_KIND_FADING, LEVEL_KIND_SINGLE,
                     LEVEL_KIND_DISPLAY}) {
        // Map mode is needed for channel 0, which an array-indexed list would refuse.
        ChannelLevelListC source(kind, LEVEL_INDEX_MAP);
        // Neither channels nor parameters are in ascending order, so the archive has to keep the
        // chain order and cannot get by with sorting.
        for (int n : {12, 0, 4999}) {
            for (int p : {1, 20, 3}) {
                ParamLevelC* entry = source.FindEntry(n, p, true);
                // The same setters run for all kinds; those a kind has no field for do nothing, so
                // each kind is stored with what it can hold.
                entry->SetLevel(n + p * 0.5);
                entry->SetTime(100 * p);
                entry->SetDelay(n);
                entry->SetEffect(p);
                entry->SetMark(2.0);
                entry->SetState(4);
            }
        }
        source.FindChannel(0, false)->SetLabel("Zero");

        ChannelLevelListC fromMemory(kind, LEVEL_INDEX_MAP);
        fromMemory.FindChannel(77, true); // whatever was there goes
        LoadFromMemory(fromMemory, StoreToMemory(source, 5, true), 5);
        EXPECT_EQ(Chain(fromMemory), (std::vector<int>{12, 0, 4999})) << kind;
        EXPECT_EQ(Entries(fromMemory), Entries(source)) << kind;
        EXPECT_STREQ(fromMemory.FindChannel(0, false)->GetLabel(), "Zero");
        // Entries of kind 0 do not compare equal even to their own copies, so that kind is checked
        // by chain, entries and label alone.
        if (kind != LEVEL_KIND_NONE) {
            EXPECT_TRUE(fromMemory.Equals(source)) << kind;
        }

        const std::int32_t version = 5;
        {
            TambFile writer;
            ASSERT_TRUE(writer.Open("D:\\levels.dat", TambFile::OPEN_CREATE, true, &version));
            source.Serialize(writer);
            // Closed before the same file is opened for reading below.
            writer.Close();
        }
        ChannelLevelListC fromFile(kind, LEVEL_INDEX_MAP);
        TambFile reader;
        ASSERT_TRUE(reader.Open("D:\\levels.dat", TambFile::OPEN_READ, false, nullptr));
        fromFile.Serialize(reader);
        EXPECT_FALSE(reader.HasError());
        EXPECT_EQ(Entries(fromFile), Entries(source)) << kind;
        if (kind != LEVEL_KIND_NONE) {
            EXPECT_TRUE(fromFile.Equals(source)) << kind;
        }
    }
}

TEST_F(ChannelLevelListArchive, OldArchivesDropParametersFromSixteenUp)
{
    StoredLevelListC source;
    // 15 and 16 lie on either side of the limit, and 2 comes after the dropped ones to show that
    // reading goes on at the right place.
    for (int p : {1, 15, 16, 40, 2})
        source.FindEntry(3, p, true)->SetLevel(p);
    const auto bytes2 = StoreToMemory(source, 2);
    StoredLevelListC old;
    LoadFromMemory(old, bytes2, 2);
    EXPECT_EQ(Entries(old), (std::vector<std::pair<int, int>>{{3, 1}, {3, 15}, {3, 2}}));
    EXPECT_EQ(old.FindEntry(3, 2, false)->GetStoredLevel(), 2.0); // read past the dropped ones

    const std::int32_t version = 2;
    {
        // The block ends the writer before the reader opens the same file; there is no separate
        // Close here.
        TambFile writer;
        ASSERT_TRUE(writer.Open("D:\\old.dat", TambFile::OPEN_CREATE, false, &version));
        source.Serialize(writer);
    }
    TambFile reader;
    // No version is passed this time, yet the result must follow the rule of version 2, the
    // version the file was written with.
    ASSERT_TRUE(reader.Open("D:\\old.dat", TambFile::OPEN_READ, false, nullptr));
    StoredLevelListC oldFile;
    oldFile.Serialize(reader);
    EXPECT_EQ(Entries(oldFile), (std::vector<std::pair<int, int>>{{3, 1}, {3, 15}, {3, 2}}));

    StoredLevelListC current;
    // Version 3 is the first to keep all five parameters, 16 and 40 included.
    LoadFromMemory(current, StoreToMemory(source, 3), 3);
    EXPECT_EQ(Entries(current).size(), 5u);
}

TEST_F(ChannelLevelListArchive, RecordsOfChannelsTheListCannotHoldAreSkipped)
{
    ChannelLevelListC source(LEVEL_KIND_SINGLE, LEVEL_INDEX_MAP);
    // Channel 0 is stored first, so the record of channel 8 can load correctly just when the
    // refused one is read to its end.
    source.FindEntry(0, 1, true)->SetEffect(5.0);
    source.FindEntry(8, 1, true)->SetEffect(6.0);
    ChannelLevelListC target(LEVEL_KIND_SINGLE, LEVEL_INDEX_ARRAY);
    LoadFromMemory(target, StoreToMemory(source, 5), 5);
    EXPECT_EQ(Chain(target), (std::vector<int>{8}));
    EXPECT_EQ(target.FindEntry(8, 1, false)->GetEffect(), 6.0);

    // A skipped record of a foreign kind is read past with the factory's
    // values, so that the records after it load whole.
    TagFactoryC factory;
    ChannelLevelListC foreign(LEVEL_KIND_PLAYBACK, LEVEL_INDEX_MAP, &factory);
    for (int n : {0, 8}) {
        // Tags 1 and 2 go to channel 0, 81 and 82 to channel 8. A reader that is one value off
        // would give channel 8 the wrong tag.
        for (int p : {1, 2})
            static_cast<TagValueC*>(foreign.FindEntry(n, p, true)->GetPlayback())->Set(n * 10 + p);
    }
    ChannelLevelListC foreignTarget(LEVEL_KIND_PLAYBACK, LEVEL_INDEX_ARRAY, &factory);
    LoadFromMemory(foreignTarget, StoreToMemory(foreign, 5), 5);
    EXPECT_EQ(Chain(foreignTarget), (std::vector<int>{8}));
    for (int p : {1, 2}) {
        const ParamLevelC* entry = foreignTarget.FindEntry(8, p, false);
        ASSERT_NE(entry, nullptr) << p;
        EXPECT_EQ(static_cast<TagValueC*>(entry->GetPlayback())->tag, 80 + p);
    }
}

TEST_F(ChannelLevelListArchive, DamagedDataLoadsWhatIsSound)
{
    RecordedLevelListC source;
    for (int n = 1; n <= 4; ++n)
        source.FindEntry(n, 1, true)->SetLevel(n);
    const auto bytes = StoreToMemory(source, 5);

    // Every truncation loads a prefix of the records and never more.
    for (size_t size = 1; size < bytes.size(); ++size) {
        RecordedLevelListC loaded;
        LoadFromMemory(loaded, std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(size)), 5);
        const auto chain = Chain(loaded);
        ASSERT_LE(chain.size(), 4u);
        // Channels were stored as 1 to 4, so a loaded prefix must read 1, 2 and so on without a
        // gap.
        for (size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ(chain[i], static_cast<int>(i + 1));
    }

    // A record count far beyond the data stops the load before any record:
    // the records after the list's own could not be told from what follows.
    std::vector<unsigned char> huge = bytes;
    // 2e9 still fits an int32, so the load has to be stopped by comparing with the data that is
    // there, not by a failed conversion.
    const double count = 2e9;
    // The record count is a double in the first eight bytes of the list's data. Copying bytes
    // avoids asking for any alignment of the buffer.
    std::memcpy(huge.data(), &count, sizeof count);
    RecordedLevelListC loaded;
    LoadFromMemory(loaded, huge, 5);
    EXPECT_EQ(loaded.Count(), 0);

    // A negative count loads nothing.
    const double negative = -3;
    std::memcpy(huge.data(), &negative, sizeof negative);
    LoadFromMemory(loaded, huge, 5);
    EXPECT_EQ(loaded.Count(), 0);
}

// A record carries its number, label and index as every numbered show object
// does, in the same archive form: the bytes are those of its entries followed
// by a show object's, and they load back into a record of a list or a
// standalone one.
TEST_F(ChannelLevelListArchive, RecordFieldsHaveTheFormOfAShowObject)
{
    // A null label means none was set. An index of -1 is the value of a record that was given
    // none.
    struct CaseS {
        double number;
        const char* label;
        int index;
        int entries;
    };
    const CaseS cases[] = {
        {3.0, nullptr, -1, 1},   {3.0, "Spot", -1, 1}, {12.0, "Wash", 7, 3},
        {12.0, nullptr, 0, 0},   {-1.0, "Lone", -1, 0}, {4999.0, nullptr, -1, 2},
        // Numbers a channel number's int32 does not hold exactly.
        {2.5, nullptr, -1, 1},   {-0.0, nullptr, -1, 0}, {-0.0, "Zero", 3, 2},
        {std::nan(""), nullptr, -1, 1}, {1e10, nullptr, -1, 0}, {-2147483648.0, nullptr, -1, 1},
        {2147483648.0, "Top", -1, 0}, {1e-300, nullptr, 5, 0}, {-7.25, nullptr, -1, 3},
        // Whole numbers at the ends of the int32.
        {2147483647.0, nullptr, -1, 1}, {-2147483647.0, nullptr, -1, 0}, {0.0, nullptr, -1, 0},
    };
    // Compares bits because == will not do here: it calls a NaN different from itself and -0.0 the
    // same as 0.0.
    const auto sameNumber = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const CaseS& c : cases) {
        const std::string what = std::to_string(c.number) + (c.label != nullptr ? c.label : "") + " "
                                 + std::to_string(c.index) + " " + std::to_string(c.entries);
        ChannelLevelC record(LEVEL_KIND_STORED);
        record.SetNumber(c.number);
        record.SetLabel(c.label);
        record.SetIndex(c.index);
        // Parameters 3, 6, 9 with levels 10, 20, 30, up to the number the case asks for.
        for (int p = 1; p <= c.entries; ++p)
            record.FindEntry(p * 3, true)->SetLevel(p * 10.0);

        ShowObjectC fields;
        fields.SetNumber(c.number);
        fields.SetLabel(c.label);
        fields.SetIndex(c.index);
        // Writes the expected form by hand: the object scope, the entry count, each entry behind
        // its parameter number, and last the fields of the show object. A change to the record's
        // format has to be made here as well.
        const auto expected = WriteToMemory([&](TambFile& archive) {
            ArchiveObjectScope scope(archive, 0, "ChannelLevelC");
            // A copy that can be changed, because the archive takes its values by reference in
            // order to serve reading too.
            std::int32_t count = c.entries;
            archive.SerializeInt(count);
            for (ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next()) {
                std::uint32_t parameter = static_cast<std::uint32_t>(entry->GetParamNumber());
                archive.SerializeUInt(parameter);
                entry->Serialize(archive);
            }
            fields.Serialize(archive);
        });
        const auto bytes = WriteToMemory([&](TambFile& archive) { record.Serialize(archive); });
        EXPECT_EQ(bytes, expected) << what;

        // Standalone: every field comes back, and goes out again the same.
        ChannelLevelC loaded(LEVEL_KIND_STORED);
        // A label from before the load, which must disappear when the stored record has none.
        loaded.SetLabel("Stale");
        {
            const std::int32_t version = 5;
            TambFile reader;
            ASSERT_TRUE(reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false,
                                                 &version));
            loaded.Serialize(reader);
            EXPECT_FALSE(reader.HasError()) << what;
        }
        // True for numbers the record can keep as an int32: no fraction, below 2147483648 in size
        // and not -0.0. That leaves out -2147483648, though an int32 could hold it, and NaN, which
        // fails the first comparison.
        const bool whole = c.number == std::trunc(c.number) && std::abs(c.number) < 2147483648.0
                           && !(c.number == 0.0 && std::signbit(c.number));
        // A label, an index or a second entry each need the side block, whatever the number is.
        const bool sideFields = c.label != nullptr || c.index != -1 || c.entries > 1;
        EXPECT_TRUE(sameNumber(record.GetNumber(), c.number)) << what;
        EXPECT_TRUE(sameNumber(record.GetKey(), c.number)) << what;
        EXPECT_TRUE(sameNumber(loaded.GetNumber(), c.number)) << what;
        EXPECT_TRUE(sameNumber(loaded.GetKey(), c.number)) << what;
        EXPECT_STREQ(loaded.GetLabel(), c.label != nullptr ? c.label : "") << what;
        // GetLabel answers an empty string both for no label and for an empty one, so HasLabel is
        // asked as well.
        EXPECT_EQ(loaded.HasLabel(), c.label != nullptr) << what;
        EXPECT_EQ(loaded.GetIndex(), c.index) << what;
        EXPECT_EQ(loaded.HasExtras(), sideFields || !whole) << what;
        EXPECT_EQ(loaded.EntryCount(), c.entries) << what;
        // Storing the loaded record again must give the same bytes, so nothing is lost or rounded
        // on the way through.
        EXPECT_EQ(WriteToMemory([&](TambFile& archive) { loaded.Serialize(archive); }), bytes) << what;

        // In a list: filed under its channel whatever number was stored; the
        // list's archive loads and stores the same bytes.
        StoredLevelListC list;
        ChannelLevelC* held = list.FindChannel(5, true);
        {
            const std::int32_t version = 5;
            TambFile reader;
            ASSERT_TRUE(reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false,
                                                 &version));
            // Loads straight into a record the list already files under 5, with a stored number
            // that may be anything from 2.5 to NaN.
            held->Serialize(reader);
        }
        EXPECT_TRUE(sameNumber(held->GetNumber(), 5.0)) << what;
        // The stored number is not taken over, so the side block depends on label, index and
        // entries alone; 5 itself fits without it.
        EXPECT_EQ(held->HasExtras(), sideFields) << what;
        EXPECT_EQ(list.FindChannel(5, false), held) << what;
        EXPECT_STREQ(held->GetLabel(), c.label != nullptr ? c.label : "") << what;
        EXPECT_EQ(held->GetIndex(), c.index) << what;
        EXPECT_EQ(held->EntryCount(), c.entries) << what;
        const auto listBytes = StoreToMemory(list, 5);
        StoredLevelListC again;
        LoadFromMemory(again, listBytes, 5);
        // Compares the bytes after one more load and store, which also covers fields no check
        // above looks at.
        EXPECT_EQ(StoreToMemory(again, 5), listBytes) << what;
        EXPECT_EQ(again.FindChannel(5, false)->GetIndex(), c.index) << what;
    }
}

// The label and index live beside the record's entries: they report as a
// show object's do, survive the entry index coming and going, follow
// CopyFrom and Clear, and a record given back to its pool comes out bare.
// A record keeps a whole channel number itself and any other number exactly
// in its side block: it answers and reports as a show object does, and the
// block goes when the number is whole again unless it holds more.
TEST(ChannelLevelList, RecordNumberBeyondAChannelNumberIsKeptExactly)
{
    const auto sameNumber = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    struct StepS {
        double number;
        const char* label; // set before the number when not null ("" clears)
        bool extras;
    };
    const double nan = std::nan("");
    // 7.5 needs the side block and 8.0 releases it. 0.0 directly after -0.0 compares equal to it,
    // and the block is expected to stay. The label set with 2.5 holds the block through the first
    // 4.0, and the empty label with the second 4.0 lets it go.
    const StepS steps[] = {
        {7.0, nullptr, false},   {7.0, nullptr, false},  {7.5, nullptr, true},  {7.5, nullptr, true},
        {8.0, nullptr, false},   {-0.0, nullptr, true},  {0.0, nullptr, true},  {nan, nullptr, true},
        {nan, nullptr, true},    {3.0, nullptr, false},  {2.5, "Side", true},   {4.0, nullptr, true},
        {4.0, "", false},        {-1e300, nullptr, true}, {-1.0, nullptr, false}, {2147483647.0, nullptr, false},
        {-2147483648.0, nullptr, true}, {-2147483647.0, nullptr, false},
    };
    CountingOwner recordOwner;
    CountingOwner objectOwner;
    ChannelLevelC record(LEVEL_KIND_STORED);
    ShowObjectC object;
    record.SetOwner(&recordOwner, false);
    object.SetOwner(&objectOwner, false);
    // The show object takes the same steps and serves as the model: after each one, number, key,
    // label and reports of the record must match it.
    for (const StepS& step : steps) {
        const std::string what = std::to_string(step.number);
        if (step.label != nullptr) {
            record.SetLabel(step.label);
            object.SetLabel(step.label);
        }
        record.SetNumber(step.number);
        object.SetNumber(step.number);
        EXPECT_TRUE(sameNumber(record.GetNumber(), object.GetNumber())) << what;
        EXPECT_TRUE(sameNumber(record.GetKey(), object.GetKey())) << what;
        EXPECT_EQ(record.HasExtras(), step.extras) << what;
        EXPECT_STREQ(record.GetLabel(), object.GetLabel()) << what;
        // Converting NaN or a number outside the int range to int is undefined in C++, so those
        // steps are left out of this comparison.
        if (!std::isnan(step.number) && std::abs(step.number) < 1e9) {
            EXPECT_EQ(record.GetChannel(), static_cast<int>(object.GetNumber())) << what;
        }
        // Equal counts mean that both stayed silent or both reported for the same steps. Fatal,
        // since the last keys can be compared just when they belong to the same step.
        ASSERT_EQ(recordOwner.keys.size(), objectOwner.keys.size()) << what;
        EXPECT_TRUE(sameNumber(recordOwner.keys.back(), objectOwner.keys.back())) << what;
    }
    record.SetOwner(nullptr, false);
    object.SetOwner(nullptr, false);
}

TEST(ChannelLevelList, RecordLabelAndIndexBesideItsEntries)
{
    CountingOwner owner;
    StoredLevelListC list;
    list.SetOwner(&owner, false);
    RecordingObserver observer;
    list.AddObserver(&observer);
    ChannelLevelC* record = list.FindChannel(9, true);
    // Removes what the creation of the record may have reported, so the list of numbers below
    // starts with the first SetLabel.
    observer.numbers.clear();

    record->SetLabel("Front");
    record->SetLabel("Front"); // reports also when unchanged
    record->SetIndex(4);
    record->SetIndex(4); // no change, no report
    record->SetNumber(9.0);
    // Two reports come from the labels and one from the first SetIndex. The repeated index and the
    // number 9.0, which the record already has, send none.
    EXPECT_EQ(observer.numbers, (std::vector<double>{9.0, 9.0, 9.0}));
    EXPECT_TRUE(record->HasExtras());
    EXPECT_FALSE(record->HasEntryIndex());

    // The entry index joins the label and index and leaves them alone.
    for (int p : {5, 1, 9, 2})
        record->FindEntry(p, true)->SetLevel(p);
    EXPECT_TRUE(record->HasEntryIndex());
    // 2 was added last, so it ends the chain, although 9 is the highest parameter.
    EXPECT_EQ(record->LastEntry()->GetParamNumber(), 2);
    for (int p : {5, 1, 9, 2})
        EXPECT_EQ(record->FindEntry(p, false)->GetParamNumber(), p);
    EXPECT_STREQ(record->GetLabel(), "Front");
    EXPECT_EQ(record->GetIndex(), 4);
    // Label and index go, but the block also holds the index over four entries and therefore has
    // to stay.
    record->SetLabel(nullptr);
    record->SetIndex(-1);
    EXPECT_TRUE(record->HasEntryIndex());
    EXPECT_EQ(record->EntryCount(), 4);

    // Label only, one entry: the side block goes with the label.
    ChannelLevelC* single = list.FindChannel(10, true);
    single->FindEntry(1, true);
    single->SetLabel("Side");
    single->SetLabel("");
    // An empty label counts as none, just like a null one.
    EXPECT_FALSE(single->HasLabel());
    EXPECT_FALSE(single->HasExtras());
    EXPECT_EQ(single->FindEntry(1, false)->GetParamNumber(), 1);

    // CopyFrom takes the label (and keeps the held record's channel); the
    // index is the record's own.
    ChannelLevelC source(LEVEL_KIND_STORED);
    source.SetNumber(33.0);
    source.SetLabel("Copied");
    source.SetIndex(2);
    source.FindEntry(7, true)->SetLevel(70.0);
    // The target already holds parameter 1, has channel 10 and no index. Entries and label are
    // replaced by those of the source, while the number 33 and the index 2 are not taken.
    single->CopyFrom(source);
    EXPECT_STREQ(single->GetLabel(), "Copied");
    EXPECT_EQ(single->GetIndex(), -1);
    EXPECT_EQ(single->GetNumber(), 10.0);
    EXPECT_EQ(single->EntryCount(), 1);
    EXPECT_EQ(single->FindEntry(7, false)->GetStoredLevel(), 70.0);
    ChannelLevelC loose(LEVEL_KIND_STORED);
    // A record outside a list has no channel to defend, so here the number is copied too.
    loose.CopyFrom(source);
    EXPECT_EQ(loose.GetNumber(), 33.0);
    EXPECT_STREQ(loose.GetLabel(), "Copied");

    // Clear drops the label and reports; a record given back comes out bare.
    observer.numbers.clear();
    single->Clear();
    EXPECT_FALSE(single->HasLabel());
    // Clearing drops the label and the entry but sends a single report, under the channel number.
    EXPECT_EQ(observer.numbers, (std::vector<double>{10.0}));
    record->SetLabel("Gone");
    record->SetIndex(8);
    // Both records go back, one of them with a label and index set just before, so whichever comes
    // out next must have been stripped.
    list.RemoveChannel(9);
    list.RemoveChannel(10);
    ChannelLevelC* reused = list.FindChannel(11, true);
    // Accepts either record, so the test does not depend on the order in which the pool hands them
    // out.
    EXPECT_TRUE(reused == record || reused == single);
    EXPECT_FALSE(reused->HasExtras());
    EXPECT_STREQ(reused->GetLabel(), "");
    EXPECT_EQ(reused->GetIndex(), -1);
    EXPECT_EQ(reused->GetNumber(), 11.0);
    list.RemoveObserver(&observer);
    list.SetOwner(nullptr, false);
}

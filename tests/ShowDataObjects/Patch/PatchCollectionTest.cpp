// The patch collection: look-ups by channel and address, address stepping,
// validation (modes, sub-devices), changes with their marks, the remote
// dimmer rule, observers, the address limit and the archive.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Fixtures/FixtureTypeValueC.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Patch/FixtureLibraryPatchListenerC.h"
#include "ShowDataObjects/Patch/INotifyC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace {

using namespace ShowDataTest;

// Keys of the fixture types under test, as text. A patch entry can name one of them without a
// description in the library: the look-up tests patch MOVER straight away, and only tests about
// modes or the remote dimmer add descriptions first.
constexpr const char* MOVER = "0000000A-0000-0000-0000-000000000001";
constexpr const char* REMOTE = "0000000A-0000-0000-0000-000000000002";
constexpr const char* DIMMER = PatchDefC::DEFAULT_FIXTURE_TYPE;

class CountingObserver : public INotifyC {
public:
    void PatchChanged() override { ++calls; }
    int calls = 0;
};

class PatchCollectionTest : public ::testing::Test {
protected:
    // Declared before the reference below because members are initialised in this order, and the
    // patch is fetched from the finished root.
    TestShowData root;
    PatchCollectionC& patch = *root.GetPatch();
};

// Writes the patch to memory and returns the bytes as a copy, taken while the writer that supplied
// the pointer is still alive.
std::vector<unsigned char> Store(PatchCollectionC& patch)
{
    const std::int32_t version = 5;
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    patch.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return std::vector<unsigned char>(data, data + size);
}

// A failed assertion here returns from this helper only, so the calling test carries on with a
// patch that was not loaded. The assertion macro is also why the function returns void.
void Load(PatchCollectionC& patch, const std::vector<unsigned char>& bytes)
{
    // The same version as in Store, so that both directions agree on it.
    const std::int32_t version = 5;
    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &version));
    patch.Serialize(reader);
}

} // namespace

TEST_F(PatchCollectionTest, ChannelPartsAreFoundInOrderAndAddedBeyondTheLast)
{
    PatchDefC* fixture = Patch(root, 5, MOVER, 1, 12);
    PatchDefC* dimmer = Patch(root, 5, DIMMER, 13, 13);
    // Part -1 asks for the first entry of the channel. Counted parts start at 1, in the order of
    // patching, so part 0 matches nothing.
    EXPECT_EQ(patch.GetByChannel(5, -1, false), fixture);
    EXPECT_EQ(patch.GetByChannel(5, 1, false), fixture);
    EXPECT_EQ(patch.GetByChannel(5, 2, false), dimmer);
    EXPECT_EQ(patch.GetByChannel(5, 0, false), nullptr);

    // Part 3 is one past the channel's two entries, and it is made even though the last argument
    // is false. Asking again finds the same entry, so the count stays at 3.
    PatchDefC* third = patch.GetByChannel(5, 3, false);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, fixture);
    EXPECT_NE(third, dimmer);
    EXPECT_EQ(third->GetChannel(), 5u);
    EXPECT_EQ(third->GetAddress(), 0u);
    EXPECT_EQ(patch.GetByChannel(5, 3, false), third);
    EXPECT_EQ(patch.Count(), 3u);

    // With part -1, an unpatched channel gets an entry only when the last argument is true.
    EXPECT_EQ(patch.GetByChannel(7, -1, false), nullptr);
    PatchDefC* seven = patch.GetByChannel(7, -1, true);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->GetChannel(), 7u);
    EXPECT_EQ(seven->GetStateFlags(), PatchDefC::STATE_DEFAULT);
    EXPECT_EQ(patch.ByAddress().count(0), 2u); // both new entries sit under no address
}

TEST_F(PatchCollectionTest, AddressLookups)
{
    // The spans 1 to 10 and 21 to 30 leave a gap at 11 to 20, so the table below can ask at both
    // edges of each span and just outside them.
    PatchDefC* first = Patch(root, 1, DIMMER, 1, 10);
    PatchDefC* second = Patch(root, 2, DIMMER, 21, 30);
    Patch(root, 3, DIMMER); // no address

    // With within set, an address matches anywhere from an entry's start to its end; otherwise
    // only at its start. So 25 finds the second entry only with the flag, while 21 is found
    // without it and 22 is not.
    struct Case {
        std::uint32_t address;
        bool within;
        PatchDefC* expected;
    } cases[] = {
        {15, true, nullptr}, {25, true, second}, {21, false, second}, {22, false, nullptr},
        {1, true, first},    {10, true, first},  {11, true, nullptr}, {31, true, nullptr},
        {0, true, nullptr},  {30, true, second},
    };
    for (const Case& c : cases)
        EXPECT_EQ(patch.GetByAddress(c.address, false, c.within), c.expected) << c.address;

    // An address nothing holds gets a new entry that covers just that address and has channel 0.
    PatchDefC* made = patch.GetByAddress(40, true, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetAddress(), 40u);
    EXPECT_EQ(made->GetEndAddress(), 40u);
    EXPECT_EQ(made->GetChannel(), 0u);
    // Without the span match, address 0 finds entries that have no address; the table above shows
    // that with it, 0 finds nothing.
    EXPECT_EQ(patch.GetByAddress(0, false, false), patch.GetByChannel(3, -1, false)); // unpatched entries
    EXPECT_EQ(patch.GetByAddress(0, true, true), nullptr); // 0 is no address: nothing made
    EXPECT_EQ(patch.Count(), 4u);
}

TEST_F(PatchCollectionTest, AddressStepping)
{
    Patch(root, 1, DIMMER, 1, 10);
    Patch(root, 2, DIMMER, 21, 30);
    // Address 5 lies in the span 1 to 10, so the step lands just behind its end. The second
    // argument is the width that must be free there: ten addresses fit into 11 to 20, eleven do
    // not, and the step goes on behind 30 to 31. From a free address such as 15 it is simply one
    // further.
    EXPECT_EQ(patch.NextAddress(5, 0, false), 11u);
    EXPECT_EQ(patch.NextAddress(5, 10, false), 11u); // 11 to 20 are free
    EXPECT_EQ(patch.NextAddress(5, 11, false), 31u);
    EXPECT_EQ(patch.NextAddress(15, 0, false), 16u);
    EXPECT_EQ(patch.NextAddress(-3, 0, false), 1u); // clamped to 0, which nothing holds
    // Stepping back does not go below 1. Otherwise, if the address before lies in an entry, the
    // result is that entry's start: 31 looks at 30 and lands on 21, while 15 looks at the free 14
    // and stays there.
    EXPECT_EQ(patch.PreviousAddress(1), 1u);
    EXPECT_EQ(patch.PreviousAddress(0), 1u);
    EXPECT_EQ(patch.PreviousAddress(11), 1u);
    EXPECT_EQ(patch.PreviousAddress(15), 14u);
    EXPECT_EQ(patch.PreviousAddress(31), 21u);
}

TEST_F(PatchCollectionTest, DoubledDimmerHalvesStepToTheirPair)
{
    // The two halves share a channel, and each names the other's start as its doubling address: 50
    // to 55 points to 100, and 100 to 105 points back to 50.
    PatchDefC a;
    a.SetChannel(1);
    a.SetAddress(50);
    a.SetEndAddress(55);
    a.SetDoublingAddress(100);
    PatchDefC b;
    b.SetChannel(1);
    b.SetAddress(100);
    b.SetEndAddress(105);
    b.SetDoublingAddress(50);
    ASSERT_TRUE(patch.AddEntry(a));
    ASSERT_TRUE(patch.AddEntry(b));
    // The last argument selects the step to the pair. Without it the first half is treated like
    // any other entry, and the step lands behind its end, at 56.
    EXPECT_EQ(patch.NextAddress(50, 0, true), 100u); // the A half steps to the B half
    EXPECT_EQ(patch.NextAddress(50, 0, false), 56u);
    EXPECT_EQ(patch.PreviousAddress(100), 50u); // the B half steps back to the A half
    EXPECT_EQ(patch.PreviousAddress(56), 100u); // before 56 lies an A half: its pair
    // A B half that points back below its own start cannot send a wide
    // walk round in circles.
    ShowObjectTest::LogRoot log;
    // Only the return with a real address is checked; which address it is stays open.
    EXPECT_GT(patch.NextAddress(100, 100, true), 0u);
}

TEST_F(PatchCollectionTest, SubDeviceCountsOnAmongTheDevice)
{
    const CID device = CID::CIDFromText("00112233-4455-6677-8899-AABBCCDDEEFF");
    // The device has sub-devices 1 and 3 in use, and the other device below has 8. An entry added
    // without a sub-device gets one more than the highest on its own device: 4, neither the free 2
    // nor 9.
    for (std::int32_t sub : {1, 3}) {
        PatchDefC entry;
        entry.SetDevice(device);
        entry.SetSubDevice(sub);
        ASSERT_TRUE(patch.AddEntry(entry));
    }
    PatchDefC other;
    other.SetDevice(CID::CIDFromText("99999999-0000-0000-0000-000000000000"));
    other.SetSubDevice(8);
    ASSERT_TRUE(patch.AddEntry(other));

    PatchDefC fresh;
    fresh.SetChannel(44);
    fresh.SetDevice(device);
    ASSERT_TRUE(patch.AddEntry(fresh));
    EXPECT_EQ(patch.GetByChannel(44, -1, false)->GetSubDevice(), 4);

    PatchDefC alone; // no device: stays unassigned
    alone.SetChannel(45);
    ASSERT_TRUE(patch.AddEntry(alone));
    EXPECT_EQ(patch.GetByChannel(45, -1, false)->GetSubDevice(), -1);
}

TEST_F(PatchCollectionTest, ValidationChoosesTheMode)
{
    FixtureDescC* mover =
        AddFixture(root, MOVER, {Mode({Parameter(Function(1, 0))}), Mode({Parameter(Function(2, 0))})});
    // No sub-device is given here, so the entry takes the first mode. The comparison is by
    // pointer: the entry refers to the mode inside the library's description.
    PatchDefC* entry = Patch(root, 3, MOVER, 1, 4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFixtureMode(), &mover->GetModes()[0]);

    // Sub-kind 1: the mode at the sub-device's position.
    SubKind1FixtureDescC multi;
    multi.SetLibrary(true);
    const CUUID key = Key("0000000A-0000-0000-0000-0000000000F1");
    multi.SetKey(&key);
    multi.SetModes({Mode({Parameter(Function(1, 0))}), Mode({Parameter(Function(2, 0))})});
    ASSERT_TRUE(root.GetFixtureLibrary()->AddDesc(multi));
    // Modes are compared by address, so the expected one has to come from the description held by
    // the library, not from the local object passed to AddDesc.
    const auto* stored = static_cast<const FixtureDescC*>(root.GetFixtureLibrary()->FindByUuid(&key));
    PatchDefC port;
    port.SetChannel(4);
    port.SetFixtureType(key);
    // Positions count from 0, so sub-device 1 selects the second of the two modes, and 2 is
    // already past the end.
    port.SetSubDevice(1);
    ASSERT_TRUE(patch.AddEntry(port));
    EXPECT_EQ(patch.GetByChannel(4, -1, false)->GetFixtureMode(), &stored->GetModes()[1]);
    port.SetSubDevice(2); // beyond the modes
    port.SetChannel(6);
    // A missing mode does not stop the entry from being added; it is stored with a null mode,
    // which users of GetFixtureMode must expect.
    ASSERT_TRUE(patch.AddEntry(port));
    EXPECT_EQ(patch.GetByChannel(6, -1, false)->GetFixtureMode(), nullptr);

    // An unknown fixture type has no mode.
    PatchDefC* unknown = Patch(root, 8, "0000000A-0000-0000-0000-0000000000EE");
    EXPECT_EQ(unknown->GetFixtureMode(), nullptr);
}

TEST_F(PatchCollectionTest, ChangeEntryMovesAndMarks)
{
    PatchDefC* entry = Patch(root, 5, DIMMER, 1, 1);
    // Clears the dirty state left by patching, so that the check below speaks for ChangeEntry
    // alone.
    patch.NotifyObservers();
    PatchDefC values(*entry);
    EXPECT_FALSE(patch.ChangeEntry(entry, &values)); // equal: nothing
    EXPECT_FALSE(patch.IsDirty());
    EXPECT_FALSE(patch.ChangeEntry(nullptr, &values));

    values.SetChannel(9);
    values.SetAddress(600);
    values.SetEndAddress(600);
    ASSERT_TRUE(patch.ChangeEntry(entry, &values));
    // The entry keeps its identity through the move: the same pointer is found under channel 9 and
    // address 600, and both old keys must stop finding it.
    EXPECT_EQ(patch.GetByChannel(9, -1, false), entry);
    EXPECT_EQ(patch.GetByChannel(5, -1, false), nullptr);
    EXPECT_EQ(patch.GetByAddress(600, false, false), entry);
    EXPECT_EQ(patch.GetByAddress(1, false, false), nullptr);
    EXPECT_TRUE(entry->GetChangedMarker());
    EXPECT_TRUE(patch.GetChangesMarked());
    EXPECT_TRUE(patch.IsDirty());

    // Withdrawing the collection's mark also clears the marks on the entries.
    patch.SetChangesMarked(false);
    EXPECT_FALSE(entry->GetChangedMarker());
    EXPECT_FALSE(patch.GetChangesMarked());

    // An entry the patch does not hold: nothing assigned, false.
    PatchDefC stranger;
    // The values differ from the stranger's, so the refusal comes from the entry not being held
    // and not from the equality check above.
    EXPECT_FALSE(patch.ChangeEntry(&stranger, &values));
    EXPECT_EQ(stranger.GetChannel(), 0u);
}

TEST_F(PatchCollectionTest, RemoteDimmerTakesItsDimmerPartsAlong)
{
    AddFixture(root, REMOTE, {Mode({Parameter(Function(2, 0), 0)})}, true);
    AddFixture(root, MOVER, {Mode({Parameter(Function(2, 0), 0)})});
    // Channel 6 has a dimmer as well, as a control: only dimmers on the changed fixture's channel
    // may go.
    PatchDefC* fixture = Patch(root, 5, REMOTE, 1, 10);
    Patch(root, 5, DIMMER, 11, 11);
    Patch(root, 6, DIMMER, 12, 12);
    ASSERT_EQ(patch.Count(), 3u);

    // Changing to a fixture without a remote dimmer removes channel 5's
    // dimmer part only.
    PatchDefC values(*fixture);
    values.SetFixtureType(Key(MOVER));
    ASSERT_TRUE(patch.ChangeEntry(fixture, &values));
    EXPECT_EQ(patch.Count(), 2u);
    EXPECT_EQ(patch.GetByAddress(11, false, false), nullptr);
    EXPECT_NE(patch.GetByAddress(12, false, false), nullptr);

    // Removing a remote-dimmer fixture removes its dimmer parts too.
    PatchDefC* remote = Patch(root, 6, REMOTE, 20, 29);
    Patch(root, 6, DIMMER, 30, 30);
    ASSERT_EQ(patch.Count(), 4u);
    EXPECT_TRUE(patch.RemoveEntry(remote));
    EXPECT_EQ(patch.Count(), 1u);
    // An empty range has equal ends. The address map is checked too, because a removed entry must
    // leave both maps.
    EXPECT_EQ(patch.EntriesOfChannel(6).first, patch.EntriesOfChannel(6).second);
    EXPECT_EQ(patch.ByAddress().size(), 1u);

    PatchDefC stranger;
    EXPECT_FALSE(patch.RemoveEntry(&stranger));
    EXPECT_FALSE(patch.RemoveEntry(nullptr));
}

// A channel's entries come through a channel index kept beside the map: after
// every kind of change it answers what a search of the map answers, for
// patched and unpatched channels and for channels beyond the index.
TEST_F(PatchCollectionTest, ChannelLookUpsFollowEveryChange)
{
    constexpr std::uint32_t BEYOND_INDEX = 70000;
    // Channels 0, 1 and 40 are not patched at any step, so they keep testing the empty answer
    // beside occupied neighbours.
    const std::vector<std::uint32_t> channels = {0, 1, 2, 3, 7, 8, 40, BEYOND_INDEX};
    // Compares the entries as ordered lists of pointers, so a wrong order among the parts of one
    // channel fails as well as a missing entry.
    const auto agrees = [&](const char* step) {
        for (std::uint32_t channel : channels) {
            const auto searched = patch.ByChannel().equal_range(channel);
            std::vector<PatchDefC*> expected;
            for (auto it = searched.first; it != searched.second; ++it)
                expected.push_back(it->second);
            std::vector<PatchDefC*> found;
            const auto range = patch.EntriesOfChannel(channel);
            for (auto it = range.first; it != range.second; ++it)
                found.push_back(it->second);
            EXPECT_EQ(found, expected) << step << ", channel " << channel;
            // For an unpatched channel only the emptiness counts, since the position of an empty
            // range may differ between the two ways of looking.
            if (!expected.empty()) { // the same nodes bound a patched channel's range
                EXPECT_TRUE(range == searched) << step << ", channel " << channel;
            }
        }
    };

    agrees("empty");
    Patch(root, 2, DIMMER, 1, 1);
    Patch(root, 3, DIMMER, 2, 2);
    Patch(root, 2, DIMMER, 3, 3); // a second part after the first
    Patch(root, 8, DIMMER, 4, 4);
    Patch(root, BEYOND_INDEX, DIMMER, 5, 5);
    agrees("added");

    // The first part of channel 2 moves to channel 7, the second stays.
    PatchDefC* first = patch.EntriesOfChannel(2).first->second;
    PatchDefC moved(*first);
    moved.SetChannel(7);
    ASSERT_TRUE(patch.ChangeEntry(first, &moved));
    agrees("first part moved away");
    // Channel 3's only part moves onto channel 2, behind its part there.
    PatchDefC* third = patch.EntriesOfChannel(3).first->second;
    PatchDefC onto(*third);
    onto.SetChannel(2);
    ASSERT_TRUE(patch.ChangeEntry(third, &onto));
    agrees("moved onto a patched channel");

    // Covers a removal that leaves another part on the channel, one that empties a channel, and
    // one outside the index. What remains is the entry moved to channel 7 and the one moved onto
    // channel 2, hence the count of 2 after loading.
    ASSERT_TRUE(patch.RemoveEntry(patch.EntriesOfChannel(2).first->second));
    ASSERT_TRUE(patch.RemoveEntry(patch.EntriesOfChannel(8).first->second));
    ASSERT_TRUE(patch.RemoveEntry(patch.EntriesOfChannel(BEYOND_INDEX).first->second));
    agrees("removed");

    const std::vector<unsigned char> bytes = Store(patch);
    patch.Clear();
    agrees("cleared");
    Load(patch, bytes);
    agrees("loaded");
    EXPECT_EQ(patch.Count(), 2u);
}

TEST_F(PatchCollectionTest, ObserversHearOncePerPass)
{
    CountingObserver a;
    CountingObserver b;
    // Adding the same observer twice registers it once: it hears one call, and a single
    // RemoveObserver is enough to silence it.
    patch.AddObserver(&a);
    patch.AddObserver(&a);
    patch.AddObserver(&b);
    patch.NotifyObservers(); // clean: nobody
    Patch(root, 1, DIMMER, 1, 1);
    // The first pass delivers the change and leaves the patch clean, so the second pass calls
    // nobody.
    patch.NotifyObservers();
    patch.NotifyObservers();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    patch.RemoveObserver(&a);
    // Clearing counts as a change, which the remaining observer hears.
    patch.Clear();
    patch.NotifyObservers();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
}

TEST_F(PatchCollectionTest, FixtureLibraryHearsOfPatchChanges)
{
    // The root registers the library's listener; the console core's
    // registration of the same listener changes nothing.
    patch.AddObserver(root.GetFixtureLibraryPatchListener());
    ShowObjectTest::RecordingObserver libraryObserver;
    root.GetFixtureLibrary()->AddObserver(&libraryObserver);
    Patch(root, 1, DIMMER, 1, 1);
    root.DispatchAllChanges();
    // One patch change reaches the library's observers as a single notification; a listener
    // registered twice would show up here as a second one.
    EXPECT_EQ(libraryObserver.Numbers(), std::vector<double>{0.0});
    root.DispatchAllChanges();
    // The first dispatch used up the change, so the second adds nothing.
    EXPECT_EQ(libraryObserver.calls.size(), 1u);
    // The observer is a local while the library belongs to the fixture's root, which outlives it,
    // so it has to be taken off before the test ends.
    root.GetFixtureLibrary()->RemoveObserver(&libraryObserver);
}

TEST(PatchCollection, WithoutShowDataNothingIsAdded)
{
    // This collection has no root. Every way of making an entry must then fail, including the
    // request for a part beyond the last and the look-ups told to create.
    PatchCollectionC patch;
    PatchDefC entry;
    entry.SetChannel(1);
    EXPECT_FALSE(patch.AddEntry(entry));
    EXPECT_FALSE(patch.ValidateEntry(&entry));
    EXPECT_EQ(patch.GetByChannel(1, -1, true), nullptr);
    EXPECT_EQ(patch.GetByChannel(1, 4, false), nullptr);
    EXPECT_EQ(patch.GetByAddress(5, true, true), nullptr);
    EXPECT_EQ(patch.Count(), 0u);
}

TEST_F(PatchCollectionTest, AddressLimitAtItsEdge)
{
    ShowObjectTest::LogRoot log;
    PatchDefC entry;
    // 32768 is the highest address accepted. The start, the end and the doubling address are each
    // held to it, so a span from 32760 to 32770 fails although it starts inside.
    entry.SetAddress(32768);
    entry.SetEndAddress(32768);
    EXPECT_TRUE(patch.AddEntry(entry));
    entry.SetAddress(32769);
    entry.SetEndAddress(32769);
    EXPECT_FALSE(patch.AddEntry(entry));
    entry.SetAddress(32760);
    entry.SetEndAddress(32770);
    EXPECT_FALSE(patch.AddEntry(entry));
    // The end goes back inside the limit, leaving the doubling address as the only reason for the
    // refusal.
    entry.SetEndAddress(32768);
    entry.SetDoublingAddress(40000);
    EXPECT_FALSE(patch.AddEntry(entry));

    // This finds the stored entry and makes none, while 32769 is refused even with creation asked
    // for, so the count stays at 1.
    EXPECT_NE(patch.GetByAddress(32768, true, true), nullptr);
    EXPECT_EQ(patch.GetByAddress(32769, true, true), nullptr);
    EXPECT_EQ(patch.Count(), 1u);

    PatchDefC* stored = patch.GetByAddress(32768, false, false);
    PatchDefC values(*stored);
    // A change is checked against the limit before anything is assigned, so the stored entry keeps
    // its old end.
    values.SetEndAddress(32769);
    EXPECT_FALSE(patch.ChangeEntry(stored, &values));
    EXPECT_EQ(stored->GetEndAddress(), 32768u);
}

TEST_F(PatchCollectionTest, ArchiveRoundTripAndDamagedEntries)
{
    ShowObjectTest::LogRoot log;
    Patch(root, 5, DIMMER, 1, 12);
    Patch(root, 5, DIMMER, 13, 13);
    Patch(root, 2, MOVER, 20, 30)->SetParamWheel(199, Key("AAAAAAAA-0000-0000-0000-000000000001"));
    const std::vector<unsigned char> bytes = Store(patch);

    TestShowData other;
    Load(*other.GetPatch(), bytes);
    const PatchCollectionC& loaded = *other.GetPatch();
    ASSERT_EQ(loaded.Count(), 3u);
    // Both maps are walked in step. The count checked above keeps the second iterator from running
    // past its end, and the order of the two parts on channel 5 has to survive as well.
    auto original = patch.ByChannel().begin();
    for (auto it = loaded.ByChannel().begin(); it != loaded.ByChannel().end(); ++it, ++original)
        EXPECT_TRUE(it->second->Equals(*original->second));

    // The middle entry with an address beyond the highest: dropped, the
    // others load. Rewrite the stored start 13 of the second channel-5
    // entry (an 8-byte double) as 40000.
    std::vector<unsigned char> damaged = bytes;
    const double thirteen = 13.0;
    const double beyond = 40000.0;
    std::size_t hits = 0;
    // The search goes byte by byte because the stored doubles need not be aligned. The entry's
    // start and end are both 13, so it stops at the first match and changes that one only.
    for (std::size_t i = 0; i + 8 <= damaged.size(); ++i) {
        if (std::memcmp(&damaged[i], &thirteen, 8) == 0) {
            std::memcpy(&damaged[i], &beyond, 8);
            ++hits;
            break;
        }
    }
    ASSERT_EQ(hits, 1u);
    TestShowData third;
    Load(*third.GetPatch(), damaged);
    EXPECT_EQ(third.GetPatch()->Count(), 2u);
    EXPECT_EQ(third.GetPatch()->GetByAddress(1, false, false)->GetChannel(), 5u);
    EXPECT_NE(log.AssertLog().find("Damaged patch entry dropped"), std::string::npos);

    // A count that the data cannot hold is refused before anything is made.
    std::vector<unsigned char> huge = bytes;
    const double count = 3.0;
    const double million = 1000000.0;
    // The archive starts with the number of entries as a double. This is confirmed before it is
    // overwritten, so a changed layout fails here and not in a misleading way below.
    ASSERT_EQ(std::memcmp(&huge[0], &count, 8), 0);
    std::memcpy(&huge[0], &million, 8);
    TestShowData fourth;
    Load(*fourth.GetPatch(), huge);
    EXPECT_EQ(fourth.GetPatch()->Count(), 0u);
}

TEST(FixtureTypeValue, ArchivesItsKey)
{
    // The list of patched channels works without a root, unlike adding patch entries, so a bare
    // collection is enough.
    PatchCollectionC patch;
    ChannelLevelListC& channels = patch.GetPatchedChannels();
    EXPECT_EQ(channels.GetKind(), 9);
    ParamLevelC* entry = channels.FindEntry(3, 1, true);
    ASSERT_NE(entry, nullptr);
    // The dynamic cast proves the type of the value that the list creates; the static cast after
    // loading relies on it.
    auto* value = dynamic_cast<FixtureTypeValueC*>(entry->GetFixtureType());
    ASSERT_NE(value, nullptr);
    value->SetFixtureType(Key(MOVER));

    const std::int32_t version = 5;
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    channels.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    PatchCollectionC other;
    TambFile reader;
    // The reader is given the writer's own memory, so the writer must stay alive until the list
    // has been read.
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, &version));
    other.GetPatchedChannels().Serialize(reader);
    ParamLevelC* loaded = other.GetPatchedChannels().FindEntry(3, 1, false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<FixtureTypeValueC*>(loaded->GetFixtureType())->GetFixtureType(), Key(MOVER));
    // Reset leaves a null key, not the default fixture type.
    value->Reset();
    EXPECT_TRUE(value->GetFixtureType().IsNull());
}

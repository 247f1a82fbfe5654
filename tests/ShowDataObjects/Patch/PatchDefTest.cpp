// Patch entries: defaults, the state rule, setters that mark the patch
// dirty, the address text, and the archive form with damaged input.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace {

using ShowDataTest::Key;

// Filling the buffer with 'x' first means an expected empty text only appears when FormatAddress
// itself writes the terminator. Without the fill, leftover zero bytes could pass for a correct
// result.
std::string AddressText(const PatchDefC& entry, bool toggle)
{
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    entry.FormatAddress(buffer, sizeof buffer, toggle);
    return buffer;
}

// Only the address settings are given here; label, texts, interface and the rest stay at the
// defaults. A doubling of 0 stands for an entry without a doubling address.
PatchDefC Entry(std::uint32_t start, std::uint32_t end, bool universeForm, std::uint32_t doubling = 0)
{
    PatchDefC entry;
    entry.SetAddress(start);
    entry.SetEndAddress(end);
    entry.SetUniverseForm(universeForm);
    entry.SetDoublingAddress(doubling);
    return entry;
}

// Takes the entry by non-const reference because Serialize works in both directions, depending on
// how the TambFile was opened. The version 5 here has to match the one in LoadFromMemory and
// RawEntry, or the bytes would not be read in the layout they were written in.
std::vector<unsigned char> StoreInMemory(PatchDefC& entry)
{
    const std::int32_t version = 5;
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    entry.Serialize(writer);
    std::uint32_t size = 0;
    // The bytes are copied into a vector because the writer is a local that ends with this
    // function, while the result lives on in the caller.
    const unsigned char* data = writer.GetMemoryData(size);
    return std::vector<unsigned char>(data, data + size);
}

// A false result can mean that the reader did not open or that Serialize refused the data. In the
// first case found is never written, so callers preset it to false and can tell the two apart.
bool LoadFromMemory(PatchDefC& entry, const std::vector<unsigned char>& bytes, bool* found = nullptr)
{
    const std::int32_t version = 5;
    TambFile reader;
    if (!reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &version))
        return false;
    return entry.Serialize(reader, found);
}

// An entry in the memory layout with the given addresses and counts (text
// i is "t<i>", wheel i has type 100 + i), cut to keep bytes when given.
std::vector<unsigned char> RawEntry(std::uint32_t start, std::uint32_t end, std::int32_t textCount,
                                    std::int32_t wheelCount, std::size_t keep = 0)
{
    const std::int32_t version = 5;
    TambFile w;
    w.OpenMemoryForWrite(false, &version);
    // The store calls from here down must keep the order and kinds of value that
    // PatchDefC::Serialize reads, as the values follow one another without names. A field added to
    // the entry's archive form needs the same step here, or the good entry at the end of the
    // damage test stops loading.
    w.StoreUInt(2).StoreUInt(9).StoreString(nullptr).StoreString(PatchDefC::DEFAULT_FIXTURE_TYPE);
    w.StoreUInt(start).StoreUInt(end).StoreBool(true);
    w.StoreString(nullptr).StoreString(nullptr).StoreUInt(0xFFFFFFFFu).StoreString(nullptr);
    w.StoreInt(100).StoreString(nullptr).StoreUInt(0).StoreString(nullptr);
    // The count is stored as given but at most five texts follow. With 6 the archive claims more
    // texts than it holds, and with -1 the loop writes none, so the count itself is what the load
    // has to refuse.
    w.StoreInt(textCount);
    for (std::int32_t i = 0; i < textCount && i < 5; ++i)
        w.StoreString(("t" + std::to_string(i)).c_str());
    w.StoreInt(1).StoreString(nullptr).StoreBool(false).StoreUInt(0).StoreDouble(-1.0);
    // As with the texts, the count may be far larger than what follows: 1000000 is stored as the
    // count, yet only five wheels are written. The load then has to notice that the remaining
    // bytes cannot hold that many.
    w.StoreInt(wheelCount);
    for (std::int32_t i = 0; i < wheelCount && i < 5; ++i)
        w.StoreUInt(static_cast<std::uint32_t>(100 + i)).StoreString("AAAAAAAA-0000-0000-0000-000000000001");
    std::uint32_t size = 0;
    const unsigned char* data = w.GetMemoryData(size);
    std::vector<unsigned char> bytes(data, data + size);
    // A keep of 0 means the whole entry, and a value at or above the real size changes nothing, so
    // a cut can only shorten the data.
    if (keep != 0 && keep < bytes.size())
        bytes.resize(keep);
    return bytes;
}

} // namespace

// Text index 4 is the last valid one and holds the default fixture name, while index 5 is out of
// range and must answer null instead of reading past the texts. A start address of 0 means no
// address, so the address text is empty and not "0".
TEST(PatchDef, NewEntryHasTheDefaults)
{
    const PatchDefC entry;
    EXPECT_EQ(entry.GetStateFlags(), PatchDefC::STATE_DEFAULT);
    EXPECT_EQ(entry.GetChannel(), 0u);
    EXPECT_EQ(entry.GetAddress(), 0u);
    EXPECT_EQ(entry.GetEndAddress(), 0u);
    EXPECT_TRUE(entry.GetUniverseForm());
    EXPECT_EQ(entry.GetInterface(), PatchDefC::INTERFACE_ALL);
    EXPECT_EQ(entry.GetSubDevice(), -1);
    EXPECT_EQ(entry.GetProportion(), 100);
    EXPECT_EQ(entry.GetCurve(), -1.0);
    EXPECT_EQ(entry.GetPanTiltOptions(), 0u);
    EXPECT_EQ(entry.GetFixtureType(), Key("1631553D-CE8B-416F-B9C8-D8269CBA7F43"));
    EXPECT_STREQ(entry.GetTextField(4), "Luminaire,Incandescent");
    EXPECT_EQ(entry.GetTextField(0), nullptr);
    EXPECT_EQ(entry.GetTextField(5), nullptr);
    EXPECT_EQ(entry.GetLabel(), nullptr);
    EXPECT_EQ(AddressText(entry, false), "");
}

// Of the bits 1, 2 and 4 exactly one may remain set. When several are given the 1 wins, so 7 (1 +
// 2 + 4) becomes 1, and when none is given the result is 2. SetFlag switches between 1 and 2, and
// SetFlag4 does not move an entry out of either of them.
TEST(PatchDef, StateRuleKeepsExactlyOneBit)
{
    PatchDefC entry;
    entry.SetFlag(true);
    EXPECT_EQ(entry.GetStateFlags(), 1u);
    entry.SetFlag(false);
    EXPECT_EQ(entry.GetStateFlags(), 2u);
    entry.SetFlag4(true); // state 2 stays 2
    EXPECT_EQ(entry.GetStateFlags(), 2u);
    entry.SetFlag(true);
    entry.SetFlag4(true); // state 1 stays 1
    EXPECT_EQ(entry.GetStateFlags(), 1u);
    entry.SetStateFlags(4);
    EXPECT_EQ(entry.GetStateFlags(), 4u);
    entry.SetStateFlags(7);
    EXPECT_EQ(entry.GetStateFlags(), 1u);
    entry.SetStateFlags(0);
    EXPECT_EQ(entry.GetStateFlags(), 2u);
}

// Labels are compared case by case, so "Front" and "front" differ. A null label and an empty one
// are also two different values, and SetLabel must keep them apart for Equals to see it.
TEST(PatchDef, TextsCompareExactlyAndNullDiffersFromEmpty)
{
    PatchDefC entry;
    PatchDefC other;
    entry.SetLabel("Front");
    other.SetLabel("front");
    EXPECT_FALSE(entry.Equals(other));
    other.SetLabel("Front");
    EXPECT_TRUE(entry.Equals(other));
    entry.SetLabel("");
    ASSERT_NE(entry.GetLabel(), nullptr);
    EXPECT_STREQ(entry.GetLabel(), "");
    other.SetLabel(nullptr);
    EXPECT_FALSE(entry.Equals(other));
    entry.SetLabel(nullptr);
    EXPECT_TRUE(entry.Equals(other));
}

// Clearing text 4 takes away the default fixture name, which leaves an entry with no texts at all;
// setting text 0 must then work from that state. Index 7 lies outside the five texts, so the set
// is dropped without an effect and the get answers null.
TEST(PatchDef, TextsAreMadeOnTheFirstText)
{
    PatchDefC entry;
    PatchDefC bare;
    bare.SetText(4, nullptr);
    EXPECT_EQ(bare.GetTextField(4), nullptr);
    bare.SetText(0, "Text one");
    EXPECT_STREQ(bare.GetTextField(0), "Text one");
    bare.SetText(7, "ignored");
    EXPECT_EQ(bare.GetTextField(7), nullptr);
    EXPECT_FALSE(entry.Equals(bare));
}

// A new entry's texts (only the default fixture name) are held without a
// texts block; every way to them must answer, store and load alike.
TEST(PatchDef, DefaultTextsAnswerStoreAndLoadLikeAnyOtherTexts)
{
    PatchDefC fresh;
    // These bytes are the reference for the four entries below, which reach the same state by
    // different ways.
    const std::vector<unsigned char> expected = StoreInMemory(fresh);

    PatchDefC cleared; // the name goes and comes back
    cleared.SetText(PatchDefC::FIXTURE_NAME_TEXT, nullptr);
    cleared.SetText(PatchDefC::FIXTURE_NAME_TEXT, PatchDefC::DEFAULT_FIXTURE_NAME);
    PatchDefC copied(fresh);
    PatchDefC loaded;
    // A text is set before the load so that the test shows the load clearing it. On a new entry a
    // load that forgot to reset the old texts would go unnoticed; the text set before Assign below
    // serves the same end.
    loaded.SetText(0, "before");
    ASSERT_TRUE(LoadFromMemory(loaded, expected));
    PatchDefC assigned;
    assigned.SetText(2, "other");
    assigned.Assign(fresh);

    for (PatchDefC* entry : {&cleared, &copied, &loaded, &assigned}) {
        EXPECT_TRUE(entry->HasTexts());
        EXPECT_STREQ(entry->GetTextField(PatchDefC::FIXTURE_NAME_TEXT), PatchDefC::DEFAULT_FIXTURE_NAME);
        for (int i = 0; i < PatchDefC::FIXTURE_NAME_TEXT; ++i)
            EXPECT_EQ(entry->GetTextField(i), nullptr) << i;
        EXPECT_TRUE(entry->Equals(fresh));
        // Comparing the stored bytes goes further than Equals: it shows that the way the texts are
        // held inside the entry does not leak into the archive.
        EXPECT_EQ(StoreInMemory(*entry), expected);
    }

    // A text set on a loaded entry keeps the default name beside it.
    loaded.SetText(1, "A-1");
    EXPECT_STREQ(loaded.GetTextField(1), "A-1");
    EXPECT_STREQ(loaded.GetTextField(PatchDefC::FIXTURE_NAME_TEXT), PatchDefC::DEFAULT_FIXTURE_NAME);
    EXPECT_FALSE(loaded.Equals(fresh));
}

// The interface is first moved to another value, so that INTERFACE_DEVICE can only come from
// SetDeviceType. Giving the same key again counts as no change and must leave an interface chosen
// in the meantime alone.
TEST(PatchDef, DeviceTypeSetsTheInterface)
{
    PatchDefC entry;
    entry.SetInterface(PatchDefC::INTERFACE_ACN_ONLY);
    entry.SetDeviceType(Key("11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(entry.GetInterface(), PatchDefC::INTERFACE_DEVICE);
    entry.SetInterface(PatchDefC::INTERFACE_ALL);
    entry.SetDeviceType(Key("11111111-2222-3333-4444-555555555555")); // unchanged: interface stays
    EXPECT_EQ(entry.GetInterface(), PatchDefC::INTERFACE_ALL);
}

// The side follows from comparing the start with the doubling address: start 10 with doubling 30
// is the lower part, side 1, and start 30 with doubling 10 is the upper, side 2. No doubling
// address, or one equal to the start, gives 0.
TEST(PatchDef, PartSideAndWheels)
{
    EXPECT_EQ(Entry(10, 12, true).GetPartSide(), 0);
    EXPECT_EQ(Entry(10, 12, true, 30).GetPartSide(), 1);
    EXPECT_EQ(Entry(30, 32, true, 10).GetPartSide(), 2);
    EXPECT_EQ(Entry(10, 12, true, 10).GetPartSide(), 0);

    PatchDefC entry;
    entry.SetParamWheel(199, Key("AAAAAAAA-0000-0000-0000-000000000001"));
    entry.SetParamWheel(200, Key("AAAAAAAA-0000-0000-0000-000000000002"));
    // Type 199 is set a second time, which replaces its wheel instead of adding an entry, so the
    // count stays at two.
    entry.SetParamWheel(199, Key("AAAAAAAA-0000-0000-0000-000000000003"));
    ASSERT_EQ(entry.GetParamWheels().size(), 2u);
    EXPECT_EQ(entry.FindParameterEntry(199)->GetWheel(), Key("AAAAAAAA-0000-0000-0000-000000000003"));
    EXPECT_EQ(entry.FindParameterEntry(201), nullptr);
}

// Universes and the addresses in them both count from 1, with 512 addresses to a universe. For 520
// that gives (520 - 1) / 512 + 1 = 2 and (520 - 1) % 512 + 1 = 8. The highest address is 64 * 512
// = 32768, so 32769 is the first that cannot be stored.
TEST(PatchDef, AddressArithmetic)
{
    struct Case {
        std::uint32_t address, universe, within;
    } cases[] = {{1, 1, 1}, {512, 1, 512}, {513, 2, 1}, {520, 2, 8}, {1025, 3, 1}, {32768, 64, 512}};
    for (const Case& c : cases) {
        EXPECT_EQ(DmxUniverse(c.address), c.universe) << c.address;
        EXPECT_EQ(DmxAddressInUniverse(c.address), c.within) << c.address;
        EXPECT_EQ(DmxAbsoluteAddress(c.universe, c.within), c.address);
    }
    EXPECT_TRUE(IsStorableDmxAddress(32768));
    EXPECT_FALSE(IsStorableDmxAddress(32769));
}

// Without doubling, the toggle switches between the universe form and plain numbers. For the upper
// part B, the plain text shows the lower part's range: 100-105 with doubling 50 reads "50-55 B",
// the end being 50 + (105 - 100), and the toggle brings back its own 100-105. A single address is
// written without a range.
TEST(PatchDef, AddressTexts)
{
    struct Case {
        std::uint32_t start, end, doubling;
        bool universeForm, toggle;
        const char* text;
    } cases[] = {
        {1, 12, 0, true, false, "1/1-12"},
        {520, 530, 0, true, false, "2/8-18"},
        {1025, 1025, 0, true, false, "3/1"},
        {520, 530, 0, false, false, "520-530"},
        {520, 530, 0, true, true, "520-530"},
        {513, 513, 0, true, false, "2/1"},
        {513, 513, 0, true, true, "513"},
        {100, 105, 50, false, false, "50-55 B"},
        {100, 105, 50, false, true, "100-105 B"},
        {50, 55, 100, true, false, "1/50-55 A"},
        {32768, 32768, 0, true, false, "64/512"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressText(Entry(c.start, c.end, c.universeForm, c.doubling), c.toggle), c.text) << c.text;
}

// The size passed is 4 although the array has 6 bytes, so a write past the limit would hit
// buffer[4] and not foreign memory. Of "2/8-18" three characters fit beside the terminator, which
// leaves "2/8".
TEST(PatchDef, AddressTextStaysInsideTheBuffer)
{
    const PatchDefC entry = Entry(520, 530, true);
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    entry.FormatAddress(buffer, 4, false);
    EXPECT_STREQ(buffer, "2/8");
    EXPECT_EQ(buffer[4], 'x');
    entry.FormatAddress(nullptr, 10, false); // nothing happens
}

// Nearly every field gets a value other than its default, because a field that the archive dropped
// would otherwise come back as the default and still look equal.
TEST(PatchDef, ArchiveRoundTripKeepsEverythingButSlotGroups)
{
    PatchDefC entry;
    entry.SetChannel(17);
    entry.SetLabel("Spot SR");
    entry.SetFixtureType(Key("01234567-89AB-CDEF-0123-456789ABCDEF"));
    entry.SetAddress(520);
    entry.SetEndAddress(535);
    entry.SetUniverseForm(false);
    entry.SetDoublingAddress(20520);
    entry.SetDeviceType(Key("FEDCBA98-7654-3210-FEDC-BA9876543210"));
    entry.SetDeviceLabel("Rack 2");
    entry.SetSubDevice(3);
    entry.SetDevice(CID::CIDFromText("00112233-4455-6677-8899-AABBCCDDEEFF"));
    entry.SetExtraText("extra");
    entry.SetProportion(80);
    entry.SetCurve(9010000.0);
    entry.SetInvertTilt(true);
    entry.SetSwapPanTilt(true);
    entry.SetText(1, "Gel R02");
    entry.SetNotes("check lamp");
    entry.SetFlag(true);
    entry.SetParamWheel(199, Key("AAAAAAAA-0000-0000-0000-000000000001"));
    auto groups = std::make_unique<PatchParamWheelC::SlotGroups>(1);
    entry.FindParameterEntry(199)->SetSlotGroups(std::move(groups));

    std::vector<unsigned char> bytes = StoreInMemory(entry);
    PatchDefC loaded;
    ASSERT_TRUE(LoadFromMemory(loaded, bytes));
    EXPECT_FALSE(loaded.Equals(entry)); // the slot groups are not stored
    // Removing the groups from the original takes away the one expected difference, so equality
    // now shows that the other compared fields survived.
    entry.FindParameterEntry(199)->SetSlotGroups(nullptr);
    EXPECT_TRUE(loaded.Equals(entry));
    EXPECT_EQ(loaded.GetDeviceType(), entry.GetDeviceType());
    EXPECT_EQ(loaded.GetSubDevice(), 3);

    // A default entry (null labels, texts 0 to 3 unset) comes back equal.
    PatchDefC plain;
    bytes = StoreInMemory(plain);
    PatchDefC plainLoaded;
    ASSERT_TRUE(LoadFromMemory(plainLoaded, bytes));
    EXPECT_TRUE(plainLoaded.Equals(plain));
    EXPECT_EQ(plainLoaded.GetSubDevice(), -1);
}

TEST(PatchDef, FileArchiveRoundTrip)
{
    ShowObjectTest::LogRoot root;
    PatchDefC entry;
    entry.SetChannel(5);
    entry.SetAddress(1);
    entry.SetEndAddress(12);
    entry.SetParamWheel(200, Key("AAAAAAAA-0000-0000-0000-000000000002"));
    const std::int32_t version = 5;
    {
        TambFile writer;
        ASSERT_TRUE(writer.Open("D:\\patch.dat", TambFile::OPEN_CREATE, false, &version));
        entry.Serialize(writer);
        writer.Close();
    }
    TambFile reader;
    ASSERT_TRUE(reader.Open("D:\\patch.dat", TambFile::OPEN_READ, false, nullptr));
    PatchDefC loaded;
    ASSERT_TRUE(loaded.Serialize(reader));
    EXPECT_TRUE(loaded.Equals(entry));
    EXPECT_FALSE(reader.HasError());
}

// One target is used for all cases, so a load that takes over even part of a damaged entry shows
// at once or in a later round. The result must be false while found is true: an entry was there,
// but it was refused.
TEST(PatchDef, DamagedArchiveLeavesTheEntryAsItWas)
{
    ShowObjectTest::LogRoot root;
    PatchDefC target;
    target.SetLabel("kept");
    target.SetAddress(7);

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"cut short", RawEntry(100, 110, 0, 0, 60)},
        {"start beyond the highest address", RawEntry(32769, 32769, 0, 0)},
        {"end beyond the highest address", RawEntry(32760, 32800, 0, 0)},
        {"text count above five", RawEntry(100, 110, 6, 0)},
        {"negative text count", RawEntry(100, 110, -1, 0)},
        {"wheel count beyond the data", RawEntry(100, 110, 0, 1000000)},
    };
    for (const Case& c : cases) {
        bool found = false;
        EXPECT_FALSE(LoadFromMemory(target, c.bytes, &found)) << c.what;
        EXPECT_TRUE(found) << c.what;
        EXPECT_STREQ(target.GetLabel(), "kept") << c.what;
        EXPECT_EQ(target.GetAddress(), 7u) << c.what;
    }
    EXPECT_NE(root.AssertLog().find("Damaged patch entry dropped"), std::string::npos);

    // The last address there is loads.
    ASSERT_TRUE(LoadFromMemory(target, RawEntry(32760, 32768, 5, 1)));
    // 32768 is accepted where 32769 was refused, which pins the limit from both sides. The good
    // load also replaces the whole entry: the label "kept" gives way to the stored null.
    EXPECT_EQ(target.GetEndAddress(), 32768u);
    EXPECT_EQ(target.GetLabel(), nullptr);
    EXPECT_STREQ(target.GetTextField(4), "t4");
    ASSERT_EQ(target.GetParamWheels().size(), 1u);
}

// Command items and command item lists: building, typed targets, copying,
// clearing, and their archive, including items of unknown kinds.

#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

#include <string>

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Text/CommandKeywords.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"

using namespace ShowObjectTest;

namespace {

// Common setup for tests that look up key names. A new fixture is built for each test, so the
// names are there whichever tests run and in whatever order.
class CommandItems : public ::testing::Test {
protected:
    CommandItems()
    {
        // The key names copy the keyword buffers at their first look-up.
        FillCommandKeywords();
    }

    LogRoot m_root; // the assertion log of cut texts and bad counts lies here
};

// Reduces a list to the kinds of its items in order: 0 for a key, 1 for a text, 2 for a number.
// One comparison then checks count and order together.
std::vector<int> Kinds(const CommandItemListC& list)
{
    std::vector<int> kinds;
    for (const CommandItemC& item : list.Items())
        kinds.push_back(item.GetKind());
    return kinds;
}

} // namespace

TEST_F(CommandItems, ItemsTakeTheirNumberAndTextByKind)
{
    // A key is built from its code alone; the text is looked up from 66, and the second argument
    // is kept as the value.
    const CommandItemC key(66, 9);
    EXPECT_EQ(key.GetKind(), CommandItemC::KIND_KEY);
    EXPECT_EQ(key.GetNumber(), 66);
    EXPECT_STREQ(key.GetText(), "GoTo__Cue");
    EXPECT_EQ(key.GetValue(), 9);
    EXPECT_FALSE(key.GetExtra());
    EXPECT_STREQ(CommandItemC(609, 0).GetText(), ""); // a key without a name

    struct Case {
        const char* text;
        int kind;
        int number;
    };
    // Kind 2 reads the leading digits of the text, so "7 Thru" gives 7 and "abc" gives 0. Kind 1
    // does not read the text as a number and reports -1 even for "12". The text itself is kept
    // unchanged in each case.
    for (const Case& c : {Case{"12", 2, 12}, Case{"abc", 2, 0}, Case{"12", 1, -1}, Case{"7 Thru", 2, 7}}) {
        const CommandItemC item(c.text, c.kind, 0);
        EXPECT_EQ(item.GetNumber(), c.number) << c.text << " kind " << c.kind;
        EXPECT_STREQ(item.GetText(), c.text);
    }

    const CommandItemC number = CommandItemC::Number(-42, 3);
    EXPECT_EQ(number.GetKind(), CommandItemC::KIND_NUMBER);
    EXPECT_EQ(number.GetNumber(), -42);
    EXPECT_STREQ(number.GetText(), "-42");

    const std::string longText(120, 'x');
    // An item holds at most 79 characters; of the 120 given here the rest is cut off.
    EXPECT_EQ(std::string(CommandItemC(longText.c_str(), 1, 0).GetText()), longText.substr(0, 79));
}

TEST_F(CommandItems, EveryAddReportsAndClearReportsOnceWhenThereWereItems)
{
    CountingOwner owner;
    CommandItemListC list;
    list.SetOwner(&owner, false);
    // Clearing a list that is already empty must not report a change to the owner.
    list.Clear();
    EXPECT_TRUE(owner.keys.empty());
    list.AddKey(26, true, 1);
    list.AddText("5", 1, false, 1);
    list.AddNumber(3, false, 1);
    EXPECT_EQ(owner.keys.size(), 3u);
    EXPECT_TRUE(list.Items()[0].GetExtra());
    list.Clear();
    // Three adds gave three reports, and clearing three items adds just one more.
    EXPECT_EQ(owner.keys.size(), 4u);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(CommandItems, TypedTargetsStartWithTheirKey)
{
    struct Case {
        int type;
        double list;
        int key;
    };
    // Only type 3 chooses its key by list number: 1 to 4 give 116, 117, 114 and 115, which do not
    // run in list order. The unknown type 99 falls back to 26, the key of type 1.
    const Case cases[] = {{1, 1, 26},   {2, -1, 28},  {3, 1, 116},  {3, 2, 117}, {3, 3, 114},
                          {3, 4, 115},  {4, -1, 119}, {5, -1, 16},  {10, -1, 118}, {13, -1, 102},
                          {34, -1, 103}, {36, -1, 159}, {99, -1, 26}};
    for (const Case& c : cases)
        EXPECT_EQ(CommandItemListC::TypedKeyCode(c.type, c.list), c.key) << "type " << c.type;

    CommandItemListC list;
    TObjectId cue;
    // Object numbers are stored times 10000, so 15000 in list 3 is shown as "3 / 1.5".
    cue.Set(15000.0, 3.0);
    list.AddTyped(1, cue, true, 5);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Items()[0].GetNumber(), 26);
    EXPECT_STREQ(list.Items()[0].GetText(), "Cue");
    // The extra flag passed to AddTyped goes to the leading key only; the text item after it stays
    // without it.
    EXPECT_TRUE(list.Items()[0].GetExtra());
    EXPECT_EQ(list.Items()[1].GetKind(), CommandItemC::KIND_TEXT);
    EXPECT_STREQ(list.Items()[1].GetText(), "3 / 1.5");
    EXPECT_FALSE(list.Items()[1].GetExtra());
    EXPECT_EQ(list.Items()[1].GetValue(), 5);

    TObjectId palette;
    palette.Set(20000.0, 3.0);
    list.Clear();
    list.AddTyped(3, palette, false, 0);
    // List 3 still matters for a palette: it picks key 114 here, even though the text leaves it
    // out.
    EXPECT_EQ(list.Items()[0].GetNumber(), 114);
    EXPECT_STREQ(list.Items()[0].GetText(), "Color__Palette");
    EXPECT_STREQ(list.Items()[1].GetText(), "2"); // the list is shown for cues only
}

TEST_F(CommandItems, CopyRebuildsTheItemsAndAssignTakesTheLabel)
{
    // This constructor starts the list with key 26, so the two adds below make the kinds 0, 1, 2.
    CommandItemListC source(26, false, 0);
    source.AddText("1.5", 1, true, 2);
    source.AddNumber(7, false, 3);
    source.SetNumber(4.0);
    source.SetLabel("Opening");

    // The copy constructor takes the items with their flags and numbers, but not the list's own
    // identity: number and label stay at their defaults, -1 and empty.
    const CommandItemListC copy(source);
    EXPECT_EQ(copy.GetNumber(), -1.0);
    EXPECT_STREQ(copy.GetLabel(), "");
    EXPECT_EQ(Kinds(copy), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(copy.Items()[1].GetExtra());
    EXPECT_EQ(copy.Items()[2].GetNumber(), 7);

    CommandItemListC target;
    target.SetNumber(9.0);
    target.AddKey(100, false, 0);
    // Assign replaces the target's items, so key 100 disappears, and takes over the label. The
    // target keeps its own number 9.
    target.Assign(source);
    EXPECT_EQ(target.GetNumber(), 9.0);
    EXPECT_STREQ(target.GetLabel(), "Opening");
    EXPECT_EQ(Kinds(target), (std::vector<int>{0, 1, 2}));
    EXPECT_STREQ(target.Items()[1].GetText(), "1.5");
}

TEST_F(CommandItems, ListArchiveRoundTripsAndDropsUnknownKinds)
{
    CommandItemListC stored(26, false, 1);
    stored.AddText("2", 1, true, 2);
    stored.AddNumber(12, false, 3);
    stored.SetNumber(5.0);
    stored.SetLabel("Macro five");

    TambFile writer;
    ASSERT_TRUE(writer.OpenMemoryForWrite(false, nullptr));
    stored.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, nullptr));
    CommandItemListC loaded;
    loaded.AddKey(100, false, 0); // replaced by the load
    loaded.Serialize(reader);
    EXPECT_EQ(loaded.GetNumber(), 5.0);
    EXPECT_STREQ(loaded.GetLabel(), "Macro five");
    ASSERT_EQ(Kinds(loaded), (std::vector<int>{0, 1, 2}));
    EXPECT_STREQ(loaded.Items()[0].GetText(), "Cue");
    EXPECT_TRUE(loaded.Items()[1].GetExtra());
    EXPECT_EQ(loaded.Items()[2].GetNumber(), 12);
    EXPECT_EQ(loaded.Items()[2].GetValue(), 3);

    // A macro whose middle item is of a kind this build does not know.
    TambFile crafted;
    ASSERT_TRUE(crafted.OpenMemoryForWrite(false, nullptr));
    // The list header ends with the item count, 3. Each item then follows as number, text, kind,
    // value and extra flag, so the unknown kind 7 is the third field of the second item.
    crafted.StoreDouble(6.0).StoreString("odd").StoreInt(-1).StoreInt(3);
    crafted.StoreInt(26).StoreString("Cue").StoreInt(0).StoreInt(0).StoreBool(false);
    crafted.StoreInt(1).StoreString("??").StoreInt(7).StoreInt(0).StoreBool(false);
    crafted.StoreInt(-1).StoreString("4").StoreInt(1).StoreInt(0).StoreBool(true);
    data = crafted.GetMemoryData(size);
    TambFile craftedReader;
    ASSERT_TRUE(craftedReader.OpenMemoryForRead(data, size, false, nullptr));
    CommandItemListC odd;
    odd.Serialize(craftedReader);
    // The unknown item must be read to its end before it is dropped. Otherwise the fields of the
    // next one would be misaligned and "4" with its extra flag would not arrive intact.
    EXPECT_EQ(Kinds(odd), (std::vector<int>{0, 1}));
    EXPECT_STREQ(odd.Items()[1].GetText(), "4");
    EXPECT_TRUE(odd.Items()[1].GetExtra());
}

TEST_F(CommandItems, ItemCountBeyondTheDataLoadsNothing)
{
    TambFile crafted;
    ASSERT_TRUE(crafted.OpenMemoryForWrite(false, nullptr));
    // The count claims two billion items while the data holds one. The load must refuse the count
    // as a whole, so not even the complete first item is kept.
    crafted.StoreDouble(1.0).StoreString("").StoreInt(-1).StoreInt(2000000000);
    crafted.StoreInt(26).StoreString("Cue").StoreInt(0).StoreInt(0).StoreBool(false);
    std::uint32_t size = 0;
    const unsigned char* data = crafted.GetMemoryData(size);
    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, nullptr));
    CommandItemListC list;
    list.Serialize(reader);
    EXPECT_TRUE(list.IsEmpty());

    TambFile negative;
    ASSERT_TRUE(negative.OpenMemoryForWrite(false, nullptr));
    // A negative count is treated the same way and leaves the list empty.
    negative.StoreDouble(1.0).StoreString("").StoreInt(-1).StoreInt(-5);
    data = negative.GetMemoryData(size);
    TambFile negativeReader;
    ASSERT_TRUE(negativeReader.OpenMemoryForRead(data, size, false, nullptr));
    list.Serialize(negativeReader);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(CommandItems, MacroListAppendsByMacroNumber)
{
    MacroListC macros;
    RecordingObserver observer;
    macros.AddObserver(&observer);
    // The first argument is the macro number, and the macro is created when it does not exist yet.
    // Two adds to 3 and one to 4 therefore make two macros.
    EXPECT_TRUE(macros.AddKey(3, 26, false));
    EXPECT_TRUE(macros.AddText(3, "1", false));
    EXPECT_TRUE(macros.AddNumber(4, 12, true));
    // Macro number 0 is refused and nothing is added.
    EXPECT_FALSE(macros.AddKey(0, 26, false));
    EXPECT_TRUE(macros.GetReservedFlag());
    EXPECT_EQ(macros.GetChangeCode(), 13);
    ASSERT_NE(macros.FindOrCreate(3, false), nullptr);
    EXPECT_EQ(Kinds(*macros.FindOrCreate(3, false)), (std::vector<int>{0, 1}));
    EXPECT_TRUE(observer.calls.empty()); // deferred
    macros.DispatchChanges();
    // Changes are gathered per macro: the two adds to macro 3 arrive as one report, followed by
    // one for macro 4.
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{3, 4}));

    // The copy gets the items of macro 3 but carries the destination number 8.
    CommandItemListC* copy = macros.CopyOrMove(3, 8, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Kinds(*copy), (std::vector<int>{0, 1}));
    EXPECT_EQ(copy->GetNumber(), 8.0);
}

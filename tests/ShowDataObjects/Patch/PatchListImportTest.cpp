/*
 * Checks the two text imports of a show: a tab-separated patch list and an ASCII show file. The
 * patch list tests write a list under a temporary root, import it into a show that already holds
 * one channel and one group, and compare the whole patch afterwards. A successful import replaces
 * the show, while a failed one must leave it as it was. The ASCII tests install a fake reader
 * through the factory and look at the bytes it was handed. That fake reports through a shared
 * static log, which has to be reset before use.
 */
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include "Common/LogDirectory.h"
#include "ShowDataObjects/AsciiFileStreamC.h"
#include "ShowDataObjects/AsciiShowImport.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Patch/PatchListImport.h"
#include "ShowDataObjects/UsittAsciiReaderC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace ShowDataTest;

namespace {

constexpr const char* kList = "D:\\Lists\\patch.txt";

// The defaulted comparison lets a test check the complete patch in one step, so entries that
// should not be there fail it as well.
struct EntryView {
    std::uint32_t channel;
    std::uint32_t start;
    std::uint32_t end;
    std::string notes;
    bool operator==(const EntryView&) const = default;
};

// Null notes become "<null>", which keeps them distinct from empty ones when entries are compared.
std::string Text(const char* text)
{
    return text == nullptr ? std::string("<null>") : std::string(text);
}

class PatchListImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_root.Path() + "/d");
        ReadLogDirectory();
        // The show before the import: a patched channel and a group.
        Patch(m_show, 99, nullptr, 300, 300);
        m_show.FindGroup(1.0, true);
        // The records of clearing are emptied after the preparation, so that what the tests find
        // in them comes from the import alone.
        m_show.showFile.clears.clear();
        m_show.information.clears = 0;
    }

    bool Import(const std::string& contents)
    {
        TempVekRoot::WriteFile(m_root.Mapped(kList), contents);
        return ImportPatchList(kList, &m_show);
    }

    // The result follows the order of ByChannel, so the expected lists have to name their entries
    // in that order: by channel, and the parts of channel 5 by their position.
    std::vector<EntryView> Entries()
    {
        std::vector<EntryView> out;
        for (const auto& [channel, entry] : m_show.GetPatch()->ByChannel())
            out.push_back({entry->GetChannel(), entry->GetAddress(), entry->GetEndAddress(), Text(entry->GetNotes())});
        return out;
    }

    // Covers the patch, the group and both records of clearing. A show that was cleared and then
    // refilled would still fail on the records.
    void ExpectShowUntouched()
    {
        EXPECT_EQ(Entries(), (std::vector<EntryView>{{99, 300, 300, "<null>"}}));
        EXPECT_NE(m_show.GetGroupList()->Find(1.0), nullptr);
        EXPECT_TRUE(m_show.showFile.clears.empty());
        EXPECT_EQ(m_show.information.clears, 0);
    }

    TempVekRoot m_root;
    TestShowData m_show;
};

} // namespace

TEST_F(PatchListImportTest, ListReplacesTheShowWithItsLights)
{
    ASSERT_TRUE(Import("Device Type\tChannel\tDimmer\tPurpose\n"
                       "Light\t12\t2/5\tWash\n"));
    // "2/5" is address 5 of universe 2: (2 - 1) * 512 + 5 = 517. A light takes one address, so
    // start and end are equal.
    EXPECT_EQ(Entries(), (std::vector<EntryView>{{12, 517, 517, "Wash"}}));
    EXPECT_EQ(m_show.GetGroupList()->Find(1.0), nullptr) << "the list replaces the whole show";
    EXPECT_EQ(m_show.showFile.clears, std::vector<bool>{false});
    EXPECT_EQ(m_show.information.clears, 1);

    const PatchDefC* entry = m_show.GetPatch()->GetByChannel(12, -1, false);
    ASSERT_NE(entry, nullptr);
    char key[CUUID::TEXT_SIZE] = {};
    entry->GetFixtureType().ToString(key);
    EXPECT_STREQ(key, "1631553D-CE8B-416F-B9C8-D8269CBA7F43");
}

// The columns stand in a different order here, and the first row has a cell more than the header.
// Only the exact type "Light" counts, which drops "light", "Lights" and the row that ends before
// its type cell. Channels 6 and 7 are kept without an address, as an empty or zero dimmer gives 0.
TEST_F(PatchListImportTest, RowsAreTakenByTheirColumnNames)
{
    const std::string sixty(60, 'p');
    ASSERT_TRUE(Import("Template\tColor\tCircuit#\tCircuit Name\tPurpose\tDimmer\tChannel\tDevice Type\r\n"
                       "Gobo 7\tR02\tA-1\tFOH left\t" + sixty + "\t10\t5\tLight\textra\r\n"
                       "\t\t\t\tSecond row\t10\t5\tLight\r\n"     // repeats channel 5 at 10
                       "\t\t\t\tOther part\t11\t5\tLight\r\n"     // channel 5's part 2
                       "\t\t\t\tNo dimmer\t\t6\tLight\r\n"
                       "\t\t\t\tZero dimmer\t0\t7\tLight\r\n"
                       "\t\t\t\tLower case\t20\t8\tlight\r\n"
                       "\t\t\t\tPlural\t21\t9\tLights\r\n"
                       "\t\t\t\tShort row\t22\r\n"));
    // Notes hold at most 39 characters, so the 60 letters are cut. The repeated row for channel 5
    // at 10 adds nothing, and its "Second row" does not replace the first notes.
    EXPECT_EQ(Entries(), (std::vector<EntryView>{{5, 10, 10, sixty.substr(0, 39)},
                                                 {5, 11, 11, "Other part"},
                                                 {6, 0, 0, "No dimmer"},
                                                 {7, 0, 0, "Zero dimmer"}}));
    const PatchDefC* first = m_show.GetPatch()->GetByChannel(5, 1, false);
    ASSERT_NE(first, nullptr);
    // Circuit name, circuit number, color and template go to texts 0 to 3 in this order, whatever
    // their order in the file.
    EXPECT_EQ(Text(first->GetTextField(0)), "FOH left");
    EXPECT_EQ(Text(first->GetTextField(1)), "A-1");
    EXPECT_EQ(Text(first->GetTextField(2)), "R02");
    EXPECT_EQ(Text(first->GetTextField(3)), "Gobo 7");
}

TEST_F(PatchListImportTest, MissingColumnReadsTheFirstOne)
{
    // Without "Purpose" the notes come from the first column.
    ASSERT_TRUE(Import("Device Type\tChannel\tDimmer\n"
                       "Light\t3\t1/3\n"));
    EXPECT_EQ(Entries(), (std::vector<EntryView>{{3, 3, 3, "Light"}}));
}

// The 12000 letters go beyond what one read takes in. The remaining pieces must not turn into rows
// of their own, so exactly one entry is expected.
TEST_F(PatchListImportTest, OverlongLineIsReadInPieces)
{
    ASSERT_TRUE(Import("Device Type\tChannel\tDimmer\tPurpose\n"
                       "Light\t4\t40\t" + std::string(12000, 'x') + "\n"));
    EXPECT_EQ(Entries(), (std::vector<EntryView>{{4, 40, 40, std::string(39, 'x')}}));
}

// In the last case "65/1" is 64 * 512 + 1 = 32769, one above the highest address, and 40000 is
// beyond it too. Unlike an empty dimmer, which still gives a channel without an address, such a
// row is dropped, and with no row left the import fails.
TEST_F(PatchListImportTest, NothingToImportLeavesTheShowAsItWas)
{
    struct Case {
        const char* what;
        std::string contents;
    } cases[] = {
        {"empty file", ""},
        {"header only", "Device Type\tChannel\tDimmer\tPurpose\n"},
        {"no light", "Device Type\tChannel\tDimmer\nDimmer rack\t1\t1\nlight\t2\t2\n"},
        {"no known column", "Type\tChan\tDim\nLight\t1\t1\n"},
        {"negative channel only", "Device Type\tChannel\tDimmer\nLight\t-4\t1\n"},
        {"dimmer beyond the last universe only", "Device Type\tChannel\tDimmer\nLight\t5\t65/1\nLight\t6\t40000\n"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Import(c.contents)) << c.what;
        ExpectShowUntouched();
    }
    EXPECT_FALSE(ImportPatchList("D:\\Lists\\missing.txt", &m_show));
    ExpectShowUntouched();
}

// Plain numbers are read up to the first character that does not belong to them, so " 7 dimmers"
// gives 7. A universe without an address counts as address 0: "3/" is 2 * 512 = 1024. Values that
// do not fit an int give 0, as with 5000000/1, where 4999999 * 512 is above 2147483647.
TEST(PatchListAddress, PlainNumbersAndUniverseAddresses)
{
    struct Case {
        const char* cell;
        int value;
    } cases[] = {
        {"12", 12},
        {" 7 dimmers", 7},
        {"-4", -4},
        {"abc", 0},
        {"", 0},
        {"2/5", 517},
        {"1/1", 1},
        {"3/", 1024},
        {"/5", -512},
        {"99999999999", 0},
        {"5000000/1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePatchListAddress(c.cell), c.value) << '"' << c.cell << '"';
    EXPECT_EQ(ParsePatchListAddress(nullptr), 0);
}

namespace {

struct ReaderLog {
    std::string read;
    IShowDataC* showData = nullptr;
    int imports = 0;
    bool accept = false;
};

// The reader is made by a plain function without arguments, so a test cannot hand it an object to
// report to. A function-local static serves both sides instead and keeps its contents between
// imports.
ReaderLog& Log()
{
    static ReaderLog log;
    return log;
}

class FakeUsittReaderC : public UsittAsciiReaderC {
public:
    bool Import(UsittAsciiSourceC& source, IShowDataC* showData) override
    {
        ++Log().imports;
        Log().showData = showData;
        // A buffer of four bytes forces many reads for a short file, so the test also covers how
        // the pieces join up.
        char buffer[4];
        int length = sizeof buffer;
        while (source.Read(buffer, &length) && length > 0) {
            Log().read.append(buffer, static_cast<std::size_t>(length));
            // Read uses length both ways: room on the way in, bytes delivered on the way out. It
            // must be set back before each call, or a short read would shrink all that follow.
            length = sizeof buffer;
        }
        source.ReportError(12, 4);
        return Log().accept;
    }
};

std::unique_ptr<UsittAsciiReaderC> MakeFakeReader()
{
    return std::make_unique<FakeUsittReaderC>();
}

} // namespace

TEST(AsciiShowImport, FileGoesToTheReaderAsTextAndFailuresAreReported)
{
    TempVekRoot root;
    TestShowData show;
    Log() = ReaderLog();
    TempVekRoot::WriteFile(root.Mapped("D:\\show.asc"), "Ident 3:0\r\nClear\rX\nEnd\r\n");

    // No reader installed yet: nothing can be imported.
    const UsittAsciiReaderFactory previous = SetUsittAsciiReaderFactory(nullptr);
    EXPECT_FALSE(ImportAsciiShowFile("D:\\show.asc", &show));

    SetUsittAsciiReaderFactory(&MakeFakeReader);
    EXPECT_FALSE(ImportAsciiShowFile("D:\\missing.asc", &show)) << "an unopened file is a failure";
    // The count stays at 0 because a file that cannot be opened must fail before the reader is
    // asked.
    EXPECT_EQ(Log().imports, 0);

    EXPECT_FALSE(ImportAsciiShowFile("D:\\show.asc", &show)) << "a refused file is a failure";
    EXPECT_EQ(Log().imports, 1);
    EXPECT_EQ(Log().showData, &show);
    // Checked before the second import, since the log appends and would then hold the text twice.
    // The lone "\r" shows that line ends are not converted.
    EXPECT_EQ(Log().read, "Ident 3:0\r\nClear\rX\nEnd\r\n") << "the reader gets the bytes as they stand";
    Log().accept = true;
    EXPECT_TRUE(ImportAsciiShowFile("D:\\show.asc", &show));
    // The factory is global, so the earlier one is put back for tests that run later in the same
    // process.
    SetUsittAsciiReaderFactory(previous);

    AsciiFileStreamC closed("D:\\missing.asc");
    char buffer[8];
    int length = sizeof buffer;
    // On a file that did not open, Read fails and also sets the length to 0, so a caller that
    // looks only at the length stops too. Errors and notes are still collected.
    EXPECT_FALSE(closed.Read(buffer, &length));
    EXPECT_EQ(length, 0);
    closed.ReportError(10, 3);
    closed.ReportNote("dropped");
    ASSERT_EQ(closed.GetErrors().size(), 1u);
    EXPECT_EQ(closed.GetErrors()[0].code, 10);
    EXPECT_EQ(closed.GetErrors()[0].line, 3);
    EXPECT_EQ(closed.GetNotes(), std::vector<std::string>{"dropped"});
}

// The hard-key table: which lines of the two device files and the key-event
// table make an entry, the log of missing files, the readable names and the
// case-blind order, and the look-ups.

#include "ShellFixture.h"

#include "Common/LogDirectory.h"
#include "XPE/Qel_Launch/KeyCodes.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks how the hard-key table is built from small files written under the test's own root. The
// two device files supply the names that exist on the panel, the key-event table ties names to
// ids, and an entry needs both. Tests write the files, call LoadFrom, then read the table through
// its static look-ups and the shell log for complaints. The table is static and outlives a test,
// which is why TearDown has to load from a folder that does not exist.
class KeyCodesTest : public ShellFixture {
protected:
    void TearDown() override
    {
        KeyCodes::LoadFrom("C:\\NoSuchFolder\\"); // leaves the table empty for the next test
        ShellFixture::TearDown();
    }

    void Write(const char* file, const std::string& text)
    {
        // FOLDER must end with its separator, since the file name is simply appended; Mapped turns
        // the Windows path into one below the test's root.
        TempVekRoot::WriteFile(root.Mapped(std::string(KeyCodes::FOLDER) + file), text);
    }

    // Keeps the table's own order, so comparing the result also checks the sorting. Indexes whose
    // look-up gives null are left out.
    static std::vector<std::pair<int, std::string>> Table()
    {
        std::vector<std::pair<int, std::string>> entries;
        for (int i = 0; i < KeyCodes::Count(); ++i)
            if (const KeyCode* entry = KeyCodes::GetByIndex(i))
                entries.emplace_back(entry->code, entry->Name());
        return entries;
    }
};

TEST_F(KeyCodesTest, EntriesComeFromDeviceNamesEventIdsAndKeyNames)
{
    // The name is what follows the second comma, blanks included, with "T" or "F" before it making
    // no difference. Lines without a comma and empty lines give no name, a "\r\n" ending is
    // stripped, and the last line of the second file counts without a line end.
    Write("KeyModuleA.dev", "12,T,Go\n13,T, Live\nno comma\n\n5,F,Arrow_Left\r\n3,F,Digit0\n7,F,Ghost\n");
    Write("KeyModuleB.dev", "1,F,Key_38\n4,F,SHEET\n9,F,Page_Mode");
    Write("TambKeyEventTable.def",
          "Go,62\n"          // a device name: the key name of 62
          "Live,44\n"        // the device carries " Live", with its blank
          "Go,-1\n"          // negative
          "Go 62\n"          // no comma
          "Preview,45\n"     // on no device file
          "Ghost,900\n"      // an id without a key name
          "Digit0,0\n"       // the digit 0: never a face-panel key
          "Arrow_Left, 58\n" // leading blanks of the id skipped
          "Key_38,38\n\n"    // the carriage return's key
          "SHEET,209\nPage_Mode,120x\n");
    KeyCodes::LoadFrom(KeyCodes::FOLDER);
    // Sorted by shown name, not by id or file order. The name comes from the id: "Key_38" with id
    // 38 is shown as "Enter". "120x" is read as 120, because the number ends at the first other
    // character.
    const std::vector<std::pair<int, std::string>> expected = {
        {58, "Arrow Left"}, {38, "Enter"}, {62, "Go"}, {120, "Scroll Lock"}, {209, "Tab"}};
    EXPECT_EQ(Table(), expected);
    EXPECT_EQ(KeyCodes::Count(), 5);
    EXPECT_STREQ(KeyCodes::NameForCode(209), "Tab");
    // 44 is absent because "Live" in the event table does not equal " Live" from the device file.
    EXPECT_EQ(KeyCodes::NameForCode(44), nullptr);
    EXPECT_EQ(KeyCodes::NameForCode(0), nullptr);
    EXPECT_EQ(ShellLog().find("Could not"), std::string::npos) << ShellLog();
}

TEST_F(KeyCodesTest, MissingFilesAreLoggedAndLeaveTheTableEmpty)
{
    struct Row {
        const char* name;
        bool deviceA;
        bool deviceB;
        bool events;
        std::vector<std::string> logged;   // in order
        std::vector<std::string> unlogged; // never
        int count;
    };
    // The log gives the Windows path, not the mapped one below the test's root.
    const std::string a = "Could not load vek hard keys file (C:\\Program Files\\QEL\\VEK\\KeyModuleA.dev)";
    const std::string b = "Could not load vek hard keys file (C:\\Program Files\\QEL\\VEK\\KeyModuleB.dev)";
    const std::string none = "Could not find any hard keys";
    const std::string table = "Could not load vek definition file (C:\\Program Files\\QEL\\VEK\\TambKeyEventTable.def)";
    // The "Could not find any" line is about the device files alone: in the last row the table
    // also ends up empty, yet only the two missing files are logged.
    const Row rows[] = {
        {"both device files missing", false, false, true, {a, b, none}, {table}, 0},
        {"one device file is enough", false, true, true, {a}, {b, none, table}, 1},
        {"no key-event table", true, false, false, {b, table}, {a, none}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Files and log of the row before are removed, or they could satisfy or spoil the checks
        // of this one.
        std::filesystem::remove_all(root.Mapped(KeyCodes::FOLDER));
        std::filesystem::remove(root.Mapped("D:\\VekShellLog.txt"));
        if (row.deviceA)
            Write("KeyModuleA.dev", "1,F,Go\n");
        if (row.deviceB)
            Write("KeyModuleB.dev", "1,F,Go\n");
        if (row.events)
            Write("TambKeyEventTable.def", "Go,62\n");
        KeyCodes::LoadFrom(KeyCodes::FOLDER);
        EXPECT_EQ(KeyCodes::Count(), row.count);
        const std::string log = ShellLog();
        std::size_t at = 0;
        for (const std::string& line : row.logged) {
            // Each search starts where the last line was found, so the messages must come in the
            // listed order.
            at = log.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << "\n" << log;
        }
        for (const std::string& line : row.unlogged)
            EXPECT_EQ(log.find(line), std::string::npos) << line;
    }
}

TEST_F(KeyCodesTest, OverlongLinesAreSkippedWholeAndLogged)
{
    const std::string limit(KeyCodes::MAX_LINE, ' ');
    // Read in pieces, the tail of each long line would be a name or an entry.
    Write("KeyModuleA.dev", "1,F," + std::string(KeyCodes::MAX_LINE, 'x') + ",Live\n2,F,Go\n");
    // The first line has 1023 + 5 = 1028 characters and is dropped whole, although it ends in a
    // valid "Go,62". The second is "Go,62" padded with blanks to exactly 1023 and is read, which
    // gives the single entry.
    Write("TambKeyEventTable.def",
          std::string(KeyCodes::MAX_LINE, 'y') + "Go,62\n" + ("Go,62" + limit).substr(0, KeyCodes::MAX_LINE) + "\n");
    Write("KeyModuleB.dev", "3,F,Live\n");
    KeyCodes::LoadFrom(KeyCodes::FOLDER);
    ASSERT_EQ(KeyCodes::Count(), 1) << "a line of exactly 1023 characters is read";
    EXPECT_EQ(KeyCodes::GetByIndex(0)->code, 62);
    const std::string log = ShellLog();
    EXPECT_NE(log.find("Skipped 1 line(s) of more than 1023 characters in vek hard keys file "
                       "(C:\\Program Files\\QEL\\VEK\\KeyModuleA.dev)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("(C:\\Program Files\\QEL\\VEK\\TambKeyEventTable.def)"), std::string::npos) << log;

    // The same reading as the fuzz target sees it: the long line adds nothing.
    std::set<std::string> names;
    // The result is the number of lines skipped, not of names found.
    EXPECT_EQ(KeyCodes::ReadDeviceKeyNames("1,F," + std::string(2000, 'z') + ",Go", names), 1);
    EXPECT_TRUE(names.empty());
}

TEST_F(KeyCodesTest, NamesAreMadeReadable)
{
    // Left is the raw name, right the shown one. A leading carriage return turns the whole name
    // into "Enter"; elsewhere carriage returns vanish. Underscores become blanks and leading ones
    // are dropped, but a trailing one stays, as in "Go ". The special names match by exact case,
    // so "sheet" is left alone.
    const std::pair<const char*, const char*> rows[] = {
        {"SHEET", "Tab"},     {"ShutterCat", "Shutter"}, {"Page_Mode", "Scroll Lock"},
        {"\r", "Enter"},      {"\rX", "Enter"},          {"Arrow_Left", "Arrow Left"},
        {"__Go_\r\r", "Go "}, {"sheet", "sheet"},        {"Go", "Go"},
    };
    std::vector<KeyCode> codes;
    for (const auto& [name, shown] : rows)
        codes.push_back({1, std::string(name)});
    // An entry without a name must pass through FixNames and still have none.
    codes.push_back({2, std::nullopt});
    KeyCodes::FixNames(codes);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(*codes[i].name, rows[i].second) << rows[i].first;
    EXPECT_FALSE(codes.back().name.has_value());
}

TEST_F(KeyCodesTest, SortIgnoresCaseAndLookUpsEndAtClear)
{
    std::vector<KeyCode> codes = {{1, std::string("Go")},
                                  {2, std::string("arrow up")},
                                  {3, std::string("Arrow Down")},
                                  {4, std::string("[")},
                                  {5, std::string("a")}};
    // Plain byte order would give "Arrow Down", "Go", "[", "a", "arrow up".
    std::sort(codes.begin(), codes.end(), &KeyCodes::LessByName);
    std::vector<std::string> order;
    order.reserve(codes.size());
    for (const KeyCode& code : codes)
        order.push_back(*code.name);
    // "[" lies between "Z" and "a": with the case folded it sorts before every letter.
    EXPECT_EQ(order, (std::vector<std::string>{"[", "a", "Arrow Down", "arrow up", "Go"}));

    Write("KeyModuleA.dev", "1,F,Go\n2,F,Live\n");
    // Two names share id 62; both lines make an entry, as ids are not merged.
    Write("TambKeyEventTable.def", "Go,62\nLive,44\nLive,62\n");
    KeyCodes::LoadFrom(KeyCodes::FOLDER);
    ASSERT_EQ(KeyCodes::Count(), 3) << "the same id from two lines";
    EXPECT_STREQ(KeyCodes::NameForCode(62), "Go") << "the first entry with the code";
    ReadLogDirectory(); // the assertion log goes to this test's "D:\"
    const std::string asserts = root.Mapped("D:\\VekAsserts.txt");
    // The nearest indexes outside 0 to 2. Each must log the assertion and return null; the file is
    // removed in between so that the second cannot pass on the first one's message.
    for (int index : {-1, 3}) {
        EXPECT_EQ(KeyCodes::GetByIndex(index), nullptr);
        EXPECT_NE(TempVekRoot::ReadFile(asserts).find("index>=0 && index<static_cast<int>(sm_KeyCodes.size())"),
                  std::string::npos);
        std::filesystem::remove(asserts);
    }
    KeyCodes keyCodes;
    // Clear acts on the static table and leaves its size at 3, so look-ups must cope with indexes
    // that are in range but yield null.
    keyCodes.Clear();
    EXPECT_EQ(KeyCodes::Count(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(KeyCodes::GetByIndex(index), nullptr);
    EXPECT_EQ(KeyCodes::NameForCode(62), nullptr);
}

} // namespace

// The on-screen keyboard maps: the ".keys" reader's corrections, its
// failures (an empty document, a file that does not parse, a missing
// layout) and how they are told, the built-in map that stands in, the
// accessors' asserts, and our shipped US map.

#include "Controls/KeyboardMap.h"
#include "Common/LogDirectory.h"
#include "Platform/PrivateProfile.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QString>

#include <set>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the file byte for byte. If it cannot be opened the result is an empty text and no error is
// raised here, so the failure shows up only where a test loads the copy.
std::string ShippedMap()
{
    std::ifstream file(std::string(VEK_KEYBOARD_DATA_DIR) + "/1033.keys", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test its own temporary root and an empty map. The root is declared before the map, so
// it is set up first and outlives it. Layout files are written below that root, at the place where
// the map looks for them, so Load runs through its normal path and leaves the real system alone.
class KeyboardMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log folder must exist before ReadLogDirectory runs, because AssertLog later reads
        // the assert file from it.
        std::filesystem::create_directories(m_root.Path() + "/d");
        ReadLogDirectory();
    }

    // Asks KeyboardMap for the path, so that the file is written exactly where Load(id) reads it.
    void WriteLayout(unsigned id, const std::string& text)
    {
        TempVekRoot::WriteFile(KeyboardMap::LayoutPath(id).toStdString(), text);
    }

    // Empty when nothing has asserted; several tests compare with "" to show that a case was
    // handled quietly.
    std::string AssertLog() const { return TempVekRoot::ReadFile(m_root.Path() + "/d/VekAsserts.txt"); }

    // Walks from row to key to state and gives null as soon as one step does. An index out of
    // range also writes an assert to the log, so a test that expects an empty log must ask only
    // for entries that exist.
    const KeyboardKeyState* State(int row, int key, int state) const
    {
        const KeyboardRow* r = m_map.GetRow(row);
        const KeyboardKey* k = r != nullptr ? r->GetKey(key) : nullptr;
        return k != nullptr ? k->GetState(state) : nullptr;
    }

    TempVekRoot m_root;
    KeyboardMap m_map;
};

TEST_F(KeyboardMapTest, TheFileLivesInTheSystemFolderUnderTheLayoutId)
{
    EXPECT_EQ(KeyboardMap::LayoutPath(1031).toStdString(), m_root.Path() + "/c/WINDOWS/system32/1031.keys");
}

TEST_F(KeyboardMapTest, AttributesAreReadAndCorrected)
{
    // Every key holds one kind of input: a negative scale, an action out of range, actions with a
    // name of their own, values that are no numbers, and a comment in place of a key.
    WriteLayout(1033, R"(<?xml version="1.0" encoding="UTF-8"?>
<board>
  <row>
    <key Scale="-2"><s Name="a"/><s Name="A"/></key>
    <key><s Action="9" Name="q"/></key>
    <key Scale="1.5"><s Action="6" Name="ignored"/><s Action="1" Name="ignored"/></key>
    <key Scale="wide"><s Action="x" Name="é"/><s/></key>
    <!-- a comment is a key without states -->
  </row>
  <row/>
</board>)");
    ASSERT_TRUE(m_map.Load(1033));
    ASSERT_EQ(m_map.GetNumRows(), 2);
    const KeyboardRow* row = m_map.GetRow(0);
    // Four key elements and the comment, which takes a place of its own. Dropping it would shift
    // the index of any key after it.
    ASSERT_EQ(row->GetNumKeys(), 5);
    EXPECT_EQ(row->GetKey(0)->GetScale(), 0.0F) << "a negative scale gives 0";
    EXPECT_EQ(row->GetKey(1)->GetScale(), 1.0F) << "no scale gives 1";
    EXPECT_EQ(row->GetKey(2)->GetScale(), 1.5F);
    EXPECT_EQ(row->GetKey(3)->GetScale(), 1.0F) << "a scale that is no number counts as none";
    EXPECT_EQ(row->GetKey(4)->GetNumStates(), 0);
    EXPECT_EQ(row->GetKey(4)->GetScale(), 1.0F);
    EXPECT_EQ(m_map.GetRow(1)->GetNumKeys(), 0) << "a row without keys stays empty";

    // One expected state in row 0: where it is, and the action and label it must have after the
    // corrections.
    struct Case {
        int key, state, action;
        const char* label;
    } const cases[] = {
        {0, 0, 0, "a"},         {0, 1, 0, "A"}, {1, 0, 0, "q"}, {2, 0, 6, ""},
        {2, 1, 1, "Backspace"}, {3, 0, 0, "é"}, {3, 1, 0, ""},
    };
    for (const Case& c : cases) {
        const KeyboardKeyState* state = State(0, c.key, c.state);
        ASSERT_NE(state, nullptr) << c.key << "/" << c.state;
        EXPECT_EQ(state->GetAction(), c.action) << c.key << "/" << c.state;
        EXPECT_EQ(state->GetLabel(), QString::fromUtf8(c.label)) << c.key << "/" << c.state;
    }
    EXPECT_EQ(AssertLog(), "") << "bad values are corrected silently";
}

TEST_F(KeyboardMapTest, FailuresKeepOrEmptyTheMapAsTheyShould)
{
    // The outer elements are called k and r here and board and row above, and both load: what
    // counts for them is their depth and not their name.
    WriteLayout(1033, "<k><r><key><s Name='1'/></key></r></k>");
    ASSERT_TRUE(m_map.Load(1033));

    // A failed read must not touch the map in use, so the one row loaded from 1033 is still there
    // after each of the next three failures.
    WriteLayout(1040, "<k><r><key>");
    EXPECT_FALSE(m_map.Load(1040));
    EXPECT_EQ(m_map.GetNumRows(), 1) << "a file that does not parse keeps the previous map";

    EXPECT_FALSE(m_map.Load(1041)) << "missing file";
    EXPECT_EQ(m_map.GetNumRows(), 1);

    std::string deep;
    // Well-formed XML, one level deeper than MAX_DEPTH, so only the depth limit can turn it down.
    for (int i = 0; i < KeyboardMap::MAX_DEPTH + 1; ++i)
        deep += "<n>";
    for (int i = 0; i < KeyboardMap::MAX_DEPTH + 1; ++i)
        deep += "</n>";
    WriteLayout(1042, deep);
    EXPECT_FALSE(m_map.Load(1042)) << "nested beyond any map";
    EXPECT_EQ(m_map.GetNumRows(), 1);

    // This one parses but has no rows. Load fails too, yet the map is emptied, so a caller cannot
    // take false to mean that the old map is still there. It comes last because it wipes the row
    // the checks above rely on.
    WriteLayout(1043, "<?xml version='1.0'?><k/>");
    EXPECT_FALSE(m_map.Load(1043)) << "an empty document element";
    EXPECT_EQ(m_map.GetNumRows(), 0) << "leaves a map without rows";
}

TEST_F(KeyboardMapTest, AMissingLayoutFallsBackToTheUsOne)
{
    WriteLayout(1033, "<k><r><key><s Name='us'/></key></r></k>");
    // Falling back to the US file still counts as success; the return value does not tell which of
    // the two files was loaded.
    EXPECT_TRUE(m_map.LoadWithFallback(1031));
    ASSERT_NE(State(0, 0, 0), nullptr);
    EXPECT_EQ(State(0, 0, 0)->GetLabel(), "us");

    WriteLayout(1031, "<k><r><key><s Name='de'/></key></r></k>");
    EXPECT_TRUE(m_map.LoadWithFallback(1031));
    EXPECT_EQ(State(0, 0, 0)->GetLabel(), "de");
    EXPECT_TRUE(m_map.LoadWithFallback(0)) << "0 stands for 1033";
    EXPECT_EQ(State(0, 0, 0)->GetLabel(), "us");

    // The layout number comes from the Keyboard entry in the VEK section of vek.ini. No file 1032
    // exists, so the same fallback applies to the configured layout.
    Platform::WritePrivateProfileString("VEK", "Keyboard", "1032", "vek.ini");
    EXPECT_TRUE(m_map.LoadConfiguredLayout()) << "the configured layout is missing";
    EXPECT_EQ(State(0, 0, 0)->GetLabel(), "us");
    Platform::WritePrivateProfileString("VEK", "Keyboard", "1031", "vek.ini");
    EXPECT_TRUE(m_map.LoadConfiguredLayout());
    EXPECT_EQ(State(0, 0, 0)->GetLabel(), "de");

    // Now neither 1032 nor 1033 exists. The file for 1031 is still there but is not tried: the
    // only fallback file is the US one.
    std::filesystem::remove(KeyboardMap::LayoutPath(1033).toStdString());
    EXPECT_FALSE(m_map.LoadWithFallback(1032));
}

// A layout file and the US one, each missing, damaged or usable: the map
// that loads, and the one text that tells what could not be used.
TEST_F(KeyboardMapTest, UnusableMapsAreToldOnceAndTheBuiltInMapStandsIn)
{
    // The length is given because the text contains a zero byte, at which a constructor taking
    // only the pointer would stop.
    const std::string garbage("\x8f\x01<\xff\xfe\x00zq&;\x7f", 11);
    const std::string german = "<k><r><key><s Name='de'/></key></r></k>";
    const std::string us = "<k><r><key><s Name='us'/></key></r></k>";
    const std::string path1031 = KeyboardMap::LayoutPath(1031).toStdString();
    const std::string path1033 = KeyboardMap::LayoutPath(1033).toStdString();
    // For layout 1033 the layout's own file and the US file are the same, so ownFile describes it
    // and usFile is not looked at.
    struct Case {
        const char* name;
        unsigned layout;
        const std::string* ownFile; // null: missing
        const std::string* usFile;  // null: missing
        bool fileLoaded;
        const char* firstLabel; // "`": the built-in US map
        // Pieces of the message, with the changeable bits between them left out, such as the
        // column number or the system's reason for a failed open.
        std::vector<std::string> told; // in this order; empty: nothing to tell
    };
    const std::string noRows = "<?xml version='1.0'?><k/>";
    const Case cases[] = {
        {"own layout", 1031, &german, &us, true, "de", {}},
        {"US map as random bytes", 1033, &garbage, nullptr, false, "`",
         {"On-screen keyboard map " + path1033 + ": not readable as XML (line 1, column ",
          "; the built-in US map is used"}},
        {"US map missing", 1033, nullptr, nullptr, false, "`",
         {path1033 + ": cannot be opened: ", "; the built-in US map is used"}},
        {"own layout missing", 1031, nullptr, &us, true, "us",
         {path1031 + ": cannot be opened: ", "; the map " + path1033 + " is used"}},
        {"both unusable", 1031, &noRows, &garbage, false, "`",
         {path1031 + ": no rows; " + path1033 + ": not readable as XML", "; the built-in US map is used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go first, so a case sees only what it writes itself. The US file is then
        // taken from ownFile for layout 1033 and from usFile for any other.
        std::filesystem::remove(path1031);
        std::filesystem::remove(path1033);
        if (c.layout != 1033 && c.ownFile != nullptr)
            WriteLayout(c.layout, *c.ownFile);
        if (const std::string* file = c.layout == 1033 ? c.ownFile : c.usFile)
            WriteLayout(1033, *file);
        // Without this the label checked below could be left over from the case before.
        m_map.Clear();
        // A text that must be overwritten: on success LoadWithFallback has to empty it, not just
        // leave it alone.
        std::string told = "not set";
        // False means that no file could be used. The map is filled all the same, from the
        // built-in one, so the result must not be read as "no keyboard".
        EXPECT_EQ(m_map.LoadWithFallback(c.layout, &told), c.fileLoaded);
        ASSERT_NE(State(0, 0, 0), nullptr) << "the keyboard never goes blank";
        EXPECT_EQ(State(0, 0, 0)->GetLabel().toStdString(), c.firstLabel);
        if (c.told.empty()) {
            EXPECT_EQ(told, "");
            continue;
        }
        std::size_t at = 0;
        for (const std::string& part : c.told) {
            // Each search starts where the piece before was found, which checks the order as well
            // as the presence.
            at = told.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << " in: " << told;
        }
        // The last piece must also end the message, so nothing may follow "; the built-in US map
        // is used".
        EXPECT_EQ(told.find(c.told.back()) + c.told.back().size(), told.size()) << told;
    }
    // A FIFO in place of the map is refused at once, never waited on.
    std::filesystem::remove(path1033);
    // A plain open of a FIFO for reading waits until somebody opens it for writing, and nobody
    // does here. If the check for a regular file were lost, this test would hang rather than fail.
    ASSERT_EQ(::mkfifo(path1033.c_str(), 0644), 0);
    std::string told;
    EXPECT_FALSE(m_map.LoadWithFallback(1033, &told));
    EXPECT_EQ(told, "On-screen keyboard map " + path1033 + ": not a regular file; the built-in US map is used");
    // Must go before the shipped map is written to the same path, since opening a FIFO for writing
    // would wait for a reader.
    std::filesystem::remove(path1033);

    // The built-in map is the shipped one.
    KeyboardMap shipped;
    WriteLayout(1033, ShippedMap());
    ASSERT_TRUE(shipped.Load(1033));
    ASSERT_TRUE(m_map.LoadBuiltIn());
    ASSERT_EQ(m_map.GetNumRows(), shipped.GetNumRows());
    // Compares the shape only, the number of rows and of keys in each. A label that differs
    // between the two maps would not be noticed here.
    for (int r = 0; r < m_map.GetNumRows(); ++r)
        EXPECT_EQ(m_map.GetRow(r)->GetNumKeys(), shipped.GetRow(r)->GetNumKeys()) << r;
    EXPECT_EQ(AssertLog(), "");
}

TEST_F(KeyboardMapTest, AccessorsAssertTheirIndexesAndGiveNull)
{
    // Nothing is loaded yet, so even index 0 is out of range. The calls below go one past the end
    // at each level, with a single entry in each, and -1 tries the lower end.
    EXPECT_EQ(m_map.GetRow(0), nullptr) << "an empty map";
    WriteLayout(1033, "<k><r><key><s Name='1'/></key></r></k>");
    ASSERT_TRUE(m_map.Load(1033));
    EXPECT_EQ(m_map.GetRow(-1), nullptr);
    EXPECT_EQ(m_map.GetRow(1), nullptr);
    EXPECT_EQ(m_map.GetRow(0)->GetKey(1), nullptr);
    EXPECT_EQ(m_map.GetRow(0)->GetKey(0)->GetState(1), nullptr);
    EXPECT_EQ(GetKeyActionName(9), nullptr);
    EXPECT_STREQ(GetKeyActionName(8), "Esc");
    KeyboardKeyState state;
    // A valid action first, so that the 0 expected below shows a reset: the out-of-range 12 does
    // not leave the old 4 in place.
    state.SetAction(4);
    state.SetAction(12);
    EXPECT_EQ(state.GetAction(), 0);
    const std::string log = AssertLog();
    // The asserts are looked up by the text of their condition. Rewording a condition in the
    // accessors therefore breaks this test.
    for (const char* text :
         {"EXP(m_Rows && index>=0 && index<m_NumRows)", "EXP(m_Keys && index>=0 && index<m_NumKeys)",
          "EXP(m_States && index>=0 && index<m_NumStates)", "EXP(action>=0 && action<KEY_ACTION_COUNT)"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
}

TEST_F(KeyboardMapTest, TheShippedUsMapHasEveryAction)
{
    WriteLayout(1033, ShippedMap());
    ASSERT_TRUE(m_map.Load(1033));
    EXPECT_EQ(m_map.GetNumRows(), 5);
    // Collects the labels of all states with an action other than 0. A set holds a label once
    // however many keys carry it, so the count of 1 checked below means "present" and not "on one
    // key only".
    std::set<QString> labels;
    for (int r = 0; r < m_map.GetNumRows(); ++r) {
        const KeyboardRow* row = m_map.GetRow(r);
        for (int k = 0; k < row->GetNumKeys(); ++k) {
            const KeyboardKey* key = row->GetKey(k);
            EXPECT_EQ(key->GetNumStates(), 2) << r << "/" << k;
            for (int s = 0; s < key->GetNumStates(); ++s) {
                if (key->GetState(s)->GetAction() != 0)
                    labels.insert(key->GetState(s)->GetLabel());
            }
        }
    }
    // Seven names for the eight actions 1 to 8: action 6 has an empty label and cannot be looked
    // for by name.
    for (const char* action : {"Backspace", "Tab", "Caps", "Enter", "Shift", "AltGr", "Esc"})
        EXPECT_EQ(labels.count(QString::fromLatin1(action)), 1u) << action;
    // State 1 of a key is the shifted one, so the second key of the top row must give "!" there.
    EXPECT_EQ(m_map.GetRow(0)->GetKey(1)->GetState(1)->GetLabel(), "!");
}

TEST_F(KeyboardMapTest, TheShippedMapIsWellFormedForXmllint)
{
    VEK_REQUIRE_PEER_TOOLS("xmllint (libxml2-utils)", "xmllint");
    // A second, independent parser reads the file where it is kept and not a copy. With --noout it
    // prints no document, and its exit status is 0 only if the file is well-formed.
    const std::string command = std::string("xmllint --noout '") + VEK_KEYBOARD_DATA_DIR + "/1033.keys'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace

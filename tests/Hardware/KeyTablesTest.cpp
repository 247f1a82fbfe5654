// The key-event table and the device key tables as read from text, and the
// component's look-ups and device records.

#include "SurfaceBenchC.h"

#include "Hardware/KeyTables.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// Four lines give three entries, since the one without a comma is skipped. Spaces are taken out of
// names, names are cut to 30 characters, and a carriage return before the line end does no harm.
// An id without leading digits becomes 0 and does not lose the entry.
TEST(KeyTables, KeyEventLines)
{
    const std::string longName(35, 'x');
    const auto entries = KeyTables::ParseKeyEventTable("Go To Cue ,12\nno comma here\n" + longName + ",7\r\nBad,x9\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "GoToCue");
    EXPECT_EQ(entries[0].id, 12);
    EXPECT_EQ(entries[1].name, std::string(30, 'x'));
    EXPECT_EQ(entries[1].id, 7);
    EXPECT_EQ(entries[2].id, 0) << "read as atoi does";
}

// "A," with 77 digits is 79 characters and is still read; "B," with 78 is 80 and stops the parse,
// so "After" is lost although its own line is good. Only the name of the long entry is checked, as
// 77 digits fit no int.
TEST(KeyTables, ALineOf80CharactersEndsTheTable)
{
    const std::string line79 = "A," + std::string(77, '1');
    const std::string line80 = "B," + std::string(78, '2');
    const auto entries = KeyTables::ParseKeyEventTable("First,1\n" + line79 + "\n" + line80 + "\nAfter,3\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "First");
    EXPECT_EQ(entries[1].name, "A");
}

// A line holds number, flag and name, and one with a single comma is left out. In "8, T,Sub" the
// character after the comma is a space, so the flag reads false though a T follows.
TEST(KeyTables, DeviceKeyLines)
{
    const auto entries = KeyTables::ParseDeviceKeyTable("5,T,Record\n6,F,Go To Cue\n7,Only one comma\n8, T,Sub\n");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].number, 5);
    EXPECT_TRUE(entries[0].flag);
    EXPECT_EQ(entries[0].name, "Record");
    EXPECT_FALSE(entries[1].flag);
    EXPECT_EQ(entries[1].name, "GoToCue");
    EXPECT_FALSE(entries[2].flag) << "the flag is the character right after the comma";
}

TEST(KeyTables, DefaultTableEndsWithTheStatusNames)
{
    SurfaceBenchC bench; // fills the key names
    const auto entries = KeyTables::ParseKeyEventTable(KeyTables::DefaultKeyEventTable());
    // The size check comes first because size() - 2 would wrap on a shorter table. The two status
    // names close the table with ids 137 and 138, the codes that device status events carry.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].name, "DEV_DISCOVERED");
    EXPECT_EQ(entries[entries.size() - 2].id, 137);
    EXPECT_EQ(entries.back().name, "DEV_DISCONNECT");
    EXPECT_EQ(entries.back().id, 138);
    EXPECT_EQ(entries[5].id, 5);
    // The carriage return's name cannot stand in a line: it is "Key_38".
    const auto enter = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.id == 38; });
    // Stops the test before the iterator is dereferenced if no entry has the id.
    ASSERT_NE(enter, entries.end());
    EXPECT_EQ(enter->name, "Key_38");
    EXPECT_NE(KeyTables::SimulatedDeviceKeyTable().find("38,F,Key_38\n"), std::string::npos);
}

TEST(KeyTables, MissingTablesIncludeBothKeyModules)
{
    SurfaceBenchC bench; // fills the key names
    TempVekRoot root;
    const std::string& folder = root.Path();
    // Written before the call so that module B's table is not missing. The file therefore keeps
    // its one line, and module B's default names are taken further down from the function instead
    // of the folder.
    TempVekRoot::WriteFile(folder + "/KeyModuleB.dev", "0,F,Own\n");
    ASSERT_TRUE(KeyTables::WriteMissingTables(folder));
    EXPECT_EQ(TempVekRoot::ReadFile(folder + "/KeyModuleB.dev"), "0,F,Own\n") << "an existing table stays";
    auto names = [](const std::string& text) {
        std::vector<std::string> found;
        for (const auto& entry : KeyTables::ParseDeviceKeyTable(text))
            found.push_back(entry.name);
        return found;
    };
    const auto moduleA = names(TempVekRoot::ReadFile(folder + "/KeyModuleA.dev"));
    const auto moduleB = names(KeyTables::KeyModuleBDeviceKeyTable());
    // The expected names are in the form the parser gives back, after it has taken out spaces.
    for (const char* name : {"0", "Live", "Go", "Key_38", "Page_Mode"})
        EXPECT_NE(std::find(moduleA.begin(), moduleA.end(), name), moduleA.end()) << name;
    for (const char* name : {"SHEET", "Select", "Escape"})
        EXPECT_NE(std::find(moduleB.begin(), moduleB.end(), name), moduleB.end()) << name;
    EXPECT_EQ(std::find(moduleB.begin(), moduleB.end(), "Go"), moduleB.end()) << "each key on one module";
    EXPECT_NE(TempVekRoot::ReadFile(folder + "/SimKeys.dev"), "");
    EXPECT_NE(TempVekRoot::ReadFile(folder + "/TambKeyEventTable.def"), "");
}

// Only a regular file is read as a table; a FIFO is refused at once.
TEST(KeyTables, ReadFileTakesOnlyARegularFile)
{
    TempVekRoot root;
    const std::string table = root.Path() + "/TambKeyEventTable.def";
    TempVekRoot::WriteFile(table, "Go,62\n");
    // The starting text shows that a successful read replaces the content and does not append to
    // it.
    std::string text = "before";
    ASSERT_TRUE(KeyTables::ReadFile(table, text));
    EXPECT_EQ(text, "Go,62\n");
    // mkfifo fails when the path already exists, so the regular file has to go first.
    std::filesystem::remove(table);
    ASSERT_EQ(::mkfifo(table.c_str(), 0644), 0);
    // Opening a FIFO for reading normally blocks until a writer comes. There is none here, so a
    // reader that simply opened the path would hang the test.
    EXPECT_FALSE(KeyTables::ReadFile(table, text));
    EXPECT_FALSE(KeyTables::ReadFile(root.Path(), text)) << "a folder";
    EXPECT_FALSE(KeyTables::ReadFile(root.Path() + "/missing.def", text));
}

TEST(Tessary, LookUpsAndDeviceRecords)
{
    SurfaceBenchC bench;
    bench.Start();
    BrenixTessaryC& component = *bench.component;
    EXPECT_EQ(component.IdForName("dev_discovered"), 137) << "case-blind";
    // Each look-up has its own value for "not found": -1000 for a name, an empty string for an id
    // and 0 for a location.
    EXPECT_EQ(component.IdForName("NoSuchKey"), -1000);
    EXPECT_EQ(component.NameForId(-77), "");
    EXPECT_EQ(component.HandleForLocation(-9), 0);

    // Both reports carry handle 3. The record keeps the location of the first, so -1 still finds
    // the handle and -2 finds nothing, while the second event goes out with -2 as reported.
    component.ReportDeviceStatus(true, 18, "SimKeys", -1, "first", 3);
    component.ReportDeviceStatus(true, 18, "Other", -2, "second", 3);
    EXPECT_EQ(component.HandleForLocation(-1), 3) << "the second report reuses the record";
    EXPECT_EQ(component.HandleForLocation(-2), 0);
    const auto events = bench.sink.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], (HardwareEvent{3, -2, 0, 18, 137, 0})) << "a second DEV_DISCOVERED, as reported";

    // A key table that cannot be loaded is logged, but the device record is still made. Its key 0
    // then has no name to look up and reaches the sink with code -1000.
    component.ReportDeviceStatus(true, 18, "Missing", -5, "third", 4);
    EXPECT_EQ(bench.sink.Lines().back(), "BrenixTessaryC::DeviceStatusChange() - Could not load key table for 'Missing'.");
    component.ForwardDeviceEvent({4, -5, 18, HardwareEvent::EV_KEY, 0, 2});
    EXPECT_EQ(bench.sink.Events().back().code, -1000);
    // A key of an unknown device is logged and dropped; other events pass.
    const std::size_t before = bench.sink.Events().size();
    component.ForwardDeviceEvent({9, -8, 18, HardwareEvent::EV_KEY, 0, 2});
    EXPECT_EQ(bench.sink.Events().size(), before);
    EXPECT_EQ(bench.sink.Lines().back(), "BrenixTessaryC::ProcessEvent() - Device not available in location -8.");
    component.ForwardDeviceEvent({9, -8, 18, HardwareEvent::EV_FADERPOT, 1, 40});
    EXPECT_EQ(bench.sink.Events().size(), before + 1);

    // A disconnect is matched by handle; name and description are empty here. It sends code 138
    // and removes the record, so FindDevice(3) fails afterwards.
    component.ReportDeviceStatus(false, 18, "", -1, "", 3);
    EXPECT_EQ(bench.sink.Events().back(), (HardwareEvent{3, -1, 0, 18, 138, 0}));
    EXPECT_FALSE(component.FindDevice(3));
}

// The tables are probed at their ends: 31 still has a name, while 32, and 38 for device kinds,
// give an empty string and not a null pointer. The blank at the end of "EV_OVLY_BUTTON " is part
// of the name.
TEST(Tessary, EventNameTables)
{
    EXPECT_STREQ(HardwareEvent::EventKindName(HardwareEvent::EV_OVLY_BUTTON), "EV_OVLY_BUTTON ");
    EXPECT_STREQ(HardwareEvent::EventKindName(31), "EV_DRAW_LOGO");
    EXPECT_STREQ(HardwareEvent::EventKindName(32), "");
    EXPECT_STREQ(HardwareEvent::KeyEdgeName(3), "EDGE_DOUBLE_TAP");
    EXPECT_STREQ(HardwareEvent::DeviceKindName(0), "EVS_UNKNOWN");
    EXPECT_STREQ(HardwareEvent::DeviceKindName(38), "");
}

} // namespace

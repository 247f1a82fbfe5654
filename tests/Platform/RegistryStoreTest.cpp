// The registry's Linux stand-in: one hive file per root, typed values that
// survive a new store, names without regard to case, and a damaged hive
// moved aside and read as empty.

#include "Platform/FileRegistryStoreC.h"
#include "Platform/PlatformRecorderC.h"
#include "Platform/RecordingRegistryStoreC.h"
#include "Platform/RegistryHive.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Platform::RegistryRoot;
using Platform::RegistryValueC;

constexpr const char* kShell = "SOFTWARE\\QEL\\VEK\\Shell";

TEST(FileRegistryStore, ValuesSurviveInTheirRootsHiveFile)
{
    TempVekRoot root;
    {
        // This store is gone before the second one is made, so the values read further down have
        // to come from the hive files.
        Platform::FileRegistryStoreC store;
        ASSERT_EQ(store.CreateKey(RegistryRoot::LocalMachine, kShell), Platform::REGISTRY_OK);
        // Values are raw bytes, and a DWORD has its lowest byte first: {1, 0, 0, 0} is 1.
        ASSERT_EQ(store.SetValue(RegistryRoot::LocalMachine, kShell, "RunOnce", {REG_DWORD, {1, 0, 0, 0}}), 0);
        // Quote and backslash have a meaning of their own in the hive's text form, so this name
        // comes back only if it is escaped on writing and restored on reading.
        ASSERT_EQ(store.SetValue(RegistryRoot::LocalMachine, kShell, "Odd \"name\\", {REG_SZ, {'x', 0}}), 0);
        ASSERT_EQ(store.CreateKey(RegistryRoot::CurrentUser, "Software\\Other"), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(root.Mapped("C:\\WINDOWS\\registry\\HKLM.reg")));
    EXPECT_TRUE(std::filesystem::exists(root.Mapped("C:\\WINDOWS\\registry\\HKCU.reg")));
    // No temporary file may be left beside the hive once a write has finished.
    EXPECT_FALSE(std::filesystem::exists(root.Mapped("C:\\WINDOWS\\registry\\HKLM.reg.tmp")));

    Platform::FileRegistryStoreC store;
    RegistryValueC value;
    // Key path and value name are both spelled in another case than when they were stored.
    ASSERT_EQ(store.QueryValue(RegistryRoot::LocalMachine, "software\\qel\\vek\\SHELL", "runonce", value), 0);
    EXPECT_EQ(value, (RegistryValueC{REG_DWORD, {1, 0, 0, 0}}));
    ASSERT_EQ(store.QueryValue(RegistryRoot::LocalMachine, kShell, "Odd \"name\\", value), 0);
    EXPECT_EQ(value, (RegistryValueC{REG_SZ, {'x', 0}}));
    // The same path under the other root is not found: each root has its own keys.
    EXPECT_EQ(store.QueryValue(RegistryRoot::CurrentUser, kShell, "RunOnce", value), Platform::REGISTRY_NOT_FOUND);
    EXPECT_EQ(store.SetValue(RegistryRoot::CurrentUser, kShell, "RunOnce", value), Platform::REGISTRY_NOT_FOUND)
        << "the key must exist";
    // A "]" would end the key's header line early, and a line break would split a value's line.
    // Both are refused at the call, as the file could not be read back with them.
    EXPECT_EQ(store.CreateKey(RegistryRoot::LocalMachine, "a]b"), Platform::REGISTRY_BAD_ARGUMENT);
    EXPECT_EQ(store.SetValue(RegistryRoot::LocalMachine, kShell, "line\nbreak", value),
              Platform::REGISTRY_BAD_ARGUMENT);
}

TEST(FileRegistryStore, ADamagedHiveIsMovedAsideAndReadAsEmpty)
{
    TempVekRoot root;
    const std::string hive = root.Mapped("C:\\WINDOWS\\registry\\HKLM.reg");
    // No store has run yet, so the folder for the hive has to be made by hand.
    std::filesystem::create_directories(std::filesystem::path(hive).parent_path());
    // Seven hex digits do not make whole bytes, and this one bad line is enough to have the
    // complete hive refused.
    TempVekRoot::WriteFile(hive, "[SOFTWARE\\QEL\\VEK\\Shell]\n\"RunOnce\"=4:0100000\n");
    std::vector<std::string> log;
    // The callback holds log by reference, so log has to be declared before the store and outlive
    // it.
    Platform::FileRegistryStoreC store([&log](const std::string& line) { log.push_back(line); });
    RegistryValueC value;
    // The caller sees a missing value and no error of its own kind; the damage is told only
    // through the log.
    EXPECT_EQ(store.QueryValue(RegistryRoot::LocalMachine, kShell, "RunOnce", value), Platform::REGISTRY_NOT_FOUND);
    ASSERT_EQ(log.size(), 1U);
    EXPECT_NE(log[0].find("is damaged"), std::string::npos) << log[0];
    // The damaged text is kept unchanged under ".bad", so nothing the user had is lost.
    EXPECT_EQ(TempVekRoot::ReadFile(hive + ".bad"), "[SOFTWARE\\QEL\\VEK\\Shell]\n\"RunOnce\"=4:0100000\n");
    EXPECT_FALSE(std::filesystem::exists(hive));
    EXPECT_EQ(store.CreateKey(RegistryRoot::LocalMachine, kShell), 0) << "the empty hive is usable";
}

TEST(RegistryHive, TheFileFormReadsBackAndAnythingElseIsRefused)
{
    Platform::RegistryHiveC hive;
    bool added = false;
    Platform::RegistryKeyC& key = hive.AddKey(kShell, added);
    Platform::RegistryHiveC::SetValue(key, "Version", {REG_SZ, {'1', '.', '2', 0}});
    // Edge cases of the text form: an empty name with no data here, and below it the largest type
    // number that fits 32 bits.
    Platform::RegistryHiveC::SetValue(key, "", {REG_MULTI_SZ, {}});
    Platform::RegistryHiveC::SetValue(key, "Big", {0xFFFFFFFFU, {0xff}});
    std::string text = hive.Format();
    Platform::RegistryHiveC back;
    ASSERT_TRUE(Platform::ParseRegistryHive(text, back)) << text;
    // Formatting what was parsed must give the same text again, which covers names, types, data
    // and order in one comparison.
    EXPECT_EQ(back.Format(), text);

    // CRLF lines, comments and blank lines read the same.
    std::string crlf;
    // Each line end turns into CRLF, an empty line and a comment line that ends in a bare LF, so
    // both kinds of line end are mixed in one text.
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n\r\n; note\n") : std::string(1, c);
    ASSERT_TRUE(Platform::ParseRegistryHive(crlf, back));
    EXPECT_EQ(back.Format(), text);

    // One flaw per text, among them a value before any key, an empty or unclosed header, half a
    // byte, digits that are not hex, an unknown escape, and 4294967296, one more than a 32-bit
    // type can hold.
    for (const char* damaged : {"\"v\"=4:00\n", "[]\n", "[a]b]\n", "[a\n", "[a]\n\"v=4:00\n", "[a]\n\"v\"4:00\n",
                                "[a]\n\"v\"=:00\n", "[a]\n\"v\"=4:0\n", "[a]\n\"v\"=4:zz\n", "[a]\n\"v\"=4294967296:\n",
                                "[a]\n\"v\\x\"=4:\n", "[a]\nplain\n", "[a\tb]\n"}) {
        EXPECT_FALSE(Platform::ParseRegistryHive(damaged, back)) << damaged;
        // back still held the good hive before the first round, so a refused text must also clear
        // what was there.
        EXPECT_TRUE(back.Keys().empty());
    }
}

} // namespace

namespace {

// Runs the same steps through the interface on the file store and the memory store, so a
// difference in behaviour between them shows up here.
TEST(RegistryStoreValues, EnumerateInStoredOrderAndDeleteInBothStores)
{
    TempVekRoot root;
    Platform::PlatformRecorderC recorder;
    Platform::FileRegistryStoreC file;
    Platform::RecordingRegistryStoreC memory(recorder);
    for (Platform::IRegistryStoreC* store : std::vector<Platform::IRegistryStoreC*>{&file, &memory}) {
        // Filled beforehand to show that a failed call empties the list as well.
        std::vector<std::string> names{"stale"};
        EXPECT_EQ(store->EnumValues(RegistryRoot::CurrentUser, kShell, names), Platform::REGISTRY_NOT_FOUND);
        EXPECT_TRUE(names.empty());
        ASSERT_EQ(store->CreateKey(RegistryRoot::CurrentUser, kShell), 0);
        // Neither sorted nor in one case, so the expected list proves that the order of storing is
        // kept.
        for (const char* name : {"b", "A", "c"})
            ASSERT_EQ(store->SetValue(RegistryRoot::CurrentUser, kShell, name, {REG_EXPAND_SZ, {'x', 0}}), 0);
        ASSERT_EQ(store->EnumValues(RegistryRoot::CurrentUser, kShell, names), 0);
        EXPECT_EQ(names, (std::vector<std::string>{"b", "A", "c"}));
        EXPECT_EQ(store->DeleteValue(RegistryRoot::CurrentUser, kShell, "a"), 0) << "names match without case";
        EXPECT_EQ(store->DeleteValue(RegistryRoot::CurrentUser, kShell, "a"), Platform::REGISTRY_NOT_FOUND);
        EXPECT_EQ(store->DeleteValue(RegistryRoot::CurrentUser, "No\\Key", "a"), Platform::REGISTRY_NOT_FOUND);
        ASSERT_EQ(store->EnumValues(RegistryRoot::CurrentUser, kShell, names), 0);
        EXPECT_EQ(names, (std::vector<std::string>{"b", "c"}));
    }
    EXPECT_EQ(file.HiveFile(RegistryRoot::CurrentUser), root.Mapped("C:\\WINDOWS\\registry\\HKCU.reg"));
    EXPECT_EQ(memory.HiveFile(RegistryRoot::CurrentUser), "");
    // A fresh store has to read the hive file, which shows that the deletion reached the disk and
    // not just the first store's memory.
    Platform::FileRegistryStoreC again;
    std::vector<std::string> names;
    ASSERT_EQ(again.EnumValues(RegistryRoot::CurrentUser, kShell, names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c"})) << "the deletion was stored";
}

} // namespace

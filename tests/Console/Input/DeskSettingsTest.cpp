// The desk settings store: start values, what a read keeps and brings into
// range, the "%i" writes, and that another reader of ini files (Python's
// configparser, when the machine has it) reads what it wrote.

#include "Console/Input/DeskSettingsC.h"
#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using E = DeskSettingE;

// Reads the file anew on each call, from the path the profile layer resolves, so the checks see
// what is on disk and not what a store holds in memory.
std::string Ini() { return TempVekRoot::ReadFile(Platform::ResolveProfilePath(DeskSettingsC::INI_FILE)); }

void Put(const char* key, const char* value)
{
    // ASSERT leaves only Put when a write fails. The calling test is marked as failed but carries
    // on with its next line.
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", key, value, DeskSettingsC::INI_FILE));
}

TEST(DeskSettingsTest, AnEmptyIniKeepsTheStartValuesAndWritesNothing)
{
    TempVekRoot root;
    DeskSettingsC store;
    store.ReadAll();
    // The index is cast straight to DeskSettingE, so this list must stay in the enum's order and a
    // new setting needs its start value at the matching place.
    const int expected[DeskSettingsC::COUNT] = {0, 250, 0, 250, 1, 150, 75, 250, 500, 100, 0, 0};
    for (int i = 0; i < DeskSettingsC::COUNT; ++i)
        EXPECT_EQ(store.Get(static_cast<E>(i)), expected[i]) << DeskSettingsC::Row(static_cast<E>(i)).key;
    EXPECT_EQ(Ini(), "") << "reading creates no file";
    // The input processor's and the sound thread's views.
    EXPECT_EQ(store.LevelWheelTicks(), 150);
    EXPECT_EQ(store.AutoRepeatDelay(), 500);
    EXPECT_EQ(store.BeepsOff(), 1);
}

TEST(DeskSettingsTest, ReadValuesAreBroughtIntoTheRangeThePageCanSet)
{
    TempVekRoot root;
    // BeepsOff shows that its rule is not a plain clamp: "-1" becomes 1, where clamping to 0..1
    // would give 0. The text "abc" holds no number and reads as 0.
    struct Case {
        E setting;
        const char* text;
        int expected;
    } const cases[] = {
        {E::LevelWheelTicks, "300", 255},  {E::LevelWheelTicks, "10", 50},     {E::LevelWheelTicks, "200", 200},
        {E::BeepsOff, "7", 1},             {E::BeepsOff, "-1", 1},             {E::BeepsOff, "0", 0},
        {E::ErrorBeepFreq, "5000", 2000},  {E::ErrorBeepLength, "-4", 0},      {E::EncoderAccFactor, "901", 900},
        {E::AutoRepeatDelay, "0", 1},      {E::AutoRepeatSpeed, "1001", 1000}, {E::AdvisoryBeepLength, "abc", 0},
        {E::PaperSize, "7", 7},            {E::Orient, "2", 2},
    };
    // The cases share one ini file, so a later text for the same key replaces the earlier one. A
    // new store per case keeps a value read before from hiding a failed read.
    for (const Case& c : cases) {
        Put(DeskSettingsC::Row(c.setting).key, c.text);
        DeskSettingsC store;
        store.ReadAll();
        EXPECT_EQ(store.Get(c.setting), c.expected) << DeskSettingsC::Row(c.setting).key << "=" << c.text;
    }
}

TEST(DeskSettingsTest, AMissingKeyKeepsTheValueHeld)
{
    TempVekRoot root;
    DeskSettingsC store;
    // 42 is not among the start values, so the check tells keeping the held value apart from
    // falling back to a start value.
    store.Set(E::AutoRepeatSpeed, 42);
    store.Read(E::AutoRepeatSpeed);
    EXPECT_EQ(store.Get(E::AutoRepeatSpeed), 42);
}

TEST(DeskSettingsTest, WritesAreDecimalTextsThatAnotherIniReaderReads)
{
    TempVekRoot root;
    DeskSettingsC store;
    ASSERT_TRUE(store.Store(E::LevelWheelTicks, 200));
    ASSERT_TRUE(store.Store(E::PaperSize, 1));
    ASSERT_TRUE(store.Store(E::ErrorBeepFreq, -5));
    const std::string ini = Ini();
    EXPECT_NE(ini.find("[VEK]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Level Wheel Ticks=200"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PaperSize=1"), std::string::npos) << ini;
    DeskSettingsC again;
    again.ReadAll();
    EXPECT_EQ(again.Get(E::LevelWheelTicks), 200);
    EXPECT_EQ(again.Get(E::ErrorBeepFreq), 0) << "brought into range when read back";

    // A non-zero status means that python3 or the module did not load. The skip comes after the
    // store's own checks, so those run on every machine.
    if (std::system("python3 -c 'import configparser' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 to read the file with";
    // std::system hands back only a status, so the script's output goes through a file.
    const std::string out = root.Path() + "/configparser.txt";
    // Setting optionxform to str keeps the key names in their written case, which configparser
    // would otherwise lower. The single quotes keep a path with spaces as one argument, which the
    // script sees as argv[1].
    const std::string command = "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                                "c.optionxform=str; c.read(sys.argv[1]); "
                                "print(c['VEK']['Level Wheel Ticks'], c['VEK']['PaperSize'])\" '" +
                                Platform::ResolveProfilePath(DeskSettingsC::INI_FILE) + "' > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(TempVekRoot::ReadFile(out), "200 1\n");
}

} // namespace

// The shell's settings, registry and log helpers: ini lists with write-back,
// registry values created with their defaults, and the log's line form,
// rotation and folder fall-back.

#include "Common/VekAppHelper.h"
#include "Platform/FakeLocalClockC.h"
#include "Platform/PlatformRecorderC.h"
#include "Platform/RecordingRegistryStoreC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kIni = "C:\\WINDOWS\\vek.ini";

// Gives each test its own root folder, registry, clock and program folder, so settings and log
// lines never touch the real machine.
class VekAppHelper : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ends with a slash because file names are appended to it directly.
        m_program = root.Path() + "/program/";
        std::filesystem::create_directories(m_program);
        SetVekAppHelperSeams({&registry, &clock, m_program});
        // The chosen log folder is remembered between calls, beyond a single test. It is released
        // here and in TearDown so that no test inherits the folder of another.
        ReleaseShellLogDirectory();
    }
    void TearDown() override
    {
        // The seams point at members of this fixture, so they must be reset before those members
        // are destroyed.
        SetVekAppHelperSeams({});
        ReleaseShellLogDirectory();
    }
    std::string Ini() const { return TempVekRoot::ReadFile(root.Mapped(kIni)); }

    TempVekRoot root;
    // Must stay ahead of registry, which is built from it; members are initialised in the order of
    // their declaration.
    Platform::PlatformRecorderC recorder;
    Platform::RecordingRegistryStoreC registry{recorder};
    // Stands at 7 March 2008, 09:05:01, which a log line shows as "3/7/2008 09:05:01": month
    // first, with no leading zeros in the date.
    Platform::FakeLocalClockC clock{2008, 3, 7, 9, 5, 1};
    std::string m_program;
};

TEST_F(VekAppHelper, IniListsWriteTheirDefaultsBackAndKeepAll32Bits)
{
    TempVekRoot::WriteFile(root.Mapped(kIni), "[Shell]\r\nName=\r\nDelay=abc\r\nBig=99999999999\r\n");
    const char* names[] = {"Shell\\Missing", "Shell\\Name", "Shell\\Delay", "Shell\\Big", "Shell\\Mask", nullptr};
    // Each record goes in with its type and default and comes out with the value read. Names and
    // records are paired by index, so the null sixth name belongs to the record that holds 7.
    SettingValue records[] = {{REG_DWORD, 22000U}, {REG_SZ, "default"},      {REG_DWORD, 5U},
                              {REG_DWORD, 1U},     {REG_DWORD, 4294967295U}, {REG_DWORD, 7U}};
    ReadSettingList(names, records, 6, nullptr, true);

    EXPECT_EQ(records[0].Dword(), 22000U) << "missing key: the default";
    EXPECT_EQ(records[1].String(), nullptr) << "a present empty text is no text";
    EXPECT_EQ(records[2].Dword(), 0U) << "no digits read as 0";
    // 99999999999 is above 4294967295, the largest value 32 bits can hold.
    EXPECT_EQ(records[3].Dword(), 0xFFFFFFFFU) << "clamped to 32 bits";
    EXPECT_EQ(records[5].Dword(), 7U) << "a missing name is skipped";
    const std::string ini = Ini();
    EXPECT_NE(ini.find("Missing=22000"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Name=\r\n"), std::string::npos) << "written back empty:\n" << ini;
    // 4294967295 has all 32 bits set, which is -1 as a signed number. The second read below turns
    // that -1 back into 0xFFFFFFFF, so the round trip loses nothing.
    EXPECT_NE(ini.find("Mask=-1"), std::string::npos) << "signed decimal:\n" << ini;

    SettingValue mask[] = {{REG_DWORD, 0U}};
    const char* maskName[] = {"Shell\\Mask"};
    ReadSettingList(maskName, mask, 1);
    EXPECT_EQ(mask[0].Dword(), 0xFFFFFFFFU);
}

TEST_F(VekAppHelper, DataSizeIsTheStoredByteCount)
{
    // Two characters, their terminator and the terminator that closes the list make 4 bytes; a
    // plain string has only the first terminator and takes 3.
    EXPECT_EQ(SettingValue(REG_MULTI_SZ, "ab").DataSize(), 4U);
    EXPECT_EQ(SettingValue(REG_SZ, "ab").DataSize(), 3U);
    EXPECT_EQ(SettingValue(REG_SZ, nullptr).DataSize(), 0U);
    EXPECT_EQ(SettingValue(REG_DWORD, 9U).DataSize(), 4U);
    EXPECT_EQ(SettingValue().DataSize(), 0U) << "an unknown type asserts and gives 0";
}

TEST_F(VekAppHelper, AMissingRegistryValueIsCreatedAndOneOfAnotherTypeKeepsTheDefault)
{
    const char* names[] = {"RunOnce", "Version", "ConfigureEWF"};
    SettingValue first[] = {{REG_DWORD, 0U}, {REG_SZ, "unknown"}, {REG_DWORD, 0U}};
    // The registry is empty at first, so this read stores every default. Later reads find values
    // there, and only a type that does not match makes them fall back to the default.
    ReadRegistrySettings(names, first, 3);
    Platform::RegistryValueC stored;
    ASSERT_EQ(registry.QueryValue(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY, "Version", stored), 0);
    EXPECT_EQ(stored.type, REG_SZ);
    EXPECT_EQ(stored.data, (std::vector<uint8_t>{'u', 'n', 'k', 'n', 'o', 'w', 'n', 0})) << "with its terminator";

    // ConfigureEWF stored as text: the DWORD record keeps its default and
    // the stored value stays as it was.
    registry.SetValue(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY, "ConfigureEWF", {REG_SZ, {'1', 0}});
    // The four bytes are the DWORD 1 with its lowest byte first.
    registry.SetValue(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY, "RunOnce", {REG_DWORD, {1, 0, 0, 0}});
    // The default for ConfigureEWF is 3 this time, not 0 as in the first read, so a result of 3
    // can only come from this record.
    SettingValue second[] = {{REG_DWORD, 0U}, {REG_SZ, "unknown"}, {REG_DWORD, 3U}};
    ReadRegistrySettings(names, second, 3);
    EXPECT_EQ(second[0].Dword(), 1U);
    EXPECT_EQ(second[2].Dword(), 3U);
    registry.QueryValue(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY, "ConfigureEWF", stored);
    // Still text: a value of another type counts as present and is not overwritten with the
    // default.
    EXPECT_EQ(stored.type, REG_SZ);

    SettingValue multi[] = {{REG_MULTI_SZ, nullptr}};
    const char* multiName[] = {"List"};
    // The bytes hold the two strings "ab" and "c" and the closing zero; reading stops at the first
    // terminator.
    registry.SetValue(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY, "List",
                      {REG_MULTI_SZ, {'a', 'b', 0, 'c', 0, 0}});
    ReadRegistrySettings(multiName, multi, 1);
    EXPECT_STREQ(multi[0].String(), "ab") << "the first string of the list";
}

TEST_F(VekAppHelper, RegistryFailuresAreLoggedWithTheirErrorNumbers)
{
    std::filesystem::create_directories(root.Mapped("D:\\"));
    // The named call keeps returning this error until it is set back to REGISTRY_OK.
    registry.FailCalls("CreateKey", Platform::REGISTRY_ACCESS_DENIED);
    const char* names[] = {"RunOnce"};
    SettingValue records[] = {{REG_DWORD, 0U}};
    ReadRegistrySettings(names, records, 1);
    registry.FailCalls("CreateKey", Platform::REGISTRY_OK);
    registry.FailCalls("SetValue", Platform::REGISTRY_WRITE_FAULT);
    // CreateKey works again, so both calls now get as far as SetValue. The read gets there too
    // because RunOnce was never stored and its default has to be created.
    WriteRegistrySettings(names, records, 1);
    ReadRegistrySettings(names, records, 1);

    const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\VekShellLog.txt"));
    EXPECT_NE(log.find("Could not create registry key HKEY\\SOFTWARE\\QEL\\VEK\\Shell, error 5\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Could not set registry key HKEY\\SOFTWARE\\QEL\\VEK\\Shell\\RunOnce, error 29"),
              std::string::npos);
    EXPECT_NE(log.find("Could not set registry value HKEY\\RunOnce, error 29"), std::string::npos);
}

TEST_F(VekAppHelper, ALogLineCarriesTheDateAndEndsWithCrLf)
{
    std::filesystem::create_directories(root.Mapped("D:\\"));
    // ReportError returns 0 when the line was written, while WriteShellLog returns true for
    // success, so the two results must not be tested alike.
    ASSERT_EQ(ReportError("Could not load translation file [%s]", "1031.shell"), 0);
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("D:\\VekShellLog.txt")),
              "[ 3/7/2008 09:05:01 ] Could not load translation file [1031.shell]\r\n");
    EXPECT_TRUE(WriteShellLog("C:\\somewhere\\Other.txt", "x")) << "only the name counts";
    // The folder in the given path is ignored; the file is created in the log folder under its own
    // name.
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("D:\\Other.txt")), "[ 3/7/2008 09:05:01 ] x\r\n");
    EXPECT_FALSE(WriteShellLog(nullptr, "x"));
    EXPECT_NE(ReportError(""), 0) << "an empty format writes nothing";
}

TEST_F(VekAppHelper, ALineReachingTheLimitFirstMovesTheLogToItsBackup)
{
    std::filesystem::create_directories(root.Mapped("D:\\"));
    const std::string log = root.Mapped("D:\\VekShellLog.txt");
    const std::string backup = root.Mapped("D:\\VekShellLog.bak");
    const std::string line = "[ 3/7/2008 09:05:01 ] x\r\n";
    // The line has 25 bytes. With SHELL_LOG_MAX_BYTES - 26 before it the file ends one byte under
    // the limit and stays; with SHELL_LOG_MAX_BYTES - 25 it would reach the limit exactly, and the
    // log is moved first.
    for (const auto& [before, rotates] : {std::pair{SHELL_LOG_MAX_BYTES - 1 - line.size(), false},
                                          std::pair{SHELL_LOG_MAX_BYTES - line.size(), true}}) {
        // Removed in each round, so that its existence afterwards shows whether this round moved
        // the log.
        std::filesystem::remove(backup);
        TempVekRoot::WriteFile(log, std::string(before, 'o'));
        ASSERT_EQ(ReportError("x"), 0);
        EXPECT_EQ(std::filesystem::exists(backup), rotates) << before;
        // After a move the new log holds just the one line, and the backup keeps the old size.
        EXPECT_EQ(std::filesystem::file_size(log), rotates ? line.size() : before + line.size());
        if (rotates)
            EXPECT_EQ(std::filesystem::file_size(backup), before);
    }
}

TEST_F(VekAppHelper, AnUnwritableLogFolderSendsLinesToTheProgramFolderForTheRun)
{
    TempVekRoot::WriteFile(root.Mapped(kIni), "[VEK]\r\nLog=E:\\missing\\log.txt\r\n");
    ASSERT_EQ(ReportError("first"), 0);
    // The configured folder becomes usable between the two lines, yet the second line follows the
    // first: the fall-back is kept until ReleaseShellLogDirectory is called.
    std::filesystem::create_directories(root.Mapped("E:\\missing"));
    ASSERT_EQ(ReportError("second"), 0);
    EXPECT_EQ(TempVekRoot::ReadFile(m_program + "VekShellLog.txt"),
              "[ 3/7/2008 09:05:01 ] first\r\n[ 3/7/2008 09:05:01 ] second\r\n");
    EXPECT_FALSE(std::filesystem::exists(root.Mapped("E:\\missing\\VekShellLog.txt")));
}

TEST_F(VekAppHelper, ALogValueWithoutSeparatorDropsTheLine)
{
    TempVekRoot::WriteFile(root.Mapped(kIni), "[VEK]\r\nLog=Logs\r\n");
    EXPECT_NE(ReportError("dropped"), 0);
    // Without a separator no folder can be taken from the value, and the program folder does not
    // step in as it does for a folder that is missing.
    EXPECT_FALSE(std::filesystem::exists(m_program + "VekShellLog.txt"));
    TempVekRoot::WriteFile(root.Mapped(kIni), "[VEK]\r\nLog=D:\\\r\n");
    std::filesystem::create_directories(root.Mapped("D:\\"));
    // Unlike the fall-back folder, this failure is not remembered, so a corrected ini value takes
    // effect without a release.
    EXPECT_EQ(ReportError("kept"), 0) << "read again for the next line";
}

TEST_F(VekAppHelper, AReportLongerThanTheFormatsRoomIsDropped)
{
    std::filesystem::create_directories(root.Mapped("D:\\"));
    const std::string log = root.Mapped("D:\\VekShellLog.txt");
    // "%s" has room for 2 + 511 characters.
    EXPECT_NE(ReportError("%s", std::string(514, 'a').c_str()), 0);
    // A text that is too long is refused whole and not cut, so the file is not even created. 513
    // characters just fit and 514 are one too many.
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(ReportError("%s", std::string(513, 'a').c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(log));
}

} // namespace

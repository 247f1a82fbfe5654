/*
 * Tests how the line's configuration file is found and parsed, and how a network adapter is chosen
 * from it. The fixture moves into a working directory of its own and clears the path variable, so
 * a test can write a small file and read it back through Wyre2IpConfigC. Wyre2AdapterC combines
 * that configuration with an interface table, here a fake one whose rows and failures the test
 * sets. The last test reads the system's real table.
 */
#include "Support/TempVekRoot.h"

#include "Platform/DrivePath.h"
#include "Wyre2/Transport/Wyre2AdapterC.h"
#include "Wyre2/Transport/Wyre2IpConfigC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Wyre2;

namespace {

class FakeInterfaceTableC : public IInterfaceTableC {
public:
    bool Read(std::vector<InterfaceRowC>& out) override
    {
        ++reads;
        out = rows;
        // The rows are copied out even when present is false, so a caller has to go by the return
        // value.
        return present;
    }
    // The MAC must fit into the row's address field; an empty one gives length 0.
    void Add(int index, uint32_t type, uint32_t speed, std::vector<uint8_t> mac)
    {
        InterfaceRowC row;
        row.index = index;
        row.type = type;
        row.speedMbps = speed;
        std::copy(mac.begin(), mac.end(), row.address);
        row.addressLength = mac.size();
        rows.push_back(row);
    }
    std::vector<InterfaceRowC> rows;
    bool present = true;
    int reads = 0;
};

// Each case in its own folder (VEK_ROOT, working directory) with its own file.
class Wyre2Config : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working directory belongs to the whole process, so TearDown has to put it back for
        // later tests.
        m_previous = std::filesystem::current_path();
        m_work = std::filesystem::path(root.Path()) / "work";
        std::filesystem::create_directories(m_work);
        std::filesystem::current_path(m_work);
        ::unsetenv(Wyre2IpConfigC::PATH_VARIABLE);
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        ::unsetenv(Wyre2IpConfigC::PATH_VARIABLE);
    }
    static void Write(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(path) << text;
    }
    void WriteHere(const std::string& text) { Write(m_work / Wyre2IpConfigC::FILE_NAME, text); }

    TempVekRoot root;
    std::filesystem::path m_work;
    std::filesystem::path m_previous;
};

} // namespace

TEST_F(Wyre2Config, LinesCountByTheirFirstLetterAndAddressesPackFirstNumberHigh)
{
    WriteHere("gate=10.0.0.1\nsubnetmask=255.255.256.0\n# comment\nnetworkcard=3\n");
    Wyre2IpConfigC config;
    uint32_t address = 0;
    // The line says "gate", not "gateway", and is still taken as the gateway.
    ASSERT_EQ(0, config.GetIpConfig(IpConfigKind::GATEWAY, address));
    EXPECT_EQ(0x0A000001u, address);
    ASSERT_EQ(0, config.GetIpConfig(IpConfigKind::SUBNET_MASK, address));
    EXPECT_EQ(0xFFFF0000u, address);  // each number modulo 256
    int32_t number = 0;
    std::string mac;
    EXPECT_EQ(0, config.GetAdapterConfig(number, mac));
    EXPECT_EQ(3, number);
}

TEST_F(Wyre2Config, NetworkcardWordOf17CharactersIsMacTextAnyOtherANumber)
{
    struct CaseS {
        const char* line;
        int result;
        int32_t number;
        const char* mac;
    };
    // The first word has 17 characters, six pairs and five dashes, so it is handed out as text
    // with result -1 and the number ends as NO_ADAPTER. The others count as numbers with result 0;
    // one that is no number, such as eth0, gives 0 rather than an error.
    const CaseS cases[] = {
        {"networkcard=00-0A-1B-2C-3D-4E\n", -1, Wyre2IpConfigC::NO_ADAPTER, "00-0A-1B-2C-3D-4E"},
        {"networkcard= 12\n", 0, 12, ""},
        {"networkcard=eth0\n", 0, 0, ""},
        // Longer than the MAC text: read whole (bounded by the line), taken as a number.
        {"networkcard=00-0A-1B-2C-3D-4E-5F-60-71-82-93-A4-B5-C6-D7-E8-F9-0A-1B-2C-3D-4E\n", 0, 0, ""},
    };
    for (const CaseS& c : cases) {
        WriteHere(c.line);
        Wyre2IpConfigC config;
        int32_t number = Wyre2IpConfigC::NO_ADAPTER;
        std::string mac;
        EXPECT_EQ(c.result, config.GetAdapterConfig(number, mac)) << c.line;
        EXPECT_EQ(c.number, number) << c.line;
        EXPECT_EQ(c.mac, mac) << c.line;
    }
}

TEST_F(Wyre2Config, MalformedLineFailsTheReadButKeepsWhatWasRead)
{
    // The second line lacks its equals sign, which makes the whole read fail with 1.
    WriteHere("gateway=10.1.2.3\nsubnetmask 255.0.0.0\n");
    Wyre2IpConfigC config;
    EXPECT_EQ(1, config.ReadIpConfig());
    EXPECT_FALSE(config.IsLoaded());
    uint32_t address = 0;
    EXPECT_EQ(1, config.GetIpConfig(IpConfigKind::GATEWAY, address));  // read again, fails again
    WriteHere("gateway=10.1.2.3\nsubnetmask=255.0.0.0\n");
    // The same object picks up the corrected file without an explicit read, because a failed read
    // leaves it not loaded.
    EXPECT_EQ(0, config.GetIpConfig(IpConfigKind::SUBNET_MASK, address));
    EXPECT_EQ(0xFF000000u, address);
    // Two numbers are not an address; four are needed.
    EXPECT_FALSE(config.ParseConfigLine("gateway=10.1\n", IpConfigKind::GATEWAY));
}

TEST_F(Wyre2Config, FileIsFoundInTheWorkingDirectoryThenByVariableThenInTheSystemDirectory)
{
    Wyre2IpConfigC config;
    EXPECT_EQ(1, config.ReadIpConfig());  // none anywhere

    Write(Platform::MapDrivePath("C:\\WINDOWS\\system32\\qelwyre2.cfg"), "gateway=1.0.0.3\n");
    uint32_t address = 0;
    ASSERT_EQ(0, config.ReadIpConfig());
    ASSERT_EQ(0, config.GetIpConfig(IpConfigKind::GATEWAY, address));
    EXPECT_EQ(0x01000003u, address);

    Write(Platform::MapDrivePath("D:\\cfg\\named.cfg"), "gateway=1.0.0.2\n");
    ::setenv(Wyre2IpConfigC::PATH_VARIABLE, "D:\\cfg\\named.cfg", 1);
    ASSERT_EQ(0, config.ReadIpConfig());
    ASSERT_EQ(0, config.GetIpConfig(IpConfigKind::GATEWAY, address));
    EXPECT_EQ(0x01000002u, address);

    WriteHere("gateway=1.0.0.1\n");
    ASSERT_EQ(0, config.ReadIpConfig());
    ASSERT_EQ(0, config.GetIpConfig(IpConfigKind::GATEWAY, address));
    EXPECT_EQ(0x01000001u, address);
}

TEST_F(Wyre2Config, NetworkcardPicksTheAdapterElseTheFastestEthernetOnce)
{
    FakeInterfaceTableC table;
    // The fastest row is no Ethernet interface and must be passed over. Rows 3 and 4 tie at 1000,
    // which tests that the first one wins.
    table.Add(1, INTERFACE_TYPE_OTHER, 10000, {});
    table.Add(2, INTERFACE_TYPE_ETHERNET, 100, {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E});
    table.Add(3, INTERFACE_TYPE_ETHERNET, 1000, {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4F});
    table.Add(4, INTERFACE_TYPE_ETHERNET, 1000, {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x50});
    struct CaseS {
        const char* file;
        int chosen;
    };
    // A MAC is compared with its letter case, so the lower-case text matches no row. A number is
    // the interface index itself, except that 0 counts as no choice and falls back to speed.
    const CaseS cases[] = {
        {"networkcard=00-0A-1B-2C-3D-4E\n", 2},
        {"networkcard=00-0a-1b-2c-3d-4e\n", 3},  // no match: by speed, first of equal speeds
        {"networkcard=4\n", 4},
        {"networkcard=0\n", 3},
        {"gateway=10.0.0.1\n", 3},
        {"networkcard\n", 3},  // unreadable file: by speed
    };
    for (const CaseS& c : cases) {
        WriteHere(c.file);
        Wyre2IpConfigC config;
        Wyre2AdapterC adapter(config, table);
        EXPECT_EQ(c.chosen, adapter.ChooseAdapterIndex()) << c.file;
        // Cleared after the first choice, so any read counted below would come from the second
        // call.
        table.reads = 0;
        EXPECT_EQ(c.chosen, adapter.ChooseAdapterIndex()) << c.file;
        EXPECT_EQ(0, table.reads) << "the choice is kept";
    }

    WriteHere("networkcard=00-0A-1B-2C-3D-4E\n");
    Wyre2IpConfigC config;
    Wyre2AdapterC adapter(config, table);
    uint8_t mac[8] = {};
    EXPECT_EQ(6u, adapter.GetLocalMacAddress(mac, sizeof mac));
    EXPECT_EQ(0x4E, mac[5]);
    // A buffer shorter than the MAC is filled as far as it goes, here with 00 0A, and the call
    // still succeeds.
    uint8_t two[2] = {};
    EXPECT_EQ(0, adapter.GetInterfaceMac(two, sizeof two, 3));
    EXPECT_EQ(0x0A, two[1]);
    table.present = false;
    EXPECT_EQ(1, adapter.GetInterfaceMac(two, sizeof two, 3));
    // A new adapter is needed because the first one keeps its choice and would not notice the
    // absent table.
    Wyre2AdapterC none(config, table);
    EXPECT_EQ(Wyre2AdapterC::NOT_CHOSEN, none.ConfiguredAdapterIndex());  // MAC text but no table
    // With no table there is nothing to fall back on: the index is 0 and the MAC length 0.
    EXPECT_EQ(0, none.ChooseAdapterIndex());
    EXPECT_EQ(0u, none.GetLocalMacAddress(mac, sizeof mac));
}

TEST(Wyre2SystemInterfaces, LoopbackIsNoEthernet)
{
    SystemInterfaceTableC table;
    std::vector<InterfaceRowC> rows;
    ASSERT_TRUE(table.Read(rows));
    bool sawLoopback = false;
    for (const InterfaceRowC& row : rows) {
        if (row.name == "lo") {
            sawLoopback = true;
            EXPECT_EQ(INTERFACE_TYPE_OTHER, row.type);
        }
    }
    // Without this the test would pass on a table that lists no loopback at all.
    EXPECT_TRUE(sawLoopback);
}

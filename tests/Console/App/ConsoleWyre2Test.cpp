// The older line of the assembled console: the headless console in network
// namespace a (linked to b, see Support/Network/LinkedNamespaces.h) with
// vek.ini as it comes ([Wyre2] Enable on), channels 1 to 12 patched as
// dimmers to addresses 1 to 12 by typed keys, then brought to full and out.
// A second node of the line in b (the framework's output over the line's
// UDP transport server, in this process) hears the console's WDMX levels.
// The console then quits and exits 0.

#include "HeadlessConsoleC.h"

#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "Common/VersionInfoC.h"
#include "Support/Network/LinkedNamespaces.h"
#include "Support/TempVekRoot.h"
#include "Wyre2/Node/Wyre2LineC.h"
#include "Wyre2/Transport/UdpXPortServerC.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int PATCHED = 12;
constexpr int SHOWN = 16;  // the addresses compared: the patched ones and a few beyond
constexpr uint8_t FULL = 255;

// A node of the line in the namespace its maker is in: the framework's
// output over the line, its adapter chosen as the console chooses it.
struct ListeningNodeC {
    ListeningNodeC() : line(Setup()) { version.Set(2, 1, 0, 9, 0, 12, "1 Dec 2026", "listener", "vek"); }
    ~ListeningNodeC() { output.stopWyre2(); }
    static Wyre2::Wyre2NodeSetupC Setup()
    {
        Wyre2::Wyre2NodeSetupC setup;
        setup.server = Wyre2::UdpXPortServerC::ConfiguredFactory();
        return setup;
    }
    // The levels heard at addresses 1 to SHOWN.
    std::vector<uint8_t> Heard()
    {
        output.sendChangedUniverses();
        std::vector<uint8_t> levels;
        if (line.OutputService() != nullptr)
            line.OutputService()->CopyReceivedLevels(levels);
        levels.resize(SHOWN);
        return levels;
    }

    Wyre2::Wyre2LineC line;
    VersionInfoC version;
    FrameworkOutputC output;
};

std::vector<uint8_t> Patched(uint8_t level)
{
    std::vector<uint8_t> levels(SHOWN, 0);
    std::fill_n(levels.begin(), PATCHED, level);
    return levels;
}

std::string Text(const std::vector<uint8_t>& levels)
{
    std::ostringstream text;
    for (uint8_t level : levels)
        text << int(level) << ' ';
    return text.str();
}

class ConsoleWyre2 : public LinkedNamespaces {
protected:
    void SetUp() override
    {
        LinkedNamespaces::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        HeadlessConsoleC::InstallFixtureLibrary(root.Path());
    }

    void Type(const std::string& keys, int level)
    {
        ASSERT_TRUE(console.Command(keys)) << console.Transcript();
        std::string expected = "levels:";
        for (int channel = 1; channel <= PATCHED; ++channel)
            expected += " " + std::to_string(channel) + "=" + std::to_string(level);
        ASSERT_EQ(console.AskUntil("levels 1 12", "levels:", expected), expected) << console.Transcript();
    }

    TempVekRoot root;
    HeadlessConsoleC console;
};

} // namespace

TEST_F(ConsoleWyre2, TheConsolesLevelsReachANodeInTheOtherNamespaceAndTheConsoleQuitsCleanly)
{
    ASSERT_TRUE(console.StartReady(&a, root.Path())) << console.Transcript();
    for (const char* line : {"keys Patch Enter", "keys Chan 1 Thru 12 @ 1 Enter", "keys \"Live\""})
        ASSERT_TRUE(console.Command(line)) << line << "\n" << console.Transcript();

    {
        NetNamespaceC::EnterC inside(b);
        ListeningNodeC node;
        ASSERT_TRUE(node.output.startWyre2(node.line, node.version, "B"));
        std::vector<uint8_t> heard;
        const auto hears = [&](uint8_t level) {
            return WaitUntil(
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(22));
                    heard = node.Heard();
                    return heard == Patched(level);
                },
                std::chrono::seconds(30));
        };
        Type("keys Chan 1 Thru 12 @ Full Enter", 100);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(hears(FULL)) << Text(heard) << "\n" << console.Transcript();
        Type("keys Out Enter", 0);
        if (HasFatalFailure())
            return;
        // Out: the claim stays, its levels are 0.
        heard = Patched(FULL);
        EXPECT_TRUE(hears(0)) << Text(heard) << "\n" << console.Transcript();
    }

    const int status = console.Quit();
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 0) << console.Transcript();
    // The line started with the console and was taken down at its end.
    const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    EXPECT_EQ(log.find("Wyre2 Startup Failed"), std::string::npos) << log;
    const std::size_t ending = log.find("Console ending");
    ASSERT_NE(ending, std::string::npos) << log;
    EXPECT_NE(log.find("Wyre2 Shutdown Complete", ending), std::string::npos) << log;
}

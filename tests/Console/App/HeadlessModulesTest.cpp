// The headless console with its simulated control surface: modules plugged
// into the simulated bus are found by the real hardware-event component and
// module manager, a main keyboard's switches type commands, and the fader
// board gets the motorised-fader frame of the periodic refresh.

#include "HeadlessConsoleC.h"

#include "Hardware/FirmwareManifestC.h"
#include "Hardware/ModuleFrame.h"
#include "Support/Network/NetNamespaceC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

class HeadlessModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(space.IsValid()) << space.Why();
        ASSERT_TRUE(console.StartReady(&space, root.Path(), {"--simulated-surface"})) << console.Transcript();
    }

    // The numbers of a "surface-frames" answer: the count, then the last
    // frame's payload.
    std::vector<int> Frames(int module, int type)
    {
        const std::string answer =
            console.Ask("surface-frames " + std::to_string(module) + " " + std::to_string(type), "surface-frames:");
        std::istringstream words(answer.substr(answer.find(':') + 1));
        std::vector<int> numbers;
        for (int n = 0; words >> n;)
            numbers.push_back(n);
        return numbers;
    }
    // Frames() once the console wrote a frame of that type to the module
    // (the last answer after 20 s without one).
    std::vector<int> FramesOnceWritten(int module, int type)
    {
        std::vector<int> frames;
        for (int attempt = 0; attempt < 400; ++attempt) {
            frames = Frames(module, type);
            if (!frames.empty() && frames[0] > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return frames;
    }
    // Waits until the module thread of the module has started (its LED image
    // went out).
    bool Described(int module)
    {
        const std::vector<int> leds = FramesOnceWritten(module, ModuleFrame::MSG_SET_LED_INFO32);
        return !leds.empty() && leds[0] > 0;
    }
    TempVekRoot root;
    NetNamespaceC space;
    HeadlessConsoleC console;
};

TEST_F(HeadlessModulesTest, MainKeyboardSwitchesSetChannelFiveToFull)
{
    ASSERT_EQ(console.Ask("surface-module 18", "surface-module:"), "surface-module: 0") << console.Transcript();
    ASSERT_TRUE(Described(0)) << console.Transcript();
    // The simulated boards' switch n is the key with id n: 5, "@", Full and
    // the carriage return.
    for (int key : {5, 10, 15, 38})
        for (const char* edge : {"down", "up"})
            ASSERT_TRUE(console.Command("surface-switch 0 " + std::to_string(key) + " " + edge)) << console.Transcript();
    EXPECT_EQ(console.AskUntil("levels 5 5", "levels:", "levels: 5=100"), "levels: 5=100") << console.Transcript();
    EXPECT_EQ(console.Quit(), 0);
}

TEST_F(HeadlessModulesTest, FaderBoardGetsOneFramePerRefreshWithItsTwelvePositions)
{
    ASSERT_EQ(console.Ask("surface-module 27", "surface-module:"), "surface-module: 0") << console.Transcript();
    ASSERT_TRUE(Described(0)) << console.Transcript();
    const std::vector<int> frames = FramesOnceWritten(0, ModuleFrame::MSG_SET_FADER_POSITIONS);
    ASSERT_EQ(frames.size(), 1u + 21u) << console.Transcript();
    EXPECT_EQ(frames[0], 1) << "the twelve commands of one refresh make one frame";
    // Twelve positions (head of five bytes first), then the four targets no
    // refresh sets.
    EXPECT_EQ(std::vector<int>(frames.begin() + 18, frames.end()), (std::vector<int>{0, 0, 0, 0}));
    // Nothing changed since: later refreshes send nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Frames(0, ModuleFrame::MSG_SET_FADER_POSITIONS)[0], 1);
    EXPECT_EQ(console.Quit(), 0);
}

// The console's surface managers run in the headless console: a fader wing
// of group A is laid out and gets its label bitmap; the console then shuts
// down in order (the managers go before the hardware queue).
TEST_F(HeadlessModulesTest, FaderWingGetsItsLabelBitmap)
{
    constexpr int WING_TYPE = 35;
    constexpr int GROUP_A = 224;
    ASSERT_EQ(console.Ask("surface-module " + std::to_string(WING_TYPE) + " " + std::to_string(GROUP_A),
                          "surface-module:"),
              "surface-module: 0")
        << console.Transcript();
    const std::vector<int> bitmaps = FramesOnceWritten(0, ModuleFrame::MSG_LCD_GRAPHICS_WRITE_BITMAP);
    ASSERT_FALSE(bitmaps.empty());
    EXPECT_GT(bitmaps[0], 0) << console.Transcript();
    EXPECT_EQ(console.Quit(), 0);
}

TEST_F(HeadlessModulesTest, SurfaceLinesCheckTheirWords)
{
    for (const char* line : {"surface-module 0", "surface-module 35 256", "surface-switch 3 1 down",
                             "surface-frames x 1", "surface-flash 9"})
        EXPECT_EQ(console.Ask(line, "error").rfind("error: surface-", 0), 0u) << line << "\n" << console.Transcript();
    EXPECT_EQ(console.Quit(), 0);
}

// A firmware file of one record (4 bytes at 0x100) and the end record,
// listed in the manifest for the main keyboard's type.
const char* const FIRMWARE = ":0401000001020304F1\n:00000001FF\n";
constexpr int MAIN_KEYBOARD = 18;

TEST_F(HeadlessModulesTest, FirmwareUpdateReachesTheModuleOnlyAfterTheOperatorConfirmsIt)
{
    ASSERT_EQ(console.Ask("surface-module 18", "surface-module:"), "surface-module: 0") << console.Transcript();
    ASSERT_TRUE(Described(0)) << console.Transcript();
    std::filesystem::create_directories(FirmwareManifestC::Folder());
    TempVekRoot::WriteFile(FirmwareManifestC::PathOf("keys.hex"), FIRMWARE);
    TempVekRoot::WriteFile(FirmwareManifestC::Folder() + "/" + FirmwareManifestC::MANIFEST_NAME,
                           "keys.hex " + std::to_string(MAIN_KEYBOARD) + " " + FirmwareManifestC::Digest(FIRMWARE) +
                               "\n");

    // Refusals, each after the operator's yes: a handle without a module, a
    // name outside the firmware folder, a file the manifest does not list.
    struct CaseC {
        const char* request;
        const char* refusal;
    };
    for (const CaseC& c : {CaseC{"firmware-update 5 keys.hex", "no described module"},
                           CaseC{"firmware-update 1 ../keys.hex", "not approved"},
                           CaseC{"firmware-update 1 other.hex", "not approved"}}) {
        ASSERT_TRUE(console.Command(c.request)) << console.Transcript();
        EXPECT_NE(console.Ask("keys Enter", "error: firmware update refused").find(c.refusal), std::string::npos)
            << c.request << "\n" << console.Transcript();
    }
    // The shell's own words.
    for (const char* line : {"firmware-update 1", "firmware-update x keys.hex", "firmware-update 0 keys.hex"})
        EXPECT_EQ(console.Ask(line, "error").rfind("error: firmware-update takes", 0), 0u) << console.Transcript();

    // Declined with another key: refused and logged, nothing reaches the
    // module.
    ASSERT_TRUE(console.Command("firmware-update 1 keys.hex")) << console.Transcript();
    EXPECT_EQ(console.Ask("keys Chan", "error: firmware update refused"),
              "error: firmware update refused: the operator declined")
        << console.Transcript();
    EXPECT_EQ(console.Ask("surface-flash 0", "surface-flash:"), "surface-flash: 0") << console.Transcript();

    // Confirmed with Enter: the bootloader gets the record's bytes.
    ASSERT_TRUE(console.Command("firmware-update 1 keys.hex")) << console.Transcript();
    EXPECT_EQ(console.Ask("keys Enter", "firmware-update:"), "firmware-update: requested") << console.Transcript();
    std::string flash;
    for (int attempt = 0; attempt < 400; ++attempt) {
        flash = console.Ask("surface-flash 0", "surface-flash:");
        if (flash.find("256=1 257=2 258=3 259=4") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(flash.find("256=1 257=2 258=3 259=4"), std::string::npos) << console.Transcript();
    EXPECT_EQ(console.Quit(), 0);
    // The module log (complete once the console ended) has the decline.
    const std::string log = TempVekRoot::ReadFile(root.Mapped("C:\\module_log\\logfile.txt"));
    EXPECT_NE(log.find("firmware update refused: the operator did not confirm 'keys.hex'"), std::string::npos) << log;
}

} // namespace

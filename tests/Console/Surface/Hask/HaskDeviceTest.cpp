// The remote's screen model: menus, the mode key's timing, the selection
// texts, and what each receiver kind is sent.

#include "Console/Surface/Hask/HaskDevice.h"

#include "Console/Core/BlinkPhaseC.h"
#include "Console/Surface/Hask/HaskManager.h"
#include "HaskFakes.h"

#include <gtest/gtest.h>

#include <algorithm>

using Hask::HaskCommand;
using Hask::HidEventKind;

namespace {

// Drives HaskDevice, directly or through HaskManager, against a fake console and a recording draw
// target. A test first changes the fake's fields and then calls ParserChanged, Refresh or a key
// event, because the model hears of a change only through such a call. Results are read back from
// the device's text getters, the lists queued on the console and the drawing commands recorded.
// Device 0 is sent bitmaps from its construction on, while device 1 is sent regions and texts once
// its link is up.
constexpr int IMAGE_DEVICE = 0;
constexpr int TEXT_DEVICE = 1;
constexpr int REGION_COMMAND_LINE = 3;
constexpr int REGION_RIGHT_COLUMN = 7;

// GoogleTest builds a new fixture for each test, so the records start out empty. The devices and
// managers are locals of the test bodies and hold references to these members, which outlive them.
class HaskDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void SetUp() override
    {
        // A process can hold only one Qt application object. If another suite has already made one
        // without Gui, a second cannot be created, so the test is skipped.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a QGuiApplication (run this suite on its own)";
    }

    // Finds bitmaps by their packed corner, x in the high byte and y in the low one, in the order
    // sent, so back() is the newest. The pointers lead into draw.sent and dangle once another
    // command is recorded or the record is cleared.
    std::vector<const DrawnC*> Bitmaps(int a) const
    {
        std::vector<const DrawnC*> found;
        for (const DrawnC& drawn : draw.sent)
            if (drawn.command.command == HaskCommand::BITMAP && drawn.command.a == a)
                found.push_back(&drawn);
        return found;
    }

    // Leaves the key down: the caller sends the KEY_UP. Time is counted in refreshes here, not by
    // a clock: the tests treat 0 or 1 as a quick press and 3 as a hold. The device must be online,
    // or there is nothing to refresh.
    void HoldModeKey(HaskManager& manager, int device, int refreshes)
    {
        manager.Event(device, HidEventKind::KEY_DOWN, HaskMenus::MODE_KEY, 0);
        for (int i = 0; i < refreshes; ++i)
            manager.Device(device)->Refresh({HaskDevice::KIND_EVERY_PASS});
    }

    FakeHaskConsoleC console;
    RecordingDrawTargetC draw;
};

} // namespace

TEST_F(HaskDeviceTest, StartsInLivePageZeroAndReselectingSendsNothing)
{
    HaskDevice device(IMAGE_DEVICE, console, draw);
    // The fake console's own user is 1, and this device's user lies 100 above it.
    EXPECT_EQ(device.UserId(), 101);
    EXPECT_EQ(device.CurrentMenu(), HaskMenus::LIVE);
    EXPECT_EQ(device.CurrentPage(), 0);
    ASSERT_EQ(console.queue.size(), 1u);
    // Controller type 6 is Live already: only the reset.
    EXPECT_EQ(console.queue[0].items, std::vector<std::string>{"k552"});
    // The soft keys of Live page 0 are mapped: Full is the fourth (code 5).
    EXPECT_EQ(device.KeyFor(5), 15);
    EXPECT_EQ(device.KeyFor(24), -1);

    // Building the image device has already drawn, so the count is compared with this mark and not
    // with zero.
    const std::size_t drawn = draw.sent.size();
    device.SelectMenu(HaskMenus::LIVE, HaskDevice::PageChoice::FIRST, HaskDevice::Reselect::IF_CHANGED);
    EXPECT_EQ(draw.sent.size(), drawn);
    EXPECT_EQ(console.queue.size(), 1u);
}

TEST_F(HaskDeviceTest, QuickModeKeyPressesTurnThePageAndAHoldOpensTheModeMenu)
{
    HaskManager manager(console, draw);
    manager.Online(IMAGE_DEVICE);
    HaskDevice& device = *manager.Device(IMAGE_DEVICE);

    HoldModeKey(manager, IMAGE_DEVICE, 1);
    manager.Event(IMAGE_DEVICE, HidEventKind::KEY_UP, HaskMenus::MODE_KEY, 0);
    EXPECT_EQ(device.CurrentPage(), 1);
    EXPECT_EQ(device.KeyFor(1), 27);  // Record
    // Released without any refresh, the second quick press goes from page 1 back to page 0.
    HoldModeKey(manager, IMAGE_DEVICE, 0);
    manager.Event(IMAGE_DEVICE, HidEventKind::KEY_UP, HaskMenus::MODE_KEY, 0);
    EXPECT_EQ(device.CurrentPage(), 0);

    // The third refresh leaves the mode menu open while the key is still down; the release comes
    // only after a menu has been picked.
    HoldModeKey(manager, IMAGE_DEVICE, 3);
    EXPECT_TRUE(device.ModeMenuOpen());
    EXPECT_EQ(device.CurrentMenu(), HaskMenus::MODE);
    // Drops what was queued so far, so that the single list checked below can only come from the
    // choice of Patch.
    console.queue.clear();
    console.controllerType = 6;
    manager.Event(IMAGE_DEVICE, HidEventKind::KEY_DOWN, 6, 0);  // "Patch"
    EXPECT_EQ(device.CurrentMenu(), HaskMenus::PATCH);
    EXPECT_FALSE(device.ModeMenuOpen());
    ASSERT_EQ(console.queue.size(), 1u);
    // The reset k552 has to lead, with the keys in exactly this order, since the whole vector is
    // compared.
    EXPECT_EQ(console.queue[0].items, (std::vector<std::string>{"k552", "k45", "k433", "k38"}));
    // A menu was chosen: releasing the mode key leaves the page alone.
    manager.Event(IMAGE_DEVICE, HidEventKind::KEY_UP, HaskMenus::MODE_KEY, 0);
    EXPECT_EQ(device.CurrentMenu(), HaskMenus::PATCH);
    EXPECT_EQ(device.CurrentPage(), 0);
}

TEST_F(HaskDeviceTest, SeveralChannelsOfTwoTypesShowTheMultiType)
{
    HaskChannelPatchC dimmer;
    dimmer.patched = true;
    dimmer.startAddress = 11;
    dimmer.endAddress = 11;
    dimmer.typeName = "Dimmer";
    // The copy keeps patched set; only the addresses and the type differ from the dimmer.
    HaskChannelPatchC spot = dimmer;
    spot.startAddress = 20;
    spot.endAddress = 35;
    spot.typeName = "Spot";
    console.patch = {{1, spot}, {2, dimmer}, {3, dimmer}};
    HaskDevice device(TEXT_DEVICE, console, draw);

    console.selected = {1};
    console.line.commandText = "Chan 1 ";
    // The fake keeps no listeners, so the test itself has to report the new selection and command
    // text.
    device.ParserChanged();
    EXPECT_EQ(device.ChannelLine(), "Channel 1");
    EXPECT_EQ(device.TypeLine(), "Spot");
    EXPECT_EQ(device.StartAddressText(), "Add:20");
    EXPECT_EQ(device.EndAddressText(), "-35");

    console.selected = {1, 2, 3};
    console.line.commandText = "Chan 1 Thru 3 ";
    device.ParserChanged();
    EXPECT_EQ(device.ChannelLine(), "Channels 1, 2, 3");
    EXPECT_EQ(device.TypeLine(), "TYPE: Multi");
    // The starts are 20, 11 and 11. With no common address the start shows a star and the end
    // stays empty.
    EXPECT_EQ(device.StartAddressText(), "*");
    EXPECT_EQ(device.EndAddressText(), "");

    // With the map empty the fake answers for channel 4 with a default patch record, which the
    // device shows as unpatched.
    console.patch.clear();
    console.selected = {4};
    console.line.commandText = "Chan 4 ";
    device.ParserChanged();
    EXPECT_EQ(device.TypeLine(), "unpatched");
}

TEST_F(HaskDeviceTest, TextReceiverDrawsOnlyAfterLinkUpAndKeepsTheEndOfALongCommand)
{
    HaskDevice device(TEXT_DEVICE, console, draw);
    EXPECT_TRUE(draw.sent.empty());
    device.LinkUp();
    ASSERT_FALSE(draw.sent.empty());
    // Region 0 first as the whole screen, then the eight area regions.
    EXPECT_EQ(draw.sent[0].command.command, HaskCommand::REGION);
    // Width and height are packed like a position: 128 in the high byte, 64 in the low one.
    EXPECT_EQ(draw.sent[0].command.b, (128 << 8) | 64);
    EXPECT_EQ(std::count_if(draw.sent.begin(), draw.sent.end(),
                            [](const DrawnC& d) { return d.command.command == HaskCommand::REGION; }),
              9);

    // Longer than the line can show: 40 fives and the blank make 41 characters, of which the last
    // 25 remain, so the first 16 fives drop out.
    console.line.commandText = std::string(40, '5');
    console.line.prefix = "";
    device.ParserChanged();
    const std::vector<std::string> texts = draw.TextsOfRegion(REGION_COMMAND_LINE);
    ASSERT_FALSE(texts.empty());
    // The command and a blank (blink phase off), all of width 5: 25 characters.
    EXPECT_EQ(texts.back(), std::string(24, '5') + " ");

    device.LinkDown();
    draw.sent.clear();
    console.line.commandText = "Chan 2 ";
    device.ParserChanged();
    EXPECT_TRUE(draw.sent.empty());
    EXPECT_EQ(console.queue.back().items, std::vector<std::string>{"k552"});
}

TEST_F(HaskDeviceTest, SelectedChannelLevelReachesTheRightColumn)
{
    HaskDevice device(TEXT_DEVICE, console, draw);
    device.LinkUp();
    console.selected = {5, 6};
    console.levels = {{5, 100}, {6, 100}};
    console.line.commandText = "Chan 5 + 6 ";
    device.ParserChanged();
    device.Refresh({HaskDevice::KIND_EVERY_PASS});
    EXPECT_EQ(device.LevelText(), "100%");
    EXPECT_EQ(draw.TextsOfRegion(REGION_RIGHT_COLUMN).back(), "100%");
    // Only Refresh follows, without ParserChanged: levels are read again on a refresh pass. With
    // 100 and 40 there is no common level, hence the star.
    console.levels[6] = 40;
    device.Refresh({HaskDevice::KIND_EVERY_PASS});
    EXPECT_EQ(device.LevelText(), "*");
}

TEST_F(HaskDeviceTest, ImageReceiverNeverGetsTheUpperRightAreaInPark)
{
    HaskDevice device(IMAGE_DEVICE, console, draw);
    // The corner is x 86, y 1. The lower area starts ten rows further down at y 11, just below
    // this one.
    constexpr int UPPER_RIGHT = (86 << 8) | 1;
    constexpr int LOWER_RIGHT = (86 << 8) | 11;
    // Shows that this corner is really used in Live, so that finding nothing there in Park means
    // something.
    EXPECT_FALSE(Bitmaps(UPPER_RIGHT).empty());
    device.SelectMenu(HaskMenus::PARK, HaskDevice::PageChoice::FIRST, HaskDevice::Reselect::IF_CHANGED);
    // Forgets the Live screen and the change of menu; the checks below see only what the
    // selection, the fixture control and the refresh send.
    draw.sent.clear();
    console.selected = {5};
    console.line.commandText = "Chan 5 ";
    device.ParserChanged();
    device.SetFixtureControl(true);
    device.Refresh({HaskDevice::KIND_EVERY_PASS});
    EXPECT_TRUE(Bitmaps(UPPER_RIGHT).empty());
    EXPECT_FALSE(Bitmaps(LOWER_RIGHT).empty());
    // A bitmap area is sent whole: 34 x 10 pixels in rows of one run each.
    const DrawnC& lower = *Bitmaps(LOWER_RIGHT).back();
    EXPECT_EQ(lower.command.b, (34 << 8) | 10);
    EXPECT_EQ(lower.data.size(), 340u);
}

TEST_F(HaskDeviceTest, BatteryGaugeBlinksAnimatesAndShowsAnEmptyOutline)
{
    // Declared before the device, so it is destroyed after it.
    BlinkPhaseC blink;
    console.blink = &blink;
    HaskDevice device(IMAGE_DEVICE, console, draw);
    // The corner is x 120, y 1; eight pixels of width reach the screen's right edge at x 127.
    constexpr int GAUGE = (120 << 8) | 1;
    // Pixel (x, y) of the last gauge sent (8 pixels a row).
    const auto pixel = [this](int x, int y) {
        // Looks up the newest gauge on every call, so the same pixel can be compared before and
        // after a tick. Pixel (123, 13) is byte 12 * 8 + 3 = 99. At least one gauge must have been
        // sent.
        const DrawnC& gauge = *Bitmaps(GAUGE).back();
        return gauge.data[static_cast<std::size_t>((y - 1) * 8 + (x - 120))];
    };

    device.SetBattery(6);
    EXPECT_EQ(pixel(123, 13), 0);   // no bar
    EXPECT_EQ(pixel(120, 10), 5);   // grey outline (80 >> 4)
    device.SetBattery(5);
    EXPECT_EQ(pixel(123, 14), 15);  // the full bar's one row
    blink.Tick();                   // phase on: the gauge blinks off
    EXPECT_EQ(pixel(120, 10), 0);
    EXPECT_EQ(pixel(123, 14), 0);

    // A second tick ends the phase in which the gauge was blanked, before the charging state is
    // set.
    blink.Tick();
    device.SetBattery(1);
    std::vector<int> bars;
    for (int tick = 0; tick < 4; ++tick) {
        blink.Tick();
        // Row 15 lies just below the lowest bar row and stands for no bar. The loop climbs from
        // row 14 while the pixels are fully lit: with rows 14 to 10 lit, top ends at 10.
        int top = 15;
        for (int y = 14; y >= 3 && pixel(123, y) == 15; --y)
            top = y;
        bars.push_back(top);
    }
    // The charging bar moves with the animation counter.
    EXPECT_NE(bars[0], bars[1]);
    EXPECT_NE(bars[1], bars[2]);
    // The blink object knows the device as a client, so the device is taken off its list while
    // both still exist.
    console.blink = nullptr;
    blink.RemoveClient(&device);
}

// The remote's keys, wheels and battery as input for its own console user.

#include "Console/Surface/Hask/HaskManager.h"

#include "HaskFakes.h"

#include <gtest/gtest.h>

using Hask::HidEventKind;

namespace {

constexpr int TEXT_DEVICE = 1;
constexpr int REMOTE_USER = 201;
// Hardware key codes of the initial key map.
constexpr int CODE_AT = 4;
constexpr int CODE_DOT = 23;
constexpr int CODE_FIVE = 14;

class HaskManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void SetUp() override
    {
        // Coming online may queue commands of its own, so the queue is emptied afterwards and a
        // test sees just what its input causes. The log is left alone: its online entry from here
        // is the one the log test expects.
        manager.Online(TEXT_DEVICE);
        console.queue.clear();
    }

    void Press(int code)
    {
        manager.Event(TEXT_DEVICE, HidEventKind::KEY_DOWN, code, 0);
        manager.Event(TEXT_DEVICE, HidEventKind::KEY_UP, code, 0);
    }

    std::vector<std::vector<std::string>> Queued() const
    {
        std::vector<std::vector<std::string>> lists;
        for (const QueuedC& queued : console.queue) {
            EXPECT_EQ(queued.user, REMOTE_USER);
            lists.push_back(queued.items);
        }
        return lists;
    }

    FakeHaskConsoleC console;
    RecordingDrawTargetC draw;
    // Declared after console and draw, which it is given at construction, so they exist before it
    // and are destroyed after it.
    HaskManager manager{console, draw};
};

using Lists = std::vector<std::vector<std::string>>;

} // namespace

TEST_F(HaskManagerTest, AtCyclesThroughAtLevelAndOut)
{
    for (int press = 0; press < 4; ++press)
        Press(CODE_AT);
    // Four presses give five lists, so one press queues more than one. The last k10 shows the
    // cycle starting over.
    EXPECT_EQ(Queued(), (Lists{{"k10"}, {"k36"}, {"k31"}, {"k24"}, {"k10"}}));
}

TEST_F(HaskManagerTest, DotAlternatesWithSlash)
{
    for (int press = 0; press < 3; ++press)
        Press(CODE_DOT);
    // Three presses give five lists: the first queues k39 alone, and each later one puts k36 ahead
    // of the key that takes its place.
    EXPECT_EQ(Queued(), (Lists{{"k39"}, {"k36"}, {"k57"}, {"k36"}, {"k39"}}));
}

TEST_F(HaskManagerTest, LevelWheelStepsTheTargetChannelOrSendsAWheelText)
{
    console.targetLevel = 40;
    manager.Event(TEXT_DEVICE, HidEventKind::WHEEL, Hask::WHEEL1_CODE, 3);
    manager.Event(TEXT_DEVICE, HidEventKind::WHEEL, Hask::WHEEL1_CODE, -1);
    // The steps are not linear: 3 adds 18 (40 to 58) while -1 takes off just 1 (40 to 39). Both
    // start from 40, as the queued command doesn't move the level the test set.
    EXPECT_EQ(Queued(), (Lists{{"k10", "n58", "k38"}, {"k10", "n39", "k38"}}));

    // With -1 there is no level to step, so the wheel sends a text instead. Its step of 2 arrives
    // as 8, scaled like the 3 that became 18.
    console.targetLevel = -1;
    manager.Event(TEXT_DEVICE, HidEventKind::WHEEL, Hask::WHEEL1_CODE, 2);
    ASSERT_EQ(console.texts.size(), 1u);
    EXPECT_EQ(console.texts[0].user, REMOTE_USER);
    EXPECT_EQ(console.texts[0].items, std::vector<std::string>{"Wheel 1 8"});
}

TEST_F(HaskManagerTest, SecondWheelPagesThroughLastAndNext)
{
    manager.Event(TEXT_DEVICE, HidEventKind::WHEEL, Hask::WHEEL2_CODE, 1);
    manager.Event(TEXT_DEVICE, HidEventKind::WHEEL, Hask::WHEEL2_CODE, -2);
    manager.Event(TEXT_DEVICE, HidEventKind::WHEEL, Hask::WHEEL2_CODE, 0);
    // Only the direction counts: -2 queues one k76, not two, and a step of 0 queues nothing.
    EXPECT_EQ(Queued(), (Lists{{"k77"}, {"k76"}}));
}

TEST_F(HaskManagerTest, OnlineAndOfflineAreLoggedOnceAndEventsForOthersIgnored)
{
    // SetUp has already brought this device online, so the repeat must neither log nor queue.
    manager.Online(TEXT_DEVICE);
    manager.Event(0, HidEventKind::KEY_DOWN, CODE_FIVE, 0);
    EXPECT_TRUE(console.queue.empty());
    manager.Offline(TEXT_DEVICE);
    manager.Offline(TEXT_DEVICE);
    EXPECT_EQ(manager.Device(TEXT_DEVICE), nullptr);
    EXPECT_EQ(console.log, (std::vector<std::string>{"Hask Online/54", "Hask Offline/53"}));
    // The gone remote's user is reset.
    ASSERT_FALSE(console.queue.empty());
    EXPECT_EQ(console.queue.back().items, std::vector<std::string>{"k552"});
}

TEST_F(HaskManagerTest, HeldFixtureControlKeyScrollsAndRunsTheSelectedControl)
{
    HaskDevice& device = *manager.Device(TEXT_DEVICE);
    // The soft keys are mapped as they are drawn: once the screen is there.
    device.LinkUp();
    HaskChannelPatchC patch;
    patch.patched = true;
    patch.startAddress = 1;
    patch.endAddress = 1;
    patch.typeName = "Spot";
    patch.hasControls = true;
    patch.controls = {{"Lamp_On"}, {"Lamp_Off"}};
    console.patch[3] = patch;
    console.selected = {3};
    console.line.commandText = "Chan 3 ";
    // The device gets its controls from the patch, selection and command text set above, so these
    // must be in place before this call.
    device.ParserChanged();
    ASSERT_EQ(device.FixtureControlCount(), 2u);
    // The Patch menu's fifth soft key (hardware code 6) is the fixture-control key.
    device.SelectMenu(HaskMenus::PATCH, HaskDevice::PageChoice::FIRST, HaskDevice::Reselect::IF_CHANGED);
    console.queue.clear();
    manager.Event(TEXT_DEVICE, HidEventKind::KEY_DOWN, 6, 0);
    EXPECT_TRUE(device.FixtureControl());
    // One step moves from Lamp_On to Lamp_Off, the name that the wheel's press then sends.
    manager.Event(TEXT_DEVICE, HidEventKind::WHEEL, Hask::WHEEL2_CODE, 1);
    manager.Event(TEXT_DEVICE, HidEventKind::KEY_DOWN, Hask::WHEEL2_CODE, 0);
    EXPECT_EQ(Queued(), (Lists{{"k234", "tLamp_Off", "k38"}}));
    // Letting go of the wheel ends the mode, although key 6 was never released. The next wheel
    // press therefore adds nothing to the queue.
    manager.Event(TEXT_DEVICE, HidEventKind::KEY_UP, Hask::WHEEL2_CODE, 0);
    EXPECT_FALSE(device.FixtureControl());
    manager.Event(TEXT_DEVICE, HidEventKind::KEY_DOWN, Hask::WHEEL2_CODE, 0);
    EXPECT_EQ(console.queue.size(), 1u);
}

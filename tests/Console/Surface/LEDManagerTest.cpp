// The key LEDs: values by state, sends only on change, the resend of a
// group whose module appears, the face panel behind the keyboard, and a
// dropped send repeated.

#include "Console/Surface/LEDManagerC.h"

#include "Console/Input/IEncoderManagerC.h"
#include "Console/Surface/LedValue.h"
#include "SurfaceFakes.h"

#include <gtest/gtest.h>

namespace {

using LedValue::S;
using LedValue::X;

// Locations are the keys of link.modules; the value stored there is the module's handle. A test
// plugs a module in by adding an entry and unplugs it by erasing it.
constexpr std::int32_t KEYBOARD = -1;
constexpr std::int32_t FADER_BOARD = -4;
constexpr std::int32_t FACE_PANEL = -5;
constexpr std::int32_t FRONT_PANEL = -11;
// The LED of the fader with index i is BUMP_1 + i, so index 0 is LED 343.
constexpr int BUMP_1 = 343;
constexpr int LED_LIVE = 44;
constexpr int LED_PREVIEW = 45;
constexpr int LED_CLEAR = 36;
constexpr int LED_COLOUR_CATEGORY = 363;

// Starts on category 3, which leaves LED_COLOUR_CATEGORY dark; that LED belongs to category 1.
class CategoryEncodersC : public IEncoderManagerC {
public:
    int GetCurrentCategory() const override { return category; }
    bool GetCategoryKeyFlag() const override { return active; }
    int category = 3;
    bool active = true;
};

class LEDManagerTest : public ::testing::Test {
protected:
    // Hands out pointers to the fixture's own fakes, so a test can change their state between
    // passes. The manager is a local of the test and is gone before the fakes are.
    LEDManagerC::ServicesC Services() { return {&link, &console, &encoders}; }

    FakeSurfaceLinkC link;
    FakeSurfaceConsoleC console;
    CategoryEncodersC encoders;
};

TEST_F(LEDManagerTest, BumpValuesByFaderKind)
{
    // The board has to be there, as bump state is not read without it.
    link.modules[FADER_BOARD] = 7;
    console.faders[0] = {SurfaceFaderC::KindE::GRAND_MASTER, 1};
    struct CaseC {
        SurfaceSubmasterC sub;
        // Reading the rows by flag: the sixth alone gives S(8), and the fifth with it S(12). The
        // second turns S(8) into S(9), and the fourth moves a value from S to X, as in the last
        // pair, S(9) and X(9).
        std::int32_t expected;
    } cases[] = {
        {{true, false, 0, false, false, false, false}, S(0)}, {{true, false, 0, false, false, true, false}, S(8)},
        {{true, false, 0, false, true, true, false}, S(12)},  {{true, false, 100, true, false, false, false}, X(8)},
        {{true, true, 40, false, false, true, false}, S(9)},  {{true, true, 40, true, false, true, false}, X(9)},
    };
    LEDManagerC leds(Services());
    for (const CaseC& c : cases) {
        // Fader index 1 carries submaster number 2, which shows that LastBumpValue takes the
        // fader's index and not the submaster's number.
        console.faders[1] = {SurfaceFaderC::KindE::SUBMASTER, 2};
        console.submasters[2] = c.sub;
        leds.UpdateLEDs();
        EXPECT_EQ(leds.LastBumpValue(1), c.expected);
    }
    // The grand master: full, out, between.
    for (const auto& [level, expected] : {std::pair{100, X(8)}, std::pair{0, X(9)}, std::pair{50, X(12)}}) {
        console.grandMaster = level;
        leds.UpdateLEDs();
        EXPECT_EQ(leds.LastBumpValue(0), expected) << level;
    }
    // Fader 2 was never assigned, and its LED is plainly off.
    EXPECT_EQ(leds.LastBumpValue(2), S(0));
}

TEST_F(LEDManagerTest, LeavingAnXValueSendsX0First)
{
    link.modules[FADER_BOARD] = 7;
    console.faders[0] = {SurfaceFaderC::KindE::SUBMASTER, 1};
    console.submasters[1] = {true, false, 100, true, false, true, false};
    LEDManagerC leds(Services());
    leds.UpdateLEDs();
    EXPECT_EQ(link.Led(BUMP_1, FADER_BOARD), (std::vector<std::int32_t>{X(8)}));
    console.submasters[1] = {true, false, 80, false, false, true, false};
    leds.UpdateLEDs();
    // The list holds everything sent since the start. The second pass adds two commands for one
    // change: X(0) to end the X value, then S(8).
    EXPECT_EQ(link.Led(BUMP_1, FADER_BOARD), (std::vector<std::int32_t>{X(8), X(0), S(8)}));
    // Nothing changed: nothing sent.
    const std::size_t before = link.sent.size();
    leds.UpdateLEDs();
    EXPECT_EQ(link.sent.size(), before);
}

TEST_F(LEDManagerTest, FaderBoardThatAppearsGetsAllTen)
{
    LEDManagerC leds(Services());
    // With no modules every handle is 0, and passes like these must not count as having sent the
    // LEDs.
    leds.UpdateLEDs();
    leds.UpdateLEDs();
    EXPECT_TRUE(link.Of(HardwareEvent::EV_LEDBLINKSET).size() == 0);
    link.modules[FADER_BOARD] = 9;
    leds.UpdateLEDs();
    for (int i = 0; i < LEDManagerC::BUMP_COUNT; ++i) {
        EXPECT_EQ(link.Led(BUMP_1 + i, FADER_BOARD), (std::vector<std::int32_t>{S(0)})) << i;
    }
    // A command carries the handle the link gave for the location, here 9, besides the location
    // itself.
    EXPECT_EQ(link.sent[0].moduleHandle, 9);
    // Sent once: the next pass is quiet.
    const std::size_t before = link.sent.size();
    leds.UpdateLEDs();
    EXPECT_EQ(link.sent.size(), before);
}

// Passes without the board read no bump state; a board that comes back
// then gets every bump LED again, as the state is at that pass, and later
// changes as they come.
TEST_F(LEDManagerTest, FaderBoardThatComesBackAfterChangesWithoutItGetsTheStateOfNow)
{
    console.faders[0] = {SurfaceFaderC::KindE::GRAND_MASTER, 1};
    console.faders[1] = {SurfaceFaderC::KindE::SUBMASTER, 2};
    link.modules[FADER_BOARD] = 7;
    LEDManagerC leds(Services());
    leds.UpdateLEDs();
    link.modules.erase(FADER_BOARD);
    link.sent.clear();
    // These levels would give X(9) and then X(12). Neither may be sent or saved up while the board
    // is away.
    for (const std::int32_t level : {0, 50}) {
        console.grandMaster = level;
        leds.UpdateLEDs();
    }
    console.submasters[2] = {true, false, 0, false, false, true, false};
    leds.UpdateLEDs();
    EXPECT_TRUE(link.sent.empty());
    link.modules[FADER_BOARD] = 7;
    leds.UpdateLEDs();
    // One value only: the skipped X(9) is not made up for.
    EXPECT_EQ(link.Led(BUMP_1, FADER_BOARD), (std::vector<std::int32_t>{X(12)})) << "grand master between";
    EXPECT_EQ(link.Led(BUMP_1 + 1, FADER_BOARD), (std::vector<std::int32_t>{S(8)})) << "submaster holds levels";
    EXPECT_EQ(link.Led(BUMP_1 + 2, FADER_BOARD), (std::vector<std::int32_t>{S(0)})) << "unchanged, sent again";
    console.grandMaster = 100;
    leds.UpdateLEDs();
    // Going from one X value to another needs no X(0) between them.
    EXPECT_EQ(link.Led(BUMP_1, FADER_BOARD), (std::vector<std::int32_t>{X(12), X(8)}));
    EXPECT_EQ(link.Led(BUMP_1 + 1, FADER_BOARD), (std::vector<std::int32_t>{S(8)}));
}

TEST_F(LEDManagerTest, ModeKeyChangeReachesOnlyTheKeyboardUnlessForced)
{
    link.modules[KEYBOARD] = 1;
    link.modules[FACE_PANEL] = 2;
    LEDManagerC leds(Services());
    leds.UpdateLEDs(); // the first pass resends to both
    EXPECT_EQ(link.Led(LED_LIVE, KEYBOARD), (std::vector<std::int32_t>{S(8)}));
    EXPECT_EQ(link.Led(LED_LIVE, FACE_PANEL), (std::vector<std::int32_t>{S(8)}));
    // Every slot with an LED went out, not just the first.
    EXPECT_EQ(link.Led(LED_CLEAR, FACE_PANEL), (std::vector<std::int32_t>{S(0)}));
    EXPECT_EQ(link.Led(LED_COLOUR_CATEGORY, KEYBOARD), (std::vector<std::int32_t>{S(0)}));

    // The text lights LED_CLEAR. As the face panel already had its first full send, this ordinary
    // pass changes the keyboard alone.
    console.commandLine = true;
    leds.UpdateLEDs();
    EXPECT_EQ(link.Led(LED_CLEAR, KEYBOARD), (std::vector<std::int32_t>{S(0), S(8)}));
    EXPECT_EQ(link.Led(LED_CLEAR, FACE_PANEL), (std::vector<std::int32_t>{S(0)}));

    // A forced pass also brings the face panel up to date, which had been left at S(0).
    leds.UpdateLEDs(LEDManagerC::UpdateE::FORCE);
    EXPECT_EQ(link.Led(LED_CLEAR, FACE_PANEL), (std::vector<std::int32_t>{S(0), S(8)}));
}

TEST_F(LEDManagerTest, CategoryKeysFollowTheActiveEncoderCategory)
{
    link.modules[KEYBOARD] = 1;
    encoders.category = 1;
    LEDManagerC leds(Services());
    leds.UpdateLEDs();
    EXPECT_EQ(link.Led(LED_COLOUR_CATEGORY, KEYBOARD).back(), S(8));
    // The category is still 1, but without the active flag its key goes dark.
    encoders.active = false;
    leds.UpdateLEDs();
    EXPECT_EQ(link.Led(LED_COLOUR_CATEGORY, KEYBOARD).back(), S(0));
}

TEST_F(LEDManagerTest, FrontPanelByRole)
{
    link.modules[FRONT_PANEL] = 3;
    // Each role gets a new manager, whose first pass sends all six LEDs. The previous manager's
    // destructor has left its switch-off commands in link.sent, so the list is cleared before the
    // pass; otherwise at(0) would find those instead.
    const auto panel = [&](const SurfaceRoleC& role) {
        console.role = role;
        LEDManagerC leds(Services());
        link.sent.clear();
        leds.UpdateLEDs();
        std::vector<std::int32_t> values;
        for (int led = 665; led <= 670; ++led)
            values.push_back(link.Led(led, FRONT_PANEL).at(0));
        return values;
    };
    SurfaceRoleC offline;
    offline.present = true;
    EXPECT_EQ(panel(offline), std::vector<std::int32_t>(6, S(0)));
    SurfaceRoleC master = offline;
    master.master = true;
    master.offline = false;
    master.inControl = true;
    master.anyConnected = true;
    master.backupConnected = true;
    // The six values belong to LEDs 665 to 670 in order. The master lights 665, 668 and 669, the
    // backup below 666 and 669, and a client gets S(4) on 667.
    EXPECT_EQ(panel(master), (std::vector<std::int32_t>{S(8), S(0), S(0), S(8), S(8), S(0)}));
    SurfaceRoleC backup = offline;
    backup.backup = true;
    backup.offline = false;
    backup.commandQueueBoth = true;
    EXPECT_EQ(panel(backup), (std::vector<std::int32_t>{S(0), S(8), S(0), S(0), S(8), S(0)}));
    SurfaceRoleC client = offline;
    client.client = true;
    client.offline = false;
    EXPECT_EQ(panel(client), (std::vector<std::int32_t>{S(0), S(0), S(4), S(0), S(0), S(0)}));
}

// Passes without the keyboard, face panel and front panel send nothing;
// modules that appear later get every LED of their group with the state of
// that pass, once.
TEST_F(LEDManagerTest, ModeKeysAndFrontPanelThatAppearAfterPassesWithoutThemGetTheStateOfNow)
{
    LEDManagerC leds(Services());
    // The text flips on each pass and ends as true. Once the keyboard appears, LED_CLEAR must get
    // a single S(8), with no trace of the earlier flips.
    for (const bool text : {false, true, false, true}) {
        console.commandLine = text;
        leds.UpdateLEDs();
    }
    EXPECT_TRUE(link.sent.empty());
    // Changed before the modules appear, so the first send already has LED_LIVE off and
    // LED_PREVIEW on.
    console.live = false;
    console.role.present = true;
    console.role.master = true;
    link.modules[KEYBOARD] = 1;
    link.modules[FRONT_PANEL] = 3;
    leds.UpdateLEDs();
    EXPECT_EQ(link.Led(LED_CLEAR, KEYBOARD), (std::vector<std::int32_t>{S(8)}));
    EXPECT_EQ(link.Led(LED_LIVE, KEYBOARD), (std::vector<std::int32_t>{S(0)}));
    EXPECT_EQ(link.Led(LED_PREVIEW, KEYBOARD), (std::vector<std::int32_t>{S(8)}));
    EXPECT_EQ(link.Led(665, FRONT_PANEL), (std::vector<std::int32_t>{S(8)})) << "master";
    EXPECT_EQ(link.Led(666, FRONT_PANEL), (std::vector<std::int32_t>{S(0)})) << "not the backup";
    const std::size_t before = link.sent.size();
    leds.UpdateLEDs();
    EXPECT_EQ(link.sent.size(), before);
    console.commandLine = false;
    leds.UpdateLEDs();
    EXPECT_EQ(link.Led(LED_CLEAR, KEYBOARD), (std::vector<std::int32_t>{S(8), S(0)}));
}

TEST_F(LEDManagerTest, DroppedSendIsRepeatedOnTheNextPass)
{
    link.modules[KEYBOARD] = 1;
    LEDManagerC leds(Services());
    leds.UpdateLEDs();
    console.commandLine = true;
    // The link now answers false and records nothing, as if the command had been lost.
    link.dropSends = true;
    leds.UpdateLEDs();
    // Slot 6 is LED_CLEAR. The stored value moves on only after a successful send, so the next
    // pass still sees a difference and tries again.
    EXPECT_EQ(leds.LastModeValue(6), S(0)); // the old value kept
    link.dropSends = false;
    leds.UpdateLEDs();
    EXPECT_EQ(link.Led(LED_CLEAR, KEYBOARD), (std::vector<std::int32_t>{S(0), S(8)}));
}

TEST_F(LEDManagerTest, DestructorTurnsTheLedsOff)
{
    link.modules[FADER_BOARD] = 7;
    link.modules[KEYBOARD] = 1;
    console.faders[0] = {SurfaceFaderC::KindE::GRAND_MASTER, 1};
    {
        // The inner block ends the manager's life before the checks. Clearing the list as its last
        // step leaves only what the destructor sends.
        LEDManagerC leds(Services());
        leds.UpdateLEDs();
        link.sent.clear();
    }
    // The grand master at 100 stood at X(8), so switching off takes X(0) and then S(0). LED_LIVE
    // had an S value and needs just S(0), and the absent face panel gets nothing.
    EXPECT_EQ(link.Led(BUMP_1, FADER_BOARD), (std::vector<std::int32_t>{X(0), S(0)}));
    EXPECT_EQ(link.Led(LED_LIVE, KEYBOARD), (std::vector<std::int32_t>{S(0)}));
    EXPECT_TRUE(link.Led(LED_LIVE, FACE_PANEL).empty());
}

} // namespace

// The button module: its geometry and overlay, paging, the lists' buttons
// and what they queue, the chooser, the state codes and the workspace's
// pair calls.

#include "tests/Console/Displays/Modules/ButtonModuleFixture.h"

#include <QImage>
#include <QWidget>

namespace {

using M = Display5by10ButtonModuleC;

// An overlay number counts twelve places to a row from 1: ten object buttons, then two control
// columns. Row 2, column 3 is object 23 and overlay number 12 * 2 + 3 + 1 = 28; in the lower block
// the same number means object 73.
TEST_F(ButtonModuleTest, ButtonsSitAtTheirColumnsAndRowsAndTheOverlayNumbersThem)
{
    QWidget parent;
    parent.resize(1030, 800);
    M module(&parent, 1, &console);
    // The columns are 76 apart, except for 9 extra pixels between the fifth and sixth: 305 + 76 +
    // 9 = 390.
    const int columns[] = {1, 77, 153, 229, 305, 390, 466, 542, 618, 694};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 10; ++column) {
            const QRect place = module.ObjectButton(row * 10 + column)->geometry();
            EXPECT_EQ(place, QRect(columns[column], 6 + 70 * row, 76, 70)) << row << "," << column;
            EXPECT_EQ(module.OverlayButton(12 * row + column + 1, false), module.ObjectButton(row * 10 + column));
            EXPECT_EQ(module.OverlayButton(12 * row + column + 1, true), module.ObjectButton(50 + row * 10 + column));
        }
    }
    // The lower block sits one module above the parent's tab bar.
    EXPECT_EQ(module.ObjectButton(50)->geometry().top(), 800 - 36 - 362 + 6);
    EXPECT_EQ(module.Control(M::TopPageUp)->geometry(), QRect(874, 6, 76, 70));
    // BottomExpand is in the last row, 6 + 70 * 4 = 286, and in the second control column, which
    // makes it number 12 * 4 + 12 = 60.
    EXPECT_EQ(module.Control(M::BottomExpand)->geometry(), QRect(950, 286, 76, 70));
    EXPECT_EQ(module.OverlayButton(11, false), module.Control(M::TopPageUp));
    EXPECT_EQ(module.OverlayButton(12, false), module.Control(M::Page1));
    EXPECT_EQ(module.OverlayButton(60, false), module.Control(M::BottomExpand));
    EXPECT_EQ(module.OverlayButton(11, true), module.Control(M::Page501));
    // The lower block has no control at this place, and a block ends at 60. Both cases give null,
    // so a caller has to check the result.
    EXPECT_EQ(module.OverlayButton(12, true), nullptr);
    EXPECT_EQ(module.OverlayButton(61, false), nullptr);
    EXPECT_EQ(module.GetDisplayType(), 5);
    EXPECT_EQ(module.GetTitle(), QStringLiteral("5x10 Softselect Module"));
    // Mode 0 makes no lower control buttons.
    M single(&parent, 0, &console);
    EXPECT_EQ(single.Control(M::Page501), nullptr);
    EXPECT_TRUE(single.isHidden());
}

// The count is one page more than the slots fill: 51 groups take two pages of 50 and make three,
// and an empty list still has two.
TEST_F(ButtonModuleTest, PageCountsFollowTheLastSlot)
{
    M module(nullptr, 0, &console);
    console.Fill(M::TYPE_GROUPS, -1, 51);
    module.SetTarget(true, Target(M::TYPE_GROUPS));
    module.RefreshTop();
    EXPECT_EQ(module.GetPageCount(true), 3);
    module.SetTarget(true, Target(M::TYPE_PRESETS));
    module.RefreshTop();
    EXPECT_EQ(module.GetPageCount(true), 2) << "an empty list";
    // 12.5 takes slot 12, 12.7 after it slot 13.
    console.objects[{M::TYPE_PRESETS, -1}] = {{12.5, {}}, {12.7, {}}};
    module.RefreshTop();
    EXPECT_EQ(module.ObjectButton(11)->BottomText(), QStringLiteral("12.5"));
    EXPECT_EQ(module.ObjectButton(12)->BottomText(), QStringLiteral("12.7"));
    // Button indexes start at 0 and slots at 1, so button 13 is slot 14. It is empty and shows its
    // slot number in the corner.
    EXPECT_EQ(module.ObjectButton(13)->CornerText(), QStringLiteral("14"));
}

TEST_F(ButtonModuleTest, BigChannelsPageThreeShowsTheLastChannelsThenBlanksThatTakeNoInput)
{
    console.channels = 120;
    M module(nullptr, 0, &console);
    module.SetTarget(true, Target(M::TYPE_CHANNELS));
    // Pages count from 0, so page 2 starts at channel 2 * 50 + 1 = 101. Channel 120 is on button
    // 19, and button 20 is the first blank.
    module.SetPage(true, 2);
    EXPECT_EQ(module.ObjectButton(0)->Text(), QStringLiteral("101"));
    EXPECT_EQ(module.ObjectButton(19)->Text(), QStringLiteral("120"));
    SoftSelectButtonInfoC* blank = module.ObjectButton(20);
    EXPECT_EQ(blank->Text(), QString());
    EXPECT_FALSE(blank->IsHighlighted());
    blank->OnPress();
    blank->OnRelease();
    // This press has no release on purpose. The release above would have ended a hold, so a blank
    // that wrongly held a channel shows up here.
    module.ObjectButton(25)->OnPress();
    EXPECT_TRUE(console.queued.empty()) << "a blank channel neither queues nor holds";
    EXPECT_FALSE(module.m_ChannelHeld);
}

TEST_F(ButtonModuleTest, SmallAndBigSwitchKeepsTheFirstObject)
{
    console.Fill(M::TYPE_PRESETS, -1, 200);
    M module(nullptr, 0, &console);
    module.SetTarget(true, Target(M::TYPE_PRESETS));
    module.SwitchBigSmall();
    ASSERT_FALSE(module.IsBig());
    // A small page holds 20 objects of the list, so page 3 starts after the first 60.
    module.SetPage(true, 3);
    module.SwitchBigSmall();
    EXPECT_TRUE(module.IsBig());
    EXPECT_EQ(module.GetPage(true), 1) << "60 / 50";
    // Big page 1 starts after 50 objects, and working back from that would give small page 50 / 20
    // = 2. Getting 3 again shows that the switch remembers the position 60 and not just the page.
    module.SwitchBigSmall();
    EXPECT_EQ(module.GetPage(true), 3);
}

// While the module is big one list fills it, so the bottom keys turn the upper list's pages. Up
// goes to the lower page number: from 0 it wraps to 3, the last of four pages.
TEST_F(ButtonModuleTest, BigBottomKeysPageTheOneListAndWrapBothWays)
{
    console.Fill(M::TYPE_PRESETS, -1, 120);
    M module(nullptr, 0, &console);
    module.SetTarget(true, Target(M::TYPE_PRESETS));
    module.RefreshTop();
    ASSERT_EQ(module.GetPageCount(true), 4);
    module.OnBottomPageUp();
    EXPECT_EQ(module.GetPage(true), 3);
    module.OnBottomPageDown();
    EXPECT_EQ(module.GetPage(true), 0);
    module.OnBottomPageDown();
    EXPECT_EQ(module.GetPage(true), 1);
}

// Mode 1 shows 100 channels to a page, so 2400 channels make 24 full pages and one more, numbered
// 0 to 24. A digit key replaces the tens or the units of the page number and keeps the other
// digit, so the steps below build on each other: 5, 15, 10, 14, 18.
TEST_F(ButtonModuleTest, ModeOneDigitsIgnoreAPageBeyondTheCount)
{
    console.channels = 2400;
    M module(nullptr, 1, &console);
    module.SetTarget(true, Target(M::TYPE_CHANNELS));
    module.RefreshTop();
    ASSERT_EQ(module.GetPageCount(true), 25);
    module.SetPage(true, 5);
    // From the overlay: the tens digit of BottomExpand (4) would give 45.
    module.HandleOverlayButton(60, 2, 1);
    // 45 is past the last page, 24, so the press is dropped and not cut down to the last page.
    EXPECT_EQ(module.GetPage(true), 5);
    module.HandleOverlayButton(24, 2, 1); // TopExpand: tens 1
    EXPECT_EQ(module.GetPage(true), 15);
    module.HandleOverlayButton(11, 2, 1); // TopPageUp: units 0
    EXPECT_EQ(module.GetPage(true), 10);
    module.HandleOverlayButton(59, 2, 1); // BottomPageDown: units 4
    EXPECT_EQ(module.GetPage(true), 14);
    module.HandleOverlayButton(47, 2, 2); // the lower block's Page801: units 8
    EXPECT_EQ(module.GetPage(true), 18);
    // Page 18 starts at channel 18 * 100 + 1.
    EXPECT_EQ(module.ObjectButton(0)->Text(), QStringLiteral("1801"));
}

TEST_F(ButtonModuleTest, PresetsPalettesAndEmptySlotsQueueTheirCommands)
{
    console.objects[{M::TYPE_PRESETS, -1}] = {{2.5, {}}};
    console.objects[{M::TYPE_PALETTES, 2}] = {{3.0, {}}, {4.0, QStringLiteral("Mine")}};
    M module(nullptr, 0, &console);
    // The small layout shows both lists at once: the upper one from button 0, the lower one from
    // button 30.
    module.SwitchBigSmall();
    module.SetTarget(true, Target(M::TYPE_PRESETS));
    module.SetTarget(false, Target(M::TYPE_PALETTES, 2));
    module.RefreshTop();
    module.RefreshBottom();
    // Preset 2.5 takes slot 2, which is button 1. Without a label the button shows the word and
    // puts the number below.
    SoftSelectButtonInfoC* preset = module.ObjectButton(1);
    EXPECT_EQ(preset->Text(), QStringLiteral("Preset"));
    EXPECT_EQ(preset->BottomText(), QStringLiteral("2.5"));
    preset->OnPress();
    // The object's number is queued as text, which keeps its fraction. The empty slot below sends
    // its whole number as a number item.
    EXPECT_EQ(console.queued, std::vector<std::string>{"k119x \"2.5\" k38"});

    // Button 32 is the lower list's third slot, 32 - 30 + 1 = 3.
    SoftSelectButtonInfoC* focus = module.ObjectButton(32);
    EXPECT_EQ(focus->UpperText(), QStringLiteral("Focus"));
    EXPECT_EQ(focus->Text(), QStringLiteral("Palette"));
    EXPECT_EQ(focus->BottomText(), QStringLiteral("3"));
    EXPECT_EQ(module.ObjectButton(33)->UpperText(), QString()) << "a labelled palette";
    EXPECT_EQ(module.ObjectButton(33)->Text(), QStringLiteral("Mine"));

    // Empty slot 7: typed after Record, nothing right after a command.
    SoftSelectButtonInfoC* empty = module.ObjectButton(6);
    EXPECT_EQ(empty->CornerText(), QStringLiteral("7"));
    console.queued.clear();
    console.complete = true;
    empty->OnPress();
    EXPECT_TRUE(console.queued.empty());
    // With the last command still open, the same press now adds the slot's number to it.
    console.complete = false;
    empty->OnPress();
    EXPECT_EQ(console.queued, std::vector<std::string>{"k119x #7 k38"});
}

TEST_F(ButtonModuleTest, ChannelsDeselectRangeAndGroupsDoubleClick)
{
    console.channels = 40;
    console.lastSelection = {12};
    console.Fill(M::TYPE_GROUPS, -1, 5);
    console.commandSelection = {2.0};
    M module(nullptr, 0, &console);
    module.SwitchBigSmall();
    module.SetTarget(true, Target(M::TYPE_CHANNELS));
    module.SetTarget(false, Target(M::TYPE_GROUPS));
    module.RefreshTop();
    module.RefreshBottom();

    SoftSelectButtonInfoC* twelve = module.ObjectButton(11);
    ASSERT_TRUE(twelve->IsSelected());
    twelve->OnPress();
    // Channel 12 is in the last selection, so its press starts with key 40. The unselected
    // channels below are queued without it.
    EXPECT_EQ(console.queued, std::vector<std::string>{"k40 \"Chan\" #12"});
    // The release ends the hold; without it the next press would count as the second end of a
    // range. The queue is cleared after it, so what a release may add stays out of the next check.
    twelve->OnRelease();
    console.queued.clear();

    // A second channel pressed while one is held: Thru first.
    module.ObjectButton(2)->OnPress();
    module.ObjectButton(6)->OnPress();
    EXPECT_EQ(console.queued, (std::vector<std::string>{"\"Chan\" #3", "k29", "\"Chan\" #7"}));
    module.ObjectButton(6)->OnRelease();
    module.ObjectButton(2)->OnRelease();
    console.queued.clear();

    // The groups are the lower list, so group 4 is button 30 + 3 and group 2 is button 31.
    SoftSelectButtonInfoC* group4 = module.ObjectButton(33);
    EXPECT_TRUE(module.ObjectButton(31)->IsSelected()) << "group 2 is in the command's selection";
    EXPECT_FALSE(group4->IsSelected());
    group4->OnDoubleClick();
    // The reset has to come before the group, or it would wipe out the command just typed.
    EXPECT_EQ(console.queued, (std::vector<std::string>{"<reset>", "k16x \"4\""}));

    // A change of the command selection alone re-highlights the groups.
    console.commandSelection = {4.0};
    module.UpdateGroupHighlights(false);
    EXPECT_TRUE(group4->IsSelected());
    EXPECT_FALSE(module.ObjectButton(31)->IsSelected());
}

TEST_F(ButtonModuleTest, TheChooserSetsOneListAndABlankClearsIt)
{
    console.Fill(M::TYPE_PRESETS, -1, 3);
    M module(nullptr, 0, &console);
    module.SwitchBigSmall();
    module.SetTarget(true, Target(M::TYPE_PRESETS));
    module.SetTarget(false, Target(M::TYPE_PRESETS));
    module.OnSelect();
    ASSERT_TRUE(module.IsSelectMode());
    EXPECT_TRUE(module.ObjectButton(6)->IsSelected()) << "the upper list's type";
    // The chosen type is drawn apart from the other (highlighted) choices.
    const auto fill = [&module](int index) { return module.ObjectButton(index)->grab().toImage().pixelColor(3, 3); };
    EXPECT_NE(fill(6), fill(5));
    EXPECT_EQ(fill(5), fill(7));
    EXPECT_EQ(module.ObjectButton(33)->Text(), QStringLiteral("Focus"));
    // Row 4's Groups while small sets the lower list only.
    module.ObjectButton(31)->OnRelease();
    EXPECT_FALSE(module.IsSelectMode());
    EXPECT_EQ(module.GetTarget(false), Target(M::TYPE_GROUPS));
    EXPECT_EQ(module.GetTarget(true), Target(M::TYPE_PRESETS));
    // A blank of row 2 clears the upper list and leaves select mode.
    module.OnSelect();
    // Button 15 is in the second row, which belongs to the upper list while the module is small.
    module.ObjectButton(15)->OnRelease();
    EXPECT_FALSE(module.IsSelectMode());
    EXPECT_TRUE(module.GetTarget(true).IsUnset());
    // Choosing a list changes the module alone and sends no command.
    EXPECT_TRUE(console.queued.empty());
}

// Codes 1 to 4 come back as given. Anything outside that range falls back to 1, and both targets
// are still restored.
TEST_F(ButtonModuleTest, StateCodesRoundTrip)
{
    const struct {
        int given;
        int expected;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {7, 1}, {-2, 1}};
    for (const auto& c : cases) {
        // A new module for each case keeps the state of the one before from hiding a failed
        // restore.
        M module(nullptr, 0, &console);
        module.RestoreState(c.given, Target(M::TYPE_MACROS), Target(M::TYPE_EFFECTS));
        int state = 0;
        TObjectId upper;
        TObjectId lower;
        module.GetState(state, upper, lower);
        EXPECT_EQ(state, c.expected) << c.given;
        EXPECT_EQ(upper, Target(M::TYPE_MACROS));
        EXPECT_EQ(lower, Target(M::TYPE_EFFECTS));
        EXPECT_EQ(module.GetSelectionValue(), c.expected);
    }
}

TEST_F(ButtonModuleTest, ExpandAsksTheWorkspaceAndFallsBackWhenNobodyAnswers)
{
    M module(nullptr, 0, &console);
    module.SwitchBigSmall();
    module.SetPairFlags(true, false);
    // The module is never shown, so isVisible would be false for its buttons. isVisibleTo asks
    // whether they would be seen once the module is.
    EXPECT_TRUE(module.Control(M::Toggle100)->isVisibleTo(&module));
    EXPECT_TRUE(module.Control(M::BottomExpand)->isVisibleTo(&module));
    // Nobody receives pressed100: not handled, so the module expands itself.
    module.OnBottomExpand();
    EXPECT_TRUE(module.IsExpanded());
    module.LeaveExpanded();
    EXPECT_FALSE(module.IsExpanded());

    // A receiver that handles it keeps the module as it is.
    std::vector<bool> asked;
    // The returned true tells the module that the workspace has done the work.
    QObject::connect(&module, &M::pressed100, [&asked](QWidget*, bool expand, bool) {
        asked.push_back(expand);
        return true;
    });
    module.OnBottomExpand();
    module.OnToggle100();
    // BottomExpand asks to expand and Toggle100 asks to go back.
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_FALSE(module.IsExpanded());
}

// The second argument is the action: 1 releases, 2 presses and 3 is a double tap. The overlay
// reaches a button by its number, so the button runs whether or not it can be seen.
TEST_F(ButtonModuleTest, OverlayValuesReleasePressAndDoubleTapHiddenButtonsWithoutThePressedLook)
{
    console.channels = 20;
    M module(nullptr, 0, &console);
    module.SetTarget(true, Target(M::TYPE_CHANNELS));
    module.RefreshTop();
    module.SwitchBigSmall();
    ASSERT_FALSE(module.ObjectButton(25)->isVisibleTo(&module)) << "row 3 is hidden when small";
    module.SwitchBigSmall();
    module.HandleOverlayButton(1, 2, 0);
    EXPECT_FALSE(module.ObjectButton(0)->IsPressedLook());
    // The press from the overlay holds the channel like one on the button itself, so it needs the
    // release that follows.
    EXPECT_TRUE(module.m_ChannelHeld);
    module.HandleOverlayButton(1, 1, 0);
    EXPECT_FALSE(module.m_ChannelHeld);
    module.HandleOverlayButton(1, 3, 0);
    // 9 is no known action and 99 no button of a block. Neither may queue anything, which the list
    // below checks.
    module.HandleOverlayButton(1, 9, 0);
    module.HandleOverlayButton(99, 2, 0);
    // The first entry comes from the press; the double tap adds the reset and the channel again.
    EXPECT_EQ(console.queued, (std::vector<std::string>{"\"Chan\" #1", "<reset>", "\"Chan\" #1"}));
    // The hidden TopPageDown runs from the overlay too.
    module.HandleOverlayButton(23, 2, 0);
    EXPECT_EQ(module.GetPage(true), 1) << "20 channels make two pages of 50";
}

} // namespace

// The patch wheel chooser's list and edit modes: paging, assigning, new,
// copy, label, delete, the frame grid and its taps, and names the command
// line must not see.

#include "tests/Console/Displays/Cia/PatchWheelSelectorFixture.h"

namespace {

TEST_F(PatchWheelSelectorTest, TwentyFiveWheelsPageByTenAndTheArrowsStopAtTheEnds)
{
    // Pages start at wheels 0, 10 and 20, and the last one holds five. WheelPage is the index of
    // the page's first wheel, not a page number.
    for (int i = 1; i <= 25; ++i)
        AddWheel(("wheel_" + std::to_string(i)).c_str());
    Make();
    EXPECT_EQ(WheelButton(0), "wheel 1");
    // Places 0 to 9 are wheels in five rows of two. Places 10 and 11 are the sixth row: down on
    // the left, up on the right. Unlike the type chooser's pagers, these do not wrap.
    PressWheel(11); // up arrow on the first page
    EXPECT_EQ(chooser->WheelPage(), 0);
    PressWheel(10); // down
    EXPECT_EQ(chooser->WheelPage(), 10);
    PressWheel(10);
    EXPECT_EQ(chooser->WheelPage(), 20);
    // Place 4 of this page is index 20 + 4 = 24, the 25th and last wheel.
    EXPECT_EQ(WheelButton(4), "wheel 25");
    EXPECT_EQ(WheelButton(5), "");
    PressWheel(10); // down on the last page
    EXPECT_EQ(chooser->WheelPage(), 20);
    // Place 7 would be index 27, past the last index of 24, so the press must find no wheel and
    // queue nothing.
    PressWheel(7); // beyond the last wheel
    EXPECT_TRUE(queue.queued.empty());
    PressWheel(11);
    EXPECT_EQ(chooser->WheelPage(), 10);
}

TEST_F(PatchWheelSelectorTest, AChoiceQueuesParameterAndWheelAndClearTheParameterAlone)
{
    AddWheel("Rotating_1");
    Make();
    PressWheel(0);
    PressTab(2); // Clear
    ASSERT_EQ(queue.queued.size(), 2U);
    // Parameter, wheel and the closing carriage return travel as one quoted text. Clear sends the
    // same form without a wheel name.
    EXPECT_EQ(queue.queued[0], "\"Gobo_1 Rotating_1 \r\"");
    EXPECT_EQ(queue.queued[1], "\"Gobo_1\r\"");
}

TEST_F(PatchWheelSelectorTest, NamesThatAreNotASingleWordAreToldAndNotQueued)
{
    AddWheel("Rotating_1");
    const std::vector<QString> badParameters = {QString(), QStringLiteral("Gobo 1"), QStringLiteral("Gobo\n1"),
                                                QString(300, QLatin1Char('x'))};
    for (const QString& parameter : badParameters) {
        context.names[kGoboType] = parameter;
        context.messages.clear();
        // A new chooser for each round, so that nothing read under the previous parameter name
        // remains.
        Make();
        PressWheel(0);
        chooser->TabPressed(2);
        // The wheel press and Clear both need the parameter name, so each of them reports it.
        ASSERT_EQ(context.messages.size(), 2U) << parameter.toStdString();
        EXPECT_TRUE(context.messages[0].startsWith(QStringLiteral("Parameter"))) << parameter.toStdString();
    }
    EXPECT_TRUE(queue.queued.empty());
    // A wheel name with a control character, from a show file or a peer, is
    // stored as one word; one too long to type is told.
    context.names[kGoboType] = "Gobo_1";
    context.messages.clear();
    // The hex escape ends before 'n', which is not a hex digit, so the name holds one control
    // character between "Bad" and "name".
    AddWheel("Bad\x01name");
    AddWheel(std::string(300, 'w').c_str());
    Make();
    PressWheel(1);
    ASSERT_EQ(queue.queued.size(), 1U);
    EXPECT_EQ(queue.queued[0], "\"Gobo_1 Bad_name \r\"");
    EXPECT_TRUE(context.messages.empty());
    PressWheel(2);
    // The one command is still that of the previous press; the overlong wheel name added none.
    EXPECT_EQ(queue.queued.size(), 1U);
    ASSERT_EQ(context.messages.size(), 1U);
    EXPECT_TRUE(context.messages[0].startsWith(QStringLiteral("Wheel"))) << context.messages[0].toStdString();
}

TEST_F(PatchWheelSelectorTest, TheAssignedWheelIsSelectedOnItsPage)
{
    for (int i = 1; i <= 12; ++i)
        AddWheel(("w" + std::to_string(i)).c_str());
    // Set before Make, so the chooser finds the assignment when it first fills its list.
    context.assigned = "w12";
    Make();
    // The list keeps the order in which the wheels were added. Sorted by text, w12 would come
    // fourth, after w1, w10 and w11; here it has index 11, which is place 1 on the page starting
    // at 10.
    EXPECT_EQ(chooser->SelectedWheel(), 11);
    EXPECT_EQ(chooser->WheelPage(), 10);
    EXPECT_TRUE(chooser->Button(5 * 6 + 0)->IsSelected() || chooser->Button(6 * 6 + 0)->IsSelected());
    // A press on the selected wheel assigns nothing again.
    PressWheel(1);
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(PatchWheelSelectorTest, NewTakesTheFirstFreeNumberAndOpensTheWheelForEditing)
{
    // Leaves a gap at 2. Counting the wheels or going past the highest number would not give the
    // name expected below.
    AddWheel("new_wheel_(1)");
    AddWheel("new_wheel_(3)");
    Make();
    chooser->TabPressed(3);
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
    ASSERT_EQ(Wheels().size(), 3U);
    EXPECT_STREQ(Wheels().back()->GetName(), "new_wheel_(2)");
    // The name fills the gap but the wheel itself goes to the end of the list, at index 2.
    EXPECT_EQ(chooser->SelectedWheel(), 2);
    ASSERT_EQ(queue.queued.size(), 1U);
    // New also assigns the wheel to the parameter, so one command goes out without a press on the
    // list.
    EXPECT_EQ(queue.queued[0], "\"Gobo_1 new_wheel_(2) \r\"");
    // Edit mode shows the "New" row under the (no) frames.
    EXPECT_EQ(Cell(1, 1), "New");
}

TEST_F(PatchWheelSelectorTest, CopyTakesTheFramesUnderANewKeyAndName)
{
    const std::vector<GenericDescC*> gels = Gels(2);
    // A library wheel serves as the original: it cannot be edited, but it can be copied.
    WheelDescC* original = AddWheel("Colours", gels, true);
    // The key is taken by value beforehand, so the comparison does not depend on the original
    // after the library has changed.
    const CUUID originalKey = original->GetKey();
    Make();
    // Copy works on the selected wheel, and a wheel counts as selected only once the patch names
    // it.
    Choose(0);
    chooser->TabPressed(4);
    ASSERT_EQ(Wheels().size(), 2U);
    const WheelDescC* copy = Wheels().back();
    EXPECT_STREQ(copy->GetName(), "new_wheel_(1)");
    EXPECT_FALSE(copy->GetKey() == originalKey);
    // The comparison is of pointers, in order: the copy refers to the same gels and does not
    // duplicate them.
    EXPECT_EQ(copy->Members(), gels);
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
}

TEST_F(PatchWheelSelectorTest, ALabelStartingWithADigitGetsAnUnderscore)
{
    AddWheel("mine");
    Make();
    Choose(0);
    chooser->TabPressed(5); // Edit
    ASSERT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
    // Two changes are expected: an underscore in front of the digit and another in place of the
    // blank.
    context.label = "3rd gobo";
    chooser->TabPressed(6);
    ASSERT_EQ(Wheels().size(), 1U);
    EXPECT_STREQ(Wheels()[0]->GetName(), "_3rd_gobo");
    // The caption turns the inner underscore into a blank but keeps the leading one.
    EXPECT_EQ(WheelButton(0), "_3rd gobo");
    // The dialog's text with a control character changes nothing.
    context.label = "bad\tname";
    chooser->TabPressed(6);
    EXPECT_STREQ(Wheels()[0]->GetName(), "_3rd_gobo");
    context.labelAccepted = false;
    // The fake returns this text although the dialog was cancelled, so the chooser has to go by
    // the dialog's result and not by the text.
    context.label = "cancelled";
    chooser->TabPressed(6);
    EXPECT_STREQ(Wheels()[0]->GetName(), "_3rd_gobo");
}

TEST_F(PatchWheelSelectorTest, EditAndDeleteLeaveLibraryWheelsAlone)
{
    AddWheel("factory", {}, true);
    Make();
    Choose(0);
    // Choosing the wheel queued its assignment. It is dropped here so that the last check sees
    // only what Edit and Delete send.
    queue.queued.clear();
    chooser->TabPressed(5);
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_LIST);
    // The tabs change meaning with the mode: tab 6 is Delete in the list mode and Label in the
    // edit mode.
    chooser->TabPressed(6);
    EXPECT_EQ(Wheels().size(), 1U);
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(PatchWheelSelectorTest, DeletingTheLastUserWheelLeavesNoSelectionAndSendsNothing)
{
    AddWheel("only");
    Make();
    Choose(0);
    queue.queued.clear();
    chooser->TabPressed(6);
    EXPECT_TRUE(Wheels().empty());
    // The patch still names "only" at this point, but no wheel matches it, so the index becomes
    // -1.
    EXPECT_EQ(chooser->SelectedWheel(), -1);
    EXPECT_TRUE(queue.queued.empty());
    EXPECT_EQ(WheelButton(0), "");
}

TEST_F(PatchWheelSelectorTest, FiveFramesShowTitleFiveRowsAndNewAndASixthAddsARow)
{
    AddWheel("mine", Gels(5));
    Make();
    Choose(0);
    // The title row and five frames make 6 rows. Edit mode adds the "New" row for 7, and a sixth
    // frame later makes it 8.
    EXPECT_EQ(chooser->Grid().GetRowCount(), 6);
    EXPECT_EQ(Cell(0, 0), "Frame");
    EXPECT_EQ(Cell(3, 0), "3");
    // A frame's text is its maker, sort text and name. AddGel puts '#' before the name to form the
    // sort text, which gives "Lee", "#Red 3" and "Red 3".
    EXPECT_EQ(Cell(3, 1), "Lee #Red 3 Red 3");
    chooser->TabPressed(5);
    EXPECT_EQ(chooser->Grid().GetRowCount(), 7);
    EXPECT_EQ(Cell(6, 1), "New");

    // A tap on the "New" row adds a sixth frame and opens the picker.
    chooser->gridNotify(QGridControl::kNotifyPress, 0, 6, 1, nullptr);
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_PICKER);
    // The frame is in the wheel as soon as the picker opens, before anything is picked.
    EXPECT_EQ(Wheels()[0]->Members().size(), 6U);
    // Frames count from 1, like their grid rows, which leaves 0 to mean that none is selected.
    EXPECT_EQ(chooser->SelectedFrame(), 6);
    chooser->TabPressed(5); // Open Frame: keeps the placeholder (missing: a frame of its own number only)
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
    EXPECT_EQ(chooser->Grid().GetRowCount(), 8);
    EXPECT_EQ(Cell(6, 0), "6");
    EXPECT_EQ(Cell(6, 1), "");
    EXPECT_EQ(Cell(7, 1), "New");
}

TEST_F(PatchWheelSelectorTest, TapsOnTheSelectedFrameOrTheTitleChangeNothing)
{
    AddWheel("mine", Gels(3));
    Make();
    Choose(0);
    chooser->TabPressed(5);
    chooser->gridNotify(QGridControl::kNotifyPress, 0, 2, 1, nullptr);
    EXPECT_EQ(chooser->SelectedFrame(), 2);
    // A second tap on the same frame neither clears the selection nor opens the picker.
    chooser->gridNotify(QGridControl::kNotifyPress, 0, 2, 1, nullptr);
    chooser->gridNotify(QGridControl::kNotifyPress, 0, 0, 1, nullptr);
    EXPECT_EQ(chooser->SelectedFrame(), 2);
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
    EXPECT_EQ(Wheels()[0]->Members().size(), 3U);
    // Beyond the "New" row: no frame is selected.
    chooser->gridNotify(QGridControl::kNotifyPress, 0, 9, 1, nullptr);
    EXPECT_EQ(chooser->SelectedFrame(), 0);
    // Delete without a selected frame does nothing; with one it removes it.
    chooser->TabPressed(1);
    EXPECT_EQ(Wheels()[0]->Members().size(), 3U);
    chooser->gridNotify(QGridControl::kNotifyPress, 0, 1, 1, nullptr);
    chooser->TabPressed(1);
    EXPECT_EQ(Wheels()[0]->Members().size(), 2U);
    // The selection is cleared after a delete, so pressing the tab again does not remove the frame
    // that moved up into the place.
    EXPECT_EQ(chooser->SelectedFrame(), 0);
}

TEST_F(PatchWheelSelectorTest, AFrameWhoseKeyHasNoImageShowsItsNameWithoutOne)
{
    ImageDescC* gobo = AddGobo("Rosco", "Breakups", "Leaves");
    AddWheel("mine", {gobo});
    Make();
    Choose(0);
    // The sort text equals the name for gobos made by AddGobo, so it appears twice; the series is
    // not shown. The Gobos folder of this test is empty, so no image can be found.
    EXPECT_EQ(Cell(1, 1), "Rosco Leaves Leaves");
    EXPECT_EQ(Cell(1, 0), "1");
}

TEST_F(PatchWheelSelectorTest, AShowLoadFreeingTheWheelsLeavesNoDanglingSelection)
{
    AddWheel("a", Gels(2));
    AddWheel("b");
    Make();
    Choose(1);
    EXPECT_EQ(chooser->SelectedWheel(), 1);
    // Both wheels are user wheels and are freed here without the chooser being told. Its selection
    // still stands at index 1 when the tabs are pressed, so each action has to check that the
    // wheel exists.
    context.library.RemoveAllUserDescs();
    chooser->TabPressed(4); // Copy of a wheel that is gone
    chooser->TabPressed(5);
    chooser->TabPressed(6);
    EXPECT_TRUE(Wheels().empty());
    // Neither Copy nor Edit may enter the edit mode without a wheel to work on.
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_LIST);
}

TEST_F(PatchWheelSelectorTest, WheelKindsFollowTheParameterType)
{
    // Pairs of parameter type and expected wheel kind. Neighbouring types can differ, such as 200
    // with kind 4 and 201 with kind 3, so the kind cannot be derived from a simple range.
    const std::vector<std::pair<int, int>> cases = {{199, 2}, {210, 2}, {222, 2}, {313, 2}, {201, 3},
                                                    {202, 3}, {200, 4}, {219, 4}, {229, 4}, {15, 1}};
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(CIAPatchWheelSelectorC::GetWheelKind(type), kind) << type;
}

} // namespace

namespace {

TEST_F(PatchWheelSelectorTest, ARefreshFollowsTheLibraryOnlyInListMode)
{
    AddWheel("first");
    Make();
    AddWheel("second");
    // Adding a wheel to the library does not change the buttons by itself; the next refresh does.
    EXPECT_EQ(WheelButton(1), "");
    chooser->DoRefresh();
    EXPECT_EQ(WheelButton(1), "second");
    Choose(0);
    chooser->TabPressed(5); // edit "first"
    AddWheel("third");
    chooser->DoRefresh();
    // While a wheel is being edited a refresh leaves the list alone, even though the library
    // already holds the third wheel.
    EXPECT_EQ(WheelButton(2), "");
    // Tab 5 is Edit in the list mode and Done in the edit mode. Back in the list mode, the next
    // refresh picks up what was added meanwhile.
    chooser->TabPressed(5); // Done
    chooser->DoRefresh();
    EXPECT_EQ(WheelButton(2), "third");
}

} // namespace

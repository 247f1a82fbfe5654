// The patch fixture-type chooser's browse modes: what a type press queues,
// the Show, Manufacturer and User pages and their pagers, the tabs, and
// hostile names from the library, shows and other consoles.

#include "tests/Console/Displays/Cia/PatchTypeSelectorFixture.h"

#include "Console/Core/DataNotifierC.h"

#include <algorithm>

namespace {

using Selector = CIAPatchTypeSelectorC;

// The button caption and the queued command differ on purpose: the caption shows blanks, while the
// command must carry the stored name with its underscores so that it reads back as one word.
TEST_F(PatchTypeSelectorTest, ATypePressQueuesManufacturerModelAndEnterShowingBlanksForUnderscores)
{
    FixtureDescC* spot = AddType("Acme", "Spot_250");
    // The key is listed twice, as two fixtures of one type would give it. The count of 1 below
    // shows that duplicates share one button.
    context.patched = {spot->GetKey(), spot->GetKey()};
    Make();
    EXPECT_EQ(Text(0, 0), "Spot 250");
    EXPECT_EQ(TypeButtons(0, 6), 1);
    Press(0, 0);
    ASSERT_EQ(queue.queued.size(), 1U);
    EXPECT_EQ(queue.queued[0], "\"Acme\" \"Spot_250\" k38");
    // Blank buttons and the pagers of a single page queue nothing.
    queue.queued.clear();
    Press(3, 3);
    Press(1, 5);
    EXPECT_TRUE(queue.queued.empty());
    // With a single page the wrap of the pager leads back to page 0.
    EXPECT_EQ(chooser->TypePage(), 0);
}

TEST_F(PatchTypeSelectorTest, WithoutPatchTheShowPageHoldsOnlyTheDefaultTypeWhenTheLibraryHasIt)
{
    // Both the patch and the library are empty here, so the first fill has nothing to offer, not
    // even the default type.
    Make();
    EXPECT_EQ(TypeButtons(0, 6), 0);
    AddType("Generic", "Incandescent", true, Selector::kDefaultTypeKey);
    // The mode is shown again to refill the buttons from the library, which now holds the type
    // under the default key. The patch list stays empty throughout.
    chooser->ShowMode(Selector::MODE_SHOW);
    EXPECT_EQ(TypeButtons(0, 6), 1);
    EXPECT_EQ(Text(0, 0), "Incandescent");
    EXPECT_EQ(chooser->TypePageCount(), 1);
}

TEST_F(PatchTypeSelectorTest, ThirtySixPatchedTypesGiveTwoShowPagesThatWrapBothWays)
{
    // A page holds 7 columns x 5 rows = 35 types, so 36 is the smallest number that needs a second
    // page, which then holds a single type.
    for (int n = 0; n < 36; ++n)
        context.patched.push_back(AddType("Acme", "Type_" + std::to_string(n))->GetKey());
    Make();
    EXPECT_EQ(chooser->TypePageCount(), 2);
    EXPECT_EQ(TypeButtons(0, 6), 35);
    Press(1, 5); // >>
    EXPECT_EQ(chooser->TypePage(), 1);
    EXPECT_EQ(TypeButtons(0, 6), 1);
    Press(1, 5);
    EXPECT_EQ(chooser->TypePage(), 0);
    // Two presses of >> have gone 0, 1, 0, so this press starts from the first page and has to
    // wrap backwards to page 1.
    Press(0, 5); // << on the first page
    EXPECT_EQ(chooser->TypePage(), 1);
    // Columns 7 to 12 stay hidden; the browse page has seven columns.
    EXPECT_FALSE(chooser->Button(7, 0)->isVisible());
    EXPECT_TRUE(chooser->Button(6, 4)->isVisible());
    // Even a hidden button has its place. Columns are 76 pixels apart and rows 48, so column 12,
    // row 5 starts at x = 1 + 912 = 913, y = 2 + 240 = 242, and ends at 988 of the page's 990
    // pixels.
    EXPECT_EQ(chooser->Button(12, 5)->geometry(), QRect(1 + 76 * 12, 2 + 48 * 5, 75, 47));
}

TEST_F(PatchTypeSelectorTest, ManufacturersPageByTenAndTheirTypesByTwenty)
{
    // The numbers start at 10 so that all have two digits and sorting by text gives the same order
    // as sorting by number.
    for (int n = 0; n < 11; ++n)
        AddType("Maker_" + std::to_string(10 + n), "Model");
    // The type panel has 4 columns x 5 rows = 20 places. Maker_10 gets 1 + 20 = 21 types, so one
    // is left for the second page.
    for (int n = 0; n < 20; ++n) // and "Model": 21 types
        AddType("Maker_10", "Wash_" + std::to_string(10 + n));
    Make();
    PressTab(Selector::MODE_MANUFACTURER);
    EXPECT_EQ(chooser->CurrentMode(), Selector::MODE_MANUFACTURER);
    EXPECT_EQ(chooser->ManufacturerPageCount(), 2);
    EXPECT_EQ(Text(0, 0), "Maker 10");
    EXPECT_EQ(Text(1, 4), "Maker 19");
    // Column 2 separates the ten manufacturer buttons in columns 0 and 1 from the types in columns
    // 3 to 6.
    EXPECT_FALSE(chooser->Button(2, 0)->isVisible());
    Press(1, 5);
    EXPECT_EQ(Text(0, 0), "Maker 20");
    EXPECT_TRUE(Text(0, 1).isEmpty());
    // Wraps back to the first manufacturer page, so that place (0, 0) is Maker 10 again before it
    // is pressed.
    Press(1, 5);
    Press(0, 0);
    EXPECT_TRUE(chooser->Button(0, 0)->IsSelected());
    EXPECT_EQ(chooser->CurrentManufacturer(), "Maker_10");
    EXPECT_EQ(chooser->TypePageCount(), 2);
    EXPECT_EQ(TypeButtons(3, 6), 20);
    // The type panel has its own pager, in columns 3 and 4. It moves independently of the
    // manufacturers' pager in columns 0 and 1.
    Press(4, 5); // >>
    EXPECT_EQ(TypeButtons(3, 6), 1);
    Press(3, 0);
    ASSERT_EQ(queue.queued.size(), 1U);
    // "Model" sorts ahead of the "Wash_" names, so the first page takes it with Wash_10 to
    // Wash_28, and Wash_29 is the one left over.
    EXPECT_EQ(queue.queued[0], "\"Maker_10\" \"Wash_29\" k38");
}

TEST_F(PatchTypeSelectorTest, TheManufacturerModeAfterTheUserModeShowsAnEmptyPanel)
{
    AddType("Acme", "Spot");
    // Passing false makes this a user type. It is listed in the User mode, and its maker does not
    // take a place in the Manufacturer mode.
    AddType("Custom", "Mine", false);
    Make();
    chooser->SoftKey(Selector::MODE_USER);
    EXPECT_EQ(chooser->CurrentManufacturer(), "Custom");
    EXPECT_EQ(Text(0, 0), "Custom");
    EXPECT_EQ(Text(3, 0), "Mine");
    // The choice of "Custom" must not carry over, because it is no entry of this list. The type
    // panel stays empty until a manufacturer is pressed.
    chooser->SoftKey(Selector::MODE_MANUFACTURER);
    EXPECT_EQ(Text(0, 0), "Acme");
    EXPECT_EQ(TypeButtons(3, 6), 0);
    // The captions are checked as well as the types, since a button could lose its type and still
    // show the old text.
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(Text(3, row).isEmpty());
}

TEST_F(PatchTypeSelectorTest, EditShowsAndActsOnlyInTheUserMode)
{
    Make();
    // Outside the User mode the tab has no label, and a press at its place must also leave the
    // level alone.
    for (int mode : {Selector::MODE_SHOW, Selector::MODE_MANUFACTURER}) {
        chooser->SoftKey(mode);
        EXPECT_TRUE(chooser->TabLabel(5).isEmpty());
        PressTab(5);
        EXPECT_EQ(chooser->Level(), Selector::LEVEL_BROWSE);
    }
    chooser->SoftKey(Selector::MODE_USER);
    EXPECT_EQ(chooser->TabLabel(5), "Edit");
    EXPECT_EQ(chooser->TabLabel(2), "Show");
    PressTab(5);
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_FIXTURES);
    // The edit levels take the whole page, covering the label row that the browse level leaves
    // free.
    EXPECT_EQ(chooser->geometry(), page->rect());
    PressTab(6); // Done
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_BROWSE);
    // Done gives that room back: 990 - 457 = 533 pixels, just enough for seven columns, which end
    // at 1 + 76 * 6 + 75 = 532.
    EXPECT_EQ(chooser->width(), kPageWidth - 457);
}

TEST_F(PatchTypeSelectorTest, ATypeGoneSinceItsButtonWasFilledQueuesNothing)
{
    FixtureDescC* mine = AddType("Custom", "Mine", false);
    context.patched = {mine->GetKey()};
    Make();
    ASSERT_EQ(Text(0, 0), "Mine");
    // The type is removed directly in the library, so the button still shows it. The press must
    // look the type up again instead of relying on what was there at the fill. The pointer must
    // not be used after this line.
    ASSERT_TRUE(context.library.RemoveUserDesc(mine));
    Press(0, 0);
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(PatchTypeSelectorTest, ALibraryReloadOrNewShowRebuildsTheManufacturers)
{
    DataNotifierC dataNotifier;
    // The chooser receives the notifier in its constructor, so this has to be set before Make.
    notifier = &dataNotifier;
    AddType("Acme", "Spot");
    Make();
    chooser->SoftKey(Selector::MODE_MANUFACTURER);
    EXPECT_EQ(chooser->ManufacturerPageCount(), 1);
    EXPECT_TRUE(Text(0, 1).isEmpty());
    // Replaces the content without telling the chooser. The notifications below are what make it
    // rebuild its manufacturer list.
    context.library.ClearAll();
    AddType("Beta", "Wash");
    AddType("Gamma", "Beam");
    for (int kind : {36, 3}) {
        dataNotifier.Notify(kind);
        dataNotifier.DispatchNotifications();
        dataNotifier.DispatchNotifications();
        EXPECT_EQ(Text(0, 0), "Beta") << kind;
        EXPECT_EQ(Text(0, 1), "Gamma") << kind;
    }
    // The notifier is a local of this test and is destroyed before TearDown runs, so the chooser
    // that was given it has to go first.
    chooser.reset();
}

// Names from the library file, a show or another console that would run
// more than the one command, or that the command line cannot read back: the
// library stores them as one word, so a press types that word; a name that
// still cannot be typed is told on the message line and queues nothing.
TEST_F(PatchTypeSelectorTest, HostileNamesAreStoredAsOneWordOrRefusedOnTheMessageLine)
{
    const struct {
        std::string name;
        std::string word; // empty: cannot be typed
    } names[] = {{"Spot\r", "Spot"},
                 {"Spot\rClear_All", "Spot_Clear_All"},
                 {"Spot\nGo", "Spot_Go"},
                 {"Spot 250", "Spot_250"},
                 {"Spot\tWash", "Spot_Wash"},
                 {std::string(300, 'x'), ""}};
    for (const auto& n : names) {
        // Each round starts from an empty library, queue and message list, so the counts below
        // belong to one name only.
        context.library.ClearAll();
        queue.queued.clear();
        context.messages.clear();
        // Each name is used once as the model and once as the manufacturer, so both words of the
        // command are tested.
        context.patched = {AddType("Acme", n.name)->GetKey(), AddType(n.name, "Spot")->GetKey()};
        Make();
        ASSERT_EQ(TypeButtons(0, 6), 2);
        Press(0, 0);
        Press(0, 1);
        if (n.word.empty()) {
            EXPECT_TRUE(queue.queued.empty()) << n.name;
            // One message for each of the two presses: neither place in the command accepts the
            // overlong name.
            ASSERT_EQ(context.messages.size(), 2U) << n.name;
            EXPECT_TRUE(context.messages[0].contains(QStringLiteral("cannot be typed"))) << n.name;
            continue;
        }
        EXPECT_TRUE(context.messages.empty()) << n.name;
        std::vector<std::string> queued = queue.queued;
        std::vector<std::string> expected = {"\"Acme\" \"" + n.word + "\" k38", "\"" + n.word + "\" \"Spot\" k38"};
        // Which of the two types gets the first button depends on the names, so both lists are
        // sorted and only the set of commands is compared.
        std::sort(queued.begin(), queued.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(queued, expected) << n.name;
    }
    queue.queued.clear();
    // The rename dialog refuses control characters and words too long to
    // queue; blanks become '_'.
    context.library.ClearAll();
    Make();
    OpenList();
    chooser->SoftKey(0);
    // The null character is appended as a QChar because a plain C string would end there and the
    // dialog text would be just "A".
    for (const QString& typed : {QStringLiteral("A\rB"), QStringLiteral("A\nB"), QString("A") + QChar(0) + "B",
                                 QString(300, QLatin1Char('y')), QStringLiteral("Go\x1b")}) {
        context.label = typed;
        chooser->SoftKey(3);
        // The new type is still the only user type and still has its generated name, so a refused
        // text neither renames it nor leaves a second one behind.
        EXPECT_EQ(UserModels(), std::vector<std::string>{"new_fixture_(1)"}) << typed.toStdString();
    }
    context.label = QStringLiteral("My Spot");
    chooser->SoftKey(3);
    EXPECT_EQ(UserModels(), std::vector<std::string>{"My_Spot"});
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(PatchTypeSelectorTest, TheLibraryChangesUnderTheLockAndTheDialogRunsWithout)
{
    Make();
    OpenList();
    chooser->SoftKey(0); // New
    chooser->SoftKey(1); // Copy
    context.label = QStringLiteral("Renamed");
    chooser->SoftKey(3);
    chooser->SoftKey(2); // Delete
    // Delete only asks first; the confirmation carries it out.
    chooser->DoConfirm();
    // Without this count the next check could pass simply because no change was ever reported.
    EXPECT_GT(context.libraryChanges, 6);
    EXPECT_EQ(context.unlockedChanges, 0);
    // Of the four operations only the rename asks for a text, so exactly one prompt is recorded.
    EXPECT_EQ(context.prompts, std::vector<QString>{QStringLiteral("Enter fixture name: ")});
    // The fake context probes the lock from another thread while the dialog is open. Holding it
    // there would block every other user of the library until the operator answers.
    EXPECT_FALSE(context.lockedInDialog);
    EXPECT_FALSE(context.LockHeld());
}

TEST_F(PatchTypeSelectorTest, AQuestionReplacesTheButtonsUntilOkOrCancel)
{
    Make();
    chooser->AskQuestion(Selector::QUESTION_NOTICE, QStringLiteral("Notice"));
    EXPECT_TRUE(chooser->QuestionShowing());
    EXPECT_FALSE(chooser->Button(0, 0)->isVisible());
    EXPECT_TRUE(chooser->OkButton().isVisible());
    EXPECT_EQ(chooser->OkButton().geometry(), QRect(35, 180, 80, 48));
    EXPECT_EQ(chooser->CancelButton().geometry(), QRect(130, 180, 80, 48));
    // Only the press is sent, without a release: Cancel acts on the press.
    SendMouse(chooser->CancelButton(), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_FALSE(chooser->QuestionShowing());
    EXPECT_FALSE(chooser->OkButton().isVisible());
    EXPECT_TRUE(chooser->Button(0, 0)->isVisible());
}

} // namespace

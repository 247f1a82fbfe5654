// The advisory page: what OK, Cancel, Reset and the options queue or change,
// the two forms, and where the options sit.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Console/Displays/Editors/AdvisoryOptionButtonC.h"
#include "Console/Displays/Editors/DisplayAdvisoryC.h"
#include "Controls/SoftSelectButtonC.h"

namespace {

// Keys with names: 26 Cue, 28 Sub, 213 Select, ...
constexpr int KEY_A = 26;
constexpr int KEY_B = 28;
constexpr int KEY_C = 213;

// The page is declared after the queue it points to, so it is destroyed first. Its fixed size of
// 1000 by 289 is what the option positions below depend on.
class AdvisoryPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        page = std::make_unique<DisplayAdvisoryC>(nullptr, &queue);
        page->resize(1000, 289);
        page->show();
    }

    // Clicks near the top left corner of the button; the press and the release hit the same point.
    static void Press(QWidget& button)
    {
        SendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5));
    }
    // Uses at(), so an index beyond the buttons made so far throws instead of reading past the
    // end.
    AdvisoryOptionButtonC& Option(int index) { return *page->OptionButtons().at(static_cast<std::size_t>(index)); }

    ChooserTestQueueC queue;
    std::unique_ptr<DisplayAdvisoryC> page;
};

TEST_F(AdvisoryPageTest, OkQueuesConfirmAloneWithoutOptionsAndTheCheckedOptionsWithThem)
{
    page->SetAdvisory(QStringLiteral("Do you really want to reset the system?"), true, {}, {}, true);
    Press(*page->OkButton());
    // With no options offered, the confirm key goes out alone. Once there are options, 639 leads
    // the list, even when none is checked.
    EXPECT_EQ(queue.queued, std::vector<std::string>{"k606"});

    queue.queued.clear();
    page->SetAdvisory(QStringLiteral("Which?"), true, {KEY_A, KEY_B, KEY_C}, {}, true);
    Press(*page->OkButton());
    // The options are pressed in the order 2, 0 but queued as 26, 213: OK follows the page's
    // order, not the order of the presses.
    Press(Option(2));
    Press(Option(0));
    Press(*page->OkButton());
    Press(*page->CancelButton());
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k639 k606", "k639 k26 k213 k606", "k355"}));
}

TEST_F(AdvisoryPageTest, ResetRestoresTheSelectionAtOpeningOrAsTheListenerSetIt)
{
    page->SetAdvisory(QStringLiteral("Which?"), true, {KEY_A, KEY_B, KEY_C}, {KEY_B}, true);
    EXPECT_TRUE(page->ResetButton()->isVisible());
    // Toggles both ways, one option on and the preselected one off, so that Reset has to undo a
    // change of each kind.
    Press(Option(0));
    Press(Option(1));
    EXPECT_TRUE(Option(0).IsChecked());
    EXPECT_FALSE(Option(1).IsChecked());
    Press(*page->ResetButton());
    EXPECT_FALSE(Option(0).IsChecked());
    EXPECT_TRUE(Option(1).IsChecked());
    EXPECT_FALSE(Option(2).IsChecked());

    // Setting the selection from outside also moves the point Reset returns to: KEY_C comes back,
    // not the KEY_B of the opening.
    page->SetSelection({KEY_C});
    Press(Option(0));
    Press(*page->ResetButton());
    EXPECT_FALSE(Option(0).IsChecked());
    EXPECT_FALSE(Option(1).IsChecked());
    EXPECT_TRUE(Option(2).IsChecked());
    // Toggling and resetting stay within the page; nothing is queued before OK.
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(AdvisoryPageTest, TheOtherFormHidesTheButtonsAndEachOptionQueuesItsKey)
{
    // The last argument selects the form. When it is false, Reset stays hidden although its own
    // flag is true.
    page->SetAdvisory(QStringLiteral("Pick"), true, {KEY_A, KEY_B}, {}, false);
    EXPECT_FALSE(page->ResetButton()->isVisible());
    EXPECT_FALSE(page->OkButton()->isVisible());
    EXPECT_FALSE(page->CancelButton()->isVisible());
    Press(Option(1));
    Press(Option(0));
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k28", "k26"}));
    // In this form a press sends the key at once and leaves the option unchecked.
    EXPECT_FALSE(Option(0).IsChecked());

    // Reset shows only with its flag and the selectable form.
    page->SetAdvisory(QStringLiteral("Pick"), false, {KEY_A}, {}, true);
    EXPECT_FALSE(page->ResetButton()->isVisible());
    EXPECT_TRUE(page->OkButton()->isVisible());
}

TEST_F(AdvisoryPageTest, OptionsFillColumnsOfFiveAndReuseTheirButtons)
{
    page->SetAdvisory(QStringLiteral("Six"), true, {26, 28, 29, 30, 31, 32}, {}, true);
    // Options are 48 high from y = 20, so the fifth ends at 260 within the 289 of the page. The
    // sixth starts a new column at 500 + 78 = 578.
    const int tops[] = {20, 68, 116, 164, 212};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Option(i).geometry(), QRect(500, tops[i], 78, 48)) << i;
    EXPECT_EQ(Option(5).geometry(), QRect(578, 20, 78, 48));

    // The placement is set before the advisory that is to use it, and moves the first column from
    // 500 to 900.
    page->SetPlacement(DisplayAdvisoryC::PLACEMENT_MOVED);
    page->SetAdvisory(QStringLiteral("Two"), true, {KEY_A, KEY_B}, {}, true);
    // Two options after six keep all six buttons; the four spare ones are hidden instead of
    // deleted.
    ASSERT_EQ(page->OptionButtons().size(), 6U);
    EXPECT_EQ(Option(0).geometry().topLeft(), QPoint(900, 20));
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(Option(i).isHidden()) << i;
    // Hidden options are never queued by OK.
    Option(3).SetChecked(true);
    Press(*page->OkButton());
    EXPECT_EQ(queue.queued, std::vector<std::string>{"k639 k606"});
}

TEST_F(AdvisoryPageTest, TheCIARequestFillsThePageAndNamesShowBlanksForUnderscores)
{
    const int underscored = 606; // "Confirm_Command"
    // Makes sure the chosen key name contains an underscore, as the replacement check would
    // otherwise prove nothing.
    ASSERT_NE(std::string(GetKeyName(underscored)).find('_'), std::string::npos);
    ICIAPageC& cia = *page->GetCIAPage();
    cia.SetAdvisory(DisplayAdvisoryC::PLACEMENT_MOVED, QStringLiteral("Question"), 1, {underscored, KEY_A},
                    {KEY_A}, 1);
    EXPECT_EQ(cia.GetAdvisoryKind(), DisplayAdvisoryC::PLACEMENT_MOVED);
    EXPECT_EQ(page->Message(), QStringLiteral("Question"));
    EXPECT_EQ(Option(0).Text(), QString::fromLatin1(GetKeyName(underscored)).replace('_', ' '));
    EXPECT_FALSE(Option(0).Text().contains('_'));
    EXPECT_TRUE(Option(1).IsChecked());
    cia.PressOk();
    // The closing 606 is the confirm key, not the first option with the same code, which stays
    // unchecked.
    EXPECT_EQ(queue.queued, std::vector<std::string>{"k639 k26 k606"});
    EXPECT_EQ(page->GetDisplayType(), 82);
    EXPECT_TRUE(page->IsWidePage());
}

TEST_F(AdvisoryPageTest, Gallery)
{
    page->resize(800, 289);
    page->SetAdvisory(QStringLiteral("Do you really want to reset the system?"), true,
                      {26, 28, 29, 30, 31, 32}, {28, 31}, true);
    SaveGalleryShot(*page, "editors_advisory.png");
}

} // namespace

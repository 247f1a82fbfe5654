// The CIA's clear and print pages: what the clear buttons queue, where they
// sit, and the print page's single choice.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Cia/DisplayCIAClearC.h"
#include "Console/Displays/Cia/DisplayCIAPrintC.h"
#include "Controls/SoftSelectButtonC.h"

namespace {

// Drives the clear and print pages with synthetic mouse events and checks the queued text, the
// button rectangles and the print page's single selection. The queue subclass lets the base check
// the source and record the list, then also demands execution mode 0 and user -1, so a page that
// passes other options fails at the press that queued them. Tests build their page only after the
// fixture has ensured a widget application, and a queue is declared before the page that holds its
// pointer, so it outlives the page.
class OptionsQueueC : public ChooserTestQueueC {
public:
    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        ChooserTestQueueC::QueueCommands(items, options);
        EXPECT_EQ(options.executionMode, 0);
        EXPECT_EQ(options.user, -1);
    }
};

class ClearPrintPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }

    // The point is in the button's own coordinates and lies inside even the smallest button
    // measured here, 78 by 48.
    static void Press(QWidget& button)
    {
        SendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5));
    }
};

TEST_F(ClearPrintPagesTest, EachClearButtonQueuesItsKeyOnceAndTwicePressedTwice)
{
    OptionsQueueC queue;
    DisplayCIAClearC page(nullptr, &queue);
    page.resize(800, 289);
    page.show();
    // Listed by button index, which is not key order: button 2 queues k564 while button 7 queues
    // k562. Clearing the queue before each press makes the comparison prove that exactly one list
    // was added.
    const char* expected[] = {"k559", "k560", "k564", "k565", "k561", "k566", "k567", "k562", "k563"};
    for (int i = 0; i < DisplayCIAClearC::BUTTON_COUNT; ++i) {
        queue.queued.clear();
        Press(*page.Button(i));
        EXPECT_EQ(queue.queued, std::vector<std::string>{expected[i]}) << i;
    }
    // A second press before any confirmation is queued again: the input
    // processor decides what it does.
    queue.queued.clear();
    Press(*page.Button(1));
    Press(*page.Button(1));
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k560", "k560"}));
    EXPECT_EQ(page.GetDisplayType(), 62);
}

TEST_F(ClearPrintPagesTest, ClearButtonsKeepTheirPlacesWhateverTheSize)
{
    DisplayCIAClearC page(nullptr, nullptr);
    page.resize(400, 200);
    page.show();
    // Resizing after the page is shown, then processing events, gives a size-dependent layout its
    // chance to move the buttons before they are measured.
    page.resize(1200, 325);
    QCoreApplication::processEvents();
    EXPECT_EQ(page.Button(0)->geometry(), QRect(50, 24, 95, 48));
    // Buttons 0 to 4 fill the first column in steps of 48, so button 4 starts at 24 + 4 * 48 =
    // 216; button 5 opens the second column back at 24.
    EXPECT_EQ(page.Button(4)->geometry(), QRect(50, 216, 95, 48));
    EXPECT_EQ(page.Button(5)->geometry(), QRect(165, 24, 95, 48));
    EXPECT_EQ(page.Button(8)->geometry(), QRect(165, 168, 95, 48));
    // Without a queue a press does nothing (and does not crash).
    Press(*page.Button(0));
    SaveGalleryShot(page, "cia_clear.png");
}

TEST_F(ClearPrintPagesTest, PrintPageStartsWithNoneAndThenKeepsExactlyOne)
{
    DisplayCIAPrintC page(nullptr);
    page.resize(800, 289);
    page.show();
    EXPECT_EQ(page.Selected(), -1);
    // SCREENS comes twice in a row: pressing the selected button again must leave it selected, not
    // switch it off.
    const int presses[] = {DisplayCIAPrintC::SHOW_DATA, DisplayCIAPrintC::SCREENS, DisplayCIAPrintC::SCREENS,
                           DisplayCIAPrintC::RISERS};
    for (int category : presses) {
        Press(*page.Button(category));
        EXPECT_EQ(page.Selected(), category);
        int selected = 0;
        // Counting over all buttons catches an earlier choice that stayed lit, which Selected()
        // alone would not show.
        for (int i = 0; i < DisplayCIAPrintC::BUTTON_COUNT; ++i)
            selected += page.Button(i)->IsSelected() ? 1 : 0;
        EXPECT_EQ(selected, 1);
    }
    EXPECT_EQ(page.Button(2)->geometry(), QRect(0, 144, 78, 48));
    SaveGalleryShot(page, "cia_print.png");
}

} // namespace

// The patch page's gateway chooser: its presses, its visible buttons and its
// tab strip and frame.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Cia/CIAPatchGatewayButtonC.h"
#include "Console/Displays/Cia/CIAPatchGatewaySelectorC.h"

#include <QImage>

namespace {

// Sends synthetic mouse events to a real gateway chooser and compares what lands in the queue it
// was built with, then checks its button grid and painted pixels. SetUp builds and shows a new 533
// by 289 chooser before each test; Press clicks one button by index, and the tests read
// queue.queued. The chooser is given the queue's address, so the queue is declared first and
// destroyed last.
class PatchGatewaySelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        chooser = std::make_unique<CIAPatchGatewaySelectorC>(nullptr, &queue);
        chooser->resize(533, 289);
        chooser->show();
    }

    void Press(int index)
    {
        CIAPatchGatewayButtonC* button = chooser->Button(index);
        SendMouse(*button, QEvent::MouseButtonPress, QPoint(10, 10));
        SendMouse(*button, QEvent::MouseButtonRelease, QPoint(10, 10));
    }

    ChooserTestQueueC queue;
    std::unique_ptr<CIAPatchGatewaySelectorC> chooser;
};

TEST_F(PatchGatewaySelectorTest, EachGatewayQueuesItsKeyThenEnterAndEmptyButtonsNothing)
{
    const std::vector<std::pair<int, std::string>> cases = {{0, "k476 k38"}, {1, "k477 k38"}, {2, "k478 k38"}};
    for (const auto& [index, expected] : cases) {
        // Emptied for each case, so that a size of 1 proves one press makes one batch: index 1
        // gives the single string "k477 k38", not two entries.
        queue.queued.clear();
        Press(index);
        ASSERT_EQ(queue.queued.size(), 1U) << index;
        EXPECT_EQ(queue.queued[0], expected);
    }
    EXPECT_EQ(chooser->Button(0)->Text(), "ACN");
    EXPECT_EQ(chooser->Button(1)->Text(), "WDMX");
    EXPECT_EQ(chooser->Button(2)->Text(), "All");
    queue.queued.clear();
    // Indexes 3 to 11 are the other visible buttons; one check after the loop covers all nine
    // presses.
    for (int index = 3; index < 12; ++index)
        Press(index);
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(PatchGatewaySelectorTest, AButtonWhoseTextIsNoLongerACatalogueTextQueuesNothing)
{
    // Index 0 queued "k476 k38" under its own text, so a press goes by the button's current text
    // and not by its index alone.
    chooser->Button(0)->SetText("ACN (old)");
    Press(0);
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(PatchGatewaySelectorTest, OnlyTwelveButtonsInTwoColumnsAreVisible)
{
    int visible = 0;
    for (int index = 0; index < CIAPatchGatewaySelectorC::kButtonCount; ++index) {
        const CIAPatchGatewayButtonC* button = chooser->Button(index);
        if (!button->isVisible())
            continue;
        ++visible;
        EXPECT_TRUE(button->x() == 387 || button->x() == 458) << index;
        // Rows start at y = 2 and are 48 apart: 2, 50, 98, 146, 194 and 242. Six rows in two
        // columns make the twelve.
        EXPECT_EQ((button->y() - 2) % 48, 0);
        EXPECT_LE(button->y(), 242);
        EXPECT_EQ(button->size(), QSize(71, 47));
    }
    EXPECT_EQ(visible, 12);
    EXPECT_EQ(chooser->Button(11)->geometry().topLeft(), QPoint(458, 242));
}

TEST_F(PatchGatewaySelectorTest, A200PixelChooserDrawsTabsAt163AndSideLinesFrom166)
{
    chooser->resize(300, 200);
    // Hide the buttons so that only the chooser's own drawing shows.
    for (int index = 0; index < CIAPatchGatewaySelectorC::kButtonCount; ++index)
        chooser->Button(index)->hide();
    const QImage shot = chooser->grab().toImage();
    const QColor amber(199, 139, 7);
    // The left line still covers row 166 and is gone at 167, so it reaches three rows past the
    // tabs' top at 163.
    EXPECT_EQ(shot.pixelColor(0, 166), amber);
    EXPECT_NE(shot.pixelColor(0, 167), amber);
    EXPECT_EQ(shot.pixelColor(299, 100), amber);
    EXPECT_EQ(shot.pixelColor(150, 0), amber);
    // The tab tiles fill the rows from 163 down and nothing above them.
    const QImage tab = QImage(":/images/cia/cianotab.png").scaled(76, 36);
    EXPECT_EQ(shot.pixelColor(40, 163 + 18), tab.pixelColor(40, 18));
    EXPECT_NE(shot.pixelColor(40, 162), tab.pixelColor(40, 0));
}

TEST_F(PatchGatewaySelectorTest, Gallery) { SaveGalleryShot(*chooser, "cia_patch_gateway.png"); }

} // namespace

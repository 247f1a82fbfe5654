// The patch page's address chooser: cell presses, the universe stepping and
// its wrap, the universe buttons and their marks, the tabs and the colours.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Console/Displays/Cia/CIAUniverseButtonC.h"
#include "Console/Displays/Cia/CIAUniverseSelectorC.h"

#include <QImage>

namespace {

class UniverseSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        chooser = std::make_unique<CIAUniverseSelectorC>(nullptr, &queue);
        chooser->resize(533, 325);
        chooser->show();
    }

    void Click(QWidget& widget, QPoint point)
    {
        SendMouse(widget, QEvent::MouseButtonPress, point);
        SendMouse(widget, QEvent::MouseButtonRelease, point);
    }
    // The tab's centre (tabs along the bottom edge, 76 x 36).
    QPoint Tab(int tab) const { return {(76 * tab) + 38, chooser->rect().bottom() - 18}; }

    ChooserTestQueueC queue;
    std::unique_ptr<CIAUniverseSelectorC> chooser;
};

TEST_F(UniverseSelectorTest, ACellPressTypesItsAbsoluteAddressAndEnter)
{
    chooser->SetAddresses({}, {});
    chooser->Command(CIAUniverseSelectorC::TAB_NEXT);
    Click(*chooser, QPoint(1, 1));
    // x 384 is the last pixel column of column 15; x 24 the last of column 0.
    Click(*chooser, QPoint(384, 1));
    Click(*chooser, QPoint(24, 9));
    Click(*chooser, QPoint(25, 10));
    // Outside the grid and the tabs: nothing.
    Click(*chooser, QPoint(386, 100));
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"#513 k38", "#528 k38", "#513 k38", "#530 k38"}));
}

TEST_F(UniverseSelectorTest, LastAndNextWrapOnceTheAddressSetsArrived)
{
    chooser->Command(CIAUniverseSelectorC::TAB_NEXT);
    EXPECT_EQ(chooser->CurrentUniverse(), 0);
    chooser->Command(CIAUniverseSelectorC::TAB_LAST);
    EXPECT_EQ(chooser->CurrentUniverse(), 0);
    chooser->SetAddresses({}, {});
    chooser->Command(CIAUniverseSelectorC::TAB_LAST);
    EXPECT_EQ(chooser->CurrentUniverse(), 31);
    chooser->Command(CIAUniverseSelectorC::TAB_NEXT);
    EXPECT_EQ(chooser->CurrentUniverse(), 0);
    Click(*chooser, Tab(1));
    EXPECT_EQ(chooser->CurrentUniverse(), 31);
    Click(*chooser, Tab(2));
    EXPECT_EQ(chooser->CurrentUniverse(), 0);
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(UniverseSelectorTest, TabsAndCategoriesQueueTheirKeys)
{
    // Category index: 0 Intensity, 1 Focus (Last), 2 Color (Next), 3 Image,
    // 4 Beam (No Dim Dbl), 5 Shutter (A), 6 Other (B).
    chooser->SetAddresses({}, {});
    for (int tab : {0, 3, 4, 5, 6})
        Click(*chooser, Tab(tab));
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k685", "k683", "k684"}));
    queue.queued.clear();
    for (int category = 0; category <= 6; ++category)
        chooser->Command(category);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k685", "k683", "k684"}));
    // Focus then Color: back where it started.
    EXPECT_EQ(chooser->CurrentUniverse(), 0);
}

TEST_F(UniverseSelectorTest, AUniverseButtonShowsItsUniverseAndTheMarkFollowsAtTheNextRefresh)
{
    EXPECT_EQ(chooser->Button(0)->Text(), "1");
    EXPECT_EQ(chooser->Button(11)->Text(), "12");
    EXPECT_TRUE(chooser->Button(11)->isVisible());
    EXPECT_FALSE(chooser->Button(12)->isVisible());
    chooser->SetAddresses({}, {});
    EXPECT_TRUE(chooser->Button(0)->IsSelected());
    Click(*chooser->Button(4), QPoint(10, 10));
    EXPECT_EQ(chooser->CurrentUniverse(), 4);
    EXPECT_EQ(chooser->AddressAt(QPoint(1, 1)), 2049);
    EXPECT_EQ(chooser->AddressAt(QPoint(384, 288)), 2560);
    EXPECT_TRUE(chooser->Button(0)->IsSelected());
    EXPECT_FALSE(chooser->Button(4)->IsSelected());
    chooser->SetAddresses({}, {});
    EXPECT_FALSE(chooser->Button(0)->IsSelected());
    EXPECT_TRUE(chooser->Button(4)->IsSelected());
}

TEST_F(UniverseSelectorTest, SelectedBeatsPatchedAndCellsPastTheHighestAddressStayBlack)
{
    // Before any sets: one universe, all of it drawn.
    chooser->SetAddresses({1}, {1, 2});
    const QImage shot = chooser->grab().toImage();
    // Cell of address 1 (1, 1, 24, 9), sampled in its corner; address 2 next.
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(199, 139, 7));
    EXPECT_EQ(QColor(shot.pixel(26, 2)), QColor(80, 74, 94));
    EXPECT_EQ(QColor(shot.pixel(50, 2)), QColor(Qt::black));
}

} // namespace

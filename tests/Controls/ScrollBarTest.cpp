#include "QtAppFixture.h"

#include "Controls/QScrollBarControl.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using S = QScrollBarControl;

class ScrollBar : public QtAppFixture {
protected:
    void Vertical(int width, int height)
    {
        bar.resize(width, height);
        bar.show();
        QApplication::processEvents();
    }
    QScrollBarControl bar;
};

TEST_F(ScrollBar, StepsStopAtTheEndsAndSettersAreSilent)
{
    Vertical(20, 200);
    QSignalSpy spy(&bar, &QScrollBarControl::positionChanged);
    bar.SetRange(0, 99, RepaintMode::Now);
    bar.SetPageStep(10, RepaintMode::Now);
    bar.SetValue(85, RepaintMode::Now);
    EXPECT_EQ(spy.count(), 0);
    const QPoint down = bar.PartRect(S::SecondButton).center();
    for (int i = 0; i < 10; ++i) {
        QTest::mouseClick(&bar, Qt::LeftButton, {}, down);
    }
    EXPECT_EQ(bar.Value(), 90);
    EXPECT_EQ(spy.count(), 10);
    // At value = maximum - page + 1 the thumb touches the second button.
    EXPECT_EQ(bar.PartRect(S::Thumb).bottom(), bar.PartRect(S::SecondButton).top() - 1);
    bar.SetValue(0, RepaintMode::Now);
    spy.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.PartRect(S::FirstButton).center());
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(spy.count(), 1); // a press at the minimum still reports
}

TEST_F(ScrollBar, ShortBarHasHalfButtonsAndNoThumb)
{
    Vertical(20, 30);
    EXPECT_EQ(bar.PartRect(S::FirstButton), QRect(0, 0, 20, 10));
    EXPECT_EQ(bar.PartRect(S::SecondButton), QRect(0, 20, 20, 10));
    EXPECT_FALSE(bar.PartRect(S::Thumb).isValid());
    EXPECT_TRUE(bar.PartRect(S::TrackBefore).isValid());
    EXPECT_TRUE(bar.PartRect(S::TrackAfter).isValid());
}

TEST_F(ScrollBar, LongRangesKeepTheMinimumThumb)
{
    Vertical(20, 200);
    bar.SetRange(0, 100000, RepaintMode::Later);
    bar.SetPageStep(10, RepaintMode::Later);
    EXPECT_EQ(bar.PartRect(S::Thumb).height(), 14);
    ASSERT_TRUE(bar.LoadSkin(S::kDefaultSkinFolder, S::kStyleHorizontal));
    bar.resize(200, 20);
    QApplication::processEvents();
    EXPECT_EQ(bar.PartRect(S::Thumb).width(), 8);
}

TEST_F(ScrollBar, DraggingTheThumbReachesTheLastValue)
{
    Vertical(20, 200);
    bar.SetRange(0, 99, RepaintMode::Later);
    bar.SetPageStep(10, RepaintMode::Later);
    QSignalSpy spy(&bar, &QScrollBarControl::positionChanged);
    const QPoint grip = bar.PartRect(S::Thumb).center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&bar, grip + QPoint(0, 300));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip + QPoint(0, 300));
    EXPECT_EQ(bar.Value(), 90);
    EXPECT_GE(spy.count(), 1);
}

TEST_F(ScrollBar, SkinStylesLoad)
{
    EXPECT_TRUE(bar.LoadSkin(S::kDefaultSkinFolder, S::kStyleSizeGrip));
    EXPECT_FALSE(bar.LoadSkin(S::kDefaultSkinFolder, 8));
    EXPECT_FALSE(bar.LoadSkin("/nonexistent/", S::kStyleVertical));
    EXPECT_TRUE(bar.LoadSkin("", S::kStyleVertical));
}

} // namespace

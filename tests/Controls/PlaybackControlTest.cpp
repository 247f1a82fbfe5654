// The playback control's layout by slider height and its button
// appearance forwards (texts, icons, images by index). What its presses
// queue is tested through the input processor (tests/Console/Workspace).
#include "QtAppFixture.h"

#include "Controls/PlaybackControlC.h"

#include <QTest>

namespace {

class PlaybackControl : public QtAppFixture {};

TEST_F(PlaybackControl, ChildrenArePlacedByTheSliderHeight)
{
    struct CaseC {
        int given;
        int height;
    };
    for (const CaseC c : {CaseC{0, 200}, CaseC{150, 150}}) {
        SCOPED_TRACE(c.given);
        PlaybackControlC control(nullptr, c.given);
        const int h = c.height;
        EXPECT_EQ(control.m_loadButton.geometry(), QRect(0, 0, 72, 36));
        EXPECT_EQ(control.m_slider.geometry(), QRect(0, 36, 72, h));
        EXPECT_EQ(control.m_stopButton.geometry(), QRect(0, h + 36, 36, 36));
        EXPECT_EQ(control.m_haltButton.geometry(), QRect(36, h + 36, 36, 36));
        EXPECT_EQ(control.m_goButton.geometry(), QRect(0, h + 72, 72, 36));
        EXPECT_EQ(control.childrenRect(), QRect(0, 0, 72, h + 108));
        EXPECT_EQ(control.m_slider.m_maximum, 100);
        EXPECT_EQ(control.m_slider.m_handleHeight, 20);
        EXPECT_EQ(control.m_goButton.Text(), "Go");
        EXPECT_EQ(control.m_loadButton.Text(), "Load");
    }
}

// An image index outside 0..4 changes nothing; a valid one switches the
// button to its image (texts off) until the owner shows the texts again.
TEST_F(PlaybackControl, ImagesByIndexAndTheTextAndIconSwitches)
{
    PlaybackControlC control(nullptr, 0);
    control.resize(72, 308);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    for (const QPixmap& image : control.m_images) {
        EXPECT_FALSE(image.isNull());
    }
    const QImage before = control.m_goButton.grab().toImage();
    control.SetGoImage(5);
    control.SetGoImage(-1);
    EXPECT_FALSE(control.m_goButton.IsIconShown());
    EXPECT_TRUE(control.m_goButton.AreTextsShown());
    EXPECT_EQ(control.m_goButton.grab().toImage(), before);
    control.SetGoImage(PlaybackControlC::IMAGE_GO);
    EXPECT_TRUE(control.m_goButton.IsIconShown());
    EXPECT_FALSE(control.m_goButton.AreTextsShown());
    EXPECT_NE(control.m_goButton.grab().toImage(), before);
    control.ShowGoText(true);
    control.ShowGoIcon(false);
    EXPECT_TRUE(control.m_goButton.AreTextsShown());
    EXPECT_EQ(control.m_goButton.grab().toImage(), before);
    control.SetHaltImage(PlaybackControlC::IMAGE_RESUME);
    control.ShowStopIcon(true);
    EXPECT_TRUE(control.m_haltButton.IsIconShown());
    EXPECT_TRUE(control.m_stopButton.IsIconShown());
    control.SetStopText("Back");
    EXPECT_EQ(control.m_stopButton.Text(), "Back");
}

} // namespace

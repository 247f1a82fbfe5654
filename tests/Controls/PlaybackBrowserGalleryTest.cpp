// Renders a row of playback controls (grandmaster, two playbacks with
// their images, a submaster) and a browser tree four levels deep with both
// bars, active and inactive, into the build tree (gallery/playback.png,
// gallery/browser.png) to look at.
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/ControlsPalette.h"
#include "Controls/PlaybackControlC.h"
#include "Controls/QBrowserControl.h"

#include <QTest>

namespace {

// Base of both gallery tests; it decides before the body runs whether pictures are made at all.
class PlaybackBrowserGallery : public QtAppFixture {
protected:
    void SetUp() override
    {
        // The skip macro returns from SetUp and the test framework then leaves out the test body,
        // so no window is created in that case.
        if (kGalleryUnderTsan) {
            GTEST_SKIP() << "no pictures under ThreadSanitizer";
        }
        // Must still be called, because overriding SetUp replaces the base check that a
        // QApplication exists.
        QtAppFixture::SetUp();
    }
};

TEST_F(PlaybackBrowserGallery, PlaybackControlsInTheThreeModes)
{
    // Used between the controls as well as around them: four controls need five gaps across and
    // two down.
    constexpr int kGap = 8;
    QWidget window;
    PrepareGalleryWindow(window, {4 * PlaybackControlC::kWidth + 5 * kGap, 308 + 2 * kGap}, Qt::black);
    // The window is the parent and deletes the controls; the raw pointers and the references below
    // are valid as long as the window is.
    PlaybackControlC* controls[4];
    for (int i = 0; i < 4; ++i) {
        controls[i] = new PlaybackControlC(&window, 0);
        // 308 is the height the children take with the default slider: 200 for the slider and 108
        // for the three rows of buttons. Control i starts after i widths and i + 1 gaps.
        controls[i]->setGeometry(kGap + i * (PlaybackControlC::kWidth + kGap), kGap, PlaybackControlC::kWidth, 308);
    }
    PlaybackControlC& grandmaster = *controls[0];
    grandmaster.m_mode = PlaybackControlC::MODE_GRANDMASTER;
    grandmaster.SetLoadText("GM");
    // Empty texts leave the stop and halt buttons blank, so that the picture shows a control with
    // just its load and go labels.
    grandmaster.SetStopText("");
    grandmaster.SetHaltText("");
    grandmaster.SetGoText("Blackout");
    grandmaster.m_slider.SetPosition(100);
    // This control and the next keep the mode they were constructed with, which is the third mode
    // beside grandmaster and submaster.
    PlaybackControlC& running = *controls[1];
    running.SetGoImage(PlaybackControlC::IMAGE_GO);
    running.SetStopImage(PlaybackControlC::IMAGE_STOP);
    running.SetHaltImage(PlaybackControlC::IMAGE_HALT);
    running.m_goButton.SetSelectable(true);
    running.m_goButton.SetSelected(true);
    running.m_slider.SetPosition(75);
    PlaybackControlC& halted = *controls[2];
    halted.m_number = 2;
    halted.SetGoImage(PlaybackControlC::IMAGE_GO);
    halted.SetStopImage(PlaybackControlC::IMAGE_BACK);
    halted.SetHaltImage(PlaybackControlC::IMAGE_RESUME);
    // Shows the marked look on the halt button, as a counterpart to the selected go button of the
    // running playback.
    halted.m_haltButton.SetMarkable(true);
    halted.m_haltButton.SetMarked(true);
    halted.m_slider.SetPosition(40);
    PlaybackControlC& submaster = *controls[3];
    submaster.m_mode = PlaybackControlC::MODE_SUBMASTER;
    submaster.m_number = 3;
    submaster.SetLoadText("Assert");
    submaster.SetStopText("");
    submaster.SetHaltText("");
    submaster.SetGoText("Bump");
    submaster.m_slider.SetPosition(20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    SaveGalleryShot(shot, "playback.png");
    SaveGalleryShot(shot, "playback-x2.png", 2);
    // The Go image sits white in the middle of the running playback's Go.
    const QPoint go = running.pos() + running.m_goButton.geometry().center();
    EXPECT_EQ(shot.pixelColor(go), QColor(245, 245, 245));
}

// Builds the same tree for both browsers, so that their pictures can be compared. The deepest
// branch runs from Cue Lists over Cue List 1 and Cue 3 to its parts; handles returned by AddItem
// serve as parents for the next level.
void FillTree(QBrowserControl& browser)
{
    using B = QBrowserControl;
    browser.setWindowTitle("Browser");
    const BrowserHandle lists = browser.AddItem("Cue Lists", B::kNoParent, B::kLastChild);
    const BrowserHandle main = browser.AddItem("Cue List 1: Main Stage", lists, B::kLastChild);
    BrowserHandle current = B::kNullHandle;
    for (int cue = 1; cue <= 6; ++cue) {
        const BrowserHandle handle = browser.AddItem(QString("Cue %1").arg(cue), main, B::kLastChild);
        // One cue in the middle of the list gets children, so the picture has plain siblings
        // before and after a branch. Part 2 is remembered to become the current item.
        if (cue == 3) {
            browser.AddItem("Part 1  Fade 3.0 s, delay 1.5 s, follow 12 s", handle, B::kLastChild);
            current = browser.AddItem("Part 2  Fade 5.0 s", handle, B::kLastChild);
            browser.AddItem("Part 3  Fade 8.0 s", handle, B::kLastChild);
        }
    }
    browser.AddItem("Cue List 2: Side Stage", lists, B::kLastChild);
    const BrowserHandle groups = browser.AddItem("Groups", B::kNoParent, B::kLastChild);
    browser.AddItem("Front Wash", groups, B::kLastChild);
    const BrowserHandle palettes = browser.AddItem("Palettes", B::kNoParent, B::kLastChild);
    const BrowserHandle colour = browser.AddItem("Colour Palettes", palettes, B::kLastChild);
    // AddItem runs first as an argument and its handle tells SetItemColor which item to colour.
    browser.SetItemColor(QColor(120, 200, 255), browser.AddItem("Deep Blue", colour, B::kLastChild));
    browser.SetItemColor(QColor(255, 150, 110), browser.AddItem("Warm Amber", colour, B::kLastChild));
    browser.AddItem("Beam Palettes", palettes, B::kLastChild);
    browser.AddItem("Submasters", B::kNoParent, B::kLastChild);
    browser.AddItem("Macros", B::kNoParent, B::kLastChild);
    browser.AddItem("Settings", B::kNoParent, B::kLastChild);
    // Palettes and Colour Palettes are opened explicitly, which puts the two coloured items in
    // view; Groups is not expanded here.
    browser.ExpandItem(palettes);
    browser.ExpandItem(colour);
    browser.SetCurrentItem(current);
}

TEST_F(PlaybackBrowserGallery, BrowserTreeActiveAndInactive)
{
    QWidget window;
    PrepareGalleryWindow(window, {680, 320}, Qt::black);
    // Both browsers live on the stack and are declared after their parent, so they leave it before
    // it is destroyed and are not deleted twice.
    QBrowserControl active(&window);
    active.setGeometry(10, 10, 320, 300);
    QBrowserControl inactive(&window);
    inactive.setGeometry(350, 10, 320, 300);
    FillTree(active);
    FillTree(inactive);
    // The one difference between the two browsers besides their position.
    active.SetActive(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The tree has to overflow 320 by 300 pixels in both directions, or the picture would lack a
    // bar.
    EXPECT_TRUE(active.IsVerticalBarShown());
    EXPECT_TRUE(active.IsHorizontalBarShown());
    const QImage shot = window.grab().toImage();
    SaveGalleryShot(shot, "browser.png");
    SaveGalleryShot(shot, "browser-x2.png", 2);
}

} // namespace

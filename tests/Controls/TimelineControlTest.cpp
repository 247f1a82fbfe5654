#include "GallerySupport.h"
#include "QtAppFixture.h"
#include "TimelineTestItems.h"

#include "Controls/ControlsPalette.h"
#include "Controls/TimelineControlC.h"

#include <memory>

namespace {

class TimelineControl : public QtAppFixture {
protected:
    // Cue 0 and nine cues of 3 s: cue 1 is followed by cue 2 after 4 s, cue 2
    // hangs cue 3 after 5 s, the others come one after the other.
    void Build(TimelineControlC& timeline)
    {
        TimelineModelC& model = timeline.Model();
        auto add = [&](double number, int duration, int linkType, int linkTime, int previous) {
            model.AddItem(MakeTimelineItem({number, duration, linkType, linkTime, previous}));
        };
        add(0, 1500, TimelineItemC::kLinkNone, 1500, 0);
        add(10000, 3000, TimelineItemC::kLinkFollow, 4000, 0);
        add(20000, 3000, TimelineItemC::kLinkHang, 5000, TimelineItemC::kLinkFollow);
        for (int cue = 3; cue <= 9; ++cue) {
            add(cue * 10000.0, 3000, TimelineItemC::kLinkNone, 3500, cue == 3 ? TimelineItemC::kLinkHang : 0);
        }
    }
};

TEST_F(TimelineControl, TheWindowTakesWhatTheSidesLeave)
{
    TimelineControlC timeline;
    EXPECT_EQ(timeline.WindowWidth(), TimelineControlC::kInitialWindowWidth);
    timeline.show();
    for (int width : {1000, 581, 580, 300}) {
        SCOPED_TRACE(width);
        timeline.resize(width, 60);
        QApplication::processEvents();
        EXPECT_EQ(timeline.WindowWidth(), std::max(1, width - 580));
        EXPECT_EQ(timeline.Window().geometry(), QRect(261, 0, timeline.WindowWidth(), 60));
    }
    EXPECT_EQ(TimelineControlC::NumberText(12500), "1.25");
    EXPECT_EQ(TimelineControlC::NumberText(10000), "1");
}

// Without a cue list the left side stays empty; with one it shows the label
// or "List n".
TEST_F(TimelineControl, TitleOnlyWithACueList)
{
    TimelineControlC timeline;
    timeline.resize(1000, 60);
    auto textPixels = [&] {
        const QImage shot = timeline.grab().toImage();
        int count = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 120; ++x) {
                count += shot.pixelColor(x, y) != QColor(Qt::black) ? 1 : 0;
            }
        }
        return count;
    };
    timeline.SetCueList(0, "");
    EXPECT_EQ(textPixels(), 0);
    timeline.SetCueList(3, "");
    EXPECT_GT(textPixels(), 0);
}

TEST_F(TimelineControl, GalleryWithRunningPendingAndFinishedCues)
{
    TimelineControlC timeline;
    timeline.resize(1200, 40);
    timeline.SetCueList(1, "Main stage");
    timeline.SetActive(true);
    Build(timeline);
    TimelineModelC& model = timeline.Model();
    // Cue 1 finished, cue 2 half run; the coming cues from cue 3 on.
    model.UpdateRunning(MakeTimelineFade(1, 10000, 100));
    model.FinishRunning();
    model.SetPosition(10000, 0, false, TimelineModelC::kFinishedCue, 0);
    model.UpdateRunning(MakeTimelineFade(2, 20000, 50));
    model.SetPlaybackCue(30000);
    timeline.SetFaderState(20000, false);
    model.SetPosition(-1.0, 0, false, TimelineModelC::kRunningFade, 2);
    timeline.Refresh();
    timeline.show();
    QApplication::processEvents();
    const QImage shot = timeline.grab().toImage();
    SaveGalleryShot(shot, "timeline.png");
    SaveGalleryShot(shot, "timeline-x2.png", 2);
    // The now line in the middle of the window, the running cue in red on it.
    const QRect window = timeline.Window().geometry();
    EXPECT_EQ(shot.pixelColor(window.left() + window.width() / 2, 2), ControlsPalette::kAmber);
    ASSERT_FALSE(model.Visible().empty());
    EXPECT_TRUE(std::any_of(model.Visible().begin(), model.Visible().end(),
                            [](const TimelineSegmentC& s) { return s.kind == TimelineSegmentC::kRunning; }));
}

} // namespace

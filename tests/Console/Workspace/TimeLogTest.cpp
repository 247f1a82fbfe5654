// The time log window: recording follows visibility, the ring overwrites
// its oldest samples, the bars of a frame end at the first sample older
// than the span, and the painted window (gallery/time-log.png).

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Workspace/TimeLog.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bar = TimeLog::BarC;

class TimeLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }
};

TEST_F(TimeLogTest, RecordsOnlyOnceShownAndUpdated)
{
    TimeLog log(8, 2000.0F, 100.0F, "GUI");
    EXPECT_EQ(log.windowTitle(), "GUI");
    EXPECT_TRUE(log.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(log.size(), QSize(300, 200));
    log.AddSample(10, 50.0);
    log.Update(20);
    log.AddSample(30, 50.0);
    EXPECT_EQ(log.GetCount(), 0) << "hidden, nothing is recorded";
    log.show();
    log.AddSample(40, 50.0);
    EXPECT_EQ(log.GetCount(), 0) << "showing alone does not record";
    log.Update(50);
    EXPECT_TRUE(log.IsRecording());
    log.AddSample(60, 50.0);
    EXPECT_EQ(log.GetCount(), 1);
    log.hide();
    log.Update(70);
    log.AddSample(80, 50.0);
    EXPECT_EQ(log.GetCount(), 1);
}

TEST_F(TimeLogTest, TheRingOverwritesTheOldestAndBarsRunNewestFirst)
{
    TimeLog log(4, 1000.0F, 100.0F);
    log.show();
    log.Update(0);
    for (std::uint32_t t = 1; t <= 6; ++t)
        log.AddSample(t * 100, static_cast<double>(t * 10));
    EXPECT_EQ(log.GetCount(), 4);
    // Newest (600 ms, value 60) at x 0; the samples of 100 and 200 ms are gone.
    EXPECT_EQ(log.Bars(1000, 100), (std::vector<Bar>{{0, 40, 153}, {100, 50, 128}, {200, 60, 102}, {300, 70, 77}}));
}

TEST_F(TimeLogTest, ASampleOlderThanTheSpanEndsTheFrame)
{
    TimeLog log(8, 1000.0F, 100.0F);
    log.show();
    log.Update(0);
    log.AddSample(500, 10.0);  // behind the old one: never drawn
    log.AddSample(1000, 20.0); // young enough, but behind it too
    log.AddSample(100, 30.0);  // age 1901 at 2001: ends the frame
    log.AddSample(1999, 40.0);
    log.Update(2001);
    const std::vector<Bar> bars = log.Bars(1000, 100);
    EXPECT_EQ(bars, (std::vector<Bar>{{2, 60, 102}}));
    log.Update(2000);
    EXPECT_EQ(log.Bars(1000, 100).size(), 1u) << "time never moves back";
    TimeLog early(8, 1000.0F, 100.0F);
    early.show();
    early.Update(0);
    early.AddSample(1000, 20.0);
    early.AddSample(1999, 40.0);
    early.Update(2001);
    EXPECT_EQ(early.Bars(1000, 100).size(), 2u) << "a sample 1001 ms old is still drawn";
}

TEST_F(TimeLogTest, ValuesAboveTheRangeStayBlueAndBaselineIsOptional)
{
    TimeLog log(4, 1000.0F, 100.0F);
    log.show();
    log.Update(0);
    log.AddSample(0, 1.0e9);
    log.AddSample(0, -50.0);
    EXPECT_EQ(log.Bars(300, 200), (std::vector<Bar>{{0, 300, 0}, {0, -1000000, 255}}));
    EXPECT_FALSE(log.BaselineY(200).has_value());
    log.SetBaseline(25.0);
    EXPECT_EQ(log.BaselineY(200), 150);
}

TEST_F(TimeLogTest, ASizeBelowOneKeepsOneSample)
{
    TimeLog log(0, 1000.0F, 100.0F);
    log.show();
    log.Update(0);
    log.AddSample(1, 1.0);
    log.AddSample(2, 2.0);
    EXPECT_EQ(log.GetCount(), 1);
}

// A console graph as the operator sees it: bars of a 62 ms pass rhythm
// with a spike, and the baseline.
TEST_F(TimeLogTest, GalleryPassTimes)
{
    std::unique_ptr<ITimeLogC> graph = TimeLog::MakeConsoleGraph("Heartbeats", 2000.0, 100.0);
    auto* log = static_cast<TimeLog*>(graph.get());
    log->resize(480, 220);
    log->show();
    log->Update(0);
    for (std::uint32_t t = 0; t <= 2000; t += 16) {
        const double wave = 30.0 + 12.0 * std::sin(static_cast<double>(t) / 140.0);
        log->AddSample(t, (t / 16) % 40 == 17 ? 92.0 : wave);
    }
    log->SetBaseline(62.0);
    log->Update(2000);
    const QImage image = log->grab().toImage();
    const int baseline = *log->BaselineY(image.height());
    EXPECT_EQ(image.pixelColor(5, baseline), QColor(255, 64, 236));
    EXPECT_EQ(image.pixelColor(image.width() - 1, 2), QColor(30, 30, 30)) << "background above the bars";
    EXPECT_NE(image.pixelColor(0, image.height() - 1), QColor(30, 30, 30)) << "the newest bar at the left edge";

    const QString folder = QString::fromLatin1(VEK_GALLERY_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(log->grab().save(folder + "/time-log.png"));
}

} // namespace

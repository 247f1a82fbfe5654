#include "TimelineTestItems.h"

#include "Controls/TimelineModelC.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The first item starts at 0, one after a follow or hang at the previous
// start + link time, any other at the latest end so far (which need not be
// the previous item's).
TEST(TimelineModel, ItemsStartAfterTheirLinkOrTheLatestEnd)
{
    using T = TimelineItemC;
    struct Case {
        TimelineItemSpec spec;
        int start;
    } cases[] = {
        {{0, 1500, T::kLinkNone, 1500}, 0},      {{10000, 3000, T::kLinkFollow, 1000}, 1500},
        {{20000, 8000, T::kLinkNone, 0}, 2500},  {{30000, 500, T::kLinkHang, 2000}, 10500},
        {{40000, 1000, T::kLinkNone, 0}, 12500}, {{50000, 1000, T::kLinkNone, 0}, 13500},
    };
    TimelineModelC model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec.number);
        EXPECT_EQ(model.AddItem(MakeTimelineItem(c.spec)).m_start, c.start);
    }
    EXPECT_EQ(model.Item(20000)->m_start, 2500);
    EXPECT_EQ(model.Item(12345), nullptr);
    model.ShiftItems(4, 100);
    EXPECT_EQ(model.Item(30000)->m_start, 10500);
    EXPECT_EQ(model.Item(40000)->m_start, 12600);
}

class TimelineRunning : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.AddItem(MakeTimelineItem({0, 1500, TimelineItemC::kLinkNone, 1500}));
        for (int cue = 1; cue <= 12; ++cue) {
            model.AddItem(MakeTimelineItem({cue * 10000.0, 2000, TimelineItemC::kLinkNone, 0}));
        }
    }
    TimelineModelC model;
};

TEST_F(TimelineRunning, AFinishedFadeMovesToTheHistoryAtTheNextFinish)
{
    model.UpdateRunning(MakeTimelineFade(7, 10000, 40));
    model.FinishRunning();
    ASSERT_EQ(model.Running().size(), 1u); // reported below 100 %: still running
    EXPECT_EQ(model.Running().at(7).end, 2000);
    model.UpdateRunning(MakeTimelineFade(7, 10000, 100));
    EXPECT_EQ(model.Running().size(), 1u);
    model.FinishRunning();
    EXPECT_TRUE(model.Running().empty());
    ASSERT_EQ(model.History().size(), 1u);
    EXPECT_EQ(model.History().front().key, 7);
    EXPECT_TRUE(model.IsKnown(7));
    EXPECT_FALSE(model.IsKnown(8));
    // A fade of a cue the timeline does not hold is ignored.
    model.UpdateRunning(MakeTimelineFade(9, 15000, 50));
    EXPECT_FALSE(model.IsKnown(9));
}

TEST_F(TimelineRunning, TheEleventhFinishedCueDropsTheOldest)
{
    for (int cue = 1; cue <= 11; ++cue) {
        model.UpdateRunning(MakeTimelineFade(cue, cue * 10000.0, 100));
        model.FinishRunning();
    }
    ASSERT_EQ(model.History().size(), size_t(TimelineModelC::kHistoryLength));
    EXPECT_EQ(model.History().front().item->m_number, 20000);
    EXPECT_EQ(model.History().back().item->m_number, 110000);
    // A new fade of cue 0 clears the history and is not kept itself.
    model.UpdateRunning(MakeTimelineFade(50, 0, 100));
    model.FinishRunning();
    EXPECT_TRUE(model.Running().empty());
    EXPECT_TRUE(model.History().empty());
}

// A new fade of cue 0 or of a restarting kind clears the running and
// finished fades; a known fade of that kind, or a new one of another kind,
// does not.
TEST_F(TimelineRunning, RestartingFadesClearTheTimeline)
{
    struct Case {
        double number;
        int kind;
        bool clears;
    } cases[] = {{0, 0, true}, {30000, TimelineModelC::kRestartKindA, true},
                 {30000, TimelineModelC::kRestartKindB, true}, {30000, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        model.Clear();
        SetUp();
        model.UpdateRunning(MakeTimelineFade(1, 10000, 100));
        model.FinishRunning();
        model.UpdateRunning(MakeTimelineFade(2, 20000, 50));
        model.UpdateRunning(MakeTimelineFade(2, 20000, 60, c.kind)); // known: nothing cleared
        ASSERT_EQ(model.Running().size(), 1u);
        model.UpdateRunning(MakeTimelineFade(3, c.number, 10, c.kind));
        EXPECT_EQ(model.History().empty(), c.clears);
        EXPECT_EQ(model.Running().size(), c.clears ? 1u : 2u);
        EXPECT_TRUE(model.IsKnown(3));
    }
}

TEST_F(TimelineRunning, RemoveAndRelayout)
{
    model.UpdateRunning(MakeTimelineFade(1, 10000, 100));
    model.FinishRunning();
    model.UpdateRunning(MakeTimelineFade(2, 20000, 50));
    model.UpdateRunning(MakeTimelineFade(3, 30000, 100));
    model.Relayout();
    EXPECT_EQ(model.Running().at(2).start, -1000); // half of 2000 ms behind the now line
    EXPECT_EQ(model.Running().at(3).start, 0);
    model.RemoveRunning(20000);
    EXPECT_FALSE(model.IsKnown(2));
    EXPECT_TRUE(model.IsKnown(1));
    model.RemoveRunning(TimelineModelC::kAllNumbers);
    EXPECT_FALSE(model.IsKnown(1));
    EXPECT_FALSE(model.IsKnown(3));
    EXPECT_EQ(model.FindCurrentItem(), nullptr); // position 0 lies on no item's inside
}

} // namespace

namespace {

// Cue 0 and six cues of 3 s, each followed by the next 4 s after its start.
class TimelineVisible : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.AddItem(MakeTimelineItem({0, 1500, TimelineItemC::kLinkNone, 1500}));
        for (int cue = 1; cue <= 6; ++cue) {
            model.AddItem(MakeTimelineItem({cue * 10000.0, 3000, TimelineItemC::kLinkFollow, 4000}));
        }
    }
    TimelineModelC model;
};

// The window runs 6 s either side of the now line: the coming cues that
// start in it are drawn, those reaching past it marked on the right.
TEST_F(TimelineVisible, ComingCuesAreDrawnOrMarkedRight)
{
    model.SetPlaybackCue(10000);
    const TimelineChangesC changes = model.BuildVisible();
    EXPECT_TRUE(changes.marks);
    EXPECT_TRUE(changes.segments);
    ASSERT_EQ(model.Visible().size(), 2u);
    EXPECT_EQ(model.Visible()[0], (TimelineSegmentC{0, 3000, TimelineSegmentC::kOther, 10000,
                                                     TimelineItemC::kLinkFollow, TimelineItemC::kLinkNone}));
    EXPECT_EQ(model.Visible()[1].start, 4000);
    EXPECT_EQ(model.RightMarks(), (std::array<double, 4>{20000, 30000, 40000, 50000}));
    EXPECT_TRUE(model.RightOverlap()); // cue 20000 starts inside and runs past the edge
    EXPECT_TRUE(model.MoreRight());
    EXPECT_EQ(model.LeftMarks(), (std::array<double, 2>{-1, -1}));
    const TimelineChangesC again = model.BuildVisible();
    EXPECT_FALSE(again.marks);
    EXPECT_FALSE(again.segments);
}

// Finished cues, the now line following each to its end: those that began
// before the window are marked on the left, the others drawn.
TEST_F(TimelineVisible, FinishedCuesAreDrawnOrMarkedLeft)
{
    model.SetPlaybackCue(1e9); // nothing coming
    for (int cue = 1; cue <= 4; ++cue) {
        model.UpdateRunning(MakeTimelineFade(cue, cue * 10000.0, 100));
        model.FinishRunning();
        model.SetPosition(cue * 10000.0, 0, false, TimelineModelC::kFinishedCue, 0);
    }
    EXPECT_EQ(model.CurrentPosition(), 12000);
    model.BuildVisible();
    EXPECT_EQ(model.LeftMarks(), (std::array<double, 2>{20000, 10000}));
    EXPECT_FALSE(model.MoreLeft());
    EXPECT_FALSE(model.LeftOverlap());
    ASSERT_EQ(model.Visible().size(), 2u);
    EXPECT_EQ(model.Visible()[0].number, 30000);
    EXPECT_EQ(model.Visible()[1].number, 40000);
    // A running fade starts at the now line and is drawn as running; a cue
    // not yet finished has no finished place to go to.
    model.UpdateRunning(MakeTimelineFade(9, 50000, 40));
    model.SetPosition(50000, 0, false, TimelineModelC::kFinishedCue, 0);
    EXPECT_EQ(model.CurrentPosition(), 12000);
    EXPECT_TRUE(model.BuildVisible().segments);
    EXPECT_EQ(model.Visible().back(), (TimelineSegmentC{12000, 15000, TimelineSegmentC::kRunning, 50000,
                                                        TimelineItemC::kLinkFollow, TimelineItemC::kLinkNone}));
    EXPECT_EQ(model.Running().at(9).shown, 1);
    EXPECT_FALSE(model.Running().at(9).reported); // cleared for the next refresh
}

// Fades still running from before the window lead the left marks and
// reach into the window.
TEST_F(TimelineVisible, RunningFadesBesideTheWindowLeadTheMarks)
{
    model.SetPlaybackCue(1e9);
    model.UpdateRunning(MakeTimelineFade(1, 10000, 40)); // at 0 ... 3000
    model.UpdateRunning(MakeTimelineFade(2, 10000 * 5.0, 10));
    model.SetPosition(60000, 0, true, TimelineModelC::kCueByNumber, 0); // 21500 + 4000
    EXPECT_EQ(model.CurrentPosition(), 25500);
    model.BuildVisible();
    // Both began before the window; the fade of the higher key came last.
    EXPECT_EQ(model.LeftMarks(), (std::array<double, 2>{50000, 10000}));
    EXPECT_TRUE(model.LeftOverlap());
    EXPECT_FALSE(model.RightOverlap());
}

TEST_F(TimelineVisible, FadeRunningOnPastTheWindowLeadsTheRightMarks)
{
    model.SetPlaybackCue(1e9);
    model.UpdateRunning(MakeTimelineFade(1, 10000, 100));
    model.FinishRunning(); // finished at 0 ... 3000
    model.UpdateRunning(MakeTimelineFade(2, 20000, 40)); // running at 0 ... 3000
    model.SetPosition(10000, 10000, true, TimelineModelC::kFinishedCue, 0); // 10 s before its link point
    EXPECT_EQ(model.CurrentPosition(), 4000 - 10000);
    model.BuildVisible();
    EXPECT_EQ(model.RightMarks(), (std::array<double, 4>{20000, -1, -1, -1}));
    EXPECT_TRUE(model.RightOverlap());
    EXPECT_FALSE(model.LeftOverlap());
}

// The first time a cue is positioned, it and the cues after it move so that
// its progress lies under the now line; later it is looked up in place.
TEST_F(TimelineVisible, PositioningACuePlacesItOnce)
{
    model.SetPosition(20000, 50, false, TimelineModelC::kCueByNumber, 0);
    EXPECT_EQ(model.CurrentPosition(), 0);
    // Cue 20000 started at 5500 (cue 10000 at 1500, after cue 0).
    EXPECT_EQ(model.Item(20000)->m_start, -1500);
    EXPECT_EQ(model.Item(30000)->m_start, 9500 - 7000);
    EXPECT_EQ(model.Item(10000)->m_start, 1500);
    EXPECT_EQ(model.FirstVisibleNumber(), 20000);
    EXPECT_EQ(model.LinkEnd(), -1500 + 4000);
    model.SetPosition(20000, 100, false, TimelineModelC::kCueByNumber, 0);
    EXPECT_EQ(model.CurrentPosition(), 1500);
    model.SetPosition(20000, 500, true, TimelineModelC::kCueByNumber, 0);
    EXPECT_EQ(model.CurrentPosition(), -1500 + 4000 - 500);
    model.SetPosition(0, 0, false, TimelineModelC::kCueByNumber, 0);
    EXPECT_EQ(model.CurrentPosition(), 0);
}

} // namespace

// The fader summary, the playback timeline and the playback status display
// over a fake source: the page group and row mode, the row marks, the
// timeline items built from a cue list, and the status display's views,
// layout and routing of one pass's kinds.

#include "tests/Console/Displays/Faders/FaderFixture.h"

#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"
#include "Console/Displays/Faders/DisplayTimelineC.h"
#include "Console/Displays/Faders/FaderKinds.h"
#include "Console/Displays/Faders/FaderTargetC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Controls/SliderStatusControlC.h"
#include "Controls/TimelineControlC.h"

namespace {

using Summary = DisplaySliderSummaryC;
using Status = DisplayPlaybackStatusC;

class FaderSummaryTest : public FaderDisplaysTest {};

TEST_F(FaderSummaryTest, ShowsTheCurrentGroupAndInSingleRowModeOnlyTheCurrentPageAtTheTop)
{
    // Page 13 belongs to the group 10 to 19, and a row is the page minus the group's base: row 3
    // here, and row 9 for page 19.
    source->page = 13; // page 14
    source->Set(19, 0, "submaster", "7");
    source->Set(13, 1, "playback", "2");
    source->playbacks[2].m_ratePercent = 80;
    Summary summary(nullptr, source);
    summary.resize(1300, 140);
    // The base page and the row mode are set before LoadPages, which loads the ten pages from that
    // base.
    summary.m_BasePage = 10;
    summary.m_SingleRow = true;
    summary.LoadPages();
    // All ten rows are loaded even in single row mode; the mode decides only which of them can be
    // seen.
    EXPECT_EQ(summary.Rows().Kind(9, 0), FaderTargetC::KIND_SUBMASTER) << "page 20 is the group's last row";
    EXPECT_EQ(summary.Rows().Kind(3, 1), FaderTargetC::KIND_PLAYBACK);
    for (int r = 0; r < Summary::ROWS; ++r)
        EXPECT_EQ(summary.Strip(r, 0).isHidden(), r != 3) << r;
    // The current page's row moves up to the place of row 0 instead of staying at its own height.
    EXPECT_EQ(summary.Strip(3, 0).geometry().y(), 57);
    EXPECT_EQ(summary.Strip(3, 1).Label(), "Rate80%");

    summary.m_SingleRow = false;
    // Changing the mode needs no new load: ShowRows brings the other rows back, and row 3 returns
    // to 57 + 120 = 177.
    summary.ShowRows();
    EXPECT_FALSE(summary.Strip(0, 0).isHidden());
    EXPECT_EQ(summary.Strip(3, 0).geometry().y(), 57 + 3 * 40);
}

TEST_F(FaderSummaryTest, RowMarksForOtherFadersAndSubmastersOfTheShow)
{
    // Rows 0 and 2-7 full of playbacks; then one fader of each row changed.
    for (int row : {0, 2, 3, 4, 5, 6, 7}) {
        // Row 1 is left out on purpose, so it keeps the default entries and shows how a row
        // without assignments is marked.
        for (int fader = 0; fader < Summary::FADERS; ++fader)
            source->Set(row, fader, "playback", "1");
    }
    source->Set(2, 4, "grandmaster", "1");
    source->Set(3, 0, "none", "0");
    source->Set(7, 9, "crossfader", "2"); // a type the console does not know
    // Submasters 11, 12 and 13 have their records at index 10, 11 and 12; the last keeps its
    // default and so does not exist.
    source->Set(4, 0, "submaster", "11");
    source->Set(5, 0, "submaster", "12");
    source->Set(6, 0, "submaster", "13"); // not in the show
    source->submasters[10].m_exists = true;
    source->submasters[11].m_exists = true;
    source->submasters[11].m_inhibitive = true;
    Summary summary(nullptr, source);
    summary.LoadPages();
    // A single fader is enough to mark its row. Grand masters, empty faders and unknown types set
    // the "other" mark. An existing submaster sets the active mark, or the full mark instead if it
    // is inhibitive, and one that does not exist sets none.
    struct Case {
        int row;
        bool other;
        bool active;
        bool full;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, false, false},  {3, true, false, false},
                 {4, false, true, false},  {5, false, false, true}, {6, false, false, false}, {7, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(summary.Rows().RowOther(c.row), c.other);
        EXPECT_EQ(summary.Rows().RowSubActive(c.row), c.active);
        EXPECT_EQ(summary.Rows().RowSubFull(c.row), c.full);
    }
}

class FaderTimelineTest : public FaderDisplaysTest {};

TEST_F(FaderTimelineTest, ItemsOfTheShownCueList)
{
    source->playbacks[1].m_currentCue = Cue(1.0, 5.0);
    // A cue of -1 in list -1 stands for no cue, so the list has to come from the current cue.
    source->playbacks[1].m_pendingCue = Cue(-1.0, -1.0);
    IFaderSourceC::CueListInfoC& list = source->lists[5];
    list.exists = true;
    list.label = QStringLiteral("Main");
    // Each cue is a number, a time and its links; a link is a time and a flag that is true for a
    // hang.
    list.cues = {{1.0, 500, {}}, {2.0, 5000, {{2000, false}}}, {3.0, 5000, {{2000, true}}}, {4.0, 3000, {}}};
    TimelineControlC control;
    DisplayTimelineC::LoadCueList(*source, 1, control);
    EXPECT_EQ(control.CueList(), 5);
    EXPECT_EQ(control.CueListLabel(), "Main");
    const auto& items = control.Model().Items();
    // Four cues give five items, because an item numbered 0 is put in front of the first cue.
    ASSERT_EQ(items.size(), 5u);
    // Short cues are widened, so a time of 500 gives a duration of 1500. A follow link counts from
    // the cue's start and stays 2000, while a hang counts from its end: 5000 + 2000 = 7000.
    // Without a link the link time equals the duration. Each item also repeats the link type of
    // the one before it, so item 3 carries the follow of item 2.
    struct Case {
        std::size_t index;
        double number;
        int duration;
        int linkType;
        int linkTime;
        int previous;
    } cases[] = {{0, 0.0, 1500, 0, 1500, 0},
                 {1, 1.0, 1500, 0, 1500, 0},
                 {2, 2.0, 5000, TimelineItemC::kLinkFollow, 2000, 0},
                 {3, 3.0, 5000, TimelineItemC::kLinkHang, 7000, TimelineItemC::kLinkFollow},
                 {4, 4.0, 3000, 0, 3000, TimelineItemC::kLinkHang}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const TimelineItemC& item = *items.at(c.index);
        EXPECT_EQ(item.m_number, c.number);
        EXPECT_EQ(item.m_duration, c.duration);
        EXPECT_EQ(item.m_linkType, c.linkType);
        EXPECT_EQ(item.m_linkTime, c.linkTime);
        EXPECT_EQ(item.m_previousLinkType, c.previous);
        EXPECT_EQ(item.m_playback, 1);
    }

    // Without a cue list (or with one the show does not have): list 0.
    source->playbacks[2].m_currentCue = Cue(-1.0, -1.0);
    source->playbacks[2].m_pendingCue = Cue(-1.0, -1.0);
    // The control is reused with five items still in it, so loading a playback without cues must
    // also clear what was there.
    DisplayTimelineC::LoadCueList(*source, 2, control);
    EXPECT_EQ(control.CueList(), 0);
    EXPECT_TRUE(control.CueListLabel().isEmpty());
    EXPECT_TRUE(control.Model().Items().empty());
    // With no current cue the list is taken from the pending one. The source has no list 9, so the
    // number is shown but no items are built.
    source->playbacks[2].m_pendingCue = Cue(1.0, 9.0);
    DisplayTimelineC::LoadCueList(*source, 2, control);
    EXPECT_EQ(control.CueList(), 9);
    EXPECT_TRUE(control.Model().Items().empty());
}

TEST_F(FaderTimelineTest, CurrentPageRowsShowTimelinesForPlaybacksAndStripsForTheRest)
{
    source->page = 4;
    // Rows stand for the faders of the current page here, not for pages as in the summary: fader 0
    // is row 0 and fader 2 is row 2.
    source->Set(4, 0, "playback", "1");
    source->Set(4, 2, "submaster", "3");
    DisplayTimelineC timeline(nullptr, source);
    timeline.resize(1200, 500);
    timeline.m_BasePage = 0;
    timeline.LoadPages();
    EXPECT_FALSE(timeline.RowTimeline(0).isHidden());
    EXPECT_TRUE(timeline.RowStrip(0).isHidden());
    EXPECT_TRUE(timeline.RowTimeline(2).isHidden());
    EXPECT_FALSE(timeline.RowStrip(2).isHidden());
    EXPECT_EQ(timeline.RowStrip(2).TopText(), "S3");
}

class PlaybackStatusTest : public FaderDisplaysTest {};

TEST_F(PlaybackStatusTest, GridHeightByViewWithTheLowerWidgetBelow)
{
    // The grid gets the height left over by the lower widget and a margin of 10. A single row
    // takes 140, so 600 leaves 450, but only 120 below a height of 400, so 321 leaves 191. The all
    // rows and timeline views take 500, so 600 leaves 90, and 400 leaves nothing, which gives 0
    // rather than a negative height.
    struct Case {
        int height;
        int view;
        int grid;
    } cases[] = {{600, Status::VIEW_SINGLE_ROW, 450}, {600, Status::VIEW_ALL_ROWS, 90},
                 {600, Status::VIEW_TIMELINE, 90},    {130, Status::VIEW_SINGLE_ROW, 0},
                 {400, Status::VIEW_ALL_ROWS, 0},     {400, Status::VIEW_SINGLE_ROW, 250},
                 // Below 400 the single row is 120 high: a cue row more.
                 {321, Status::VIEW_SINGLE_ROW, 191}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.view));
        Status display(nullptr, source);
        display.SetViewState(c.view);
        display.resize(1300, c.height);
        // Qt holds back the resize event of a hidden widget until it is shown, so the geometry is
        // read only after this call.
        display.show();
        EXPECT_EQ(display.GetGridSize().second, c.grid);
        EXPECT_EQ(display.Grid().isHidden(), c.grid == 0);
        // The casts give both branches a common type; the conditional operator could not join the
        // two display classes otherwise.
        const QWidget& lower = c.view == Status::VIEW_TIMELINE ? static_cast<QWidget&>(display.Timeline())
                                                               : static_cast<QWidget&>(display.Summary());
        // The lower widget starts right under the grid, 5 from the top, and moves up to 5 when the
        // grid is hidden.
        EXPECT_EQ(lower.geometry().top(), 5 + c.grid);
        EXPECT_FALSE(lower.isHidden());
    }
}

TEST_F(PlaybackStatusTest, ThreeTogglesReturnToTheSingleRowView)
{
    Status display(nullptr, source);
    EXPECT_EQ(display.GetView(), Status::VIEW_SINGLE_ROW);
    display.ToggleViewMode();
    EXPECT_EQ(display.GetView(), Status::VIEW_ALL_ROWS);
    EXPECT_FALSE(display.Summary().m_SingleRow);
    display.ToggleViewMode();
    EXPECT_EQ(display.GetView(), Status::VIEW_TIMELINE);
    // The display itself is never shown in this test, so isVisible would be false for every child;
    // isHidden tells which one the view has switched off.
    EXPECT_TRUE(display.Summary().isHidden());
    EXPECT_FALSE(display.Timeline().isHidden());
    display.ToggleViewMode();
    EXPECT_EQ(display.GetView(), Status::VIEW_SINGLE_ROW);
    EXPECT_TRUE(display.Summary().m_SingleRow);
    EXPECT_TRUE(display.Timeline().isHidden());
    EXPECT_FALSE(display.Summary().isHidden());
}

TEST_F(PlaybackStatusTest, AReloadInAPassSkipsThePartialUpdatesAfterIt)
{
    source->Set(0, 0, "playback", "1");
    Status display(nullptr, source);
    // Taken after construction, so reads made while building the display do not count.
    const int entries = source->entryReads;
    const int lives = source->liveReads;
    display.Dispatch({FaderKinds::RELOAD, FaderKinds::PLAYBACKS, FaderKinds::SUBMASTERS});
    // Ten pages of ten faders make 100 reads. Handling the two partial kinds after the reload as
    // well would fill the playback's strip a second time and raise the live count to 2.
    EXPECT_EQ(source->entryReads - entries, 100) << "the ten pages once";
    EXPECT_EQ(source->liveReads - lives, 1) << "one playback strip, filled once";
}

TEST_F(PlaybackStatusTest, APageGroupChangeWhileHiddenReloadsWhenShown)
{
    Status display(nullptr, source);
    display.resize(1300, 600);
    EXPECT_EQ(display.Summary().m_BasePage, 0);
    // Page 13 lies in the group starting at 10, so the summary's base page has to change.
    source->page = 13;
    display.DoRefresh(); // hidden: ignored
    EXPECT_EQ(display.Summary().m_BasePage, 0);
    display.show();
    EXPECT_EQ(display.Summary().m_BasePage, 10);
    // Showing the display has already moved the base page, and a refresh is still owed to the next
    // pass.
    EXPECT_TRUE(display.IsPending());
}

} // namespace

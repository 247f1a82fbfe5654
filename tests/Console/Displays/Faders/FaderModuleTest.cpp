// The on-screen fader module and the fader status row over a fake source:
// pages and paging, what each kind of entry binds a fader to (and the
// inert fader of "none", unknown names and numbers outside the caches),
// the strip texts, and the status row following the slider manager.

#include "tests/Console/Displays/Faders/FaderFixture.h"

#include "Console/Displays/Faders/DisplaySliderModuleC.h"
#include "Console/Displays/Faders/DisplaySliderStatusC.h"
#include "Console/Displays/Faders/FaderKinds.h"
#include "Controls/PlaybackControlC.h"
#include "Controls/SliderStatusControlC.h"

#include <array>

namespace {

using Module = DisplaySliderModuleC;
using Strip = SliderStatusControlC;
// The label colour expected while a playback's timing is disabled; the other cases expect the blue
// below.
const QColor kRed(180, 0, 0);
const QColor kBlue(10, 130, 255);

class FaderModuleTest : public FaderDisplaysTest {};

std::array<int, 5> Pages(const Module& module)
{
    // Copies the page numbers into a std::array so that one EXPECT_EQ can compare all five. They
    // count from 0, while the buttons show them plus one.
    std::array<int, 5> pages{};
    for (int k = 0; k < 5; ++k)
        pages.at(static_cast<std::size_t>(k)) = module.PageNumbers().at(static_cast<std::size_t>(k));
    return pages;
}

TEST_F(FaderModuleTest, NewModuleShowsPageOneAndFillsEveryFaderOnTheFirstPass)
{
    source->Set(0, 0, "playback", "1");
    source->Set(0, 1, "submaster", "5");
    source->Set(0, 2, "grandmaster", "2");
    // The three caches are indexed differently: playback 1 is at index 1, but submaster 5 is at
    // index 4 and grand master 2 at index 1.
    source->playbacks[1].m_levelPercent = 100;
    source->submasters[4].m_levelPercent = 40;
    source->submasters[4].m_label = "Wash";
    source->grandMasters[1] = 70;
    Module module(nullptr, source);
    EXPECT_EQ(module.CurrentPage(), 0);
    EXPECT_TRUE(module.PageButton(0).IsSelected());
    EXPECT_FALSE(module.PageButton(1).IsSelected());
    // On the first group of pages there is nothing below, so only the up arrow is offered.
    EXPECT_FALSE(module.UpArrow().isHidden());
    EXPECT_TRUE(module.DownArrow().isHidden());
    EXPECT_EQ(module.Control(0).m_mode, Module::MODE_NONE) << "nothing is loaded before the first pass";

    module.DoRefresh(); // the first pass: kind 13 is owed from the start
    EXPECT_EQ(module.Control(0).m_mode, PlaybackControlC::MODE_PLAYBACK);
    EXPECT_TRUE(module.Strip(0).IsComplete());
    EXPECT_EQ(module.Control(0).m_slider.ShownValue(), 100);
    EXPECT_EQ(module.Control(1).m_mode, PlaybackControlC::MODE_SUBMASTER);
    EXPECT_EQ(module.Strip(1).Kind(), Strip::kSubmaster);
    EXPECT_EQ(module.Strip(1).TopText(), "S5");
    EXPECT_EQ(module.Strip(1).SubmasterLabel(), "Wash");
    EXPECT_EQ(module.Control(1).m_slider.ShownValue(), 40);
    EXPECT_EQ(module.Control(1).m_goButton.Text(), "Bump");
    EXPECT_EQ(module.Strip(2).Kind(), Strip::kGrandmaster);
    EXPECT_EQ(module.Strip(2).TopText(), "GM2");
    EXPECT_EQ(module.Strip(2).FaderLevel(), 70);
    EXPECT_EQ(module.Control(2).m_goButton.Text(), "Blackout");
    EXPECT_EQ(module.Control(2).m_slider.ShownValue(), 70);

    // The grand master's button goes first, so its command is queued[0] and the playback's is
    // queued[1], which must name playback 1.
    module.Control(2).GoButtonClick();
    ASSERT_EQ(source->queue.queued.size(), 1u);
    module.Control(0).GoButtonClick();
    ASSERT_EQ(source->queue.queued.size(), 2u);
    EXPECT_NE(source->queue.queued[1].find("#1"), std::string::npos) << source->queue.queued[1];
}

TEST_F(FaderModuleTest, UnassignedUnknownAndOutOfRangeEntriesGiveInertFaders)
{
    // The numbers sit on both sides of each limit: playbacks run from 0 to 30, submasters from 1
    // to 300 and grand masters from 1 to 3. Zero is therefore valid for a playback but not for the
    // other two. The last rows also show that the case of a type name does not matter.
    struct Case {
        const char* type;
        const char* target;
        int mode;
    } cases[] = {
        {"none", "", Module::MODE_NONE},
        {"none", "0", Module::MODE_NONE},
        {"bogus", "2", Module::MODE_NONE},
        {"playback", "31", Module::MODE_NONE},
        {"playback", "-1", Module::MODE_NONE},
        {"submaster", "301", Module::MODE_NONE},
        {"submaster", "0", Module::MODE_NONE},
        {"grandmaster", "4", Module::MODE_NONE},
        {"grandmaster", "0", Module::MODE_NONE},
        {"Playback", "30", PlaybackControlC::MODE_PLAYBACK},
        {"SUBMASTER", "300", PlaybackControlC::MODE_SUBMASTER},
        {"GrandMaster", "3", PlaybackControlC::MODE_GRANDMASTER},
        {"playback", "0", PlaybackControlC::MODE_PLAYBACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.target);
        source->Set(0, 4, c.type, c.target);
        // The source outlives each round, so commands from the case before must be cleared or the
        // check for an empty queue would see them.
        source->queue.queued.clear();
        // A new module for each case keeps the binding of the previous one from showing through.
        Module module(nullptr, source);
        module.Dispatch({FaderKinds::RELOAD});
        EXPECT_EQ(module.Control(4).m_mode, c.mode);
        module.Control(4).GoButtonClick();
        module.Control(4).LoadButtonClick();
        // Both buttons have been clicked by now: an inert fader must send nothing from either,
        // while a bound one has to send at least one command.
        EXPECT_EQ(source->queue.queued.empty(), c.mode == Module::MODE_NONE);
        if (c.mode == Module::MODE_NONE) {
            EXPECT_TRUE(module.Strip(4).IsEmptyLook());
            EXPECT_TRUE(module.Strip(4).TopText().isEmpty());
            EXPECT_TRUE(module.Control(4).m_goButton.Text().isEmpty());
        }
    }
}

TEST_F(FaderModuleTest, PagingStepsByFiveAndSwapsTheArrowsAtTheEnds)
{
    Module module(nullptr, source);
    for (int step = 0; step < 4; ++step)
        module.PageUp();
    // The outer parentheses keep the macro from splitting the braced list at its commas. Four
    // steps of five lead from page 0 to page 20.
    EXPECT_EQ(Pages(module), (std::array<int, 5>{20, 21, 22, 23, 24}));
    EXPECT_EQ(module.PageButton(0).Text(), "Page 21");
    module.PageUp();
    EXPECT_EQ(Pages(module), (std::array<int, 5>{25, 26, 27, 28, 29}));
    // Arriving at the last group does not yet hide the up arrow; the next press, which finds no
    // further pages, does.
    EXPECT_FALSE(module.UpArrow().isHidden());
    // Paging moves the buttons but leaves the module on page 0, which is no longer among the five
    // shown.
    EXPECT_FALSE(module.PageButton(0).IsSelected());
    module.PageUp();
    EXPECT_EQ(Pages(module), (std::array<int, 5>{25, 26, 27, 28, 29}));
    EXPECT_TRUE(module.UpArrow().isHidden());
    EXPECT_FALSE(module.DownArrow().isHidden());
    // Selects the page on the fifth button, here 25 + 4 = 29.
    module.Page5();
    EXPECT_EQ(module.CurrentPage(), 29);
    EXPECT_TRUE(module.PageButton(4).IsSelected());
    // Five steps lead from 25 back to 0. Unlike the up arrow, the down arrow is hidden on arrival,
    // without a further press.
    for (int step = 0; step < 5; ++step)
        module.PageDown();
    EXPECT_EQ(Pages(module), (std::array<int, 5>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(module.UpArrow().isHidden());
    EXPECT_TRUE(module.DownArrow().isHidden());
    EXPECT_FALSE(module.PageButton(0).IsSelected()) << "page 30 stays the module's page";
}

TEST_F(FaderModuleTest, ModuleKeepsItsPageWhenTheWingMovesAndTouchingAStripDoesNothing)
{
    source->Set(2, 0, "playback", "4");
    Module module(nullptr, source);
    // Selects the third button, page 2 counted from 0, where the entry above was set.
    module.Page3();
    source->page = 7;
    // The same kind makes the status row change its page; the module must ignore it and keep its
    // own.
    module.Dispatch({FaderKinds::PAGE});
    EXPECT_EQ(module.CurrentPage(), 2);
    EXPECT_EQ(module.Control(0).m_number, 4);
    // Emits the strip's signals directly instead of faking mouse events, so whatever is connected
    // to them would run here.
    Q_EMIT module.Strip(0).pressed();
    Q_EMIT module.Strip(0).released();
    EXPECT_TRUE(source->queue.queued.empty());
    EXPECT_EQ(module.CurrentPage(), 2);
}

TEST_F(FaderModuleTest, PlaybackLabelAndProgressFollowTheCacheAndTheLiveState)
{
    // Rate, td and independent build the label, and a rate of -1 leaves the rate out. The progress
    // is the time left scaled by the live rate: 10000 at 50 percent complete leaves 5000, and a
    // rate of 200 halves that to "2.5". A live rate of -1 does not scale, so 4000 reads "4.0".
    // Disabled timing and a frozen playback show "TD" and "Fr" instead of a time.
    struct Case {
        int rate;
        bool td;
        bool independent;
        bool frozen;
        int cueTime;
        int completion;
        int liveRate;
        const char* label;
        QColor labelColor;
        const char* progress;
    } cases[] = {
        {50, true, true, false, 0, 0, -1, "R:50%TD I", kRed, "TD"},
        {-1, false, false, false, 10000, 50, 200, "", kBlue, "2.5"},
        {100, false, true, false, 4000, 0, -1, "R:100%I", kBlue, "4.0"},
        {100, false, false, true, 4000, 0, -1, "R:100%", kBlue, "Fr"},
    };
    source->Set(0, 0, "playback", "3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The record and the live state are shared by all rounds, so each case writes every field
        // it depends on.
        PlaybackCacheC::RecordC& record = source->playbacks[3];
        record.m_ratePercent = c.rate;
        record.m_timingDisabled = c.td;
        record.m_independent = c.independent;
        record.m_frozen = c.frozen;
        IFaderSourceC::LiveC& live = source->live[3];
        live.hasState = true;
        live.cueFound = true;
        live.cueTime = c.cueTime;
        live.completion = c.completion;
        live.rate = c.liveRate;
        // With no pending list the top text falls back to the current one, hence "L2".
        live.pendingList = -1;
        live.currentList = 2;
        Module module(nullptr, source);
        module.DoRefresh();
        EXPECT_EQ(module.Strip(0).Label(), c.label);
        EXPECT_EQ(module.Strip(0).LabelColor(), c.labelColor);
        EXPECT_EQ(module.Strip(0).ProgressText(), c.progress);
        EXPECT_EQ(module.Strip(0).TopText(), "L2");
    }
    EXPECT_TRUE(source->heldWhileReading) << "the live state is read under the context lock";
}

class FaderStatusRowTest : public FaderDisplaysTest {};

TEST_F(FaderStatusRowTest, FollowsTheSliderManagersPageOnlyWhenItChanges)
{
    source->page = 2;
    source->Set(3, 0, "submaster", "9");
    DisplaySliderStatusC row(nullptr, source);
    // Before the first pass the row has no page, so any page of the source counts as a change and
    // gets loaded.
    EXPECT_EQ(row.CurrentPage(), -1);
    row.DoRefresh();
    EXPECT_EQ(row.CurrentPage(), 2);
    source->page = 3;
    row.Dispatch({FaderKinds::PAGE});
    EXPECT_EQ(row.CurrentPage(), 3);
    EXPECT_EQ(row.Strip(0).TopText(), "S9");
    // Taken after the page change has been loaded, so a later difference can come only from the
    // dispatches below.
    const int reads = source->entryReads;
    row.Dispatch({FaderKinds::PAGE});
    EXPECT_EQ(source->entryReads, reads) << "an unchanged page is not reloaded";
    // A reload reads the entries again even though the page is the same.
    row.Dispatch({FaderKinds::RELOAD});
    EXPECT_GT(source->entryReads, reads);
}

TEST_F(FaderStatusRowTest, LatchHighlightsStartFromTheLatches)
{
    source->latches[3] = true;
    source->latches[IFaderSourceC::LATCH_AB] = true;
    DisplaySliderStatusC row(nullptr, source);
    // No pass has run yet, so the highlights must come from the constructor. The AB latch has an
    // index of its own and must not light one of the numbered strips.
    for (int i = 0; i < DisplaySliderStatusC::FADERS; ++i)
        EXPECT_EQ(row.Strip(i).IsLatched(), i == 3) << i;
    EXPECT_TRUE(row.ABStrip().IsLatched());
    source->latches[3] = false;
    source->latches[8] = true;
    // The strips do not watch the source; the changed latches reach them with this kind.
    row.Dispatch({FaderKinds::LATCH});
    EXPECT_FALSE(row.Strip(3).IsLatched());
    EXPECT_TRUE(row.Strip(8).IsLatched());
}

TEST_F(FaderStatusRowTest, ABStripShowsTheLinkScaledByTheRateAndKeepsItWhenFrozen)
{
    // The AB strip shows playback 0. The reference points into the map, so later writes through it
    // change what the source reports.
    IFaderSourceC::LiveC& live = source->live[0];
    live.hasState = true;
    live.cueFound = true;
    live.cueTime = 3000;
    live.hasLink = true;
    live.hang = false;
    live.linkTime = 5000;
    live.rate = 50;
    live.currentList = 1;
    live.pendingList = 4;
    DisplaySliderStatusC row(nullptr, source);
    row.DoRefresh();
    // At a rate of 50 everything takes twice as long: the link of 5000 becomes 10.0 and the cue
    // time of 3000 becomes 6.0. The F stands before a follow link, an H before a hang.
    EXPECT_EQ(row.ABStrip().LinkText(), "F10.0");
    EXPECT_EQ(row.ABStrip().EndType(), Strip::kEndFollow);
    EXPECT_EQ(row.ABStrip().TopText(), "L1") << "the AB strip names the current item's list first";
    EXPECT_EQ(row.ABStrip().ProgressText(), "6.0");

    // The link changes to a hang while the playback is frozen, so the strip must go on showing the
    // old text until the freeze ends.
    live.hang = true;
    source->playbacks[0].m_frozen = true;
    row.Dispatch({FaderKinds::PLAYBACKS});
    EXPECT_EQ(row.ABStrip().ProgressText(), "Fr");
    EXPECT_EQ(row.ABStrip().LinkText(), "F10.0");
    source->playbacks[0].m_frozen = false;
    row.Dispatch({FaderKinds::PLAYBACKS});
    EXPECT_EQ(row.ABStrip().LinkText(), "H10.0");
    EXPECT_EQ(row.ABStrip().EndType(), Strip::kEndHang);
}

} // namespace

// The fader displays on the real console: the console core with the demo
// show, cue 1 of cue list 1 waiting on playback 1 (fader 1 of page 1), the
// on-screen fader module and the playback status display over the
// console's fader source, and the fade engine ticked on a fake clock.
// Go on the module's first fader queues "Go 1" into the input processor;
// the passes then run the cue and the displays follow it. The playback
// status display shown after being hidden shows what happened meanwhile,
// and its fader summary shows a page of submasters as it is; so does a
// fader summary the workspace makes on its own.

#include "tests/Console/App/TypedKeys.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/DemoShowC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Faders/ConsoleFaderSourceC.h"
#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"
#include "Console/Displays/Faders/DisplaySliderModuleC.h"
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"
#include "Console/Displays/Faders/DisplayTimelineC.h"
#include "Console/Displays/Faders/FaderKinds.h"
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/SliderManager.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Controls/PlaybackControlC.h"
#include "Controls/SliderStatusControlC.h"
#include "Controls/TimelineControlC.h"
#include "Engine/Live/FaderStateC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

constexpr double kCueOne = 10000.0; // cue 1 in object number units
constexpr double kCueList = 1.0;
constexpr int kPlayback = 1;
constexpr int kTickMs = 50;

class FaderDisplaysEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        std::filesystem::create_directories(
            std::filesystem::path(Platform::MapDrivePath("D:\\TambConsole.log")).parent_path());
        ConsoleCoreServicesC services;
        services.wrapper.clock = &clock;
        services.wrapper.startFadeThread = false;
        services.input.clock = &clock;
        core = std::make_unique<ConsoleCoreC>(std::move(services));
        wrapper = core->GetWrapper();
        ASSERT_NE(wrapper, nullptr);
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            // The rig as dimmers, so that the cues fade over their times.
            show.GetSystemSettings()->SetNumberOfChannels(DemoShowC::CHANNELS);
            FixtureModeC mode;
            mode.m_parameters.push_back(ShowDataTest::Parameter(
                ShowDataTest::Function(1, 0, {ShowDataTest::Group({ShowDataTest::Slot("i", 0, 255, 0, 100)})}), 0));
            ShowDataTest::AddFixture(show, "dimmer", {mode});
            for (std::uint32_t channel = 1; channel <= DemoShowC::CHANNELS; ++channel)
                ShowDataTest::Patch(show, channel, "dimmer", channel, channel);
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(show, why)) << why;
            show.DispatchAllChanges();
            show.GetFaderPages()->SetFader(0, 0, "playback", "1");
            auto* state = dynamic_cast<FaderStateC*>(wrapper->GetFaderEntry(kPlayback, true));
            ASSERT_NE(state, nullptr);
            state->SetPendingCue(TObjectId(kCueOne, kCueList, -1.0));
        }
        displayServices.notifier = &core->GetNotifier();
        displayContext = std::make_unique<ConsoleDisplayContextC>(wrapper);
        displayServices.context = displayContext.get();
        scope = std::make_unique<ScopedDisplayServicesC>(&displayServices);
        source = std::make_shared<ConsoleFaderSourceC>(core->GetStages(), &commands);
    }

    void TearDown() override
    {
        scope.reset();
        displayContext.reset();
        core.reset();
    }

    // One main-loop pass after a fade tick of kTickMs.
    void Pass()
    {
        clock.Advance(kTickMs);
        wrapper->TickFadeEngine();
        wrapper->UpdataData();
    }

    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
    std::unique_ptr<ConsoleDisplayContextC> displayContext;
    DisplayServicesC displayServices;
    std::unique_ptr<ScopedDisplayServicesC> scope;
    ProcessorControlCommandsC commands;
    std::shared_ptr<ConsoleFaderSourceC> source;
};

TEST_F(FaderDisplaysEndToEnd, GoOnTheModuleRunsTheFirstCueOfPlaybackOne)
{
    DisplaySliderModuleC module(nullptr, source);
    DisplayPlaybackStatusC status(nullptr, source);
    status.resize(1300, 700);
    status.show();
    status.SetViewState(DisplayPlaybackStatusC::VIEW_TIMELINE);
    Pass();
    Pass();
    ASSERT_EQ(module.Control(0).m_mode, PlaybackControlC::MODE_PLAYBACK);
    ASSERT_EQ(module.Control(0).m_number, kPlayback);
    EXPECT_EQ(module.Strip(0).PendingText(), "1");
    EXPECT_TRUE(module.Strip(0).CurrentText().isEmpty());
    const TimelineControlC& row = status.Timeline().RowTimeline(0);
    EXPECT_EQ(row.CueList(), 1);
    EXPECT_FALSE(row.Model().Items().empty());
    const int gridRefreshes = status.Grid().GetRefreshCount();

    module.Control(0).GoButtonClick();
    Pass(); // the pass drains the queue: the cue starts
    Pass();
    EXPECT_EQ(module.Strip(0).CurrentText(), "1");
    EXPECT_NE(module.Strip(0).PendingText(), "1");
    EXPECT_EQ(row.ActiveCue(), kCueOne);
    EXPECT_FALSE(row.Model().Running().empty() && row.Model().History().empty())
        << "the fade of cue 1 went through the timeline";
    EXPECT_GT(status.Grid().GetRefreshCount(), gridRefreshes) << "the cue grid follows the playback";

    for (int tick = 0; tick < 30 * 1000 / kTickMs && !module.Strip(0).IsComplete(); ++tick)
        Pass();
    Pass();
    EXPECT_TRUE(module.Strip(0).IsComplete());
    EXPECT_EQ(module.Control(0).m_slider.ShownValue(), 100);
    EXPECT_EQ(row.ActiveCue(), kCueOne);
    EXPECT_TRUE(row.IsComplete());
    EXPECT_TRUE(row.Model().Running().empty()) << "the fade went into the history";
}

// The playback status display hidden while cue 1 comes to wait on the
// master playback and Go runs it: shown again, its master row has cue list
// 1 and its cues, and the cue running, as one shown all along has.
TEST_F(FaderDisplaysEndToEnd, AGoWhileThePlaybackStatusDisplayIsHiddenShowsOnceItIsShownAgain)
{
    DisplayPlaybackStatusC status(nullptr, source);
    status.resize(1300, 700);
    status.show();
    Pass();
    const TimelineControlC& master = status.Summary().HeaderTimeline();
    ASSERT_EQ(master.CueList(), 0) << "nothing on the master playback yet";

    status.hide();
    {
        // Cue 1 waits on the master playback, as the show's load leaves it.
        ScopedTrackedLockC guard(wrapper->GetLock(), "test master pending cue");
        auto* state = dynamic_cast<FaderStateC*>(wrapper->GetFaderEntry(0, true));
        ASSERT_NE(state, nullptr);
        state->SetPendingCue(TObjectId(kCueOne, kCueList, -1.0));
    }
    TypedKeys::Type({"Go"});
    for (int tick = 0; tick < 10; ++tick)
        Pass();
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test master state");
        auto* state = dynamic_cast<FaderStateC*>(wrapper->GetFaderEntry(0, true));
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(state->FindItem(FaderStateC::CURRENT).number, kCueOne) << "Go ran cue 1 on the master";
    }
    EXPECT_EQ(master.CueList(), 0) << "a hidden display draws nothing";

    status.show();
    Pass();
    EXPECT_EQ(master.CueList(), 1);
    EXPECT_EQ(master.Model().Items().size(), 1u + DemoShowC::CUES) << "the lead-in and the cues of list 1";
    EXPECT_EQ(master.ActiveCue(), kCueOne);
    QString firstCue;
    status.Grid().GetGrid().GetCellText(status.Grid().GetHeaderRows(), GridCueListC::COL_CUE, firstCue);
    EXPECT_EQ(firstCue, "1") << "the cue grid lists cue list 1";
    SaveGalleryShot(status, "playback_status_shown_after_go.png");
}

// Fader page 3 holds submasters 1 to 10 (the default pages; the demo show
// records 1 to 4). Sub 1 at 70 while the playback status display is
// hidden, then page 3 while it is hidden too: shown, its summary row has
// each submaster's number, the recorded ones' labels and levels, and the
// green mark of a row with an active submaster. The
// red mark of a row with another fader is set for a "none" fader as for a
// grand master.
TEST_F(FaderDisplaysEndToEnd, TheSummaryShowsAPageOfSubmastersWhenShown)
{
    DisplayPlaybackStatusC status(nullptr, source);
    status.resize(1300, 700);
    status.show();
    Pass();
    status.hide();
    TypedKeys::Type({"Sub", "1", "@", "70", "Enter"});
    Pass();
    SliderManager::Instance()->SetPage(2);
    Pass();
    Pass();

    status.show();
    Pass();
    DisplaySliderSummaryC& summary = status.Summary();
    EXPECT_EQ(summary.m_BasePage, 0);
    for (int fader = 0; fader < DisplaySliderSummaryC::FADERS; ++fader) {
        SCOPED_TRACE(fader);
        const SliderStatusControlC& strip = summary.Strip(2, fader);
        EXPECT_FALSE(strip.isHidden());
        EXPECT_EQ(strip.TopText(), QStringLiteral("S%1").arg(fader + 1));
        const bool inShow = fader < DemoShowC::SUBMASTERS;
        EXPECT_EQ(strip.IsAssigned(), inShow);
        EXPECT_EQ(strip.SubmasterLabel().isEmpty(), !inShow);
        EXPECT_EQ(strip.FaderLevel(), fader == 0 ? 70 : 0);
    }
    EXPECT_TRUE(summary.Rows().RowSubActive(2));
    EXPECT_FALSE(summary.Rows().RowOther(2));
    EXPECT_TRUE(summary.Rows().RowOther(5)) << "page 6 holds a grand master";
    SaveGalleryShot(status, "playback_status_submaster_page.png");

    // A fader set to "none" marks its row red, on the next load.
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test none fader");
        wrapper->GetShowDocument()->GetFaderPages()->SetFader(3, 4, "none", "0");
    }
    status.Dispatch({FaderKinds::RELOAD});
    EXPECT_TRUE(summary.Rows().RowOther(3));
}

// A fader summary on its own (the workspace's display type 59), in its
// single-row view. Page 13 holds submasters 10 down to 1 (page 3 the
// default 1 to 10). Sub 1 at 70, then the fader page changed, with the
// summary shown all along or hidden meanwhile: shown, its row is the new
// page's, in the page's group, with each submaster's number, the level 70
// on sub 1's fader and the green mark of a row with an active submaster.
struct StandaloneSummaryCase {
    const char* name;
    bool hiddenMeanwhile;
    int page;
};

void PrintTo(const StandaloneSummaryCase& c, std::ostream* os) { *os << c.name; }

class StandaloneSummaryEndToEnd : public FaderDisplaysEndToEnd,
                                  public ::testing::WithParamInterface<StandaloneSummaryCase> {
protected:
    static constexpr int kReversedPage = 12;

    // The submaster on a fader of the pages the cases turn to.
    static int SubmasterOn(int page, int fader)
    {
        return page == kReversedPage ? DisplaySliderSummaryC::FADERS - fader : fader + 1;
    }
};

TEST_P(StandaloneSummaryEndToEnd, TheSummaryFollowsTheSubmastersAndThePage)
{
    const StandaloneSummaryCase& c = GetParam();
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test reversed submaster page");
        FaderPagesC& pages = *wrapper->GetShowDocument()->GetFaderPages();
        for (int fader = 0; fader < DisplaySliderSummaryC::FADERS; ++fader)
            pages.SetFader(kReversedPage, fader, "submaster",
                           std::to_string(SubmasterOn(kReversedPage, fader)).c_str());
    }
    std::unique_ptr<DisplaySliderSummaryC> summary(DisplaySliderSummaryC::MakeStandalone(nullptr, source));
    ASSERT_NE(summary->RegisteredWith(), nullptr) << "the summary follows the notifier itself";
    summary->resize(1300, 140);
    summary->show();
    Pass();
    ASSERT_EQ(summary->m_BasePage, 0);
    ASSERT_EQ(summary->Strip(2, 0).FaderLevel(), 0) << "sub 1 on page 3 starts at 0";

    if (c.hiddenMeanwhile)
        summary->hide();
    TypedKeys::Type({"Sub", "1", "@", "70", "Enter"});
    Pass();
    SliderManager::Instance()->SetPage(c.page);
    Pass();
    Pass();
    if (c.hiddenMeanwhile) {
        summary->show();
        Pass();
    }

    const int group = c.page / DisplaySliderSummaryC::ROWS * DisplaySliderSummaryC::ROWS;
    const int row = c.page - group;
    EXPECT_EQ(summary->m_BasePage, group);
    EXPECT_TRUE(summary->Strip(row == 0 ? 1 : 0, 0).isHidden()) << "one row shows, the current page's";
    for (int fader = 0; fader < DisplaySliderSummaryC::FADERS; ++fader) {
        SCOPED_TRACE(fader);
        const SliderStatusControlC& strip = summary->Strip(row, fader);
        const int sub = SubmasterOn(c.page, fader);
        EXPECT_FALSE(strip.isHidden());
        EXPECT_EQ(strip.TopText(), QStringLiteral("S%1").arg(sub));
        EXPECT_EQ(strip.IsAssigned(), sub <= DemoShowC::SUBMASTERS);
        EXPECT_EQ(strip.FaderLevel(), sub == 1 ? 70 : 0);
    }
    EXPECT_TRUE(summary->Rows().RowSubActive(row));
    EXPECT_FALSE(summary->IsPending());
    SaveGalleryShot(*summary, QStringLiteral("slider_summary_%1.png").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(ShownOrHidden, StandaloneSummaryEndToEnd,
                         ::testing::Values(StandaloneSummaryCase{"shown_page_3", false, 2},
                                           StandaloneSummaryCase{"hidden_page_3", true, 2},
                                           StandaloneSummaryCase{"shown_page_13", false, 12},
                                           StandaloneSummaryCase{"hidden_page_13", true, 12}),
                         [](const ::testing::TestParamInfo<StandaloneSummaryCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

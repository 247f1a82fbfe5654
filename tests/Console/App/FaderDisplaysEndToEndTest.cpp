// The fader displays on the real console: the console core with the demo
// show, cue 1 of cue list 1 waiting on playback 1 (fader 1 of page 1), the
// on-screen fader module and the playback status display over the
// console's fader source, and the fade engine ticked on a fake clock.
// Go on the module's first fader queues "Go 1" into the input processor;
// the passes then run the cue and the displays follow it.

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/DemoShowC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Faders/ConsoleFaderSourceC.h"
#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"
#include "Console/Displays/Faders/DisplaySliderModuleC.h"
#include "Console/Displays/Faders/DisplayTimelineC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Input/ConsoleCoreC.h"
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
        scope = std::make_unique<ScopedDisplayServicesC>(&displayServices);
        source = std::make_shared<ConsoleFaderSourceC>(core->GetStages(), &commands);
    }

    void TearDown() override
    {
        scope.reset();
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

} // namespace

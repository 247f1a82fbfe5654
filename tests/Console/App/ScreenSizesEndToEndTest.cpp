// The displays of the primary monitor at the screen sizes an operator has:
// the console core with the demo show, a primary workspace area of the
// screen's size with the CIA's band left free as the workspace leaves it,
// and the real channel display and playback status display as its tabs.
// At each size the channel display shows at least three rows of channels,
// its cue strip and the playback status display's cue grid keep the Label
// column, and the playback status display keeps cue rows and all ten fader
// columns with the row's right end.

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "tests/Console/Displays/Base/DisplayFakes.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/DemoShowC.h"
#include "Console/Displays/Base/ContextDisplayShowC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Faders/ConsoleFaderSourceC.h"
#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"
#include "Console/Displays/Faders/FaderSummaryLook.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QGridControl.h"
#include "Controls/QTabControl.h"
#include "Controls/SliderStatusControlC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The screens: the smallest an operator has, the shell's usual one and a
// wide one.
struct ScreenC {
    int width;
    int height;
};
constexpr ScreenC kScreens[] = {{1024, 768}, {1280, 1024}, {1920, 1080}};
// The least width of a Label column that shows a short label whole.
constexpr int kLeastLabelWidth = 100;
// The least cue rows the playback status display keeps.
constexpr int kLeastCueRows = 3;

std::string Name(const ScreenC& screen) { return std::to_string(screen.width) + "x" + std::to_string(screen.height); }

class ScreenSizesEndToEnd : public ::testing::Test {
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
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(*wrapper->GetShowDocument(), why)) << why;
            wrapper->GetShowDocument()->DispatchAllChanges();
        }
        displayServices.notifier = &core->GetNotifier();
        displayContext = std::make_unique<ConsoleDisplayContextC>(wrapper);
        displayServices.context = displayContext.get();
        displayShow = std::make_unique<ContextDisplayShowC>(*wrapper);
        displayServices.show = displayShow.get();
        displayServices.workspace = &workspace;
        workspace.mode = GridCueListC::WORKSPACE_LIVE;
        scope = std::make_unique<ScopedDisplayServicesC>(&displayServices);
        source = std::make_shared<ConsoleFaderSourceC>(core->GetStages(), &commands);
    }

    void TearDown() override
    {
        scope.reset();
        displayShow.reset();
        displayContext.reset();
        core.reset();
    }

    // The primary area of the screen with the CIA's band free, as the
    // workspace lays it out at the start.
    std::unique_ptr<WorkspaceAreaC> MakePrimaryArea(const ScreenC& screen)
    {
        auto area = std::make_unique<WorkspaceAreaC>(1, true, WorkspaceAreaServicesC{});
        area->setGeometry(0, 0, screen.width, screen.height);
        area->ShowTabs(QRect(0, 0, screen.width, screen.height - CIAManagerC::HEIGHT_OPEN));
        return area;
    }

    // Adds the display as the area's next tab and shows it.
    static void ShowAsTab(WorkspaceAreaC& area, DisplayC& display, const QString& title)
    {
        area.AddDisplay(&display);
        QTabControl* tabs = area.GetTabControl();
        const int index = tabs->AddTab(tabs->TabCount(), title, &display);
        ASSERT_GE(index, 0);
        area.show();
        tabs->SelectTab(index, true);
        QCoreApplication::processEvents();
    }

    // The Label column of the grid's cue rows is on the grid and wide.
    static void ExpectLabelColumn(const GridCueListC& grid, const std::string& where)
    {
        const QRect label = grid.GetGrid().CellRect(1, GridCueListC::COL_LABEL);
        EXPECT_GE(label.width(), kLeastLabelWidth) << where;
        EXPECT_LE(label.right(), grid.width()) << where << ": the Label column lies beyond the grid's right edge";
    }

    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
    std::unique_ptr<ConsoleDisplayContextC> displayContext;
    std::unique_ptr<ContextDisplayShowC> displayShow;
    FakeDisplayWorkspaceC workspace;
    DisplayServicesC displayServices;
    std::unique_ptr<ScopedDisplayServicesC> scope;
    ProcessorControlCommandsC commands;
    std::shared_ptr<ConsoleFaderSourceC> source;
};

TEST_F(ScreenSizesEndToEnd, TheChannelDisplayShowsThreeRowsOfChannelsAndItsCueStripTheLabel)
{
    for (const ScreenC& screen : kScreens) {
        const std::string where = Name(screen);
        std::unique_ptr<WorkspaceAreaC> area = MakePrimaryArea(screen);
        auto* display = new DisplayChannelC(area->GetTabControl(), false);
        ShowAsTab(*area, *display, QStringLiteral("1. Live Channel"));
        ASSERT_TRUE(display->isVisible()) << where;
        ASSERT_GT(display->height(), 0) << where;

        const ChannelArrayC& grid = *display->GetChannelGrid();
        EXPECT_GE(grid.GetRows(), DisplayChannelC::LEAST_CHANNEL_ROWS) << where << ", display " << display->height() << " high";
        EXPECT_GE(grid.GetCellWidth(), ChannelArrayC::MIN_FIT_WIDTH) << where;
        // Every patched channel of the demo show is on the screen, inside the grid.
        EXPECT_EQ(grid.GetCells().count(DemoShowC::CHANNELS), 1U) << where << ": channel 48 is not shown";
        EXPECT_EQ(grid.GetCells().begin()->first, 1) << where;
        for (const auto& [channel, cell] : grid.GetCells())
            EXPECT_LE(cell.m_Y + grid.GetCellHeight(), grid.height()) << where << ", channel " << channel;
        // A screen with room keeps the chosen cells.
        if (screen.height >= 1024) {
            EXPECT_EQ(grid.GetCellWidth(), DisplayChannelC::GRID_CELL_WIDTH) << where;
        }
        ASSERT_TRUE(display->GetCueList()->isVisible()) << where;
        ExpectLabelColumn(*display->GetCueList(), where + " cue strip");
    }
}

TEST_F(ScreenSizesEndToEnd, ThePlaybackStatusDisplayKeepsCueRowsLabelsAndTenFaderColumns)
{
    for (const ScreenC& screen : kScreens) {
        const std::string where = Name(screen);
        std::unique_ptr<WorkspaceAreaC> area = MakePrimaryArea(screen);
        auto* status = new DisplayPlaybackStatusC(area->GetTabControl(), source);
        ShowAsTab(*area, *status, QStringLiteral("2. Playback Status Display"));
        ASSERT_TRUE(status->isVisible()) << where;
        status->RefreshElement();

        GridCueListC& grid = status->Grid();
        ASSERT_TRUE(grid.isVisible()) << where;
        EXPECT_GE(grid.GetVisibleVertCount(), kLeastCueRows) << where << ", display " << status->height() << " high";
        ExpectLabelColumn(grid, where);

        DisplaySliderSummaryC& summary = status->Summary();
        EXPECT_LE(summary.geometry().bottom(), status->height()) << where;
        const int current = 0;
        for (int fader = 0; fader < DisplaySliderSummaryC::FADERS; ++fader) {
            const QRect strip = summary.Strip(current, fader).geometry();
            EXPECT_TRUE(summary.Strip(current, fader).isVisibleTo(&summary)) << where << ", F" << fader + 1;
            EXPECT_GE(strip.width(), FaderSummaryLook::MIN_STRIP_PITCH) << where << ", F" << fader + 1;
            // The strip and the row's right end (the frame and its rounding).
            EXPECT_LE(strip.right() + FaderSummaryLook::STRIP_RIGHT_ROOM, summary.width()) << where << ", F" << fader + 1;
        }
        if (screen.width >= 1280) {
            EXPECT_EQ(summary.Strip(current, 0).width(), FaderSummaryLook::FULL_STRIP_PITCH) << where;
        }
    }
}

} // namespace

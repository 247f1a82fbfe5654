// The cue rows and the patch grid on the real console: the console core with
// the demo show, keys typed as the face panel types them, the passes run on
// a fake clock, and the displays read through the console's display
// context. A recorded cue shows its times at once, a changed flag cell is
// repainted whole, the patch grid and the blind cue strip follow what the
// command line names.

#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/DemoShowC.h"
#include "Console/App/HeadlessShellC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/ContextDisplayShowC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Displays/Grids/GridPatchC.h"
#include "Console/Displays/Lists/DisplayPatchC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"
#include "tests/Console/Displays/GalleryShot.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace {

// Fake-clock step of one pass in milliseconds; Type runs two passes, so each typed line moves time
// on by 100 ms.
constexpr int kTickMs = 50;
constexpr int kChannelDisplayType = 1;
constexpr int kPlaybackStatusType = 0x0a;
const QColor kDimTiming(80, 74, 94);

// A bare display without a parent that reports whatever type it was made with, so one class serves
// as the host for both display types the tests use.
class HostC : public DisplayC {
public:
    explicit HostC(int type) : DisplayC(nullptr), m_type(type) {}
    int GetDisplayType() const override { return m_type; }

private:
    int m_type;
};

// Drives a whole console in one thread. SetUp builds the core over a fake clock, fills the demo
// show and publishes the display services; after that nothing fades until a test calls Pass,
// directly or through Type. Tests type a line, refresh a grid where needed and compare its cell
// texts. The services hold plain pointers into this fixture, so the objects behind them must
// outlive the displays.
class DisplaysFollowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp with core and wrapper still null. TearDown runs all the
        // same, which is harmless because it only clears an empty vector and resets empty
        // pointers.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        std::filesystem::create_directories(
            std::filesystem::path(Platform::MapDrivePath("D:\\TambConsole.log")).parent_path());
        ConsoleCoreServicesC services;
        // The wrapper and the input side get the same clock, so keys and fades agree on the time.
        // With the fade thread off, TickFadeEngine in Pass is what moves the fades, and the
        // results do not depend on real time.
        services.wrapper.clock = &clock;
        services.wrapper.startFadeThread = false;
        services.input.clock = &clock;
        core = std::make_unique<ConsoleCoreC>(std::move(services));
        wrapper = core->GetWrapper();
        ASSERT_NE(wrapper, nullptr);
        {
            // The guard covers filling the show and sending out its changes, and its block ends
            // before the first Pass runs the engine.
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(*wrapper->GetShowDocument(), why)) << why;
            wrapper->GetShowDocument()->DispatchAllChanges();
        }
        displayContext = std::make_unique<ConsoleDisplayContextC>(wrapper);
        displayServices.context = displayContext.get();
        displayServices.notifier = &core->GetNotifier();
        displayServices.workspace = &workspace;
        workspace.mode = GridCueListC::WORKSPACE_LIVE;
        scope = std::make_unique<ScopedDisplayServicesC>(&displayServices);
        Pass();
    }

    void TearDown() override
    {
        // Taken down in reverse order of use: the displays go first, while the services and the
        // context are still there, then the scope that published the services, then the context,
        // and last the core that owns the wrapper.
        hosts.clear();
        scope.reset();
        displayContext.reset();
        core.reset();
    }

    // One main-loop pass after a fade tick.
    void Pass()
    {
        // The clock moves first so that the fade tick sees the new time; the wrapper's update
        // comes after it, and the Qt events posted on the way are delivered last.
        clock.Advance(kTickMs);
        wrapper->TickFadeEngine();
        wrapper->UpdataData();
        QCoreApplication::processEvents();
    }

    // Types the words as face-panel keys, then runs a pass.
    void Type(const std::string& line)
    {
        std::vector<HeadlessShellC::TypedC> typed;
        std::string bad;
        // Words are split at spaces, so a number is typed digit by digit: "5 0" is two keys and
        // means 50. A word without a key fails here, but a fatal assertion leaves only Type, and
        // the calling test carries on.
        ASSERT_TRUE(HeadlessShellC::KeysOfWords(HeadlessShellC::Words(line), typed, bad)) << bad;
        ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
        ASSERT_NE(input, nullptr);
        for (const HeadlessShellC::TypedC& entry : typed)
            input->ProcessCommandItems(CommandItemListC(entry.key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                       ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, false);
        Pass();
        Pass();
    }

    HostC& Host(int type, QSize size)
    {
        // Each host is held by pointer, so the returned reference stays valid when a later call
        // makes the vector grow; the repaint test relies on this with two grids alive at once.
        hosts.push_back(std::make_unique<HostC>(type));
        hosts.back()->resize(size);
        return *hosts.back();
    }

    // A cue grid on a host of the type, filling it.
    GridCueListC& CueGrid(int hostType, int mode, int height)
    {
        HostC& host = Host(hostType, QSize(1400, height));
        // The mode, kind and current list are set before the host is shown and the grid refreshed,
        // so its first contents are already those of the requested view.
        auto* grid = new GridCueListC(&host);
        grid->m_Mode = mode;
        grid->m_ListKind = GridCueListC::KIND_CUES;
        grid->SetCurrent(TObjectId(-1.0, 1.0, -1.0));
        grid->setGeometry(0, 0, 1400, height);
        host.show();
        QCoreApplication::processEvents();
        grid->RefreshElement();
        return *grid;
    }

    static QString Text(const GridCueListC& grid, int row, int column)
    {
        QString text;
        grid.GetGrid().GetCellText(row, column, text);
        return text;
    }

    // The channel numbers in the key column of the patch grid's shown rows.
    static std::vector<QString> ShownChannels(GridPatchC& grid)
    {
        std::vector<QString> shown;
        // Only rows inside the visible window are read, so finding a channel here means that the
        // grid has scrolled to it. Trimming lets the tests compare with the bare number.
        for (int i = 0; i < grid.GetVisibleVertCount(); ++i)
            shown.push_back(grid.CellText(GridPatchC::FIRST_DATA_ROW + i, GridPatchC::COL_KEY).trimmed());
        return shown;
    }

    // Members are destroyed in reverse order, so the temporary root and the clock, declared before
    // the core, outlast it. The wrapper pointer is borrowed from the core and is not to be used
    // after the core is reset.
    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
    std::unique_ptr<ConsoleDisplayContextC> displayContext;
    FakeDisplayWorkspaceC workspace;
    DisplayServicesC displayServices;
    std::unique_ptr<ScopedDisplayServicesC> scope;
    std::vector<std::unique_ptr<HostC>> hosts;
};

TEST_F(DisplaysFollowEndToEnd, ARecordedCueShowsItsTimeAndDurationAtOnce)
{
    // At this height the strip has a single data row, so the new cue can only be seen if that row
    // moves to it.
    GridCueListC& strip = CueGrid(kChannelDisplayType, GridCueListC::MODE_STRIP, 112);
    ASSERT_EQ(strip.GetDataRows(), 1);
    const int row = strip.GetHeaderRows();

    Type("Chan 1 @ 5 0 Enter");
    // The digits 2 and 1 make cue 21, and Time 3 has to appear both as its duration and as its
    // intensity up time.
    Type("Record Cue 2 1 Time 3 Enter");
    strip.RefreshElement();
    ASSERT_EQ(Text(strip, row, GridCueListC::COL_CUE), "21");
    EXPECT_EQ(Text(strip, row, GridCueListC::COL_DURATION), "3");
    EXPECT_EQ(Text(strip, row, GridCueListC::COL_INT_UP), "3");
    // The time is the part's own: no dim colour of an unused slot.
    EXPECT_NE(strip.GetGrid().GetCellTextColor(row, GridCueListC::COL_INT_UP), kDimTiming);
    EXPECT_EQ(strip.GetGrid().GetCellTextColor(row, GridCueListC::COL_INT_UP), QColor(Qt::transparent));
    SaveGalleryShot(strip, "cuestrip_recorded.png");
}

// The incremental redraw of a changed cell leaves nothing of the text it
// had: the row reads as a grid drawn afresh reads.
TEST_F(DisplaysFollowEndToEnd, ACellChangedByARecordIsRepaintedWhole)
{
    GridCueListC& status = CueGrid(kPlaybackStatusType, GridCueListC::MODE_FIXED, 420);
    // Four below the first data row is the fifth cue of the list; the assertion after it stops the
    // test if the demo show no longer has cue 5 there.
    const int row = status.GetHeaderRows() + 4;
    ASSERT_EQ(Text(status, row, GridCueListC::COL_CUE), "5");
    const QString before = Text(status, row, GridCueListC::COL_BLOCK);

    Type("GoTo__Cue 4 Enter");
    // Channels 1 to 48 go to 33 percent, on top of cue 4, so that recording cue 5 again changes
    // its block cell. Without a change the pixel comparison below would prove nothing.
    Type("Chan 1 Thru 4 8 @ 3 3 Enter");
    Type("Record Cue 5 Enter");
    Type("Enter"); // the question: record over cue 5
    status.RefreshElement();
    QCoreApplication::processEvents();
    const QString after = Text(status, row, GridCueListC::COL_BLOCK);
    EXPECT_NE(before, after) << "the record changes cue 5's block cell";

    // The second grid has the same host type, mode and size as the first, so a cell has the same
    // rectangle in both and one CellRect serves both images.
    GridCueListC& fresh = CueGrid(kPlaybackStatusType, GridCueListC::MODE_FIXED, 420);
    ASSERT_EQ(Text(fresh, row, GridCueListC::COL_BLOCK), after);
    const QImage shown = status.grab().toImage();
    const QImage drawn = fresh.grab().toImage();
    for (int column : {GridCueListC::COL_BLOCK, GridCueListC::COL_ASSERT, GridCueListC::COL_MARK}) {
        const QRect cell = status.GetGrid().CellRect(row, column);
        ASSERT_FALSE(cell.isEmpty());
        int differing = 0;
        // QRect's bottom and right are the last pixels inside the rectangle, hence the inclusive
        // bounds.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                differing += shown.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "column " << column;
    }
    SaveGalleryShot(status, "cuelist_rerecorded.png");
}

// The live channel grid over the console's own live levels: passes at rest
// leave the live list's change count alone (the grid reads no cell then),
// a new level moves it and shows, and a grid hidden while levels changed
// shows them at its first refresh when shown again.
TEST_F(DisplaysFollowEndToEnd, TheLiveChannelGridFollowsLevelsAfterPassesAtRestAndCatchesUpWhenShown)
{
    // The grid counts the show's channels through the display show.
    ContextDisplayShowC show(*wrapper);
    displayServices.show = &show;
    // Clears the pointer to the local show on every way out, a failed assertion included. The
    // hosts live on until TearDown, and would otherwise find services that point to a destroyed
    // object.
    struct RestoreC {
        DisplayServicesC& services;
        ~RestoreC() { services.show = nullptr; }
    } restore{displayServices};
    HostC& host = Host(kPlaybackStatusType, QSize(1400, 600));
    auto* grid = new ChannelArrayC(&host, true);
    grid->setGeometry(0, 0, 1400, 600);
    grid->Relayout(ChannelArrayC::DESIGN_WIDTH, 0);
    host.show();
    QCoreApplication::processEvents();
    // Refreshes before reading, so each check sees what the grid makes of the current levels and
    // not the text of an earlier refresh.
    const auto intensity = [grid](int channel) {
        grid->RefreshElement();
        return grid->GetCells().at(channel).m_Rows[0].text.toStdString();
    };
    const auto liveVersion = [this] {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test live version");
        std::uint64_t version = 0;
        EXPECT_TRUE(displayContext->LiveLevelsVersion(version));
        return version;
    };

    Type("Chan 1 @ 5 0 Enter");
    EXPECT_EQ(intensity(1), "50");
    const std::uint64_t atRest = liveVersion();
    // Five passes move the clock 250 ms with no key typed; the version must be equal, not merely
    // close, since any change to it counts as new levels.
    for (int pass = 0; pass < 5; ++pass)
        Pass();
    EXPECT_EQ(liveVersion(), atRest);
    EXPECT_EQ(intensity(1), "50");

    Type("Chan 1 @ 8 0 Enter");
    EXPECT_NE(liveVersion(), atRest);
    EXPECT_EQ(intensity(1), "80");

    // The test makes no refresh while the host is hidden; the one inside intensity, after the host
    // is shown again, has to bring 80 to 30.
    host.hide();
    Type("Chan 1 @ 3 0 Enter");
    Pass();
    host.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(intensity(1), "30");
}

TEST_F(DisplaysFollowEndToEnd, ThePatchGridFollowsTheFirstSelectedChannel)
{
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test channels");
        // Raises the channel count so that 101 and 2000 both exist, with 2000 as the very last
        // channel.
        wrapper->GetShowDocument()->GetSystemSettings()->SetNumberOfChannels(2000);
        wrapper->GetShowDocument()->DispatchAllChanges();
    }
    Pass();
    auto patch = std::make_unique<DisplayPatchC>(nullptr);
    patch->resize(1000, 600);
    patch->show();
    QCoreApplication::processEvents();
    GridPatchC& grid = patch->GetGrid();
    // The failure messages below read the first and last shown rows, which needs at least one row
    // to be visible.
    ASSERT_GT(grid.GetVisibleVertCount(), 3);

    Type("Patch Enter");
    // No Enter follows, so the grid has to follow a command still being typed. It is not refreshed
    // by hand either: the passes in Type must do it.
    Type("Chan 1 0 1 Address 2 / 1");
    std::vector<QString> shown = ShownChannels(grid);
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("101")), shown.end())
        << shown.front().toStdString() << " .. " << shown.back().toStdString();
    SaveGalleryShot(*patch, "patch_follows_101.png");

    Type("Enter");
    Type("Chan 2 0 0 0 Enter");
    shown = ShownChannels(grid);
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("2000")), shown.end())
        << shown.front().toStdString() << " .. " << shown.back().toStdString();
}

TEST_F(DisplaysFollowEndToEnd, TheBlindCueStripFollowsTheCueInHand)
{
    constexpr int kCues = 4000;
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test cues");
        ShowDocumentC& show = *wrapper->GetShowDocument();
        // Starts after the demo show's own cues and leaves those as they are. The true argument
        // has FindCue make the missing cue, and the number is scaled to the units of object ids.
        for (int n = DemoShowC::CUES + 1; n <= kCues; ++n)
            ASSERT_NE(show.FindCue(TObjectId(n * OBJECT_NUMBER_SCALE, 1.0, -1.0), true), nullptr);
        show.DispatchAllChanges();
    }
    Pass();
    GridCueListC& strip = CueGrid(kChannelDisplayType, GridCueListC::MODE_FOLLOW_WORKSPACE, 190);
    ASSERT_GT(strip.GetDataRows(), 1);
    const int top = strip.GetHeaderRows();

    // Blind: the workspace's channel display shows cues blind and sends
    // Blind and Cue together, as it does when it brings that view up.
    workspace.mode = GridCueListC::WORKSPACE_BLIND_CUE;
    {
        // Both keys go in one list and one call, whereas Type would send each key by itself.
        CommandItemListC items;
        items.AddKey(HeadlessShellC::KeyOfName("Preview"), false, 1);
        items.AddKey(HeadlessShellC::KeyOfName("Cue"), false, 1);
        ConsoleInputProcessorC::Existing()->ProcessCommandItems(items, ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                                                ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, false);
        Pass();
    }
    const auto shownCues = [&strip, top] {
        std::vector<QString> shown;
        // Collects the cue column of the data rows only; the strip is taller here than in the
        // first test and shows several cues around the one in hand.
        for (int k = 0; k < strip.GetDataRows(); ++k)
            shown.push_back(Text(strip, top + k, GridCueListC::COL_CUE));
        return shown;
    };
    Type("Cue 3 Enter");
    strip.RefreshElement();
    std::vector<QString> shown = shownCues();
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("3")), shown.end()) << shown.front().toStdString();
    Type("Cue 4 0 0 0 Enter");
    {
        // Checks that the context itself is on cues, so that the strip's move to cue 4000 is known
        // to come from the blind command line.
        ScopedTrackedLockC guard(displayContext->Lock(), "test blind");
        ASSERT_EQ(displayContext->ContextKind(), GridCueListC::KIND_CUES) << "the command line is blind";
    }
    strip.RefreshElement();
    shown = shownCues();
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("4000")), shown.end())
        << shown.front().toStdString();
    SaveGalleryShot(strip, "cuestrip_blind_4000.png");
}

} // namespace

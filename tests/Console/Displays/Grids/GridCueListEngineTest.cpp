// The cue rows on the real console core: the demo show on the context
// wrapper, read through the console's display context. The master playback
// holds cue list 1: the cue it fades is red, the cue its Go completed
// amber; the live channel display's cue strip shows the pending cue of a
// fresh show.

#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/DemoShowC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ITargetExecutorC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <QImage>

namespace {

// Event kind number that Go puts in its record before handing the record to the executor.
constexpr int kGoEvent = 1;
constexpr int kMasterPlayback = 0;
constexpr int kPlaybackStatusType = 0x0a;
constexpr int kChannelDisplayType = 1;
// Milliseconds the fake clock moves per fade engine tick in RunFades; 4000 ms makes 160 ticks.
constexpr int kTick = 25;

// A parentless display that reports the type it was given, so a test can choose what kind of host
// the grid finds itself in. The grid becomes its Qt child and is deleted with it.
class HostC : public DisplayC {
public:
    explicit HostC(int type) : DisplayC(nullptr), m_type(type) {}
    int GetDisplayType() const override { return m_type; }

private:
    int m_type;
};

// Builds the demo show on a context wrapper and installs display services that read from it. The
// show is filled before Initialize, and the services are complete before MakeGrid creates a grid.
// Show and fader state are changed under the wrapper's lock; the grid is refreshed after the
// guard's scope has ended.
class GridCueListEngineTest : public ContextWrapperTest {
protected:
    // Hides a suite setup inherited from the base class, so Google Test runs this empty one; SetUp
    // asks for the application instead.
    static void SetUpTestSuite() {}

    void SetUp() override
    {
        // The skip returns from SetUp before the wrapper and the services exist. TearDown still
        // runs then, and its resets find empty pointers.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "another suite made a plain core application";
        FillCommandKeywords();
        CommandHistory::Create();
        realCommandLines = true;
        wrapper = Make();
        {
            // The guard's block ends before Initialize, so the lock is free again by then. A
            // failed fill leaves SetUp and reports the reason from why.
            ScopedTrackedLockC guard(wrapper->GetLock(), "test demo show");
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(*wrapper->GetShowDocument(), why)) << why;
            wrapper->GetShowDocument()->DispatchAllChanges();
        }
        wrapper->Initialize();
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test pending cue");
            auto* pots = dynamic_cast<FaderPotSetC*>(wrapper->GetFaderList(true));
            ASSERT_NE(pots, nullptr);
            FaderStateC* master = pots->Playbacks().Get(kMasterPlayback);
            ASSERT_NE(master, nullptr);
            // Cue numbers are stored scaled, list numbers are not: this is cue 1 of list 1, with
            // -1.0 for no part.
            master->SetPendingCue(TObjectId(OBJECT_NUMBER_SCALE, 1.0, -1.0));
        }
        displayContext = std::make_unique<ConsoleDisplayContextC>(wrapper.get());
        services.context = displayContext.get();
        services.notifier = &notifier;
        services.workspace = &workspace;
        services.show = &show;
        services.magicSheets = &sheets;
        workspace.mode = GridCueListC::WORKSPACE_LIVE;
        // Installed last, once the pointers in services are set, and kept installed until TearDown
        // resets it.
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
    }
    void TearDown() override
    {
        // The host goes first and takes its child grid with it while services and context still
        // exist. The display context was given a raw pointer to the wrapper, so it goes before the
        // wrapper.
        host.reset();
        installed.reset();
        displayContext.reset();
        wrapper.reset();
        CommandHistory::Shutdown();
    }

    // Makes a visible grid on list 1 in a new host; a second call destroys the previous host and
    // its grid. Mode, kind and list are set before the grid is sized and shown, and the closing
    // refresh fills the cells before the caller reads them.
    GridCueListC& MakeGrid(int hostType, int mode, int h)
    {
        host = std::make_unique<HostC>(hostType);
        host->resize(1400, h);
        grid = new GridCueListC(host.get());
        grid->m_Mode = mode;
        grid->m_ListKind = GridCueListC::KIND_CUES;
        grid->SetCurrent(TObjectId(-1.0, 1.0, -1.0));
        grid->setGeometry(0, 0, 1400, h);
        host->show();
        QCoreApplication::processEvents();
        grid->RefreshElement();
        return *grid;
    }

    QString Text(int row, int column) const
    {
        QString text;
        grid->GetGrid().GetCellText(row, column, text);
        return text;
    }

    // Go on the master playback, as the Go key's event does.
    void Go()
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test Go");
        ContextC* context = wrapper->GetOwnContext();
        // A failed ASSERT in a helper returns from the helper only; the calling test records the
        // failure and goes on.
        ASSERT_NE(context, nullptr);
        TextEventRecordC record(context);
        record.SetEventKind(kGoEvent);
        record.AddNumber(kMasterPlayback);
        ASSERT_EQ(context->GetEventExecutor().ExecuteEvent(record, nullptr), 0);
    }
    // The clock moves before each tick, so the tick sees the time as passed. A length that is no
    // multiple of kTick is rounded up: 30 gives two ticks, 50 ms.
    void RunFades(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += kTick) {
            clock.now += kTick;
            wrapper->TickFadeEngine();
        }
    }

    // Pixels of the cue number cell that are red, and amber.
    std::pair<int, int> PillColours(int row)
    {
        // Cell coordinates index the grabbed image directly, which fits a device pixel ratio of 1.
        const QImage shot = grid->grab().toImage();
        const QRect cell = grid->GetGrid().CellRect(row, GridCueListC::COL_CUE);
        int red = 0;
        int amber = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The green ranges keep the two counts apart: red needs green below 60, amber
                // needs 101 to 179. A pixel (200, 0, 0) counts as red only, (230, 140, 0) as amber
                // only.
                red += c.red() > 140 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
                amber += c.red() > 180 && c.green() > 100 && c.green() < 180 && c.blue() < 60 ? 1 : 0;
            }
        }
        return {red, amber};
    }

    // Members are destroyed in reverse order, so this order also puts the host and the installed
    // services before the contexts they use.
    std::unique_ptr<ContextWrapperC> wrapper;
    std::unique_ptr<ConsoleDisplayContextC> displayContext;
    DataNotifierC notifier;
    FakeDisplayWorkspaceC workspace;
    FakeDisplayShowC show;
    FakeMagicSheetsC sheets;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
    std::unique_ptr<HostC> host;
    GridCueListC* grid = nullptr; // a child of host
};

TEST_F(GridCueListEngineTest, GoMarksTheFadingCueRedThenAmberOnceItCompletes)
{
    GridCueListC& g = MakeGrid(kPlaybackStatusType, GridCueListC::MODE_FIXED, 400);
    const int top = g.GetHeaderRows();
    ASSERT_EQ(Text(top, GridCueListC::COL_CUE), "1");
    // The mask keeps the low three bits, where the compared state is; higher bits in the row data
    // do not matter here.
    EXPECT_EQ(g.GetGrid().GetRowData(top) & 7, GridCueListC::ROW_IDLE);

    // The Go runs cue 1 on the master playback; this rig's channels move no
    // output, so its fade completes at once: cue 1 stands on the fader.
    Go();
    g.RefreshElement();
    EXPECT_EQ(g.GetGrid().GetRowData(top) & 7, GridCueListC::ROW_FADER_CURRENT);
    auto [red, amber] = PillColours(top);
    EXPECT_EQ(red, 0);
    EXPECT_GT(amber, 50);

    // Cue 2 started on the playback as the Go starts a cue: a new item that
    // fades until the tick's completion step ends it.
    FaderStateC* master = nullptr;
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test next cue");
        master = dynamic_cast<FaderPotSetC*>(wrapper->GetFaderList(true))->Playbacks().Get(kMasterPlayback);
        master->SetItemCue(TObjectId(2 * OBJECT_NUMBER_SCALE, 1.0, -1.0), master->NewItem());
    }
    g.RefreshElement();
    EXPECT_EQ(g.GetGrid().GetRowData(top + 1) & 7, GridCueListC::ROW_FADING);
    // The fading cue takes the mark away from the cue that stood on the fader, so cue 1 falls back
    // to idle.
    EXPECT_EQ(g.GetGrid().GetRowData(top) & 7, GridCueListC::ROW_IDLE);
    std::tie(red, amber) = PillColours(top + 1);
    EXPECT_GT(red, 50);
    EXPECT_EQ(amber, 0);

    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test completion");
        master->UpdateCompletion();
    }
    RunFades(kTick);
    g.RefreshElement();
    EXPECT_EQ(g.GetGrid().GetRowData(top + 1) & 7, GridCueListC::ROW_FADER_CURRENT);
    std::tie(red, amber) = PillColours(top + 1);
    EXPECT_EQ(red, 0);
    EXPECT_GT(amber, 50);
}

TEST_F(GridCueListEngineTest, TheLiveCueStripShowsThePendingCueOfAFreshShow)
{
    GridCueListC& strip = MakeGrid(kChannelDisplayType, GridCueListC::MODE_STRIP, 112);
    // The later checks read a single data row, so the test stops here if the strip has another
    // number of rows.
    ASSERT_EQ(strip.GetDataRows(), 1);
    const int row = strip.GetHeaderRows();
    EXPECT_EQ(Text(0, 0), GetText(9, 1) + " 1");
    EXPECT_EQ(Text(row, GridCueListC::COL_CUE), "1");
    EXPECT_EQ(Text(row, GridCueListC::COL_LABEL), "House to half");
    EXPECT_EQ(Text(row, GridCueListC::COL_DURATION), "3");

    // After the Go the strip stays on the cue that runs.
    Go();
    // 4000 ms outlasts the 3 seconds shown as the duration, so the fade is over when the row state
    // is checked.
    RunFades(4000);
    strip.RefreshElement();
    EXPECT_EQ(Text(row, GridCueListC::COL_CUE), "1");
    EXPECT_EQ(strip.GetGrid().GetRowData(row) & 7, GridCueListC::ROW_FADER_CURRENT);
}

} // namespace

// The area group: linked displays continuing the master, positioning,
// expansion over further areas, navigation with wrap-around, scrolling to
// the current object and the cursor mode, on displays that answer the grid
// interface with plain counts.

#include "tests/Console/Workspace/FakeDisplayWidgetC.h"
#include "tests/Console/Workspace/FakeGridDisplayC.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/IAreaGroupHostC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QTabControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the group's row, column and cursor arithmetic on fake displays whose counts are plain
// fields, so every expected position can be worked out by hand. MakeGroup links the fakes and sets
// the master; a test then changes fields, calls one group operation and reads back the top row,
// left column or current row. A fake host supplies the current object and records what the group
// registers and queues. The expansion tests use real workspace areas with tabs instead, because
// there displays move from one area to another.
constexpr int CHANNELS = 11;
constexpr int PATCH = 20;
constexpr int PLAYBACK_STATUS = 10;
constexpr int PARK = 44;
constexpr int UNLISTED = 99;

class FakeGroupHostC : public IAreaGroupHostC {
public:
    IWorkspaceAreaC* GetActiveArea() const override { return activeArea; }
    IDisplayC* CreateLinkedDisplay(IWorkspaceAreaC* area) override
    {
        // Type 28 marks a display made by the group, which lets the expansion test tell it from
        // the tabs it added itself.
        return new FakeDisplayWidgetC(28, area->GetWindow(), QStringLiteral("linked"));
    }
    void RegisterDisplay(IDisplayC* display) override { registered.push_back(display); }
    void UnregisterDisplay(IDisplayC* display) override { unregistered.push_back(display); }
    bool ShowDisplayByNumber(int number) override
    {
        shownNumbers.push_back(number);
        return true;
    }
    // Resets and texts share one list, so the tests can check that the reset comes before the
    // text.
    void QueueResetKey() override { queued.push_back("reset"); }
    void QueueText(const QString& text) override { queued.push_back("text " + text.toStdString()); }
    GroupCurrentObjectC CurrentObject() const override { return current; }
    bool IsAddressState() const override { return addressState; }
    int LastAddress() const override { return -1; }
    // Parameter 1 is of kind 1 and all others of kind 3; the category page test relies on
    // parameter 7 giving 3.
    int ParameterKind(int parameter) const override { return parameter == 1 ? 1 : 3; }

    IWorkspaceAreaC* activeArea = nullptr;
    std::vector<IDisplayC*> registered;
    std::vector<IDisplayC*> unregistered;
    std::vector<int> shownNumbers;
    std::vector<std::string> queued;
    GroupCurrentObjectC current;
    bool addressState = false;
};

class AreaGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }

    // A master of the type and format with rows and visible rows, made
    // master of a group with linked displays of the visible row counts.
    FakeGridDisplayC* MakeGroup(int type, int format, int rows, int visible, const std::vector<int>& linkedRows)
    {
        master = std::make_unique<FakeGridDisplayC>(type, format);
        master->rows = rows;
        master->visibleRows = visible;
        // The linked displays are appended before SetMaster, which places them as it takes the
        // master. The group gets raw pointers; the fixture keeps ownership.
        for (int count : linkedRows) {
            auto linked = std::make_unique<FakeGridDisplayC>(28, 0);
            linked->visibleRows = count;
            group.AppendLinkedDisplay(linked.get());
            linkedDisplays.push_back(std::move(linked));
        }
        group.SetMaster(master.get());
        return master.get();
    }
    FakeGridDisplayC& Linked(std::size_t index) { return *linkedDisplays[index]; }

    // Must stand before the group, which is constructed with a reference to it.
    FakeGroupHostC host;
    AreaGroupC group{host};
    std::unique_ptr<FakeGridDisplayC> master;
    std::vector<std::unique_ptr<FakeGridDisplayC>> linkedDisplays;
};

// ---- linked displays and positioning ---------------------------------------------------------------

TEST_F(AreaGroup, LinkedDisplaysContinueTheMastersRowsAndTheGroupClampsToItsVisibleRows)
{
    FakeGridDisplayC* m = MakeGroup(CHANNELS, 4, 200, 20, {20, 15});
    EXPECT_EQ(group.GetLinkKind(), 4);
    // Each display starts where the one before it ends: 7 + 20 = 27, then 27 + 20 = 47. The group
    // shows 20 + 20 + 15 = 55 rows.
    m->top = 7;
    group.SyncGroup({false, false, false, false, true, true, true, true});
    EXPECT_EQ(Linked(0).top, 27);
    EXPECT_EQ(Linked(1).top, 47);
    EXPECT_EQ(group.GetGroupVisibleRows(m), 55);

    // The last possible top row is the row count less the group's visible rows, here 50 - 55,
    // which is held at 0.
    m->rows = 50;
    m->top = 10;
    group.SyncGroup({false, false, false, false, true, true, true, true});
    EXPECT_EQ(m->top, 0) << "55 visible rows hold the whole list of 50";
    EXPECT_EQ(Linked(0).top, 20);
    EXPECT_EQ(Linked(1).top, 40);
}

TEST_F(AreaGroup, TheTableFormatShowsTheSameRowsAndConsecutiveColumns)
{
    FakeGridDisplayC* m = MakeGroup(CHANNELS, 2, 100, 20, {20, 20});
    m->columns = 40;
    m->visibleColumns = 5;
    for (auto& linked : linkedDisplays)
        linked->visibleColumns = 5;
    m->top = 12;
    m->left = 3;
    // Setting the same master again is enough to place the linked displays, without SyncGroup. The
    // top row stays 12 while the left columns go on by 5 each: 3, 8, 13.
    group.SetMaster(m);
    EXPECT_EQ(Linked(0).top, 12);
    EXPECT_EQ(Linked(1).top, 12);
    EXPECT_EQ(Linked(0).left, 8);
    EXPECT_EQ(Linked(1).left, 13);
}

TEST_F(AreaGroup, FollowingPastTheEndEndsOnTheLastRowAtTheBottomOrAtTheTopForPackedFormats)
{
    struct CaseC {
        int type;
        int format;
        int top;
    };
    // Row 130 is past the end and is brought back to 99. The usual top row is then 100 - 20 = 80,
    // while the packed formats, 24 and 25 for channels and 26 for park, take row 99 itself as the
    // top.
    for (const CaseC& c : {CaseC{CHANNELS, 4, 80}, CaseC{CHANNELS, 24, 99}, CaseC{CHANNELS, 25, 99},
                           CaseC{PARK, 26, 99}, CaseC{PARK, 10, 80}}) {
        FakeGridDisplayC display(c.type, c.format);
        display.rows = 100;
        display.visibleRows = 20;
        display.currentRow = 130;
        group.PositionDisplay(&display, true, false, false, true, true, true);
        EXPECT_EQ(display.currentRow, 99) << c.type << "/" << c.format;
        EXPECT_EQ(display.top, c.top) << c.type << "/" << c.format;
    }
}

TEST_F(AreaGroup, TheFollowingConfirmsTheCursorCellOnTheCommandLine)
{
    FakeGridDisplayC* m = MakeGroup(CHANNELS, 4, 100, 20, {20});
    m->cursor = true;
    // The master shows rows 0 to 19 and the linked display 20 to 39, so row 25 is on the linked
    // one. Its cell text is what reaches both the master and the command line.
    m->currentRow = 25;
    m->visibleColumns = 1;
    Linked(0).visibleColumns = 1;
    Linked(0).viewText = QStringLiteral("Chan 26");
    group.SyncGroup({true, false, false, false, true, true, true, true});
    EXPECT_EQ(Linked(0).keys, std::vector<int>{Qt::Key_Return}) << "the linked display holds row 25";
    EXPECT_EQ(m->shownText, QStringLiteral("Chan 26"));
    EXPECT_EQ(host.queued, (std::vector<std::string>{"reset", "text Chan 26"}));
}

TEST_F(AreaGroup, MasterKindsAndAGroupWithoutMaster)
{
    // The display is accepted as master even when its type gives no link kind.
    MakeGroup(UNLISTED, 0, 100, 20, {20});
    EXPECT_EQ(group.GetLinkKind(), AreaGroupC::LINK_NOTHING) << "an unlisted type links nothing";
    EXPECT_EQ(group.GetMaster(), master.get());

    FakeGridDisplayC flexi(CHANNELS, 1);
    flexi.flexi = true;
    group.SetMaster(&flexi);
    EXPECT_EQ(group.GetLinkKind(), AreaGroupC::LINK_NOTHING) << "a flexi list is not continued";

    FakeGridDisplayC playback(PLAYBACK_STATUS, 0);
    group.SetMaster(&playback);
    EXPECT_EQ(group.GetLinkKind(), AreaGroupC::LINK_CUES);

    // The list counts the master as well as the linked display, so one entry remains.
    group.ForgetDisplay(&Linked(0));
    EXPECT_EQ(group.GetDisplays().size(), 1U) << "a linked display that goes away leaves the group";
    group.AppendLinkedDisplay(&Linked(0));
    group.ForgetDisplay(&playback);
    EXPECT_EQ(group.GetMaster(), nullptr) << "a master that goes away leaves none";
    // An arbitrary row that no placement here would produce, so any move would show.
    Linked(0).top = 33;
    group.SyncGroup({false, false, false, false, true, true, true, true});
    group.StepDown(nullptr);
    EXPECT_EQ(Linked(0).top, 33) << "without a master nothing moves";
}

// ---- expansion -------------------------------------------------------------------------------------

class AreaGroupExpansion : public AreaGroup {
protected:
    std::unique_ptr<WorkspaceAreaC> MakeArea(int monitor)
    {
        auto area = std::make_unique<WorkspaceAreaC>(monitor, monitor == 0, WorkspaceAreaServicesC{});
        area->resize(640, 400);
        area->ShowTabs(QRect(0, 0, 640, 400));
        area->show();
        return area;
    }
    FakeDisplayWidgetC* AddTab(WorkspaceAreaC& area, int type, int number)
    {
        auto* display = new FakeDisplayWidgetC(type, area.GetTabControl(), QString::number(number));
        display->setWindowTitle(QString::number(number));
        // A display is entered twice, in the area's own list and as a tab. GetDisplayCount reads
        // the first and Numbers the second, and expansion has to keep both in step.
        area.AddDisplay(display);
        QTabControl* tabs = area.GetTabControl();
        const int index = tabs->AddTab(tabs->TabCount(), QString::number(number), display);
        tabs->SetTabValue(index, number);
        return display;
    }
    static std::vector<int> Numbers(WorkspaceAreaC& area)
    {
        std::vector<int> numbers;
        QTabControl* tabs = area.GetTabControl();
        numbers.reserve(static_cast<std::size_t>(tabs->TabCount()));
        for (int i = 0; i < tabs->TabCount(); ++i)
            numbers.push_back(tabs->GetValue(i));
        return numbers;
    }
};

TEST_F(AreaGroupExpansion, ExpandingThenCollapsingGivesTheAreaItsDisplaysBackInOrder)
{
    auto first = MakeArea(0);
    auto further = MakeArea(1);
    AddTab(*first, CHANNELS, 1);
    AddTab(*first, PLAYBACK_STATUS, 2);
    AddTab(*further, PATCH, 3);
    AddTab(*further, 26, 4);
    group.AddArea(first.get());
    group.AddArea(further.get());
    EXPECT_TRUE(first->m_grouped);

    // The further area's tabs move behind those of the first, and a linked display takes their
    // place. Each area remembers the numbers it had, and collapsing uses them to hand displays 3
    // and 4 back in order.
    group.SetExpanded(true, false);
    EXPECT_TRUE(group.IsExpanded());
    EXPECT_EQ(Numbers(*first), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(group.GetDisplays().size(), 2U);
    IDisplayC* linked = group.GetDisplays()[1];
    EXPECT_EQ(linked->GetDisplayType(), 28);
    EXPECT_EQ(further->GetLastDisplay(), linked);
    EXPECT_EQ(host.registered, std::vector<IDisplayC*>{linked});
    EXPECT_EQ(first->GetDisplayCount(), 4);
    EXPECT_EQ(further->m_rememberedDisplays, (std::vector<int>{3, 4}));
    EXPECT_EQ(group.GetRememberedDisplays(further.get()), (std::vector<int>{3, 4}));
    EXPECT_EQ(first->m_rememberedDisplays, (std::vector<int>{1, 2}));

    group.SetExpanded(false, false);
    EXPECT_FALSE(group.IsExpanded());
    EXPECT_EQ(Numbers(*first), (std::vector<int>{1, 2}));
    EXPECT_EQ(Numbers(*further), (std::vector<int>{3, 4}));
    // Only the pointer value is compared here, to show that the display taken out is the one
    // registered on expanding.
    EXPECT_EQ(host.unregistered, std::vector<IDisplayC*>{linked});
    EXPECT_EQ(group.GetDisplays().size(), 1U);
    EXPECT_EQ(group.GetMaster(), first->GetCurrentDisplay());
    EXPECT_EQ(further->GetDisplayCount(), 2);
}

TEST_F(AreaGroupExpansion, RemovingTheLastAreaOfTwoDissolvesTheGroupAndOneAreaOnlyResetsTheKind)
{
    group.RemoveLastArea(); // an empty group: nothing
    auto first = MakeArea(0);
    auto further = MakeArea(1);
    AddTab(*first, CHANNELS, 1);
    group.AddArea(first.get());
    // Gives the group a real link kind first, so that the reset by SetExpanded can be seen.
    MakeGroup(CHANNELS, 4, 100, 20, {});
    ASSERT_EQ(group.GetLinkKind(), 4);
    group.SetExpanded(true, false);
    EXPECT_EQ(group.GetLinkKind(), AreaGroupC::LINK_NOTHING);
    EXPECT_FALSE(group.IsExpanded()) << "one area does not expand";
    EXPECT_EQ(first->GetDisplayCount(), 1);

    group.AddArea(further.get());
    // Removing one of two areas would leave a group of one, so both areas are released and their
    // grouped flags cleared.
    group.RemoveLastArea();
    EXPECT_EQ(group.GetFirstArea(), nullptr);
    EXPECT_FALSE(first->m_grouped);
    EXPECT_FALSE(further->m_grouped);
}

// ---- navigation ------------------------------------------------------------------------------------

TEST_F(AreaGroup, StepUpWithoutCursorWrapsTheTopRowToTheGroupsLastPage)
{
    FakeGridDisplayC* m = MakeGroup(CHANNELS, 1, 100, 20, {30});
    // The group shows 20 + 30 = 50 of 100 rows, so stepping up from row 0 lands on 100 - 50 = 50,
    // with the linked display at 70. From that last page a step down returns to 0.
    group.StepUp(m);
    EXPECT_EQ(m->top, 50);
    EXPECT_EQ(Linked(0).top, 70);
    group.StepDown(m);
    EXPECT_EQ(m->top, 0) << "the last page wraps back";
}

TEST_F(AreaGroup, StepDownInCursorModeOnTheLastRowWrapsOnlyWhereTheDisplayWraps)
{
    FakeGridDisplayC* m = MakeGroup(CHANNELS, 1, 100, 20, {30});
    m->cursor = true;
    m->currentRow = 99;
    m->top = 50;
    // In cursor mode the step moves the current row, and the top row follows it: from row 99 both
    // go to 0.
    group.StepDown(m);
    EXPECT_EQ(m->currentRow, 0);
    EXPECT_EQ(m->top, 0);

    // This display is not part of the group and is handled on its own: the last row stays current
    // and the top stays at 100 - 20 = 80.
    FakeGridDisplayC patch(PATCH, 11);
    patch.rows = 100;
    patch.visibleRows = 20;
    patch.cursor = true;
    patch.currentRow = 99;
    patch.top = 80;
    group.StepDown(&patch);
    EXPECT_EQ(patch.currentRow, 99) << "the positioning keeps the last row";
    EXPECT_EQ(patch.top, 80);
}

TEST_F(AreaGroup, AScrollStepBelowOneCountsAsOneAndAnEmptyPageMovesNothing)
{
    FakeGridDisplayC display(CHANNELS, 3);
    display.rows = 100;
    display.visibleRows = 20;
    display.top = 40;
    display.scrollStep = 0;
    group.StepDown(&display);
    EXPECT_EQ(display.top, 41);

    // PageDown, PageUp and StepUp are tried in turn, and the top row must survive all three.
    display.visibleRows = 0;
    group.PageDown(&display);
    group.PageUp(&display);
    group.StepUp(&display);
    EXPECT_EQ(display.top, 41) << "no visible rows: no page to move by";

    FakeGridDisplayC plain(CHANNELS, 4);
    plain.rows = 100;
    plain.visibleRows = 30;
    plain.plain = true;
    plain.top = 35;
    // A page down from row 35 would reach 65, but the top has to be a multiple of the 30 visible
    // rows, so it lands on 60.
    group.PageDown(&plain);
    EXPECT_EQ(plain.top, 60) << "a plain format snaps to whole pages";
}

TEST_F(AreaGroup, ScrollToCurrentCentresThePlaybackStatusRow)
{
    struct CaseC {
        int row;
        int visible;
        int top;
    };
    // The rows above the centred one are (visible - 1) / 2, rounded down: 5 for 11 rows, giving
    // 25, and 4 for 10 rows, giving 26. Row 2 would give -2, which is held at 0.
    for (const CaseC& c : {CaseC{30, 11, 25}, CaseC{30, 10, 26}, CaseC{2, 10, 0}}) {
        FakeGridDisplayC playback(PLAYBACK_STATUS, 0);
        playback.rows = 100;
        playback.visibleRows = c.visible;
        playback.objectRow = c.row;
        EXPECT_EQ(group.ScrollToCurrent(&playback, true), c.row);
        EXPECT_EQ(playback.top, c.top) << "row " << c.row << ", " << c.visible << " visible";
    }
}

TEST_F(AreaGroup, ScrollToCurrentFindsTheChannelAndLeavesAVisibleOneAlone)
{
    FakeGridDisplayC* m = MakeGroup(CHANNELS, 3, 100, 20, {20});
    // With no current channel the call returns -1 and leaves the position as it was.
    host.current.channel = -1;
    EXPECT_EQ(group.ScrollToCurrent(m, true), -1);
    EXPECT_EQ(m->top, 0);

    host.current.channel = 36; // row 35, on the linked display
    EXPECT_EQ(group.ScrollToCurrent(m, true), 35);
    EXPECT_EQ(m->top, 0) << "visible anywhere in the group";
    // Channel 61 is row 60, outside the group's rows 0 to 39, so it becomes the top row. That is
    // also the furthest top possible, 100 - 40 = 60.
    host.current.channel = 61;
    EXPECT_EQ(group.ScrollToCurrent(m, true), 60);
    EXPECT_EQ(m->top, 60);
    EXPECT_EQ(Linked(0).top, 80);
}

TEST_F(AreaGroup, GoToChannelRefusesPackedFormatsAndPicksTheCategoryPage)
{
    FakeGridDisplayC* m = MakeGroup(CHANNELS, 24, 100, 20, {20});
    EXPECT_FALSE(group.GoToChannel(m, 5));
    EXPECT_TRUE(m->toggled.empty());

    m->format = 3;
    m->flags = {false, false, true, false};
    // The format was changed on the display itself, so the master is set again for the group to
    // work out its link kind anew.
    group.SetMaster(m);
    EXPECT_TRUE(group.GoToChannel(m, 7)) << "the master handles it for the group";
    EXPECT_EQ(m->categoryPage, 3) << "a colour parameter opens the colour page";
    EXPECT_FALSE(m->categoryDefaults) << "the page opens without taking in defaults";
    EXPECT_EQ(m->toggled, std::vector<int>{7});

    // A display outside the group still toggles the channel; the false result only says that no
    // group handled it.
    FakeGridDisplayC single(CHANNELS, 4);
    EXPECT_FALSE(group.GoToChannel(&single, 7));
    EXPECT_EQ(single.toggled, std::vector<int>{7});
}

TEST_F(AreaGroup, ParkModeNineIgnoresHorizontalMoves)
{
    FakeGridDisplayC park(PARK, 9);
    park.columns = 40;
    park.visibleColumns = 10;
    park.left = 5;
    group.StepLeft(&park);
    // Format 9 ignores single steps and pages in both directions, whereas format 10 below pages by
    // its 10 visible columns, from 5 to 15.
    group.StepRight(&park);
    group.PageLeft(&park);
    group.PageRight(&park);
    EXPECT_EQ(park.left, 5);

    park.format = 10;
    group.PageRight(&park);
    EXPECT_EQ(park.left, 15);
}

TEST_F(AreaGroup, CursorModeEntersOnlyWhereItCanAndEndsWithEscapeForTheWholeGroup)
{
    FakeGridDisplayC* m = MakeGroup(CHANNELS, 3, 100, 20, {20});
    // Without a cursor on the master the call does nothing, so there is no mode to leave and no
    // reset is queued.
    group.EnterCursorMode(m);
    EXPECT_FALSE(m->cursor) << "no cursor mode of its own";
    EXPECT_FALSE(group.ExitCursorMode(m));
    EXPECT_TRUE(host.queued.empty());

    m->hasCursor = true;
    m->visibleColumns = 1;
    Linked(0).hasCursor = true;
    Linked(0).visibleColumns = 1;
    Linked(0).viewText = QStringLiteral("Chan 31 @");
    host.current.channel = 31; // row 30, on the linked display
    // The group shows rows 0 to 39, so row 30 is visible on the linked display. The master still
    // carries it as its current row, and shows the text read from the linked one.
    group.EnterCursorMode(m);
    EXPECT_TRUE(m->cursor);
    EXPECT_TRUE(Linked(0).cursor);
    EXPECT_EQ(m->currentRow, 30);
    EXPECT_EQ(m->shownText, QStringLiteral("Chan 31 @"));
    EXPECT_EQ(host.queued, (std::vector<std::string>{"reset", "text Chan 31 @"}));

    // Cleared so that the last check sees just the single reset queued on leaving, with no text
    // after it.
    host.queued.clear();
    EXPECT_TRUE(group.ExitCursorMode(m));
    EXPECT_FALSE(m->cursor);
    EXPECT_FALSE(Linked(0).cursor);
    EXPECT_EQ(host.queued, std::vector<std::string>{"reset"});
}

} // namespace

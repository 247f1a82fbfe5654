// Key routing of the workspace: the arrow and navigation families, Return
// and the cursor mode, the CIA patch page's type chooser, and the group
// requests (extend, shrink, expand) over two monitors of one size.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"
#include "tests/Console/Workspace/FakeGridDisplayC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IKeyItemC.h"
#include "Console/Displays/Base/IPatchGridContextC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/DisplayType.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/WorkspaceGroupHostC.h"

namespace {

// The workspace's reset before a command of its own: the command line's
// reset key.
constexpr int RESET_COMMAND = 552;
// Display types. PATCH is the grid opened in a monitor's area and is a different type from
// DT_CIA_PATCH, the patch page of the CIA.
constexpr int PATCH = 20;
constexpr int KEY_HELP = 77;
constexpr int BROWSER = 14;
// The expand display, here a plain grid that keeps its rows.
constexpr int EXPAND = 28;

// The patch page's fixture-type chooser: keeps the keys it is given.
class FakeChooserC : public QWidget, public IKeyItemC {
public:
    using QWidget::QWidget;
    // The router sees the chooser as in use only while this is true; a test clears the field to
    // have digits refused although the page is still shown.
    bool IsKeyItemActive() const override { return active; }
    // Keeps the key and reports it as used, whatever it is, so the order and number of keys show
    // exactly what the workspace passed on.
    bool HandleItemKey(int qtKey) override
    {
        keys.push_back(qtKey);
        return true;
    }
    bool active = true;
    std::vector<int> keys;
};

// A page whose editing item is the fake chooser. The chooser is both a QWidget, as GetEditingItem
// requires, and an IKeyItemC that takes keys.
class PatchPageC : public StandInDisplayC {
public:
    // The base is built first, so the page can already serve as the chooser's Qt parent. That
    // parent deletes the chooser, and the pointer kept here is valid only as long as the page
    // lives.
    explicit PatchPageC(QWidget* parent) : StandInDisplayC(DT_CIA_PATCH, parent), chooser(new FakeChooserC(this)) {}
    QWidget* GetEditingItem() const override { return chooser; }
    FakeChooserC* chooser;
};

// Starts each test with two monitors and an open patch grid as the active display, with no
// commands left over from the start.
class WorkspaceRouting : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so without this return the code
        // below would run on a workspace that was not set up.
        if (IsSkipped())
            return;
        // The two grids show different numbers of rows, 20 and 15, so the tests can tell the
        // master's share of a group from that of the linked display.
        StartWith(
            2, {},
            {{PATCH,
              [this](const DisplayMakeArgsC& args) -> IDisplayC* {
                  // The 11 is the view mode, which comes back as the link kind of a group led by
                  // this grid.
                  auto* display = new FakeGridDisplayC(PATCH, 11, args.parent);
                  display->rows = 100;
                  display->visibleRows = 20;
                  display->visibleColumns = 4;
                  display->columns = 8;
                  grids.push_back(display);
                  return display;
              }},
             {EXPAND,
              [](const DisplayMakeArgsC& args) -> IDisplayC* {
                  auto* display = new FakeGridDisplayC(EXPAND, 11, args.parent);
                  display->rows = 100;
                  display->visibleRows = 15;
                  display->visibleColumns = 4;
                  display->columns = 8;
                  return display;
              }},
             {DT_CIA_PATCH, [](const DisplayMakeArgsC& args) -> IDisplayC* { return new PatchPageC(args.parent); }}});
        grid = dynamic_cast<FakeGridDisplayC*>(workspace->OpenDisplay(PATCH, true));
        // A fatal failure in SetUp keeps the test body from running, so the tests use grid without
        // checking it again.
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(workspace->GetActiveDisplay(), grid);
        // The function reads the member at each call, so a test changes the command line simply by
        // assigning commandLine.
        workspace->GetGroupHost().commandLineText = [this] { return commandLine; };
        // The result is dropped on purpose: commands queued while starting and opening must not
        // show up in a later comparison.
        NewCommands();
    }

    void ShowCiaPage(int type) { cia->ShowDisplay(type, false, 0, false, false, QString(), 1, {}, {}, 1); }

    std::vector<FakeGridDisplayC*> grids;
    FakeGridDisplayC* grid = nullptr;
    QString commandLine;
};

TEST_F(WorkspaceRouting, WithTheCiaFocusedAnArrowGoesToTheBrowserAndIsSwallowed)
{
    // At row 0 an upward move could not be seen; from row 10 a move in either direction would
    // change the value.
    grid->top = 10;
    workspace->FocusCIA();
    ASSERT_TRUE(workspace->IsCIAFocused());
    EXPECT_TRUE(workspace->DoArrowDown());
    // With the CIA focused, navigating up arrives as the plain Key_Up, whereas the key help page
    // in the next test gets Key_PageUp for the same call.
    EXPECT_TRUE(workspace->DoNavigateUp());
    EXPECT_EQ(grid->top, 10) << "nothing moves";
    // The keys are compared only if a browser page exists; the return values and the unmoved grid
    // are checked in either case.
    if (auto* browser = Page(BROWSER))
        EXPECT_EQ(browser->m_keys, (std::vector<int>{Qt::Key_Down, Qt::Key_Up}));
}

TEST_F(WorkspaceRouting, TheKeyHelpPageStepsWithArrowsAndPagesWithTheNavigationKeys)
{
    ShowCiaPage(KEY_HELP);
    ASSERT_NE(Page(KEY_HELP), nullptr);
    ASSERT_TRUE(Page(KEY_HELP)->isVisible());
    // FocusCIA is not called in this test; showing the page is enough to send the keys there and
    // to keep the grid at row 0.
    EXPECT_TRUE(workspace->DoArrowDown());
    EXPECT_TRUE(workspace->DoNavigateDown());
    EXPECT_TRUE(workspace->DoNavigateUp());
    EXPECT_EQ(Page(KEY_HELP)->m_keys, (std::vector<int>{Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageUp}));
    EXPECT_EQ(grid->top, 0);
}

TEST_F(WorkspaceRouting, ArrowsMoveTheActiveDisplayThroughTheGroup)
{
    EXPECT_TRUE(workspace->DoArrowDown());
    EXPECT_EQ(grid->top, 1);
    // Navigation moves by the visible rows: from row 1, reached by the arrow, 20 rows further is
    // row 21.
    EXPECT_TRUE(workspace->DoNavigateDown());
    EXPECT_EQ(grid->top, 21);
    EXPECT_TRUE(workspace->DoNavigateLeft()) << "used even where the display does not move";
    EXPECT_EQ(grid->left, 0);
}

TEST_F(WorkspaceRouting, ReturnWithoutCursorModeGoesToTheDisplayAndForgetsTheCursorDisplay)
{
    // The grid has no cursor yet, so Return arrives as an ordinary key and no display is
    // remembered for cursor mode.
    workspace->DoReturn();
    EXPECT_EQ(grid->keys, std::vector<int>{Qt::Key_Return});
    EXPECT_EQ(workspace->GetCursorModeDisplay(), nullptr);

    grid->hasCursor = true;
    grid->viewText = QStringLiteral("Chan 5 @ ");
    // Page mode is switched off first, so that finding it on afterwards can only come from
    // DoReturn.
    ConsoleInputProcessorC::Existing()->SetPageMode(false);
    workspace->DoReturn();
    EXPECT_TRUE(grid->cursor);
    EXPECT_EQ(workspace->GetCursorModeDisplay(), grid);
    EXPECT_TRUE(ConsoleInputProcessorC::Existing()->IsPageMode()) << "the arrows step the cursor";
    // The reset is queued as a command of its own, ahead of the text. In the opposite order it
    // would clear the text just entered.
    EXPECT_EQ(NewCommands(), (std::vector<QueuedItemsC>{{6, {RESET_COMMAND}}, {6, {TEXT_ITEM}}}));
}

TEST_F(WorkspaceRouting, CursorModeLastsWhileTheCommandLineContinuesTheViewText)
{
    struct CaseC {
        const char* view;
        const char* command;
        bool ends;
    };
    // Blanks and case do not count: "chan5@ 50" continues "Chan 5 @ ", while "Group 3" does not.
    // Of a view text with a carriage return only the part behind it counts, so "Go\rChan 5" is
    // continued by "CHAN 5 Full", but "Chan 5\rGo" leaves "Go", which "Chan 5" does not continue.
    for (const CaseC& c : {CaseC{"Chan 5 @ ", "chan5@ 50", false}, CaseC{"Chan 5 @ ", "Group 3", true},
                           CaseC{"Go\rChan 5", "CHAN 5 Full", false}, CaseC{"Chan 5\rGo", "Chan 5", true}}) {
        grid->hasCursor = true;
        grid->cursor = false;
        grid->viewText = QString::fromLatin1(c.view);
        workspace->DoReturn();
        ASSERT_EQ(workspace->GetCursorModeDisplay(), grid);
        commandLine = QString::fromLatin1(c.command);
        // With true the command line is compared with the view text, and the result says whether
        // the mode ended. The cursor and the remembered display must agree with it.
        EXPECT_EQ(workspace->CheckCursorModeExit(true), c.ends) << c.view << " / " << c.command;
        EXPECT_EQ(grid->cursor, !c.ends) << c.view << " / " << c.command;
        EXPECT_EQ(workspace->GetCursorModeDisplay() == nullptr, c.ends);
        // With false nothing is compared. In the cases that kept the mode this also ends it, so
        // the next round starts without a cursor display.
        workspace->CheckCursorModeExit(false);
        EXPECT_EQ(workspace->GetCursorModeDisplay(), nullptr) << "a plain check ends it at once";
    }
}

TEST_F(WorkspaceRouting, EscapeEndsCursorModeBeforeClosingAnything)
{
    grid->hasCursor = true;
    workspace->DoReturn();
    ASSERT_TRUE(grid->cursor);
    // The request counts as used although no display closes: it returns true after ending cursor
    // mode only.
    EXPECT_TRUE(workspace->CloseActiveDisplay());
    EXPECT_FALSE(grid->cursor);
    EXPECT_EQ(workspace->GetCursorModeDisplay(), nullptr);
    EXPECT_EQ(workspace->GetActiveDisplay(), grid) << "the display stays open";
}

TEST_F(WorkspaceRouting, TheTypeChooserTakesDigitsOnlyWithActionOneButAlwaysTheKey)
{
    // Asked before the page is shown, so the digit is not taken and stays free for other uses.
    EXPECT_FALSE(workspace->PatchChooserDigit(1, 7)) << "the patch page is not shown";
    ShowCiaPage(DT_CIA_PATCH);
    auto* page = dynamic_cast<PatchPageC*>(cia->GetPage(DT_CIA_PATCH));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->chooser->isVisible());
    EXPECT_TRUE(workspace->PatchChooserDigit(1, 7));
    EXPECT_TRUE(workspace->PatchChooserDigit(2, 7));
    EXPECT_TRUE(workspace->PatchChooserDigit(1, 36));
    EXPECT_TRUE(workspace->PatchChooserDigit(1, 40));
    EXPECT_TRUE(workspace->PatchChooserEnter());
    // Five calls leave four keys. Digit 7 arrives as the character '7', 36 as Backspace and 40 as
    // the minus sign; the call with action 2 returns true but passes nothing on, so the release of
    // a key is swallowed without typing twice.
    EXPECT_EQ(page->chooser->keys, (std::vector<int>{'7', Qt::Key_Backspace, '-', Qt::Key_Enter}));
    EXPECT_TRUE(workspace->DoArrowUp());
    EXPECT_EQ(page->chooser->keys.back(), Qt::Key_Up) << "the chooser takes the arrows too";
    // The page stays visible; the inactive chooser alone is enough for the digit to be refused.
    page->chooser->active = false;
    EXPECT_FALSE(workspace->PatchChooserDigit(1, 7));
}

TEST_F(WorkspaceRouting, ExtendingJoinsTheAreaOfTheSameSizeAndShrinkingDissolvesTheGroup)
{
    AreaGroupC& group = workspace->GetAreaGroup();
    IWorkspaceAreaC* active = workspace->GetActiveArea();
    ASSERT_NE(active, nullptr);
    workspace->ExtendGroup();
    ASSERT_EQ(group.GetAreas().size(), 2U) << "the other monitor's area has the same size";
    EXPECT_EQ(group.GetFirstArea(), active);
    EXPECT_TRUE(group.IsExpanded());
    // The group now holds the patch grid as its master and one display of the expand type on the
    // joined area.
    ASSERT_EQ(group.GetDisplays().size(), 2U);
    EXPECT_EQ(group.GetDisplays()[1]->GetDisplayType(), 28);
    EXPECT_EQ(group.GetMaster(), grid);
    EXPECT_EQ(group.GetLinkKind(), 11) << "the patch display's view mode";

    // Collapsing takes the linked display out of the group, from two displays to one, and the next
    // toggle has to bring the expanded state back.
    workspace->ToggleGroupExpanded();
    EXPECT_FALSE(group.IsExpanded());
    EXPECT_EQ(group.GetDisplays().size(), 1U);
    workspace->ToggleGroupExpanded();
    EXPECT_TRUE(group.IsExpanded());

    // A single shrink is enough for two areas: none is left in the group, but one display remains
    // in it.
    workspace->ShrinkGroup();
    EXPECT_EQ(group.GetFirstArea(), nullptr);
    EXPECT_EQ(group.GetDisplays().size(), 1U);
}

TEST_F(WorkspaceRouting, AClosedMasterLeavesTheGroup)
{
    AreaGroupC& group = workspace->GetAreaGroup();
    workspace->ExtendGroup();
    ASSERT_EQ(group.GetMaster(), grid);
    // The address is taken while the grid still exists. After the close it serves only for
    // comparison, and grid must not be used any more.
    const auto* closed = static_cast<const void*>(grid);
    ASSERT_TRUE(workspace->CloseActiveDisplay());
    EXPECT_NE(static_cast<const void*>(group.GetMaster()), closed);
    EXPECT_TRUE(workspace->DoArrowDown()) << "the group still moves without the closed display";
}

TEST_F(WorkspaceRouting, AGridsFollowBringsTheGroupAlongOnceTheContextLockIsFree)
{
    AreaGroupC& group = workspace->GetAreaGroup();
    workspace->ExtendGroup();
    ASSERT_EQ(group.GetMaster(), grid);
    ASSERT_EQ(group.GetDisplays().size(), 2U);
    // The second display of the group, which shows the rows that follow those of the master.
    IDisplayC* linked = group.GetDisplays()[1];
    // Gives the group its current object, the same channel 71 that the grid passes along in its
    // request.
    workspace->GetGroupHost().currentObject = [] {
        GroupCurrentObjectC current;
        current.channel = 71;
        return current;
    };
    IDisplayContextC* context = workspace->GetDisplayServices().context;
    ASSERT_NE(context, nullptr);
    {
        // The grid asks during its refresh, holding the context lock.
        ScopedTrackedLockC lock(context->Lock(), "test refresh");
        // The request must not be carried out here: the caller still holds the lock, so the move
        // is left to the event loop.
        context->SyncLinkedDisplays(grid, 71);
        EXPECT_EQ(grid->top, 0) << "nothing moves under the caller's lock";
    }
    // Runs the postponed request, and has to stand outside the block above so that the lock has
    // been released by then.
    QCoreApplication::processEvents();
    // Row 70 (channel 71) is shown by the group, the linked display
    // continuing the master.
    EXPECT_GT(grid->top, 0);
    EXPECT_LE(grid->top, 70);
    EXPECT_EQ(linked->GetTopRow(), grid->top + grid->visibleRows);
    // With 20 and 15 visible rows the group shows 35 rows from the master's top. Row 70 is among
    // them when the top lies between 36 and 70.
    EXPECT_LT(70, grid->top + grid->visibleRows + linked->GetVisibleVertCount());

    // A display closed before its turn is left alone.
    context->SyncLinkedDisplays(grid, 71);
    // The grid is closed while its request is still waiting. Nothing is expected afterwards except
    // that the event loop gets past the request without using the closed display.
    ASSERT_TRUE(workspace->CloseActiveDisplay());
    QCoreApplication::processEvents();
}

TEST_F(WorkspaceRouting, TheGroupReadsTheAddressStateAndTheLastAddressOfTheOwnCommandLine)
{
    WorkspaceGroupHostC& host = workspace->GetGroupHost();
    ContextWrapperC* wrapper = ContextWrapperC::Existing();
    ASSERT_NE(wrapper, nullptr);
    ContextC* context = wrapper->GetOwnContext();
    ICommandLineC* line = wrapper->GetOwnCommandLine();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(host.IsAddressState()) << "live";
    EXPECT_EQ(host.LastAddress(), -1);

    // Held until the end of the test, because the target and the command line are changed directly
    // from here on.
    ScopedTrackedLockC lock(workspace->GetDisplayServices().context->Lock(), "test command line");
    context->SetCurrentTarget(TargetType::ADDRESS, TObjectId(), nullptr);
    // Setting the target in the context is followed by this call each time, so that the command
    // line takes over the new kind before the host is asked.
    line->OnKindChange(TObjectId());
    EXPECT_TRUE(host.IsAddressState());
    EXPECT_EQ(host.LastAddress(), -1) << "no address entered yet";
    // An address command made universe 2, address 10 the current target.
    context->SetCurrentTarget(TargetType::ADDRESS, TObjectId(522.0, 2.0, -1.0), nullptr);
    line->OnKindChange(TObjectId());
    // Addresses are counted through all universes, 512 in each: universe 2, address 10 is 512 + 10
    // = 522.
    EXPECT_EQ(host.LastAddress(), 522);
    // While the next address is typed the command line leaves the address
    // state.
    line->FeedText("3 / 1 ", ICommandLineC::INPUT_TYPED, ICommandLineC::ORIGIN_LOCAL);
    EXPECT_FALSE(host.IsAddressState());
    EXPECT_EQ(host.LastAddress(), -1);
    // The patch grid follows the addresses of the same command once they
    // are taken.
    auto* patchGrid = dynamic_cast<IPatchGridContextC*>(workspace->GetDisplayServices().context);
    ASSERT_NE(patchGrid, nullptr);
    EXPECT_TRUE(patchGrid->CommandLineAddresses().empty());
    // The next word completes the address typed before it; until then the list of addresses stays
    // empty.
    line->FeedText("Label ", ICommandLineC::INPUT_TYPED, ICommandLineC::ORIGIN_LOCAL);
    // Universe 3, address 1 is 2 * 512 + 1 = 1025. On failure the text of the command line is
    // printed.
    EXPECT_EQ(patchGrid->CommandLineAddresses(), std::vector<int>{1025}) << line->GetEditText();
    EXPECT_EQ(patchGrid->CommandLinePart(), -1);
    // Typing did not change the current target, so clearing the line brings back both the address
    // state and the earlier address 522.
    line->Clear();
    EXPECT_TRUE(patchGrid->CommandLineAddresses().empty());
    EXPECT_TRUE(host.IsAddressState());
    EXPECT_EQ(host.LastAddress(), 522);

    context->SetCurrentTarget(TargetType::NO_OBJECT, TObjectId(), nullptr);
    line->OnKindChange(TObjectId());
    EXPECT_FALSE(host.IsAddressState());
    EXPECT_EQ(host.LastAddress(), -1) << "only the address state holds an address";
}

} // namespace

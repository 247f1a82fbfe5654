/*
 * Checks six list displays, built by type number through one factory, from their fixed identity to
 * the moment their grid refills. A case changes the shared context or posts a change to the
 * notifier, then calls the display or dispatches the notifications, and reads the outcome from the
 * display and the grid inside it. Cases that depend on size or visibility show the display and
 * process the pending events first. Refreshes are compared with a count taken earlier in the same
 * case, so refreshes made during construction do not disturb the result.
 */
#include "tests/Console/Displays/Grids/GridCueListFixture.h"

#include "Console/Displays/Lists/DisplayCurvesC.h"
#include "Console/Displays/Lists/DisplayGroupsC.h"
#include "Console/Displays/Lists/DisplayPatternEffectsC.h"
#include "Console/Displays/Lists/DisplayPresetsPalettesC.h"
#include "Console/Displays/Lists/DisplaySnapshotsC.h"
#include "Console/Displays/Lists/DisplaySubsC.h"
#include "Console/Displays/Lists/ListDisplays.h"
#include "Controls/QTabControl.h"

#include <memory>

namespace {

// The grid of a list display that counts its refreshes through the count
// the grid keeps.
int Refreshes(ListDisplayC& display) { return display.GetGrid().GetRefreshCount(); }

} // namespace

class ListDisplaysTest : public GridCueListTest {
protected:
    // Builds the display without a parent, so the returned pointer is its sole owner. The cast is
    // unchecked: pass only types whose display derives from ListDisplayC. A type unknown to the
    // factory comes back as a null pointer.
    std::unique_ptr<ListDisplayC> Make(int type)
    {
        return std::unique_ptr<ListDisplayC>(static_cast<ListDisplayC*>(ListDisplays::Make(type, nullptr)));
    }
};

TEST_F(ListDisplaysTest, TheSixDisplaysKeepTheirIdentities)
{
    struct RowC {
        int type;
        int titleCategory;
        int titleIndex;
        std::vector<int> kinds;
        int listKind;
        int top;
    };
    // Type 26 has a top margin of 20, the band in which its view label is drawn; the other five
    // keep 5 on all four sides.
    const std::vector<RowC> rows = {
        {86, 9, 129, {45, 23}, 36, 5}, {26, 9, 109, {20, 23}, 5, 20}, {37, 10, 72, {-2}, 10, 5},
        {76, 9, 61, {2, 23}, 4, 5},    {81, 9, 72, {39, 23}, 34, 5},  {75, 9, 63, {22, 23}, 2, 5}};
    for (const RowC& row : rows) {
        auto display = Make(row.type);
        // An assertion that ends the case, because the lines below dereference the pointer.
        ASSERT_NE(display, nullptr) << row.type;
        EXPECT_EQ(display->GetDisplayType(), row.type);
        EXPECT_EQ(display->GetTitle(), GetText(row.titleCategory, row.titleIndex)) << row.type;
        EXPECT_EQ(display->GetKinds(), row.kinds) << row.type;
        EXPECT_EQ(display->GetGrid().m_ListKind, row.listKind) << row.type;
        EXPECT_EQ(display->GetGrid().m_Mode, GridCueListC::MODE_FIXED);
        EXPECT_TRUE(display->GetGrid().m_Linked);
        const MarginsC& m = display->GetMargins();
        EXPECT_EQ((std::vector<int>{m.m_left, m.m_right, m.m_top, m.m_bottom}),
                  (std::vector<int>{5, 5, row.top, 5}))
            << row.type;
        EXPECT_FALSE(display->isVisible());
        EXPECT_EQ(display->GetDisplayType(), row.type);
        EXPECT_EQ(display->GetGrid().parentWidget(), display.get());
    }
    EXPECT_EQ(ListDisplays::Make(99, nullptr), nullptr);
}

TEST_F(ListDisplaysTest, TheRoutingHandsTheCursorToTheGridOnlyWhereItShould)
{
    // cursor: curves, groups, effects, snapshots; not presets, submasters.
    for (auto [type, routed] : {std::pair{86, true}, {26, true}, {37, true}, {81, true}, {76, false}, {75, false}}) {
        auto display = Make(type);
        display->resize(W, 400);
        display->show();
        QCoreApplication::processEvents();
        GridCueListC& grid = display->GetGrid();
        // These four values are set on the grid and read back through the display. A routed
        // display answers with them; the two others answer 0, 0, false and an empty text although
        // their grid holds the values.
        grid.SetCurrentRow(3);
        grid.SetCurrentColumn(1);
        grid.SetCursorMode(true);
        grid.SetViewText("text");
        EXPECT_EQ(display->GetCurrentRow(), routed ? 3 : 0) << type;
        EXPECT_EQ(display->GetCurrentColumn(), routed ? 1 : 0) << type;
        EXPECT_EQ(display->IsCursorMode(), routed) << type;
        EXPECT_EQ(display->GetViewText(), routed ? "text" : "") << type;
        // Scrolling is separate from the cursor routing: the top row reaches the grid in all six
        // displays.
        display->SetTopRow(2);
        EXPECT_EQ(grid.GetTopRow(), 2) << type;
        EXPECT_EQ(display->GetVisibleVertCount(), grid.GetVisibleVertCount()) << type;
        EXPECT_EQ(display->GetGridSize(), (std::pair{grid.width(), grid.height()})) << type;
        // QRect takes the bottom right corner as inclusive, so W - 6 leaves a right margin of 5
        // and a grid that is W - 10 wide.
        EXPECT_EQ(grid.geometry(), QRect(QPoint(5, display->GetMargins().m_top), QPoint(W - 6, 400 - 6))) << type;
        EXPECT_EQ(display->GetScrollStep(), 1);
        EXPECT_EQ(display->GetLeftColumn(), 0);
    }
}

TEST_F(ListDisplaysTest, TheGroupLabelFollowsTheView)
{
    auto display = Make(26);
    auto* groups = static_cast<DisplayGroupsC*>(display.get());
    EXPECT_EQ(groups->GetViewLabel(), GetText(9, 125));
    groups->ToggleViewMode();
    EXPECT_EQ(groups->GetViewLabel(), GetText(9, 124));
    EXPECT_EQ(groups->GetViewOption(), 1);
    groups->SetViewValue(0);
    EXPECT_FALSE(groups->GetGrid().m_AltView);
    // The label is drawn in the band above the grid.
    display->resize(600, 300);
    display->show();
    QCoreApplication::processEvents();
    const QImage shot = display->grab().toImage();
    // The sampled area ends where the grid begins, at y 20, so coloured cells cannot be mistaken
    // for the label. The low threshold leaves room for different fonts.
    EXPECT_GT(CountColour(shot, QRect(5, 0, 590, 20), QColor(10, 130, 255)), 10);
}

TEST_F(ListDisplaysTest, PresetsFollowTheContextToPalettes)
{
    // Declared before the display and so destroyed after it. The reverse order would let the tab
    // control delete a child that the unique_ptr still owns.
    QTabControl tabs(nullptr);
    auto display = Make(76);
    display->SetNumber(4);
    display->setParent(&tabs);
    ASSERT_EQ(tabs.AddTab(0, "4. Presets", display.get()), 0);
    auto* presets = static_cast<DisplayPresetsPalettesC*>(display.get());
    context.kind = 3;
    context.target = TObjectId(-1.0, 2.0, -1.0);
    // With grammar false the context's kind 3 is ignored and the list kind stays 4; the same
    // context with grammar true switches it to 3.
    context.grammar = false;
    presets->OnModeChanged();
    EXPECT_EQ(presets->GetListKind(), 4);

    context.grammar = true;
    presets->OnModeChanged();
    EXPECT_EQ(presets->GetListKind(), 3);
    // The palette kind comes from the second number of the target, here 2. Changing that number to
    // 3 further down is enough to change the tab's text.
    EXPECT_EQ(presets->GetPaletteKind(), 2);
    EXPECT_EQ(presets->GetKinds(), (std::vector<int>{1, 23}));
    EXPECT_EQ(presets->GetTabText(), "4. " + GetText(9, 112));
    EXPECT_EQ(*tabs.GetTabText(0), "4. " + GetText(9, 112));
    EXPECT_EQ(presets->GetTitle(), GetText(9, 61));
    EXPECT_TRUE(presets->IsPending());

    // The same call again does nothing.
    tabs.SetTabText(0, "untouched");
    presets->OnModeChanged();
    // The text set by hand survives because an unchanged context must not write the tab again.
    EXPECT_EQ(*tabs.GetTabText(0), "untouched");

    context.target = TObjectId(-1.0, 3.0, -1.0);
    presets->OnModeChanged();
    EXPECT_EQ(*tabs.GetTabText(0), "4. " + GetText(9, 111));
    context.kind = 4;
    presets->OnModeChanged();
    EXPECT_EQ(presets->GetListKind(), 4);
    EXPECT_EQ(presets->GetKinds(), (std::vector<int>{2, 23}));
    tabs.RemoveTab(0);
}

TEST_F(ListDisplaysTest, AHiddenDisplayCatchesUpAfterShowEvent)
{
    auto display = Make(81);
    display->resize(W, 400);
    const int before = Refreshes(*display);
    notifier.Notify(39);
    notifier.DispatchNotifications();
    // A change that arrives while the display is hidden leaves the grid alone. It is owed until
    // the first dispatch after showing.
    EXPECT_EQ(Refreshes(*display), before);
    display->show();
    QCoreApplication::processEvents();
    const int shown = Refreshes(*display);
    notifier.DispatchNotifications();
    EXPECT_EQ(Refreshes(*display), shown + 1);
    notifier.DispatchNotifications();
    EXPECT_EQ(Refreshes(*display), shown + 1);
    // The catching up kept the display's own kinds: a change of one still
    // refreshes it.
    EXPECT_EQ(notifier.KeyedKinds(display.get()), (std::vector<int>{23, 39}));
    notifier.Notify(23);
    notifier.DispatchNotifications();
    EXPECT_EQ(Refreshes(*display), shown + 2);

    // The effects display refreshes at once when shown.
    auto effects = Make(37);
    effects->resize(W, 400);
    const int hidden = Refreshes(*effects);
    effects->show();
    // No dispatch lies between show() and this check, so the refresh has to come from showing the
    // display.
    EXPECT_GT(Refreshes(*effects), hidden);
}

// The expanded display: its six hidden grids, the mode table (grid shown,
// settings, data kinds) and the registration by workspace mode, modes
// outside the table, the vertical range left to the master, the parameter,
// category and patch rules of its own set, and the settings and operations
// handed to the grids.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

#include "Console/Displays/Grids/DisplayExpandC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Displays/Grids/GridDimmerDisplayC.h"
#include "Console/Displays/Grids/GridPatchC.h"
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"

#include <algorithm>
#include <functional>

namespace {

// EVERY_PASS stands in the expected lists for a registration without keys, next to real data
// kinds. Where it falls in a list depends on its value, so lists are compared after sorting.
constexpr int EVERY_PASS = DataNotifierC::EVERY_PASS;

// Builds a small rig and one shown 900 by 500 display for each test. The helpers read the display
// from outside: what it is registered for in the notifier, which inner grids are shown, and which
// parameters and category flags it holds. Tests choose a mode, usually through Table(), act on the
// display and then look at the inner grids. Pending refreshes are paid when a test calls
// DispatchNotifications().
class DisplayExpandTest : public GridParamTest {
protected:
    using E = DisplayExpandC;

    void SetUp() override
    {
        GridParamTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before anything is built.
        if (IsSkipped())
            return;
        // Each parameter is paired with its category number: 1 intensity, 2 focus, 3 colour, 4
        // beam. Gobo has a category but is left out of the patch below, so beam has no patched
        // parameter for the category and reload tests.
        show.categories = {{INTENSITY, 1}, {PAN, 2}, {TILT, 2}, {ZOOM, 2}, {CYAN, 3}, {MAGENTA, 3}, {GOBO, 4}};
        show.patch = {INTENSITY, PAN, TILT, ZOOM, CYAN, MAGENTA};
        for (int channel = 1; channel <= 12; ++channel) {
            // Channels 1 to 4 become dimmers, 5 to 8 movers and 9 to 12 washes. Channel 5, for
            // example, is a mover patched with the values 50 and 52.
            const char* type = channel <= 4 ? "dimmer" : channel <= 8 ? "mover" : "wash";
            ASSERT_NE(Patch(channel, type, channel * 10, channel * 10 + 2), nullptr);
        }
        expand = std::make_unique<E>(nullptr, false);
        expand->resize(900, 500);
        expand->show();
        // Lets the show and resize events run, so that a test starts from a laid out display.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The display goes first, while the fixture it was built on is still set up. After a
        // skipped SetUp the pointer is null and the reset does nothing.
        expand.reset();
        GridParamTest::TearDown();
    }

    // The kinds the display observes, every pass as EVERY_PASS, ascending.
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds = notifier.KeyedKinds(expand.get());
        // A keyless registration does not come back from KeyedKinds(), so it is asked for
        // separately and added as a marker. An empty result therefore means no registration at
        // all.
        if (notifier.IsEveryPass(expand.get()))
            kinds.push_back(EVERY_PASS);
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }
    // Takes the list by value and sorts the copy, so expected kinds can be written in any order
    // and still match Kinds().
    static std::vector<int> Sorted(std::vector<int> kinds)
    {
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }
    std::vector<DisplayC*> Grids() const
    {
        // The order matters: the mode table test picks its expected grid by index here, 0
        // channels, 1 parameter table, 2 dimmers, 3 preview, 4 cue list, 5 patch.
        return {expand->GetChannelGrid(), expand->GetParamGrid(), expand->GetDimmerGrid(),
                expand->GetPreview(),     expand->GetCueGrid(),   expand->GetPatchGrid()};
    }
    // The grids shown inside the display.
    std::vector<DisplayC*> Shown() const
    {
        std::vector<DisplayC*> shown;
        for (DisplayC* grid : Grids()) {
            // isVisibleTo() asks whether the grid would be visible if the display were, so the
            // answer does not depend on the display itself being on screen.
            if (grid->isVisibleTo(expand.get()))
                shown.push_back(grid);
        }
        return shown;
    }
    // A table mode in the workspace mode with the set and flags.
    void Table(int mode, int workspaceMode, const std::set<int>& set, IGroupViewC::CategoryFlagsT flags)
    {
        // Setting the mode already in force does nothing. Going through MODE_NOTHING makes the
        // next call a real change, which picks up the workspace mode set in between.
        expand->SetExpandMode(E::MODE_NOTHING);
        workspace.mode = workspaceMode;
        expand->SetExpandMode(mode);
        // This has to follow the mode, because the flags go to the table shown at that moment.
        expand->SetParameterSet(set, &flags);
    }
    const std::set<int>& Own() { return *expand->GetParameterSet(); }
    // True means collapsed. The index runs intensity, focus, colour, beam, so {false, true, false,
    // true} leaves intensity and colour open.
    const CategoryFlagsC& Collapsed() const { return expand->GetParamGrid()->m_CategoryCollapsed; }

    std::unique_ptr<E> expand;
};

// Pins the state straight after construction: the grids exist as children but stay hidden, an
// active grid is already chosen, and the registration is for every pass until a mode replaces it.
TEST_F(DisplayExpandTest, MadeWithSixHiddenGridsAndObservingEveryPass)
{
    EXPECT_EQ(expand->GetDisplayType(), 28);
    EXPECT_TRUE(expand->GetTitle().isEmpty());
    for (DisplayC* grid : Grids())
        EXPECT_EQ(grid->parentWidget(), expand.get());
    EXPECT_TRUE(Shown().empty());
    const MarginsC& margins = expand->GetMargins();
    EXPECT_EQ(margins.m_left + margins.m_right + margins.m_top + margins.m_bottom, 0);
    // There is an active grid before any mode is set, so calls handed on to it have a target from
    // the start.
    EXPECT_EQ(expand->GetActive(), expand->GetChannelGrid());
    EXPECT_EQ(expand->GetChannelGrid()->GetCellWidth(), E::CELL_WIDTH);
    EXPECT_EQ(expand->GetCueGrid()->m_Mode, GridCueListC::MODE_FIXED);
    EXPECT_EQ(expand->GetCueGrid()->m_ListKind, GridCueListC::KIND_CUES);
    EXPECT_FALSE(expand->GetCueGrid()->m_Linked);
    for (int pane = 0; pane < GridParamDisplayC::MAX_PANES; ++pane) {
        // Every pane has to exist from construction. The assertion also stops the test before the
        // next line would go through a null pane.
        ASSERT_NE(expand->GetParamGrid()->GetPane(pane), nullptr);
        EXPECT_FALSE(expand->GetParamGrid()->GetPane(pane)->m_ParkView);
    }
    EXPECT_EQ(expand->GetExpandMode(), E::MODE_NOTHING);
    EXPECT_EQ(Kinds(), std::vector<int>{EVERY_PASS});

    // MODE_NOTHING is already in force, so the call returns without touching the registration. A
    // mode outside the table also shows nothing, but it does drop the registration.
    expand->SetExpandMode(E::MODE_NOTHING);
    EXPECT_TRUE(Shown().empty()) << "the same mode does nothing";
    EXPECT_EQ(Kinds(), std::vector<int>{EVERY_PASS});
}

// Hiding the grid and choosing the active one are separate: a mode without a table row clears the
// first and the registration, and leaves the second as it was.
TEST_F(DisplayExpandTest, AModeOutsideTheTableHidesEverythingAndKeepsTheActiveGrid)
{
    expand->SetExpandMode(21);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Kinds().empty()) << "no registration left";
    EXPECT_EQ(expand->GetActive(), expand->GetChannelGrid());

    expand->SetExpandMode(E::MODE_CUES);
    // Starts from row 0, so that the 4 read further down can have come from the display's own
    // SetTopRow() alone.
    expand->GetCueGrid()->SetTopRow(0);
    expand->SetExpandMode(28);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Kinds().empty());
    // GetShown() turns null while GetActive() still names the cue grid. Code that needs a visible
    // grid has to ask the first, code that hands on an operation the second.
    EXPECT_EQ(expand->GetShown(), nullptr);
    EXPECT_EQ(expand->GetActive(), expand->GetCueGrid());
    expand->SetTopRow(4);
    EXPECT_EQ(expand->GetCueGrid()->GetTopRow(), 4) << "the hidden grid still answers";

    // The cue grid is still the active one here, so this checks that it is shown again even though
    // the active grid does not change.
    expand->SetExpandMode(E::MODE_GROUPS);
    EXPECT_EQ(Shown(), std::vector<DisplayC*>{expand->GetCueGrid()});
}

// Both modes use the same grid, so the change has to switch the list kind and replace the
// registration, not add to it: {0, 15, 24} becomes {20, 23}.
TEST_F(DisplayExpandTest, CuesThenGroupsKeepTheCueGrid)
{
    expand->SetExpandMode(E::MODE_CUES);
    GridCueListC* cues = expand->GetCueGrid();
    EXPECT_EQ(Shown(), std::vector<DisplayC*>{cues});
    EXPECT_EQ(Kinds(), Sorted({0, 24, 15}));
    expand->SetExpandMode(E::MODE_GROUPS);
    EXPECT_EQ(Shown(), std::vector<DisplayC*>{cues});
    EXPECT_EQ(expand->GetActive(), cues);
    EXPECT_EQ(cues->m_ListKind, GridCueListC::KIND_GROUPS);
    EXPECT_EQ(Kinds(), Sorted({20, 23}));
}

TEST_F(DisplayExpandTest, EveryModeOfTheTable)
{
    // The channel and table modes register by workspace mode, so the EVERY_PASS rows below hold
    // for a live workspace. TheChannelAndTableModesObserveByWorkspaceMode covers the other
    // workspace modes.
    workspace.mode = GridParamDisplayC::MODE_LIVE;
    // The park modes share this registration whether they show the channel grid, the table or the
    // dimmer grid.
    const std::vector<int> park = {19, 23, 43, 34, 35, 36, 18};
    const std::vector<int> patch = {19, 36, 23, 18, 3};
    // One row per mode: the one grid that must be shown, the exact registration, and a check of
    // the settings that the mode writes into that grid.
    struct RowC {
        int mode;
        int grid; // index into Grids()
        std::vector<int> kinds;
        std::function<void(E&)> check;
    };
    // Makes a check for the cue grid. The default of -1 means that the mode has no palette kind to
    // compare. Palette kind 0 is a real value, used by the presets row.
    const auto listKind = [](int kind, int paletteKind = -1) {
        return [kind, paletteKind](E& e) {
            EXPECT_EQ(e.GetCueGrid()->m_ListKind, kind);
            EXPECT_EQ(e.GetCueGrid()->m_Mode, GridCueListC::MODE_FIXED);
            if (paletteKind >= 0)
                EXPECT_EQ(e.GetCueGrid()->m_PaletteKind, paletteKind);
        };
    };
    const auto table = [](bool parkView, bool packed) {
        return [parkView, packed](E& e) {
            GridParamDisplayC& t = *e.GetParamGrid();
            EXPECT_EQ(t.m_ParkView, parkView);
            // Park view must also reach the panes of the packed table, and the last pane shows
            // that the setting went all the way through.
            EXPECT_EQ(t.GetPane(GridParamDisplayC::MAX_PANES - 1)->m_ParkView, parkView);
            EXPECT_EQ(t.IsPackedMode(), packed);
            // Park view puts its own flexi mode in place of both the live and the blind one, in
            // the table and its panes and also in the channel grid, which is hidden while the
            // table shows.
            if (parkView) {
                EXPECT_EQ(t.GetLiveFlexiMode(), E::PARK_FLEXI_MODE);
                EXPECT_EQ(t.GetBlindFlexiMode(), E::PARK_FLEXI_MODE);
                EXPECT_EQ(t.GetPane(0)->GetBlindFlexiMode(), E::PARK_FLEXI_MODE);
                EXPECT_EQ(e.GetChannelGrid()->GetLiveFlexiIndex(), E::PARK_FLEXI_MODE);
            }
        };
    };
    const auto channels = [](bool parkView) {
        return [parkView](E& e) {
            EXPECT_EQ(e.GetChannelGrid()->m_ParkView, parkView);
            if (parkView) {
                EXPECT_EQ(e.GetChannelGrid()->GetLiveFlexiIndex(), E::PARK_FLEXI_MODE);
                EXPECT_EQ(e.GetChannelGrid()->GetBlindFlexiIndex(), E::PARK_FLEXI_MODE);
            }
        };
    };
    const auto patchView = [](int view) { return [view](E& e) { EXPECT_EQ(e.GetPatchGrid()->m_ViewMode, view); }; };
    // Wraps another check and adds that the channel grid has left park view. This tells something
    // because the loop enters park channels before each row, so the flag starts out true.
    const auto parkOff = [](const std::function<void(E&)>& inner) {
        return [inner](E& e) {
            inner(e);
            EXPECT_FALSE(e.GetChannelGrid()->m_ParkView) << "the channel grid leaves park view";
        };
    };
    const auto nothing = [](E&) {};
    // Columns are mode, index into Grids(), kinds and check. Mode 17, for example, shows grid 4,
    // the cue list, registers for kinds 1 and 23 and lists palettes of kind 3. The palette kinds
    // of modes 17 to 20 are 3, 2, 4 and 1, so they cannot be worked out from the mode number.
    const std::vector<RowC> rows = {
        {1, 0, {EVERY_PASS}, channels(false)},
        {4, 0, {EVERY_PASS}, channels(false)},
        {9, 0, park, channels(true)},
        {2, 3, {EVERY_PASS}, nothing},
        {3, 1, {EVERY_PASS}, table(false, false)},
        {5, 1, {EVERY_PASS}, table(false, false)},
        {24, 1, {EVERY_PASS}, table(false, true)},
        {25, 1, {EVERY_PASS}, table(false, true)},
        {10, 1, park, table(true, false)},
        {26, 1, park, table(true, true)},
        {7, 4, {0, 24, 15}, listKind(GridCueListC::KIND_CUES)},
        {8, 4, {20, 23}, listKind(GridCueListC::KIND_GROUPS)},
        {11, 5, patch, patchView(11)},
        {12, 5, patch, patchView(12)},
        {13, 5, patch, patchView(13)},
        {14, 4, {EVERY_PASS}, listKind(GridCueListC::KIND_EFFECTS)},
        {15, 4, {22, 23}, parkOff(listKind(GridCueListC::KIND_SUBMASTERS))},
        {16, 4, {2, 23}, parkOff(listKind(GridCueListC::KIND_PRESETS, 0))},
        {17, 4, {1, 23}, parkOff(listKind(GridCueListC::KIND_PALETTES, 3))},
        {18, 4, {1, 23}, parkOff(listKind(GridCueListC::KIND_PALETTES, 2))},
        {19, 4, {1, 23}, parkOff(listKind(GridCueListC::KIND_PALETTES, 4))},
        {20, 4, {1, 23}, parkOff(listKind(GridCueListC::KIND_PALETTES, 1))},
        {23, 4, {39, 23}, listKind(GridCueListC::KIND_SNAPSHOTS)},
        {27, 2, park, nothing},
        {29, 4, {EVERY_PASS}, listKind(GridCueListC::KIND_SHOW_CONTROL)},
        {30, 4, {45, 23}, listKind(GridCueListC::KIND_CURVES)},
    };
    for (const RowC& row : rows) {
        SCOPED_TRACE(row.mode);
        // From the park channels, so that a mode leaving park view shows.
        expand->SetExpandMode(E::MODE_PARK_CHANNELS);
        expand->SetExpandMode(row.mode);
        DisplayC* grid = Grids()[static_cast<std::size_t>(row.grid)];
        // Comparing the whole list proves both that the expected grid is shown and that the five
        // others are hidden.
        EXPECT_EQ(Shown(), std::vector<DisplayC*>{grid});
        EXPECT_EQ(expand->GetActive(), grid);
        EXPECT_EQ(grid->geometry(), expand->rect()) << "the grid fills the display";
        EXPECT_EQ(Kinds(), Sorted(row.kinds));
        row.check(*expand);
    }
}

// These modes take their registration from the workspace mode at the time the display mode is set.
// The choice of grid does not depend on it.
TEST_F(DisplayExpandTest, TheChannelAndTableModesObserveByWorkspaceMode)
{
    struct RowC {
        int workspaceMode;
        std::vector<int> kinds;
    };
    // Workspace modes 1 to 4 share kinds 19 and 23 and add one of their own, so mode 3 gives {1,
    // 19, 23}. Mode 6 takes every pass. Modes 0 and 14 leave the display with no registration,
    // though a grid is still shown.
    const std::vector<RowC> rows = {{1, {19, 23, 0}}, {2, {19, 23, 22}}, {3, {19, 23, 1}}, {4, {19, 23, 2}},
                                    {6, {EVERY_PASS}}, {0, {}},           {14, {}}};
    for (const RowC& row : rows) {
        for (int mode : {E::MODE_BLIND_CHANNELS, E::MODE_SPREADSHEET, E::MODE_BLIND_TABLE, E::MODE_LIVE_PACKED}) {
            SCOPED_TRACE(testing::Message() << "workspace " << row.workspaceMode << " mode " << mode);
            // MODE_NOTHING registers for every pass, so an empty list afterwards must come from
            // the new mode and cannot be left over from the round before.
            expand->SetExpandMode(E::MODE_NOTHING);
            workspace.mode = row.workspaceMode;
            expand->SetExpandMode(mode);
            EXPECT_EQ(Kinds(), Sorted(row.kinds));
            EXPECT_EQ(Shown().size(), 1U) << "the grid shows whatever the workspace mode";
        }
    }
}

// The display answers 0 rows in every mode tried here, also with a grid on show, so nothing that
// reads its vertical range gets the inner grid's rows.
TEST_F(DisplayExpandTest, TheVerticalRangeIsTheMasters)
{
    for (int mode : {E::MODE_LIVE_CHANNELS, E::MODE_LIVE_TABLE, E::MODE_CUES, E::MODE_PATCH, E::MODE_NOTHING, 21}) {
        expand->SetExpandMode(mode);
        // The refresh comes before the check, so a row count worked out during a refresh would
        // show up too.
        expand->RefreshElement();
        EXPECT_EQ(expand->GetVertCount(), 0) << mode;
    }
    // The loop ends on mode 21, which shows no grid, so the channel mode is set again before the
    // grid's own count is read.
    expand->SetExpandMode(E::MODE_LIVE_CHANNELS);
    EXPECT_GT(expand->GetChannelGrid()->GetVertCount(), 0) << "though the grid has rows";
}

TEST_F(DisplayExpandTest, ParameterOneIsNeverToggled)
{
    for (int mode : {E::MODE_LIVE_TABLE, E::MODE_SPREADSHEET, E::MODE_LIVE_CHANNELS}) {
        // All categories are open, so a collapsed category cannot be what stops the toggle.
        // Intensity stays because of its own rule.
        Table(mode, GridParamDisplayC::MODE_LIVE, {INTENSITY, PAN}, {false, false, false, false});
        expand->ToggleParameter(INTENSITY);
        EXPECT_EQ(Own(), (std::set<int>{INTENSITY, PAN})) << mode;
        EXPECT_EQ(expand->GetParamGrid()->GetParameters(), (std::set<int>{INTENSITY, PAN})) << mode;
        EXPECT_EQ(expand->GetPreview()->GetParameters(), (std::set<int>{INTENSITY, PAN})) << mode;
    }
}

// A toggle is refused for a parameter of unknown type or in a collapsed category. Taking out the
// last parameter of an open category may collapse it, and whether it does depends on the display
// mode first and on the workspace mode second.
TEST_F(DisplayExpandTest, TogglingParametersCollapsesAnEmptiedCategoryInTheSingleTables)
{
    // Focus and beam are collapsed here, intensity and colour open. Pan is therefore refused below
    // while magenta goes in.
    Table(E::MODE_LIVE_TABLE, GridParamDisplayC::MODE_LIVE, {INTENSITY, CYAN}, {false, true, false, true});
    expand->ToggleParameter(PAN);
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, CYAN})) << "focus is collapsed";
    expand->ToggleParameter(99);
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, CYAN})) << "no such parameter type";
    expand->ToggleParameter(MAGENTA);
    EXPECT_EQ(expand->GetParamGrid()->GetParameters(), (std::set<int>{INTENSITY, CYAN, MAGENTA}));
    // Magenta is still in the set, so colour stays open. The next toggle takes out the last colour
    // parameter and closes it.
    expand->ToggleParameter(CYAN);
    EXPECT_FALSE(Collapsed()[CATEGORY_COLOUR]);
    expand->ToggleParameter(MAGENTA);
    EXPECT_EQ(Own(), std::set<int>{INTENSITY});
    EXPECT_TRUE(Collapsed()[CATEGORY_COLOUR]) << "colour emptied";

    // Same start as before with the packed table: cyan leaves the set, but the flag stays open and
    // colour is shown empty.
    Table(E::MODE_LIVE_PACKED, GridParamDisplayC::MODE_LIVE, {INTENSITY, CYAN}, {false, true, false, true});
    expand->ToggleParameter(CYAN);
    EXPECT_EQ(Own(), std::set<int>{INTENSITY});
    EXPECT_FALSE(Collapsed()[CATEGORY_COLOUR]) << "the packed table keeps it";

    Table(E::MODE_LIVE_TABLE, GridParamDisplayC::MODE_BLIND_SUBMASTER, {INTENSITY, CYAN}, {false, true, false, true});
    expand->ToggleParameter(CYAN);
    EXPECT_FALSE(Collapsed()[CATEGORY_COLOUR]) << "a blind submaster keeps it";

    // The workspace mode is the same as in the step above. The park table comes first in the rule,
    // so the blind submaster exception does not apply to it.
    Table(E::MODE_PARK_TABLE, GridParamDisplayC::MODE_BLIND_SUBMASTER, {INTENSITY, CYAN}, {false, true, false, true});
    expand->ToggleParameter(CYAN);
    EXPECT_TRUE(Collapsed()[CATEGORY_COLOUR]) << "the park table always collapses";

    // In the spreadsheet the preview's hidden flags decide. Colour is hidden, so cyan is refused.
    // Focus is open, so pan goes in.
    Table(E::MODE_SPREADSHEET, GridParamDisplayC::MODE_LIVE, {INTENSITY}, {false, false, true, false});
    expand->ToggleParameter(CYAN);
    EXPECT_EQ(Own(), std::set<int>{INTENSITY}) << "the preview's colour is hidden";
    expand->ToggleParameter(PAN);
    EXPECT_EQ(expand->GetPreview()->GetParameters(), (std::set<int>{INTENSITY, PAN}));
}

// The second argument asks for the category's default parameters as well. Without it a key just
// flips the flag. In the channel view a key changes the cell size instead.
TEST_F(DisplayExpandTest, CategoryKeys)
{
    expand->SetExpandMode(E::MODE_LIVE_CHANNELS);
    const bool condensed = expand->GetChannelGrid()->IsCondensed();
    // The starting state is read first and compared for a change, so the test does not depend on
    // which cell size is the default.
    expand->ToggleCategory(2, true);
    EXPECT_NE(expand->GetChannelGrid()->IsCondensed(), condensed) << "the channel grid's short cells";

    // Focus with defaults: pan and tilt come in and focus shows.
    Table(E::MODE_LIVE_TABLE, GridParamDisplayC::MODE_LIVE, {INTENSITY}, {false, true, true, true});
    expand->ToggleCategory(2, true);
    // Zoom is patched and belongs to focus as well, but it is not among the defaults and stays
    // out.
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, PAN, TILT}));
    EXPECT_FALSE(Collapsed()[CATEGORY_FOCUS]);
    EXPECT_EQ(expand->GetParamGrid()->GetParameters(), Own());
    EXPECT_TRUE(expand->IsPending());
    expand->ToggleCategory(2, false);
    // Collapsing leaves the parameters in the set, so opening focus again brings the same columns
    // back.
    EXPECT_TRUE(Collapsed()[CATEGORY_FOCUS]);
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, PAN, TILT}));
    // Beam (any key past 3) with defaults, but nothing of it patched.
    expand->ToggleCategory(7, true);
    // Gobo is the one beam parameter and it is not patched. With no default to add, the category
    // is not opened either.
    EXPECT_TRUE(Collapsed()[CATEGORY_BEAM]);
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, PAN, TILT}));

    // With a blind submaster the key adds no parameters and leaves colour collapsed, even though
    // cyan and magenta are patched.
    Table(E::MODE_LIVE_TABLE, GridParamDisplayC::MODE_BLIND_SUBMASTER, {INTENSITY}, {false, true, true, true});
    expand->ToggleCategory(3, true);
    EXPECT_EQ(Own(), std::set<int>{INTENSITY}) << "a blind submaster keeps no category sets";
    EXPECT_TRUE(Collapsed()[CATEGORY_COLOUR]);
    // Same workspace mode and same key, but in a park table: the colour defaults come in and
    // colour opens.
    Table(E::MODE_PARK_PACKED, GridParamDisplayC::MODE_BLIND_SUBMASTER, {INTENSITY}, {false, true, true, true});
    expand->ToggleCategory(3, true);
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, CYAN, MAGENTA})) << "the park table always does";
    EXPECT_FALSE(Collapsed()[CATEGORY_COLOUR]);

    Table(E::MODE_SPREADSHEET, GridParamDisplayC::MODE_BLIND_CUE, {INTENSITY}, {false, true, true, true});
    expand->ToggleCategory(3, true);
    // In the spreadsheet the key works on the preview's flags, not on those of the parameter
    // table.
    EXPECT_FALSE(expand->GetPreview()->m_Hidden[CATEGORY_COLOUR]);
    EXPECT_EQ(expand->GetPreview()->GetParameters(), (std::set<int>{INTENSITY, CYAN, MAGENTA}));
    // The flags read back are those of the shown grid: {false, true, true, true} with colour
    // opened by the key.
    EXPECT_EQ(expand->GetCategoryFlags(), (IGroupViewC::CategoryFlagsT{false, true, false, true}));
}

// A reload filters the display's set by the patch, and in the blind modes by what the workspace
// edits as well. The result goes on to the shown table.
TEST_F(DisplayExpandTest, ReloadingThePatchKeepsWhatTheWorkspaceShows)
{
    // A blind submaster: intensity only.
    Table(E::MODE_BLIND_TABLE, GridParamDisplayC::MODE_BLIND_SUBMASTER, {INTENSITY, PAN, CYAN, GOBO},
          {false, false, false, false});
    // Pan and cyan are patched, so it is the blind submaster that takes them out and leaves
    // intensity.
    expand->ReloadPatch();
    EXPECT_EQ(Own(), std::set<int>{INTENSITY});
    EXPECT_EQ(expand->GetParamGrid()->GetParameters(), std::set<int>{INTENSITY});

    // A blind palette: its kind's category (focus, then colour).
    workspace.category = 2;
    // With workspace category 2 the reload keeps pan and tilt and drops cyan. Intensity belongs to
    // category 1 and stays all the same.
    Table(E::MODE_BLIND_TABLE, GridParamDisplayC::MODE_BLIND_PALETTE, {INTENSITY, PAN, TILT, CYAN},
          {false, false, false, false});
    expand->ReloadPatch();
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, PAN, TILT}));
    workspace.category = 3;
    Table(E::MODE_SPREADSHEET, GridParamDisplayC::MODE_BLIND_PALETTE, {INTENSITY, PAN, TILT, CYAN},
          {false, false, false, false});
    expand->ReloadPatch();
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, CYAN}));
    EXPECT_EQ(expand->GetPreview()->GetParameters(), (std::set<int>{INTENSITY, CYAN}));

    // The live table filters by no category even for a blind submaster;
    // gobo is not patched any more. Back in live, the categories left
    // empty collapse.
    Table(E::MODE_LIVE_TABLE, GridParamDisplayC::MODE_BLIND_SUBMASTER, {INTENSITY, PAN, GOBO},
          {false, false, false, false});
    // The workspace turns live without the display mode being set again, so the reload has to read
    // the workspace mode itself. Of {intensity, pan, gobo}, gobo goes. Pan keeps focus open, while
    // colour and beam have no parameters and collapse.
    workspace.mode = GridParamDisplayC::MODE_LIVE;
    expand->ReloadPatch();
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, PAN}));
    EXPECT_EQ(Collapsed(), (CategoryFlagsC{false, false, true, true}));

    // Outside the parameter modes nothing changes.
    expand->SetExpandMode(E::MODE_LIVE_CHANNELS);
    expand->SetParameterSet({INTENSITY, GOBO}, nullptr);
    // Gobo is not patched, so a reload that worked in this mode would take it out. The set must
    // come through unchanged.
    expand->ReloadPatch();
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, GOBO}));
}

// The two arguments travel differently: the set goes to both the table and the preview, whichever
// is shown, while the flags go to the shown one.
TEST_F(DisplayExpandTest, TheParameterSetAndFlagsGoToTheShownTable)
{
    const IGroupViewC::CategoryFlagsT flags{false, true, false, true};
    Table(E::MODE_LIVE_PACKED, GridParamDisplayC::MODE_LIVE, {INTENSITY, CYAN}, flags);
    EXPECT_EQ(Collapsed(), flags);
    // The panes keep their own copy of the flags, so one pane is checked besides the table.
    EXPECT_EQ(expand->GetParamGrid()->GetPane(3)->m_CategoryCollapsed, flags);
    EXPECT_EQ(expand->GetParamGrid()->GetParameters(), (std::set<int>{INTENSITY, CYAN}));
    EXPECT_EQ(expand->GetPreview()->GetParameters(), (std::set<int>{INTENSITY, CYAN}));
    EXPECT_EQ(expand->GetPreview()->m_Hidden, (CategoryFlagsC{true, true, true, true}))
        << "the hidden preview keeps its flags";
    // A null pointer means that the flags stay as they are, not that all categories are opened.
    expand->SetParameterSet({INTENSITY}, nullptr);
    EXPECT_EQ(Collapsed(), flags) << "no flags given";
    EXPECT_EQ(expand->GetParamGrid()->GetParameters(), std::set<int>{INTENSITY});

    Table(E::MODE_SPREADSHEET, GridParamDisplayC::MODE_BLIND_CUE, {INTENSITY, PAN}, flags);
    EXPECT_EQ(expand->GetPreview()->m_Hidden, flags);
    EXPECT_EQ(expand->GetPreview()->GetParameters(), (std::set<int>{INTENSITY, PAN}));
    // The own set handed in as the set.
    expand->SetParameterSet(*expand->GetParameterSet(), nullptr);
    // The argument here is the display's own set. A setter that emptied its set before copying
    // from the argument would end up with nothing.
    EXPECT_EQ(Own(), (std::set<int>{INTENSITY, PAN}));
}

// Settings must reach hidden grids too, because a grid shown later has to have them already. The
// second half follows the refresh that the alternate views owe.
TEST_F(DisplayExpandTest, TheMastersSettingsReachTheGrids)
{
    expand->SetLiveFlexiMode(3);
    expand->SetBlindFlexiMode(4);
    // The live and blind flexi modes are held apart, and the different values 3 and 4 would show a
    // mix-up. The preview is checked for the blind one.
    EXPECT_EQ(expand->GetParamGrid()->GetLiveFlexiMode(), 3);
    EXPECT_EQ(expand->GetChannelGrid()->GetLiveFlexiIndex(), 3);
    EXPECT_EQ(expand->GetParamGrid()->GetBlindFlexiMode(), 4);
    EXPECT_EQ(expand->GetPreview()->GetFlexiMode(), 4);
    EXPECT_EQ(expand->GetChannelGrid()->GetBlindFlexiIndex(), 4);
    EXPECT_EQ(expand->GetLiveFlexiMode(), 3);
    EXPECT_EQ(expand->GetBlindFlexiMode(), 4);

    expand->SetPatchFlexiMode(6);
    EXPECT_EQ(expand->GetPatchGrid()->m_FlexiMode, 6);
    expand->SetGroupView(true);
    EXPECT_TRUE(expand->GetCueGrid()->m_AltView);
    expand->SetCueListNumber(4.0);
    EXPECT_EQ(expand->GetCueListNumber(), 4.0);

    expand->SetCellSize(40, 0);
    EXPECT_EQ(expand->GetCellSize().first, 40);
    EXPECT_EQ(expand->GetChannelGrid()->GetCellWidth(), 40);

    expand->SetHighContrast(true);
    EXPECT_TRUE(expand->GetChannelGrid()->IsHighContrast());

    // The alternate views owe a refresh, once, and keep the mode's kinds.
    expand->SetExpandMode(E::MODE_CUES);
    // Read after the mode change and before the alternate views, so the later counts are measured
    // from here.
    const int before = expand->GetCueGrid()->GetRefreshCount();
    expand->SetAltView1(false);
    EXPECT_FALSE(expand->GetChannelGrid()->m_AltView1 || expand->GetDimmerGrid()->m_AbsoluteAddresses ||
                 expand->GetPatchGrid()->m_AddressFormat);
    // The spreadsheet keeps the view as its level texts' reference flag.
    EXPECT_TRUE(expand->GetPreview()->m_AltView1);
    expand->SetAltView2(true);
    EXPECT_TRUE(expand->GetPreview()->m_AltView2 && expand->GetChannelGrid()->m_AltView2);
    EXPECT_TRUE(expand->GetParamGrid()->m_AltView2 && expand->GetParamGrid()->GetPane(9)->m_AltView2);
    EXPECT_TRUE(expand->IsPending());
    // Two alternate views were set, yet one pass pays with a single refresh. The second pass below
    // finds nothing pending and the count stays.
    notifier.DispatchNotifications();
    EXPECT_FALSE(expand->IsPending());
    EXPECT_EQ(expand->GetCueGrid()->GetRefreshCount(), before + 1);
    notifier.DispatchNotifications();
    EXPECT_EQ(expand->GetCueGrid()->GetRefreshCount(), before + 1) << "owed once";
    EXPECT_EQ(Kinds(), Sorted({0, 24, 15}));
    // Kind 24 belongs to the cue mode's registration. The refresh that follows shows that the
    // keyed registration still works after the owed pass.
    notifier.Notify(24);
    notifier.DispatchNotifications();
    EXPECT_EQ(expand->GetCueGrid()->GetRefreshCount(), before + 2);
}

TEST_F(DisplayExpandTest, OperationsAndRefreshesGoToTheActiveGrid)
{
    expand->SetExpandMode(E::MODE_CUES);
    GridCueListC& cues = *expand->GetCueGrid();
    // Rows and cursor go in through the display and are read from the cue grid. The view text
    // below goes the other way, set on the grid and read through the display.
    expand->SetCurrentRow(3);
    expand->SetCursorMode(true);
    EXPECT_EQ(cues.GetCurrentRow(), 3);
    EXPECT_TRUE(expand->IsCursorMode());
    cues.SetViewText(QStringLiteral("Cue 3"));
    EXPECT_EQ(expand->GetViewText(), QStringLiteral("Cue 3"));

    const int before = cues.GetRefreshCount();
    expand->DoRefresh();
    EXPECT_EQ(cues.GetRefreshCount(), before + 1);
    expand->hide();
    // A hidden display does not pass the refresh on but keeps owing it, and the next pass after
    // show() pays it. The count therefore goes up by one here in all, not by two.
    expand->DoRefresh();
    EXPECT_EQ(cues.GetRefreshCount(), before + 1) << "hidden, nothing refreshes";
    expand->show();
    notifier.DispatchNotifications();
    EXPECT_EQ(cues.GetRefreshCount(), before + 2) << "shown again, it catches up on the next pass";

    // Margins the group writes leave the grid filling the display.
    expand->SetMargins(MarginsC(20, 20, 10, 10));
    // The resize forces a new layout with the margins in place. The grid must still start at 0, 0
    // and take the full 700 by 420.
    expand->resize(700, 420);
    QCoreApplication::processEvents();
    EXPECT_EQ(cues.geometry(), QRect(0, 0, 700, 420));
}

} // namespace

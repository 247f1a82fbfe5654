// The parameter grid's table: rows by height, columns by category with
// collapsing, the header texts, the packed panes, the channel index, the
// scroll on data kind 31, and Enter and Escape in cursor mode.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

namespace {

// Parameter numbers for intensity (1), three focus parameters (2 to 4) and two colour parameters
// (11, 12); none of them falls in category 3.
const std::set<int> kFocusColour = {1, 2, 3, 4, 11, 12};

TEST_F(GridParamTest, ChannelRowsByHeight)
{
    struct CaseC {
        int height;
        int rows;
    };
    // Rows come in groups of five, four of 30 pixels and a fifth of 40, so a group takes 160
    // besides the 70 for the other rows: 229 leaves 159 and gives none, 230 gives one group, 390
    // gives two.
    for (const CaseC& c : {CaseC{229, 0}, CaseC{230, 5}, CaseC{390, 10}}) {
        Make(600, c.height, {1});
        EXPECT_EQ(table->GetChannelRows(), c.rows) << c.height;
        EXPECT_EQ(table->GetVisibleVertCount(), c.rows) << c.height;
    }
    Make(600, 230, {1});
    const QGridControl& grid = table->GetGrid();
    EXPECT_EQ(grid.CellRect(GridParamDisplayC::FIRST_CHANNEL_ROW + 4, 0).height(), 40) << "the fifth row";
    EXPECT_EQ(grid.CellRect(GridParamDisplayC::FIRST_CHANNEL_ROW + 3, 0).height(), 30);

    // A pane lays out one row per 30 pixels below its 70.
    for (const CaseC& c : {CaseC{99, 0}, CaseC{100, 1}, CaseC{160, 3}}) {
        GridParamDisplayC* pane = table->GetPane(0);
        ASSERT_NE(pane, nullptr);
        pane->setGeometry(0, 0, 600, c.height);
        // The pane is resized directly, so its layout is marked stale by hand and the refresh
        // rebuilds the rows. A height of 160 leaves 90 pixels, three rows, with no grouping by
        // five.
        pane->m_LayoutDirty = true;
        pane->RefreshElement();
        EXPECT_EQ(pane->GetChannelRows(), c.rows) << c.height;
    }
}

TEST_F(GridParamTest, ColumnsByCategoryWithCollapsing)
{
    Make(900, 400, {});
    // The flags count when the columns are built, so they are set first. Collapsed focus shrinks
    // to one summary column, stored as parameter 0, while intensity keeps its number 1 though its
    // flag is set too.
    table->m_CategoryCollapsed = {true, true, false, false};
    table->BuildParameterColumns(kFocusColour);
    EXPECT_EQ(table->GetColumns(), (std::vector<int>{1, 0, CYAN, MAGENTA}));
    EXPECT_EQ(table->GetCategoryFirst(0), 0);
    EXPECT_EQ(table->GetCategoryFirst(1), 1);
    EXPECT_EQ(table->GetCategoryFirst(2), 2);
    // A category without columns has no first index and answers -1.
    EXPECT_EQ(table->GetCategoryFirst(3), -1);
    EXPECT_EQ(table->GetCategoryCount(2), 2);

    // In blind submaster nothing collapses.
    workspace.mode = GridParamDisplayC::MODE_BLIND_SUBMASTER;
    table->BuildParameterColumns(kFocusColour);
    EXPECT_EQ(table->GetColumns(), (std::vector<int>{1, PAN, TILT, ZOOM, CYAN, MAGENTA}));
    EXPECT_EQ(table->GetCategoryFirst(1), 1);
    EXPECT_EQ(table->GetCategoryCount(1), 3);
}

TEST_F(GridParamTest, HeaderTextsFollowTheLeftColumn)
{
    Make(900, 400, {});
    table->m_CategoryCollapsed = {true, false, false, false};
    table->BuildParameterColumns(kFocusColour);
    table->RefreshElement();
    EXPECT_EQ(Text(0, 1), GetText(9, 47));
    EXPECT_TRUE(Text(1, 1).isEmpty()) << "the intensity column has no name";
    EXPECT_EQ(Text(0, 2), GetText(9, 44));
    EXPECT_EQ(Text(1, 2), QStringLiteral("Pan"));
    EXPECT_EQ(Text(1, 4), QStringLiteral("Zoom Edge X"));
    // The group title stands only over the group's first column.
    EXPECT_TRUE(Text(0, 3).isEmpty());

    // Index 2 is Tilt, so Tilt, Zoom and Cyan move to table columns 1 to 3, while column 0 stays
    // with the channel numbers. The colour title therefore lands in column 3.
    table->SetLeftColumn(2); // the second focus column first
    table->RefreshElement();
    EXPECT_EQ(Text(0, 1), GetText(9, 44)) << "a group scrolled in keeps its title";
    EXPECT_EQ(Text(1, 1), QStringLiteral("Tilt"));
    EXPECT_EQ(Text(0, 3), GetText(9, 45));
}

TEST_F(GridParamTest, TwelveFixtureTypeRunsGiveTenPanes)
{
    // No two sets are equal, so each type starts a run of its own. {1, 2} and {1, 3} collapse to
    // the same columns in live, yet they don't share a pane.
    const std::vector<std::vector<int>> sets = {{1},         {1, 2},      {1, 3},      {1, 4},
                                                {1, 11},     {1, 12},     {1, 20},     {1, 2, 3},
                                                {1, 11, 12}, {1, 2, 20},  {1, 3, 20},  {1, 4, 11}};
    for (std::size_t run = 0; run < sets.size(); ++run) {
        FixtureModeC mode;
        for (int parameter : sets[run])
            mode.m_parameters.push_back(ShowDataTest::Parameter(ShowDataTest::Function(parameter, 0), 0));
        const std::string key = "ab" + std::to_string(run + 1); // distinct keys
        ShowDataTest::AddFixture(showData, key.c_str(), {mode});
        // Two channels per run.
        for (int k = 0; k < 2; ++k) {
            // Run 0 takes channels 1 and 2, run 1 takes 3 and 4, up to 23 and 24, so the channels
            // of a type stay adjacent.
            const int channel = static_cast<int>(run) * 2 + k + 1;
            ASSERT_NE(Patch(channel, key.c_str(), channel * 10, channel * 10), nullptr);
        }
    }
    // A pane with two channels needs 70 + 2 * 30 = 130 pixels, so twelve would fit in this height;
    // the limit on panes, not the room, stops at ten.
    Make(1000, 12 * 140, {1});
    table->SetPackedMode(true);
    int used = 0;
    for (int pane = 0; pane < GridParamDisplayC::MAX_PANES; ++pane) {
        if (table->GetPaneRows(pane) > 0) {
            ++used;
            EXPECT_EQ(table->GetPaneRows(pane), 2) << pane;
            EXPECT_FALSE(table->GetPane(pane)->isHidden()) << pane;
        }
    }
    EXPECT_EQ(used, 10) << "a further run is not shown though space remains";
    EXPECT_EQ(table->GetVisibleVertCount(), 20);
    EXPECT_EQ(table->GetPane(1)->GetColumns(), (std::vector<int>{1, 0})) << "focus collapses in live";
    EXPECT_EQ(Text(*table->GetPane(1), 0, 0), QString()) << "no fixture name for an unnamed type";
    EXPECT_EQ(Text(*table->GetPane(1), GridParamDisplayC::FIRST_CHANNEL_ROW, 0), QStringLiteral("3"));

    // Back to the single table: the panes hide.
    table->SetPackedMode(false);
    EXPECT_TRUE(table->GetPane(0)->isHidden());
}

TEST_F(GridParamTest, ChannelIndexAndTheFlexiList)
{
    Make(600, 400, {1});
    EXPECT_EQ(table->GetChannelIndex(1), 0);
    EXPECT_EQ(table->GetChannelIndex(9), 8);
    EXPECT_EQ(table->GetVertCount(), channels);
    // Selected in falling order; the list holds them as 5, 9, so channel 9 has index 1.
    for (int channel : {9, 5})
        context.selection.FindChannel(channel, true);
    table->SetLiveFlexiMode(4);
    table->RefreshElement();
    ASSERT_NE(table->GetChannelList(), nullptr);
    EXPECT_EQ(table->GetChannelIndex(9), 1);
    // 0 is also the index of channel 5, so the result alone doesn't tell whether a channel is
    // listed.
    EXPECT_EQ(table->GetChannelIndex(7), 0) << "not in the list";
    EXPECT_EQ(table->GetVertCount(), 2);
    EXPECT_EQ(Text(GridParamDisplayC::FIRST_CHANNEL_ROW + 1, 0), QStringLiteral("9"));
    EXPECT_TRUE(Text(GridParamDisplayC::FIRST_CHANNEL_ROW + 2, 0).isEmpty()) << "past the end of the list";
}

TEST_F(GridParamTest, KindThirtyOneScrollsToTheTop)
{
    Make(600, 400, {1});
    table->SetTopRow(7);
    table->RefreshElement();
    EXPECT_EQ(Text(GridParamDisplayC::FIRST_CHANNEL_ROW, 0), QStringLiteral("8"));
    // No RefreshElement follows here: the notification itself has to bring the cells up to date.
    table->Notified({GridParamDisplayC::KIND_TOP});
    EXPECT_EQ(table->GetTopRow(), 0);
    EXPECT_EQ(Text(GridParamDisplayC::FIRST_CHANNEL_ROW, 0), QStringLiteral("1"));
}

TEST_F(GridParamTest, EnterAndEscapeInCursorMode)
{
    context.selection.FindChannel(4, true);
    context.selection.FindChannel(6, true);
    Make(900, 400, {});
    table->m_CategoryCollapsed = {true, false, true, true};
    table->BuildParameterColumns({1, 2, 3});
    table->SetLiveFlexiMode(4);
    const ChannelLevelListC* flexi = table->GetChannelList();
    ASSERT_NE(flexi, nullptr);

    // Outside cursor mode nothing changes.
    table->SetViewText(QStringLiteral("before"));
    table->HandleKey(Qt::Key_Enter);
    table->HandleKey(Qt::Key_Escape);
    EXPECT_EQ(table->GetViewText(), QStringLiteral("before"));

    table->SetCursorMode(true);
    // Row and column count from 0 and leave out the header rows and the channel number column: row
    // 1 is the second listed channel, 6, and column 2 is Tilt, after intensity and pan.
    table->SetCurrentRow(1);
    table->SetCurrentColumn(2);
    table->RefreshElement();
    table->HandleKey(Qt::Key_Enter);
    EXPECT_EQ(table->GetViewText(), CommandKeywordText(KW_Chan) + QStringLiteral(" 6 Tilt"));
    EXPECT_TRUE(table->IsCursorMode());
    // Cursor mode works on a separate list object holding the same two channels, so the pointer
    // differs while the count stays.
    EXPECT_NE(table->GetChannelList(), flexi) << "the list is frozen";
    EXPECT_EQ(table->GetChannelList()->Count(), 2);

    // An empty row keeps the view text.
    table->SetCurrentRow(3);
    // The list has two channels, so row 3 names none and Enter must leave the earlier command
    // standing.
    table->HandleKey(Qt::Key_Enter);
    EXPECT_EQ(table->GetViewText(), CommandKeywordText(KW_Chan) + QStringLiteral(" 6 Tilt"));

    table->HandleKey(Qt::Key_Escape);
    EXPECT_FALSE(table->IsCursorMode());
    EXPECT_EQ(table->GetCurrentRow(), -1);
    EXPECT_EQ(table->GetCurrentColumn(), -1);
    EXPECT_TRUE(table->GetViewText().isEmpty());
    EXPECT_EQ(table->GetChannelList(), flexi) << "the frozen list is released";

    // With an empty channel list Enter ends cursor mode.
    context.selection.Clear();
    table->SetLiveFlexiMode(0);
    table->SetLiveFlexiMode(4);
    // Emptied before cursor mode starts, so the list frozen there is empty as well.
    table->GetFlexiInfo().GetFlexiList(4)->Clear();
    table->SetCursorMode(true);
    table->RefreshElement();
    table->HandleKey(Qt::Key_Enter);
    EXPECT_FALSE(table->IsCursorMode());
}

} // namespace

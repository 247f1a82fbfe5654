// The channel grid: its layout in the plain, grouped and fixed modes, the
// zoom and its scale, the flexi lists and scrolling, the data kinds it
// follows, the level texts, colours and markers its cells draw, and the
// commands a press queues.

#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"

#include "Console/Displays/Base/LevelTexts.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Cues/CueListC.h"

namespace {

TEST_F(ChannelArrayTest, LaysOutColumnsAndMargins)
{
    struct CaseC {
        bool groupBy5;
        int columns;
        int margin;
        int secondX; // the sixth cell's x
    };
    const CaseC cases[] = {
        {false, 17, 20, 20 + 5 * 57},
        {true, 15, 55, 55 + 5 * 57 + 15},
    };
    for (const CaseC& c : cases) {
        grid->SetGroupBy5(c.groupBy5);
        EXPECT_EQ(grid->GetColumns(), c.columns);
        EXPECT_EQ(grid->GetMargin(), c.margin);
        EXPECT_EQ(grid->GetCells().at(6).m_X, c.secondX);
        EXPECT_EQ(grid->GetCells().at(1).m_Y, ChannelArrayC::FIRST_ROW_TOP);
    }
    EXPECT_EQ(grid->GetCellHeight(), 77);
    EXPECT_FALSE(grid->IsDoubleScale());
    grid->SetCondensed(false);
    EXPECT_EQ(grid->GetCellHeight(), 117);
}

TEST_F(ChannelArrayTest, ScaleAndZoomLimits)
{
    grid->Relayout(53, 0);
    EXPECT_TRUE(grid->IsDoubleScale());
    const ChannelCellPainterC::FontSizesC& fonts = grid->GetFontSizes();
    EXPECT_EQ((std::vector<int>{fonts.number, fonts.medium, fonts.small, fonts.marker, fonts.state}),
              (std::vector<int>{24, 18, 14, 14, 12}));
    grid->Relayout(52, 0);
    EXPECT_EQ(grid->GetFontSizes().number, 12);
    grid->Relayout(206, 0);
    grid->Zoom(1);
    EXPECT_EQ(grid->GetCellWidth(), 208);
    grid->Zoom(1);
    EXPECT_EQ(grid->GetCellWidth(), 208);
    grid->Relayout(18, 0);
    grid->Zoom(-1);
    EXPECT_EQ(grid->GetCellWidth(), 16);
}

TEST_F(ChannelArrayTest, FixedGridAndScrollStep)
{
    grid->SetFixedGrid(true);
    EXPECT_EQ(grid->GetCellWidth(), ChannelArrayC::COMPACT_WIDTH);
    EXPECT_EQ(grid->GetCellHeight(), 45);
    EXPECT_EQ(grid->GetScrollStep(), 32);
    grid->SetFixedGrid(false);
    EXPECT_EQ(grid->GetCellWidth(), 52);
    // Zoom switches the fixed grid off.
    grid->SetFixedGrid(true);
    grid->Zoom(1);
    EXPECT_FALSE(grid->IsFixedGrid());
    EXPECT_EQ(grid->GetCellWidth(), 56);
    // A grid narrower than one cell still scrolls by one.
    Make(40, 300);
    EXPECT_EQ(grid->GetColumns(), 0);
    EXPECT_EQ(grid->GetScrollStep(), 1);
}

// With least rows, a grid too low for them at the chosen width shows
// narrower cells; the chosen width stays (zoom goes from it) and comes back
// when the grid grows. Too low even for the narrowest cells, it keeps them.
TEST_F(ChannelArrayTest, LeastRowsNarrowTheCellsOfALowGridWhileTheChosenWidthStays)
{
    struct CaseC {
        int height;
        int cellWidth; // shown
        int rows;
    };
    // 2 + 3 rows of (77 * w / 52 + 4) must end above the bottom less a cell.
    const CaseC cases[] = {{400, 52, 4}, {190, 40, 3}, {160, 33, 3}, {120, 52, 1}};
    Make(800, 400);
    grid->SetLeastRows(3);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.height);
        grid->resize(800, c.height);
        EXPECT_EQ(grid->GetCellWidth(), c.cellWidth);
        EXPECT_EQ(grid->GetCellHeight(), c.cellWidth * ChannelArrayC::SHORT_HEIGHT / ChannelArrayC::DESIGN_WIDTH);
        EXPECT_EQ(grid->GetRows(), c.rows);
        EXPECT_EQ(grid->GetChosenCellWidth(), 52);
    }
    grid->resize(800, 190);
    grid->Zoom(1);
    EXPECT_EQ(grid->GetChosenCellWidth(), 56);
    EXPECT_EQ(grid->GetCellWidth(), 40) << "still three rows";
    grid->resize(800, 400);
    EXPECT_EQ(grid->GetCellWidth(), 56);
    grid->SetLeastRows(0);
    grid->resize(800, 190);
    EXPECT_EQ(grid->GetCellWidth(), 56);
}

TEST_F(ChannelArrayTest, FlexiListStartsAtARowBoundary)
{
    Make(8 * 57 + 10, H);
    ASSERT_EQ(grid->GetColumns(), 8);
    for (int channel = 101; channel <= 130; ++channel)
        context.selection.FindChannel(channel, true);
    grid->SetLiveFlexiIndex(4); // the selected channels
    grid->SetTopRow(5);
    grid->OnFlexiListsChanged();
    ASSERT_FALSE(grid->GetCells().empty());
    EXPECT_EQ(grid->GetCells().begin()->first, 109);
    EXPECT_EQ(grid->GetVertCount(), 30);
    EXPECT_EQ(grid->GetChannelIndex(110), 9);
    EXPECT_EQ(grid->FirstVisibleChannel(), 106);
    // The layout is kept while the list does not change: a refresh does
    // not lay the cells out again.
    const ChannelCellC* first = &grid->GetCells().begin()->second;
    grid->RefreshElement();
    EXPECT_EQ(&grid->GetCells().begin()->second, first);
}

TEST_F(ChannelArrayTest, SettingsScrollBackAndModeChangesKeepTheTop)
{
    grid->SetTopRow(17);
    context.kind = 6;
    notifier.Notify(ChannelArrayC::KIND_MODE);
    notifier.DispatchNotifications();
    for (int pass = 0; pass < ChannelArrayC::REFRESH_DIVIDER; ++pass)
        notifier.DispatchNotifications();
    EXPECT_EQ(grid->GetTopRow(), 17);
    EXPECT_EQ(grid->GetCells().begin()->first, 18);
    notifier.Notify(ChannelArrayC::KIND_SETTINGS);
    for (int pass = 0; pass <= ChannelArrayC::REFRESH_DIVIDER; ++pass)
        notifier.DispatchNotifications();
    EXPECT_EQ(grid->GetTopRow(), 0);
    EXPECT_EQ(grid->GetCells().begin()->first, 1);
}

TEST_F(ChannelArrayTest, WithoutChannelsTheBufferStaysBlack)
{
    show.channels = 0;
    Make(W, H);
    grid->RefreshElement();
    EXPECT_TRUE(grid->GetCells().empty());
    const QImage shot = Shot();
    EXPECT_EQ(CountColour(shot, shot.rect(), QColor(0, 0, 0)), shot.width() * shot.height());
}

TEST_F(ChannelArrayTest, LevelsFillTheRowsByCategory)
{
    context.moving = {2};
    context.Live(1, 1, 100.0);
    context.Live(2, 1, 40.0);
    context.Live(2, 2, 10.0);                       // focus, no source: "+"
    context.Live(2, 11, 20.0).GetLevelData()->SetSource(2, TObjectId(4.0, -1.0, -1.0)); // colour from Sb 4
    context.Live(2, 30, 5.0);                        // other: not shown
    grid->RefreshElement();
    const ChannelCellC& one = grid->GetCells().at(1);
    EXPECT_EQ(one.m_Rows[0].text.toStdString(), "FL");
    EXPECT_TRUE(one.m_Conventional);
    const ChannelCellC& two = grid->GetCells().at(2);
    EXPECT_FALSE(two.m_Conventional);
    EXPECT_EQ(two.m_Rows[0].text.toStdString(), "40");
    EXPECT_EQ(two.m_Rows[1].text.toStdString(), "+");
    EXPECT_EQ(two.m_Rows[2].text.toStdString(), "Sb 4");
    EXPECT_TRUE(two.m_Rows[3].text.isEmpty());
    // Two colour parameters with different texts show "+".
    context.Live(2, 12, 30.0);
    showData.parameterTypes.Add(ParameterTypeC(12, "c2", "c2", 3, 0, ""));
    grid->RefreshElement();
    EXPECT_EQ(grid->GetCells().at(2).m_Rows[2].text.toStdString(), "+");
    // A channel without live levels shows cleared rows.
    EXPECT_TRUE(grid->GetCells().at(3).m_Rows[0].text.isEmpty());
}

TEST_F(ChannelArrayTest, AtRestTheCellsAreNotReadAgainYetFollowTheNextChangeAndCatchUpAfterBeingHidden)
{
    context.versioned = true;
    context.Live(1, 1, 50.0);
    grid->RefreshElement();
    ASSERT_EQ(grid->GetCells().at(1).m_Rows[0].text.toStdString(), "50");
    const int reads = context.liveReads;
    ASSERT_GT(reads, 0);
    // Passes with nothing changed read no cell.
    for (int pass = 0; pass < 3; ++pass)
        grid->RefreshElement();
    EXPECT_EQ(context.liveReads, reads);

    // A level change after those passes shows at the next one.
    context.Live(1, 1, 80.0);
    grid->RefreshElement();
    EXPECT_EQ(grid->GetCells().at(1).m_Rows[0].text.toStdString(), "80");

    // Data the cells show beside the levels is read again when the notifier
    // reports its kind (here the patch: channel 2 becomes a moving light),
    // not before.
    context.moving = {2};
    grid->RefreshElement();
    EXPECT_TRUE(grid->GetCells().at(2).m_Conventional);
    notifier.Notify(DataNotifierC::KIND_PATCH);
    grid->RefreshElement();
    EXPECT_FALSE(grid->GetCells().at(2).m_Conventional);

    // A new selection is read at once.
    ParamLevelC* selected = context.selection.FindEntry(3, 1, true);
    ASSERT_NE(selected, nullptr);
    grid->RefreshElement();
    EXPECT_TRUE(grid->GetCells().at(3).m_Specified);

    // Hidden, the grid is not refreshed (its host skips it); shown again,
    // its first refresh shows what changed meanwhile.
    grid->hide();
    context.Live(1, 1, 30.0);
    context.Live(4, 1, 20.0);
    grid->show();
    grid->RefreshElement();
    EXPECT_EQ(grid->GetCells().at(1).m_Rows[0].text.toStdString(), "30");
    EXPECT_EQ(grid->GetCells().at(4).m_Rows[0].text.toStdString(), "20");
}

TEST_F(ChannelArrayTest, NarrowCellsShowHashes)
{
    context.Live(1, 1, 50.0);
    context.Live(1, 11, 50.0);
    for (auto [width, text] : {std::pair{20, "###"}, {21, "50"}}) {
        grid->Relayout(width, 0);
        grid->RefreshElement();
        EXPECT_EQ(grid->GetCells().at(1).m_Rows[0].text.toStdString(), text) << width;
        EXPECT_EQ(grid->GetCells().at(1).m_Rows[2].text.toStdString(), width == 20 ? "###" : "+") << width;
    }
}

TEST_F(ChannelArrayTest, NumberColoursAndTimeMarkers)
{
    context.selection.FindChannel(2, true);
    context.highlight.FindChannel(3, true);
    context.park.FindChannel(4, true);
    context.Live(4, 1, 10.0);
    ParamLevelC& timed = context.Live(5, 1, 10.0);
    timed.SetTime(3000);
    ParamLevelC& red = context.Live(6, 1, 10.0);
    red.SetTime(3000);
    red.GetDisplay()->SetValueD(6);
    context.Live(6, 2, 10.0).SetTime(2000); // a later blue time keeps the red
    grid->RefreshElement();
    const auto& cells = grid->GetCells();
    EXPECT_EQ(cells.at(1).m_NumberColour, QColor(165, 155, 170));
    EXPECT_EQ(cells.at(2).m_NumberColour, QColor(205, 195, 210));
    EXPECT_TRUE(cells.at(2).m_Specified);
    EXPECT_EQ(cells.at(3).m_NumberColour, QColor(199, 139, 7));
    EXPECT_EQ(cells.at(4).m_NumberColour, QColor(255, 255, 255));
    EXPECT_TRUE(cells.at(5).m_TimeMarker);
    EXPECT_EQ(cells.at(5).m_TimeMarkerColour, QColor(10, 130, 255));
    EXPECT_EQ(cells.at(6).m_TimeMarkerColour, QColor(180, 0, 0));
    EXPECT_FALSE(cells.at(1).m_TimeMarker);
}

TEST_F(ChannelArrayTest, ParkViewMergesBothParkLists)
{
    grid->m_ParkView = true;
    context.kind = ChannelArrayC::KIND_PARK;
    context.park.FindEntry(7, 1, true)->SetLevel(30.0);
    context.scaledPark.FindEntry(7, 1, true)->SetLevel(80.0);
    context.scaledPark.FindEntry(7, 11, true)->SetLevel(60.0);
    grid->RefreshElement();
    const ChannelCellC& cell = grid->GetCells().at(7);
    ASSERT_NE(cell.m_Levels, nullptr);
    EXPECT_EQ(cell.m_Levels->EntryCount(), 2);
    EXPECT_EQ(cell.m_Levels->FindEntry(1)->GetCurrentLevel(), 30.0);
    EXPECT_EQ(cell.m_NumberColour, QColor(255, 255, 255));
}

TEST_F(ChannelArrayTest, ACueShowsItsTrackedLook)
{
    const double one = 1.0 * OBJECT_NUMBER_SCALE;
    const double two = 2.0 * OBJECT_NUMBER_SCALE;
    CueListC* list = showData.FindCueList(1.0, true);
    auto record = [list](double cue, int parameter, double level) {
        LevelDataC value;
        value.SetLevel(level, 0);
        list->FindTarget(cue, true, CueListC::NONE);
        list->RecordLevel(cue, LevelTemplateC(1, parameter), value, false, false, false, CueListC::NONE, CueListC::NONE);
    };
    record(one, 1, 50.0);
    record(one, 2, 10.0);
    record(two, 1, 70.0);
    context.moving = {1};
    workspace.mode = ChannelArrayC::MODE_CUE;
    context.kind = ChannelArrayC::MODE_CUE;
    context.target = TObjectId(two, 1.0, -1.0);
    grid->RefreshElement();
    const ChannelCellC& cell = grid->GetCells().at(1);
    ASSERT_NE(cell.m_Levels, nullptr);
    // Cue 2's own level moves up; the pan tracks from cue 1 and keeps only
    // the colour a restricted level may have, without a state.
    EXPECT_EQ(cell.m_Rows[0].text.toStdString(), "70");
    EXPECT_EQ(cell.m_Rows[0].textColour, LevelColour::Blue());
    EXPECT_EQ(cell.m_Rows[1].text.toStdString(), "+");
    EXPECT_EQ(cell.m_Rows[1].textColour, LevelColour::Magenta());
    EXPECT_EQ(cell.m_Rows[1].state, 0);
}

TEST_F(ChannelArrayTest, NothingWithoutParameterTable)
{
    context.Live(1, 1, 50.0);
    context.show = nullptr;
    grid->RefreshElement();
    EXPECT_TRUE(grid->GetCells().at(1).m_Rows[0].text.isEmpty());
}

TEST_F(ChannelArrayTest, PressesQueueChannelSelections)
{
    context.selection.FindChannel(2, true);
    grid->RefreshElement();
    const QPoint one = CellRect(1).center();
    const QPoint two = CellRect(2).center();
    QMouseEvent press(QEvent::MouseButtonPress, two, grid->mapToGlobal(two), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(grid.get(), &press);
    QMouseEvent other(QEvent::MouseButtonPress, one, grid->mapToGlobal(one), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(grid.get(), &other);
    QMouseEvent twice(QEvent::MouseButtonDblClick, one, grid->mapToGlobal(one), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(grid.get(), &twice);
    // Between the cells nothing is queued.
    const QPoint gap(CellRect(1).right() + 2, CellRect(1).center().y());
    QMouseEvent miss(QEvent::MouseButtonPress, gap, grid->mapToGlobal(gap), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grid.get(), &miss);
    EXPECT_EQ(context.queued, (std::vector<std::string>{"kind 8: 40 460=1 2", "kind 8: 460=1 1", "reset",
                                                         "kind 8: 460=1 1"}));
}

TEST_F(ChannelArrayTest, FollowsTheSelectedChannel)
{
    QWidget host;
    DisplayC display(&host);
    grid = std::make_unique<ChannelArrayC>(&display, true);
    grid->m_Follow = true;
    context.selectionChannel = 12;
    grid->RefreshElement();
    grid->RefreshElement();
    context.selectionChannel = 14;
    grid->RefreshElement();
    EXPECT_EQ(context.synced, (std::vector<int>{12, 14}));
    grid.reset();
}

} // namespace

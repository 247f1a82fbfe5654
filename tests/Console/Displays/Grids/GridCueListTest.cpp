/*
 * Checks the cue list grid from its plain calculations up to its drawn pixels, over a show and a
 * playback context that the tests fill themselves. Cues go into the show data, MakeGrid builds and
 * refreshes a grid, and the results are read back as cell texts, row data or image colours. After
 * a later change to the show or the context a test calls RefreshElement before it reads again.
 * Timings set by hand come after Summarise, which would otherwise compute over them. Cell rows
 * count from the top of the table, so data rows start at GetHeaderRows.
 */
#include "tests/Console/Displays/Grids/GridCueListFixture.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// The base value of a row's state; the tests add flags to it, as in kRowIdle + ROW_PART_INDENT.
constexpr int kRowIdle = GridCueListC::ROW_IDLE;

} // namespace

// Below a minute the time is in seconds with up to two decimals and no trailing zeros, so 59990
// stays 59.99. From 60000 on it is minutes and two-digit seconds, and the fraction is dropped:
// 125400 is 2 minutes and 5.4 seconds, written 2:05.
TEST(GridCueListTimeTest, TimesAreWrittenByOneRule)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {5000, "5"}, {5500, "5.5"}, {5250, "5.25"}, {90000, "1:30"}, {60000, "1:00"}, {0, "0"}, {59990, "59.99"},
        {125400, "2:05"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(GridCueListC::FormatTime(ms), QString::fromLatin1(text)) << ms;
    // MANUAL_TIME is a marker and not a duration, so it gives a catalogue text instead of a
    // number.
    EXPECT_EQ(GridCueListC::FormatTime(GridCueListC::MANUAL_TIME), GetText(9, 27));
}

TEST(GridCueListTimeTest, ColoursMapBackToTheirFormats)
{
    EXPECT_EQ(GridCueListC::ColorToFormat(Qt::white), 0);
    EXPECT_EQ(GridCueListC::ColorToFormat(QColor(165, 155, 170)), 1);
    EXPECT_EQ(GridCueListC::ColorToFormat(QColor(255, 255, 0)), 2);
    EXPECT_EQ(GridCueListC::ColorToFormat(QColor(180, 0, 0)), 3);
    EXPECT_EQ(GridCueListC::ColorToFormat(QColor(125, 115, 130)), 4);
    // A colour outside the known set falls back to format 0, the same as white.
    EXPECT_EQ(GridCueListC::ColorToFormat(QColor(1, 2, 3)), 0);
}

// A grid too narrow for every cue column shortens the timing and cue
// columns so that the Label column (sharing the rest with Links) keeps its
// room: a 1280 grid has the full widths, the cue strip of a 1024 screen a
// Label of at least 100 with timing columns at their least (68), and
// however narrow the grid, no column gets narrower than its least.
TEST(GridCueListColumnsTest, NarrowGridsShortenTheOtherColumnsForTheLabel)
{
    // The width of the first timing column is compared exactly, the Label width only against a
    // lower bound.
    struct CaseC {
        int width;
        int intUp;     // the first timing column
        int leastLabel; // 0: not checked
    };
    const CaseC cases[] = {{1600, 90, 300}, {1280, 90, 140}, {1004, 68, 100}, {700, 68, 0}};
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.width);
        const auto widths = GridCueListC::CueColumnWidths(c.width);
        // The room the columns leave over. Label and Links share it, so half of it is added to
        // Label below.
        const int rest = c.width - GridCueListC::GRID_EDGE_ROOM - std::accumulate(widths.begin(), widths.end(), 0);
        EXPECT_EQ(widths[GridCueListC::COL_INT_UP], c.intUp);
        if (c.leastLabel > 0) {
            EXPECT_GE(widths[GridCueListC::COL_LABEL] + rest / 2, c.leastLabel);
        }
        // A floor across the whole set of columns; the first timing column stops shrinking much
        // earlier, at 68.
        EXPECT_GE(*std::min_element(widths.begin(), widths.end()), 10);
    }
}

// 82 pixels are taken before the first data row and each row needs 36. The heights give 36 / 36 =
// 1 row, 215 / 36 = 5 rows with 35 pixels unused, and 518 / 36 = 14 rows.
TEST_F(GridCueListTest, TheHeightGivesTheDataRowsAndTooLowLeavesAnEmptyTable)
{
    MakeCue(3, 1);
    for (int h : {82 + 36, 82 + 36 * 5 + 35, 600}) {
        MakeGrid(3, h);
        EXPECT_EQ(grid->GetDataRows(), (h - 82) / 36) << h;
        EXPECT_EQ(grid->GetVisibleVertCount(), (h - 82) / 36) << h;
        EXPECT_EQ(Text(0, 0), GetText(9, 1) + " 3") << h;
    }
    // One pixel short of the first data row: 35 / 36 is 0, and the table then has no rows at all,
    // not even headers.
    MakeGrid(3, 82 + 35);
    EXPECT_EQ(grid->GetDataRows(), 0);
    EXPECT_EQ(grid->GetGrid().GetRowCount(), 0);
    // Growing it rebuilds the whole table.
    grid->resize(W, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->GetDataRows(), (300 - 82) / 36);
    EXPECT_EQ(grid->GetGrid().GetColumnCount(), GridCueListC::CUE_COLUMNS);
    EXPECT_EQ(Text(1, GridCueListC::COL_INT_UP), GetText(9, 42));
}

TEST_F(GridCueListTest, ACueWithPartsTakesAHeaderRowAndOneRowPerPart)
{
    MakeCue(3, 4);
    TargetC& five = MakeCue(3, 5, "Sunrise");
    AddParts(five, {1.0, 2.0});
    Summarise(3, five);
    // Slot 1 is the one behind the COL_INT_UP cell: 3000 ms appears there as 3 in part 1's row.
    five.GetParts().FindOrCreate(1.0, false)->GetTiming().SetSlot(3000, 0, 1, false);
    five.GetParts().FindOrCreate(2.0, false)->GetTiming().SetSlot(4000, 0, 1, false);
    five.GetParts().FindOrCreate(2.0, false)->GetTiming().SetLongest(4000);
    MakeCue(3, 6);
    context.current = Cue(4);
    MakeGrid(3, 400);
    const int top = grid->GetHeaderRows();
    // Cue 4, cue 5, its two parts and cue 6.
    EXPECT_EQ(grid->GetVertCount(), 5);

    // The header row of cue 5: the duration only, empty timing cells.
    EXPECT_EQ(Text(top + 1, 0), "5");
    EXPECT_EQ(Text(top + 1, GridCueListC::COL_INT_UP), "");
    EXPECT_EQ(grid->GetCellStyle(top + 1, GridCueListC::COL_INT_UP), 0);
    EXPECT_EQ(grid->GetGrid().GetRowData(top), GridCueListC::ROW_FADER_CURRENT);
    EXPECT_EQ(grid->GetGrid().GetRowData(top + 1), kRowIdle);
    // Parts below the first visible row: the number in the second text.
    EXPECT_EQ(Text(top + 2, 0), "");
    EXPECT_EQ(SubText(top + 2, 0), "P1");
    EXPECT_EQ(grid->GetGrid().GetRowData(top + 2), kRowIdle + GridCueListC::ROW_PART_INDENT);
    EXPECT_EQ(Text(top + 2, GridCueListC::COL_INT_UP), "3");
    EXPECT_EQ(SubText(top + 3, 0), "P2");
    EXPECT_EQ(Text(top + 3, GridCueListC::COL_DURATION), "4");
    EXPECT_EQ(Text(top + 1, GridCueListC::COL_LABEL), "Sunrise");
    EXPECT_TRUE(Text(top + 2, GridCueListC::COL_LABEL).startsWith("           "));

    // Scrolled so that part 1 is the first visible row: "5 P1" as one text.
    grid->SetTopRow(2);
    context.fading = {Cue(5)};
    context.target = TObjectId(Cue(5), 3, 1.0);
    grid->m_Linked = true;
    grid->RefreshElement();
    EXPECT_EQ(Text(top, 0), "5 P1");
    EXPECT_EQ(SubText(top, 0), "");
    // Both part rows take the fading state from their cue. The first visible one writes the cue
    // number itself and has no indent; part 2 below it keeps the indent.
    EXPECT_EQ(grid->GetGrid().GetRowData(top), GridCueListC::ROW_FADING);
    EXPECT_EQ(grid->GetGrid().GetRowData(top + 1), GridCueListC::ROW_FADING + GridCueListC::ROW_PART_INDENT);
}

TEST_F(GridCueListTest, TheContextsCurrentCueIsMarked)
{
    MakeCue(3, 1);
    MakeCue(3, 2);
    GridCueListC& g = MakeGrid(3, 300, 0x0a);
    // Set after the grid was first filled, so the refresh has to pick up the new target. The flag
    // is added to the state: cue 2 stays idle and is marked as well.
    context.target = TObjectId(Cue(2), 3, -1.0);
    g.RefreshElement();
    const int top = g.GetHeaderRows();
    EXPECT_EQ(g.GetGrid().GetRowData(top), kRowIdle);
    EXPECT_EQ(g.GetGrid().GetRowData(top + 1), kRowIdle + GridCueListC::ROW_CONTEXT_CURRENT);
}

TEST_F(GridCueListTest, AFollowingDownTimeMergesTheIntensityCells)
{
    TargetC& one = MakeCue(3, 1);
    PartTimingC& timing = one.GetParts().FindOrCreate(1.0, true)->GetTiming();
    timing.SetSlot(3000, 2000, PartTimingC::SLOT_INTENSITY_UP, false);
    // The last argument makes the down time follow the up time, which is what merges the two
    // cells. Cue 2 below passes false for its own down time and keeps them apart.
    timing.SetSlot(3000, 2000, PartTimingC::SLOT_INTENSITY_DOWN, true);
    TargetC& two = MakeCue(3, 2);
    PartTimingC& own = two.GetParts().FindOrCreate(1.0, true)->GetTiming();
    own.SetSlot(3000, 2000, PartTimingC::SLOT_INTENSITY_UP, false);
    own.SetSlot(5500, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    MakeGrid(3, 300);
    const int top = grid->GetHeaderRows();
    EXPECT_TRUE(grid->GetGrid().IsCellMerged(top, GridCueListC::COL_INT_UP));
    EXPECT_EQ(Text(top, GridCueListC::COL_INT_UP), "3");
    // The delay of 2000 ms goes into the cell's second text and selects STYLE_TIME_DELAY; the down
    // time of cue 2 has no delay and gets STYLE_TIME.
    EXPECT_EQ(SubText(top, GridCueListC::COL_INT_UP), "2");
    EXPECT_EQ(grid->GetCellStyle(top, GridCueListC::COL_INT_UP), GridCueListC::STYLE_TIME_DELAY);
    EXPECT_EQ(Text(top, GridCueListC::COL_INT_DOWN), "");

    EXPECT_FALSE(grid->GetGrid().IsCellMerged(top + 1, GridCueListC::COL_INT_UP));
    EXPECT_EQ(Text(top + 1, GridCueListC::COL_INT_DOWN), "5.5");
    EXPECT_EQ(grid->GetCellStyle(top + 1, GridCueListC::COL_INT_DOWN), GridCueListC::STYLE_TIME);

    // The down time stops following: the merge is undone.
    timing.SetSlot(1000, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    grid->RefreshElement();
    EXPECT_FALSE(grid->GetGrid().IsCellMerged(top, GridCueListC::COL_INT_UP));
    EXPECT_EQ(Text(top, GridCueListC::COL_INT_DOWN), "1");
}

TEST_F(GridCueListTest, TheStripShowsTheCurrentCueInOneRow)
{
    MakeCue(3, 1);
    MakeCue(3, 2);
    context.current = Cue(2);
    context.target = TObjectId(Cue(2), 3, -1.0);
    // The strip has its one data row at 112 pixels, although the rule for MODE_FIXED, (112 - 82) /
    // 36, would give none. Its vertical count is 0.
    GridCueListC& strip = MakeGrid(3, 112, -1, GridCueListC::MODE_STRIP);
    EXPECT_EQ(strip.GetDataRows(), 1);
    EXPECT_EQ(strip.GetVertCount(), 0);
    const int top = strip.GetHeaderRows();
    EXPECT_EQ(Text(top, 0), "2");
    // The playback's current cue and the context's target are the same cue here, so both values
    // add up in one row.
    EXPECT_EQ(strip.GetGrid().GetRowData(top), GridCueListC::ROW_FADER_CURRENT + GridCueListC::ROW_CONTEXT_CURRENT);
    // Column 0 draws the slot frame (near-white edge), no amber pill.
    const QImage shot = strip.grab().toImage();
    const QRect cell = strip.GetGrid().CellRect(top, 0);
    int white = 0;
    int amber = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Near-white needs each channel above 200 and amber needs blue below 60, so no pixel
            // is counted twice.
            white += c.red() > 200 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
            amber += c.red() > 180 && c.green() > 100 && c.green() < 180 && c.blue() < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_EQ(amber, 0);
}

TEST_F(GridCueListTest, TheCueListIndexWithNothingCurrentShowsList1AndBadListsClear)
{
    MakeCue(1, 7);
    GridCueListC& g = MakeGrid(-1, 300, 0x17);
    // With a default id and no list chosen, a host of type 0x17 falls back to list 1, where cue 7
    // was made.
    g.SetCurrent(TObjectId());
    g.RefreshElement();
    EXPECT_EQ(Text(g.GetHeaderRows(), 0), "7");
    EXPECT_EQ(Text(0, 0), GetText(9, 1) + " 1");

    // None of these numbers has a cue list in the show. The first data row must then be blank,
    // with row data 0.
    for (double list : {0.0, 100.0, 5.0}) {
        GridCueListC& other = MakeGrid(static_cast<int>(list), 300);
        EXPECT_EQ(Text(other.GetHeaderRows(), 0), "") << list;
        EXPECT_EQ(other.GetGrid().GetRowData(other.GetHeaderRows()), 0) << list;
    }
    // Showing a list that does not exist must not create it: the show still holds just the list
    // made for cue 7.
    EXPECT_EQ(showData.GetCueLists()->Count(), 1u);
}

TEST_F(GridCueListTest, CursorKeysBuildCommandsForSnapshotsAndGroups)
{
    // Built by hand because MakeGrid sets the cue kind; the kind is in place before the grid is
    // sized and shown.
    host = std::make_unique<GridHostC>(81);
    host->resize(W, 400);
    grid = new GridCueListC(host.get());
    grid->m_Mode = GridCueListC::MODE_FIXED;
    grid->m_ListKind = GridCueListC::KIND_SNAPSHOTS;
    grid->setGeometry(0, 0, W, 400);
    host->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->HasCursorMode());
    EXPECT_EQ(grid->GetHorzCount(), 6);

    // Escape outside cursor mode changes nothing.
    grid->SetViewText("kept");
    grid->HandleKey(Qt::Key_Escape);
    EXPECT_EQ(grid->GetViewText(), "kept");

    const int top = grid->GetHeaderRows();
    // The number is written straight into the grid, since the command takes it from column 0 of
    // the cursor's row and the show needs no snapshot for that.
    grid->GetGrid().SetCellText(top + 1, 0, "4");
    grid->SetCursorMode(true);
    grid->SetCurrentRow(1);
    grid->SetCurrentColumn(3);
    // Return in column 3 writes two commands divided by a carriage return: the snapshot alone,
    // then the snapshot with the Encoders keyword.
    grid->HandleKey(Qt::Key_Return);
    const QString snapshot = CommandKeywordText(KW_Snapshot);
    EXPECT_EQ(grid->GetViewText(), QStringLiteral("%1 4 \r %1 4 %2").arg(snapshot, CommandKeywordText(KW_Encoders)));
    // In cursor mode Escape leaves the mode, empties the view text and puts row and column back to
    // -1.
    grid->HandleKey(Qt::Key_Escape);
    EXPECT_FALSE(grid->IsCursorMode());
    EXPECT_EQ(grid->GetViewText(), "");
    EXPECT_EQ(grid->GetCurrentRow(), -1);
    EXPECT_EQ(grid->GetCurrentColumn(), -1);

    grid->m_ListKind = GridCueListC::KIND_GROUPS;
    // The kind has changed on a living grid, so a new layout is requested before the column count
    // is read.
    grid->m_Relayout = true;
    grid->RefreshElement();
    EXPECT_EQ(grid->GetHorzCount(), 2);
    // For groups, cursor row 1 is expected to read the cell two rows below the headers; for
    // snapshots it was one row below.
    grid->GetGrid().SetCellText(grid->GetHeaderRows() + 2, 0, "7");
    grid->SetCursorMode(true);
    grid->SetCurrentRow(1);
    const QString group = CommandKeywordText(KW_Group);
    // Column 0 repeats the group in the second command and adds Label. Column 1 ends with the Chan
    // keyword alone, so its second value is left empty and does not appear in the expected text.
    for (auto [column, last] : {std::pair{0, CommandKeywordText(KW_Label)}, {1, QString()}}) {
        grid->SetCurrentColumn(column);
        grid->HandleKey(Qt::Key_Return);
        const QString expected = column == 0 ? QStringLiteral("%1 7 \r %1 7 %2").arg(group, last)
                                             : QStringLiteral("%1 7 \r %2").arg(group, CommandKeywordText(KW_Chan));
        EXPECT_EQ(grid->GetViewText(), expected) << column;
    }

    // Kinds without cursor mode report no columns to move through.
    for (int kind : {1, 2, 3, 4, 6, 10, 27, 36}) {
        grid->m_ListKind = kind;
        EXPECT_FALSE(grid->HasCursorMode()) << kind;
        EXPECT_EQ(grid->GetHorzCount(), 0) << kind;
    }
    // Snapshots had a cursor mode above, yet in this mode the vertical count is 0 for the same
    // kind.
    grid->m_Mode = GridCueListC::MODE_FOLLOW_WORKSPACE;
    grid->m_ListKind = GridCueListC::KIND_SNAPSHOTS;
    EXPECT_EQ(grid->GetVertCount(), 0);
}

TEST_F(GridCueListTest, TheLastGridFreesTheSharedImages)
{
    // Counted relative to the grids that already exist, because the instance count is shared by
    // the whole process.
    const int before = GridCueListC::InstanceCount();
    auto first = std::make_unique<GridCueListC>(nullptr);
    auto second = std::make_unique<GridCueListC>(nullptr);
    EXPECT_EQ(GridCueListC::InstanceCount(), before + 2);
    EXPECT_TRUE(GridCueListC::SharedImagesLoaded());
    first.reset();
    EXPECT_TRUE(GridCueListC::SharedImagesLoaded());

    // The other still draws its pills: a fading cue in a tall list.
    MakeCue(3, 1);
    context.fading = {Cue(1)};
    MakeGrid(3, 300);
    const QImage shot = grid->grab().toImage();
    const QRect cell = grid->GetGrid().CellRect(grid->GetHeaderRows(), 0);
    // The pill covers the slot: many pixels lighter than the slot colour.
    int lit = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            lit += qGray(shot.pixel(x, y)) > 60 ? 1 : 0;
    EXPECT_GT(lit, 100);
    // The grid inside the host goes with it, which leaves second as the last grid made here.
    host.reset();
    second.reset();
    // The images can only be expected gone if no grid existed before the test.
    if (before == 0)
        EXPECT_FALSE(GridCueListC::SharedImagesLoaded());
}

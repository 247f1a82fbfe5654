// The grid of parked output addresses: blocks, the pieces of the boxes,
// the address texts, selection and slot styles, Enter and Escape, and the
// sizes too small for entries or blocks.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

#include "Console/Displays/Grids/GridDimmerDisplayC.h"

#include <Qt>

namespace {

// Adds the parked-address grid to the shared parameter fixture. The helpers count entry rows from
// 0 below the header rows and read what the last RefreshElement left in the cells, so a test that
// changes the context, scrolls or moves the cursor refreshes again before it looks.
class GridDimmerTest : public GridParamTest {
protected:
    using G = GridDimmerDisplayC;
    // Header, spacer and closing rows plus five entry rows.
    static constexpr int FIVE_ROWS = G::TABLE_ROOM + 5 * G::ROW_HEIGHT;

    // Replacing host deletes the previous host and, through Qt's parent ownership, the grid in it,
    // so a reference from an earlier call is dead after the next one.
    G& MakeDimmer(int width, int height)
    {
        host = std::make_unique<ParamHostC>(-1);
        host->resize(width, height);
        dimmer = new G(host.get());
        dimmer->setGeometry(0, 0, width, height);
        host->show();
        QCoreApplication::processEvents();
        dimmer->RefreshElement();
        return *dimmer;
    }
    QString Cell(int i, int column) const
    {
        QString text;
        dimmer->GetGrid().GetCellText(G::FIRST_DATA_ROW + i, column, text);
        return text;
    }
    int Style(int i, int column) const { return dimmer->GetCellStyle(G::FIRST_DATA_ROW + i, column); }
    // Collects the box pieces of column 1, the level column of the first block: 1 is a box of a
    // single row, 2 a top, 4 a middle, 3 a bottom and 0 no box.
    std::vector<int> Pieces(int rows) const
    {
        std::vector<int> pieces;
        pieces.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            pieces.push_back(Style(i, 1));
        return pieces;
    }

    G* dimmer = nullptr; // a child of host
};

TEST_F(GridDimmerTest, EntriesRunDownABlockAsJoinedBoxes)
{
    for (int address = 1; address <= 7; ++address)
        context.ParkAddress(address * 10, address);
    G& grid = MakeDimmer(G::BLOCK_WIDTH, FIVE_ROWS);
    ASSERT_EQ(grid.GetGrid().GetColumnCount(), G::BLOCK_COLUMNS);
    EXPECT_EQ(grid.GetVisibleVertCount(), 5);
    EXPECT_EQ(grid.GetVertCount(), 7);
    EXPECT_EQ(Pieces(5), (std::vector<int>{2, 4, 4, 4, 3}));
    EXPECT_EQ(Cell(0, 0), "10");
    EXPECT_EQ(Cell(4, 1), "5");

    // Only entries 5 and 6, counted from 0, are left in view. The box is cut to the visible rows,
    // so entry 5 becomes a top although the list runs on above it.
    grid.SetTopRow(5);
    grid.RefreshElement();
    EXPECT_EQ(Pieces(5), (std::vector<int>{2, 3, 0, 0, 0}));
    EXPECT_EQ(Cell(0, 0), "60");
    EXPECT_EQ(Cell(1, 0), "70");
    // These rows held addresses 30 to 50 before the scroll; the refresh has to blank both text and
    // style, or old entries would stay on screen.
    for (int i = 2; i < 5; ++i) {
        for (int column = 0; column < G::BLOCK_COLUMNS; ++column) {
            EXPECT_TRUE(Cell(i, column).isEmpty());
            EXPECT_EQ(Style(i, column), 0);
        }
    }

    grid.SetTopRow(6);
    grid.RefreshElement();
    EXPECT_EQ(Pieces(2), (std::vector<int>{1, 0}));

    // The index is the place in the whole list, whatever the top row: 30 is the third address. An
    // address that isn't parked gives 0, the same answer as the first entry.
    EXPECT_EQ(grid.GetChannelIndex(30), 2);
    EXPECT_EQ(grid.GetChannelIndex(31), 0);
}

TEST_F(GridDimmerTest, SecondBlockContinuesTheList)
{
    for (int address = 1; address <= 7; ++address)
        context.ParkAddress(address, 50.0);
    // Entry 5 goes to block 5 / 5 = 1, row 5 % 5 = 0, and the box starts anew there: address 6 is
    // a top and address 7 a bottom.
    MakeDimmer(2 * G::BLOCK_WIDTH, FIVE_ROWS);
    ASSERT_EQ(dimmer->GetVisibleVertCount(), 10);
    EXPECT_EQ(Cell(0, G::BLOCK_COLUMNS), "6");
    EXPECT_EQ(Style(0, G::BLOCK_COLUMNS + 1), G::PIECE_TOP);
    EXPECT_EQ(Style(1, G::BLOCK_COLUMNS + 1), G::PIECE_BOTTOM);
}

TEST_F(GridDimmerTest, AddressChannelAndParameterTexts)
{
    ASSERT_NE(Patch(5, "dimmer", 10, 10), nullptr);
    ASSERT_NE(Patch(6, "mover", 20, 22), nullptr);
    context.moving.insert(6);
    // The level is cut, not rounded: 42.7 shows as 42.
    context.ParkAddress(10, 42.7);
    context.ParkAddress(21, 100.0);
    context.ParkAddress(513, 5.0);
    MakeDimmer(G::BLOCK_WIDTH, FIVE_ROWS);
    // Address 10: a dimmer channel; 21: the mover's pan; 513 unpatched.
    EXPECT_EQ(Cell(0, 1), "42");
    EXPECT_EQ(Cell(0, 2), "5");
    EXPECT_EQ(Cell(0, 3), "Intens");
    EXPECT_EQ(Style(0, 0), G::SLOT_DIMMER);
    EXPECT_EQ(Cell(1, 2), "6");
    EXPECT_EQ(Cell(1, 3), "Pan");
    EXPECT_EQ(Style(1, 0), G::SLOT_FIXTURE);
    EXPECT_EQ(Cell(2, 0), "513");
    EXPECT_TRUE(Cell(2, 2).isEmpty());
    EXPECT_TRUE(Cell(2, 3).isEmpty());
    EXPECT_EQ(Style(2, 0), G::SLOT_DIMMER);

    // Relative numbering counts 512 addresses to a universe: 513 gives (513 - 1) / 512 + 1 = 2 and
    // (513 - 1) % 512 + 1 = 1.
    dimmer->m_AbsoluteAddresses = false;
    dimmer->RefreshElement();
    EXPECT_EQ(Cell(2, 0), "2 / 1");
}

TEST_F(GridDimmerTest, SelectedAddressesInParkModeOnly)
{
    context.ParkAddress(1, 10.0);
    context.ParkAddress(2, 20.0);
    context.ParkAddress(3, 30.0);
    // No channel is patched here; in park mode the numbers in the selection are read as output
    // addresses.
    context.selection.FindChannel(2, true);
    MakeDimmer(G::BLOCK_WIDTH, FIVE_ROWS);
    EXPECT_EQ(Style(1, 0), G::SLOT_DIMMER);
    EXPECT_EQ(Style(1, 1), G::PIECE_MIDDLE);

    context.kind = G::KIND_PARK;
    dimmer->RefreshElement();
    EXPECT_EQ(Style(1, 0), G::SLOT_DIMMER + 1);
    for (int column : {1, 2, 3})
        EXPECT_EQ(Style(1, column), G::PIECE_MIDDLE + G::PIECE_FRAME_STEP * G::FRAME_SELECTED);
    EXPECT_EQ(Style(0, 1), G::PIECE_TOP);

    // In cursor mode only the cursor's value cell is framed.
    dimmer->SetCursorMode(true);
    // Row 2 is address 3. Address 2 is still selected but loses its frame.
    dimmer->SetCurrentRow(2);
    dimmer->RefreshElement();
    EXPECT_EQ(Style(1, 1), G::PIECE_MIDDLE);
    EXPECT_EQ(Style(2, 1), G::PIECE_BOTTOM + G::PIECE_FRAME_STEP * G::FRAME_CURSOR);
    EXPECT_EQ(Style(2, 2), G::PIECE_BOTTOM);
}

TEST_F(GridDimmerTest, EnterBuildsTheAddressCommandAndEscapeEndsTheCursor)
{
    for (int address : {4, 12, 30})
        context.ParkAddress(address, 1.0);
    MakeDimmer(G::BLOCK_WIDTH, FIVE_ROWS);
    dimmer->HandleKey(Qt::Key_Return);
    EXPECT_TRUE(dimmer->GetViewText().isEmpty()) << "no cursor mode";

    dimmer->SetCursorMode(true);
    dimmer->SetCurrentRow(1);
    dimmer->HandleKey(Qt::Key_Return);
    const QString expected = CommandKeywordText(KW_Address) + " 12 " + CommandKeywordText(KW_At) + " ";
    EXPECT_EQ(dimmer->GetViewText(), expected);

    dimmer->SetCurrentRow(7);
    // Only three addresses are parked, so row 7 has no entry. The marker text tells an untouched
    // view text from a cleared one.
    dimmer->SetViewText("kept");
    dimmer->HandleKey(Qt::Key_Return);
    EXPECT_EQ(dimmer->GetViewText(), "kept") << "past the visible entries";

    dimmer->HandleKey(Qt::Key_Escape);
    EXPECT_FALSE(dimmer->IsCursorMode());
    EXPECT_EQ(dimmer->GetCurrentRow(), -1);
    EXPECT_EQ(dimmer->GetCurrentColumn(), -1);
    EXPECT_TRUE(dimmer->GetViewText().isEmpty());
}

TEST_F(GridDimmerTest, TooSmallOrWithoutAList)
{
    context.ParkAddress(1, 10.0);
    // The visible count is entry rows times blocks. At 80 high the four rows are header, spacer,
    // one entry and the closing row; at 389 wide five entry rows remain, but 5 * 0 blocks shows
    // none.
    struct SizeC {
        int width;
        int height;
        int columns;
        int rows;
        int visible;
    };
    // Below 80 high only the header and spacer; below 390 wide no block.
    for (const SizeC& size : {SizeC{G::BLOCK_WIDTH, 79, G::BLOCK_COLUMNS, 2, 0}, SizeC{G::BLOCK_WIDTH, 80, G::BLOCK_COLUMNS, 4, 1},
                              SizeC{389, FIVE_ROWS, 0, 8, 0}}) {
        MakeDimmer(size.width, size.height);
        EXPECT_EQ(dimmer->GetGrid().GetColumnCount(), size.columns) << size.width << "x" << size.height;
        EXPECT_EQ(dimmer->GetGrid().GetRowCount(), size.rows) << size.width << "x" << size.height;
        EXPECT_EQ(dimmer->GetVisibleVertCount(), size.visible) << size.width << "x" << size.height;
    }

    MakeDimmer(G::BLOCK_WIDTH, FIVE_ROWS);
    EXPECT_EQ(Cell(0, 0), "1");
    // Address 1 stays parked, but without a list the grid must count nothing and clear the cells
    // it filled before.
    context.hasParkedAddresses = false;
    dimmer->RefreshElement();
    EXPECT_TRUE(Cell(0, 0).isEmpty());
    EXPECT_EQ(Style(0, 0), 0);
    EXPECT_EQ(dimmer->GetVertCount(), 0);
}

TEST_F(GridDimmerTest, LinkedGridBringsTheGroupToTheSelectedAddress)
{
    context.ParkAddress(7, 10.0);
    context.kind = G::KIND_PARK;
    MakeDimmer(G::BLOCK_WIDTH, FIVE_ROWS);
    dimmer->m_Linked = true;
    context.selection.FindChannel(7, true);
    dimmer->RefreshElement();
    EXPECT_TRUE(context.synced.empty()) << "not an address command";
    // The grid has already seen 7 selected. Clearing and refreshing makes the next selection of 7
    // a change again.
    context.selection.Clear();
    dimmer->RefreshElement();
    context.targetsAddresses = true;
    context.selection.FindChannel(7, true);
    dimmer->RefreshElement();
    dimmer->RefreshElement();
    EXPECT_EQ(context.synced, std::vector<int>{7}) << "once per change of the selected address";
}

} // namespace

/*
 * Fills a grid with the parked addresses and paints the boxes behind the cells itself.
 * RefreshElement drives the work: when m_Relayout is set, BuildLayout recreates the cells from the
 * widget size, then DisplayDimmers walks the parked list from m_TopEntry and WriteEntry spreads
 * one entry over neighbouring cells. WriteEntry paints nothing; it leaves a style number per cell
 * in m_CellStyles, which drawCustomCellBackground decodes when the grid asks for a background. The
 * layout has to exist before the fill, because SetCellStyle drops styles for cells the grid does
 * not have.
 */
#include "Console/Displays/Grids/GridDimmerDisplayC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Grids/GridSetUp.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "Engine/Live/ParkedAddressC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>
#include <QResizeEvent>

#include <cstdint>

namespace {

const QColor kDgText(165, 155, 170);
const QColor kDgPanel(15, 25, 35);
const QColor kDgCursor(199, 139, 7);

// After the shared box skins.
constexpr std::array<GridSkinFileC, 1> kDgOwnSkins = {{
    {":/images/gridparam/channel.png", 12, 0, 0, 12, 6},
}};
static_assert(kGridBoxSkins.size() + kDgOwnSkins.size() == GridDimmerDisplayC::SKIN_COUNT);

// Indexes into m_Skins, so the values depend on the order in which LoadSkins fills the array: 0 to
// 11 come from the shared box skins, 12 is the display's own skin.
enum DgSkin : std::size_t {
    DG_FRAME = 0,
    DG_MIDDLE = 4,
    DG_TOP_LEFT = 5,
    DG_TOP_RIGHT = 6,
    DG_BOTTOM_LEFT = 7,
    DG_BOTTOM_RIGHT = 8,
    DG_LEFT_END = 9,
    DG_RIGHT_END = 10,
    DG_LINE = 11,
    DG_SLOT = 12,
};

// The box piece by column in the block (value = left edge, channel =
// middle, parameter = right edge) and piece (none, single, top, bottom,
// middle).
constexpr std::size_t kDgSkinOf[3][5] = {
    {DG_MIDDLE, DG_LEFT_END, DG_TOP_LEFT, DG_BOTTOM_LEFT, DG_MIDDLE},
    {DG_MIDDLE, DG_MIDDLE, DG_MIDDLE, DG_MIDDLE, DG_MIDDLE},
    {DG_MIDDLE, DG_RIGHT_END, DG_TOP_RIGHT, DG_BOTTOM_RIGHT, DG_MIDDLE},
};

// Fonts 1..5, all Arial: size and weight code (1 normal, 3 bold).
constexpr std::array<std::array<int, 2>, 5> kDgFonts = {{{12, 3}, {11, 3}, {11, 1}, {8, 1}, {8, 3}}};
// Font numbers count from 1, so font 1 is the first kDgFonts entry (size 12, bold) and font 4 the
// fourth (size 8, normal).
constexpr int kDgHeaderFont = 1;
constexpr int kDgAddressFont = 2;
constexpr int kDgNameFont = 3;
constexpr int kDgSmallNameFont = 4;
constexpr int kDgDefaultCellFont = 3;
constexpr int kDgNameMargins = 1;
constexpr int kDgLongName = 14;

// Block columns and their widths; texts of category 23 for the heads.
enum DgColumn : int { DG_ADDRESS = 0, DG_VALUE = 1, DG_CHANNEL = 2, DG_PARAMETER = 3, DG_GAP = 4 };
// The widths must add up to BLOCK_WIDTH (80 + 90 + 90 + 120 + 10 = 390), since the background is
// placed by BLOCK_WIDTH and the cells by these widths.
constexpr std::array<int, GridDimmerDisplayC::BLOCK_COLUMNS> kDgWidths = {80, 90, 90, 120, 10};
constexpr int kDgHeadTexts = 23;
constexpr std::array<int, 4> kDgHeadIndexes = {6, 66, 67, 68};

// Background geometry.
constexpr int kDgFrameTop = 30;
// Added to an inclusive corner, so the frame is 380 pixels wide: a block without its 10 pixel gap.
constexpr int kDgFrameWidth = 379;
constexpr int kDgFrameBottomExtra = 49;
// The last pixel column of the 80 pixel address column, which puts the line just before the value
// cells.
constexpr int kDgLineX = 79;
constexpr int kDgLineBottomExtra = 47;
constexpr int kDgSlotInsetX = 12;
constexpr int kDgSlotInsetY = 2;
constexpr int kDgBoxOuterInset = 5;
constexpr int kDgBoxInnerInset = 1;
constexpr int kDgUniverseSize = 512;

// Both corners belong to the rectangle, so equal x values give a strip one pixel wide, as the
// separator line uses.
QRect DgCorners(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); }

// The relative form counts both parts from 1, hence the shift by one before dividing: 512 gives "1
// / 512" and 513 gives "2 / 1".
QString DgAddressText(int address, bool absolute)
{
    if (absolute)
        return QString::number(address);
    return QStringLiteral("%1 / %2").arg((address - 1) / kDgUniverseSize + 1).arg((address - 1) % kDgUniverseSize + 1);
}

// The result points into the list itself, so callers take the context lock first and keep it while
// they use the map. Null means there is no list, which is different from an empty one.
const ShowObjectListC::ObjectMap* DgParkedEntries(IDisplayContextC& context)
{
    const ShowObjectListC* list = context.ParkedAddresses();
    return list != nullptr ? &list->Objects() : nullptr;
}

} // namespace

GridDimmerDisplayC::GridDimmerDisplayC(QWidget* parent) : DisplayC(parent), m_Grid(this)
{
    LoadSkins();
    SetUpGrid();
    // The signals are connected before the first refresh, which already asks the grid to redraw.
    // m_Relayout starts as true, so that refresh also builds the layout.
    connect(&m_Grid, &QGridControl::drawCustomBackground, this, &GridDimmerDisplayC::drawCustomBackground);
    connect(&m_Grid, &QGridControl::drawCustomCellBackground, this, &GridDimmerDisplayC::drawCustomCellBackground);
    RefreshElement();
}

// m_Skins and m_CellStyles are declared after m_Grid and so are destroyed before it; cutting the
// signals first keeps a late drawing signal from reaching members that are gone.
GridDimmerDisplayC::~GridDimmerDisplayC() { disconnect(&m_Grid, nullptr, this, nullptr); }

void GridDimmerDisplayC::LoadSkins()
{
    LoadGridSkins(kGridBoxSkins, m_Skins.data());
    LoadGridSkins(kDgOwnSkins, m_Skins.data() + kGridBoxSkins.size());
}

void GridDimmerDisplayC::SetUpGrid()
{
    m_Grid.SetTextColor(kDgText);
    m_Grid.SetBackgroundColor(Qt::transparent);
    m_Grid.SetDefaultRowHeight(ROW_HEIGHT);
    m_Grid.SetStaticLayout(true);
    AddArialFonts(m_Grid, kDgFonts);
    m_Grid.SetDefaultFont(kDgDefaultCellFont);
    // This becomes margin record 1, the number kDgNameMargins refers to.
    m_Grid.AddMargins(new MarginsC(5, 5, 0, 0));
}

// Returns 0 while the display is too narrow for a block, so callers that divide by the result must
// check it first.
int GridDimmerDisplayC::RowsPerBlock() const
{
    const int blocks = Blocks();
    return blocks > 0 ? m_VisibleEntries / blocks : 0;
}

// ---- DisplayC --------------------------------------------------------------------------------

void GridDimmerDisplayC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    if (width() == 0 || height() == 0)
        return;
    // The size must be set and m_Relayout raised before the refresh, and linked displays are told
    // last, when the visible counts already match the new size.
    m_Grid.setGeometry(0, 0, width(), height());
    m_Relayout = true;
    RefreshElement();
    if (m_Linked)
        DisplayServicesC::Context().UpdateLinkedDisplay(this);
}

int GridDimmerDisplayC::GetVertCount() const
{
    IDisplayContextC& context = DisplayServicesC::Context();
    ScopedTrackedLockC lock(context.Lock(), "GridDimmerDisplayC GetVertCount");
    const ShowObjectListC::ObjectMap* entries = DgParkedEntries(context);
    return entries != nullptr ? static_cast<int>(entries->size()) : 0;
}

// Position of the address in the list's key order, found by counting from the start. An address
// that is not parked gives 0, the same answer as the first entry, so the result cannot be used to
// test for presence.
int GridDimmerDisplayC::GetChannelIndex(int address) const
{
    IDisplayContextC& context = DisplayServicesC::Context();
    ScopedTrackedLockC lock(context.Lock(), "GridDimmerDisplayC GetChannelIndex");
    const ShowObjectListC::ObjectMap* entries = DgParkedEntries(context);
    if (entries == nullptr)
        return 0;
    // The map is keyed by double, hence the conversion.
    const auto at = entries->find(static_cast<double>(address));
    return at != entries->end() ? static_cast<int>(std::distance(entries->begin(), at)) : 0;
}

void GridDimmerDisplayC::RefreshElement()
{
    // Remembered up front because it also decides the redraw at the end: rebuilt cells need a full
    // redraw, a mere refill an incremental one.
    const bool relayout = m_Relayout;
    if (relayout)
        BuildLayout();
    // BuildLayout leaves 0 here when no entry row or no block fits, and then there is nothing to
    // fill.
    if (m_VisibleEntries != 0)
        DisplayDimmers();
    m_Grid.RecalcLayout();
    m_Grid.Redraw(relayout ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    m_Relayout = false;
}

void GridDimmerDisplayC::HandleKey(int key)
{
    if (!m_CursorMode)
        return;
    if (key == Qt::Key_Return) {
        // Entries run down a block before moving to the next one. With 10 rows, an entry 23 places
        // below the top is in block 2, row 3, so its address is read from grid row 5, column 10.
        const int j = m_CurrentEntry - m_TopEntry;
        const int rows = RowsPerBlock();
        if (j < 0 || j >= m_VisibleEntries || Blocks() == 0 || rows == 0)
            return;
        QString address;
        m_Grid.GetCellText(m_FirstDataRow + j % rows, BLOCK_COLUMNS * (j / rows), address);
        m_ViewText = CommandKeywordText(KW_Address) + QLatin1Char(' ');
        // The address is taken as the cell shows it, so it may be in the "2 / 1" form. An empty
        // cell leaves just the keyword and a space.
        if (!address.isEmpty())
            m_ViewText += address + QLatin1Char(' ') + CommandKeywordText(KW_At) + QLatin1Char(' ');
    } else if (key == Qt::Key_Escape) {
        m_CursorMode = false;
        m_CurrentEntry = -1;
        m_CurrentColumn = -1;
        m_ViewText.clear();
    }
}

// ---- layout and fill -------------------------------------------------------------------------

void GridDimmerDisplayC::BuildLayout()
{
    // Updates stay off while rows and columns are replaced, so both ways out of this method have
    // to turn them on again.
    m_Grid.SetUpdatesEnabled(false);
    m_Grid.DeleteAllRows();
    // Styles belong to the old cells; SetCellStyle sizes the table again when the first style is
    // written.
    m_CellStyles.clear();
    // Only whole blocks are shown: a width of 800 gives 2 blocks and leaves 20 pixels unused, a
    // width below 390 gives none.
    const int blocks = width() / BLOCK_WIDTH;
    for (int block = 0; block < blocks; ++block) {
        for (int column = 0; column < BLOCK_COLUMNS; ++column)
            m_Grid.InsertColumn(block * BLOCK_COLUMNS + column, kDgWidths[static_cast<std::size_t>(column)], 0,
                                Qt::AlignCenter, Qt::transparent, kDgText, -1);
    }
    m_Grid.InsertRow(0, ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, kDgText, -1);
    m_Grid.SetRowHeight(0, ROW_HEIGHT);
    m_Grid.SetRowFont(0, kDgHeaderFont);
    m_Grid.InsertRow(1, SPACER_HEIGHT, Qt::AlignCenter, Qt::transparent, kDgText, -1);
    for (int block = 0; block < blocks; ++block) {
        // There are four heads for five columns, so the gap column stays without text.
        for (std::size_t column = 0; column < kDgHeadIndexes.size(); ++column)
            m_Grid.SetCellText(0, block * BLOCK_COLUMNS + static_cast<int>(column),
                               GetText(kDgHeadTexts, kDgHeadIndexes[column]));
    }
    m_FirstDataRow = FIRST_DATA_ROW;
    const int h = height() - TABLE_ROOM;
    // Not even one entry row fits. The zero counts make RefreshElement skip the fill, and
    // scrolling starts again from the first entry.
    if (h < ROW_HEIGHT) {
        m_VisibleEntries = 0;
        m_VisibleCount = 0;
        m_TopEntry = 0;
        m_VisibleColumns = 0;
        m_LeftColumn = 0;
        m_Grid.SetUpdatesEnabled(true);
        return;
    }
    // A height of 400 leaves 350 for entries, which is 11 rows; with 2 blocks that makes 22
    // visible entries.
    const int rows = h / ROW_HEIGHT;
    for (int i = 0; i < rows; ++i)
        m_Grid.InsertRow(m_FirstDataRow + i, ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, kDgText, -1);
    m_Grid.InsertRow(m_FirstDataRow + rows, SPACER_HEIGHT, Qt::AlignCenter, Qt::transparent, kDgText, -1);
    m_VisibleEntries = rows * blocks;
    m_VisibleColumns = 1;
    m_VisibleCount = rows * blocks;
    m_Grid.SetUpdatesEnabled(true);
}

void GridDimmerDisplayC::DisplayDimmers()
{
    const int blocks = Blocks();
    if (blocks == 0)
        return;
    const int rows = m_VisibleEntries / blocks;
    IDisplayContextC& context = DisplayServicesC::Context();
    // Held to the end of the method, because the entries, the selection records and the iterator
    // are used until the last cell is written. WriteEntry takes no lock of its own and relies on
    // this one.
    ScopedTrackedLockC lock(context.Lock(), "GridDimmerDisplayC DisplayDimmers");
    const bool parkMode = context.ContextKind() == KIND_PARK;
    const bool addressMode = parkMode && context.TargetsAddresses();
    const ShowObjectListC::ObjectMap* entries = DgParkedEntries(context);
    if (entries == nullptr) {
        for (int block = 0; block < blocks; ++block) {
            for (int i = 0; i < rows; ++i)
                ClearCells(m_FirstDataRow + i, block * BLOCK_COLUMNS);
        }
        return;
    }
    const ChannelLevelListC* selection = context.Selection();
    const ChannelLevelC* first = selection != nullptr ? selection->FirstRecord() : nullptr;
    // In address mode the channel number of a selection record is an output address. -1 stands for
    // no selection.
    const int selected = first != nullptr ? first->GetChannel() : -1;
    // Linked displays follow only a change of the selection, so a refresh with the same address
    // does not pull them back after the user has scrolled. Cursor mode suspends this.
    if (addressMode && m_Linked && !m_CursorMode && selected != -1 && selected != m_LastSelectedAddress) {
        DisplayC* owner = FindParentDisplay(this);
        context.SyncLinkedDisplays(owner != nullptr ? owner : this, selected);
    }
    // Updated even when nothing was synchronised: a selection made in cursor mode does not cause a
    // late jump afterwards, and clearing the selection lets the same address trigger again.
    m_LastSelectedAddress = selected;

    const int total = static_cast<int>(entries->size());
    auto next = entries->begin();
    int index = 0;
    // Stops at the end of the list if it has shrunk below m_TopEntry; the loops below then clear
    // the cells.
    for (; index < m_TopEntry && next != entries->end(); ++index)
        ++next;
    for (int block = 0; block < blocks; ++block) {
        const int blockFirst = block * rows + m_TopEntry;
        for (int i = 0; i < rows; ++i) {
            const int row = m_FirstDataRow + i;
            const int column = block * BLOCK_COLUMNS;
            if (next == entries->end()) {
                // Cells keep their contents between layouts, so places past the last entry have to
                // be emptied or they would go on showing removed addresses.
                ClearCells(row, column);
                continue;
            }
            // The address comes from the key, so an entry without an object is still listed, with
            // value 0.
            const auto* parked = static_cast<const ParkedAddressC*>(next->second);
            const int address = static_cast<int>(next->first);
            const double value = parked != nullptr ? parked->GetLevel() : 0.0;
            // The remaining count is taken from the top of the block, not from the current row.
            // With 21 entries and 10 rows, the third block starts at entry 20 and gets 1, which
            // marks a box of a single row.
            WriteEntry(row, column, index, address, value, total - blockFirst, i == rows - 1, index == total - 1,
                       parkMode, addressMode);
            ++next;
            ++index;
        }
    }
}

void GridDimmerDisplayC::WriteEntry(int row, int column, int entry, int address, double value, int remaining,
                                    bool lastRow, bool lastEntry, bool parkMode, bool addressMode)
{
    (void)addressMode;
    IDisplayContextC& context = DisplayServicesC::Context();
    const ChannelLevelListC* selection = context.Selection();
    // Selection records are compared with addresses, so the mark is given in park mode alone.
    const bool selected = parkMode && selection != nullptr && selection->FindChannel(address) != nullptr;
    QString name;
    bool addressFormat = true;
    const int channel = DescribeAddress(static_cast<std::uint32_t>(address), name, addressFormat);
    // For a patched address the two flags are compared: different values give the plain number,
    // equal values the "universe / slot" form. An unpatched address follows m_AbsoluteAddresses
    // alone.
    const bool absolute = channel > 0 ? addressFormat != m_AbsoluteAddresses : m_AbsoluteAddresses;
    // An unpatched address counts as a dimmer, and the test order keeps IsConventional from being
    // asked about a channel number that is not positive.
    const bool dimmer = channel <= 0 || context.IsConventional(channel);

    m_Grid.SetCellText(row, column + DG_ADDRESS, DgAddressText(address, absolute));
    // Gives 1 or 2 for a fixture and 5 or 6 for a dimmer, the higher one when selected. 0 stays
    // free to mean an empty slot.
    SetCellStyle(row, column + DG_ADDRESS, (dimmer ? SLOT_DIMMER : SLOT_FIXTURE) + (selected ? 1 : 0));
    m_Grid.SetCellTextColor(row, column + DG_ADDRESS, Qt::white);
    m_Grid.SetCellFont(row, column + DG_ADDRESS, kDgAddressFont);

    int piece = PIECE_MIDDLE;
    const int rowInBlock = row - m_FirstDataRow;
    // The order of the tests matters: a lone entry is also in the first row and is also the last
    // entry, so it has to be recognised first.
    if (remaining == 1)
        piece = PIECE_SINGLE;
    else if (rowInBlock == 0)
        piece = PIECE_TOP;
    else if (lastRow || lastEntry)
        piece = PIECE_BOTTOM;
    int valueFrame = 0;
    int otherFrame = 0;
    // Cursor mode hides the selection marks, and the cursor frame goes on the value cell alone,
    // while a selection frames the three box cells together.
    if (m_CursorMode) {
        valueFrame = entry == m_CurrentEntry ? FRAME_CURSOR : 0;
    } else if (selected) {
        valueFrame = FRAME_SELECTED;
        otherFrame = FRAME_SELECTED;
    }
    // The fraction is cut off, not rounded: 49.9 is shown as 49.
    m_Grid.SetCellText(row, column + DG_VALUE, QString::number(static_cast<int>(value)));
    m_Grid.SetCellTextColor(row, column + DG_VALUE, Qt::white);
    // Piece and frame share one number: a top piece (2) with the selected frame (1) is stored as
    // 7, and drawing gets them back with % and /.
    SetCellStyle(row, column + DG_VALUE, piece + PIECE_FRAME_STEP * valueFrame);

    m_Grid.SetCellText(row, column + DG_CHANNEL, channel >= 1 ? QString::number(channel) : QString());
    m_Grid.SetCellTextColor(row, column + DG_CHANNEL, kDgText);
    SetCellStyle(row, column + DG_CHANNEL, piece + PIECE_FRAME_STEP * otherFrame);

    m_Grid.SetCellText(row, column + DG_PARAMETER, name);
    m_Grid.SetCellTextColor(row, column + DG_PARAMETER, kDgText);
    SetCellStyle(row, column + DG_PARAMETER, piece + PIECE_FRAME_STEP * otherFrame);
    m_Grid.SetCellMargins(row, column + DG_PARAMETER, kDgNameMargins);
    // Names of 15 characters or more switch to the small font.
    m_Grid.SetCellFont(row, column + DG_PARAMETER, name.size() > kDgLongName ? kDgSmallNameFont : kDgNameFont);
}

void GridDimmerDisplayC::ClearCells(int row, int firstColumn)
{
    for (int column = firstColumn; column < firstColumn + BLOCK_COLUMNS; ++column) {
        m_Grid.SetCellText(row, column, QString());
        m_Grid.SetCellTextColor(row, column, Qt::transparent);
        SetCellStyle(row, column, 0);
    }
}

// The table is sized on the first write after a layout, so a row or column it does not hold yet
// reads as 0, the empty style.
int GridDimmerDisplayC::GetCellStyle(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_CellStyles.size()))
        return 0;
    const std::vector<int>& styles = m_CellStyles[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<int>(styles.size()) ? styles[static_cast<std::size_t>(column)] : 0;
}

void GridDimmerDisplayC::SetCellStyle(int row, int column, int style)
{
    // Checked against the grid rather than the table, as the table may still be empty and grows to
    // the grid's size below.
    if (row < 0 || column < 0 || row >= m_Grid.GetRowCount() || column >= m_Grid.GetColumnCount())
        return;
    if (row >= static_cast<int>(m_CellStyles.size()))
        m_CellStyles.resize(static_cast<std::size_t>(m_Grid.GetRowCount()));
    std::vector<int>& styles = m_CellStyles[static_cast<std::size_t>(row)];
    if (column >= static_cast<int>(styles.size()))
        styles.resize(static_cast<std::size_t>(m_Grid.GetColumnCount()), 0);
    styles[static_cast<std::size_t>(column)] = style;
}

// ---- drawing ---------------------------------------------------------------------------------

void GridDimmerDisplayC::drawCustomBackground(QPainter& painter)
{
    if (width() == 0 || height() == 0)
        return;
    painter.fillRect(rect(), Qt::black);
    const int rows = RowsPerBlock();
    for (int block = 0; block < Blocks(); ++block) {
        const int x = BLOCK_WIDTH * block;
        // The bottom edge falls on the last pixel of the closing spacer: with 11 rows that is 30 +
        // 10 + 330 + 10 - 1 = 379, and 11 x 30 + 49 gives the same.
        m_Skins[DG_FRAME].Paint(&painter, DgCorners(x, kDgFrameTop, x + kDgFrameWidth, rows * ROW_HEIGHT + kDgFrameBottomExtra),
                                0);
        m_Skins[DG_LINE].Paint(&painter, DgCorners(x + kDgLineX, kDgFrameTop, x + kDgLineX, rows * ROW_HEIGHT + kDgLineBottomExtra),
                               0);
    }
}

void GridDimmerDisplayC::drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect)
{
    if (Blocks() == 0)
        return;
    if (row == 0) {
        painter.fillRect(rect, Qt::black);
        return;
    }
    // The spacer rows above and below the entries are left alone, so the frame painted behind them
    // stays visible.
    if (row < m_FirstDataRow || row >= m_FirstDataRow + RowsPerBlock())
        return;
    const int inBlock = column % BLOCK_COLUMNS;
    if (inBlock == DG_GAP)
        return;
    const int style = GetCellStyle(row, column);
    if (inBlock == DG_ADDRESS) {
        const QRect slot = rect.adjusted(kDgSlotInsetX, kDgSlotInsetY, -kDgSlotInsetX, -kDgSlotInsetY);
        painter.fillRect(slot, kDgPanel);
        // Styles start at 1 while image frames start at 0, so a selected dimmer, style 6, uses
        // frame 5.
        if (style != 0)
            m_Skins[DG_SLOT].Paint(&painter, slot, style - 1);
        return;
    }
    const int piece = style % PIECE_FRAME_STEP;
    const int frame = style / PIECE_FRAME_STEP;
    QRect image = rect;
    // The wide inset goes on the outer side of the box, left of the value and right of the
    // parameter, to keep its ends clear of the block's edges.
    if (inBlock == DG_VALUE)
        image.adjust(kDgBoxOuterInset, 0, -kDgBoxInnerInset, 0);
    else if (inBlock == DG_PARAMETER)
        image.adjust(kDgBoxInnerInset, 0, -kDgBoxOuterInset, 0);
    else
        image.adjust(kDgBoxInnerInset, 0, -kDgBoxInnerInset, 0);
    QRect fill = rect;
    if (column == m_Grid.GetColumnCount() - 1)
        fill.setRight(rect.right() - 2);
    else if (inBlock == DG_PARAMETER)
        fill.setRight(rect.right() - 1);
    painter.fillRect(fill, kDgPanel);
    if (piece == PIECE_NONE) {
        if (frame == FRAME_CURSOR)
            painter.fillRect(image, kDgCursor);
        return;
    }
    // Address and gap columns have returned by now, so the first index is 0 to 2; the piece is 0
    // to 4 through the remainder.
    const std::size_t skin =
        kDgSkinOf[static_cast<std::size_t>(inBlock - DG_VALUE)][static_cast<std::size_t>(piece)];
    m_Skins[skin].Paint(&painter, image, frame);
}

// The blind spreadsheet's backgrounds: the frame around the table, the
// separators between channels and categories, the channel heads, the row
// labels and the boxes that join a channel category's cells across the
// rows.

#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"

#include <QPainter>

namespace {

const QColor kVdPanel(15, 25, 35);
const QColor kVdHighlight(199, 139, 7);

enum VdSkin : std::size_t {
    VD_NONE = 0, // no box (the frame skin is never a box piece)
    VD_FRAME = 0,
    VD_SINGLE = 1,
    VD_TOP = 2,
    VD_BOTTOM = 3,
    VD_MIDDLE = 4,
    VD_TOP_LEFT = 5,
    VD_TOP_RIGHT = 6,
    VD_BOTTOM_LEFT = 7,
    VD_BOTTOM_RIGHT = 8,
    VD_LEFT_END = 9,
    VD_RIGHT_END = 10,
    VD_LINE = 11,
    VD_CHANNEL = 12,
    VD_CHANNEL_DEVICE = 13,
    VD_LABEL = 14,
};

// By piece (none, single, top, bottom, middle) and place (alone, left end,
// right end, middle): the skin, the insets and the second-text margins.
struct VdBoxC {
    std::size_t skin;
    int left;
    int right;
    int margins;
};
// The first index is the piece left after dividing the tag by PIECE_STATE_STEP, the second the
// numeric value of PlaceC, so rows and columns must keep the order of those enums. An inset of 0
// lets a box run to the cell's edge and meet its neighbour: a single-row box at the left end is
// inset 5 on the left and 0 on the right.
constexpr VdBoxC kVdBoxes[5][4] = {
    {{VD_NONE, 5, 5, 4}, {VD_NONE, 5, 1, 3}, {VD_NONE, 1, 5, 4}, {VD_NONE, 1, 1, 2}},
    {{VD_SINGLE, 5, 5, 4}, {VD_LEFT_END, 5, 0, 2}, {VD_RIGHT_END, 0, 5, 4}, {VD_MIDDLE, 0, 0, 2}},
    {{VD_TOP, 5, 5, 4}, {VD_TOP_LEFT, 5, 0, 2}, {VD_TOP_RIGHT, 0, 5, 4}, {VD_MIDDLE, 0, 0, 2}},
    {{VD_BOTTOM, 5, 5, 4}, {VD_BOTTOM_LEFT, 5, 0, 2}, {VD_BOTTOM_RIGHT, 0, 5, 4}, {VD_MIDDLE, 0, 0, 2}},
    {{VD_MIDDLE, 5, 5, 4}, {VD_MIDDLE, 5, 0, 2}, {VD_MIDDLE, 0, 5, 4}, {VD_MIDDLE, 0, 0, 2}},
};

constexpr int kVdFrameTop = 23;
constexpr int kVdFrameRightTrim = 17;
constexpr int kVdSpacerLastPixel = 9;
constexpr int kVdLabelSeparator = 83;
constexpr int kVdFirstSeparator = 184;
constexpr int kVdDeviceStripTop = 23;

// A rectangle from inclusive corners.
QRect VdCorners(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); }

// The parameter is left out on purpose of the test, so different parameters of one channel
// category join; a null entry matches nothing, not even another null.
bool VdSameBox(const GridPreviewSpreadsheetC::ColumnEntryC* a, const GridPreviewSpreadsheetC::ColumnEntryC* b)
{
    return a != nullptr && b != nullptr && a->channel == b->channel && a->category == b->category;
}

} // namespace

// Grid column 1 shows entry m_LeftColumn, so with m_LeftColumn 4, column 2 is entry 5 and its
// neighbours are 4 and 6. Only neighbours inside the grid count: a box cut off by scrolling is
// closed at the grid's edge.
GridPreviewSpreadsheetC::PlaceC GridPreviewSpreadsheetC::PlaceOf(int column) const
{
    const int last = m_Grid.GetColumnCount() - 1;
    const ColumnEntryC* own = GetColumnEntry(m_LeftColumn + column - 1);
    const bool left = column > 1 && VdSameBox(own, GetColumnEntry(m_LeftColumn + column - 2));
    const bool right = column < last && VdSameBox(own, GetColumnEntry(m_LeftColumn + column));
    if (left && right)
        return PlaceC::Middle;
    if (right)
        return PlaceC::LeftEnd;
    if (left)
        return PlaceC::RightEnd;
    return PlaceC::Alone;
}

void GridPreviewSpreadsheetC::SetBoxMargins(int row, int column, int tag)
{
    const VdBoxC& box = kVdBoxes[tag % PIECE_STATE_STEP][static_cast<std::size_t>(PlaceOf(column))];
    m_Grid.SetCellSubTextMargins(row, column, box.margins);
}

void GridPreviewSpreadsheetC::drawCustomBackground(QPainter& painter)
{
    const QRect r = m_Grid.rect();
    if (r.isEmpty())
        return;
    // Painted before the column and row check, so a grid without cells still turns black.
    painter.fillRect(r, Qt::black);
    const int columns = m_Grid.GetColumnCount();
    if (columns <= 0 || m_Grid.GetRowCount() == 0)
        return;
    const int right = CHANNEL_COLUMN_WIDTH * columns - kVdFrameRightTrim;
    // The frame ends 9 pixels into the spacer row below the data: with 3 data rows from row 2 on,
    // at 5 * ROW_HEIGHT + 9.
    const int bottom = ROW_HEIGHT * (m_VisibleDataRows + m_FirstDataRow) + kVdSpacerLastPixel;
    m_Skins[VD_FRAME].Paint(&painter, VdCorners(0, kVdFrameTop, right, bottom), 0);
    auto separator = [&](int x) { m_Skins[VD_LINE].Paint(&painter, VdCorners(x, kVdFrameTop, x, bottom - 2), 0); };
    separator(kVdLabelSeparator);
    // Step i compares the entries of grid columns i + 1 and i + 2. With 5 grid columns i runs from
    // 0 to 2, and the last pair is columns 3 and 4.
    for (int i = 0; i <= columns - 3; ++i) {
        const ColumnEntryC* a = GetColumnEntry(m_LeftColumn + i);
        const ColumnEntryC* b = GetColumnEntry(m_LeftColumn + i + 1);
        if (a != nullptr && b != nullptr && (a->channel != b->channel || a->category != b->category))
            separator(kVdFirstSeparator + CHANNEL_COLUMN_WIDTH * i);
    }
}

void GridPreviewSpreadsheetC::drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect)
{
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    const int lastColumn = m_Grid.GetColumnCount() - 1;
    const int spacer = m_FirstDataRow + m_VisibleDataRows;
    const int tag = GetCellTag(row, column);
    // Column 0 is handled before the row tests, so heads and spacers are not drawn in the label
    // column.
    if (column == 0) {
        if (m_FirstDataRow == 0 || row < m_FirstDataRow || row >= spacer)
            return;
        const QRect label = VdCorners(x1 + 6, y1 + 2, x2 - 4, y2 - 2);
        if (tag == LABEL_CLEARED)
            painter.fillRect(label, kVdPanel);
        else
            m_Skins[VD_LABEL].Paint(&painter, label, tag == LABEL_MARKED ? 0 : 2);
        return;
    }
    if (row == 0) {
        if (tag <= HEAD_LAST_SELECTED) {
            m_Skins[VD_CHANNEL].Paint(&painter, rect, tag);
        } else {
            m_Skins[VD_CHANNEL].Paint(&painter, rect, tag - HEAD_DEVICE);
            m_Skins[VD_CHANNEL_DEVICE].Paint(&painter, VdCorners(x1, y1 + kVdDeviceStripTop, x2, y2),
                                             tag - HEAD_DEVICE);
        }
        return;
    }
    if (row == 1 || row == spacer) {
        const bool lastSpacer = row == spacer && column == lastColumn;
        painter.fillRect(lastSpacer ? VdCorners(x1 + 2, y1 + 2, x2 - 10, y2 - 4)
                                    : VdCorners(x1 + 2, y1 + 2, x2 - 2, y2 - 2),
                         kVdPanel);
        return;
    }
    if (row < m_FirstDataRow || row >= spacer)
        return;
    // Undoes the packing of the fill: a tag of PIECE_TOP + PIECE_STATE_STEP gives piece PIECE_TOP
    // and state 1.
    const int piece = tag % PIECE_STATE_STEP;
    const int state = tag / PIECE_STATE_STEP;
    const PlaceC place = PlaceOf(column);
    const VdBoxC& box = kVdBoxes[piece][static_cast<std::size_t>(place)];
    // The panel is trimmed on the right where a box ends, by 1 pixel, or by 2 in the last column;
    // inside a box it reaches the cell's edge.
    QRect fill = VdCorners(x1 + 1, y1, x2, y2);
    if (column == lastColumn)
        fill.setRight(x2 - 2);
    else if (place == PlaceC::Alone || place == PlaceC::RightEnd)
        fill.setRight(x2 - 1);
    painter.fillRect(fill, kVdPanel);
    const QRect inset = VdCorners(x1 + box.left, y1, x2 - box.right, y2);
    // The test is on the piece and not on the skin, because VD_NONE has the same value as VD_FRAME
    // and would paint the frame. Without a box only the cursor shows, as a flat fill.
    if (piece != PIECE_NONE)
        m_Skins[box.skin].Paint(&painter, inset, state);
    else if (state == STATE_CURSOR)
        painter.fillRect(inset, kVdHighlight);
}

// The parameter grid's background and cell backgrounds: the table frame,
// the category separators, the channel cell faces and the boxes that join
// a device's parameter cells across its rows.

#include "Console/Displays/Grids/GridParamDisplayC.h"

#include "Controls/TextContrast.h"

#include <QPainter>

namespace {

const QColor kPwPanel(15, 25, 35);
const QColor kPwCursor(199, 139, 7);
// The fills of the box skins' selected and cursor frames.
const QColor kPwSelectedBox(70, 52, 12);
const QColor kPwCursorBox(40, 60, 90);

// The values index m_Skins, so each must stay below SKIN_COUNT and match the piece held in that
// slot.
enum PwSkin : std::size_t {
    PW_NONE = 0, // no box (the frame skin is never a box piece)
    PW_FRAME = 0,
    PW_SINGLE = 1,
    PW_TOP = 2,
    PW_BOTTOM = 3,
    PW_MIDDLE = 4,
    PW_TOP_LEFT = 5,
    PW_TOP_RIGHT = 6,
    PW_BOTTOM_LEFT = 7,
    PW_BOTTOM_RIGHT = 8,
    PW_LEFT_END = 9,
    PW_RIGHT_END = 10,
    PW_LINE = 11,
    PW_CHANNEL = 12,
};

// The box piece of a cell by its place (alone, left end, right end, middle)
// and its piece (none, single, top, bottom, middle).
constexpr std::size_t kPwSkinOf[4][5] = {
    {PW_NONE, PW_SINGLE, PW_TOP, PW_BOTTOM, PW_MIDDLE},
    {PW_NONE, PW_LEFT_END, PW_TOP_LEFT, PW_BOTTOM_LEFT, PW_MIDDLE},
    {PW_NONE, PW_RIGHT_END, PW_TOP_RIGHT, PW_BOTTOM_RIGHT, PW_MIDDLE},
    {PW_NONE, PW_MIDDLE, PW_MIDDLE, PW_MIDDLE, PW_MIDDLE},
};

constexpr int kPwFrameRight = 21;
constexpr int kPwSeparatorTop = 32;
constexpr int kPwSeparatorBottom = 28;
constexpr int kPwSeparatorX = 79;
constexpr int kPwBoxInset = 5;
constexpr int kPwFifthExtra = 10;
constexpr int kPwFifthMarginsStep = 4;
// Second-text margins of the cell by place (3, 4, 5: margins entries).
constexpr int kPwMarginsInner = 3;
constexpr int kPwMarginsBare = 4;
constexpr int kPwMarginsEdge = 5;

// A rectangle from inclusive corners.
QRect Corners(int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); }

} // namespace

// With the first channel row at 2, rows 6, 11 and 16 qualify, as long as they lie within
// m_ChannelRows. Panes keep even rows, so the answer there is false.
bool GridParamDisplayC::IsFifthRow(int row) const
{
    const int i = row - m_FirstChannelRow;
    return !IsPane() && i >= 0 && i < m_ChannelRows && i % BLOCK_ROWS == BLOCK_ROWS - 1;
}

// Turns a grid column into an index into the parameter columns (column 0 holds the channel) and
// finds its category. A category cut by scrolling gets box ends at the visible edge: with left
// column 2 and a category at indices 1 to 4, column 1 is index 2 and becomes LeftEnd, column 3 is
// index 4 and becomes RightEnd. A column in no category counts as Alone.
GridParamDisplayC::PlaceC GridParamDisplayC::PlaceOf(int column) const
{
    const int idx = std::max(m_LeftColumn, 0) + column - 1;
    const int lastVisible = m_Grid.GetColumnCount() - 1;
    for (int category = 0; category < CATEGORY_GROUPS; ++category) {
        const int first = m_CategoryFirst[static_cast<std::size_t>(category)];
        const int count = m_CategoryCount[static_cast<std::size_t>(category)];
        if (first < 0 || idx < first || idx >= first + count)
            continue;
        if (count == 1)
            return PlaceC::Alone;
        if (idx == first)
            return column == lastVisible ? PlaceC::Alone : PlaceC::LeftEnd;
        if (idx == first + count - 1)
            return column == 1 ? PlaceC::Alone : PlaceC::RightEnd;
        if (column == 1)
            return PlaceC::LeftEnd;
        if (column == lastVisible)
            return PlaceC::RightEnd;
        return PlaceC::Middle;
    }
    return PlaceC::Alone;
}

void GridParamDisplayC::SetCellSubMargins(int row, int column, int piece, PlaceC place)
{
    int margins = kPwMarginsInner;
    if (piece == PIECE_NONE)
        margins = place == PlaceC::Alone || place == PlaceC::RightEnd ? kPwMarginsEdge : kPwMarginsBare;
    else if (place == PlaceC::Alone || place == PlaceC::RightEnd)
        margins = kPwMarginsEdge;
    // Entries 3 to 5 become 7 to 9, so the grid needs margins entries under those numbers too.
    if (IsFifthRow(row))
        margins += kPwFifthMarginsStep;
    m_Grid.SetCellSubTextMargins(row, column, margins);
}

// Works on the colours already in the cell, so these must be set before the call. Style 11, for
// example, splits into piece 1 and frame 2, the cursor box.
void GridParamDisplayC::KeepTextReadable(int row, int column, int style)
{
    const int piece = style % PIECE_FRAME_STEP;
    const int frame = style / PIECE_FRAME_STEP;
    // Stays invalid where the cell shows no selection or cursor colour; a selected cell without a
    // box piece keeps the plain panel. The choice must follow what drawCustomCellBackground
    // paints.
    QColor ground;
    if (frame == FRAME_CURSOR)
        ground = piece == PIECE_NONE ? kPwCursor : kPwCursorBox;
    else if (frame == FRAME_SELECTED && piece != PIECE_NONE)
        ground = kPwSelectedBox;
    if (!ground.isValid())
        return;
    const QColor text = m_Grid.GetCellTextColor(row, column);
    // A fully transparent colour is left as it is, since a readable replacement could make hidden
    // text appear.
    if (text.alpha() != 0)
        m_Grid.SetCellTextColor(row, column, TextContrast::ReadableOn(text, ground));
    const QColor letter = m_Grid.GetCellSubTextColor(row, column);
    if (letter.alpha() != 0)
        m_Grid.SetCellSubTextColor(row, column, TextContrast::ReadableOn(letter, ground));
}

void GridParamDisplayC::drawCustomBackground(QPainter& painter)
{
    const QRect r = m_Grid.rect();
    painter.fillRect(r, Qt::black);
    const int columns = m_Grid.GetColumnCount();
    const int rows = m_ChannelRows;
    // Table height without the closing row: 10 channel rows give 300 + 60 + 2 x 10 = 380.
    const int period = IsPane() ? (rows + 2) * ROW_HEIGHT
                                : rows * ROW_HEIGHT + 2 * ROW_HEIGHT + (rows / BLOCK_ROWS) * (FIFTH_ROW_HEIGHT - ROW_HEIGHT);
    // The period is a divisor below, so zero must not get past this point.
    if (rows <= 0 || period <= 0 || columns <= 0)
        return;
    const int w = width();
    const int h = height();
    const int top = r.top() + ROW_HEIGHT;
    // When grid and widget are equally wide this is columns x 100 - 21: 8 columns give 779, the
    // last pixel of one 80 wide channel column and seven of 100.
    const int right = r.right() + columns * PARAMETER_COLUMN_WIDTH - (w - 1) - kPwFrameRight;
    // The remainder takes the sign of its left side, so it moves the bottom up. At height 400 and
    // period 380, -390 % 380 is -10 and the frame ends at 389, which is 380 plus the closing row.
    const int bottom = r.bottom() + ((CLOSING_ROW_HEIGHT - h) % period);
    m_Skins[PW_FRAME].Paint(&painter, Corners(r.left(), top, right, bottom), 0);
    if (columns < 2)
        return;
    // With the frame top at 30, the separators run from two pixels below it to two above its
    // bottom.
    const int lineBottom = (bottom - top) + kPwSeparatorBottom;
    auto separator = [&](int x) { m_Skins[PW_LINE].Paint(&painter, Corners(x, kPwSeparatorTop, x, lineBottom), 0); };
    separator(kPwSeparatorX);
    const int lastVisible = std::max(m_LeftColumn, 0) + columns - 2;
    for (int category = CATEGORY_FOCUS; category < CATEGORY_GROUPS; ++category) {
        const int first = m_CategoryFirst[static_cast<std::size_t>(category)];
        // A category starting at or before the left column needs no line, as the channel column's
        // separator already stands there.
        if (first < 0 || first > lastVisible || first <= m_LeftColumn)
            continue;
        bool before = false;
        for (int earlier = 0; earlier < category; ++earlier)
            before = before || m_CategoryCount[static_cast<std::size_t>(earlier)] > 0;
        // Falls on the last pixel of the preceding column: first 5 and left column 2 give 379.
        if (before)
            separator((first - m_LeftColumn) * PARAMETER_COLUMN_WIDTH + kPwSeparatorX);
    }
}

void GridParamDisplayC::drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect)
{
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    const int lastColumn = m_Grid.GetColumnCount() - 1;
    const int closingRow = m_FirstChannelRow + m_ChannelRows;
    if (row == 0) {
        painter.fillRect(rect, Qt::black);
        return;
    }
    if (row == 1 || row == closingRow) {
        if (column == 0)
            return;
        if (column == lastColumn)
            painter.fillRect(row == 1 ? Corners(x1 + 1, y1 + 4, x2 - 10, y2 - 2) : Corners(x1 + 1, y1 + 2, x2 - 10, y2 - 4),
                             kPwPanel);
        else
            painter.fillRect(Corners(x1 + 1, y1 + 2, x2 - 1, y2 - 2), kPwPanel);
        return;
    }
    if (row < m_FirstChannelRow || row >= closingRow)
        return;
    const bool fifth = IsFifthRow(row);
    const int style = GetCellStyle(row, column);
    if (column == 0) {
        painter.fillRect(Corners(x1 + 2, y1, x2 - 1, y2), kPwPanel);
        // Channel cells code their style differently from parameter cells: 0 means no face, and n
        // picks skin frame n - 1.
        if (style > 0)
            m_Skins[PW_CHANNEL].Paint(&painter, Corners(x1 + 12, y1 + 1, x2 - 12, fifth ? y2 - 11 : y2 - 1),
                                      style - 1);
        return;
    }
    const int piece = style % PIECE_FRAME_STEP;
    const int frame = style / PIECE_FRAME_STEP;
    const PlaceC place = PlaceOf(column);
    int imageLeft = x1;
    int imageRight = x2;
    // Keeps the box 30 high in a 40 high row, leaving the extra 10 pixels as a gap between blocks.
    const int imageBottom = fifth ? y2 - kPwFifthExtra : y2;
    switch (place) {
    case PlaceC::Alone:
        imageLeft = x1 + kPwBoxInset;
        imageRight = x2 - kPwBoxInset;
        break;
    case PlaceC::LeftEnd:
        imageLeft = x1 + kPwBoxInset;
        // A box runs to the cell's edge on its inner side so that it joins its neighbour; a bare
        // cell stops one pixel short.
        imageRight = piece == PIECE_NONE ? x2 - 1 : x2;
        break;
    case PlaceC::RightEnd:
        imageLeft = piece == PIECE_NONE ? x1 + 1 : x1;
        imageRight = x2 - kPwBoxInset;
        break;
    case PlaceC::Middle:
        if (piece == PIECE_NONE) {
            imageLeft = x1 + 1;
            imageRight = x2 - 1;
        }
        break;
    }
    QRect fill = rect;
    // The fill stops short on the right because the separators lie on the last pixel of a column
    // and would be covered.
    if (column == lastColumn)
        fill.setRight(x2 - 2);
    else if (place == PlaceC::Alone || place == PlaceC::RightEnd)
        fill.setRight(x2 - 1);
    painter.fillRect(fill, kPwPanel);
    const QRect image = Corners(imageLeft, y1, imageRight, imageBottom);
    // Without a piece, the selected and absent frames add nothing to the panel.
    if (piece == PIECE_NONE) {
        if (frame == FRAME_CURSOR)
            painter.fillRect(image, kPwCursor);
        return;
    }
    // The table's rows follow the order of PlaceC and its columns the PIECE_ values, so reordering
    // either breaks the lookup.
    const std::size_t skin = kPwSkinOf[static_cast<std::size_t>(place)][static_cast<std::size_t>(piece)];
    if (skin != PW_NONE)
        m_Skins[skin].Paint(&painter, image, frame);
}

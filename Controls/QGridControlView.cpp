// The grid's visible half: layout, back-buffer painting, scrolling, hit
// test, mouse and keys, and the in-cell editors. The data half is in
// QGridControl.cpp.
#include "Controls/QComboBoxEx.h"
#include "Controls/QGridControl.h"
#include "Controls/TextContrast.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Transparent is the grid's mark for "no colour set". An invalid QColor() is a different value, so
// it counts as set.
bool IsSet(const QColor& color)
{
    return color != QColor(Qt::transparent);
}

// Where an image of size w x h sits in the content rectangle.
QPoint ImageOffset(int alignment, int dx, int dy)
{
    // dx and dy are the space left over once the image is sized. Content of 100 x 40 with a 20 x
    // 20 image gives dx 80 and dy 20, so centring both ways puts it at (40, 10). An alignment not
    // listed here falls back to the top left corner.
    switch (alignment) {
    case Qt::AlignHCenter | Qt::AlignVCenter:
    case Qt::AlignJustify: return {dx / 2, dy / 2};
    case Qt::AlignRight | Qt::AlignTop: return {dx, 0};
    case Qt::AlignHCenter | Qt::AlignTop: return {dx / 2, 0};
    case Qt::AlignLeft | Qt::AlignBottom: return {0, dy};
    case Qt::AlignRight | Qt::AlignBottom: return {dx, dy};
    case Qt::AlignHCenter | Qt::AlignBottom: return {dx / 2, dy};
    case Qt::AlignLeft | Qt::AlignVCenter: return {0, dy / 2};
    case Qt::AlignRight | Qt::AlignVCenter: return {dx, dy / 2};
    default: return {0, 0};
    }
}
} // namespace

// ---- attribute chains ---------------------------------------------------------------

QGridControl::CellLookC QGridControl::Look(int internalRow, int column) const
{
    // Cell and column cell are dereferenced without a check, so callers must pass an internal row
    // and a column that exist.
    const GridCellC& cell = *Cell(internalRow, column);
    const GridCellC& col = *ColumnCell(column);
    const GridRowC& row = *m_rows[size_t(internalRow)];
    CellLookC look{};
    int font = cell.m_font != GridCellC::kUnset  ? cell.m_font
               : col.m_font != GridCellC::kUnset ? col.m_font
               : row.m_font != GridCellC::kUnset ? row.m_font
                                                 : m_defaultFont;
    // The font index is used unchecked, so the font table must hold the default entry before
    // anything is painted.
    look.font = m_fonts[size_t(font)].get();
    look.text = IsSet(cell.m_textColor) ? cell.m_textColor
                : IsSet(col.m_textColor) ? col.m_textColor
                : IsSet(row.m_textColor) ? row.m_textColor
                                         : m_textColor;
    look.background = IsSet(cell.m_backgroundColor) ? cell.m_backgroundColor
                      : IsSet(col.m_backgroundColor) ? col.m_backgroundColor
                      : IsSet(row.m_backgroundColor) ? row.m_backgroundColor
                                                     : m_backgroundColor;
    look.alignment = cell.m_alignment != GridCellC::kUnset  ? cell.m_alignment
                     : col.m_alignment != GridCellC::kUnset ? col.m_alignment
                     : row.m_alignment != GridCellC::kUnset ? row.m_alignment
                                                            : kDefaultAlignment;
    // Skins come from the cell or its column only; rows and the grid have none to offer. An index
    // outside the table gives nullptr, and painting then goes on to the background colour.
    const int skin = cell.m_skin != GridCellC::kUnset ? cell.m_skin : col.m_skin;
    look.skin = skin >= 0 && skin < int(m_skins.size()) ? m_skins[size_t(skin)].get() : nullptr;
    look.margins = EffectiveMargins(internalRow, column);
    return look;
}

// Margins skip the row level: cell, then column, then grid default. The pointer returned belongs
// to m_margins.
const MarginsC* QGridControl::EffectiveMargins(int internalRow, int column) const
{
    const GridCellC& cell = *Cell(internalRow, column);
    const GridCellC& col = *ColumnCell(column);
    const int margins = cell.m_margins != GridCellC::kUnset ? cell.m_margins
                        : col.m_margins != GridCellC::kUnset ? col.m_margins
                                                             : m_defaultMargins;
    return m_margins[size_t(margins)].get();
}

// A width of kUnset hands the choice to the grid default. Layout and painting both ask here, so
// the space reserved for a line and the line drawn agree.
int QGridControl::RowTopLine(int internalRow) const
{
    const int own = m_rows[size_t(internalRow)]->m_topLineWidth;
    return own != GridCellC::kUnset ? own : m_topLineWidth;
}

int QGridControl::RowBottomLine(int internalRow) const
{
    const int own = m_rows[size_t(internalRow)]->m_bottomLineWidth;
    return own != GridCellC::kUnset ? own : m_bottomLineWidth;
}

int QGridControl::ColumnLeftLine(int column) const
{
    const int own = ColumnCell(column)->m_leftLineWidth;
    return own != GridCellC::kUnset ? own : m_leftLineWidth;
}

int QGridControl::ColumnRightLine(int column) const
{
    const int own = ColumnCell(column)->m_rightLineWidth;
    return own != GridCellC::kUnset ? own : m_rightLineWidth;
}

QColor QGridControl::LineColor(const QColor& own, const QColor& gridDefault) const
{
    return IsSet(own) ? own : gridDefault;
}

// ---- layout ---------------------------------------------------------------------------------

QRect QGridControl::InnerRect() const
{
    // Inner coordinates start at (0, 0) inside the border, and layout rectangles and the back
    // buffer use them. Add m_borderWidth to both axes for widget coordinates. A widget 300 wide
    // with a border of 2 has an inner width of 296; one smaller than its border gives 0.
    return QRect(0, 0, std::max(0, width() - 2 * m_borderWidth), std::max(0, height() - 2 * m_borderWidth));
}

// Works in three steps: measure the columns and rows with their lines, decide which bars are
// needed, then give each cell and row a rectangle. The rectangles are unscrolled; Displayed
// applies scrolling and freezing later, so scrolling needs no new layout.
void QGridControl::RecalcLayout()
{
    if (m_rows.empty()) {
        return;
    }
    const int W = InnerRect().width();
    const int H = InnerRect().height();
    const int columns = ColumnCount();
    std::vector<int> baseWidth(static_cast<size_t>(columns), 0);
    int totalWidth = 0;
    for (int c = 0; c < columns; ++c) {
        const GridCellC& col = *ColumnCell(c);
        baseWidth[size_t(c)] = (col.m_width == GridCellC::kUnset ? kDefaultColumnWidth : col.m_width) +
                               ColumnLeftLine(c) + ColumnRightLine(c);
        totalWidth += baseWidth[size_t(c)];
    }
    int totalHeight = 0;
    for (int r = 1; r < int(m_rows.size()); ++r) {
        const GridRowC& row = *m_rows[size_t(r)];
        totalHeight += (row.m_height == GridCellC::kUnset ? m_defaultRowHeight : row.m_height) + RowTopLine(r) +
                       RowBottomLine(r);
    }
    // Width left for stretching, less the vertical bar if the rows overflow. With W 500, columns
    // totalling 430 and rows too tall, 500 - 20 - 430 leaves 50. With columns totalling 490 the
    // result is -10, so a horizontal bar is needed and nothing stretches.
    int spare = W - (H < totalHeight ? kBarSize : 0) - totalWidth;
    const bool horizontal = spare < 0;
    if (horizontal) {
        spare = 0;
    }
    // The horizontal bar takes height of its own, so it can force a vertical one. With H 300 and
    // rows totalling 290 everything fits, but with a horizontal bar 300 < 310 and both appear.
    const bool vertical = H < totalHeight + (horizontal ? kBarSize : 0);

    bool stretched = false;
    int top = 0;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        GridRowC& row = *m_rows[size_t(r)];
        // The column row gets no height, so the first data row starts at the top of the grid.
        const int h = r == 0 ? 0
                             : (row.m_height == GridCellC::kUnset ? m_defaultRowHeight : row.m_height) +
                                   RowTopLine(r) + RowBottomLine(r);
        int left = 0;
        for (int c = 0; c < columns; ++c) {
            int w = baseWidth[size_t(c)];
            const int stretch = ColumnCell(c)->m_stretch;
            if (stretch != 0 && !horizontal) {
                // The stretch is a percentage of the spare width, rounded down: 50 spare pixels at
                // 33 percent add 16.
                w += spare * stretch / 100;
                stretched = true;
            }
            row.m_cells[size_t(c)]->m_rect = QRect(left, top, w, h);
            left += w;
        }
        // Built from two corner points, and QRect corners are inclusive, hence the -1 on the right
        // and bottom.
        row.m_rect = QRect(QPoint(0, top), QPoint(left - 1, top + h - 1));
        if (columns == 0) {
            row.m_rect = QRect(0, top, 0, h);
        }
        if (r != 0) {
            top += h;
        }
    }
    // A column cell's rectangle is extended down to the last data row, so it covers the whole
    // column. DisplayedColumn relies on that for column backgrounds and lines.
    if (m_rows.size() > 1) {
        for (int c = 0; c < columns; ++c) {
            ColumnCell(c)->m_rect.setBottom(Cell(int(m_rows.size()) - 1, c)->m_rect.bottom());
        }
    }
    // The last column takes whatever rounding or percentages below 100 have left over. Its edge
    // goes to the full inner width, under a vertical bar if there is one, which is why DrawCell
    // takes kBarSize off the last column's content.
    if (stretched && columns > 0) {
        for (auto& row : m_rows) {
            row->m_cells.back()->m_rect.setRight(W - 1);
            row->m_rect.setRight(W - 1);
        }
    }
    // A static layout keeps both bars hidden even when the content is larger than the widget.
    if (m_staticLayout) {
        UpdateScrollBars(false, false);
    } else {
        UpdateScrollBars(horizontal, vertical);
    }
}

// Must run after the rectangles are placed, since the frozen sizes are read from them. It also
// puts the scroll position back to the first row and column after the frozen ones, so every new
// layout of a grid with rows, a resize included, scrolls back to the start.
void QGridControl::UpdateScrollBars(bool horizontal, bool vertical)
{
    const int BW = m_borderWidth;
    const int W = InnerRect().width();
    const int H = InnerRect().height();
    // Size of the frozen area, with +1 because right() and bottom() are inclusive. Frozen rows are
    // internal rows 1 to m_frozenRows, so the last one has index m_frozenRows, while the last
    // frozen column is m_frozenColumns - 1.
    const int FW = m_frozenColumns > 0 ? ColumnCell(m_frozenColumns - 1)->m_rect.right() + 1 : 0;
    const int FH = m_frozenRows > 0 ? m_rows[size_t(m_frozenRows)]->m_rect.bottom() + 1 : 0;
    const int rows = int(m_rows.size());
    const int columns = ColumnCount();

    // From here until a redraw ends, VerticalBarShown reports the bar as shown, so the cells drawn
    // meanwhile leave room for it.
    if (vertical && m_vertBar.isHidden()) {
        m_verticalBarPending = true;
    }
    m_firstScrolledRow = m_frozenRows + 1;
    m_firstScrolledColumn = m_frozenColumns;
    m_horzBar.SetValue(m_firstScrolledColumn, RepaintMode::Later);
    m_vertBar.SetValue(m_firstScrolledRow, RepaintMode::Later);

    if (horizontal && !vertical) {
        m_horzBar.setGeometry(QRect(QPoint(BW + FW, BW + H - kBarSize), QPoint(BW + W - 1, BW + H - 1)));
        // The bars count in columns and internal rows, not pixels: a bar's value is the index of
        // the first scrolled column or row.
        m_horzBar.SetRange(m_frozenColumns, columns - 1, RepaintMode::Later);
        m_vertBar.SetRange(0, 0, RepaintMode::Later);
        m_horzBar.show();
        m_vertBar.hide();
        m_cornerBar.hide();
        UpdatePageSizes(true, false);
    } else if (horizontal && vertical) {
        // With both bars, each stops kBarSize short of the end to leave the square that
        // m_cornerBar fills. Both start after the frozen area, which does not scroll.
        m_horzBar.setGeometry(BW + FW, BW + H - kBarSize, W - kBarSize - FW, kBarSize);
        m_vertBar.setGeometry(BW + W - kBarSize, BW + FH, kBarSize, H - kBarSize - FH);
        m_cornerBar.setGeometry(BW + W - kBarSize, BW + H - kBarSize, kBarSize, kBarSize);
        m_horzBar.SetRange(m_frozenColumns, columns - 1, RepaintMode::Later);
        m_vertBar.SetRange(m_frozenRows + 1, rows - 1, RepaintMode::Later);
        m_horzBar.show();
        m_vertBar.show();
        m_cornerBar.show();
        UpdatePageSizes(true, true);
    } else if (vertical) {
        m_vertBar.setGeometry(QRect(QPoint(BW + W - kBarSize, BW + FH), QPoint(BW + W - 1, BW + H - 1)));
        m_horzBar.SetRange(0, 0, RepaintMode::Later);
        m_vertBar.SetRange(m_frozenRows + 1, rows - 1, RepaintMode::Later);
        UpdatePageSizes(false, true);
        m_vertBar.SetValue(m_frozenRows + 1, RepaintMode::Later);
        m_vertBar.show();
        m_horzBar.hide();
        m_cornerBar.hide();
    } else {
        m_horzBar.SetRange(0, 0, RepaintMode::Later);
        m_vertBar.SetRange(0, 0, RepaintMode::Later);
        m_horzBar.hide();
        m_vertBar.hide();
        m_cornerBar.hide();
        m_horzBar.SetPageStep(1, RepaintMode::Now);
        m_vertBar.SetPageStep(1, RepaintMode::Now);
    }
}

// Sets the page steps to the number of whole columns and rows that fit, counted from the current
// scroll position. Columns and rows can differ in size, so the count has to be taken again after
// each scroll.
void QGridControl::UpdatePageSizes(bool horizontal, bool vertical)
{
    const int W = InnerRect().width();
    const int H = InnerRect().height();
    const int FW = m_frozenColumns > 0 ? ColumnCell(m_frozenColumns - 1)->m_rect.right() + 1 : 0;
    const int FH = m_frozenRows > 0 ? m_rows[size_t(m_frozenRows)]->m_rect.bottom() + 1 : 0;
    const int R = W - 1 - (vertical ? kBarSize : 0);
    const int B = H - 1 - (horizontal ? kBarSize : 0);
    int columnsPage = 0;
    if (horizontal && m_firstScrolledColumn < ColumnCount()) {
        const int firstLeft = ColumnCell(m_firstScrolledColumn)->m_rect.left();
        for (int c = m_firstScrolledColumn; c < ColumnCount(); ++c) {
            if (FW + (ColumnCell(c)->m_rect.right() - firstLeft + 1) > R) {
                break;
            }
            ++columnsPage;
        }
    }
    // Rows are added while their total height, with the frozen rows, stays within the view. With H
    // 300, a horizontal bar, 20 pixels of frozen rows and rows 20 high, B is 279 and 13 rows fit,
    // since 20 + 13 * 20 is exactly 280.
    int rowsPage = 0;
    if (vertical && m_firstScrolledRow < int(m_rows.size())) {
        const int firstTop = m_rows[size_t(m_firstScrolledRow)]->m_rect.top();
        for (int r = m_firstScrolledRow; r < int(m_rows.size()); ++r) {
            if (FH + (m_rows[size_t(r)]->m_rect.bottom() - firstTop + 1) > B + 1) {
                break;
            }
            ++rowsPage;
        }
    }
    // The step is at least 1, so paging still moves when a single column or row is larger than the
    // view.
    m_horzBar.SetPageStep(std::max(columnsPage, 1), RepaintMode::Now);
    m_vertBar.SetPageStep(std::max(rowsPage, 1), RepaintMode::Now);
}

// Scrolled distance in pixels, taken as the gap between the top of the first scrolled row and the
// top of the first row that can scroll. With rows 20 high, one frozen row and internal row 5
// first, that is 80 - 20 = 60. It is 0 when every row is frozen.
int QGridControl::RowOffset() const
{
    const int first = m_frozenRows + 1;
    if (m_firstScrolledRow >= int(m_rows.size()) || first >= int(m_rows.size())) {
        return 0;
    }
    return m_rows[size_t(m_firstScrolledRow)]->m_rect.top() - m_rows[size_t(first)]->m_rect.top();
}

int QGridControl::ColumnOffset() const
{
    if (m_firstScrolledColumn >= ColumnCount() || m_frozenColumns >= ColumnCount()) {
        return 0;
    }
    return ColumnCell(m_firstScrolledColumn)->m_rect.left() - ColumnCell(m_frozenColumns)->m_rect.left();
}

// Shifts a layout rectangle to where it shows, each axis on its own: a cell in a frozen column
// still moves with the rows. The two tests differ because internal row 0 is the column row.
// Passing row 0 therefore means no vertical shift, as LastDrawnColumn does.
QRect QGridControl::Displayed(const QRect& rect, int internalRow, int column) const
{
    const int dx = column >= m_frozenColumns ? ColumnOffset() : 0;
    const int dy = internalRow > m_frozenRows ? RowOffset() : 0;
    return rect.translated(-dx, -dy);
}

// Unless rows are set to end at the last column, the row is widened to the inner edge, so its
// background and lines also cover the empty space on the right.
QRect QGridControl::DisplayedRow(int internalRow) const
{
    QRect rect = m_rows[size_t(internalRow)]->m_rect;
    if (internalRow > m_frozenRows) {
        rect.translate(0, -RowOffset());
    }
    if (!m_rowsEndAtLastColumn) {
        rect.setRight(InnerRect().width() - 1);
    }
    return rect;
}

// The counterpart of DisplayedRow: the column reaches down to the inner bottom unless columns are
// set to end at the last row.
QRect QGridControl::DisplayedColumn(int column) const
{
    QRect rect = ColumnCell(column)->m_rect;
    if (column >= m_frozenColumns) {
        rect.translate(-ColumnOffset(), 0);
    }
    if (!m_columnsEndAtLastRow) {
        rect.setBottom(InnerRect().height() - 1);
    }
    return rect;
}

bool QGridControl::VerticalBarShown() const
{
    // isVisibleTo gives the bar's own state even while the grid itself is not on screen, so a
    // redraw done before the first show still leaves room for the bar.
    return m_verticalBarPending || m_vertBar.isVisibleTo(const_cast<QGridControl*>(this));
}

// Finds the first row whose bottom reaches the inner edge, so a row that is only partly visible is
// included. If the rows end earlier, the last row is the answer. The height of a horizontal bar is
// not taken off, so rows behind it are drawn too.
int QGridControl::LastDrawnRow() const
{
    const int bottom = InnerRect().height() - 1;
    int r = m_firstScrolledRow;
    for (; r < int(m_rows.size()); ++r) {
        if (Displayed(m_rows[size_t(r)]->m_rect, r, 0).bottom() >= bottom) {
            return r;
        }
    }
    return int(m_rows.size()) - 1;
}

int QGridControl::LastDrawnColumn() const
{
    const int right = InnerRect().width() - 1;
    for (int c = m_firstScrolledColumn; c < ColumnCount(); ++c) {
        if (Displayed(ColumnCell(c)->m_rect, 0, c).right() >= right) {
            return c;
        }
    }
    return ColumnCount() - 1;
}

// An index out of range gives a null rectangle. For a merged block this is the rectangle of the
// one cell asked for, not of the block.
QRect QGridControl::CellRect(int row, int column) const
{
    const GridCellC* cell = CheckCell(row, column) == 0 ? Cell(row + 1, column) : nullptr;
    return cell == nullptr ? QRect()
                           : Displayed(cell->m_rect, row + 1, column).translated(m_borderWidth, m_borderWidth);
}

// ---- painting -------------------------------------------------------------------------------

void QGridControl::BringCurrentCellIntoRange()
{
    if (!m_currentCellMode) {
        return;
    }
    // The current cell is kept out of the frozen area. If no scrollable row is left, the result
    // lies past the table, so users of the position still have to check it, as StartEdit does.
    if (m_currentRow >= int(m_rows.size()) || m_currentRow <= m_frozenRows) {
        m_currentRow = m_frozenRows + 1;
    }
    if (m_currentColumn >= ColumnCount() || m_currentColumn < m_frozenColumns) {
        m_currentColumn = m_frozenColumns;
    }
}

void QGridControl::Redraw(GridRedrawMode mode)
{
    BringCurrentCellIntoRange();
    const QSize inner = InnerRect().size();
    if (inner.isEmpty()) {
        return;
    }
    // A new pixmap has undefined content, so a change of size turns an incremental request into a
    // full redraw.
    if (m_backBuffer.size() != inner) {
        m_backBuffer = QPixmap(inner);
        mode = GridRedrawMode::Full;
    }
    QPainter painter(&m_backBuffer);
    // Repainting only the dirty cells is allowed when nothing scrolls and no current cell is
    // highlighted. In other setups an incremental request becomes a full redraw, so callers may
    // ask for Incremental freely.
    if (m_staticLayout && !m_currentCellMode && mode == GridRedrawMode::Incremental) {
        IncrementalRedraw(painter);
    } else {
        FullRedraw(painter);
    }
}

// Paints from back to front: grid background, row backgrounds, column backgrounds, row lines,
// column lines, single cells, merged blocks. A later layer covers an earlier one, so a column's
// colour wins over a row's. Dirty flags are neither read nor cleared here.
void QGridControl::FullRedraw(QPainter& painter)
{
    const QRect inner = InnerRect();
    if (IsSet(m_backgroundColor)) {
        painter.fillRect(inner, m_backgroundColor);
    } else {
        Q_EMIT drawCustomBackground(painter);
    }
    if (m_rows.size() > 1 && ColumnCount() > 0) {
        const int lastRow = LastDrawnRow();
        const int lastColumn = LastDrawnColumn();
        // The rows and columns to paint are the frozen ones followed by the scrolled ones in view.
        // Those in between are scrolled away and left out, since they would land on the frozen
        // area.
        std::vector<int> rows;
        for (int r = 1; r <= m_frozenRows; ++r) {
            rows.push_back(r);
        }
        for (int r = m_firstScrolledRow; r <= lastRow; ++r) {
            rows.push_back(r);
        }
        std::vector<int> columns;
        for (int c = 0; c < m_frozenColumns; ++c) {
            columns.push_back(c);
        }
        for (int c = m_firstScrolledColumn; c <= lastColumn; ++c) {
            columns.push_back(c);
        }
        for (int r : rows) {
            PaintRowBackground(painter, r);
        }
        for (int c : columns) {
            PaintColumnBackground(painter, c);
        }
        for (int r : rows) {
            PaintRowLines(painter, r);
        }
        for (int c : columns) {
            PaintColumnLines(painter, c);
        }
        // A merged cell, its anchor too, is drawn once, as its whole block.
        for (int r : rows) {
            for (int c : columns) {
                if (!Cell(r, c)->m_merged) {
                    DrawCell(painter, r, c);
                }
            }
        }
        // Every block is visited, whether in view or not, because a block whose anchor has
        // scrolled away can still reach into the view.
        for (auto& [anchor, block] : m_blocks) {
            DrawMergedCell(painter, anchor, block);
        }
    }
    // Cleared only now because DrawCell asks VerticalBarShown while the cells are being painted.
    m_verticalBarPending = false;
    update();
}

// Repaints only dirty cells among the scrolled rows and columns, and asks the screen to refresh
// just their areas instead of the whole widget.
void QGridControl::IncrementalRedraw(QPainter& painter)
{
    if (m_rows.size() > 1 && ColumnCount() > 0) {
        const int lastRow = LastDrawnRow();
        for (int r = m_firstScrolledRow; r <= lastRow; ++r) {
            Q_EMIT drawCustomRowBackground(painter, r - 1, DisplayedRow(r));
            for (int c = m_firstScrolledColumn; c < ColumnCount(); ++c) {
                GridCellC* cell = Cell(r, c);
                bool drawn = false;
                QRect area;
                if (!cell->m_merged) {
                    drawn = DrawDirtyCell(painter, r, c, r, c);
                    area = Displayed(cell->m_rect, r, c);
                } else if (cell->m_rowSpan != 0) {
                    // Only the merged cell with a row span draws, on behalf of its block; the
                    // others are skipped. A span of 3 from internal row 4 ends at row 6, and the
                    // end is held inside the table.
                    const int r2 = std::min(r + cell->m_rowSpan - 1, int(m_rows.size()) - 1);
                    const int c2 = std::min(c + cell->m_columnSpan - 1, ColumnCount() - 1);
                    drawn = DrawDirtyCell(painter, r, c, r2, c2);
                    area = Displayed(cell->m_rect.united(Cell(r2, c2)->m_rect), r, c);
                }
                if (drawn) {
                    // The area is in inner coordinates while update() wants widget coordinates,
                    // hence the shift by the border.
                    update(area.translated(m_borderWidth, m_borderWidth));
                }
            }
        }
    }
    m_verticalBarPending = false;
}

// Only the row's own colour is used here. Without one the owner may paint over the grid background
// already in place, and receives the data row number and the displayed rectangle.
void QGridControl::PaintRowBackground(QPainter& painter, int internalRow)
{
    const GridRowC& row = *m_rows[size_t(internalRow)];
    const QRect rect = DisplayedRow(internalRow);
    if (IsSet(row.m_backgroundColor)) {
        painter.fillRect(rect, row.m_backgroundColor);
    } else {
        Q_EMIT drawCustomRowBackground(painter, internalRow - 1, rect);
    }
}

// A column without its own colour paints nothing, so the row background stays visible.
void QGridControl::PaintColumnBackground(QPainter& painter, int column)
{
    const GridCellC& col = *ColumnCell(column);
    if (IsSet(col.m_backgroundColor)) {
        painter.fillRect(DisplayedColumn(column), col.m_backgroundColor);
    }
}

// Lines lie inside the row's rectangle, because RecalcLayout added their widths to the row height.
void QGridControl::PaintRowLines(QPainter& painter, int internalRow)
{
    const GridRowC& row = *m_rows[size_t(internalRow)];
    const QRect rect = DisplayedRow(internalRow);
    if (const int top = RowTopLine(internalRow); top > 0) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), top),
                         LineColor(row.m_topLineColor, m_topLineColor));
    }
    if (const int bottom = RowBottomLine(internalRow); bottom > 0) {
        // bottom() is the last pixel row inside the rectangle: with a bottom of 39 and a width of
        // 2 the line covers 38 and 39.
        painter.fillRect(QRect(rect.left(), rect.bottom() - bottom + 1, rect.width(), bottom),
                         LineColor(row.m_bottomLineColor, m_bottomLineColor));
    }
}

// Runs after the row lines, so column lines are on top where the two cross.
void QGridControl::PaintColumnLines(QPainter& painter, int column)
{
    const GridCellC& col = *ColumnCell(column);
    const QRect rect = DisplayedColumn(column);
    if (const int left = ColumnLeftLine(column); left > 0) {
        painter.fillRect(QRect(rect.left(), rect.top(), left, rect.height()),
                         LineColor(col.m_leftLineColor, m_leftLineColor));
    }
    if (const int right = ColumnRightLine(column); right > 0) {
        painter.fillRect(QRect(rect.right() - right + 1, rect.top(), right, rect.height()),
                         LineColor(col.m_rightLineColor, m_rightLineColor));
    }
}

// Joins two opposite corner cells and takes off only the outer lines, so lines inside a merged
// block are painted over. A 100 x 20 cell with a right and a bottom line of 1 leaves 99 x 19. The
// scroll shift follows the first cell, so a block that starts in the frozen area stays put.
QRect QGridControl::ContentRect(int r1, int c1, int r2, int c2) const
{
    const QRect block = Cell(r1, c1)->m_rect.united(Cell(r2, c2)->m_rect);
    const QRect inner = block.adjusted(ColumnLeftLine(c1), RowTopLine(r1), -ColumnRightLine(c2), -RowBottomLine(r2));
    return Displayed(inner, r1, c1);
}

// A character given a second time replaces its earlier pair, so each stored character appears once
// in the list. Nothing is repainted here.
void QGridControl::SetShownCharacter(QChar stored, QChar shown)
{
    for (auto& [from, to] : m_shownCharacters) {
        if (from == stored) {
            to = shown;
            return;
        }
    }
    m_shownCharacters.emplace_back(stored, shown);
}

// Pairs are applied one after another in the order they were added, so a later pair also changes
// what an earlier one produced: with a to b and then b to c, an "a" is shown as "c".
QString QGridControl::ShownText(const QString& text) const
{
    QString shown = text;
    for (const auto& [from, to] : m_shownCharacters) {
        shown.replace(from, to);
    }
    return shown;
}

void QGridControl::DrawContent(QPainter& painter, const GridCellC& cell, const CellLookC& look, const QRect& content,
                               TextFit fit)
{
    if (cell.m_kind == GridCellC::Image) {
        if (cell.m_image < 0 || cell.m_image >= int(m_skins.size())) {
            return;
        }
        const SkinPixmapC& image = *m_skins[size_t(cell.m_image)];
        // The image is held to the content size, so the leftover space passed to ImageOffset
        // cannot be negative.
        const int w = std::min(image.FrameWidth(), content.width());
        const int h = std::min(image.Pixmap().height(), content.height());
        const QPoint offset = ImageOffset(look.alignment, content.width() - w, content.height() - h);
        image.Paint(&painter, QRect(content.topLeft() + offset, QSize(w, h)), 0);
        return;
    }
    painter.setFont(*look.font);
    painter.setPen(look.text);
    // Justified text is passed on whole, neither elided nor forced onto a single line.
    if (look.alignment == Qt::AlignJustify) {
        painter.drawText(content, Qt::AlignJustify, ShownText(cell.m_text));
    } else {
        const QFontMetrics metrics(*look.font);
        QString text = ShownText(cell.m_text);
        // DrawDirtyCell asks for ElideWhenLonger, which measures first and leaves a text alone if
        // it is narrower than the content: 79 pixels in a width of 80 is drawn as it is. The other
        // callers let elidedText decide every time.
        if (fit == TextFit::AlwaysElide || metrics.horizontalAdvance(text) >= content.width()) {
            text = metrics.elidedText(text, Qt::ElideRight, content.width());
        }
        painter.drawText(content, look.alignment | Qt::TextSingleLine, text);
    }
}

// Works on the content before the cell's margins are taken off, because the sub text has margins
// of its own and borrows the cell's only when it has none. The null rectangle for an empty sub
// text tells DrawSubText to skip it.
QRect QGridControl::SubTextRect(const GridCellC& cell, const MarginsC& cellMargins, const QRect& content) const
{
    if (cell.m_subText.isEmpty()) {
        return QRect();
    }
    const MarginsC* margins = cell.m_subTextMargins >= 0 && cell.m_subTextMargins < int(m_margins.size())
                                  ? m_margins[size_t(cell.m_subTextMargins)].get()
                                  : &cellMargins;
    return margins->Shrink(content);
}

// Must follow DrawContent on the same painter: a sub text without its own font or colour is drawn
// with the font and pen that the main text left behind.
void QGridControl::DrawSubText(QPainter& painter, const GridCellC& cell, const CellLookC& look, const QRect& rect)
{
    if (cell.m_kind != GridCellC::Text || cell.m_subText.isEmpty() || rect.isEmpty()) {
        return;
    }
    if (cell.m_subTextFont >= 0 && cell.m_subTextFont < int(m_fonts.size())) {
        painter.setFont(*m_fonts[size_t(cell.m_subTextFont)]);
    }
    if (IsSet(cell.m_subTextColor)) {
        painter.setPen(cell.m_subTextColor);
    }
    const int alignment = cell.m_subTextAlignment != GridCellC::kUnset ? cell.m_subTextAlignment : look.alignment;
    painter.drawText(rect, alignment | Qt::TextSingleLine, ShownText(cell.m_subText));
}

// An index outside the table draws no decoration. Callers pass the rectangle before margins, so
// decorations may use the whole cell.
void QGridControl::DrawDecoration(QPainter& painter, const GridCellC& cell, const QRect& rect, const QColor& color)
{
    if (cell.m_decoration >= 0 && cell.m_decoration < int(m_decorations.size())) {
        m_decorations[size_t(cell.m_decoration)]->Draw(&painter, rect, color);
    }
}

// The cell's skin, else its background colour, else the owner paints it.
void QGridControl::PaintCellBackground(QPainter& painter, const CellLookC& look, int internalRow, int column,
                                       const QRect& content)
{
    if (look.skin != nullptr) {
        look.skin->Paint(&painter, content, 0);
    } else if (IsSet(look.background)) {
        painter.fillRect(content, look.background);
    } else {
        // The look already includes the grid's default colour, so the owner is asked only when no
        // level sets a background.
        Q_EMIT drawCustomCellBackground(painter, internalRow - 1, column, content);
    }
}

void QGridControl::DrawCell(QPainter& painter, int internalRow, int column)
{
    const GridCellC& cell = *Cell(internalRow, column);
    const CellLookC look = Look(internalRow, column);
    QRect content = ContentRect(internalRow, column, internalRow, column);
    const bool lastColumn = column == ColumnCount() - 1;
    const bool barShown = VerticalBarShown();
    // In scrolled rows the last column gives up the bar's width before its background is painted,
    // as the bar stands on that strip.
    if (barShown && lastColumn && internalRow > m_frozenRows) {
        content.setRight(content.right() - kBarSize);
    }
    PaintCellBackground(painter, look, internalRow, column, content);
    const QRect subRect = SubTextRect(cell, *look.margins, content);
    CellLookC shown = look;
    if (m_currentCellMode && internalRow == m_currentRow && column == m_currentColumn) {
        painter.fillRect(content, m_currentCellColor);
        // The current cell's text keeps reading on the selection colour.
        shown.text = TextContrast::ReadableOn(look.text, m_currentCellColor);
    }
    // The vertical bar starts below the frozen rows, so there the background has already been
    // painted to the full width. Only now is the content narrowed, which keeps the main text in
    // line with the rows beneath.
    if (barShown && lastColumn && internalRow <= m_frozenRows) {
        content.setRight(content.right() - kBarSize);
    }
    const QRect decorationRect = content;
    content = look.margins->Shrink(content);
    DrawContent(painter, cell, shown, content, TextFit::AlwaysElide);
    DrawSubText(painter, cell, shown, subRect);
    DrawDecoration(painter, cell, decorationRect, shown.text);
}

// Returns true when it painted, so the caller knows to refresh the screen. For a block only the
// first cell's dirty flag counts. Grid lines are not repainted, since ContentRect leaves them out.
bool QGridControl::DrawDirtyCell(QPainter& painter, int r1, int c1, int r2, int c2)
{
    GridCellC& cell = *Cell(r1, c1);
    if (!cell.m_dirty) {
        return false;
    }
    cell.m_dirty = false;
    CellLookC look = Look(r1, c1);
    const MarginsC* first = EffectiveMargins(r1, c1);
    const MarginsC* last = EffectiveMargins(r2, c2);
    // A block takes its left and top margins from the first cell and its right and bottom ones
    // from the last. For a single cell both are the same cell, so its own margins result.
    const MarginsC margins(first->m_left, last->m_right, first->m_top, last->m_bottom);
    QRect content = ContentRect(r1, c1, r2, c2);
    PaintCellBackground(painter, look, r1, c1, content);
    const QRect subRect = SubTextRect(cell, margins, content);
    const QRect decorationRect = content;
    content = margins.Shrink(content);
    look.margins = &margins;
    DrawContent(painter, cell, look, content, TextFit::ElideWhenLonger);
    DrawSubText(painter, cell, look, subRect);
    DrawDecoration(painter, cell, decorationRect, look.text);
    return true;
}

void QGridControl::DrawMergedCell(QPainter& painter, GridCellC* anchor, const QRect& block)
{
    // Blocks are stored in grid coordinates, not pixels: top and bottom are internal rows, left
    // and right are columns. The ends are held inside the table.
    const int r1 = block.top(), c1 = block.left();
    const int r2 = std::min(block.bottom(), int(m_rows.size()) - 1);
    const int c2 = std::min(block.right(), ColumnCount() - 1);
    CellLookC look = Look(r1, c1);
    const MarginsC* first = EffectiveMargins(r1, c1);
    const MarginsC* last = EffectiveMargins(r2, c2);
    const MarginsC margins(first->m_left, last->m_right, first->m_top, last->m_bottom);
    look.margins = &margins;
    const QRect content = ContentRect(r1, c1, r2, c2);
    if (content.isEmpty()) {
        return;
    }
    // With no background colour the owner paints into the back buffer itself, so the content goes
    // straight there as well and the cell's pixmap is not used.
    if (!IsSet(look.background)) {
        Q_EMIT drawCustomCellBackground(painter, r1 - 1, c1, content);
        DrawContent(painter, *anchor, look, margins.Shrink(content), TextFit::AlwaysElide);
        DrawDecoration(painter, *anchor, content, Qt::transparent);
        return;
    }
    // The pixmap is kept between redraws and replaced only when its size or depth no longer
    // matches. It is filled and drawn again on each pass, so no old content remains.
    if (anchor->m_cache.size() != content.size() || anchor->m_cache.depth() != m_backBuffer.depth()) {
        anchor->m_cache = QPixmap(content.size());
    }
    anchor->m_cache.fill(look.background);
    {
        // The inner scope ends this painter before the pixmap is copied. The cache has its own
        // origin, so the content is drawn from (0, 0).
        QPainter cachePainter(&anchor->m_cache);
        const QRect local(QPoint(0, 0), content.size());
        DrawContent(cachePainter, *anchor, look, margins.Shrink(local), TextFit::AlwaysElide);
        DrawDecoration(cachePainter, *anchor, local, Qt::transparent);
    }
    // Nothing of a scrolling block lands on the frozen area.
    QRect visible = content;
    // A block in the scrolling columns is cut at the left edge of the first scrolled column, which
    // is where the frozen columns end. One that starts in a frozen column is not cut.
    if (c1 >= m_frozenColumns && m_firstScrolledColumn < ColumnCount()) {
        visible.setLeft(std::max(visible.left(), Displayed(ColumnCell(m_firstScrolledColumn)->m_rect, 0,
                                                           m_firstScrolledColumn).left()));
    }
    if (r1 > m_frozenRows && m_firstScrolledRow < int(m_rows.size())) {
        visible.setTop(std::max(visible.top(), DisplayedRow(m_firstScrolledRow).top()));
    }
    if (!visible.isEmpty()) {
        // The source is the same visible part, measured from the block's corner. If the content
        // starts at x -60 and the frozen area ends at 100, copying begins 160 pixels into the
        // pixmap.
        painter.drawPixmap(visible.topLeft(), anchor->m_cache, visible.translated(-content.topLeft()));
    }
}

// Draws no cells, only the border and a copy of the back buffer, so a change in the grid shows up
// only after Redraw has run.
void QGridControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int BW = m_borderWidth;
    if (BW != 0) {
        painter.fillRect(0, 0, width(), BW, m_borderColor);
        painter.fillRect(0, height() - BW, width(), BW, m_borderColor);
        // The side strips run between the top and bottom ones, so the corners are filled once.
        painter.fillRect(QRect(QPoint(0, BW), QPoint(BW - 1, height() - BW - 1)), m_borderColor);
        painter.fillRect(QRect(QPoint(width() - BW, BW), QPoint(width() - 1, height() - BW - 1)), m_borderColor);
    }
    if (!m_backBuffer.isNull()) {
        painter.drawPixmap(BW, BW, m_backBuffer);
    }
}

// The layout comes first because Redraw paints from its rectangles. If the inner size is
// unchanged, the existing buffer is kept and no redraw follows.
void QGridControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
    const QSize inner = InnerRect().size();
    if (inner != m_backBuffer.size() && !inner.isEmpty()) {
        m_backBuffer = QPixmap(inner);
        Redraw(GridRedrawMode::Full);
    }
}

// ---- hit test and scrolling ---------------------------------------------------------------

int QGridControl::HitTest(QPoint point, int& row, int& column) const
{
    // Both results stay at -1 unless a cell is hit, and mouse notifications pass them on like
    // that.
    row = -1;
    column = -1;
    if (DataRowCount() == 0 || ColumnCount() == 0) {
        return kHitNothing;
    }
    const QPoint p = point - QPoint(m_borderWidth, m_borderWidth);
    QRect area = InnerRect();
    // The strips under the bars are cut off, so a cell that reaches behind a bar cannot be hit
    // there.
    if (m_horzBar.isVisibleTo(const_cast<QGridControl*>(this))) {
        area.setBottom(area.bottom() - kBarSize);
    }
    if (m_vertBar.isVisibleTo(const_cast<QGridControl*>(this))) {
        area.setRight(area.right() - kBarSize);
    }
    if (!area.contains(p)) {
        return kHitNothing;
    }
    // Tests the displayed rectangles one by one and reports the data row. Inside a merged block
    // the answer is the cell under the point, not the block's anchor.
    auto search = [&](int rowFrom, int rowTo, int columnFrom, int columnTo, bool frozen) {
        for (int r = rowFrom; r <= rowTo; ++r) {
            for (int c = columnFrom; c <= columnTo; ++c) {
                if (Displayed(Cell(r, c)->m_rect, r, c).contains(p)) {
                    row = r - 1;
                    column = c;
                    if (frozen) {
                        return int(kHitFrozen);
                    }
                    return r == m_currentRow && c == m_currentColumn ? int(kHitCurrent) : int(kHitScrolled);
                }
            }
        }
        return int(kHitNothing);
    };
    const int lastRow = int(m_rows.size()) - 1;
    const int lastColumn = ColumnCount() - 1;
    // The grid is searched as four areas, the frozen ones first. Scrolled areas start at the first
    // scrolled row or column, because cells scrolled away have displayed rectangles that fall on
    // the frozen area. Anything in a frozen row or column reports kHitFrozen.
    int result = search(1, m_frozenRows, 0, m_frozenColumns - 1, true);
    if (result == kHitNothing) {
        result = search(1, m_frozenRows, m_firstScrolledColumn, lastColumn, true);
    }
    if (result == kHitNothing) {
        result = search(m_firstScrolledRow, lastRow, 0, m_frozenColumns - 1, true);
    }
    if (result == kHitNothing) {
        result = search(m_firstScrolledRow, lastRow, m_firstScrolledColumn, lastColumn, false);
    }
    return result;
}

// Scrolls by whole columns and rows, on each axis only if its bar is shown, and ends with a full
// redraw even if nothing moved. Callers that have just changed the current cell depend on that
// redraw.
void QGridControl::EnsureVisible(int internalRow, int column)
{
    const int W = InnerRect().width();
    const int H = InnerRect().height();
    const bool horizontal = m_horzBar.isVisibleTo(this);
    const bool vertical = m_vertBar.isVisibleTo(this);
    const int FW = m_frozenColumns > 0 ? ColumnCell(m_frozenColumns - 1)->m_rect.right() + 1 : 0;
    const int FH = m_frozenRows > 0 ? m_rows[size_t(m_frozenRows)]->m_rect.bottom() + 1 : 0;
    if (horizontal && column >= 0 && column < ColumnCount()) {
        const int R = W - 1 - (vertical ? kBarSize : 0);
        if (column >= m_firstScrolledColumn) {
            // Moves on one column at a time until the target's right edge fits. With columns 100
            // wide, a view of 350 and nothing frozen, reaching column 5 from 0 stops at 3, where
            // 300 pixels are needed. A target wider than the view ends up as the first column.
            while (column != m_firstScrolledColumn) {
                const int span =
                    ColumnCell(column)->m_rect.right() - ColumnCell(m_firstScrolledColumn)->m_rect.left();
                if (FW + span + 1 <= R + 1 || m_firstScrolledColumn + 1 > m_horzBar.Maximum()) {
                    break;
                }
                ++m_firstScrolledColumn;
                m_horzBar.SetValue(m_firstScrolledColumn, RepaintMode::Now);
            }
        } else if (column >= m_horzBar.Minimum() && column <= m_horzBar.Maximum()) {
            m_firstScrolledColumn = column;
            m_horzBar.SetValue(column, RepaintMode::Now);
        }
    }
    if (vertical && internalRow >= 1 && internalRow < int(m_rows.size())) {
        const int B = H - 1 - (horizontal ? kBarSize : 0);
        if (internalRow < m_firstScrolledRow) {
            if (internalRow >= m_vertBar.Minimum() && internalRow <= m_vertBar.Maximum()) {
                m_firstScrolledRow = internalRow;
                m_vertBar.SetValue(internalRow, RepaintMode::Now);
            }
        } else {
            // Same walk as for columns: rows move up one at a time until the target's bottom edge
            // fits below the frozen rows or the bar reaches its end.
            while (internalRow != m_firstScrolledRow) {
                const int span = m_rows[size_t(internalRow)]->m_rect.bottom() -
                                 m_rows[size_t(m_firstScrolledRow)]->m_rect.top() + 1;
                if (FH + span <= B + 1 || m_firstScrolledRow + 1 > m_vertBar.Maximum()) {
                    break;
                }
                ++m_firstScrolledRow;
                m_vertBar.SetValue(m_firstScrolledRow, RepaintMode::Now);
            }
        }
    }
    Redraw(GridRedrawMode::Full);
}

// The bar holds the new position and the grid follows it. Page steps are counted again because
// other columns are now in view.
void QGridControl::onHorzScroll()
{
    m_firstScrolledColumn = m_horzBar.Value();
    UpdatePageSizes(m_horzBar.isVisibleTo(this), m_vertBar.isVisibleTo(this));
    Redraw(GridRedrawMode::Full);
}

void QGridControl::onVertScroll()
{
    m_firstScrolledRow = m_vertBar.Value();
    UpdatePageSizes(m_horzBar.isVisibleTo(this), m_vertBar.isVisibleTo(this));
    Redraw(GridRedrawMode::Full);
}

// ---- mouse and keys --------------------------------------------------------------------------

void QGridControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    int row = -1;
    int column = -1;
    const int hit = HitTest(event->position().toPoint(), row, column);
    if (hit == kHitScrolled) {
        // The current cell is set before EnsureVisible, whose redraw then shows the highlight in
        // its new place. The owner hears of the new cell first and of the press after it.
        m_currentRow = row + 1;
        m_currentColumn = column;
        EnsureVisible(row + 1, column);
        Q_EMIT notify(kNotifyCurrentCell, kHitScrolled, row, column, nullptr);
    } else if (hit == kHitCurrent) {
        EnsureVisible(row + 1, column);
    }
    // Sent for every press, frozen cells and empty space included, so the owner has to look at the
    // hit code.
    Q_EMIT notify(kNotifyPress, hit, row, column, nullptr);
}

void QGridControl::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void QGridControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    int row = -1;
    int column = -1;
    const int hit = HitTest(event->position().toPoint(), row, column);
    // The first press of a double click has already made the cell current, so a scrolled cell
    // reports kHitCurrent here. The base handler is not called, since QWidget's version would run
    // mousePressEvent again. Editing starts before the owner is told of the double click.
    if (m_currentCellMode && hit == kHitCurrent) {
        StartEdit();
    }
    Q_EMIT notify(kNotifyDoubleClick, hit, row, column, nullptr);
}

void QGridControl::keyPressEvent(QKeyEvent* event)
{
    if (m_openEditor == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Escape closes the editor without writing its value. Other keys that arrive while an editor
    // is open are accepted and so do not travel on to the parent widget.
    if (event->key() == Qt::Key_Escape) {
        editingFinished();
    }
    event->accept();
}

// ---- editors ------------------------------------------------------------------------------------

void QGridControl::StartEdit()
{
    // The position may still lie outside an empty grid, so the cell is checked before use.
    BringCurrentCellIntoRange();
    const GridCellC* cell = Cell(m_currentRow, m_currentColumn);
    if (cell == nullptr || m_currentRow < 1) {
        return;
    }
    // Scrolling has to come first, because the editor is placed over the cell's displayed
    // rectangle. It happens even if the cell turns out to have no editor.
    EnsureVisible(m_currentRow, m_currentColumn);
    if (cell->m_editor < 0 || cell->m_editor >= int(m_editors.size())) {
        return;
    }
    const EditorEntryC& entry = m_editors[size_t(cell->m_editor)];
    const int row = m_currentRow - 1;
    const int column = m_currentColumn;
    if (auto* line = qobject_cast<QLineEdit*>(entry.widget)) {
        // In direct mode the editor is not opened: the text it already holds goes straight into
        // the cell, and the owner gets kNotifyValueWritten but no open or close notification.
        if (entry.mode == GridEditorMode::Direct) {
            SetCellText(row, column, line->text());
            Redraw(GridRedrawMode::Incremental);
            Q_EMIT notify(kNotifyValueWritten, kHitCurrent, row, column, line);
            return;
        }
        // The editor gets the stored text, not the one ShownText makes for painting, so the
        // characters written back are the real ones.
        line->setText(cell->m_text);
        OpenEditorOverCurrentCell(line);
        line->selectAll();
    } else if (auto* combo = qobject_cast<QComboBoxEx*>(entry.widget)) {
        if (combo->count() == 0) {
            return;
        }
        const int found = combo->findText(cell->m_text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry.mode == GridEditorMode::Direct) {
            // Direct mode steps from the cell's present text to the next item, so a text that is
            // not in the list leaves the cell unchanged.
            if (found < 0) {
                return;
            }
            // The remainder wraps round at the end: with 3 items, index 2 is followed by (2 + 1) %
            // 3 = 0.
            SetCellText(row, column, combo->itemText((found + 1) % combo->count()));
            Redraw(GridRedrawMode::Incremental);
            Q_EMIT notify(kNotifyValueWritten, kHitCurrent, row, column, combo);
            return;
        }
        // A text that is not in the list opens the combo on its first item.
        combo->setCurrentIndex(found < 0 ? 0 : found);
        OpenEditorOverCurrentCell(combo);
    } else {
        return;
    }
    Q_EMIT notify(kNotifyEditorOpened, kHitCurrent, row, column, entry.widget);
}

void QGridControl::OpenEditorOverCurrentCell(QWidget* editor)
{
    const int r = m_currentRow;
    const int c = m_currentColumn;
    QRect rect = ContentRect(r, c, r, c);
    if (qobject_cast<QLineEdit*>(editor) != nullptr) {
        // A line edit is made one pixel smaller on each side, so a rim of the cell stays visible
        // around it. A combo fills the whole content.
        rect.adjust(1, 1, -1, -1);
    }
    rect.translate(m_borderWidth, m_borderWidth);
    // Recorded before the editor is shown and focused, so code that runs during those calls
    // already finds it open.
    m_openEditor = editor;
    editor->setGeometry(rect);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->setFont(*Look(r, c).font);
}

// The target is the current cell at the time of writing; the cell the editor was opened over is
// not remembered separately. SetCellText wants a data row, hence the -1.
void QGridControl::WriteEditorValue(QWidget* editor)
{
    QString value;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        value = line->text();
    } else if (auto* combo = qobject_cast<QComboBoxEx*>(editor)) {
        value = combo->currentText();
    }
    SetCellText(m_currentRow - 1, m_currentColumn, value);
}

void QGridControl::returnPressed()
{
    QWidget* editor = m_openEditor;
    if (editor == nullptr) {
        return;
    }
    // The value is stored and painted before the owner hears of it, and the editor is still open
    // during that notification. Closing comes last and sends its own. If the owner closes the
    // editor while being notified, the second close finds nothing to do.
    WriteEditorValue(editor);
    Redraw(GridRedrawMode::Incremental);
    Q_EMIT notify(kNotifyValueWritten, kHitCurrent, m_currentRow - 1, m_currentColumn, editor);
    editingFinished();
}

// Closes the editor without storing its value; returnPressed does the storing beforehand.
void QGridControl::editingFinished()
{
    QWidget* editor = m_openEditor;
    if (editor == nullptr) {
        return;
    }
    // Cleared before hiding, because hiding a focused widget moves the focus and can lead back
    // here. Such a nested call finds no open editor and returns, so the owner gets one close
    // notification.
    m_openEditor = nullptr;
    editor->hide();
    Redraw(GridRedrawMode::Full);
    Q_EMIT notify(kNotifyEditorClosed, kHitCurrent, m_currentRow - 1, m_currentColumn, nullptr);
}

// The grid's data: tables, structure, rows, columns and cells with their
// checks. Layout, painting and input are in QGridControlView.cpp.
#include "Controls/QGridControl.h"

#include "Controls/ControlsResources.h"
#include "Controls/QComboBoxEx.h"

#include <QLineEdit>

namespace {
const QColor kDefaultLineColor(30, 30, 30);

// Only QColor(Qt::transparent) itself counts as unset, since QColor compares its spec and all its
// components. A default-constructed, invalid QColor() or a white with alpha 0 does not match and
// is stored as given.
bool IsUnset(const QColor& color)
{
    return color == QColor(Qt::transparent);
}

// Indexes below -1 are stored as -1.
int ClampIndex(int index)
{
    return index < GridCellC::kUnset ? GridCellC::kUnset : index;
}
} // namespace

// Index 0 of the font table and of the margins table is filled here, so AddFont() and AddMargins()
// hand out indexes from 1 on. The three bars start hidden, and their position signals are
// connected once for the life of the grid.
QGridControl::QGridControl(QWidget* parent)
    : QWidget(parent), m_horzBar(this), m_vertBar(this), m_cornerBar(this)
{
    InitControlsResources();
    auto* font = new QFont("Arial");
    font->setPointSize(9);
    font->setWeight(QFont::Normal);
    font->setItalic(false);
    m_fonts.emplace_back(font);
    m_margins.emplace_back(std::make_unique<MarginsC>());

    m_horzBar.LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleHorizontal);
    m_cornerBar.LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleSizeGrip);
    m_horzBar.hide();
    m_vertBar.hide();
    m_cornerBar.hide();
    connect(&m_horzBar, &QScrollBarControl::positionChanged, this, &QGridControl::onHorzScroll);
    connect(&m_vertBar, &QScrollBarControl::positionChanged, this, &QGridControl::onVertScroll);
    setAttribute(Qt::WA_NoSystemBackground);
    // With this attribute Qt does not clear the widget before a paint event, so painting has to
    // cover each pixel of the exposed area itself or old content stays on screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QGridControl::~QGridControl() = default;

// ---- helpers ---------------------------------------------------------------

bool QGridControl::NoGrid() const
{
    return m_rows.empty() || m_rows.front()->m_cells.empty();
}

// The front row is not data: it holds one cell per column with that column's width, stretch, lines
// and defaults. Each row has as many cells as it, an invariant InsertColumn() and InsertRow()
// keep, so its size stands for the whole grid.
int QGridControl::ColumnCount() const
{
    return m_rows.empty() ? 0 : int(m_rows.front()->m_cells.size());
}

// The column row is not counted: with four entries in m_rows there are three data rows, numbered 0
// to 2 by callers and 1 to 3 internally.
int QGridControl::DataRowCount() const
{
    return m_rows.empty() ? 0 : int(m_rows.size()) - 1;
}

void QGridControl::EnsureColumnRow()
{
    if (m_rows.empty()) {
        m_rows.push_back(std::make_unique<GridRowC>());
    }
}

// Takes an internal row, where 0 is the column row, so callers that hold a data row pass row + 1.
// An index out of range gives null.
GridCellC* QGridControl::Cell(int internalRow, int column) const
{
    if (internalRow < 0 || internalRow >= int(m_rows.size()) || column < 0 || column >= ColumnCount()) {
        return nullptr;
    }
    return m_rows[size_t(internalRow)]->m_cells[size_t(column)].get();
}

// Checks a data row and a column, returning 0 when both exist. The column is tested first, so a
// call with both wrong reports kBadColumn; a grid without columns reports kBadColumn too.
int QGridControl::CheckCell(int row, int column) const
{
    if (NoGrid() || column < 0 || column >= ColumnCount()) {
        return kBadColumn;
    }
    if (row < 0 || row >= DataRowCount()) {
        return kBadRow;
    }
    return 0;
}

// Blocks are rectangles with the column as x and the internal row as y. The second argument of
// contains() leaves out the rectangle's edges: a block over columns 1 to 3 and internal rows 2 to
// 4 strictly contains only column 2, row 3.
bool QGridControl::BlockStrictlyContains(int column, int internalRow) const
{
    for (const auto& [anchor, block] : m_blocks) {
        if (block.contains(QPoint(column, internalRow), true)) {
            return true;
        }
    }
    return false;
}

bool QGridControl::AnyBlockStrictlyContainsColumn(int column) const
{
    // Starts at 1 because merged blocks lie in data rows only; the column row is never part of
    // one.
    for (int row = 1; row < int(m_rows.size()); ++row) {
        if (BlockStrictlyContains(column, row)) {
            return true;
        }
    }
    return false;
}

bool QGridControl::AnyBlockStrictlyContainsRow(int internalRow) const
{
    for (int column = 0; column < ColumnCount(); ++column) {
        if (BlockStrictlyContains(column, internalRow)) {
            return true;
        }
    }
    return false;
}

// Takes an internal row and does not check it, so callers test the range first. Dirty flags only
// record that a cell has to be drawn anew; no repaint starts here.
void QGridControl::MarkRowDirty(int internalRow)
{
    for (auto& cell : m_rows[size_t(internalRow)]->m_cells) {
        cell->m_dirty = true;
    }
}

void QGridControl::MarkColumnDirty(int column)
{
    for (size_t row = 1; row < m_rows.size(); ++row) {
        m_rows[row]->m_cells[size_t(column)]->m_dirty = true;
    }
}

// Does nothing while updates are off, which lets a caller switch them off, insert many rows and
// columns, and pay for one layout when SetUpdatesEnabled(true) makes up for the skipped ones.
void QGridControl::Layout()
{
    if (updatesEnabled()) {
        RecalcLayout();
        Redraw(GridRedrawMode::Full);
    }
}

// Shared body of the cell setters: the pointer to member picks the field, and the cell turns dirty
// only if the value really changes, so setting the same value again costs no redraw. T is deduced
// from both the field and the value, so their types have to match exactly. No layout or repaint is
// started.
template <typename T>
int QGridControl::SetCellValue(int row, int column, T GridCellC::*field, const T& value)
{
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    GridCellC* cell = Cell(row + 1, column);
    if (!(cell->*field == value)) {
        cell->*field = value;
        cell->m_dirty = true;
    }
    return 0;
}

// The row counterpart of SetCellValue(). Cells can take their look from the row, so a changed
// value marks all cells of the row dirty, not just one.
template <typename T> int QGridControl::SetRowValue(int row, T GridRowC::*field, const T& value)
{
    if (row < 0 || row >= DataRowCount()) {
        return kBadRow;
    }
    GridRowC& target = *m_rows[size_t(row) + 1];
    if (!(target.*field == value)) {
        target.*field = value;
        MarkRowDirty(row + 1);
    }
    return 0;
}

// ---- tables and grid defaults -------------------------------------------------

int QGridControl::AddSkin(const QString& path, int left, int right, int top, int bottom, const QColor& maskColor,
                          SkinScaling scaling)
{
    // The skin enters the table only after it has loaded, so a failed load uses up no index and
    // leaves earlier ones as they were.
    auto skin = std::make_unique<SkinPixmapC>();
    if (!skin->Load(path, 1, left, right, top, bottom, maskColor, SkinBrushes::None, scaling)) {
        return kSkinNotLoaded;
    }
    m_skins.push_back(std::move(skin));
    return int(m_skins.size()) - 1;
}

// Removes from the end, so indexes below first stay valid; a negative first empties the table.
// Cells and columns keep the index they were given, so those using a removed skin need a new one
// from the caller.
void QGridControl::RemoveSkinsFrom(int first)
{
    while (int(m_skins.size()) > std::max(first, 0)) {
        m_skins.pop_back();
    }
}

int QGridControl::AddDecoration(CellDecorationC* decoration)
{
    m_decorations.emplace_back(decoration);
    return int(m_decorations.size()) - 1;
}

int QGridControl::AddFont(QFont* font)
{
    m_fonts.emplace_back(font);
    return int(m_fonts.size()) - 1;
}

// The table takes ownership of the object, so it has to come from new and must not be deleted by
// the caller. The returned index is what the margin setters expect.
int QGridControl::AddMargins(MarginsC* margins)
{
    m_margins.emplace_back(margins);
    return int(m_margins.size()) - 1;
}

// Accepts a QLineEdit or a QComboBoxEx, because their finish and return signals are what the grid
// listens to. Another class, or null, fails both casts and is refused before anything is hidden or
// stored. Adding the same editor twice would connect its signals twice.
int QGridControl::AddEditor(QWidget* editor, GridEditorMode mode)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        connect(line, &QLineEdit::editingFinished, this, &QGridControl::editingFinished);
        connect(line, &QLineEdit::returnPressed, this, &QGridControl::returnPressed);
    } else if (auto* combo = qobject_cast<QComboBoxEx*>(editor)) {
        connect(combo, &QComboBoxEx::editingFinished, this, &QGridControl::editingFinished);
        connect(combo, &QComboBoxEx::returnPressed, this, &QGridControl::returnPressed);
    } else {
        return kBadEditorClass;
    }
    editor->hide();
    m_editors.push_back({editor, mode});
    return int(m_editors.size()) - 1;
}

// Unlike the row, column and cell setters, a default has nothing to fall back on, so a negative
// index is refused here and not stored as kUnset.
int QGridControl::SetDefaultFont(int font)
{
    if (font < 0 || font >= int(m_fonts.size())) {
        return kBadFont;
    }
    m_defaultFont = font;
    return 0;
}

int QGridControl::SetDefaultMargins(int margins)
{
    if (margins < 0 || margins >= int(m_margins.size())) {
        return kBadMargins;
    }
    m_defaultMargins = margins;
    return 0;
}

// Only stores the colour. No cell is marked and no redraw starts, so a change on a visible grid
// shows at the next full drawing.
void QGridControl::SetBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
}

void QGridControl::SetTextColor(const QColor& color)
{
    m_textColor = color;
}

int QGridControl::SetDefaultRowHeight(int height)
{
    // Here -1 is refused, while SetRowHeight() accepts it for a single row; 0 is a legal height in
    // both.
    if (height < 0 || height > kMaxSize) {
        return kBadRowHeight;
    }
    m_defaultRowHeight = height;
    Layout();
    return 0;
}

int QGridControl::SetDefaultRowLine(int width, const QColor& color, RowLineSide side)
{
    if (width < 0 || width > kMaxLineWidth) {
        return kBadRowLine;
    }
    // Transparent is replaced by the dark default line colour, so a line given a width but no
    // colour of its own still shows. SetRowLine() and SetColumnLine() keep transparent as it is.
    const QColor stored = IsUnset(color) ? kDefaultLineColor : color;
    if (side == RowLineSide::Top) {
        m_topLineWidth = width;
        m_topLineColor = stored;
    } else {
        m_bottomLineWidth = width;
        m_bottomLineColor = stored;
    }
    Layout();
    return 0;
}

int QGridControl::SetDefaultColumnLine(int width, const QColor& color, ColumnLineSide side)
{
    if (width < 0 || width > kMaxLineWidth) {
        return kBadColumnLine;
    }
    const QColor stored = IsUnset(color) ? kDefaultLineColor : color;
    if (side == ColumnLineSide::Left) {
        m_leftLineWidth = width;
        m_leftLineColor = stored;
    } else {
        m_rightLineWidth = width;
        m_rightLineColor = stored;
    }
    Layout();
    return 0;
}

int QGridControl::SetBorder(int width, const QColor& color)
{
    if (width < 0 || width > kMaxLineWidth) {
        return kBadBorder;
    }
    m_borderWidth = width;
    m_borderColor = color;
    // Goes straight to the redraw and does not recalculate the layout, unlike the line setters
    // above.
    Redraw(GridRedrawMode::Full);
    return 0;
}

void QGridControl::SetStaticLayout(bool on)
{
    m_staticLayout = on;
}

void QGridControl::SetRowsEndAtLastColumn(bool on)
{
    m_rowsEndAtLastColumn = on;
    Layout();
}

void QGridControl::SetColumnsEndAtLastRow(bool on)
{
    m_columnsEndAtLastRow = on;
    Layout();
}

void QGridControl::SetCurrentCellMode(bool on)
{
    m_currentCellMode = on;
    // The first scrolled position can lie one past the end, for instance when all rows are frozen,
    // so it is tested before it becomes the current cell. If it does not exist, the old position
    // stays. Both rows are internal indexes, hence the comparison with m_rows.size() and not with
    // the data row count.
    if (on && m_firstScrolledRow < int(m_rows.size()) && m_firstScrolledColumn < ColumnCount()) {
        m_currentRow = m_firstScrolledRow;
        m_currentColumn = m_firstScrolledColumn;
    }
}

void QGridControl::SetUpdatesEnabled(bool on)
{
    if (on) {
        // The layout has to be brought up to date first: Qt schedules a repaint when updates are
        // switched back on, and Layout() skipped its work while they were off.
        RecalcLayout();
    }
    setUpdatesEnabled(on);
}

// ---- structure -------------------------------------------------------------------

int QGridControl::InsertColumn(int column, int width, int stretch, int alignment, const QColor& background,
                               const QColor& text, int font)
{
    // Allows a column to be inserted into a grid that is still empty. The checks below all come
    // before the first change to columns or blocks, so a refused call leaves them as they were. On
    // success the result is the new column's index.
    EnsureColumnRow();
    if (column < 0 || column > ColumnCount()) {
        return kBadColumn;
    }
    if (font >= int(m_fonts.size())) {
        return kBadFont;
    }
    font = ClampIndex(font);
    if (AnyBlockStrictlyContainsColumn(column)) {
        return kMergedInTheWay;
    }
    if (width < -1 || width > kMaxSize || stretch < 0) {
        return kBadColumnWidth;
    }
    // Stretch values are shares of at most 100 over all columns. With 60 and 30 already given, a
    // new column may ask for 10, but 11 is refused.
    int stretchSum = stretch;
    for (const auto& cell : m_rows.front()->m_cells) {
        stretchSum += cell->m_stretch;
    }
    if (stretchSum > 100) {
        return kBadColumnWidth;
    }
    auto columnCell = std::make_unique<GridCellC>();
    columnCell->m_width = width;
    columnCell->m_stretch = stretch;
    columnCell->m_alignment = alignment;
    columnCell->m_backgroundColor = background;
    columnCell->m_textColor = text;
    columnCell->m_font = font;
    auto& columnCells = m_rows.front()->m_cells;
    columnCells.insert(columnCells.begin() + column, std::move(columnCell));
    // Adds a default cell at the same place in each data row, which keeps the rows as long as the
    // column row. The cells are held by pointer, so those that move along keep their address and
    // the keys of m_blocks stay valid.
    for (size_t row = 1; row < m_rows.size(); ++row) {
        auto& cells = m_rows[row]->m_cells;
        cells.insert(cells.begin() + column, std::make_unique<GridCellC>());
    }
    // Blocks at or right of the new column move with their cells: with an insertion at column 1, a
    // block over columns 2 to 3 becomes 3 to 4. The frozen column count is not changed.
    for (auto& [anchor, block] : m_blocks) {
        if (block.left() >= column) {
            block.translate(1, 0);
        }
    }
    Layout();
    return column;
}

int QGridControl::InsertRow(int row, int height, int alignment, const QColor& background, const QColor& text,
                            int font)
{
    // Creates the column row if needed, because data rows are inserted behind it. Without columns
    // the new row gets no cells; a later InsertColumn() adds them.
    EnsureColumnRow();
    if (row < 0 || row > DataRowCount()) {
        return kBadRow;
    }
    if (height < -1 || height > kMaxSize) {
        return kBadRowHeight;
    }
    if (font >= int(m_fonts.size())) {
        return kBadFont;
    }
    font = ClampIndex(font);
    if (AnyBlockStrictlyContainsRow(row + 1)) {
        return kMergedInTheWay;
    }
    auto newRow = std::make_unique<GridRowC>();
    newRow->m_height = height;
    newRow->m_alignment = alignment;
    newRow->m_backgroundColor = background;
    newRow->m_textColor = text;
    newRow->m_font = font;
    for (int column = 0; column < ColumnCount(); ++column) {
        newRow->m_cells.push_back(std::make_unique<GridCellC>());
    }
    // Data row 0 is stored at position 1, hence the extra 1, both here and in the block test
    // below. Inserting data row 1 moves a block whose top is internal row 3 to 4.
    m_rows.insert(m_rows.begin() + row + 1, std::move(newRow));
    for (auto& [anchor, block] : m_blocks) {
        if (block.top() >= row + 1) {
            block.translate(0, 1);
        }
    }
    Layout();
    return row;
}

int QGridControl::DeleteRow(int row)
{
    if (row < 0 || row >= DataRowCount()) {
        return kBadRow;
    }
    // A row that touches a merged block is refused, so the block has to be undone with
    // UnmergeCells() first. This also guarantees that no key of m_blocks points to a cell freed by
    // the erase below.
    for (const auto& cell : m_rows[size_t(row) + 1]->m_cells) {
        if (cell->m_merged) {
            return kMergedInTheWay;
        }
    }
    // Frozen rows cannot be deleted, since m_frozenRows would then count a row that has gone.
    // Lower the count with SetFrozenRows() first.
    if (row < m_frozenRows) {
        return kBadRow;
    }
    m_rows.erase(m_rows.begin() + row + 1);
    for (auto& [anchor, block] : m_blocks) {
        if (block.top() > row + 1) {
            block.translate(0, -1);
        }
    }
    Layout();
    return 0;
}

// Clears the column row as well, so the columns and their settings are lost and have to be
// inserted again before cells can be filled. Fonts, margins, skins, decorations and editors stay
// in their tables with the same indexes.
void QGridControl::DeleteAllRows()
{
    // The open editor belongs to a cell that is about to be destroyed, so it is hidden and
    // forgotten; it stays in m_editors and can be assigned again.
    if (m_openEditor != nullptr) {
        m_openEditor->hide();
        m_openEditor = nullptr;
    }
    m_rows.clear();
    // The keys are addresses of cells that were just freed, so no block may outlive the rows.
    m_blocks.clear();
    m_frozenRows = 0;
    m_frozenColumns = 0;
    m_currentRow = 0;
    m_currentColumn = 0;
    // Without rows the layout does nothing: the bars of the old rows go here.
    UpdateScrollBars(false, false);
    Layout();
}

int QGridControl::SetFrozenRows(int count)
{
    EnsureColumnRow();
    if (count < 0 || count > DataRowCount()) {
        return kBadRow;
    }
    if (AnyBlockStrictlyContainsRow(count + 1)) {
        return kMergedInTheWay;
    }
    m_frozenRows = count;
    // Internal row numbers: with two frozen rows, internal rows 1 and 2 stay fixed and scrolling
    // begins at 3. If all rows are frozen, this is one past the last row.
    m_currentRow = count + 1;
    m_firstScrolledRow = count + 1;
    Layout();
    return 0;
}

int QGridControl::SetFrozenColumns(int count)
{
    if (NoGrid() || count < 0 || count > ColumnCount()) {
        return kBadColumn;
    }
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (BlockStrictlyContains(ColumnCount(), row)) {
            return kMergedInTheWay;
        }
    }
    m_frozenColumns = count;
    // Columns have no extra leading entry, so the count itself is the index of the first column
    // that scrolls; compare the + 1 in SetFrozenRows().
    m_currentColumn = count;
    m_firstScrolledColumn = count;
    Layout();
    return 0;
}

// Joins the cells from the first to the last row and column, both inclusive. All tests, including
// the one for overlap with another block, run before the first cell is changed, so a refused call
// alters nothing. Cells are marked dirty, but no layout or redraw starts here.
int QGridControl::MergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (lastRow < firstRow || lastColumn < firstColumn) {
        return kBadBlock;
    }
    if (NoGrid() || firstColumn < 0 || firstColumn >= ColumnCount()) {
        return kBadColumn;
    }
    if (firstRow < 0 || firstRow >= DataRowCount()) {
        return kBadRow;
    }
    if (lastColumn >= ColumnCount()) {
        return kBadColumn;
    }
    if (lastRow >= DataRowCount()) {
        return kBadRow;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (Cell(row + 1, column)->m_merged) {
                return kBadBlock;
            }
        }
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            GridCellC* cell = Cell(row + 1, column);
            cell->m_merged = true;
            cell->m_dirty = true;
        }
    }
    // The top left cell stands for the block: it alone gets the spans, and its address is the key
    // in m_blocks. Merging rows 0 to 1 and columns 1 to 3 gives a row span of 2, a column span of
    // 3 and the rectangle at column 1, internal row 1, three wide and two high.
    GridCellC* anchor = Cell(firstRow + 1, firstColumn);
    anchor->m_rowSpan = std::uint16_t(lastRow - firstRow + 1);
    anchor->m_columnSpan = std::uint16_t(lastColumn - firstColumn + 1);
    m_blocks[anchor] = QRect(firstColumn, firstRow + 1, anchor->m_columnSpan, anchor->m_rowSpan);
    return 0;
}

int QGridControl::UnmergeCells(int row, int column)
{
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    GridCellC* anchor = Cell(row + 1, column);
    // Only the top left cell has spans, so naming another cell of the block is refused just like
    // naming a cell that was never merged.
    if (anchor->m_rowSpan == 0 || anchor->m_columnSpan == 0) {
        return kBadBlock;
    }
    for (int r = row; r < row + anchor->m_rowSpan; ++r) {
        for (int c = column; c < column + anchor->m_columnSpan; ++c) {
            if (GridCellC* cell = Cell(r + 1, c)) {
                cell->m_merged = false;
                cell->m_dirty = true;
            }
        }
    }
    // Reset only now because the loops above read the spans. The pixmap cached for the cell is
    // dropped too, as it was made for the merged state.
    anchor->m_rowSpan = 0;
    anchor->m_columnSpan = 0;
    anchor->m_cache = QPixmap();
    m_blocks.erase(anchor);
    return 0;
}

// ---- rows ---------------------------------------------------------------------------

int QGridControl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= DataRowCount()) {
        return kBadRow;
    }
    if (height < -1 || height > kMaxSize) {
        return kBadRowHeight;
    }
    // A height of -1 is accepted besides 0 to kMaxSize. It is stored without comparing it to the
    // old one, so each successful call lays the grid out again unless updates are off.
    m_rows[size_t(row) + 1]->m_height = height;
    Layout();
    return 0;
}

int QGridControl::SetRowLine(int row, int width, const QColor& color, RowLineSide side)
{
    if (row < 0 || row >= DataRowCount()) {
        return kBadRow;
    }
    if (width < -1 || width > kMaxLineWidth) {
        return kBadRowLine;
    }
    GridRowC& target = *m_rows[size_t(row) + 1];
    if (side == RowLineSide::Top) {
        target.m_topLineWidth = width;
        target.m_topLineColor = color;
    } else {
        target.m_bottomLineWidth = width;
        target.m_bottomLineColor = color;
    }
    Layout();
    return 0;
}

int QGridControl::SetRowBackgroundColor(int row, const QColor& color)
{
    return SetRowValue(row, &GridRowC::m_backgroundColor, color);
}

int QGridControl::SetRowTextColor(int row, const QColor& color)
{
    return SetRowValue(row, &GridRowC::m_textColor, color);
}

int QGridControl::SetRowFont(int row, int font)
{
    if (font >= int(m_fonts.size())) {
        return kBadFont;
    }
    font = ClampIndex(font);
    return SetRowValue(row, &GridRowC::m_font, font);
}

// The value is for the caller's use, yet it goes through the common setter, so a change also marks
// the row's cells dirty.
int QGridControl::SetRowData(int row, int value)
{
    return SetRowValue(row, &GridRowC::m_userValue, value);
}

// An unknown row gives 0, which cannot be told from a stored 0.
int QGridControl::GetRowData(int row) const
{
    return row < 0 || row >= DataRowCount() ? 0 : m_rows[size_t(row) + 1]->m_userValue;
}

int QGridControl::GetRowCount() const
{
    return DataRowCount();
}

// ---- columns --------------------------------------------------------------------------

int QGridControl::SetColumnTextColor(int column, const QColor& color)
{
    // NoGrid() is asked first so that a column is looked up only when the column row has cells.
    // The same guard stands in the other column methods.
    GridCellC* cell = NoGrid() ? nullptr : ColumnCell(column);
    if (cell == nullptr) {
        return kBadColumn;
    }
    if (cell->m_textColor != color) {
        cell->m_textColor = color;
        // The colour is stored once in the column's own cell, but the data cells below are what
        // gets drawn, so they are the ones marked.
        MarkColumnDirty(column);
    }
    return 0;
}

int QGridControl::SetColumnSkin(int column, int skin)
{
    if (skin >= int(m_skins.size())) {
        return kBadSkin;
    }
    skin = ClampIndex(skin);
    GridCellC* cell = NoGrid() ? nullptr : ColumnCell(column);
    if (cell == nullptr) {
        return kBadColumn;
    }
    if (cell->m_skin != skin) {
        cell->m_skin = skin;
        MarkColumnDirty(column);
    }
    return 0;
}

int QGridControl::SetColumnFont(int column, int font)
{
    if (font >= int(m_fonts.size())) {
        return kBadFont;
    }
    font = ClampIndex(font);
    GridCellC* cell = NoGrid() ? nullptr : ColumnCell(column);
    if (cell == nullptr) {
        return kBadColumn;
    }
    if (cell->m_font != font) {
        cell->m_font = font;
        MarkColumnDirty(column);
    }
    return 0;
}

int QGridControl::SetColumnMargins(int column, int margins)
{
    GridCellC* cell = NoGrid() ? nullptr : ColumnCell(column);
    if (cell == nullptr) {
        return kBadColumn;
    }
    if (margins >= int(m_margins.size())) {
        return kBadMargins;
    }
    cell->m_margins = ClampIndex(margins);
    return 0;
}

int QGridControl::SetColumnLine(int column, int width, const QColor& color, ColumnLineSide side)
{
    GridCellC* cell = NoGrid() ? nullptr : ColumnCell(column);
    if (cell == nullptr) {
        return kBadColumn;
    }
    if (width < -1 || width > kMaxLineWidth) {
        return kBadColumnLine;
    }
    if (side == ColumnLineSide::Left) {
        cell->m_leftLineWidth = width;
        cell->m_leftLineColor = color;
    } else {
        cell->m_rightLineWidth = width;
        cell->m_rightLineColor = color;
    }
    Layout();
    return 0;
}

int QGridControl::GetColumnWidth(int column) const
{
    const GridCellC* cell = NoGrid() ? nullptr : ColumnCell(column);
    // Returns the width from the last layout, not the one passed to InsertColumn(). While updates
    // are off it does not follow newer changes.
    return cell == nullptr ? kBadColumn : cell->m_rect.width();
}

int QGridControl::GetColumnCount() const
{
    return ColumnCount();
}

// ---- cells ------------------------------------------------------------------------------

int QGridControl::SetCellText(int row, int column, const QString& text)
{
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    GridCellC* cell = Cell(row + 1, column);
    // The kind has to be tested as well as the text: SetCellImage() empties the text, so setting
    // an empty text on an image cell would otherwise look like no change and the image would stay
    // on screen.
    if (cell->m_kind == GridCellC::Image || cell->m_text != text) {
        cell->m_dirty = true;
    }
    cell->m_kind = GridCellC::Text;
    cell->m_image = GridCellC::kUnset;
    cell->m_text = text;
    return 0;
}

int QGridControl::GetCellText(int row, int column, QString& text) const
{
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    const GridCellC* cell = Cell(row + 1, column);
    // An image cell has no text to give; the caller's string is left untouched here and on a bad
    // index.
    if (cell->m_kind == GridCellC::Image) {
        return kImageCell;
    }
    text = cell->m_text;
    return 0;
}

int QGridControl::SetCellSubText(int row, int column, const QString& text)
{
    return SetCellValue(row, column, &GridCellC::m_subText, text);
}

int QGridControl::GetCellSubText(int row, int column, QString& text) const
{
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    const GridCellC* cell = Cell(row + 1, column);
    if (cell->m_kind == GridCellC::Image) {
        return kImageCell;
    }
    text = cell->m_subText;
    return 0;
}

int QGridControl::SetCellImage(int row, int column, int skin)
{
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    if (skin >= int(m_skins.size())) {
        return kBadSkin;
    }
    skin = ClampIndex(skin);
    GridCellC* cell = Cell(row + 1, column);
    // A negative skin turns the cell back into a text cell with empty text: -5 is clamped to
    // kUnset and gives Text, while 3 gives Image, provided the table has at least four skins.
    const int kind = skin == GridCellC::kUnset ? GridCellC::Text : GridCellC::Image;
    if (cell->m_image != skin || cell->m_kind != kind) {
        cell->m_dirty = true;
    }
    cell->m_text.clear();
    cell->m_image = skin;
    cell->m_kind = kind;
    return 0;
}

int QGridControl::SetCellAuxText(int, int, const QString&)
{
    return 0;
}

// Only the pointer is stored and compared, so changing the object behind it does not mark the cell
// dirty.
int QGridControl::SetCellData(int row, int column, void* data)
{
    return SetCellValue(row, column, &GridCellC::m_userData, data);
}

void* QGridControl::GetCellData(int row, int column) const
{
    return CheckCell(row, column) != 0 ? nullptr : Cell(row + 1, column)->m_userData;
}

int QGridControl::SetCellAlignment(int row, int column, int alignment)
{
    return SetCellValue(row, column, &GridCellC::m_alignment, alignment);
}

int QGridControl::SetCellSubTextAlignment(int row, int column, int alignment)
{
    return SetCellValue(row, column, &GridCellC::m_subTextAlignment, alignment);
}

int QGridControl::SetCellTextColor(int row, int column, const QColor& color)
{
    return SetCellValue(row, column, &GridCellC::m_textColor, color);
}

int QGridControl::SetCellSubTextColor(int row, int column, const QColor& color)
{
    return SetCellValue(row, column, &GridCellC::m_subTextColor, color);
}

int QGridControl::SetCellBackgroundColor(int row, int column, const QColor& color)
{
    return SetCellValue(row, column, &GridCellC::m_backgroundColor, color);
}

int QGridControl::SetCellSkin(int row, int column, int skin)
{
    // The skin index is tested before the cell, so with both wrong the result is kBadSkin. The
    // decoration and font setters below follow the same order. A negative index passes and is
    // stored as kUnset.
    if (skin >= int(m_skins.size())) {
        return kBadSkin;
    }
    return SetCellValue(row, column, &GridCellC::m_skin, ClampIndex(skin));
}

int QGridControl::SetCellDecoration(int row, int column, int decoration)
{
    if (decoration >= int(m_decorations.size())) {
        return kBadDecoration;
    }
    return SetCellValue(row, column, &GridCellC::m_decoration, ClampIndex(decoration));
}

int QGridControl::SetCellFont(int row, int column, int font)
{
    if (font >= int(m_fonts.size())) {
        return kBadFont;
    }
    return SetCellValue(row, column, &GridCellC::m_font, ClampIndex(font));
}

int QGridControl::SetCellSubTextFont(int row, int column, int font)
{
    if (font >= int(m_fonts.size())) {
        return kBadFont;
    }
    return SetCellValue(row, column, &GridCellC::m_subTextFont, ClampIndex(font));
}

int QGridControl::SetCellMargins(int row, int column, int margins)
{
    // SetCellValue() checks the cell again, but testing it here first makes a wrong cell win over
    // a wrong margins index, the reverse of the font and skin setters.
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    if (margins >= int(m_margins.size())) {
        return kBadMargins;
    }
    return SetCellValue(row, column, &GridCellC::m_margins, ClampIndex(margins));
}

int QGridControl::SetCellSubTextMargins(int row, int column, int margins)
{
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    if (margins >= int(m_margins.size())) {
        return kBadMargins;
    }
    Cell(row + 1, column)->m_subTextMargins = ClampIndex(margins);
    return 0;
}

// Returns the cell's own setting, without looking at column or grid defaults. kUnset can therefore
// mean either that nothing was set or that the cell does not exist.
int QGridControl::GetCellMargins(int row, int column) const
{
    return CheckCell(row, column) != 0 ? GridCellC::kUnset : Cell(row + 1, column)->m_margins;
}

// Like the two getters below, answers transparent for a cell that does not exist, the same value
// that stands for a colour not set.
QColor QGridControl::GetCellTextColor(int row, int column) const
{
    return CheckCell(row, column) != 0 ? QColor(Qt::transparent) : Cell(row + 1, column)->m_textColor;
}

QColor QGridControl::GetCellSubTextColor(int row, int column) const
{
    return CheckCell(row, column) != 0 ? QColor(Qt::transparent) : Cell(row + 1, column)->m_subTextColor;
}

QColor QGridControl::GetCellBackgroundColor(int row, int column) const
{
    return CheckCell(row, column) != 0 ? QColor(Qt::transparent) : Cell(row + 1, column)->m_backgroundColor;
}

int QGridControl::SetCellEditor(int row, int column, int editor)
{
    if (editor >= int(m_editors.size())) {
        return kBadEditor;
    }
    if (const int check = CheckCell(row, column); check != 0) {
        return check;
    }
    // Stores only the index handed out by AddEditor(), so several cells can share one editor
    // widget. A negative index is stored as kUnset.
    Cell(row + 1, column)->m_editor = ClampIndex(editor);
    return 0;
}

// True for each cell of a block, not just the top left one; false for a cell that does not exist.
bool QGridControl::IsCellMerged(int row, int column) const
{
    return CheckCell(row, column) == 0 && Cell(row + 1, column)->m_merged;
}

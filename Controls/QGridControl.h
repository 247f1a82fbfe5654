#pragma once

#include "Controls/CellDecorationC.h"
#include "Controls/ControlsPalette.h"
#include "Controls/ControlsTypes.h"
#include "Controls/GridRowC.h"
#include "Controls/MarginsC.h"
#include "Controls/QScrollBarControl.h"
#include "Controls/SkinPixmapC.h"

#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QPainter;

// The skinned spreadsheet under every list and grid display. The owner
// builds the tables (skins, fonts, margins, decorations, editors), the
// columns and rows, fills the cells and listens to notify().
//
// Rows: data rows count from 0; internally row 0 is the column row, whose
// cells describe the columns and are never drawn (internal row i + 1 is
// data row i). Attributes of a data cell come from the first level that
// sets them: cell, column, row, grid default.
//
// Bad arguments give a negative code (GridError) and change nothing; look-ups
// out of range give a neutral value. Nothing is logged. Cell setters only
// mark cells dirty: the owner calls Redraw after a batch of changes.
// Everything is painted into a back buffer that the paint event copies.
// GUI thread only, no locks.
class QGridControl : public QWidget {
    Q_OBJECT
public:
    enum GridError {
        kBadRow = -1,
        kBadColumn = -2,
        kBadBlock = -3,
        kMergedInTheWay = -4,
        kBadColumnWidth = -5,
        kBadRowHeight = -6,
        kBadColumnLine = -7,
        kBadRowLine = -8,
        kBadSkin = -9,
        kBadEditorClass = -10,
        kBadEditor = -11,
        kImageCell = -13,
        kBadBorder = -14,
        kBadDecoration = -15,
        kBadFont = -16,
        kSkinNotLoaded = -17,
        kBadMargins = -18,
    };

    // Codes of notify().
    enum NotifyCode {
        kNotifyPress = 0,
        kNotifyDoubleClick = 1,
        kNotifyCurrentCell = 2,
        kNotifyValueWritten = 3,
        kNotifyEditorOpened = 5,
        kNotifyEditorClosed = 6,
    };

    // Results of HitTest.
    enum HitResult { kHitNothing = 0, kHitScrolled = 1, kHitCurrent = 2, kHitFrozen = 3 };

    static constexpr int kBarSize = 20;
    static constexpr int kDefaultColumnWidth = 100;
    static constexpr int kMaxSize = 1000;
    static constexpr int kMaxLineWidth = 8;
    static constexpr int kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    explicit QGridControl(QWidget* parent = nullptr);
    ~QGridControl() override;

    // Tables and grid defaults.
    int AddSkin(const QString& path, int left, int right, int top, int bottom,
                const QColor& maskColor = Qt::transparent, SkinScaling scaling = SkinScaling::Natural);
    void RemoveSkinsFrom(int first);
    int AddDecoration(CellDecorationC* decoration); // takes ownership
    int AddFont(QFont* font);                       // takes ownership
    int AddMargins(MarginsC* margins);              // takes ownership
    int AddEditor(QWidget* editor, GridEditorMode mode);
    int SetDefaultFont(int font);
    int SetDefaultMargins(int margins);
    void SetBackgroundColor(const QColor& color);
    void SetTextColor(const QColor& color);
    int SetDefaultRowHeight(int height);
    int SetDefaultRowLine(int width, const QColor& color, RowLineSide side);
    int SetDefaultColumnLine(int width, const QColor& color, ColumnLineSide side);
    int SetBorder(int width, const QColor& color);
    void SetStaticLayout(bool on);
    void SetRowsEndAtLastColumn(bool on);
    void SetColumnsEndAtLastRow(bool on);
    void SetCurrentCellMode(bool on);
    void SetUpdatesEnabled(bool on);
    // Cells keep their texts as given; painting shows `shown` wherever a text
    // holds `stored` (a control character that stands for a key, say).
    void SetShownCharacter(QChar stored, QChar shown);
    // A text as the cells paint it.
    QString ShownText(const QString& text) const;

    // Structure.
    int InsertColumn(int column, int width, int stretch, int alignment, const QColor& background,
                     const QColor& text, int font);
    int InsertRow(int row, int height, int alignment, const QColor& background, const QColor& text, int font);
    int DeleteRow(int row);
    void DeleteAllRows();
    int SetFrozenRows(int count);
    int SetFrozenColumns(int count);
    int MergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn);
    int UnmergeCells(int row, int column);

    // Rows.
    int SetRowHeight(int row, int height);
    int SetRowLine(int row, int width, const QColor& color, RowLineSide side);
    int SetRowBackgroundColor(int row, const QColor& color);
    int SetRowTextColor(int row, const QColor& color);
    int SetRowFont(int row, int font);
    int SetRowData(int row, int value);
    int GetRowData(int row) const;
    int GetRowCount() const;

    // Columns.
    int SetColumnTextColor(int column, const QColor& color);
    int SetColumnSkin(int column, int skin);
    int SetColumnFont(int column, int font);
    int SetColumnMargins(int column, int margins);
    int SetColumnLine(int column, int width, const QColor& color, ColumnLineSide side);
    int GetColumnWidth(int column) const;
    int GetColumnCount() const;

    // Cells.
    int SetCellText(int row, int column, const QString& text);
    int GetCellText(int row, int column, QString& text) const;
    int SetCellSubText(int row, int column, const QString& text);
    int GetCellSubText(int row, int column, QString& text) const;
    int SetCellImage(int row, int column, int skin);
    int SetCellAuxText(int row, int column, const QString& text);
    int SetCellData(int row, int column, void* data);
    void* GetCellData(int row, int column) const;
    int SetCellAlignment(int row, int column, int alignment);
    int SetCellSubTextAlignment(int row, int column, int alignment);
    int SetCellTextColor(int row, int column, const QColor& color);
    int SetCellSubTextColor(int row, int column, const QColor& color);
    int SetCellBackgroundColor(int row, int column, const QColor& color);
    int SetCellSkin(int row, int column, int skin);
    int SetCellDecoration(int row, int column, int decoration);
    int SetCellFont(int row, int column, int font);
    int SetCellSubTextFont(int row, int column, int font);
    int SetCellMargins(int row, int column, int margins);
    int SetCellSubTextMargins(int row, int column, int margins);
    int GetCellMargins(int row, int column) const;
    // The cell's own colours; transparent when unset or out of range.
    QColor GetCellTextColor(int row, int column) const;
    QColor GetCellSubTextColor(int row, int column) const;
    QColor GetCellBackgroundColor(int row, int column) const;
    int SetCellEditor(int row, int column, int editor);
    bool IsCellMerged(int row, int column) const;

    // Layout, painting, scrolling, editing.
    void RecalcLayout();
    void Redraw(GridRedrawMode mode);
    void EnsureVisible(int internalRow, int column);
    int HitTest(QPoint point, int& row, int& column) const;
    void StartEdit();

    // For the owner and tests: the current cell (data row, column), the
    // displayed rectangle of a cell in widget coordinates, the bars.
    int CurrentRow() const { return m_currentRow - 1; }
    int CurrentColumn() const { return m_currentColumn; }
    QRect CellRect(int row, int column) const;
    const QScrollBarControl& HorizontalBar() const { return m_horzBar; }
    const QScrollBarControl& VerticalBar() const { return m_vertBar; }
    QWidget* OpenEditor() const { return m_openEditor; }
    int FirstScrolledRow() const { return m_firstScrolledRow - 1; }
    int FirstScrolledColumn() const { return m_firstScrolledColumn; }

Q_SIGNALS:
    void notify(uint code, int nHitTest, int nRow, int nCol, QWidget* pEditWnd);
    void drawCustomBackground(QPainter& dc);
    void drawCustomRowBackground(QPainter& dc, int row, QRect rRow);
    void drawCustomCellBackground(QPainter& dc, int row, int col, QRect rCell);

public Q_SLOTS:
    void editingFinished();
    void onHorzScroll();
    void onVertScroll();
    void returnPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct EditorEntryC {
        QWidget* widget;
        GridEditorMode mode;
    };
    // Everything a cell is drawn with, after the attribute chain.
    struct CellLookC {
        const QFont* font;
        QColor text;
        QColor background;
        int alignment;
        const SkinPixmapC* skin;
        const MarginsC* margins;
    };
    // A merged block's rectangle in (column, internal row) coordinates.
    using BlockMap = std::map<GridCellC*, QRect>;

    bool NoGrid() const;
    int ColumnCount() const;
    int DataRowCount() const;
    void EnsureColumnRow();
    GridCellC* Cell(int internalRow, int column) const;
    GridCellC* ColumnCell(int column) const { return Cell(0, column); }
    // -2 for no grid or a column outside, then -1 for a data row outside.
    int CheckCell(int row, int column) const;
    bool BlockStrictlyContains(int column, int internalRow) const;
    bool AnyBlockStrictlyContainsColumn(int column) const;
    bool AnyBlockStrictlyContainsRow(int internalRow) const;
    void MarkRowDirty(int internalRow);
    void MarkColumnDirty(int column);
    void Layout();
    template <typename T> int SetCellValue(int row, int column, T GridCellC::*field, const T& value);
    template <typename T> int SetRowValue(int row, T GridRowC::*field, const T& value);

    // Attribute chains.
    CellLookC Look(int internalRow, int column) const;
    const MarginsC* EffectiveMargins(int internalRow, int column) const;
    int RowTopLine(int internalRow) const;
    int RowBottomLine(int internalRow) const;
    int ColumnLeftLine(int column) const;
    int ColumnRightLine(int column) const;
    QColor LineColor(const QColor& own, const QColor& gridDefault) const;

    // Layout helpers (inner coordinates).
    QRect InnerRect() const;
    int RowOffset() const;
    int ColumnOffset() const;
    QRect Displayed(const QRect& rect, int internalRow, int column) const;
    QRect DisplayedRow(int internalRow) const;
    QRect DisplayedColumn(int column) const;
    bool VerticalBarShown() const;
    void UpdateScrollBars(bool horizontal, bool vertical);
    void UpdatePageSizes(bool horizontal, bool vertical);
    int LastDrawnRow() const;
    int LastDrawnColumn() const;
    QRect ContentRect(int r1, int c1, int r2, int c2) const;

    // Painting into the back buffer.
    void FullRedraw(QPainter& painter);
    void IncrementalRedraw(QPainter& painter);
    void PaintRowBackground(QPainter& painter, int internalRow);
    void PaintColumnBackground(QPainter& painter, int column);
    void PaintRowLines(QPainter& painter, int internalRow);
    void PaintColumnLines(QPainter& painter, int column);
    void PaintCellBackground(QPainter& painter, const CellLookC& look, int internalRow, int column,
                             const QRect& content);
    void DrawCell(QPainter& painter, int internalRow, int column);
    bool DrawDirtyCell(QPainter& painter, int r1, int c1, int r2, int c2);
    void DrawMergedCell(QPainter& painter, GridCellC* anchor, const QRect& block);
    enum class TextFit { AlwaysElide, ElideWhenLonger };
    void DrawContent(QPainter& painter, const GridCellC& cell, const CellLookC& look, const QRect& content,
                     TextFit fit);
    QRect SubTextRect(const GridCellC& cell, const MarginsC& cellMargins, const QRect& content) const;
    void DrawSubText(QPainter& painter, const GridCellC& cell, const CellLookC& look, const QRect& rect);
    void DrawDecoration(QPainter& painter, const GridCellC& cell, const QRect& rect, const QColor& color);
    QRect BlockRect(const QRect& block) const;
    void BringCurrentCellIntoRange();

    void OpenEditorOverCurrentCell(QWidget* editor);
    void WriteEditorValue(QWidget* editor);

    std::vector<std::unique_ptr<GridRowC>> m_rows;
    BlockMap m_blocks;
    std::vector<std::unique_ptr<SkinPixmapC>> m_skins;
    std::vector<std::unique_ptr<CellDecorationC>> m_decorations;
    std::vector<std::unique_ptr<QFont>> m_fonts;
    std::vector<std::unique_ptr<MarginsC>> m_margins;
    std::vector<EditorEntryC> m_editors;
    int m_defaultFont = 0;
    int m_defaultMargins = 0;
    int m_defaultRowHeight = 20;
    QColor m_backgroundColor{0, 0, 0};
    QColor m_textColor{255, 255, 255};
    int m_topLineWidth = 0;
    int m_bottomLineWidth = 0;
    QColor m_topLineColor{30, 30, 30};
    QColor m_bottomLineColor{30, 30, 30};
    int m_leftLineWidth = 0;
    int m_rightLineWidth = 0;
    QColor m_leftLineColor{30, 30, 30};
    QColor m_rightLineColor{30, 30, 30};
    int m_frozenRows = 0;
    int m_frozenColumns = 0;
    bool m_staticLayout = false;
    bool m_rowsEndAtLastColumn = false;
    bool m_columnsEndAtLastRow = false;
    bool m_currentCellMode = false;
    std::vector<std::pair<QChar, QChar>> m_shownCharacters;
    int m_currentRow = 0; // internal row
    int m_currentColumn = 0;
    QColor m_currentCellColor = ControlsPalette::kAmber;
    int m_borderWidth = 0;
    QColor m_borderColor{0, 0, 0};
    QWidget* m_openEditor = nullptr;
    int m_firstScrolledRow = 1; // internal row
    int m_firstScrolledColumn = 0;
    bool m_verticalBarPending = false;
    QPixmap m_backBuffer;
    QScrollBarControl m_horzBar;
    QScrollBarControl m_vertBar;
    QScrollBarControl m_cornerBar;
};

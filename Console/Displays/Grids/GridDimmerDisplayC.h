#pragma once
// The spreadsheet of parked output addresses: one entry per parked address
// with its parked value, the channel patched there and the name of the
// fixture parameter the address drives. Entries run down blocks of five
// columns (address, value, channel, parameter, gap) set side by side, so a
// wide display shows several columns of entries. The park display shows it
// in its lower half, the expanded display as one of its grids.
//
// The grid draws its own backgrounds (frame, address slots, boxes joining
// the cells of an entry) through the grid control's custom-drawing signals.
// It has no type id and registers no data kinds: its owner calls
// RefreshElement. In cursor mode Enter builds the command text
// "Address <n> @ " of the cursor entry; Escape ends cursor mode.
//
// GUI thread only. The fill, GetVertCount and GetChannelIndex read the
// parked addresses under the context lock, each with its own owner label.

#include "Console/Displays/Base/DisplayC.h"
#include "Controls/QGridControl.h"
#include "Controls/SkinPixmapC.h"

#include <QString>

#include <array>
#include <vector>

class GridDimmerDisplayC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int SKIN_COUNT = 13;
    static constexpr int BLOCK_COLUMNS = 5;
    static constexpr int BLOCK_WIDTH = 390;
    static constexpr int ROW_HEIGHT = 30;
    static constexpr int SPACER_HEIGHT = 10;
    // Header row, spacer, closing row and frame below the entry rows.
    static constexpr int TABLE_ROOM = 50;
    static constexpr int FIRST_DATA_ROW = 2;
    // Cell style: piece + PIECE_FRAME_STEP x frame.
    static constexpr int PIECE_NONE = 0;
    static constexpr int PIECE_SINGLE = 1;
    static constexpr int PIECE_TOP = 2;
    static constexpr int PIECE_BOTTOM = 3;
    static constexpr int PIECE_MIDDLE = 4;
    static constexpr int PIECE_FRAME_STEP = 5;
    static constexpr int FRAME_SELECTED = 1;
    static constexpr int FRAME_CURSOR = 2;
    // Address slot styles (frame + 1 of the channel image).
    static constexpr int SLOT_FIXTURE = 1;
    static constexpr int SLOT_DIMMER = 5;
    // The context kind of park mode.
    static constexpr int KIND_PARK = 14;

    explicit GridDimmerDisplayC(QWidget* parent);
    ~GridDimmerDisplayC() override;

    // ---- DisplayC ----
    void HandleKey(int key) override;
    int GetVertCount() const override;
    int GetVisibleHorzCount() const override { return m_VisibleColumns; }
    int GetVisibleVertCount() const override { return m_VisibleCount; }
    int GetLeftColumn() const override { return m_LeftColumn; }
    void SetLeftColumn(int column) override { m_LeftColumn = column; }
    int GetTopRow() const override { return m_TopEntry; }
    void SetTopRow(int row) override { m_TopEntry = row; }
    int GetCurrentRow() const override { return m_CurrentEntry; }
    void SetCurrentRow(int row) override { m_CurrentEntry = row; }
    int GetCurrentColumn() const override { return m_CurrentColumn; }
    void SetCurrentColumn(int column) override { m_CurrentColumn = column; }
    void RefreshElement() override;
    bool IsCursorMode() const override { return m_CursorMode; }
    void SetCursorMode(bool on) override { m_CursorMode = on; }
    bool HasCursorMode() const override { return true; }
    QString GetViewText() const override { return m_ViewText; }
    void SetViewText(const QString& text) override { m_ViewText = text; }
    int GetChannelIndex(int address) const override;

    // ---- inspection ----
    QGridControl& GetGrid() { return m_Grid; }
    const QGridControl& GetGrid() const { return m_Grid; }
    int GetCellStyle(int row, int column) const;
    int GetFirstDataRow() const { return m_FirstDataRow; }
    int GetVisibleEntries() const { return m_VisibleEntries; }

    // ---- written directly by the owners (they refresh afterwards) ----
    bool m_Linked = false;
    bool m_Relayout = true;
    bool m_AbsoluteAddresses = true;

public Q_SLOTS:
    void drawCustomBackground(QPainter& painter);
    void drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadSkins();
    void SetUpGrid();
    void BuildLayout();
    // Needs nothing held; takes the context lock for the list.
    void DisplayDimmers();
    void WriteEntry(int row, int column, int entry, int address, double value, int remaining, bool lastRow,
                    bool lastEntry, bool parkMode, bool addressMode);
    void ClearCells(int row, int firstColumn);
    void SetCellStyle(int row, int column, int style);
    int Blocks() const { return m_Grid.GetColumnCount() / BLOCK_COLUMNS; }
    int RowsPerBlock() const;

    int m_FirstDataRow = 0;
    QGridControl m_Grid;
    int m_VisibleEntries = 1;
    int m_LastSelectedAddress = -1;
    bool m_CursorMode = false;
    int m_TopEntry = 0;
    int m_VisibleCount = 0;
    int m_LeftColumn = 0;
    int m_VisibleColumns = 0;
    int m_CurrentEntry = -1;
    int m_CurrentColumn = -1;
    QString m_ViewText;
    std::array<SkinPixmapC, SKIN_COUNT> m_Skins;
    std::vector<std::vector<int>> m_CellStyles;
};

#pragma once
// The channel grid: one cell per channel, in rows over the widget, each
// showing the channel number, a face for the light's kind and selection
// state, the intensity level and, in tall cells, the focus, colour and beam
// levels. The live/blind channel display, the expanded display and the
// parked-channels display each host one and forward their grid operations
// and view switches to it.
//
// Layout: the cell width (16 to 208) gives the height (77 or 117 per 52,
// short or tall cells); columns and margin follow the widget width (groups
// of five channels with "GroupBy5"; 32 compact columns of pitch 39 with the
// fixed grid); a flexi list starts at a row boundary. Every change of size,
// zoom, contrast, grouping, cell height, fixed grid or list lays the grid
// out anew (Relayout) and the next refresh fills the cells.
//
// Refresh: the first pass, under the context lock ("ChannelArrayC
// RefreshElement"), takes each cell's level record by the display mode
// (live state, cue, submaster, palette, preset, or the parked levels) and
// its flags, and builds the four rows of every cell; then, outside the
// lock, only the rows, timing marks and cells that changed are drawn into
// the back buffer and their areas repainted. Mouse presses queue channel
// selections through the display context (IDisplayContextC). GUI thread.

#include "Console/Core/DataObserverC.h"
#include "Console/Core/FlexiChannelInfoC.h"
#include "Console/Core/IFlexiOwnerC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Grids/ChannelCellC.h"
#include "Console/Displays/Grids/ChannelCellPainterC.h"
#include "Console/Displays/Grids/FlexiChannelSourceC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <QPixmap>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class ChannelLevelListC;
class IDisplayContextC;

class ChannelArrayC : public DisplayC, public DataObserverC, public IFlexiOwnerC {
    Q_OBJECT

public:
    static constexpr int DESIGN_WIDTH = ChannelCellPainterC::DESIGN_WIDTH;
    static constexpr int SHORT_HEIGHT = ChannelCellPainterC::SHORT_HEIGHT;
    static constexpr int TALL_HEIGHT = ChannelCellPainterC::TALL_HEIGHT;
    static constexpr int COMPACT_WIDTH = 31;
    static constexpr int COMPACT_COLUMNS = 32;
    static constexpr int COMPACT_PITCH = 39;
    static constexpr int MIN_WIDTH = 16;
    // The narrowest cells fitted to the least rows (their levels read).
    static constexpr int MIN_FIT_WIDTH = 32;
    static constexpr int MAX_WIDTH = 208;
    static constexpr int ZOOM_STEP = 4;
    static constexpr int GAP = 5;
    static constexpr int GROUP_GAP = 8;
    static constexpr int ROW_GAP = 4;
    static constexpr int FIRST_ROW_TOP = 2;
    // Below this width every filled row shows "###".
    static constexpr int LEVEL_TEXT_WIDTH = 21;
    static constexpr int REFRESH_DIVIDER = 4;
    // Data kinds observed: the mode changed; the show's settings changed
    // (scrolls back to the first channel).
    static constexpr int KIND_MODE = 23;
    static constexpr int KIND_SETTINGS = 31;
    // Display modes.
    static constexpr int MODE_CUE = 1;
    static constexpr int MODE_SUBMASTER = 2;
    static constexpr int MODE_LIVE = 6;
    // The context kind of the park display.
    static constexpr int KIND_PARK = 14;

    // highContrast: the "hc" faces; flags: unused.
    ChannelArrayC(QWidget* parent, bool highContrast, int flags = 0);
    ~ChannelArrayC() override;

    // Lays the cells out for the cell width; the height argument is not
    // used (the height follows the width and the condensed switch). With
    // least rows set, cells that would leave fewer rows on the widget are
    // shown narrower (down to MIN_FIT_WIDTH) until that many rows fit;
    // the chosen width stays and comes back when the widget has room.
    void Relayout(int width, int height);
    // The width the cells are shown at, and the one chosen (zoom, saved
    // layouts).
    int GetCellWidth() const { return m_CellWidth; }
    int GetChosenCellWidth() const { return m_ChosenWidth; }
    // The rows a low widget still shows by narrowing its cells (0: none).
    void SetLeastRows(int rows);
    int GetLeastRows() const { return m_LeastRows; }
    int GetCellHeight() const { return m_CellHeight; }
    int GetColumns() const { return m_Columns; }
    int GetRows() const { return m_Rows; }
    int GetMargin() const { return m_Margin; }

    // Short cells (77 at width 52) or tall ones (117); lays out again.
    void SetCondensed(bool condensed);
    bool IsCondensed() const { return m_Condensed; }
    void SetLiveFlexiIndex(int index);
    void SetBlindFlexiIndex(int index);
    int GetLiveFlexiIndex() const { return m_LiveFlexiIndex; }
    int GetBlindFlexiIndex() const { return m_BlindFlexiIndex; }
    bool IsHighContrast() const { return m_HighContrast; }
    bool IsGroupBy5() const { return m_GroupBy5; }
    bool IsDoubleScale() const { return m_Painter.IsDoubleScale(); }
    const ChannelCellPainterC::FontSizesC& GetFontSizes() const { return m_Painter.GetFontSizes(); }

    // The channel list of the display mode's flexi index (null: all
    // channels 1..N); sets the flexi mode to it.
    ChannelLevelListC* GetFlexiList();
    // The first channel shown; -1 past the end of the list.
    int FirstVisibleChannel() const;
    // The channel of the cell under the point; 0 for none.
    int HitTest(int x, int y) const;
    const std::map<int, ChannelCellC>& GetCells() const { return m_Cells; }
    const QPixmap& GetBackBuffer() const { return m_BackBuffer; }

    // The switches the hosts write directly; the next refresh uses them.
    bool m_AltView1 = true;
    bool m_AltView2 = false;
    bool m_Follow = false;
    bool m_ParkView = false;
    bool m_RefreshPending = false;

    // ---- DisplayC ----
    int GetVertCount() const override;
    int GetVisibleVertCount() const override { return m_Rows * m_Columns; }
    int GetTopRow() const override { return m_TopIndex; }
    void SetTopRow(int row) override { m_TopIndex = row; }
    void RefreshElement() override;
    // The columns; at least 1 (the workspace divides by it).
    int GetScrollStep() const override;
    int GetChannelIndex(int channel) const override;
    void Zoom(int steps) override;
    void SetHighContrast(bool on) override;
    void SetGroupBy5(bool on) override;
    void OnFlexiListsChanged() override;
    bool IsFlexiOwnerVisible() const override { return isVisible(); }
    // Compact cells (31 pixels wide, the size before saved) or the saved
    // size again; nothing when unchanged.
    virtual void SetFixedGrid(bool on);
    bool IsFixedGrid() const { return m_FixedGrid; }

    // ---- DataObserverC ----
    void DoRefresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct CellUpdateC;
    // What the live levels' refresh read: when the next pass finds the
    // same, nothing it shows can have changed and the cells are not read.
    struct LiveInputsC {
        std::uint64_t liveVersion = 0;
        std::uint64_t dataChanges = 0;
        TObjectId target;
        const void* show = nullptr;
        const void* types = nullptr;
        std::array<const ChannelLevelListC*, 5> lists{};
        std::array<int, 5> counts{};
        bool matches = false;
        bool altView1 = false;
        bool altView2 = false;
        int cellWidth = 0;
        bool operator==(const LiveInputsC&) const = default;
    };

    IDisplayContextC& Context() const;
    void RequestFullRepaint() { m_FullRepaint = true; }
    // Lays out again at the chosen width and redraws everything.
    void RelayoutNow() { Relayout(m_ChosenWidth, m_CellHeight); }
    int CellHeightFor(int width) const;
    // The rows the widget's height holds for cells of the height.
    int RowsFor(int cellHeight) const;
    // The chosen width, or a narrower one that shows the least rows.
    int FittedWidth(int width) const;
    // Lays out again when the cells no longer match the list and top
    // index. Needs the context lock.
    void CheckLayout(bool modeMatches);
    void RedrawAll();
    // The entries a flexi list skips before its first cell.
    int ListSkip() const;
    // Queues "Chan" N (after "-" when the cell is specified).
    void QueueChannel(int channel, bool deselect);

    ChannelCellPainterC m_Painter;
    FlexiChannelSourceC m_FlexiSource;
    std::unique_ptr<FlexiChannelInfoC> m_FlexiLists;
    std::map<int, ChannelCellC> m_Cells;
    QPixmap m_BackBuffer;
    ChannelLevelListC* m_List = nullptr;
    TObjectId m_Target;
    bool m_Condensed = true;
    bool m_HighContrast;
    bool m_GroupBy5;
    bool m_FixedGrid = false;
    bool m_FullRepaint = false;
    int m_CellWidth = DESIGN_WIDTH;
    int m_ChosenWidth = DESIGN_WIDTH;
    int m_LeastRows = 0;
    int m_CellHeight = SHORT_HEIGHT;
    int m_SavedWidth = DESIGN_WIDTH;
    int m_SavedHeight = SHORT_HEIGHT;
    int m_LiveFlexiIndex = 0;
    int m_BlindFlexiIndex = 0;
    int m_TopIndex = 0;
    int m_Columns = 1;
    int m_Rows = 1;
    int m_Margin = GAP;
    // The cell places the last layout walked (filled or not).
    int m_Slots = 0;
    int m_LastSelection = -1;
    // The inputs of the last live refresh that read the cells; unset after
    // any other refresh, which the next live one then reads again.
    std::optional<LiveInputsC> m_LastLiveInputs;
};

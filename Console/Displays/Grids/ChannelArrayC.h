#pragma once
// The channel grid: one cell per channel, in rows over the widget. The
// live/blind channel display, the expanded display and the parked-channels
// display each host one and forward their grid operations to it.
//
// This is the grid's outer shape, which its hosts rely on: the layout by
// cell width (Relayout; the height follows the condensed switch: 77 or 117
// pixels at width 52), the flexi indexes, the compact cells (SetFixedGrid),
// zoom, scrolling by whole rows and the view switches the hosts write. The
// cells show the channel numbers only; their levels, colours and the mouse
// come with the full grid. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"

class ChannelArrayC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DESIGN_WIDTH = 52;
    static constexpr int SHORT_HEIGHT = 77;
    static constexpr int TALL_HEIGHT = 117;
    static constexpr int COMPACT_WIDTH = 31;
    static constexpr int MIN_WIDTH = 16;
    static constexpr int MAX_WIDTH = 208;
    static constexpr int ZOOM_STEP = 4;
    static constexpr int GAP = 5;
    static constexpr int ROW_GAP = 4;

    ChannelArrayC(QWidget* parent, bool highContrast, int flags);

    // Lays the cells out for the cell width; the height argument is not
    // used (the height follows the width and the condensed switch).
    void Relayout(int width, int height);
    int GetCellWidth() const { return m_CellWidth; }
    int GetCellHeight() const { return m_CellHeight; }
    int GetColumns() const { return m_Columns; }
    int GetRows() const { return m_Rows; }

    // Short cells (77 at width 52) or tall ones (117); lays out again.
    void SetCondensed(bool condensed);
    bool IsCondensed() const { return m_Condensed; }
    void SetLiveFlexiIndex(int index);
    void SetBlindFlexiIndex(int index);
    int GetLiveFlexiIndex() const { return m_LiveFlexiIndex; }
    int GetBlindFlexiIndex() const { return m_BlindFlexiIndex; }
    bool IsHighContrast() const { return m_HighContrast; }
    bool IsGroupBy5() const { return m_GroupBy5; }

    // The switches the hosts write directly; the next refresh uses them.
    bool m_AltView1 = true;
    bool m_AltView2 = false;
    bool m_Follow = false;
    bool m_RefreshPending = false;

    // ---- DisplayC ----
    int GetVertCount() const override;
    int GetVisibleVertCount() const override { return m_Rows * m_Columns; }
    int GetTopRow() const override { return m_TopIndex; }
    void SetTopRow(int row) override { m_TopIndex = row; }
    void RefreshElement() override;
    int GetScrollStep() const override { return m_Columns; }
    int GetChannelIndex(int channel) const override { return channel - 1; }
    void Zoom(int steps) override;
    void SetHighContrast(bool on) override;
    void SetGroupBy5(bool on) override;
    void OnFlexiListsChanged() override { Relayout(m_CellWidth, m_CellHeight); }
    // Compact cells (31 pixels wide, the size before saved) or the saved
    // size again; nothing when unchanged.
    virtual void SetFixedGrid(bool on);
    bool IsFixedGrid() const { return m_FixedGrid; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_Condensed = true;
    bool m_HighContrast;
    bool m_GroupBy5 = false;
    bool m_FixedGrid = false;
    int m_CellWidth = DESIGN_WIDTH;
    int m_CellHeight = SHORT_HEIGHT;
    int m_SavedWidth = DESIGN_WIDTH;
    int m_SavedHeight = SHORT_HEIGHT;
    int m_LiveFlexiIndex = 0;
    int m_BlindFlexiIndex = 0;
    int m_TopIndex = 0;
    int m_Columns = 1;
    int m_Rows = 1;
    int m_Margin = GAP;
};

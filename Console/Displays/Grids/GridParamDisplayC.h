#pragma once
// The spreadsheet of channels and their parameters: one row per channel,
// one column per parameter, the columns grouped under the category heads
// "Intensity", "Focus", "Color" and "Beam" (a category may collapse into one
// summary column). It shows the live rig, the levels of the blind target
// (cue, submaster, palette, preset) or the parked values.
//
// Single table: one grid filling the widget, rows in groups of five (every
// fifth row 40 high). Packed mode: the own grid hides and up to ten panes
// (tables of their own, children of this one) stack from the top, each a
// run of consecutive channels with the same parameter set, showing only
// those parameters and the fixture type of its first channel.
//
// The channel display, the park display and the expanded display embed it
// and forward the DisplayC paging and cursor operations. The channels shown
// are the flexi list of the live or blind flexi mode (all channels without
// one); in cursor mode Enter freezes the list and builds the command text of
// the cursor cell ("Chan <n> <parameter>"), Escape releases it.
//
// GUI thread only. The fills take the context lock themselves (live and
// park once per row); the layout reads the show without it.

#include "Console/Core/DataObserverC.h"
#include "Console/Core/FlexiChannelInfoC.h"
#include "Console/Core/IFlexiOwnerC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Grids/CategoryFlagsC.h"
#include "Console/Displays/Grids/FlexiChannelSourceC.h"
#include "Controls/QGridControl.h"
#include "Controls/SkinPixmapC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <QString>

#include <array>
#include <set>
#include <vector>

class ChannelLevelC;
class IShowDataC;
class ParamLevelC;

class GridParamDisplayC : public DisplayC, public DataObserverC, public IFlexiOwnerC {
    Q_OBJECT

public:
    static constexpr int MAX_PANES = 10;
    static constexpr int SKIN_COUNT = 13;
    static constexpr int FIRST_CHANNEL_ROW = 2;
    static constexpr int ROW_HEIGHT = 30;
    static constexpr int FIFTH_ROW_HEIGHT = 40;
    static constexpr int CLOSING_ROW_HEIGHT = 10;
    static constexpr int CHANNEL_COLUMN_WIDTH = 80;
    static constexpr int PARAMETER_COLUMN_WIDTH = 100;
    // Header rows, closing row and the frame: what a table needs besides
    // its channel rows.
    static constexpr int TABLE_ROOM = 70;
    // A single table lays its rows out in blocks of five.
    static constexpr int BLOCK_ROWS = 5;
    static constexpr int BLOCK_HEIGHT = 160;
    // The least height of a further pane.
    static constexpr int PANE_MIN_HEIGHT = 100;
    // Workspace modes.
    static constexpr int MODE_BLIND_CUE = 1;
    static constexpr int MODE_BLIND_SUBMASTER = 2;
    static constexpr int MODE_BLIND_PALETTE = 3;
    static constexpr int MODE_BLIND_PRESET = 4;
    static constexpr int MODE_LIVE = 6;
    static constexpr int MODE_PARK = 14;
    // Data kinds observed.
    static constexpr int KIND_PATCH = 18;
    static constexpr int KIND_TOP = 31;
    // Cell style: piece + PIECE_FRAME_STEP x frame.
    static constexpr int PIECE_NONE = 0;
    static constexpr int PIECE_SINGLE = 1;
    static constexpr int PIECE_TOP = 2;
    static constexpr int PIECE_BOTTOM = 3;
    static constexpr int PIECE_MIDDLE = 4;
    static constexpr int PIECE_FRAME_STEP = 5;
    static constexpr int FRAME_SELECTED = 1;
    static constexpr int FRAME_CURSOR = 2;
    static constexpr int FRAME_ABSENT = 3;

    explicit GridParamDisplayC(QWidget* parent);
    ~GridParamDisplayC() override;

    // ---- options, set by the parent ----
    // Makes the ten panes (hidden), each showing parked values when asked.
    void CreatePanes(bool parkView);
    // The parameter columns of the set, by category (collapsed categories
    // as one column where the mode allows); left column back to 0.
    void BuildParameterColumns(const std::set<int>& parameters);
    void SetPackedMode(bool packed);
    // A collapse flag of a category (0 intensity .. 3 beam), as the channel
    // display sets it: the left column goes back to 0.
    void SetCategoryCollapsed(int category, bool collapsed);
    bool IsPackedMode() const { return m_Packed; }
    void SetLiveFlexiMode(int mode);
    void SetBlindFlexiMode(int mode);
    int GetLiveFlexiMode() const { return m_LiveFlexiMode; }
    int GetBlindFlexiMode() const { return m_BlindFlexiMode; }
    void LayoutPackedPanes();
    // The channel in the first channel row; 0 at the top of the expanded
    // display; -1 past the end of the list.
    int GetTopChannel() const;
    const std::set<int>& GetParameters() const { return m_ParameterSet; }

    // ---- DisplayC ----
    void HandleKey(int key) override;
    int GetHorzCount() const override;
    int GetVertCount() const override;
    int GetVisibleHorzCount() const override { return m_VisibleColumns; }
    int GetVisibleVertCount() const override { return m_VisibleRows; }
    int GetLeftColumn() const override { return m_LeftColumn; }
    int GetTopRow() const override { return m_TopRow; }
    int GetCurrentRow() const override { return m_CurrentRow; }
    int GetCurrentColumn() const override { return m_CurrentColumn; }
    void SetLeftColumn(int column) override;
    void SetTopRow(int row) override;
    void SetCurrentRow(int row) override;
    void SetCurrentColumn(int column) override;
    void RefreshElement() override;
    bool IsCursorMode() const override { return m_CursorMode; }
    void SetCursorMode(bool on) override;
    bool HasCursorMode() const override { return true; }
    QString GetViewText() const override { return m_ViewText; }
    void SetViewText(const QString& text) override { m_ViewText = text; }
    int GetChannelIndex(int channel) const override;
    void SetAltView1(bool on) override;
    void SetAltView2(bool on) override;
    void OnFlexiListsChanged() override { RefreshElement(); }
    bool IsFlexiOwnerVisible() const override { return isVisible(); }

    // ---- observer ----
    void DoRefresh() override;

    // ---- inspection ----
    QGridControl& GetGrid() { return m_Grid; }
    const QGridControl& GetGrid() const { return m_Grid; }
    int GetCellStyle(int row, int column) const;
    int GetChannelRows() const { return m_ChannelRows; }
    int GetPaneRows(int pane) const;
    GridParamDisplayC* GetPane(int pane) const;
    const std::vector<int>& GetColumns() const { return m_Columns; }
    int GetCategoryFirst(int category) const { return m_CategoryFirst[static_cast<std::size_t>(category)]; }
    int GetCategoryCount(int category) const { return m_CategoryCount[static_cast<std::size_t>(category)]; }
    const ChannelLevelListC* GetChannelList() const { return m_ChannelList; }
    FlexiChannelInfoC& GetFlexiInfo() { return m_FlexiInfo; }

    // ---- written directly by the parents (they refresh afterwards) ----
    bool m_AltView1 = true;
    bool m_AltView2 = false;
    bool m_ParkView = false;
    CategoryFlagsC m_CategoryCollapsed{true, true, true, true};
    bool m_LayoutDirty = true;
    // The parent asked for a refresh it has not made yet.
    bool m_RefreshPending = false;
    TObjectId m_BlindTarget;

public Q_SLOTS:
    void drawCustomBackground(QPainter& painter);
    void drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class PlaceC { Alone, LeftEnd, RightEnd, Middle };
    enum class ViewC { Live, Cue, Submaster, Palette, Preset, Park };

    // What one row's fill read, for writing its cells.
    struct RowValuesC;

    bool IsPane() const;
    bool IsLive() const;
    int ChannelCount() const;
    void LoadSkins();
    void SetUpGrid();
    ChannelLevelListC* CurrentFlexiList();
    void TakeChannelList();
    void SetChannelListOfPanes(ChannelLevelListC* list);
    int NextChannel(int channel) const;

    // Layout (GridParamLayout.cpp).
    void BuildLayout();
    void WriteHeaderTexts();
    bool ParameterSetOf(int channel, std::set<int>& out) const;
    void CopyOptionsTo(GridParamDisplayC& pane) const;
    void ColumnsForPane(const std::set<int>& set, std::set<int>& out) const;

    // Cursor (GridParamDisplayC.cpp).
    void OnEnter();
    void OnEscape();
    void EndCursorMode();

    // Drawing (GridParamDrawing.cpp).
    PlaceC PlaceOf(int column) const;
    bool IsFifthRow(int row) const;
    void SetCellSubMargins(int row, int column, int piece, PlaceC place);
    // A parameter cell's text and state letter made readable on the ground its style
    // paints when that is a selection or cursor colour.
    void KeepTextReadable(int row, int column, int style);

    // Fills (GridParamFill.cpp).
    void FillRows(ViewC view);
    void ClearParameterCells(int row);
    void WriteChannelMark(int row, const ChannelLevelC* record);
    void WriteLevelCell(int row, int column, const ParamLevelC* entry, ViewC view, bool tracked, bool inhibitive);
    void WriteSummaryCell(int row, int column, int category, const ChannelLevelC& record, ViewC view, double part,
                          const void* cue);
    void SetCellStyle(int row, int column, int style);

    QGridControl m_Grid;
    int m_FirstChannelRow = FIRST_CHANNEL_ROW;
    int m_ChannelRows = 1;
    std::vector<int> m_Columns;
    std::set<int> m_ParameterSet;
    int m_CategoryFont = 1;
    int m_NameFont = 2;
    bool m_CursorMode = false;
    int m_TopRow = 0;
    int m_LastTopRow = 0;
    int m_VisibleRows = 0;
    int m_LeftColumn = 0;
    int m_LastLeftColumn = 0;
    int m_VisibleColumns = 0;
    int m_MaxPaneColumns = 0;
    int m_CurrentRow = -1;
    int m_CurrentColumn = -1;
    int m_ActivePane = 0;
    bool m_CursorInPanes = false;
    QString m_ViewText;
    int m_LiveFlexiMode = 0;
    int m_BlindFlexiMode = 0;
    ChannelLevelListC* m_ChannelList = nullptr;
    ChannelLevelListC m_FrozenList;
    ChannelLevelListC m_LastPackedList;
    ChannelLevelListC m_ChannelValues;
    std::array<int, CATEGORY_GROUPS> m_CategoryFirst{-1, -1, -1, -1};
    std::array<int, CATEGORY_GROUPS> m_CategoryCount{0, 0, 0, 0};
    bool m_Packed = false;
    std::array<GridParamDisplayC*, MAX_PANES> m_Panes{};
    std::array<int, MAX_PANES> m_PaneRows{};
    std::array<SkinPixmapC, SKIN_COUNT> m_Skins;
    std::vector<std::vector<int>> m_CellStyles;
    FlexiChannelSourceC m_FlexiSource;
    FlexiChannelInfoC m_FlexiInfo;
};

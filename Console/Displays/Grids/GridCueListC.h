#pragma once
// The self-drawn list every list display embeds: the cues of a cue list
// (with their parts, timings, flags, attributes and links), and the frame of
// the other lists (cue lists, time-code sources, show-control events,
// submasters, palettes, presets, groups, effects, snapshots, curves), as rows
// of a QGridControl on a dark skinned background.
//
// The grid owns the layout of its columns and rows (rebuilt only when
// m_Relayout is set), the background and the cell slots it draws under the
// cells, the scroll position, a cell cursor for the groups and snapshots, and
// the choice of the fill routine. The owner writes m_Mode, m_ListKind and
// the view switches directly after construction (and m_Relayout with any
// later change of them) and calls RefreshElement whenever the data may have
// changed: the grid registers with no notifier of its own.
//
// Modes: 1 the owner's list kind, 2 follow the workspace mode (the blind
// channel display's strip), 3 the cue strip (the context's current cue).
//
// Show data is read through the display services' context (IDisplayContextC)
// under its lock; the playback state of the cue list's fader under the same
// lock ("GridCueListC RefreshCues"). GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Controls/QGridControl.h"
#include "Controls/SkinPixmapC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <QPixmap>
#include <QString>

#include <array>
#include <vector>

class ChannelLevelListC;
class ShowObjectListC;
class IShowDataC;
class CueListC;
class TargetC;
class TargetPartC;
class TimingSlotC;

class GridCueListC : public DisplayC {
    Q_OBJECT

public:
    // Modes.
    static constexpr int MODE_FIXED = 1;
    static constexpr int MODE_FOLLOW_WORKSPACE = 2;
    static constexpr int MODE_STRIP = 3;
    // List kinds.
    static constexpr int KIND_CUES = 1;
    static constexpr int KIND_SUBMASTERS = 2;
    static constexpr int KIND_PALETTES = 3;
    static constexpr int KIND_PRESETS = 4;
    static constexpr int KIND_GROUPS = 5;
    static constexpr int KIND_CONTEXT_CUES = 6;
    static constexpr int KIND_EFFECTS = 10;
    static constexpr int KIND_SHOW_CONTROL = 27;
    static constexpr int KIND_SNAPSHOTS = 34;
    static constexpr int KIND_CURVES = 36;
    // Workspace modes.
    static constexpr int WORKSPACE_BLIND_CUE = 1;
    static constexpr int WORKSPACE_SUBMASTER = 2;
    static constexpr int WORKSPACE_PALETTE = 3;
    static constexpr int WORKSPACE_PRESET = 4;
    static constexpr int WORKSPACE_LIVE = 6;
    // Row heights and the room the layout keeps.
    static constexpr int ROW_HEIGHT = 36;
    static constexpr int GROUP_ROW_HEIGHT = 18;
    static constexpr int SPACER = 10;
    static constexpr int STRIP_SPACER = 4;
    static constexpr int ONE_HEADER_ROOM = 45;
    static constexpr int TWO_HEADER_ROOM = 71;
    // Cue numbers; the grid never shows a cue list outside 1..99.
    static constexpr int FIRST_CUE_LIST = 1;
    static constexpr int LAST_CUE_LIST = 99;
    // The cue columns.
    enum CueColumn {
        COL_CUE = 0,
        COL_INT_UP = 1,
        COL_INT_DOWN = 2,
        COL_FOCUS = 3,
        COL_COLOR = 4,
        COL_BEAM = 5,
        COL_DURATION = 6,
        COL_MARK = 7,
        COL_BLOCK = 8,
        COL_ASSERT = 9,
        COL_HOLD = 10,
        COL_ALL_FADE = 11,
        COL_FOLLOW = 12,
        COL_LINK = 13,
        COL_LOOP = 14,
        COL_CURVE = 15,
        COL_RATE = 16,
        COL_LABEL = 17,
        COL_LINKS = 18,
        CUE_COLUMNS = 19,
    };
    // On a grid too narrow for every cue column at its full width, the
    // timing and cue columns shrink (each down to a least width) until the
    // label column is LABEL_LEAST_WIDTH wide; GRID_EDGE_ROOM is kept for
    // the grid's lines and scroll bar.
    static constexpr int LABEL_LEAST_WIDTH = 110;
    static constexpr int GRID_EDGE_ROOM = 16;
    // The cue columns' widths on a grid of the width (before the stretching
    // columns, Label and Links, share what is left).
    static std::array<int, CUE_COLUMNS> CueColumnWidths(int gridWidth);
    // Row integers of the cue rows.
    static constexpr int ROW_FADING = 1;
    static constexpr int ROW_FADER_CURRENT = 2;
    static constexpr int ROW_IDLE = 4;
    static constexpr int ROW_CONTEXT_CURRENT = 8;
    static constexpr int ROW_PART_INDENT = 16;
    // Cell styles of the timing columns.
    static constexpr int STYLE_NONE = 0;
    static constexpr int STYLE_TIME = 1;
    static constexpr int STYLE_TIME_DELAY = 2;
    // Fonts of the grid's table.
    enum Font { FONT_9 = 0, FONT_HEADER = 1, FONT_COLUMN = 2, FONT_CONTRAST = 3, FONT_CELL = 4, FONT_11 = 5,
                FONT_SMALL = 6, FONT_TINY = 7 };
    // Images of m_Skins.
    enum Skin { SKIN_FRAME = 0, SKIN_ROW = 1, SKIN_LINE = 2, SKIN_LINE_ROW = 3, SKIN_LINE_ROW_BKG = 4,
                SKIN_CELL_BKG = 5, SKIN_TOP = 6, SKIN_BOTTOM = 7, SKIN_MIDDLE = 8, SKIN_TOP_LEFT = 9,
                SKIN_TOP_RIGHT = 10, SKIN_BOTTOM_LEFT = 11, SKIN_BOTTOM_RIGHT = 12, SKIN_COUNT = 13 };
    // The manual time.
    static constexpr int MANUAL_TIME = -3;

    explicit GridCueListC(QWidget* parent);
    ~GridCueListC() override;

    // The two list options of the channel display's strip: the mode and the
    // list kind; a change lays the grid out anew at the next refresh.
    void SetOptions(int mode, int listKind);
    int GetOptionA() const { return m_Mode; }
    int GetOptionB() const { return m_ListKind; }
    int GetRefreshCount() const { return m_RefreshCount; }

    // ---- shared by the fill routines ----
    void ClearRows(int first, int count);
    static QString FormatTime(int milliseconds);
    static int ColorToFormat(const QColor& color);
    int SyncCurrentObject(const TObjectId& identity);
    // The style of a cell (0 when never set).
    int GetCellStyle(int row, int column) const;
    void SetCellStyle(int row, int column, int style);

    QGridControl& GetGrid() { return m_Grid; }
    const QGridControl& GetGrid() const { return m_Grid; }
    int GetHeaderRows() const { return m_HeaderRows; }
    int GetDataRows() const { return m_DataRows; }
    const TObjectId& GetCurrent() const { return m_Current; }
    // The object the grid shows as current until the context names another
    // (a fixed cue grid shows the cue list of its list).
    void SetCurrent(const TObjectId& identity) { m_Current = identity; }
    int GetCueListNumber() const { return m_CueList; }
    // ---- the other lists' rows (GridCueListRows.cpp, GridCueListEvents.cpp) ----
    // Writes the channels as compact text into line 1 (its capacity in
    // characters) and line 2; the number of lines they need, 0 (nothing
    // written) when the widget is narrower than 221 pixels.
    int FitChannelText(const ChannelLevelListC& channels, QString& line1, int capacity1, QString& line2,
                       int capacity2) const;
    // A frame count at 30 frames a second as "hh:mm:ss:ff"; empty for -1.
    static QString FormatTimeCode(int frames);
    // The row of the target in the list shown in mode 1 (the position in
    // number order; events by number, cues as their rows); -1 for none.
    // Takes the context lock.
    int FindObjectRow(const TObjectId& target) const;

    // How many grids exist (the shared timeline images live while any does).
    static int InstanceCount();
    static bool SharedImagesLoaded();

    // ---- what the owner writes ----
    bool m_Relayout = true;
    int m_Mode = MODE_STRIP;
    int m_ListKind = KIND_CONTEXT_CUES;
    int m_PaletteKind = 0;
    bool m_CueListsView = false;
    bool m_TimeCodeView = false;
    bool m_AltView = false;
    bool m_Linked = false;
    bool m_ShowRunState = true;
    // The channel display marks the strip for its next refresh.
    bool m_RefreshPending = false;

    // ---- DisplayC ----
    void HandleKey(int key) override;
    int GetHorzCount() const override;
    int GetVertCount() const override;
    int GetVisibleHorzCount() const override { return GetHorzCount(); }
    int GetVisibleVertCount() const override { return m_VisibleRows; }
    int GetLeftColumn() const override { return 0; }
    int GetTopRow() const override { return m_TopRow; }
    int GetCurrentRow() const override { return m_CurrentRow; }
    int GetCurrentColumn() const override { return m_CurrentColumn; }
    void SetTopRow(int row) override { m_TopRow = row; }
    void SetCurrentRow(int row) override { m_CurrentRow = row; }
    void SetCurrentColumn(int column) override { m_CurrentColumn = column; }
    void RefreshElement() override;
    bool IsCursorMode() const override { return m_CursorMode; }
    void SetCursorMode(bool on) override { m_CursorMode = on; }
    bool HasCursorMode() const override;
    QString GetViewText() const override { return m_ViewText; }
    void SetViewText(const QString& text) override { m_ViewText = text; }
    std::pair<int, int> GetGridSize() const override { return {0, 0}; }
    int GetChannelIndex(int channel) const override
    {
        (void)channel;
        return -1;
    }

public Q_SLOTS:
    void drawCustomBackground(QPainter& painter);
    void drawCustomRowBackground(QPainter& painter, int row, QRect rect);
    void drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the layout and the slots draw.
    enum class Shown { Cues, OneHeaderList, TwoHeaderList };
    struct EntryC {
        TargetC* cue = nullptr;
        double part = -1.0;
    };

    void SetUpGrid();
    void LoadSkins();
    // The list kind after the workspace mode (mode 2).
    int EffectiveListKind() const;
    bool ShowsCues() const;
    Shown ShownKind() const;
    bool IsGroupList() const;
    void Layout();
    void BuildCueColumns();
    void BuildListColumns();
    void FillRows();

    // ---- the other lists' rows (GridCueListRows.cpp, GridCueListEvents.cpp) ----
    void SetUpListRows();
    void FillListRows();
    void RefreshCueList();
    void RefreshEffects();
    void RefreshShowControl();
    void RefreshTimeCode();
    void RefreshSubs();
    void RefreshPalettes();
    void RefreshPresets();
    void RefreshGroups();
    void RefreshSnapshots();
    void RefreshCurves();
    // The numbered rows (submasters, palettes, presets, curves) of a list.
    void FillNumberedRows(const ShowObjectListC* list, int listKind, bool follow, bool grammarTest);
    // Moves the top row to the entry at index when it lies outside the
    // visible rows (clamped to the last full page when clampAlways or moved).
    void ScrollToEntry(int index, int count, bool clampAlways);
    // Marks one row: every cell style 1 (highlighted) or 2, the cursor cell
    // style 3 while in cursor mode, column 0's text colour.
    void MarkRow(int row, bool highlighted, int cursorColumn, const QColor& plain);

    // ---- the cue rows (GridCueListCues.cpp) ----
    void RefreshCues();
    void FillCueRow(int row, int k, const EntryC& entry, const TObjectId& current, bool follow,
                    const std::vector<double>& fading, double faderCurrent, CueListC& list, IShowDataC& show);
    void FillTimingCell(int row, int column, const TimingSlotC& slot, QColor colour);
    void FillTimingColumns(int row, TargetC& cue, double part, const QColor& colour);
    QString ExternalLinks(TargetC& cue, CueListC& list);
    // The mark column of a timing row: "R" (levels marked into an earlier
    // cue), "+" (that and a mark cue), "M", "m" (pending marks), "D"
    // (automark disabled), else empty.
    static QString MarkText(TargetC& cue, const TargetPartC& part, double p, IShowDataC& show);
    int HighContrastFont() const;
    static std::vector<EntryC> Entries(const CueListC& list);

    // Copies the grid's background under the rectangle (the picture the
    // last whole redraw drew); nothing before the first one.
    void RestoreBackground(QPainter& painter, const QRect& rect) const;
    void DrawCueBackground(QPainter& painter, const QRect& rect);
    void DrawListBackground(QPainter& painter, const QRect& rect);
    void DrawCueCell(QPainter& painter, int row, int column, const QRect& rect);
    void DrawListCell(QPainter& painter, int row, int column, const QRect& rect);
    void DrawPill(QPainter& painter, const QRect& slot, bool current);
    int PieceFor(int row) const;

    QGridControl m_Grid;
    int m_HeaderRows = 0;
    int m_DataRows = 1;
    TObjectId m_Current;
    int m_HeaderFont = FONT_HEADER;
    int m_ColumnFont = FONT_COLUMN;
    bool m_CursorMode = false;
    int m_TopRow = 0;
    int m_VisibleRows = 0;
    int m_CueList = 0;
    int m_CurrentRow = -1;
    int m_CurrentColumn = -1;
    QString m_ViewText;
    std::array<SkinPixmapC, SKIN_COUNT> m_Skins;
    // The background of the last whole redraw.
    QPixmap m_Background;
    // The cell styles, by grid row then column.
    std::vector<std::vector<int>> m_CellStyles;
    int m_RefreshCount = 0;
};

#pragma once
// The blind spreadsheet of the channel display: one row per show object of
// the kind the console edits blind (the cues of one cue list, the
// submasters, the palettes of one palette kind, the presets), one column per
// channel and parameter, each cell the object's level for that channel
// parameter. Rows follow the workspace mode (1 cue, 2 submaster, 3 palette,
// 4 preset); any other mode, live included, fills no rows.
//
// Columns run channel by channel in the order of the flexi list (every
// channel without one), each channel's parameters grouped Intensity, Focus,
// Color, Beam; a set hidden-category flag drops the category (intensity
// keeps parameter 1). Row 0 joins a channel's cells under its number, row 1
// names the parameters, column 0 labels the rows.
//
// While the console user's context works on the workspace mode's kind (and
// not from a list display) the grid takes its current target, marks its
// selected rows and the selected channels, and, when interactive, keeps the
// displays linked to its display in step. In cursor mode Return queues the
// row's object (Cue 12 Part 2 and Enter) and leaves "Chan <n> <parameter>"
// in the view text; Escape ends the mode.
//
// GridPreviewSpreadsheetC.cpp: construction, the display operations, keys,
// following, the refresh. GridPreviewLayout.cpp: column entries, rows and
// headers. GridPreviewDrawing.cpp: the skinned backgrounds.
// GridPreviewFill.cpp: the four fills.
//
// GUI thread only. Context state is read under the context lock
// ("GridPreviewSpreadsheetC ..." owner labels); the show is read without it
// and each row object's references are refreshed (the context takes the lock
// itself). Workspace calls are made with no lock held.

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

class ParamLevelC;
class ShowObjectListC;

class GridPreviewSpreadsheetC : public DisplayC, public DataObserverC, public IFlexiOwnerC {
    Q_OBJECT

public:
    static constexpr int SKIN_COUNT = 15;
    static constexpr int HEADER_ROWS = 2;
    static constexpr int ROW_HEIGHT = 30;
    static constexpr int SPACER_HEIGHT = 10;
    // Rows 0 and 1 and the spacer.
    static constexpr int HEADER_ROOM = 70;
    static constexpr int LABEL_COLUMN_WIDTH = 84;
    static constexpr int CHANNEL_COLUMN_WIDTH = 100;
    // Workspace modes.
    static constexpr int MODE_BLIND_CUE = 1;
    static constexpr int MODE_BLIND_SUBMASTER = 2;
    static constexpr int MODE_BLIND_PALETTE = 3;
    static constexpr int MODE_BLIND_PRESET = 4;
    static constexpr int MODE_LIVE = 6;
    // The data kind that scrolls back and reloads.
    static constexpr int KIND_RELOAD = 31;
    // Cell tags: piece + PIECE_STATE_STEP x state.
    static constexpr int PIECE_NONE = 0;
    static constexpr int PIECE_SINGLE = 1;
    static constexpr int PIECE_TOP = 2;
    static constexpr int PIECE_BOTTOM = 3;
    static constexpr int PIECE_MIDDLE = 4;
    static constexpr int PIECE_STATE_STEP = 5;
    static constexpr int STATE_MARKED = 1;
    static constexpr int STATE_CURSOR = 2;
    static constexpr int STATE_ABSENT = 3;
    // Row label tags.
    static constexpr int LABEL_CLEARED = 0;
    static constexpr int LABEL_MARKED = 1;
    static constexpr int LABEL_PLAIN = 2;
    // Header tags: selection (1 selected, 2 last selection) plus
    // HEAD_DEVICE for a channel that is not dimmer-only.
    static constexpr int HEAD_SELECTED = 1;
    static constexpr int HEAD_LAST_SELECTED = 2;
    static constexpr int HEAD_DEVICE = 3;

    // One column: a channel's parameter and its category index (0
    // intensity, 1 focus, 2 colour, 3 beam).
    struct ColumnEntryC {
        int channel = 0;
        int parameter = 0;
        int category = 0;
    };

    explicit GridPreviewSpreadsheetC(QWidget* parent);
    ~GridPreviewSpreadsheetC() override;

    // ---- used by the owning displays and the workspace ----
    // Stored; passed to the own flexi lists unless the console is live.
    void SetFlexiMode(int mode);
    int GetFlexiMode() const { return m_FlexiMode; }
    // The column entries of the parameter set (and the hidden categories);
    // a rebuild is requested. (The display's Rebuild of its caption stays.)
    using DisplayC::Rebuild;
    void Rebuild(const std::set<int>& parameters);
    // Rows and columns are laid out again on the next refresh.
    void RequestRebuild() { m_RefreshPending = true; }
    // Rebuild with the holding display's set, refresh, hand the workspace
    // the channel to keep in view and the changed layout; false outside a
    // display.
    bool Reload();
    // -1 when the left column lies past the entries; else the channel of
    // the left column entry. With follow, the workspace brings a newly
    // selected channel into view first.
    int CurrentRowTarget(bool follow);
    // Reports a new target of the context to the linked displays; the top
    // row.
    int FollowRowTarget(const TObjectId& target);
    // The entry at the index; null outside the entries.
    const ColumnEntryC* GetColumnEntry(int index) const;
    // Every cell of count rows from the grid row: no texts, colours, second
    // font, tag or format.
    void ClearRows(int firstRow, int count);
    // The channel of each shown channel-parameter column (0 past the entries).
    std::vector<int> ShownChannels() const;

    // ---- DisplayC ----
    int GetDisplayType() const override { return -1; }
    QString GetTitle() const override { return {}; }
    void HandleKey(int key) override;
    int GetHorzCount() const override { return static_cast<int>(m_Entries.size()); }
    int GetVertCount() const override;
    int GetVisibleHorzCount() const override { return m_VisibleColumns; }
    int GetVisibleVertCount() const override { return m_VisibleRows; }
    int GetLeftColumn() const override { return m_LeftColumn; }
    void SetLeftColumn(int column) override { m_LeftColumn = column; }
    int GetTopRow() const override { return m_TopRow; }
    void SetTopRow(int row) override { m_TopRow = row; }
    int GetCurrentRow() const override { return m_CurrentRow; }
    void SetCurrentRow(int row) override { m_CurrentRow = row; }
    int GetCurrentColumn() const override { return m_CurrentColumn; }
    void SetCurrentColumn(int column) override { m_CurrentColumn = column; }
    void RefreshElement() override;
    bool IsCursorMode() const override { return m_CursorMode; }
    void SetCursorMode(bool on) override { m_CursorMode = on; }
    int GetScrollStep() const override { return 1; }
    bool HasCursorMode() const override { return true; }
    QString GetViewText() const override { return m_ViewText; }
    void SetViewText(const QString& text) override { m_ViewText = text; }
    int GetChannelIndex(int channel) const override;
    void OnFlexiListsChanged() override { Reload(); }
    // The level texts name references unless the first view shows the
    // entries' own sources; the second view shows the cue times.
    void SetAltView1(bool on) override { m_AltView1 = !on; }
    void SetAltView2(bool on) override { m_AltView2 = on; }

    // ---- IFlexiOwnerC ----
    bool IsFlexiOwnerVisible() const override { return isVisible(); }

    // ---- observer ----
    void DoRefresh() override;

    // ---- inspection ----
    QGridControl& GetGrid() { return m_Grid; }
    const QGridControl& GetGrid() const { return m_Grid; }
    int GetCellTag(int row, int column) const;
    // The font index the fill gave the row label of the grid row.
    int GetLabelFont(int row) const;
    int GetFirstDataRow() const { return m_FirstDataRow; }
    int GetVisibleDataRows() const { return m_VisibleDataRows; }
    const std::vector<ColumnEntryC>& GetColumnEntries() const { return m_Entries; }
    const std::set<int>& GetParameters() const { return m_Parameters; }
    int GetRebuildCount() const { return m_RebuildCount; }
    const ChannelLevelListC* GetChannelList() const { return m_ChannelList; }
    FlexiChannelInfoC& GetFlexiInfo() { return m_FlexiInfo; }

    // ---- written directly by the owning displays ----
    // Hidden (collapsed) categories: intensity, focus, colour, beam.
    CategoryFlagsC m_Hidden{true, true, true, true};
    // The level texts' reference flag (set: references by name).
    bool m_AltView1 = true;
    // Time view: cue levels show their times.
    bool m_AltView2 = false;
    // Rows and columns are rebuilt on the next refresh.
    bool m_RefreshPending = true;
    // The current target: its list selects the cue list (mode 1) or the
    // palette kind (mode 3).
    TObjectId m_Target;
    // Follows the selection and keeps the linked displays in step.
    bool m_Interactive = false;

public Q_SLOTS:
    void drawCustomBackground(QPainter& painter);
    void drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class PlaceC {
        Alone,
        LeftEnd,
        RightEnd,
        Middle
    };

    // What a refresh read of the context under its lock.
    struct ContextViewC {
        int kind = -1;
        bool grammar = false;
        TObjectId target;
    };

    void LoadSkins();
    void SetUpGrid();
    int ChannelCount() const;
    ChannelLevelListC* FlexiList();
    void TakeChannelList();
    ContextViewC ReadContext() const;
    bool Follows(const ContextViewC& view) const;
    void EndCursorMode();
    void OnReturn();
    void OnEscape();
    QString ObjectKeyword() const;

    // Layout (GridPreviewLayout.cpp).
    void BuildLayout(const ContextViewC& view);
    void WriteHeaders();
    QString Caption() const;

    // Drawing (GridPreviewDrawing.cpp).
    PlaceC PlaceOf(int column) const;
    // The second-text margins of a level cell by its box piece and place.
    void SetBoxMargins(int row, int column, int tag);

    // Fills (GridPreviewFill.cpp).
    void DisplayBlindCue();
    void DisplayBlindSub();
    void DisplayBlindPalette();
    void DisplayBlindPreset();
    void FillLevelRows(const ShowObjectListC* list, int kind, bool palette, bool inhibitable);
    void WriteRowLabel(int row, bool marked, const QString& text, const QString& part, int font);
    int BoxPiece(const ColumnEntryC& entry, int i, int count, bool dimmerOnly) const;
    void WriteCueLevel(int row, int column, const ParamLevelC* entry, bool held);
    void WriteListLevel(int row, int column, const ParamLevelC* entry, bool inhibitive, bool channelHeld);
    void WriteCellTag(int row, int column, int value, int i, bool selectedMarked);
    bool IsCursorCell(int i, int j) const;
    void SetCellTag(int row, int column, int tag);

    QGridControl m_Grid;
    int m_FirstDataRow = 0;
    int m_VisibleDataRows = 1;
    TObjectId m_FollowedTarget;
    int m_FollowedChannel = -1;
    std::vector<ColumnEntryC> m_Entries;
    int m_CaptionFont = 1;
    bool m_CursorMode = false;
    int m_TopRow = 0;
    int m_VisibleRows = 0;
    int m_LeftColumn = 0;
    int m_PreviousLeftColumn = 0;
    int m_VisibleColumns = 0;
    int m_CurrentRow = -1;
    int m_CurrentColumn = -1;
    QString m_ViewText;
    int m_FlexiMode = 0;
    ChannelLevelListC* m_ChannelList = nullptr;
    ChannelLevelListC m_OwnList;
    std::array<SkinPixmapC, SKIN_COUNT> m_Skins;
    std::vector<std::vector<int>> m_Tags;
    std::vector<int> m_LabelFonts;
    std::set<int> m_Parameters;
    int m_RebuildCount = 0;
    // Marking is on: the context works on the workspace mode's kind.
    bool m_Marking = false;
    // One scratch record for the cue fill's tracked levels.
    ChannelLevelListC m_Scratch;
    FlexiChannelSourceC m_FlexiSource;
    FlexiChannelInfoC m_FlexiInfo;
};

#pragma once
// The spreadsheet of the show's patch: one row per patch entry, or per
// unpatched channel, in rows by channel or by output address; the channel
// or address, the fixture type and the entry's routing (view 11), its
// device settings (view 12) or its channel-database texts (view 13).
//
// Rows by channel walk the channel sequence (the flexi list in use, else
// channel 0 and 1..N) and give each channel one row per part. Rows by
// address are the keys of the shared address-row map (IPatchGridContextC),
// which every patch grid reads and only the interactive one fills.
//
// The patch display embeds it (interactive: it follows the command line
// and, in cursor mode, Return turns the cursor cell into a patch command
// text); the expanded display may embed another one.
//
// GUI thread only. The show is read without the context lock; the
// verified mark is written under it ("GridPatchC VerifyEntry"), and the
// framework's service list is read under the framework's lock taken as
// "GridPatchC updateGUI".

#include "Console/Core/DataObserverC.h"
#include "Console/Core/FlexiChannelInfoC.h"
#include "Console/Core/IFlexiOwnerC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Grids/FlexiChannelSourceC.h"
#include "Controls/QGridControl.h"
#include "Controls/SkinPixmapC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <QString>

#include <array>
#include <vector>

class IBrenixACNFrameworkC;
class IPatchGridContextC;
class FixtureDescListC;
class PatchDefC;

// The patch grids' view of the console: the installed display context when
// it has one, else a plain default of the process.
IPatchGridContextC& PatchGridContext();

class GridPatchC : public DisplayC, public DataObserverC, public IFlexiOwnerC {
    Q_OBJECT

public:
    static constexpr int SKIN_COUNT = 13;
    static constexpr int FIRST_DATA_ROW = 2;
    static constexpr int ROW_HEIGHT = 30;
    static constexpr int SPACER_HEIGHT = 10;
    // Caption rows and spacer.
    static constexpr int TABLE_ROOM = 70;
    static constexpr int VISIBLE_COLUMNS = 10;
    // Row orders: the command contexts of the patch by channel and by
    // address.
    static constexpr int ORDER_CHANNEL = 19;
    static constexpr int ORDER_ADDRESS = 24;
    // Views.
    static constexpr int VIEW_PATCH = 11;
    static constexpr int VIEW_SETTINGS = 12;
    static constexpr int VIEW_DATABASE = 13;
    // Flexi modes the grid uses itself.
    static constexpr int FLEXI_ALL = 0;
    static constexpr int FLEXI_ADDRESSES = 7;
    // Highest address that gets a row.
    static constexpr int HIGHEST_ROW_ADDRESS = 32767;
    // Cell tags: piece + 5 x state.
    static constexpr int PIECE_NONE = 0;
    static constexpr int PIECE_SINGLE = 1;
    static constexpr int PIECE_TOP = 2;
    static constexpr int PIECE_BOTTOM = 3;
    static constexpr int PIECE_MIDDLE = 4;
    static constexpr int STATE_STEP = 5;
    static constexpr int STATE_SELECTED = 1;
    static constexpr int STATE_CURSOR = 2;
    static constexpr int STATE_UNPATCHED = 3;
    // Channel icon tags (one more than the skin frame).
    static constexpr int ICON_SELECTED = 8;
    static constexpr int ICON_NORMAL = 11;
    static constexpr int ICON_PREVIOUS = 12;
    static constexpr int ICON_MOVING_STEP = 6;
    // Columns.
    static constexpr int COL_WARNING = 0;
    static constexpr int COL_ERROR = 1;
    static constexpr int COL_KEY = 3;
    static constexpr int COL_OTHER_KEY = 4;
    static constexpr int COL_FIRST_VIEW = 5;
    static constexpr int COL_LAST = 12;
    static constexpr int KIND_RELOAD = 31;

    explicit GridPatchC(QWidget* parent = nullptr);
    ~GridPatchC() override;

    // ---- operations of the owning displays ----
    // The flexi mode's list (selecting the mode on the flexi info first);
    // null for modes 0 and 7.
    ChannelLevelListC* FetchChannelList();
    void CountRows();
    void Reload(bool resetTop);
    // Fills grid row `row` from the entry; true when its verified mark
    // changed.
    bool updateGUI(int row, PatchDefC* entry, IBrenixACNFrameworkC* framework, FixtureDescListC* library, int part);
    // Gives the entry its verified mark when its device is connected; true
    // when the mark changed. Takes the context lock to write it.
    static bool VerifyEntry(PatchDefC& entry, IBrenixACNFrameworkC* framework);
    // The channel and part on the top row (-1 past the end), following the
    // selection when asked.
    int TopRowChannel(bool follow, int& part);
    int FollowAddressSelection(bool follow);

    // ---- DisplayC ----
    void HandleKey(int key) override;
    int GetHorzCount() const override;
    int GetVertCount() const override { return m_RowCount; }
    int GetVisibleHorzCount() const override { return VISIBLE_COLUMNS; }
    int GetVisibleVertCount() const override { return m_VisibleRows; }
    int GetLeftColumn() const override { return m_LeftColumn; }
    int GetTopRow() const override { return m_TopRow; }
    int GetCurrentRow() const override { return m_CurrentRow; }
    int GetCurrentColumn() const override { return m_CurrentColumn; }
    void SetLeftColumn(int column) override { m_LeftColumn = column; }
    void SetTopRow(int row) override { m_TopRow = row; }
    void SetCurrentRow(int row) override { m_CurrentRow = row; }
    void SetCurrentColumn(int column) override { m_CurrentColumn = column; }
    void RefreshElement() override;
    bool IsCursorMode() const override { return m_CursorMode; }
    void SetCursorMode(bool on) override { m_CursorMode = on; }
    bool HasCursorMode() const override { return true; }
    QString GetViewText() const override { return m_ViewText; }
    void SetViewText(const QString& text) override { m_ViewText = text; }
    int GetChannelIndex(int target) const override;
    void OnFlexiListsChanged() override { RefreshElement(); }
    bool IsFlexiOwnerVisible() const override { return isVisible(); }

    // ---- observer ----
    void DoRefresh() override;

    // ---- inspection ----
    QGridControl& GetGrid() { return m_Grid; }
    int GetTag(int row, int column) const;
    QString CellText(int row, int column) const;
    QString CellSubText(int row, int column) const;
    FlexiChannelInfoC& GetFlexiInfo() { return m_FlexiInfo; }
    bool IsRebuildRequested() const { return m_RebuildRequested; }
    int GetRowOrder() const { return m_RowOrder; }

    // ---- written directly by the owning display ----
    int m_FollowedTarget = -1;
    bool m_RebuildRequested = true;
    bool m_Interactive = false;
    int m_FlexiMode = FLEXI_ALL;
    int m_ViewMode = VIEW_PATCH;
    bool m_AddressFormat = true;
    int m_RowOrder = ORDER_CHANNEL;

public Q_SLOTS:
    void drawCustomBackground(QPainter& painter);
    void drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadSkins();
    void SetUpGrid();
    void BuildLayout();
    void WriteKeyCaptions();
    void ResetRowMap();
    void CountRowsByChannel();
    void CountRowsByAddress();
    int NextChannel(int channel) const;
    int FirstChannel() const;
    void FillByChannel(bool follow);
    void FillByAddress(bool follow);
    void ClearRow(int row);
    void SetViewTags(int row, int tag);
    void SetTag(int row, int column, int tag);
    int PieceOf(int position) const;
    QString GatewayText(const PatchDefC& entry, IBrenixACNFrameworkC* framework, FixtureDescListC* library) const;
    void WriteSettings(int row, const PatchDefC& entry, FixtureDescListC* library);
    void OnReturn();
    void EndCursorMode();
    bool IsInDisplay() const;
    int PlaceOf(int column) const;
    // The row of a channel or address in the row model; -1 when it has none.
    int RowOf(int target) const;
    // Moves the top row to the row when it lies outside the visible rows,
    // as far as the rows below it fill the view (-1: nothing moves).
    void KeepRowInView(int index);

    QGridControl m_Grid;
    int m_VisibleDataRows = 1;
    int m_CaptionFont = 1;
    int m_ColumnCaptionFont = 2;
    bool m_CursorMode = false;
    int m_TopRow = 0;
    int m_VisibleRows = 0;
    int m_LeftColumn = 0;
    int m_CurrentRow = -1;
    int m_CurrentColumn = -1;
    QString m_ViewText;
    ChannelLevelListC* m_ChannelList = nullptr;
    ChannelLevelListC m_OwnList;
    int m_RowCount = 0;
    std::array<SkinPixmapC, SKIN_COUNT> m_Skins;
    FlexiChannelSourceC m_FlexiSource;
    FlexiChannelInfoC m_FlexiInfo;
    // Tags of the visible data rows, COL_LAST + 1 per row.
    std::vector<int> m_Tags;
    bool m_RefreshedLayout = false;
};

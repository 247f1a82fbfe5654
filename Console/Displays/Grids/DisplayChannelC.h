#pragma once
// The console's channel display (type 11): the channels live or blind in
// one of seven kinds, with a flexi format per side (live, blind), a title
// strip, an optional command line and the cue-list strip at the foot. It
// draws no channel data itself: it hosts the channel grid, the parameter
// table, the blind spreadsheet and the magic sheet view, switches between
// them, and forwards the grid and cursor operations to the current one.
//
// Kinds: 1 blind channel, 2 blind spreadsheet, 3 blind table, 24 blind
// table packed; 4 live channel, 5 live table, 25 live table packed. The
// workspace's channel display mode (6 live; 1 cue, 2 submaster, 3 palette,
// 4 preset) switches live and blind (OnModeChanged) and decides which data
// kinds the display observes.
//
// Parameter sets (DisplayChannelParameterSets.cpp): eight sets, one per
// kind and mode, with the categories the operator chose himself; the set
// of the current kind is m_ParameterSet, which the table and the
// spreadsheet show as columns.
//
// It reads the show through DisplayServicesC (taken when it is made) and
// acts only through the workspace. GUI thread only; the observers run in
// the notifier's dispatch.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IGroupViewC.h"
#include "Console/Displays/Grids/CategoryFlagsC.h"
#include "Console/Displays/Grids/ParameterSetTexts.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <set>

class ChannelArrayC;
class GridCueListC;
class GridParamDisplayC;
class GridPreviewSpreadsheetC;
class IDisplayShowC;
class IMagicSheetViewC;
class IWorkspaceManagerC;

class DisplayChannelC : public DisplayC, public DataObserverC, public IGroupViewC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 11;
    enum Kind : int {
        KIND_BLIND_CHANNEL = 1,
        KIND_BLIND_SPREADSHEET = 2,
        KIND_BLIND_TABLE = 3,
        KIND_LIVE_CHANNEL = 4,
        KIND_LIVE_TABLE = 5,
        KIND_BLIND_TABLE_PACKED = 24,
        KIND_LIVE_TABLE_PACKED = 25,
    };
    // Flexi formats: 0 all channels, 1 show, 2 active, 3 moved, 4 selected,
    // 6 patched channels; 5 is no format (NextFormat leaves it).
    static constexpr int FORMAT_ALL = 0;
    static constexpr int FORMAT_NONE = 5;
    static constexpr int FORMAT_PATCHED = 6;
    enum View {
        VIEW_GRID,
        VIEW_TABLE,
        VIEW_SPREADSHEET,
        VIEW_MAGIC_SHEET
    };
    // The layout, in pixels.
    static constexpr int MARGIN_LEFT = 5;
    static constexpr int MARGIN_RIGHT = 5;
    static constexpr int MARGIN_TOP = 20;
    static constexpr int MARGIN_BOTTOM = 5;
    static constexpr int MAIN_VIEW_FOOT = 149;
    static constexpr int COMMAND_LINE_TOP = 143;
    static constexpr int COMMAND_LINE_BOTTOM = 112;
    static constexpr int CUE_LIST_TOP = 111;
    static constexpr int COMMAND_LINE_ROOM = 32;
    static constexpr int GRID_CELL_WIDTH = 52;
    static constexpr int GRID_CELL_HEIGHT = 117;
    // A low display narrows its channel cells to show this many rows.
    static constexpr int LEAST_CHANNEL_ROWS = 3;
    // A display lower than this shows no command line of its own (its
    // room goes to the main view).
    static constexpr int LOW_DISPLAY_HEIGHT = 400;
    // Data kinds observed.
    static constexpr int KIND_CUE_LISTS = 0;
    static constexpr int KIND_SUBMASTERS = 1;
    static constexpr int KIND_PALETTES = 2;
    static constexpr int KIND_CUE_LIST_STRIP = 15;
    static constexpr int KIND_SELECTION = 19;
    static constexpr int KIND_PRESETS = 22;
    static constexpr int KIND_MODE = 23;
    static constexpr int KIND_PLAYBACK = 24;
    static constexpr int KIND_MAGIC_SHEETS = 30;
    static constexpr int KIND_REPAINT = 31;

    DisplayChannelC(QWidget* parent, bool highContrast);
    ~DisplayChannelC() override;

    // ---- DisplayC ----
    int GetDisplayType() const override { return DISPLAY_TYPE; }
    QString GetTitle() const override;
    void Rebuild() override;
    void HandleKey(int key) override;
    void ToggleViewMode() override;
    void NextFormat() override;
    void SetFormat(int format) override;
    void OnModeChanged() override;
    void ToggleParameter(int parameter) override;
    void ReloadPatch() override;
    void SetAltView1(bool on) override;
    void SetAltView2(bool on) override;
    int GetHorzCount() const override;
    int GetVertCount() const override;
    int GetVisibleHorzCount() const override;
    int GetVisibleVertCount() const override;
    int GetLeftColumn() const override;
    int GetTopRow() const override;
    int GetCurrentRow() const override;
    int GetCurrentColumn() const override;
    void SetLeftColumn(int column) override;
    void SetTopRow(int row) override;
    void SetCurrentRow(int row) override;
    void SetCurrentColumn(int column) override;
    void RefreshElement() override { DoRefresh(); }
    bool IsCursorMode() const override;
    void SetCursorMode(bool on) override;
    int GetScrollStep() const override;
    bool HasCursorMode() const override;
    QString GetViewText() const override;
    void SetViewText(const QString& text) override;
    std::pair<int, int> GetGridSize() const override;
    int GetChannelIndex(int channel) const override;
    void Zoom(int steps) override;
    void SetGlobalToggle(bool on) override;
    void ApplyGlobalToggle() override;
    void SetGroupBy5(bool on) override;
    const std::set<int>* GetParameterSet() override;

    // ---- what the workspace calls directly ----
    void SetKind(int kind);
    int GetKind() const { return m_Kind; }
    int GetToggleKind() const { return m_ToggleKind; }
    void SetToggleKind(int kind) { m_ToggleKind = kind; }
    void SetCommandLineVisible(bool visible);
    bool IsCommandLineVisible() const { return m_CommandLineShown; }
    // All channels listed (kind 1 or 3 with blind format 0, kind 4 or 5
    // with live format 0): the workspace scrolls by whole pages.
    bool IsPlainFormat() const override;
    // The display lies outside the primary monitor's area (the factory and
    // the activation write it).
    void SetOutsidePrimaryArea(bool outside) override { m_OutsidePrimaryArea = outside; }
    bool IsOutsidePrimaryArea() const { return m_OutsidePrimaryArea; }
    // A parameter category key (1 intensity, 2 focus, 3 colour, else beam):
    // the channel grid switches its short cells; a table or spreadsheet
    // shows or hides the category (with apply, an empty category first
    // takes its defaults).
    void ToggleCategory(int categoryKey, bool apply) override;
    static bool IsLiveKind(int kind);

    // ---- what the area group reads and sets (IGroupViewC) ----
    // The kind is the format the group links by.
    int GetViewFormat() const override { return m_Kind; }
    // A cell kind showing a flexi format of its side.
    bool ShowsFlexiList() const override;
    int GetLiveFlexiMode() const override { return m_LiveFormat; }
    int GetBlindFlexiMode() const override { return m_BlindFormat; }
    std::pair<int, int> GetCellSize() const override;
    void SetCellSize(int width, int height) override;
    // The spreadsheet's flags in kind 2, the table's in the other kinds.
    CategoryFlagsT GetCategoryFlags() const override;
    // Category page 1 to 4, as its category key without defaults.

    // ---- snapshot accessors ----
    void SetLiveFormat(int format);
    void SetBlindFormat(int format);
    int GetLiveFormat() const { return m_LiveFormat; }
    int GetBlindFormat() const { return m_BlindFormat; }
    void SetTableFlags(const CategoryFlagsC& flags);
    void SetSpreadsheetFlags(const CategoryFlagsC& flags);
    CategoryFlagsC GetTableFlags(bool saved) const;
    CategoryFlagsC GetSpreadsheetFlags(bool saved) const;
    void SetCategoryMasks(const std::array<int, PARAMETER_SET_COUNT>& masks) { m_CategoryMasks = masks; }
    const std::array<int, PARAMETER_SET_COUNT>& GetCategoryMasks() const { return m_CategoryMasks; }
    void SetShortCells(bool on);
    bool GetShortCells() const;
    QStringList SaveParameterSets() const { return SaveParameterSetTexts(m_ParameterSets); }
    // Exactly eight texts replace the sets; any other count changes nothing.
    bool LoadParameterSets(const QStringList& texts);

    // ---- parameter sets ----
    // Which of the eight sets a kind uses in the workspace's present mode.
    int SetIndexOfKind(int kind) const;
    const ParameterSetsC& GetParameterSets() const { return m_ParameterSets; }
    // Parameters of the set in the category group (0..3; above 3 none);
    // parameters without a type record are not counted.
    int CountParametersOfCategory(int index, const std::set<int>& parameters) const;
    void FilterParametersByCategory(int index, const std::set<int>& parameters, std::set<int>& result) const;

    // ---- the hosted views ----
    View GetCurrentView() const { return m_CurrentView; }
    ChannelArrayC* GetChannelGrid() const { return m_ChannelGrid; }
    GridParamDisplayC* GetTable() const { return m_Table; }
    GridPreviewSpreadsheetC* GetSpreadsheet() const { return m_Spreadsheet; }
    GridCueListC* GetCueList() const { return m_CueList; }
    IMagicSheetViewC* GetMagicSheetView() const { return m_MagicSheetView; }
    QWidget* GetCommandLine() const { return m_CommandLine; }
    QWidget* GetCurrentWidget() const;
    IMagicSheetListC::SheetC GetMagicSheet() const { return m_MagicSheet; }
    // The observers of the cue-list strip, the magic sheets and repaints.
    DataObserverC& CueListObserver() const;
    DataObserverC& MagicSheetObserver() const;
    DataObserverC& RepaintObserver() const;

    // The display's own observer: refreshes the current view and the title.
    void DoRefresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class CallbackObserverC;

    void InitParameterSets();
    void LayoutAreas(bool commandLineRoom);
    void MakeKindViewCurrent();
    void ShowView(View view);
    IDisplayC& CurrentDisplay() const;
    void ApplyFormats();
    void HandSetToView();
    void MarkViewsForRefresh();
    void RequestRefresh();
    void RegisterForMode(int mode);
    void ApplyModeFlags(int mode, int category);
    void KeepSpreadsheetRow();
    void HideEmptyCategories();
    void ApplyCategoryDefaults(int setIndex, int group, const std::set<int>& used);
    int GroupOf(int parameter) const;
    bool IsListed(IMagicSheetListC::SheetC sheet) const;
    QString FormatLabel(int format) const;
    // What the title strip shows now: side colour, the right-hand text and
    // the left-hand text, in one string to compare with the last painted.
    QString TitleContent() const;

    DisplayServicesC m_Services;
    IWorkspaceManagerC& m_Workspace;
    const IDisplayShowC& m_Show;

    // The hosted views (children of the display).
    QWidget* m_CommandLine = nullptr;
    GridParamDisplayC* m_Table = nullptr;
    ChannelArrayC* m_ChannelGrid = nullptr;
    IMagicSheetViewC* m_MagicSheetView = nullptr;
    GridCueListC* m_CueList = nullptr;
    GridPreviewSpreadsheetC* m_Spreadsheet = nullptr;

    View m_CurrentView = VIEW_GRID;
    int m_Kind = KIND_LIVE_CHANNEL;
    int m_ToggleKind = KIND_BLIND_CHANNEL;
    int m_LiveFormat = FORMAT_ALL;
    int m_BlindFormat = FORMAT_ALL;
    int m_LastMode = 0;
    int m_LastModeCategory = 0;
    IMagicSheetListC::SheetC m_MagicSheet = nullptr;
    ParameterSetsC m_ParameterSets;
    std::array<int, PARAMETER_SET_COUNT> m_CategoryMasks{};
    std::set<int> m_ShownParameters;
    CategoryFlagsC m_TableCategoryFlags{};
    CategoryFlagsC m_SpreadsheetCategoryFlags{};
    bool m_CommandLineShown = true;
    bool m_OutsidePrimaryArea = false;
    bool m_RefreshRequested = false;
    // The title strip's content when a repaint of it was last asked.
    QString m_TitleAsked;

    std::unique_ptr<CallbackObserverC> m_CueListObserver;
    std::unique_ptr<CallbackObserverC> m_MagicSheetObserver;
    std::unique_ptr<CallbackObserverC> m_RepaintObserver;
};

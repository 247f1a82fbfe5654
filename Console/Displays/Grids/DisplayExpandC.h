#pragma once
// The expanded display (type 28, no title): a further workspace area's
// continuation of the area group master's content, so that a long list or
// table spreads over two screens, each with its own scroll position.
//
// It owns one of every grid (the channel grid, the parameter table, the
// dimmer grid, the preview spreadsheet, the cue-list grid and the patch
// grid), all hidden children without margins, and shows at most one: the
// expand mode (the group's link kind) picks it, writes its settings and
// decides the data kinds the display observes. The group also hands it the
// master's flexi modes, parameter set, category flags, patch flexi mode,
// group view and channel cell size. Every scrolling, cursor and key
// operation of DisplayC goes to the active grid (the last one shown; the
// channel grid before any); GetVertCount stays 0, since the vertical range
// is the master's.
//
// GUI thread only. Reads the workspace mode and palette kind through the
// display services' workspace when a mode or a toggle needs them.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IGroupViewC.h"

#include <set>
#include <vector>

class ChannelArrayC;
class GridCueListC;
class GridDimmerDisplayC;
class GridParamDisplayC;
class GridPatchC;
class GridPreviewSpreadsheetC;

class DisplayExpandC : public DisplayC, public DataObserverC, public IGroupViewC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 28;
    // Expand modes (the group's link kinds) this display shows.
    static constexpr int MODE_BLIND_CHANNELS = 1;
    static constexpr int MODE_SPREADSHEET = 2;
    static constexpr int MODE_BLIND_TABLE = 3;
    static constexpr int MODE_LIVE_CHANNELS = 4;
    static constexpr int MODE_LIVE_TABLE = 5;
    static constexpr int MODE_NOTHING = 6;
    static constexpr int MODE_CUES = 7;
    static constexpr int MODE_GROUPS = 8;
    static constexpr int MODE_PARK_CHANNELS = 9;
    static constexpr int MODE_PARK_TABLE = 10;
    static constexpr int MODE_PATCH = 11;
    static constexpr int MODE_PATCH_SETTINGS = 12;
    static constexpr int MODE_PATCH_DATABASE = 13;
    static constexpr int MODE_EFFECTS = 14;
    static constexpr int MODE_SUBMASTERS = 15;
    static constexpr int MODE_PRESETS = 16;
    static constexpr int MODE_COLOUR_PALETTES = 17;
    static constexpr int MODE_FOCUS_PALETTES = 18;
    static constexpr int MODE_BEAM_PALETTES = 19;
    static constexpr int MODE_INTENSITY_PALETTES = 20;
    static constexpr int MODE_SNAPSHOTS = 23;
    static constexpr int MODE_BLIND_PACKED = 24;
    static constexpr int MODE_LIVE_PACKED = 25;
    static constexpr int MODE_PARK_PACKED = 26;
    static constexpr int MODE_PARKED_ADDRESSES = 27;
    static constexpr int MODE_SHOW_CONTROL = 29;
    static constexpr int MODE_CURVES = 30;
    // The mark of a refresh owed (no data kind).
    static constexpr int KIND_PENDING = KIND_OWED;
    // The park view's flexi mode.
    static constexpr int PARK_FLEXI_MODE = 5;
    // The channel grid's cell layout at construction.
    static constexpr int CELL_WIDTH = 56;
    static constexpr int CELL_HEIGHT = 114;

    DisplayExpandC(QWidget* parent, bool highContrast);
    ~DisplayExpandC() override;

    // ---- the area group's settings ----
    // Nothing when equal to the current mode. Else the observer leaves
    // every kind; a mode of this display shows its grid with the mode's
    // settings (the others hidden), registers the mode's kinds and lays the
    // grid out; any other mode hides everything, keeps the active grid and
    // registers nothing.
    void SetExpandMode(int mode);
    int GetExpandMode() const { return m_ExpandMode; }
    // The parameter table and the channel grid take the flexi mode; the
    // preview takes the blind one as well.
    void SetLiveFlexiMode(int mode);
    void SetBlindFlexiMode(int mode);
    void SetPatchFlexiMode(int mode);
    // The group list's numeric view.
    void SetGroupView(bool numeric);
    // The master's cue list, written before mode 7; kept but not used (the
    // cue grid shows the console's current cue list).
    void SetCueListNumber(double number) { m_CueListNumber = number; }
    double GetCueListNumber() const override { return m_CueListNumber; }
    // A copy of the set becomes the own set (unless it is the own set);
    // with flags, the shown table's (or the preview's) category flags take
    // them. The table and the preview rebuild from the own set.
    void SetParameterSet(const std::set<int>& parameters, const CategoryFlagsT* flags);
    // The shown grid gets the display's whole rectangle.
    void Layout();

    // ---- inspection ----
    ChannelArrayC* GetChannelGrid() const { return m_ChannelArray; }
    GridParamDisplayC* GetParamGrid() const { return m_ParamGrid; }
    GridDimmerDisplayC* GetDimmerGrid() const { return m_DimmerGrid; }
    GridPreviewSpreadsheetC* GetPreview() const { return m_Preview; }
    GridCueListC* GetCueGrid() const { return m_CueGrid; }
    GridPatchC* GetPatchGrid() const { return m_PatchGrid; }
    DisplayC* GetActive() const { return m_Active; }
    // The grid the mode shows; null in a mode outside the table.
    DisplayC* GetShown() const;
    // The mode's data kinds as registered last (DataNotifierC::EVERY_PASS
    // for every pass); empty outside the table.
    const std::vector<int>& GetModeKinds() const { return m_ModeKinds; }
    bool IsPending() const { return IsRefreshOwed(); }

    // ---- IGroupViewC ----
    int GetViewFormat() const override { return m_ExpandMode; }
    int GetLiveFlexiMode() const override { return m_LiveFlexiMode; }
    int GetBlindFlexiMode() const override { return m_BlindFlexiMode; }
    std::pair<int, int> GetCellSize() const override;
    // Lays the channel grid out again with the cell size, fully repainted.
    void SetCellSize(int width, int height) override;
    // The shown table's collapse flags or the preview's hidden flags.
    CategoryFlagsT GetCategoryFlags() const override;
    // Key 1 to 3 (intensity, focus, colour), any other beam: the channel
    // grid switches its short cells; the table (in the modes and workspace
    // modes that keep category sets) or the preview shows or collapses the
    // category, first taking in its defaults when asked and the own set has
    // none of it.
    void ToggleCategory(int categoryKey, bool addDefaults) override;

    // ---- DisplayC ----
    int GetDisplayType() const override { return DISPLAY_TYPE; }
    QString GetTitle() const override { return {}; }
    // Adds or removes a parameter column (never parameter 1).
    void ToggleParameter(int parameter) override;
    // Drops the parameters the patch no longer uses (and, for a blind
    // submaster or palette, those outside its categories) from the own set.
    void ReloadPatch() override;
    void SetAltView1(bool on) override;
    void SetAltView2(bool on) override;
    void SetHighContrast(bool on) override;
    // Handed to the active grid.
    void HandleKey(int key) override;
    int GetHorzCount() const override;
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
    void RefreshElement() override;
    bool IsCursorMode() const override;
    void SetCursorMode(bool on) override;
    int GetScrollStep() const override;
    QString GetViewText() const override;

    // ---- observer ----
    // While visible: the active grid refreshes.
    void DoRefresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Shown again: a refresh is owed, so the active grid catches up on the
    // next pass on what changed while the display was hidden.
    void showEvent(QShowEvent* event) override;

private:
    // The grid a mode shows, written with the mode's settings; null for a
    // mode outside the table.
    DisplayC* ApplyMode(int mode);
    // The data kinds a mode observes.
    std::vector<int> KindsOf(int mode) const;
    // A refresh is owed: the notifier calls DoRefresh on its next pass even
    // when none of the mode's kinds changed (KIND_PENDING is added as a
    // changed kind; the registered kinds stay).
    void MarkPending() { OweRefresh(); }
    bool IsShown(const DisplayC* grid) const;
    // Modes whose table keeps category sets in any workspace mode (park),
    // or only in the blind cue and preset and the live workspace modes.
    bool KeepsCategorySets() const;
    static bool IsWorkspaceWithSets(int workspaceMode);

    ChannelArrayC* m_ChannelArray = nullptr;
    GridParamDisplayC* m_ParamGrid = nullptr;
    GridDimmerDisplayC* m_DimmerGrid = nullptr;
    GridPreviewSpreadsheetC* m_Preview = nullptr;
    GridCueListC* m_CueGrid = nullptr;
    GridPatchC* m_PatchGrid = nullptr;
    int m_ExpandMode = MODE_NOTHING;
    int m_LiveFlexiMode = 0;
    int m_BlindFlexiMode = 0;
    DisplayC* m_Active = nullptr;
    double m_CueListNumber = 0.0;
    std::vector<int> m_ModeKinds;
};

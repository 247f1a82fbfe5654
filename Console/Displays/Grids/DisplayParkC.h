#pragma once
// The park display (type 44): what is parked. The upper half shows the
// parked channels, as the channel grid (view 9 "Park Channel") or as the
// parameter table in park view (view 10 "Park Table", 26 "Park Table
// Packed"); the lower half shows the parked output addresses (the dimmer
// grid). The operator adds parameter columns with the parameter keys and
// steps through the three views; the display keeps one parameter set for
// the channel view and one for the table views, each with the categories
// whose defaults were taken in (bit 1 intensity, 2 focus, 4 colour, 8 beam).
//
// The DisplayC operations go to the active pane: the dimmer grid while the
// operator types an address command in park mode, else the upper pane of
// the view. The workspace records and restores the view, the view sets,
// their bits and the table's collapse flags with its snapshots.
//
// GUI thread only. Observes data kinds 43, 34, 35, 19, 36, 18 and 3; a
// hidden display catches up on the pass after showEvent (the pending mark).

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IGroupViewC.h"
#include "Console/Displays/Base/ISnapshotViewC.h"
#include "Console/Displays/Grids/CategoryFlagsC.h"

#include <QStringList>

#include <array>
#include <set>

class ChannelArrayC;
class GridDimmerDisplayC;
class GridParamDisplayC;
class IDisplayShowC;

class DisplayParkC : public DisplayC, public DataObserverC, public IGroupViewC, public ISnapshotViewC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 44;
    static constexpr int VIEW_CHANNELS = 9;
    static constexpr int VIEW_TABLE = 10;
    static constexpr int VIEW_PACKED = 26;
    static constexpr int MARGIN = 5;
    static constexpr int VIEW_SET_COUNT = 2;
    // The flexi mode of the park list.
    static constexpr int PARK_FLEXI_MODE = 5;
    static constexpr int KIND_PARK = 14;
    // The mark of a refresh owed (no data kind).
    static constexpr int KIND_PENDING = KIND_OWED;

    explicit DisplayParkC(QWidget* parent);
    ~DisplayParkC() override;

    // ---- DisplayC ----
    int GetDisplayType() const override { return DISPLAY_TYPE; }
    QString GetTitle() const override;
    void Rebuild() override;
    void HandleKey(int key) override;
    void ToggleViewMode() override;
    // Adds or removes a parameter column of the current view set.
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
    void SetHighContrast(bool on) override;
    // In the table view the set without the collapsed categories'
    // parameters (intensity always); else the whole set.
    const std::set<int>* GetParameterSet() override;

    // ---- observer ----
    void DoRefresh() override;
    // A refresh is owed: the notifier calls DoRefresh on its next pass
    // (KIND_PENDING is added as a changed kind; the kinds stay).
    void MarkPending() { OweRefresh(); }
    bool IsPending() const { return IsRefreshOwed(); }

    // Category key 1 to 3 (intensity, focus, colour), any other beam. The
    // channel grid toggles its short cells; the table shows or collapses
    // the category, first taking in its defaults when asked and the set has
    // none of it.
    void ToggleCategory(int categoryKey, bool addDefaults) override;

    // ---- snapshot support ----
    // Appends the two view sets' texts ("1 7 ").
    void RecordViewSets(QStringList& texts) const;
    // Exactly two texts refill the view sets; blanks and pieces that are no
    // number are skipped.
    void RestoreViewSets(const QStringList& texts);
    void RestoreViewBits(int channelBits, int tableBits);
    void RestoreCategoryFlags(const CategoryFlagsC& flags);
    // 9, 10 or 26; other values change nothing.
    void SetView(int view);

    // ---- ISnapshotViewC ----
    int GetParkMode() const override { return m_View; }
    void SetParkMode(int mode) override { SetView(mode); }
    ViewFlagsC GetViewFlags() const override;
    void SetViewFlags(const ViewFlagsC& flags) override { RestoreCategoryFlags(flags); }
    // The two view sets' texts, each with its bits.
    NamedListsC GetNamedLists() const override;
    void SetNamedLists(const NamedListsC& lists) override;

    // ---- IGroupViewC ----
    int GetViewFormat() const override { return m_View; }
    int GetLiveFlexiMode() const override { return PARK_FLEXI_MODE; }
    int GetBlindFlexiMode() const override { return PARK_FLEXI_MODE; }
    std::pair<int, int> GetCellSize() const override;
    void SetCellSize(int width, int height) override;
    CategoryFlagsT GetCategoryFlags() const override;

    // ---- inspection ----
    int GetView() const { return m_View; }
    const std::set<int>& GetViewSet(int index) const { return m_ViewSets[static_cast<std::size_t>(index)]; }
    int GetViewBits(int index) const { return m_ViewBits[static_cast<std::size_t>(index)]; }
    GridDimmerDisplayC& GetDimmerGrid() const { return *m_DimmerGrid; }
    GridParamDisplayC& GetParamGrid() const { return *m_ParamGrid; }
    ChannelArrayC& GetChannelArray() const { return *m_ChannelArray; }
    DisplayC& ActivePane() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool IsTableView() const { return m_View == VIEW_TABLE || m_View == VIEW_PACKED; }
    int ViewSetIndex() const { return IsTableView() ? 1 : 0; }
    std::set<int>& CurrentViewSet() { return m_ViewSets[static_cast<std::size_t>(ViewSetIndex())]; }
    void Layout();
    void EnterView(int view, bool handOverScroll);
    bool AutoCollapse();
    int GroupOf(int parameter) const;

    const IDisplayShowC& m_Show;
    GridDimmerDisplayC* m_DimmerGrid = nullptr;
    GridParamDisplayC* m_ParamGrid = nullptr;
    ChannelArrayC* m_ChannelArray = nullptr;
    int m_View = VIEW_CHANNELS;
    std::array<std::set<int>, VIEW_SET_COUNT> m_ViewSets;
    std::array<int, VIEW_SET_COUNT> m_ViewBits{0, 0};
    std::set<int> m_ShownSet;
};

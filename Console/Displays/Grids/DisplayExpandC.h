#pragma once
// The expand display (type 28, no title): a further workspace area's
// continuation of the group master's content. The area group tells it the
// kind of content (its expand mode, the link kind), the master's flexi
// modes, parameter set and category flags, and positions it through the
// grid interface, which goes to the shown grid.
//
// This display shows the channel grid (expand modes 1 and 4, and 9 for
// parked channels); the list, table, spreadsheet and patch grids of the
// other modes come with the list displays, and until then those modes show
// nothing. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IGroupViewC.h"

class ChannelArrayC;

class DisplayExpandC : public DisplayC, public IGroupViewC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 28;
    // Expand modes (link kinds) with a grid of this display.
    static constexpr int MODE_NOTHING = 6;
    static constexpr int MODE_BLIND_CHANNELS = 1;
    static constexpr int MODE_LIVE_CHANNELS = 4;
    static constexpr int MODE_PARK_CHANNELS = 9;
    // The park view's flexi mode.
    static constexpr int PARK_FLEXI_MODE = 5;
    // The channel grid's cell layout at construction.
    static constexpr int CELL_WIDTH = 56;
    static constexpr int CELL_HEIGHT = 114;

    DisplayExpandC(QWidget* parent, bool highContrast);
    ~DisplayExpandC() override;

    // ---- the area group's settings ----
    // Nothing when equal to the current mode; else shows the mode's grid.
    void SetExpandMode(int mode);
    int GetExpandMode() const { return m_ExpandMode; }
    void SetLiveFlexiMode(int mode);
    void SetBlindFlexiMode(int mode);
    void SetPatchFlexiMode(int mode) { m_PatchFlexiMode = mode; }
    int GetPatchFlexiMode() const { return m_PatchFlexiMode; }
    void SetGroupView(bool on) { m_GroupView = on; }
    bool GetGroupView() const { return m_GroupView; }
    // The cue list the cue modes show (the master's).
    void SetCueListNumber(double number) { m_CueListNumber = number; }
    double GetCueListNumber() const override { return m_CueListNumber; }
    // A copy of the set becomes the own set; with flags, the category
    // flags too (null: they stay).
    void SetParameterSet(const std::set<int>& parameters, const CategoryFlagsT* flags);
    const CategoryFlagsT& GetCategoryFlagsSet() const { return m_CategoryFlags; }
    // A category key (1 to 3, else beam): the channel grid switches its
    // short cells.
    void ToggleCategory(int categoryKey, bool addDefaults);
    // The shown grid gets the display's rectangle inside its margins.
    void Layout();
    ChannelArrayC* GetChannelGrid() const { return m_ChannelArray; }
    int GetLiveFlexiMode() const override { return m_LiveFlexiMode; }
    int GetBlindFlexiMode() const override { return m_BlindFlexiMode; }
    std::pair<int, int> GetCellSize() const override;
    void SetCellSize(int width, int height) override;
    void SelectCategory(int page) override { m_CategoryPage = page; }
    int GetCategoryPage() const { return m_CategoryPage; }
    CategoryFlagsT GetCategoryFlags() const override { return m_CategoryFlags; }
    int GetViewFormat() const override { return m_ExpandMode; }

    // ---- DisplayC: handed to the shown grid ----
    int GetDisplayType() const override { return DISPLAY_TYPE; }
    QString GetTitle() const override { return {}; }
    void HandleKey(int key) override;
    void ToggleParameter(int parameter) override;
    void SetAltView1(bool on) override;
    void SetAltView2(bool on) override;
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
    void SetHighContrast(bool on) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DisplayC* Active() const { return m_Active; }

    ChannelArrayC* m_ChannelArray = nullptr;
    DisplayC* m_Active = nullptr;
    int m_ExpandMode = MODE_NOTHING;
    int m_LiveFlexiMode = 0;
    int m_BlindFlexiMode = 0;
    int m_PatchFlexiMode = 0;
    bool m_GroupView = false;
    double m_CueListNumber = 0.0;
    int m_CategoryPage = 0;
    CategoryFlagsT m_CategoryFlags{};
};

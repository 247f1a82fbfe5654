#pragma once
// The blind spreadsheet of the channel display: one row per show object of
// the blind mode's kind, one column per channel and parameter.
//
// This is its outer shape, which the channel display drives: the blind
// flexi format, the rebuild with a parameter set, the current row's
// target, the four hidden-category flags, the alternate views, the target
// identity and the refresh request. It draws its column heads only; the
// rows come with the full spreadsheet. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Grids/CategoryFlagsC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <set>

class GridPreviewSpreadsheetC : public DisplayC {
    Q_OBJECT

public:
    explicit GridPreviewSpreadsheetC(QWidget* parent);

    void SetFlexiMode(int format) { m_FlexiMode = format; }
    int GetFlexiMode() const { return m_FlexiMode; }
    // Rebuilds the columns for the set (the display's Rebuild of its tab
    // caption stays as it is).
    using DisplayC::Rebuild;
    void Rebuild(const std::set<int>& parameters);
    const std::set<int>& GetParameters() const { return m_Parameters; }
    int GetRebuildCount() const { return m_RebuildCount; }
    // The target of the current row (unset without rows).
    TObjectId CurrentRowTarget() const { return m_CurrentRowTarget; }
    int GetCurrentRow() const override { return m_CurrentRow; }
    void SetCurrentRow(int row) override { m_CurrentRow = row; }
    void SetAltView1(bool on) override { m_AltView1 = on; }
    void SetAltView2(bool on) override { m_AltView2 = on; }
    void RefreshElement() override;

    CategoryFlagsC m_Hidden{};
    bool m_AltView1 = false;
    bool m_AltView2 = false;
    bool m_RefreshPending = false;
    TObjectId m_Target;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_FlexiMode = 0;
    int m_CurrentRow = 0;
    int m_RebuildCount = 0;
    TObjectId m_CurrentRowTarget;
    std::set<int> m_Parameters;
};

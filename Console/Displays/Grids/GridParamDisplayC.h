#pragma once
// The parameter table of the channel display: one row per channel, one
// column per parameter of the display's set, in full or packed rows.
//
// This is the table's outer shape, which the channel display drives: the
// live and blind flexi formats, the summary (packed) switch, the parameter
// set it takes (ResetRows), the four hidden-category flags with a copy in
// each of its ten parameter columns, the row-cache reset, the alternate
// views, the target identity and the refresh request. It draws its column
// heads only; the rows come with the full table. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Grids/CategoryFlagsC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <array>
#include <set>

class GridParamDisplayC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int PARAMETER_COLUMNS = 10;

    // A parameter column: its copy of the hidden-category flags and of the
    // alternate views.
    struct ParamColumnC {
        CategoryFlagsC hidden{};
        bool altView1 = false;
        bool altView2 = false;
    };

    explicit GridParamDisplayC(QWidget* parent);

    void SetDisplayOptionA(int format) { m_DisplayOptionA = format; }
    void SetDisplayOptionB(int format) { m_DisplayOptionB = format; }
    int GetDisplayOptionA() const { return m_DisplayOptionA; }
    int GetDisplayOptionB() const { return m_DisplayOptionB; }
    void SetSummaryMode(bool packed);
    bool IsSummaryMode() const { return m_SummaryMode; }
    // Clears the rows and takes the set.
    void ResetRows(const std::set<int>& parameters);
    const std::set<int>& GetParameters() const { return m_Parameters; }
    // Sets a hidden-category flag in the table and in every column.
    void SetHidden(int category, bool hidden);
    void SetAltView1(bool on) override;
    void SetAltView2(bool on) override;
    // Redraws the packed rows after a change of the hidden flags.
    void RedrawSummary() { update(); }
    void RefreshElement() override;

    CategoryFlagsC m_Hidden{};
    std::array<ParamColumnC, PARAMETER_COLUMNS> m_Columns;
    // Set to have the next refresh rebuild the row cache.
    bool m_ResetRowCache = false;
    bool m_AltView1 = false;
    bool m_AltView2 = false;
    bool m_RefreshPending = false;
    TObjectId m_Target;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_DisplayOptionA = 0;
    int m_DisplayOptionB = 0;
    bool m_SummaryMode = false;
    std::set<int> m_Parameters;
};

/*
 * Configures the split frame's two grids, time-code view above and linked show-control list below,
 * and refreshes both on each notifier pass or splitter move.
 */
#include "Console/Displays/Lists/DisplayShowControlC.h"

#include "Console/Core/DataNotifierC.h"

namespace {

constexpr int kShowControlTitleCategory = 27;
constexpr int kShowControlTitle = 1;

} // namespace

DisplayShowControlC::DisplayShowControlC(QWidget* parent)
    : SplitListDisplayC(parent, TYPE, kShowControlTitleCategory, kShowControlTitle)
{
    GetUpperList().m_TimeCodeView = true;
    GridCueListC& lower = GetLowerList();
    lower.m_Mode = GridCueListC::MODE_FIXED;
    lower.m_ListKind = GridCueListC::KIND_SHOW_CONTROL;
    lower.m_Linked = true;
    lower.m_ShowRunState = false;
    connect(&GetSplitter(), &QSplitterControl::positionChanged, this, &DisplayShowControlC::positionChanged);
    RegisterKinds({DataNotifierC::EVERY_PASS});
}

DisplayShowControlC::~DisplayShowControlC()
{
    // The splitter belongs to the base class and outlives this destructor, so the link is cut
    // while the slot's object is still whole.
    disconnect(&GetSplitter(), &QSplitterControl::positionChanged, this, &DisplayShowControlC::positionChanged);
}

void DisplayShowControlC::positionChanged(int position)
{
    (void)position;
    DoRefresh();
}

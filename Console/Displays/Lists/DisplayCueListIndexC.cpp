/*
 * Configures the two panes of a split list display: the upper grid shows cue lists, the lower is
 * linked, fixed to cues and hides the run state. The cue list number comes from the lower pane.
 */
#include "Console/Displays/Lists/DisplayCueListIndexC.h"

namespace {

constexpr int kCueListIndexTitleCategory = 9;
constexpr int kCueListIndexTitle = 110;

} // namespace

DisplayCueListIndexC::DisplayCueListIndexC(QWidget* parent)
    : SplitListDisplayC(parent, TYPE, kCueListIndexTitleCategory, kCueListIndexTitle)
{
    GetUpperList().m_CueListsView = true;
    GridCueListC& lower = GetLowerList();
    lower.m_Mode = GridCueListC::MODE_FIXED;
    lower.m_ListKind = GridCueListC::KIND_CUES;
    lower.m_Linked = true;
    lower.m_ShowRunState = false;
    RegisterKinds({0, 24, 15, 23});
}

double DisplayCueListIndexC::GetCueListNumber() const
{
    return GetLowerList().GetCueListNumber();
}

// The channel display's parameter sets: which parameters its table and
// spreadsheet show, per kind and mode, and what the operator chose.
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/Base/IMagicSheetViewC.h"
#include "Console/Displays/Grids/CategoryDefaults.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Displays/Grids/GridParamDisplayC.h"
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/IWorkspaceManagerC.h"

namespace {

// The sets of the blind modes that edit one category group.
constexpr int SET_LIVE_CHANNEL = 0;
constexpr int SET_TABLES = 1;
constexpr int SET_BLIND_OTHER = 2;
constexpr int SET_SUBMASTER = 3;
constexpr int SET_COLOUR_PALETTE = 4;
constexpr int SET_FOCUS_PALETTE = 5;
constexpr int SET_BEAM_PALETTE = 6;
constexpr int SET_INTENSITY_PALETTE = 7;
constexpr int INTENSITY_PARAMETER = 1;

// One bit for each category group, so group 2 gives 4. ToggleParameter sets these bits in
// m_CategoryMasks to record the groups the operator has changed in a set.
int MaskBit(int group) { return 1 << group; }

// The one group a set keeps, or -1 for a set of every group.
int OnlyGroupOf(int set)
{
    // Sets that answer -1 here are cleaned and given defaults for every group in ReloadPatch; the
    // others are handled for their one group.
    switch (set) {
    case SET_SUBMASTER:
    case SET_INTENSITY_PALETTE:
        return CATEGORY_INTENSITY;
    case SET_COLOUR_PALETTE:
        return CATEGORY_COLOUR;
    case SET_FOCUS_PALETTE:
        return CATEGORY_FOCUS;
    case SET_BEAM_PALETTE:
        return CATEGORY_BEAM;
    default:
        return -1;
    }
}

// In the submaster and palette modes this is false, and then ToggleCategory leaves the table and
// spreadsheet flags alone and HideEmptyCategories collapses nothing.
bool UsesModeSets(int mode) { return mode == MODE_BLIND_CUE || mode == MODE_BLIND_PRESET || mode == MODE_LIVE; }

} // namespace

// Gives five sets the intensity parameter. The colour, focus and beam palette sets are left out,
// because each keeps one other group. The hosted views must exist before this runs, since
// HandSetToView writes to the cue list and the magic sheet view.
void DisplayChannelC::InitParameterSets()
{
    for (int set : {SET_LIVE_CHANNEL, SET_TABLES, SET_BLIND_OTHER, SET_SUBMASTER, SET_INTENSITY_PALETTE}) {
        m_ParameterSets[static_cast<std::size_t>(set)] = {INTENSITY_PARAMETER};
    }
    m_CategoryMasks.fill(0);
    m_ParameterSet = m_ParameterSets[static_cast<std::size_t>(SetIndexOfKind(m_Kind))];
    HandSetToView();
}

// The live kinds are settled first, whatever the workspace mode; a blind kind then depends on the
// mode. Kind 3 gives set 1 in cue mode, shared with the live tables, but set 4 in palette mode
// with category 3. Every path returns 0 to 7, so callers index the arrays without a check.
int DisplayChannelC::SetIndexOfKind(int kind) const
{
    if (kind == KIND_LIVE_CHANNEL) {
        return SET_LIVE_CHANNEL;
    }
    if (kind == KIND_LIVE_TABLE || kind == KIND_LIVE_TABLE_PACKED) {
        return SET_TABLES;
    }
    const int mode = m_Workspace.GetChannelDisplayMode();
    switch (mode) {
    case MODE_BLIND_SUB:
        return SET_SUBMASTER;
    case MODE_BLIND_PALETTE:
        switch (m_Workspace.GetChannelDisplayCategory()) {
        case 1:
            return SET_INTENSITY_PALETTE;
        case 2:
            return SET_FOCUS_PALETTE;
        case 3:
            return SET_COLOUR_PALETTE;
        case 4:
            return SET_BEAM_PALETTE;
        default:
            return SET_LIVE_CHANNEL;
        }
    case MODE_BLIND_CUE:
    case MODE_BLIND_PRESET:
        if (kind == KIND_BLIND_CHANNEL) {
            return SET_LIVE_CHANNEL;
        }
        if (kind == KIND_BLIND_SPREADSHEET || kind == KIND_BLIND_TABLE || kind == KIND_BLIND_TABLE_PACKED) {
            return SET_TABLES;
        }
        // The seven kinds have all returned before this point; it answers for any other value.
        return SET_BLIND_OTHER;
    default:
        return SET_LIVE_CHANNEL;
    }
}

// NO_CATEGORY is tested before the conversion, so a parameter without a type record gives -1 and
// matches no real group.
int DisplayChannelC::GroupOf(int parameter) const
{
    const int category = m_Show.ParameterCategory(parameter);
    return category == IDisplayShowC::NO_CATEGORY ? -1 : CategoryIndexOf(category);
}

int DisplayChannelC::CountParametersOfCategory(int index, const std::set<int>& parameters) const
{
    return CountParametersOfGroup(m_Show, index, parameters);
}

void DisplayChannelC::FilterParametersByCategory(int index, const std::set<int>& parameters,
                                                 std::set<int>& result) const
{
    // The result is emptied before the input is read, so the two must not be the same set. The
    // range check also matters for -1: GroupOf returns that for parameters without a type record,
    // and they would otherwise be collected as a group.
    result.clear();
    if (index < 0 || index >= CATEGORY_GROUPS) {
        return;
    }
    for (int parameter : parameters) {
        if (GroupOf(parameter) == index) {
            result.insert(parameter);
        }
    }
}

// Only the current view gets the columns, so a table or spreadsheet that becomes current later
// needs its own hand-over. The cue list and the magic sheet view are flagged in every case.
void DisplayChannelC::HandSetToView()
{
    if (m_CurrentView == VIEW_TABLE) {
        m_Table->BuildParameterColumns(m_ParameterSet);
    } else if (m_CurrentView == VIEW_SPREADSHEET) {
        m_Spreadsheet->Rebuild(m_ParameterSet);
    }
    m_CueList->m_RefreshPending = true;
    m_MagicSheetView->SetRefreshPending(true);
    RequestRefresh();
}

// Collapses each shown group that has no parameter left in the current set. It reads
// m_ParameterSet, so that must be up to date before the call.
void DisplayChannelC::HideEmptyCategories()
{
    if (m_CurrentView != VIEW_TABLE || !UsesModeSets(m_Workspace.GetChannelDisplayMode())) {
        return;
    }
    const CategoryFlagsC empty = EmptyShownGroups(m_Show, m_ParameterSet, m_Table->m_CategoryCollapsed, CATEGORY_FOCUS);
    bool hidden = false;
    for (int group = 0; group < CATEGORY_GROUPS; ++group) {
        const auto at = static_cast<std::size_t>(group);
        if (empty[at]) {
            // The table's own flag and the display's saved flag are written together, so both
            // forms of GetTableFlags agree on this group.
            m_Table->SetCategoryCollapsed(group, true);
            m_TableCategoryFlags[at] = true;
            hidden = true;
        }
    }
    if (hidden) {
        m_Table->m_LayoutDirty = true;
        m_Table->BuildParameterColumns(m_ParameterSet);
    }
}

// Works on m_ParameterSet, the working copy of the current kind's set, and then stores it back. In
// the grid and magic sheet views no flags are passed.
void DisplayChannelC::ToggleParameter(int parameter)
{
    const CategoryFlagsC* flags = nullptr;
    if (m_CurrentView == VIEW_TABLE) {
        flags = &m_Table->m_CategoryCollapsed;
    } else if (m_CurrentView == VIEW_SPREADSHEET) {
        flags = &m_Spreadsheet->m_Hidden;
    }
    const int group = ToggleSetParameter(m_Show, m_ParameterSet, parameter, flags);
    if (group < 0) {
        return;
    }
    const int set = SetIndexOfKind(m_Kind);
    // Without this write the change would be lost as soon as ReloadPatch takes the working copy
    // from the stored sets again.
    m_ParameterSets[static_cast<std::size_t>(set)] = m_ParameterSet;
    // Runs after the toggle, so switching off the last colour parameter also collapses the colour
    // category in the table.
    HideEmptyCategories();
    if (m_CurrentView == VIEW_TABLE) {
        m_Table->BuildParameterColumns(m_ParameterSet);
        m_CategoryMasks[static_cast<std::size_t>(set)] |= MaskBit(group);
    } else if (m_CurrentView == VIEW_SPREADSHEET) {
        m_Spreadsheet->Rebuild(m_ParameterSet);
        m_CategoryMasks[static_cast<std::size_t>(set)] |= MaskBit(group);
        m_Spreadsheet->RefreshElement();
        KeepSpreadsheetRow();
    }
    m_CueList->m_RefreshPending = true;
    m_MagicSheetView->SetRefreshPending(true);
    RequestRefresh();
}

void DisplayChannelC::ToggleCategory(int categoryKey, bool apply)
{
    if (m_CurrentView == VIEW_GRID) {
        m_ChannelGrid->SetCondensed(!m_ChannelGrid->IsCondensed());
        return;
    }
    if (!UsesModeSets(m_Workspace.GetChannelDisplayMode())) {
        return;
    }
    // Keys 1, 2 and 3 become groups 0, 1 and 2; any other key, 0 included, means beam.
    const int group = categoryKey >= 1 && categoryKey <= 3 ? categoryKey - 1 : CATEGORY_BEAM;
    const auto at = static_cast<std::size_t>(group);
    if (m_CurrentView == VIEW_TABLE) {
        // Defaults go into the stored table set first, and the working copy is then taken from it.
        // If the patch offers nothing for the group, the return leaves the flags alone, so an
        // empty category is not opened.
        if (apply && CountParametersOfCategory(group, m_ParameterSet) == 0) {
            ApplyCategoryDefaults(SET_TABLES, group, m_Show.PatchParameters());
            m_ParameterSet = m_ParameterSets[SET_TABLES];
            if (CountParametersOfCategory(group, m_ParameterSet) == 0) {
                return;
            }
        }
        // The saved flag and the table's own flag are each inverted from their own value. They
        // stay equal only if they were equal before, as SetTableFlags leaves them.
        m_TableCategoryFlags[at] = !m_TableCategoryFlags[at];
        m_Table->SetCategoryCollapsed(group, !m_Table->m_CategoryCollapsed[at]);
        m_Table->BuildParameterColumns(m_ParameterSet);
        if (m_Table->IsPackedMode()) {
            m_Table->LayoutPackedPanes();
        }
    } else if (m_CurrentView == VIEW_SPREADSHEET) {
        m_Spreadsheet->m_Hidden[at] = !m_Spreadsheet->m_Hidden[at];
        m_SpreadsheetCategoryFlags[at] = !m_SpreadsheetCategoryFlags[at];
        m_Spreadsheet->Rebuild(m_ParameterSet);
        m_Spreadsheet->RefreshElement();
        KeepSpreadsheetRow();
    }
    RequestRefresh();
}

// The leading :: in the body selects the free function; without it the name would find this
// member, which takes other arguments. The set and the mask must come from the same index.
void DisplayChannelC::ApplyCategoryDefaults(int setIndex, int group, const std::set<int>& used)
{
    ::ApplyCategoryDefaults(m_Show, m_ParameterSets[static_cast<std::size_t>(setIndex)],
                            m_CategoryMasks[static_cast<std::size_t>(setIndex)], group, used);
}

// Brings all eight sets into line with the patch, then the working copy, then the view. Set 4
// keeps and refills only colour, while set 1 goes through all four groups.
void DisplayChannelC::ReloadPatch()
{
    const std::set<int> used = m_Show.PatchParameters();
    for (int index = 0; index < PARAMETER_SET_COUNT; ++index) {
        std::set<int>& set = m_ParameterSets[static_cast<std::size_t>(index)];
        const int only = OnlyGroupOf(index);
        DropUnusedParameters(m_Show, set, used, only);
        if (index == SET_LIVE_CHANNEL) {
            continue; // the operator's own choice
        }
        for (int group = 0; group < CATEGORY_GROUPS; ++group) {
            if (only < 0 || only == group) {
                ApplyCategoryDefaults(index, group, used);
            }
        }
    }
    // The working copy may still hold parameters just dropped from the stored set. It must be
    // renewed before HideEmptyCategories, which judges the groups by it.
    m_ParameterSet = m_ParameterSets[static_cast<std::size_t>(SetIndexOfKind(m_Kind))];
    m_Table->m_LayoutDirty = true;
    HideEmptyCategories();
    HandSetToView();
    MarkViewsForRefresh();
}

// The pointer leads to m_ShownParameters, which the next call overwrites, so a caller must not
// rely on the contents beyond that. Sets other than the table set are returned whole, whatever the
// category flags say.
const std::set<int>* DisplayChannelC::GetParameterSet()
{
    if (SetIndexOfKind(m_Kind) != SET_TABLES) {
        m_ShownParameters = m_ParameterSet;
        return &m_ShownParameters;
    }
    m_ShownParameters.clear();
    const bool table = m_CurrentView == VIEW_TABLE;
    if ((!table && m_CurrentView != VIEW_SPREADSHEET) || !m_Show.HasParameterTypes()) {
        return &m_ShownParameters;
    }
    const CategoryFlagsC& hidden = table ? m_TableCategoryFlags : m_SpreadsheetCategoryFlags;
    for (int parameter : m_ParameterSet) {
        const int group = GroupOf(parameter);
        // Intensity passes even when its flag is set, and group -1 passes neither test. With focus
        // hidden and colour shown, a set of intensity, focus and colour parameters returns the
        // intensity and colour ones.
        if (group == CATEGORY_INTENSITY || (group > 0 && !hidden[static_cast<std::size_t>(group)])) {
            m_ShownParameters.insert(parameter);
        }
    }
    return &m_ShownParameters;
}

// ---- snapshot accessors ----------------------------------------------------------------------

void DisplayChannelC::SetTableFlags(const CategoryFlagsC& flags)
{
    // The saved copy is written along with the table's flags, because GetParameterSet filters by
    // the saved one.
    for (int group = 0; group < CATEGORY_GROUPS; ++group) {
        m_Table->SetCategoryCollapsed(group, flags[static_cast<std::size_t>(group)]);
    }
    m_TableCategoryFlags = flags;
}

void DisplayChannelC::SetSpreadsheetFlags(const CategoryFlagsC& flags)
{
    m_Spreadsheet->m_Hidden = flags;
    m_SpreadsheetCategoryFlags = flags;
}

CategoryFlagsC DisplayChannelC::GetTableFlags(bool saved) const
{
    return saved ? m_TableCategoryFlags : m_Table->m_CategoryCollapsed;
}

CategoryFlagsC DisplayChannelC::GetSpreadsheetFlags(bool saved) const
{
    return saved ? m_SpreadsheetCategoryFlags : m_Spreadsheet->m_Hidden;
}

// On failure the working copy stays as it was. On success it is taken anew for the current kind,
// but no view is told and the category masks are not touched; SetCategoryMasks sets those.
bool DisplayChannelC::LoadParameterSets(const QStringList& texts)
{
    if (!ParseParameterSetTexts(texts, m_ParameterSets)) {
        return false;
    }
    m_ParameterSet = m_ParameterSets[static_cast<std::size_t>(SetIndexOfKind(m_Kind))];
    return true;
}

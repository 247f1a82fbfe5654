/*
 * Hosts six grids and shows at most one of them at a time over the whole display, chosen by the
 * expand mode. A mode change prepares the grid, hides the others, registers for the data kinds
 * that mode needs and only then shows and sizes the grid. Keys, scrolling and cursor calls go to
 * m_Active, the grid shown last. The display owns one parameter set, which it hands to the
 * parameter table and the spreadsheet, while the category flags live in those two grids. The
 * workspace's channel display mode is read when needed and decides which data is observed and
 * whether categories can be switched.
 */
#include "Console/Displays/Grids/DisplayExpandC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/Grids/CategoryDefaults.h"
#include "Console/Displays/Grids/CategoryFlagsC.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Displays/Grids/GridDimmerDisplayC.h"
#include "Console/Displays/Grids/GridParamDisplayC.h"
#include "Console/Displays/Grids/GridPatchC.h"
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"
#include "Console/Input/IWorkspaceManagerC.h"

#include <QResizeEvent>
#include <QShowEvent>

#include <array>
#include <initializer_list>

namespace {

// Workspace modes.
constexpr int kExBlindCue = 1;
constexpr int kExBlindSubmaster = 2;
constexpr int kExBlindPalette = 3;
constexpr int kExBlindPreset = 4;
constexpr int kExLive = 6;

// Data kinds of the list modes.
const std::vector<int> kExCueKinds = {0, 24, 15};
const std::vector<int> kExGroupKinds = {20, 23};
const std::vector<int> kExParkKinds = {19, 23, 43, 34, 35, 36, 18};
const std::vector<int> kExPatchKinds = {19, 36, 23, 18, 3};
const std::vector<int> kExSubmasterKinds = {22, 23};
const std::vector<int> kExPresetKinds = {2, 23};
const std::vector<int> kExPaletteKinds = {1, 23};
const std::vector<int> kExSnapshotKinds = {39, 23};
const std::vector<int> kExCurveKinds = {45, 23};
// Used where the display is to be called in each notifier pass instead of for particular data
// kinds.
const std::vector<int> kExEveryPass = {DataNotifierC::EVERY_PASS};

// The palette kind the cue grid shows in the palette modes 17 to 20.
constexpr std::array<int, 4> kExPaletteKindOfMode = {3, 2, 4, 1};

// The park tables are kept apart from these four because their categories can be switched in any
// workspace mode, while these depend on it.
bool ExIsTableMode(int mode)
{
    return mode == DisplayExpandC::MODE_BLIND_TABLE || mode == DisplayExpandC::MODE_LIVE_TABLE ||
           mode == DisplayExpandC::MODE_BLIND_PACKED || mode == DisplayExpandC::MODE_LIVE_PACKED;
}

bool ExIsParkTableMode(int mode)
{
    return mode == DisplayExpandC::MODE_PARK_TABLE || mode == DisplayExpandC::MODE_PARK_PACKED;
}

// The category group a palette kind (1 intensity, 2 focus, 3 colour,
// 4 beam) keeps; -1 for any other.
int ExGroupOfPaletteKind(int kind) { return kind >= 1 && kind <= CATEGORY_GROUPS ? kind - 1 : -1; }

// Each pane carries its own m_ParkView, so the flag has to reach the panes as well as the table
// that holds them. GetPane may return null for a pane that does not exist.
void ExSetParkView(GridParamDisplayC& table, bool park)
{
    table.m_ParkView = park;
    for (int pane = 0; pane < GridParamDisplayC::MAX_PANES; ++pane) {
        if (GridParamDisplayC* each = table.GetPane(pane))
            each->m_ParkView = park;
    }
}

} // namespace

// The grids are made as children of this display, so Qt deletes them with it. All are hidden at
// once, since child widgets would otherwise appear together when the display is first shown.
DisplayExpandC::DisplayExpandC(QWidget* parent, bool highContrast) : DisplayC(parent), DataObserverC(1)
{
    m_ChannelArray = new ChannelArrayC(this, highContrast, 0);
    m_ChannelArray->Relayout(CELL_WIDTH, CELL_HEIGHT);
    m_ParamGrid = new GridParamDisplayC(this);
    m_ParamGrid->CreatePanes(false);
    m_DimmerGrid = new GridDimmerDisplayC(this);
    m_Preview = new GridPreviewSpreadsheetC(this);
    m_CueGrid = new GridCueListC(this);
    // The cue grid is fixed and unlinked here; which list it shows is set by ApplyMode through
    // m_ListKind.
    m_CueGrid->m_Mode = GridCueListC::MODE_FIXED;
    m_CueGrid->m_ListKind = GridCueListC::KIND_CUES;
    m_CueGrid->m_Linked = false;
    m_PatchGrid = new GridPatchC(this);
    for (DisplayC* grid : std::initializer_list<DisplayC*>{m_ChannelArray, m_ParamGrid, m_DimmerGrid, m_Preview,
                                                           m_CueGrid, m_PatchGrid})
        grid->hide();
    m_Margins = MarginsC(0, 0, 0, 0);
    // Gives the forwarding methods a target before any mode has been set, although this grid is
    // still hidden and GetShown returns null.
    m_Active = m_ChannelArray;
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, DataNotifierC::EVERY_PASS);
    m_ModeKinds = kExEveryPass;
}

DisplayExpandC::~DisplayExpandC()
{
    // Asks the observer where it is registered instead of taking the current services, so it signs
    // off from the notifier that really holds it.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

// ---- expand modes ----------------------------------------------------------------------------

void DisplayExpandC::SetExpandMode(int mode)
{
    // Setting the same mode again does nothing: the grid is not prepared anew and the
    // registrations stay as they are.
    if (mode == m_ExpandMode)
        return;
    m_ExpandMode = mode;
    // The old registrations go before the new ones are made; otherwise the display would still be
    // called for the data kinds of the former mode.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
    DisplayC* shown = ApplyMode(mode);
    for (DisplayC* grid : std::initializer_list<DisplayC*>{m_ChannelArray, m_ParamGrid, m_DimmerGrid, m_Preview,
                                                           m_CueGrid, m_PatchGrid}) {
        if (grid != shown)
            grid->hide();
    }
    // A mode without a grid observes nothing and leaves all six grids hidden. m_Active keeps its
    // former value, so forwarded calls still have an object to go to.
    m_ModeKinds = shown != nullptr ? KindsOf(mode) : std::vector<int>{};
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : m_ModeKinds)
            notifier->Register(this, kind);
    }
    if (shown != nullptr) {
        m_Active = shown;
        shown->show();
    }
    // Must follow show(): Layout sizes only a grid that IsShown accepts, and a grid still hidden
    // would keep its old geometry.
    Layout();
}

// Prepares the grid for a mode and returns it, or null for an unknown mode. It neither shows nor
// hides anything; SetExpandMode does that with the result.
DisplayC* DisplayExpandC::ApplyMode(int mode)
{
    // One cue grid serves all the list modes, so each change of list kind also asks for a new
    // layout.
    const auto cues = [this](int listKind) {
        m_CueGrid->m_ListKind = listKind;
        m_CueGrid->m_Relayout = true;
        return m_CueGrid;
    };
    const auto table = [this](bool park, bool packed) {
        ExSetParkView(*m_ParamGrid, park);
        m_ParamGrid->m_LayoutDirty = true;
        m_ParamGrid->SetPackedMode(packed);
        return m_ParamGrid;
    };
    switch (mode) {
    case MODE_BLIND_CHANNELS:
    case MODE_LIVE_CHANNELS:
        // The same grid serves the park mode, so the flag has to be cleared on the way back to the
        // ordinary channels.
        m_ChannelArray->m_ParkView = false;
        return m_ChannelArray;
    case MODE_SPREADSHEET:
        m_Preview->m_RefreshPending = true;
        return m_Preview;
    case MODE_BLIND_TABLE:
    case MODE_LIVE_TABLE:
    case MODE_BLIND_PACKED:
    case MODE_LIVE_PACKED:
        return table(false, mode == MODE_BLIND_PACKED || mode == MODE_LIVE_PACKED);
    case MODE_CUES:
        return cues(GridCueListC::KIND_CUES);
    case MODE_GROUPS:
        return cues(GridCueListC::KIND_GROUPS);
    case MODE_PARK_CHANNELS:
        // The park format is written to the grid only. m_LiveFlexiMode and m_BlindFlexiMode keep
        // their values, and no other mode here writes them back to the grid; SetLiveFlexiMode and
        // SetBlindFlexiMode give it a format again.
        m_ChannelArray->m_ParkView = true;
        m_ChannelArray->SetLiveFlexiIndex(PARK_FLEXI_MODE);
        m_ChannelArray->SetBlindFlexiIndex(PARK_FLEXI_MODE);
        return m_ChannelArray;
    case MODE_PARK_TABLE:
    case MODE_PARK_PACKED:
        m_ChannelArray->SetLiveFlexiIndex(PARK_FLEXI_MODE);
        m_ChannelArray->SetBlindFlexiIndex(PARK_FLEXI_MODE);
        m_ParamGrid->SetLiveFlexiMode(PARK_FLEXI_MODE);
        m_ParamGrid->SetBlindFlexiMode(PARK_FLEXI_MODE);
        return table(true, mode == MODE_PARK_PACKED);
    case MODE_PATCH:
    case MODE_PATCH_SETTINGS:
    case MODE_PATCH_DATABASE:
        // The expand mode itself is passed on as the view mode, so the three patch mode numbers
        // must be ones the patch grid understands.
        m_PatchGrid->m_ViewMode = mode;
        m_PatchGrid->m_RebuildRequested = true;
        return m_PatchGrid;
    case MODE_EFFECTS:
        return cues(GridCueListC::KIND_EFFECTS);
    case MODE_SUBMASTERS:
        m_ChannelArray->m_ParkView = false;
        return cues(GridCueListC::KIND_SUBMASTERS);
    case MODE_PRESETS:
        m_ChannelArray->m_ParkView = false;
        // Clears the kind left by an earlier palette mode; 0 is none of the four palette kinds.
        m_CueGrid->m_PaletteKind = 0;
        return cues(GridCueListC::KIND_PRESETS);
    case MODE_COLOUR_PALETTES:
    case MODE_FOCUS_PALETTES:
    case MODE_BEAM_PALETTES:
    case MODE_INTENSITY_PALETTES:
        m_ChannelArray->m_ParkView = false;
        // Relies on the four palette modes being consecutive with colour first. Mode 17 gives
        // index 0 and kind 3 (colour); mode 20 gives index 3 and kind 1 (intensity).
        m_CueGrid->m_PaletteKind = kExPaletteKindOfMode[static_cast<std::size_t>(mode - MODE_COLOUR_PALETTES)];
        return cues(GridCueListC::KIND_PALETTES);
    case MODE_SNAPSHOTS:
        return cues(GridCueListC::KIND_SNAPSHOTS);
    case MODE_PARKED_ADDRESSES:
        m_DimmerGrid->m_Relayout = true;
        return m_DimmerGrid;
    case MODE_SHOW_CONTROL:
        return cues(GridCueListC::KIND_SHOW_CONTROL);
    case MODE_CURVES:
        return cues(GridCueListC::KIND_CURVES);
    default:
        return nullptr;
    }
}

// Lists the data kinds to register for. List, patch and park modes have fixed kinds; channel,
// table and spreadsheet modes follow the workspace, so the same expand mode gives 19, 23, 1 in
// palette mode but each pass in live mode. An unknown workspace mode gives an empty list.
std::vector<int> DisplayExpandC::KindsOf(int mode) const
{
    switch (mode) {
    case MODE_BLIND_CHANNELS:
    case MODE_LIVE_CHANNELS:
    case MODE_SPREADSHEET:
    case MODE_BLIND_TABLE:
    case MODE_LIVE_TABLE:
    case MODE_BLIND_PACKED:
    case MODE_LIVE_PACKED:
        switch (DisplayServicesC::Workspace().GetChannelDisplayMode()) {
        case kExBlindCue:
            return {19, 23, 0};
        case kExBlindSubmaster:
            return {19, 23, 22};
        case kExBlindPalette:
            return {19, 23, 1};
        case kExBlindPreset:
            return {19, 23, 2};
        case kExLive:
            return kExEveryPass;
        default:
            return {};
        }
    case MODE_CUES:
        return kExCueKinds;
    case MODE_GROUPS:
        return kExGroupKinds;
    case MODE_PARK_CHANNELS:
    case MODE_PARK_TABLE:
    case MODE_PARK_PACKED:
    case MODE_PARKED_ADDRESSES:
        return kExParkKinds;
    case MODE_PATCH:
    case MODE_PATCH_SETTINGS:
    case MODE_PATCH_DATABASE:
        return kExPatchKinds;
    case MODE_EFFECTS:
    case MODE_SHOW_CONTROL:
        return kExEveryPass;
    case MODE_SUBMASTERS:
        return kExSubmasterKinds;
    case MODE_PRESETS:
        return kExPresetKinds;
    case MODE_COLOUR_PALETTES:
    case MODE_FOCUS_PALETTES:
    case MODE_BEAM_PALETTES:
    case MODE_INTENSITY_PALETTES:
        return kExPaletteKinds;
    case MODE_SNAPSHOTS:
        return kExSnapshotKinds;
    case MODE_CURVES:
        return kExCurveKinds;
    default:
        return {};
    }
}

DisplayC* DisplayExpandC::GetShown() const { return IsShown(m_Active) ? m_Active : nullptr; }

// isVisibleTo(this) tells whether the grid would be seen if this display were shown, so the answer
// holds while the display itself is hidden. isVisible() would then be false for every grid.
bool DisplayExpandC::IsShown(const DisplayC* grid) const { return grid != nullptr && grid->isVisibleTo(this); }

void DisplayExpandC::Layout()
{
    // Hidden grids keep an outdated size after a resize; SetExpandMode calls this again when one
    // of them is shown.
    if (DisplayC* shown = GetShown())
        shown->setGeometry(rect());
}

void DisplayExpandC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // DoRefresh skips the grid while the display is invisible, so what was missed in that time has
    // to be fetched now.
    MarkPending();
}

void DisplayExpandC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    Layout();
}

// ---- the master's settings -------------------------------------------------------------------

void DisplayExpandC::SetLiveFlexiMode(int mode)
{
    // The format goes to both grids whether or not they are shown, so a later mode change finds it
    // in place.
    m_LiveFlexiMode = mode;
    m_ParamGrid->SetLiveFlexiMode(mode);
    m_ChannelArray->SetLiveFlexiIndex(mode);
}

void DisplayExpandC::SetBlindFlexiMode(int mode)
{
    m_BlindFlexiMode = mode;
    m_ParamGrid->SetBlindFlexiMode(mode);
    // The spreadsheet gets the blind format only; SetLiveFlexiMode does not touch it.
    m_Preview->SetFlexiMode(mode);
    m_ChannelArray->SetBlindFlexiIndex(mode);
}

void DisplayExpandC::SetPatchFlexiMode(int mode) { m_PatchGrid->m_FlexiMode = mode; }

void DisplayExpandC::SetGroupView(bool numeric) { m_CueGrid->m_AltView = numeric; }

// The size is that of the channel cells, whichever grid is shown.
std::pair<int, int> DisplayExpandC::GetCellSize() const
{
    return {m_ChannelArray->GetCellWidth(), m_ChannelArray->GetCellHeight()};
}

void DisplayExpandC::SetCellSize(int width, int height)
{
    m_ChannelArray->Relayout(width, height);
    m_ChannelArray->m_RefreshPending = true;
    m_ChannelArray->update();
}

// Returns the flags of the grid that is shown, not a copy kept by this display. With any other
// grid shown, no category counts as hidden.
IGroupViewC::CategoryFlagsT DisplayExpandC::GetCategoryFlags() const
{
    if (IsShown(m_ParamGrid))
        return m_ParamGrid->m_CategoryCollapsed;
    if (IsShown(m_Preview))
        return m_Preview->m_Hidden;
    return {};
}

// ---- parameter sets --------------------------------------------------------------------------

bool DisplayExpandC::IsWorkspaceWithSets(int workspaceMode)
{
    return workspaceMode == kExBlindCue || workspaceMode == kExBlindPreset || workspaceMode == kExLive;
}

bool DisplayExpandC::KeepsCategorySets() const
{
    // Park tables do not depend on the workspace mode, so this test comes before the one that asks
    // for it.
    if (ExIsParkTableMode(m_ExpandMode))
        return true;
    return ExIsTableMode(m_ExpandMode) && IsWorkspaceWithSets(DisplayServicesC::Workspace().GetChannelDisplayMode());
}

// Replaces the set and, if flags are given, the category state of the grid shown. With null flags
// the categories stay as they are; with neither the table nor the spreadsheet shown, the flags are
// not applied.
void DisplayExpandC::SetParameterSet(const std::set<int>& parameters, const CategoryFlagsT* flags)
{
    if (flags != nullptr) {
        if (IsShown(m_ParamGrid)) {
            // Collapsing categories changes the number of columns, so a kept scroll position could
            // point to other columns or past the end.
            m_ParamGrid->SetLeftColumn(0);
            for (int group = 0; group < CATEGORY_GROUPS; ++group)
                m_ParamGrid->SetCategoryCollapsed(group, (*flags)[static_cast<std::size_t>(group)]);
            for (int pane = 0; pane < GridParamDisplayC::MAX_PANES; ++pane) {
                GridParamDisplayC* each = m_ParamGrid->GetPane(pane);
                // The condition also tests the pane, so the loop does not run for a missing one.
                for (int group = 0; each != nullptr && group < CATEGORY_GROUPS; ++group)
                    each->SetCategoryCollapsed(group, (*flags)[static_cast<std::size_t>(group)]);
            }
        } else if (IsShown(m_Preview)) {
            m_Preview->m_Hidden = *flags;
        }
    }
    // The caller may pass this display's own set; the copy is then left out.
    if (&parameters != &m_ParameterSet)
        m_ParameterSet = parameters;
    // Both grids are rebuilt even if hidden, so switching between table and spreadsheet finds the
    // same set in each.
    m_ParamGrid->BuildParameterColumns(m_ParameterSet);
    m_Preview->Rebuild(m_ParameterSet);
}

// Changes the display's own set and rebuilds both grids from it. A negative group from
// ToggleSetParameter ends the call before any scrolling or rebuilding.
void DisplayExpandC::ToggleParameter(int parameter)
{
    const IDisplayShowC& show = DisplayServicesC::Show();
    const CategoryFlagsC* flags = nullptr;
    if (IsShown(m_ParamGrid))
        flags = &m_ParamGrid->m_CategoryCollapsed;
    else if (IsShown(m_Preview))
        flags = &m_Preview->m_Hidden;
    const int group = ToggleSetParameter(show, m_ParameterSet, parameter, flags);
    if (group < 0)
        return;
    m_ParamGrid->SetLeftColumn(0);
    m_Preview->SetLeftColumn(0);
    // The packed tables are left out here: a category that loses its last parameter stays open in
    // them.
    const bool collapses =
        m_ExpandMode == MODE_PARK_TABLE ||
        ((m_ExpandMode == MODE_BLIND_TABLE || m_ExpandMode == MODE_LIVE_TABLE) &&
         IsWorkspaceWithSets(DisplayServicesC::Workspace().GetChannelDisplayMode()));
    // Only the toggled group is examined. Taking out the last colour parameter collapses group 2,
    // and this comes before the build so that the new columns already follow the flag.
    if (collapses &&
        EmptyShownGroups(show, m_ParameterSet, m_ParamGrid->m_CategoryCollapsed, group)[static_cast<std::size_t>(group)])
        m_ParamGrid->SetCategoryCollapsed(group, true);
    m_ParamGrid->BuildParameterColumns(m_ParameterSet);
    m_Preview->Rebuild(m_ParameterSet);
    if (IsShown(m_Preview))
        m_Preview->RefreshElement();
}

void DisplayExpandC::ToggleCategory(int categoryKey, bool addDefaults)
{
    // Keys 1 to 3 become groups 0 to 2. Key 4 fails the range test and takes the beam branch, as
    // does any other number.
    const int group = categoryKey >= 1 && categoryKey < CATEGORY_GROUPS ? categoryKey - 1 : CATEGORY_BEAM;
    const auto at = static_cast<std::size_t>(group);
    // In the channel grid the key is not looked at: any category key switches between condensed
    // and full cells.
    if (IsShown(m_ChannelArray)) {
        m_ChannelArray->SetCondensed(!m_ChannelArray->IsCondensed());
        return;
    }
    // At most one of the two is true. If neither is, the category stays as it is, for example in a
    // blind table while the workspace edits a submaster.
    const bool table = IsShown(m_ParamGrid) && KeepsCategorySets();
    const bool preview = !table && IsShown(m_Preview) &&
                         IsWorkspaceWithSets(DisplayServicesC::Workspace().GetChannelDisplayMode());
    if (!table && !preview)
        return;
    const IDisplayShowC& show = DisplayServicesC::Show();
    // An empty category is filled before it is switched. If the patch has nothing for it, the
    // method returns with the flag unchanged.
    if (addDefaults && CountParametersOfGroup(show, group, m_ParameterSet) == 0) {
        // The expanded display keeps no record of chosen groups: the
        // defaults always come in.
        int chosen = 0;
        ApplyCategoryDefaults(show, m_ParameterSet, chosen, group, show.PatchParameters());
        if (CountParametersOfGroup(show, group, m_ParameterSet) == 0)
            return;
    }
    if (table) {
        m_ParamGrid->SetLeftColumn(0);
        m_ParamGrid->SetCategoryCollapsed(group, !m_ParamGrid->m_CategoryCollapsed[at]);
        m_ParamGrid->BuildParameterColumns(m_ParameterSet);
        // The panes are laid out from the columns just built, so this has to come after the build.
        if (m_ParamGrid->IsPackedMode())
            m_ParamGrid->LayoutPackedPanes();
        MarkPending();
        return;
    }
    m_Preview->SetLeftColumn(0);
    m_Preview->m_Hidden[at] = !m_Preview->m_Hidden[at];
    m_Preview->Rebuild(m_ParameterSet);
    m_Preview->RefreshElement();
    MarkPending();
}

// Reduces the set to what the patch still uses and collapses table categories left empty. No
// defaults are added here; ToggleCategory does that on request. Modes that show no parameter
// columns return at once.
void DisplayExpandC::ReloadPatch()
{
    const int mode = m_ExpandMode;
    if (mode != MODE_SPREADSHEET && !ExIsTableMode(mode) && !ExIsParkTableMode(mode))
        return;
    const IDisplayShowC& show = DisplayServicesC::Show();
    const IWorkspaceManagerC& workspace = DisplayServicesC::Workspace();
    const int workspaceMode = workspace.GetChannelDisplayMode();
    int only = -1;
    // Only blind views are held to one group, and only while a submaster or palette is edited. A
    // blind table in palette mode with category 3 keeps group 2; a category outside 1 to 4 gives
    // -1, which means no single group.
    if (mode == MODE_SPREADSHEET || mode == MODE_BLIND_TABLE || mode == MODE_BLIND_PACKED) {
        if (workspaceMode == kExBlindSubmaster)
            only = CATEGORY_INTENSITY;
        else if (workspaceMode == kExBlindPalette)
            only = ExGroupOfPaletteKind(workspace.GetChannelDisplayCategory());
    }
    DropUnusedParameters(show, m_ParameterSet, show.PatchParameters(), only);
    m_ParamGrid->SetLeftColumn(0);
    // The live packed table keeps its categories as they are.
    const bool collapses = ExIsParkTableMode(mode) ||
                           ((mode == MODE_BLIND_TABLE || mode == MODE_LIVE_TABLE || mode == MODE_BLIND_PACKED) &&
                            IsWorkspaceWithSets(workspaceMode));
    if (collapses) {
        const CategoryFlagsC empty =
            EmptyShownGroups(show, m_ParameterSet, m_ParamGrid->m_CategoryCollapsed, CATEGORY_INTENSITY);
        // The flags are set before the columns are built below, so the emptied categories are
        // already closed in the new layout.
        for (int group = 0; group < CATEGORY_GROUPS; ++group) {
            if (empty[static_cast<std::size_t>(group)])
                m_ParamGrid->SetCategoryCollapsed(group, true);
        }
    }
    m_ParamGrid->BuildParameterColumns(m_ParameterSet);
    m_Preview->Rebuild(m_ParameterSet);
    // Goes straight to the active grid, without the visibility test that DoRefresh makes.
    RefreshElement();
}

// ---- views and refresh -----------------------------------------------------------------------

void DisplayExpandC::SetAltView1(bool on)
{
    // The switch means something different in each grid: in the dimmer and patch grids it changes
    // how addresses are shown. Hidden grids are set too, so the choice survives a mode change. The
    // cue grid has no part in it.
    m_ParamGrid->SetAltView1(on);
    m_Preview->SetAltView1(on);
    m_ChannelArray->m_AltView1 = on;
    m_ChannelArray->m_RefreshPending = true;
    m_DimmerGrid->m_AbsoluteAddresses = on;
    m_PatchGrid->m_AddressFormat = on;
    MarkPending();
}

void DisplayExpandC::SetAltView2(bool on)
{
    // Only these three grids take the second alternative view; the dimmer, patch and cue grids are
    // left alone.
    m_ParamGrid->SetAltView2(on);
    m_Preview->SetAltView2(on);
    m_ChannelArray->m_AltView2 = on;
    m_ChannelArray->m_RefreshPending = true;
    MarkPending();
}

void DisplayExpandC::SetHighContrast(bool on) { m_ChannelArray->SetHighContrast(on); }

void DisplayExpandC::DoRefresh()
{
    // Called even when the display is hidden, so the request is taken up without drawing;
    // showEvent asks for a new one later.
    RefreshStarted();
    if (isVisible() && m_Active != nullptr)
        m_Active->RefreshElement();
}

// ---- handed to the active grid ---------------------------------------------------------------

void DisplayExpandC::HandleKey(int key) { m_Active->HandleKey(key); }
// These methods use m_Active without a null test. The constructor sets it, and SetExpandMode
// replaces it only with a grid that exists; any new code that writes it must keep to that.
int DisplayExpandC::GetHorzCount() const { return m_Active->GetHorzCount(); }
int DisplayExpandC::GetVisibleHorzCount() const { return m_Active->GetVisibleHorzCount(); }
int DisplayExpandC::GetVisibleVertCount() const { return m_Active->GetVisibleVertCount(); }
int DisplayExpandC::GetLeftColumn() const { return m_Active->GetLeftColumn(); }
int DisplayExpandC::GetTopRow() const { return m_Active->GetTopRow(); }
int DisplayExpandC::GetCurrentRow() const { return m_Active->GetCurrentRow(); }
int DisplayExpandC::GetCurrentColumn() const { return m_Active->GetCurrentColumn(); }
void DisplayExpandC::SetLeftColumn(int column) { m_Active->SetLeftColumn(column); }
void DisplayExpandC::SetTopRow(int row) { m_Active->SetTopRow(row); }
void DisplayExpandC::SetCurrentRow(int row) { m_Active->SetCurrentRow(row); }
void DisplayExpandC::SetCurrentColumn(int column) { m_Active->SetCurrentColumn(column); }
// Refreshes the grid at once, even while the display is hidden, and does not call RefreshStarted.
void DisplayExpandC::RefreshElement() { m_Active->RefreshElement(); }
bool DisplayExpandC::IsCursorMode() const { return m_Active->IsCursorMode(); }
void DisplayExpandC::SetCursorMode(bool on) { m_Active->SetCursorMode(on); }
int DisplayExpandC::GetScrollStep() const { return m_Active->GetScrollStep(); }
QString DisplayExpandC::GetViewText() const { return m_Active->GetViewText(); }

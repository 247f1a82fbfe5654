/*
 * Shows channels as rows and parameters as columns, in one grid or, when packed, spread over child
 * panes of the same class. RefreshElement is the centre: it picks up the current channel list,
 * then either lays out or refreshes the panes, or builds its own grid and fills it from the view
 * that matches the workspace mode. A null m_ChannelList stands for the plain run of channels from
 * 1. The packed parent owns the scroll position, cursor and list and copies them into the panes,
 * so a change to that state has to be passed on there as well. Cursor mode freezes the list until
 * Escape.
 */
#include "Console/Displays/Grids/GridParamDisplayC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Grids/GridSetUp.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/DashDecorationC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

#include <QResizeEvent>

#include <algorithm>

namespace {

const QColor kPdDefaultText(165, 155, 170);

// After the shared box skins.
constexpr std::array<GridSkinFileC, 1> kPdOwnSkins = {{
    {":/images/gridparam/channel.png", 12, 0, 0, 12, 6},
}};
// The own skin is loaded behind the shared ones, so the two counts together must fill m_Skins
// exactly.
static_assert(kGridBoxSkins.size() + kPdOwnSkins.size() == GridParamDisplayC::SKIN_COUNT);

// Fonts 1..6, all Arial: size and weight code (1 normal, 3 bold).
constexpr std::array<std::array<int, 2>, 6> kPdFonts = {{{12, 3}, {12, 1}, {11, 3}, {11, 1}, {8, 1}, {8, 3}}};
// Font numbers count from 1, so this is the fourth entry: size 11, normal weight.
constexpr int kPdDefaultCellFont = 4;

// Margins 1..12: left, right, top, bottom.
constexpr std::array<std::array<int, 4>, 12> kPdMargins = {{{4, 4, 0, 0},
                                                            {4, 4, 0, 10},
                                                            {69, 2, 1, 14},
                                                            {68, 3, 1, 14},
                                                            {64, 7, 1, 14},
                                                            {63, 8, 1, 14},
                                                            {69, 2, 1, 24},
                                                            {68, 3, 1, 24},
                                                            {64, 7, 1, 24},
                                                            {63, 8, 1, 24},
                                                            {66, 0, 0, 0},
                                                            {66, 0, 0, 10}}};

} // namespace

GridParamDisplayC::GridParamDisplayC(QWidget* parent)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_Grid(this)
    , m_FrozenList(LEVEL_KIND_NONE)
    , m_ChannelValues(MODE_LIVE)
    , m_FlexiInfo(&m_FlexiSource, this, DisplayServicesC::Current().notifier)
{
    const int channels = ChannelCount();
    // Channel numbers start at 1, so the loop includes the last one. Without show data the count
    // is 0 and nothing is looked up.
    for (int channel = 1; channel <= channels; ++channel)
        m_ChannelValues.FindChannel(channel, true);
    LoadSkins();
    SetUpGrid();
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        // DoRefresh acts on these two kinds. Panes are objects of this class too, so they register
        // for themselves.
        notifier->Register(this, KIND_TOP);
        notifier->Register(this, KIND_PATCH);
    }
    connect(&m_Grid, &QGridControl::drawCustomBackground, this, &GridParamDisplayC::drawCustomBackground);
    connect(&m_Grid, &QGridControl::drawCustomCellBackground, this, &GridParamDisplayC::drawCustomCellBackground);
    RefreshElement();
}

GridParamDisplayC::~GridParamDisplayC()
{
    disconnect(&m_Grid, nullptr, this, nullptr);
    // Asks the registration itself which notifier to leave, so this does not depend on what the
    // services return at the time of destruction.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

void GridParamDisplayC::LoadSkins()
{
    LoadGridSkins(kGridBoxSkins, m_Skins.data());
    LoadGridSkins(kPdOwnSkins, m_Skins.data() + kGridBoxSkins.size());
}

void GridParamDisplayC::SetUpGrid()
{
    m_Grid.SetTextColor(kPdDefaultText);
    m_Grid.SetBackgroundColor(Qt::transparent);
    m_Grid.SetDefaultRowHeight(ROW_HEIGHT);
    m_Grid.SetStaticLayout(true);
    AddArialFonts(m_Grid, kPdFonts);
    m_Grid.SetDefaultFont(kPdDefaultCellFont);
    AddMarginRecords(m_Grid, kPdMargins);
    m_Grid.AddDecoration(new DashDecorationC);
}

// A pane is recognised by its parent being of this same class; there is no separate flag to keep
// in step.
bool GridParamDisplayC::IsPane() const { return qobject_cast<const GridParamDisplayC*>(parentWidget()) != nullptr; }

bool GridParamDisplayC::IsLive() const { return DisplayServicesC::Workspace().GetChannelDisplayMode() == MODE_LIVE; }

// Gives 0 when there is no show or it has no settings, so callers need no check of their own.
int GridParamDisplayC::ChannelCount() const
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    return settings != nullptr ? settings->GetNumberOfChannels() : 0;
}

int GridParamDisplayC::GetPaneRows(int pane) const
{
    return pane >= 0 && pane < MAX_PANES ? m_PaneRows[static_cast<std::size_t>(pane)] : 0;
}

// Null covers both an index out of range and a pane that CreatePanes has not made yet.
GridParamDisplayC* GridParamDisplayC::GetPane(int pane) const
{
    return pane >= 0 && pane < MAX_PANES ? m_Panes[static_cast<std::size_t>(pane)] : nullptr;
}

// ---- options ----

void GridParamDisplayC::CreatePanes(bool parkView)
{
    // The loop variable refers to the array slot, so assigning to it stores the pane. Slots
    // already filled are skipped, which makes repeated calls harmless but also means parkView
    // reaches new panes alone. Being child widgets, the panes are deleted with this display.
    for (GridParamDisplayC*& pane : m_Panes) {
        if (pane != nullptr)
            continue;
        pane = new GridParamDisplayC(this);
        pane->m_ParkView = parkView;
        pane->hide();
    }
}

void GridParamDisplayC::SetPackedMode(bool packed)
{
    // There is no early return for an unchanged value: DoRefresh calls this with true on a display
    // already packed in order to lay the panes out again.
    m_Packed = packed;
    if (packed) {
        m_Grid.hide();
        m_LastTopRow = 0;
        LayoutPackedPanes();
        DisplayServicesC::Context().UpdateLinkedDisplay(FindParentDisplay(this));
        return;
    }
    for (GridParamDisplayC* pane : m_Panes) {
        if (pane != nullptr)
            pane->hide();
    }
    m_Grid.show();
}

void GridParamDisplayC::SetCategoryCollapsed(int category, bool collapsed)
{
    if (category < 0 || category >= CATEGORY_GROUPS)
        return;
    // Collapsing changes which columns exist, so the old scroll position has no meaning any more.
    // The caller has to refresh.
    m_CategoryCollapsed[static_cast<std::size_t>(category)] = collapsed;
    m_LeftColumn = 0;
}

ChannelLevelListC* GridParamDisplayC::CurrentFlexiList()
{
    // Live and blind keep separate modes. Comparing here catches a switch of the workspace between
    // the two, which does not go through either setter.
    const int mode = IsLive() ? m_LiveFlexiMode : m_BlindFlexiMode;
    if (mode != m_FlexiInfo.GetFlexiMode())
        m_FlexiInfo.SetFlexiMode(mode);
    return m_FlexiInfo.GetFlexiList(mode);
}

void GridParamDisplayC::TakeChannelList()
{
    // In cursor mode the list stays as it is, so the rows do not move under the cursor while
    // channels come and go.
    if (!m_CursorMode)
        m_ChannelList = CurrentFlexiList();
}

void GridParamDisplayC::SetLiveFlexiMode(int mode)
{
    if (mode == m_LiveFlexiMode)
        return;
    m_LiveFlexiMode = mode;
    // The parent hands the mode down to its panes; a pane has none below it to tell.
    if (!IsPane()) {
        for (GridParamDisplayC* pane : m_Panes) {
            if (pane != nullptr)
                pane->SetLiveFlexiMode(mode);
        }
    }
    // While the workspace is in blind the new mode is just stored, and CurrentFlexiList applies it
    // once live is shown.
    if (IsLive())
        m_FlexiInfo.SetFlexiMode(mode);
}

void GridParamDisplayC::SetBlindFlexiMode(int mode)
{
    if (mode == m_BlindFlexiMode)
        return;
    m_BlindFlexiMode = mode;
    if (!IsPane()) {
        for (GridParamDisplayC* pane : m_Panes) {
            if (pane != nullptr)
                pane->SetBlindFlexiMode(mode);
        }
    }
    // The mirror image of the live setter: applied at once outside live, otherwise kept for later.
    if (!IsLive())
        m_FlexiInfo.SetFlexiMode(mode);
}

void GridParamDisplayC::SetAltView1(bool on)
{
    // The level texts name references unless the alternate view shows the
    // entries' own sources.
    m_AltView1 = !on;
    for (GridParamDisplayC* pane : m_Panes) {
        if (pane != nullptr)
            pane->m_AltView1 = m_AltView1;
    }
}

void GridParamDisplayC::SetAltView2(bool on)
{
    m_AltView2 = on;
    for (GridParamDisplayC* pane : m_Panes) {
        if (pane != nullptr)
            pane->m_AltView2 = on;
    }
}

int GridParamDisplayC::NextChannel(int channel) const
{
    // Without a list this counts on with no upper limit, so the caller has to stop at the channel
    // count.
    if (m_ChannelList == nullptr)
        return channel + 1;
    // A number below 1 asks for the start of the list. An empty list answers -1.
    if (channel < 1) {
        const ChannelLevelC* first = m_ChannelList->FirstRecord();
        return first != nullptr ? first->GetChannel() : -1;
    }
    return m_ChannelList->NextChannelNumber(channel);
}

int GridParamDisplayC::GetTopChannel() const
{
    const QWidget* parent = parentWidget();
    // Directly inside a DisplayExpandC, the unscrolled position is reported as 0 instead of a
    // channel number.
    if (m_TopRow == 0 && parent != nullptr && parent->inherits("DisplayExpandC"))
        return 0;
    if (m_ChannelList == nullptr)
        return m_TopRow + 1;
    const ChannelLevelC* record = m_ChannelList->FirstRecord();
    // Rows are positions in the list, so the record is found by stepping: with channels 5, 9 and
    // 12 and a top row of 2 the result is 12. Scrolling past the end gives -1.
    for (int step = 0; record != nullptr && step < m_TopRow; ++step)
        record = record->Next();
    return record != nullptr ? record->GetChannel() : -1;
}

// ---- DisplayC ----

void GridParamDisplayC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    if (width() == 0 || height() == 0)
        return;
    m_Grid.setGeometry(rect());
    m_LayoutDirty = true;
    if (m_Packed) {
        // Recording the row as handled keeps the next RefreshElement from laying the panes out a
        // second time. The cursor returns to the first column and pane because the rows may be
        // divided differently at the new size.
        m_LastTopRow = m_TopRow;
        SetCurrentColumn(0);
        m_ActivePane = 0;
        LayoutPackedPanes();
    } else {
        RefreshElement();
    }
}

int GridParamDisplayC::GetHorzCount() const
{
    if (!m_Packed)
        return static_cast<int>(m_Columns.size());
    // Panes can differ in their number of columns. Without a cursor the shared maximum is used;
    // with one, the active pane's own count, or 0 while the cursor is outside the panes.
    if (!m_CursorMode)
        return m_MaxPaneColumns;
    const GridParamDisplayC* pane = GetPane(m_ActivePane);
    return pane != nullptr && m_CursorInPanes ? static_cast<int>(pane->m_Columns.size()) : 0;
}

int GridParamDisplayC::GetVertCount() const
{
    return m_ChannelList != nullptr ? m_ChannelList->Count() : ChannelCount();
}

void GridParamDisplayC::SetLeftColumn(int column)
{
    m_LeftColumn = column;
    if (!m_Packed)
        return;
    // Without cursor mode the panes scroll together; with it, just the active one moves.
    for (int index = 0; index < MAX_PANES; ++index) {
        GridParamDisplayC* pane = m_Panes[static_cast<std::size_t>(index)];
        if (pane == nullptr || (m_CursorMode && index != m_ActivePane))
            continue;
        // The last position that still fills the pane: 20 columns with 8 visible allow 12, so a
        // request for 15 becomes 12. The lower bound of 0 matters because std::clamp is undefined
        // when its upper limit is below the lower one.
        const int most = std::max(0, static_cast<int>(pane->m_Columns.size()) - pane->m_VisibleColumns);
        pane->SetLeftColumn(std::clamp(column, 0, most));
        pane->RefreshElement();
    }
}

void GridParamDisplayC::SetTopRow(int row)
{
    row = std::max(row, 0);
    if (row == m_TopRow)
        return;
    m_TopRow = row;
    if (!m_Packed)
        return;
    // Marks the row as handled, since the panes are laid out right here and RefreshElement would
    // otherwise see a difference and do it again. Unpacked, the row is just stored and the caller
    // refreshes.
    m_LastTopRow = row;
    m_LayoutDirty = true;
    SetCurrentColumn(0);
    m_ActivePane = 0;
    LayoutPackedPanes();
}

void GridParamDisplayC::SetCurrentRow(int row)
{
    m_CurrentRow = row;
    if (!m_Packed)
        return;
    // Rows count through the whole list, not per pane, so the test uses the range the panes cover
    // together.
    const bool shown = m_CursorMode && row >= m_TopRow && row < m_TopRow + m_VisibleRows;
    for (int index = 0; index < MAX_PANES; ++index) {
        GridParamDisplayC* pane = m_Panes[static_cast<std::size_t>(index)];
        if (pane == nullptr)
            continue;
        pane->m_CurrentRow = row;
        if (pane->isHidden()) {
            pane->m_LeftColumn = 0;
            pane->m_CurrentColumn = 0;
            continue;
        }
        if (!shown)
            continue;
        // With panes starting at rows 0 and 20 and showing 20 each, row 25 belongs to the second.
        if (row >= pane->m_TopRow && row < pane->m_TopRow + pane->m_VisibleRows) {
            // Entering another pane, or coming in from outside the panes, starts at its first
            // column. m_CursorInPanes still holds the state from the previous call here.
            if (index != m_ActivePane || !m_CursorInPanes) {
                m_LeftColumn = 0;
                m_CurrentColumn = 0;
                m_CursorInPanes = true;
            }
            m_ActivePane = index;
        } else {
            pane->m_LeftColumn = 0;
            pane->m_CurrentColumn = 0;
        }
    }
    if (!shown) {
        m_LeftColumn = 0;
        m_CurrentColumn = 0;
    }
    m_CursorInPanes = shown;
}

void GridParamDisplayC::SetCurrentColumn(int column)
{
    m_CurrentColumn = column;
    if (!m_Packed)
        return;
    for (GridParamDisplayC* pane : m_Panes) {
        if (pane != nullptr)
            pane->m_CurrentColumn = column;
    }
}

void GridParamDisplayC::SetCursorMode(bool on)
{
    m_CursorMode = on;
    if (!m_Packed)
        return;
    for (GridParamDisplayC* pane : m_Panes) {
        if (pane != nullptr)
            pane->m_CursorMode = on;
    }
}

int GridParamDisplayC::GetChannelIndex(int channel) const
{
    // Without a list, channel 1 is index 0. With a list, a channel it does not contain also gives
    // 0, so the result does not prove membership.
    if (m_ChannelList == nullptr)
        return channel - 1;
    int index = 0;
    for (const ChannelLevelC* record = m_ChannelList->FirstRecord(); record != nullptr;
         record = record->Next(), ++index) {
        if (record->GetChannel() == channel)
            return index;
    }
    return 0;
}

void GridParamDisplayC::DoRefresh()
{
    for (int kind : m_changedKinds) {
        if (kind == KIND_PATCH) {
            if (m_Packed)
                SetPackedMode(true);
        } else if (kind == KIND_TOP) {
            // Set directly rather than through SetTopRow, so that when packed the refresh notices
            // the difference from m_LastTopRow and lays the panes out again.
            m_TopRow = 0;
            RefreshElement();
        }
    }
}

// ---- cursor ----

void GridParamDisplayC::HandleKey(int key)
{
    if (!m_CursorMode)
        return;
    if (key == Qt::Key_Enter || key == Qt::Key_Return)
        OnEnter();
    else if (key == Qt::Key_Escape)
        OnEscape();
}

void GridParamDisplayC::EndCursorMode()
{
    // Leaves the channel list alone; OnEscape is what releases the frozen one.
    m_CursorMode = false;
    m_CurrentRow = -1;
    m_CurrentColumn = -1;
    m_ViewText.clear();
}

void GridParamDisplayC::SetChannelListOfPanes(ChannelLevelListC* list)
{
    for (GridParamDisplayC* pane : m_Panes) {
        if (pane != nullptr)
            pane->m_ChannelList = list;
    }
}

void GridParamDisplayC::OnEnter()
{
    const GridParamDisplayC* table = this;
    if (m_Packed) {
        // When packed, the cells and columns are those of the active pane, while the cursor row
        // and column are read from this display.
        const GridParamDisplayC* active = GetPane(m_ActivePane);
        if (active != nullptr)
            table = active;
    }
    if (table->m_Columns.empty() || (m_ChannelList != nullptr && m_ChannelList->IsEmpty())) {
        EndCursorMode();
        return;
    }
    // Copies the channels once, at the first Enter. The pointer comparison stops a later Enter
    // from assigning the frozen list to itself.
    if (m_ChannelList != nullptr && m_ChannelList != &m_FrozenList) {
        m_FrozenList.AssignChannels(*m_ChannelList);
        m_ChannelList = &m_FrozenList;
        SetChannelListOfPanes(&m_FrozenList);
    }
    QString channel;
    // Turns the list row into a grid row: cursor row 25 in a pane whose top row is 20 is 5 rows
    // below m_FirstChannelRow. The channel number is in column 0.
    table->m_Grid.GetCellText(m_CurrentRow - table->m_TopRow + table->m_FirstChannelRow, 0, channel);
    if (channel.isEmpty())
        return;
    QString parameter;
    // A cursor column outside the table, or a parameter type without a name, leaves the parameter
    // empty, and the text then ends after the channel and a space.
    if (m_CurrentColumn >= 0 && m_CurrentColumn < static_cast<int>(table->m_Columns.size())) {
        IShowDataC* show = DisplayServicesC::Context().Show();
        const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
        const ParameterTypeC* type =
            types != nullptr ? types->Find(table->m_Columns[static_cast<std::size_t>(m_CurrentColumn)]) : nullptr;
        if (type != nullptr && type->GetName() != nullptr)
            parameter = QString::fromUtf8(type->GetName());
    }
    m_ViewText = CommandKeywordText(KW_Chan) + QLatin1Char(' ') + channel + QLatin1Char(' ') + parameter;
}

void GridParamDisplayC::OnEscape()
{
    // Cursor mode has to end first, as TakeChannelList does nothing while it is on and
    // m_ChannelList would keep pointing to the emptied frozen list.
    EndCursorMode();
    m_FrozenList.Clear();
    TakeChannelList();
    if (!m_Packed)
        return;
    // With cursor mode now off on this display, the reset is not limited to the active pane.
    SetLeftColumn(0);
    for (GridParamDisplayC* pane : m_Panes) {
        if (pane == nullptr)
            continue;
        pane->EndCursorMode();
        pane->m_ChannelList = m_ChannelList;
    }
}

// ---- refresh ----

void GridParamDisplayC::RefreshElement()
{
    m_RefreshPending = false;
    // Read before TakeChannelList replaces the pointer, so that the step from a list to no list
    // can be detected.
    const bool hadList = m_ChannelList != nullptr;
    TakeChannelList();
    if (m_LeftColumn != m_LastLeftColumn) {
        m_LayoutDirty = true;
        m_LastLeftColumn = m_LeftColumn;
    }
    if (m_Packed) {
        // Either sign is enough: channels remembered from the last layout, or a list pointer just
        // before this refresh, which also covers a list that was empty.
        const bool listGone = !m_CursorMode && m_ChannelList == nullptr && (!m_LastPackedList.IsEmpty() || hadList);
        const bool listChanged =
            !m_CursorMode && m_ChannelList != nullptr && m_ChannelList->Differs(m_LastPackedList);
        // Moving rows between panes means a new layout; otherwise the visible panes just refresh
        // their own contents. The remembered list is updated afterwards so the same difference
        // does not count twice.
        if (m_TopRow != m_LastTopRow || listGone || listChanged) {
            m_LastTopRow = m_TopRow;
            m_LayoutDirty = true;
            SetCurrentColumn(0);
            m_ActivePane = 0;
            LayoutPackedPanes();
            if (listGone)
                m_LastPackedList.Clear();
            else if (listChanged)
                m_LastPackedList.AssignChannels(*m_ChannelList);
            DisplayServicesC::Context().UpdateLinkedDisplay(FindParentDisplay(this));
        } else {
            for (GridParamDisplayC* pane : m_Panes) {
                if (pane != nullptr && !pane->isHidden())
                    pane->RefreshElement();
            }
        }
        update();
        return;
    }
    BuildLayout();
    if (m_ChannelRows > 0) {
        WriteHeaderTexts();
        // The park view ignores the workspace mode.
        if (m_ParkView) {
            FillRows(ViewC::Park);
        } else {
            IDisplayContextC& context = DisplayServicesC::Context();
            const int mode = DisplayServicesC::Workspace().GetChannelDisplayMode();
            bool follow = false;
            {
                ScopedTrackedLockC lock(context.Lock(), "GridParamDisplayC RefreshElement");
                // The shown target follows the context only while both are in the same mode and
                // the context is not keeping its target. Otherwise m_BlindTarget stays at the last
                // one taken.
                follow = mode == context.ContextKind() && !context.KeepsTarget();
                if (follow)
                    m_BlindTarget = context.CurrentTarget();
            }
            // Runs after the inner block has released the lock, and before the fill so that the
            // rows are written with refreshed references.
            context.RefreshReferences(mode, m_BlindTarget);
            switch (mode) {
            case MODE_BLIND_CUE:
                FillRows(ViewC::Cue);
                break;
            case MODE_BLIND_SUBMASTER:
                FillRows(ViewC::Submaster);
                break;
            case MODE_BLIND_PALETTE:
                FillRows(ViewC::Palette);
                break;
            case MODE_BLIND_PRESET:
                FillRows(ViewC::Preset);
                break;
            case MODE_LIVE:
                FillRows(ViewC::Live);
                break;
            default:
                break;
            }
        }
    }
    m_Grid.RecalcLayout();
    // The flag chooses the kind of redraw, so it is cleared only after this call.
    m_Grid.Redraw(m_LayoutDirty ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    m_LayoutDirty = false;
}

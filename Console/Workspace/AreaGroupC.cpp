// Membership, master, linked content and positioning of the area group.

#include "Console/Workspace/AreaGroupC.h"

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/DisplayExpandC.h"
#include "Console/Workspace/IAreaGroupHostC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceAreaC.h"

#include <QWidget>

#include <algorithm>

namespace {

// Only a WorkspaceAreaC carries the flag; for another kind of area the cast gives null and nothing
// is written, while m_areas still counts it as a member.
void SetGroupedFlag(IWorkspaceAreaC* area, bool grouped)
{
    if (auto* own = dynamic_cast<WorkspaceAreaC*>(area))
        own->m_grouped = grouped;
}

// Null for a null pointer or for a display of another class, so callers test the result before
// they use it.
DisplayExpandC* AsExpand(IDisplayC* display) { return dynamic_cast<DisplayExpandC*>(display); }

// Takes view formats and expand modes alike: LinkKindOf hands a channel display's format on
// unchanged as the link kind, so CopyCellSize can ask this about GetExpandMode.
bool IsCellFormat(int format)
{
    return format == AreaGroupC::FORMAT_BLIND_CHANNELS || format == AreaGroupC::FORMAT_LIVE_CHANNELS;
}

// The spreadsheet counts as a table here although it continues columns rather than rows, so
// SyncForMaster tests for it before it asks this.
bool IsTableFormat(int format)
{
    return format == AreaGroupC::FORMAT_SPREADSHEET || format == AreaGroupC::FORMAT_BLIND_TABLE ||
           format == AreaGroupC::FORMAT_LIVE_TABLE || format == AreaGroupC::FORMAT_BLIND_PACKED ||
           format == AreaGroupC::FORMAT_LIVE_PACKED;
}

// Types that UpdateSameMaster leaves alone when neither the master nor the link kind has changed.
bool IsListType(int type)
{
    switch (type) {
    case AreaGroupC::TYPE_EFFECTS:
    case AreaGroupC::TYPE_SHOW_CONTROL:
    case AreaGroupC::TYPE_SUBMASTERS:
    case AreaGroupC::TYPE_PRESETS:
    case AreaGroupC::TYPE_SNAPSHOTS:
    case AreaGroupC::TYPE_CURVES:
        return true;
    default:
        return false;
    }
}

// The positioning of one axis: the first visible index after following or
// clamping.
int PlaceAxis(int first, int& cur, int count, int visible, bool follow, bool topRule)
{
    // cur is corrected in place and the caller stores it back. With first 0, 10 visible and cur
    // 12, the result is 3, which puts the cursor on the last visible index; with topRule it is 12,
    // which puts it on the first. An empty axis (count 0) leaves cur at 0.
    if (follow) {
        if (cur >= count)
            cur = count - 1;
        if (cur < 0)
            cur = 0;
        if (cur < first)
            first = cur;
        else if (cur >= first + visible)
            first = topRule ? cur : cur - visible + 1;
    }
    return first;
}

} // namespace

AreaGroupC::AreaGroupC(IAreaGroupHostC& host) : m_host(host) {}

AreaGroupC::~AreaGroupC() = default;

// Gives 0 for null or for a display without a group view. No Format or LinkKind has that value, so
// the format tests in this class then simply fail.
int AreaGroupC::FormatOf(const IDisplayC* display)
{
    const auto* view = dynamic_cast<const IGroupViewC*>(display);
    return view != nullptr ? view->GetViewFormat() : 0;
}

// The result is not null even for a null display: a shared default view takes its place. SetMaster
// relies on this when it fetches the view before it has tested the display.
IGroupViewC* AreaGroupC::ViewOf(IDisplayC* display)
{
    static IGroupViewC none;
    auto* view = dynamic_cast<IGroupViewC*>(display);
    return view != nullptr ? view : &none;
}

// ---- membership --------------------------------------------------------------------------------

void AreaGroupC::AddArea(IWorkspaceAreaC* area)
{
    m_areas.push_back(area);
    SetGroupedFlag(area, true);
}

void AreaGroupC::RemoveLastArea()
{
    // Areas leave in the reverse order of joining, so the first area stays the first until the
    // group dissolves.
    if (m_areas.empty())
        return;
    SetGroupedFlag(m_areas.back(), false);
    m_areas.pop_back();
    // A group of one has nothing to continue onto, so going from two areas removes both. Only the
    // membership and the expanded flag change here; m_displays is left as it is.
    if (m_areas.size() == 1) {
        SetGroupedFlag(m_areas.back(), false);
        m_areas.pop_back();
        m_expanded = false;
    }
}

bool AreaGroupC::IsGroupedArea(const IWorkspaceAreaC* area) const
{
    return area != nullptr && std::find(m_areas.begin(), m_areas.end(), area) != m_areas.end();
}

bool AreaGroupC::IsLinkedDisplay(const IDisplayC* display) const
{
    // Slot 0 is the master's and is skipped. The vector starts with one null entry and the methods
    // here keep that slot, so begin() + 1 is valid even with no linked display.
    return display != nullptr && std::find(m_displays.begin() + 1, m_displays.end(), display) != m_displays.end();
}

void AreaGroupC::RemoveLastLinkedDisplay()
{
    // The master's slot stays even when it is null, because GetMaster reads front() without a
    // check.
    if (m_displays.size() >= 2)
        m_displays.pop_back();
}

void AreaGroupC::ForgetDisplay(const IDisplayC* display)
{
    if (display == nullptr)
        return;
    // The slot is cleared and not erased; otherwise the first linked display would move up and
    // become the master.
    if (m_displays.front() == display)
        m_displays.front() = nullptr;
    const auto linked = std::find(m_displays.begin() + 1, m_displays.end(), display);
    if (linked != m_displays.end())
        m_displays.erase(linked);
}

int AreaGroupC::GetGroupVisibleRows(IDisplayC* display) const
{
    if (display == nullptr)
        return 0;
    // Only the master stands for the whole group. With 20 rows on the master and 30 on each of two
    // linked displays it gets 80, while a linked display gets its own 30.
    if (display != GetMaster())
        return display->GetVisibleVertCount();
    int rows = 0;
    for (IDisplayC* member : m_displays)
        rows += member->GetVisibleVertCount();
    return rows;
}

int AreaGroupC::GetGroupVisibleColumns(IDisplayC* display) const
{
    if (display == nullptr)
        return 0;
    if (display != GetMaster())
        return display->GetVisibleHorzCount();
    int columns = 0;
    for (IDisplayC* member : m_displays)
        columns += member->GetVisibleHorzCount();
    return columns;
}

int AreaGroupC::GetGroupColumnCount(IDisplayC* display) const
{
    // Null asks for the column count of the group, as SyncGroup does; a display gets its own
    // count.
    if (display != nullptr)
        return display->GetHorzCount();
    IDisplayC* master = GetMaster();
    if (master == nullptr)
        return 0;
    if (!master->IsCursorMode())
        return master->GetHorzCount();
    // In cursor mode the first member with a count other than zero decides, in display order, so a
    // master that reports no columns does not empty the axis.
    for (IDisplayC* member : m_displays) {
        if (member->GetHorzCount() != 0)
            return member->GetHorzCount();
    }
    return 0;
}

bool AreaGroupC::HasSpecialRowRule(IDisplayC* display) const
{
    // True for the packed formats. When the cursor row lies below the visible rows, PlaceAxis then
    // makes it the top row instead of the bottom one.
    const int type = display->GetDisplayType();
    const int format = FormatOf(display);
    return (type == TYPE_CHANNELS && (format == FORMAT_BLIND_PACKED || format == FORMAT_LIVE_PACKED)) ||
           (type == TYPE_PARK && format == PARK_PACKED);
}

// ---- master and linked content ---------------------------------------------------------------

int AreaGroupC::LinkKindOf(IDisplayC* display) const
{
    IGroupViewC* view = ViewOf(display);
    switch (display->GetDisplayType()) {
    case TYPE_PLAYBACK_STATUS:
    case TYPE_CUE_INDEX:
        return LINK_CUES;
    // For channels, patch and most park states the view's own format is the link kind, so formats
    // and link kinds share one range of numbers. A change of format therefore counts as a change
    // of kind in SetMaster and takes the full path there.
    case TYPE_CHANNELS:
        return view->GetViewFormat();
    case TYPE_PATCH:
        return view->GetViewFormat();
    case TYPE_GROUPS:
        return LINK_GROUPS;
    case TYPE_EFFECTS:
        return LINK_EFFECTS;
    case TYPE_PARK:
        return m_host.IsAddressState() ? LINK_PARK_ADDRESSES : view->GetViewFormat();
    case TYPE_SHOW_CONTROL:
        return LINK_SHOW_CONTROL;
    case TYPE_SUBMASTERS:
        return LINK_SUBMASTERS;
    case TYPE_PRESETS:
        // Palettes and presets share one display type, and the list kind tells them apart. Palette
        // kinds other than 2, 3 and 4 count as intensity.
        if (display->GetListKind() != PALETTE_LIST)
            return LINK_PRESETS;
        switch (display->GetPaletteKind()) {
        case 2:
            return LINK_FOCUS_PALETTES;
        case 3:
            return LINK_COLOR_PALETTES;
        case 4:
            return LINK_BEAM_PALETTES;
        default:
            return LINK_INTENSITY_PALETTES;
        }
    case TYPE_SNAPSHOTS:
        return LINK_SNAPSHOTS;
    case TYPE_CURVES:
        return LINK_CURVES;
    default:
        // The macro editor ends here too, so as a master it has no linked content.
        return LINK_NOTHING;
    }
}

void AreaGroupC::RefreshLinked()
{
    for (std::size_t i = 1; i < m_displays.size(); ++i)
        m_displays[i]->RefreshElement();
}

void AreaGroupC::PassChannelFilter(IDisplayC* master, bool withFlags)
{
    // A master without a parameter set passes an empty set on. The flags are a local copy, so the
    // pointer given to SetParameterSet is good only during that call.
    const std::set<int>* set = master->GetParameterSet();
    const IGroupViewC::CategoryFlagsT flags = ViewOf(master)->GetCategoryFlags();
    for (std::size_t i = 1; i < m_displays.size(); ++i) {
        if (DisplayExpandC* linked = AsExpand(m_displays[i]))
            linked->SetParameterSet(set != nullptr ? *set : std::set<int>(), withFlags ? &flags : nullptr);
    }
}

void AreaGroupC::SetMaster(IDisplayC* display)
{
    // Picks one of five ways: unlink for null or a flexi list in a cell format, ignore an expand
    // display, unlink for an unlisted type, update when master and kind are the same, or set the
    // linked displays up anew.
    const int type = display != nullptr ? display->GetDisplayType() : -1;
    IGroupViewC* view = ViewOf(display);
    if (display == nullptr ||
        (type == TYPE_CHANNELS && IsCellFormat(view->GetViewFormat()) && view->ShowsFlexiList())) {
        // Resetting the kind also means that the same display, once it can be linked again, does
        // not match m_linkKind and gets the full setup.
        m_linkKind = LINK_NOTHING;
        m_displays.front() = display;
        for (std::size_t i = 1; i < m_displays.size(); ++i) {
            if (DisplayExpandC* linked = AsExpand(m_displays[i]))
                linked->SetExpandMode(LINK_NOTHING);
            if (QWidget* widget = m_displays[i]->GetWidget())
                widget->update();
        }
        return;
    }
    // An expand display shows another display's content, so it cannot be the master; the current
    // master and kind stay.
    if (type == TYPE_EXPAND)
        return;
    const int kind = LinkKindOf(display);
    if (kind == LINK_NOTHING) {
        // An unlisted type: the linked displays show nothing; all repaint.
        m_linkKind = kind;
        m_displays.front() = display;
        for (IDisplayC* member : m_displays) {
            if (DisplayExpandC* linked = AsExpand(member))
                linked->SetExpandMode(LINK_NOTHING);
            if (QWidget* widget = member->GetWidget())
                widget->update();
        }
        return;
    }
    // The same master with the same kind needs no new margins, modes or layout, only its filter,
    // refresh or position.
    if (display == GetMaster() && kind == m_linkKind) {
        UpdateSameMaster(display);
        return;
    }
    // Kind and master are stored before the steps below, because SyncForMaster ends in SyncGroup,
    // which reads the master from slot 0 and not from an argument.
    m_linkKind = kind;
    m_displays.front() = display;
    // Sets the margins without a layout, since the loop below lays each linked display out once
    // its mode and options are in place as well.
    CenterLinkedDisplays(display, false);
    for (std::size_t i = 1; i < m_displays.size(); ++i) {
        DisplayExpandC* linked = AsExpand(m_displays[i]);
        if (linked == nullptr)
            continue;
        if (type == TYPE_PLAYBACK_STATUS)
            linked->SetCueListNumber(view->GetCueListNumber());
        if (type == TYPE_CHANNELS) {
            linked->SetLiveFlexiMode(view->GetLiveFlexiMode());
            linked->SetBlindFlexiMode(view->GetBlindFlexiMode());
        }
        if (type == TYPE_PATCH)
            linked->SetPatchFlexiMode(view->GetViewOption());
        // The cue list number and the flexi modes go in before the mode, and Layout comes last so
        // that it runs with all the settings made.
        linked->SetExpandMode(kind);
        if (type == TYPE_GROUPS)
            linked->SetGroupView(view->GetViewOption() != 0);
        linked->Layout();
    }
    ApplyKindChange(display);
    SyncForMaster(display, true);
}

void AreaGroupC::ApplyKindChange(IDisplayC* display)
{
    // Brings over what the new kind needs besides its mode: the channel filter for tables, the
    // cell size for the other channel formats. It runs before SyncForMaster, so positions are
    // worked out with these already set.
    const int type = display->GetDisplayType();
    const int format = FormatOf(display);
    if (type == TYPE_CHANNELS && IsTableFormat(format)) {
        PassChannelFilter(display, true);
        RefreshLinked();
    } else if (type == TYPE_CHANNELS) {
        const std::pair<int, int> cell = ViewOf(display)->GetCellSize();
        for (std::size_t i = 1; i < m_displays.size(); ++i)
            ViewOf(m_displays[i])->SetCellSize(cell.first, cell.second);
    } else if (type == TYPE_PATCH) {
        RefreshLinked();
    } else if (type == TYPE_PARK && (format == PARK_TABLE || format == PARK_PACKED)) {
        PassChannelFilter(display, true);
        RefreshLinked();
    }
}

void AreaGroupC::UpdateSameMaster(IDisplayC* display)
{
    const int type = display->GetDisplayType();
    const int format = FormatOf(display);
    if (type == TYPE_CHANNELS && IsTableFormat(format)) {
        PassChannelFilter(display, true);
        RefreshLinked();
    } else if (type == TYPE_GROUPS) {
        for (std::size_t i = 1; i < m_displays.size(); ++i) {
            if (DisplayExpandC* linked = AsExpand(m_displays[i]))
                linked->SetGroupView(ViewOf(display)->GetViewOption() != 0);
        }
        RefreshLinked();
        return;
    } else if (type == TYPE_PARK) {
        // In cursor mode the park display only has its group repainted; the rows and columns stay
        // where they are.
        if (display->IsCursorMode()) {
            for (IDisplayC* member : m_displays)
                member->RefreshElement();
            return;
        }
        if (format == PARK_TABLE || format == PARK_PACKED)
            PassChannelFilter(display, true);
    } else if (type == TYPE_PATCH) {
        RefreshLinked();
    } else if (type == TYPE_PLAYBACK_STATUS || type == TYPE_CUE_INDEX || IsListType(type)) {
        // These types return without a sync, so setting the same master again does not move their
        // rows.
        return;
    }
    SyncForMaster(display, false);
}

void AreaGroupC::SyncForMaster(IDisplayC* display, bool changed)
{
    const bool follow = display->IsCursorMode();
    const int type = display->GetDisplayType();
    const int format = FormatOf(display);
    // Adds the cursor mode in front and a refresh at the end; the arguments keep the order of
    // GroupSyncC's fields: horizontal, clamp, continue, then the same for vertical.
    const auto sync = [&](bool h, bool ch, bool coh, bool v, bool cv, bool cov) {
        SyncGroup({follow, h, ch, coh, v, cv, cov, true});
    };
    // The rows continue from the master's top row as it stands, with no clamping, and only after a
    // change of master or kind.
    if (type == TYPE_PLAYBACK_STATUS) {
        if (changed)
            sync(false, false, false, true, false, true);
    } else if (type == TYPE_CHANNELS && format == FORMAT_SPREADSHEET) {
        // The spreadsheet continues its columns across the displays while they share one top row;
        // the tables below do the reverse.
        sync(true, true, true, true, true, false);
        if (!changed)
            sync(true, true, true, true, true, false);
    } else if (type == TYPE_CHANNELS && IsTableFormat(format)) {
        sync(true, true, false, true, true, true);
    } else if (type == TYPE_PARK && (format == PARK_TABLE || format == PARK_PACKED)) {
        sync(true, true, false, true, true, true);
    } else {
        sync(false, false, false, true, true, true);
    }
}

void AreaGroupC::CenterLinkedDisplays(IDisplayC* master, bool relayout)
{
    // Margins and width come from DisplayC, so a master of another class leaves the linked
    // displays unchanged.
    auto* base = dynamic_cast<DisplayC*>(master);
    if (master == nullptr || base == nullptr)
        return;
    const int type = master->GetDisplayType();
    const int format = FormatOf(master);
    enum class Rule {
        Grid,
        Table,
        Width,
        None
    } rule = Rule::None;
    switch (type) {
    case TYPE_PLAYBACK_STATUS:
    case TYPE_PATCH:
    case TYPE_CUE_INDEX:
    case TYPE_MACRO_EDITOR:
    case TYPE_GROUPS:
    case TYPE_EFFECTS:
    case TYPE_SUBMASTERS:
    case TYPE_PRESETS:
    case TYPE_SNAPSHOTS:
    case TYPE_CURVES:
        rule = Rule::Grid;
        break;
    case TYPE_CHANNELS:
        // The spreadsheet takes Table, the cell formats and the two plain tables take Grid, and
        // what remains, the packed formats among it, takes Width.
        rule = format == FORMAT_SPREADSHEET                                                            ? Rule::Table
               : (IsCellFormat(format) || format == FORMAT_BLIND_TABLE || format == FORMAT_LIVE_TABLE) ? Rule::Grid
                                                                                                       : Rule::Width;
        break;
    case TYPE_PARK:
        rule = format == PARK_TABLE ? Rule::Grid : Rule::Width;
        break;
    default:
        return;
    }
    const MarginsC& own = base->GetMargins();
    const std::pair<int, int> grid = master->GetGridSize();
    for (std::size_t i = 1; i < m_displays.size(); ++i) {
        auto* linked = dynamic_cast<DisplayC*>(m_displays[i]);
        if (linked == nullptr)
            continue;
        const int w = linked->width();
        const int h = linked->height();
        // Starts from the master's margins, so the top margin matches and rows begin at the same
        // height; the rules below replace the sides and, for Table, the bottom.
        MarginsC margins(own);
        switch (rule) {
        case Rule::Grid:
            // A linked display 1920 wide with a grid of 1600 gets 160 on each side. An odd
            // remainder loses one pixel to the integer division.
            margins.m_left = margins.m_right = (w - grid.first) / 2;
            break;
        case Rule::Table:
            margins.m_left = margins.m_right = (w - grid.first) / 2;
            // The bottom takes what the grid and the top leave over: height 1080, grid 900 and top
            // 30 give 150.
            margins.m_bottom = h - grid.second - own.m_top;
            break;
        case Rule::Width:
        case Rule::None:
            // Centres the master's full width instead of its grid, so the linked content area is
            // as wide as on the master.
            margins.m_left = margins.m_right = (w - base->width()) / 2;
            break;
        }
        linked->SetMargins(margins);
        if (relayout) {
            if (DisplayExpandC* expand = AsExpand(linked))
                expand->Layout();
        }
    }
}

void AreaGroupC::PositionDisplay(IDisplayC* display, bool follow, bool horizontal, bool clampH, bool vertical,
                                 bool clampV, bool refresh)
{
    if (display == nullptr)
        return;
    // Moves one display by itself, without the rest of the group. The clamp flags count only
    // together with their axis flag, and an axis whose flag is off is not written back.
    int top = display->GetTopRow();
    if (vertical && clampV) {
        const int count = display->GetVertCount();
        const int visible = display->GetVisibleVertCount();
        if (follow) {
            int cur = display->GetCurrentRow();
            // Following replaces the clamp for rows. Under the top rule, cursor row 45 of 50 with
            // 10 visible gives top 45, and a clamp afterwards would pull it back to 40.
            top = PlaceAxis(top, cur, count, visible, true, HasSpecialRowRule(display));
            display->SetCurrentRow(cur);
        } else if (top + visible > count) {
            top = count - visible;
        }
        // A list shorter than the display gives a negative top, such as 5 - 10, and has to start
        // at 0.
        top = std::max(top, 0);
    }
    int left = display->GetLeftColumn();
    if (horizontal && clampH) {
        const int count = display->GetHorzCount();
        const int visible = display->GetVisibleHorzCount();
        if (follow) {
            int c = display->GetCurrentColumn();
            left = PlaceAxis(left, c, count, visible, true, false);
            display->SetCurrentColumn(c);
        }
        // Columns are clamped even after following. The cursor column stays in view, because it is
        // at most count - 1, the last column shown at count - visible.
        if (left + visible > count)
            left = count - visible;
        left = std::max(left, 0);
    }
    if (vertical)
        display->SetTopRow(top);
    if (horizontal)
        display->SetLeftColumn(left);
    if (refresh)
        display->RefreshElement();
    if (follow)
        ConfirmCursor(display, false, false);
}

void AreaGroupC::SyncGroup(const GroupSyncC& sync)
{
    // Works out one top row and one left column from the master, then walks the displays in order
    // and gives each its share. With top 5 and 20, 30 and 30 visible rows, continued rows start at
    // 5, 25 and 55.
    IDisplayC* master = GetMaster();
    if (master == nullptr)
        return;
    int top = master->GetTopRow();
    int cur = master->GetCurrentRow();
    if (sync.vertical && sync.clampV) {
        const int count = master->GetVertCount();
        // Continued rows are clamped against the whole group: 100 rows with 80 visible across the
        // displays allow a top of at most 20, where the last display shows the end.
        const int visible = sync.continueV ? GetGroupVisibleRows(master) : master->GetVisibleVertCount();
        if (sync.follow) {
            top = PlaceAxis(top, cur, count, visible, true, HasSpecialRowRule(master));
            master->SetCurrentRow(cur);
        } else if (top + visible > count) {
            top = count - visible;
        }
        top = std::max(top, 0);
    }
    int left = master->GetLeftColumn();
    int c = master->GetCurrentColumn();
    if (sync.horizontal && sync.clampH) {
        // Null selects the group's count, which in cursor mode may come from a linked display
        // instead of the master.
        const int count = GetGroupColumnCount(nullptr);
        const int visible = sync.continueH ? GetGroupVisibleColumns(master) : master->GetVisibleHorzCount();
        if (sync.follow)
            left = PlaceAxis(left, c, count, visible, true, false);
        if (left + visible > count)
            left = count - visible;
        left = std::max(left, 0);
    }
    IDisplayC* focus = nullptr;
    for (IDisplayC* member : m_displays) {
        if (sync.vertical) {
            // Each member gets the same cursor row, an index into the whole list and not into its
            // own part.
            if (sync.follow)
                member->SetCurrentRow(cur);
            member->SetTopRow(top);
            // Added after the member has its own top row, so that the next one begins right after
            // the last row shown here.
            if (sync.continueV)
                top += member->GetVisibleVertCount();
        }
        if (sync.horizontal) {
            if (sync.follow)
                member->SetCurrentColumn(c);
            member->SetLeftColumn(left);
            if (sync.continueH)
                left += member->GetVisibleHorzCount();
        }
        // The refresh flag spares only the master; linked displays repaint on every sync.
        if (member != master || sync.refresh)
            member->RefreshElement();
        if (sync.follow) {
            // The position is read back from the member after it was set and refreshed, so the
            // test uses what the display really holds. If several members show the cursor, the
            // last one becomes the focus.
            const int t = member->GetTopRow();
            const int l = member->GetLeftColumn();
            if (cur >= t && cur < t + member->GetVisibleVertCount() && c >= l && c < l + member->GetVisibleHorzCount())
                focus = member;
        }
    }
    // When no member shows the cursor cell, the master confirms it.
    if (sync.follow)
        ConfirmCursor(focus != nullptr ? focus : master, true, true);
}

void AreaGroupC::ConfirmCursor(IDisplayC* focus, bool setViewText, bool refresh)
{
    // The key goes in before the view text is read, so the text is the one the display holds after
    // handling it.
    focus->HandleKey(Qt::Key_Return);
    const QString text = focus->GetViewText();
    if (setViewText && GetMaster() != nullptr)
        GetMaster()->SetViewText(text);
    // The reset is queued ahead of the text; in the other order it would follow the text it has to
    // precede.
    m_host.QueueResetKey();
    m_host.QueueText(text);
    if (refresh)
        focus->RefreshElement();
}

void AreaGroupC::SyncFrom(IDisplayC* display, bool horizontal)
{
    // The display contributes only its cursor mode; the position comes from the master. Horizontal
    // continues the columns and shares the rows, the other form moves rows only and continues
    // them.
    const bool follow = display != nullptr && display->IsCursorMode();
    if (horizontal)
        SyncGroup({follow, true, true, true, true, true, false, true});
    else
        SyncGroup({follow, false, false, false, true, true, true, true});
}

void AreaGroupC::RefreshLinkedDisplays(IDisplayC* master)
{
    if (master == nullptr)
        return;
    // Copies the master's present settings to the linked displays again and repositions them,
    // without touching the master or the link kind. Only channels, patch and park are handled;
    // other types change nothing here.
    const bool follow = master->IsCursorMode();
    const int type = master->GetDisplayType();
    const int format = FormatOf(master);
    IGroupViewC* view = ViewOf(master);
    if (type == TYPE_CHANNELS) {
        const std::pair<int, int> cell = view->GetCellSize();
        for (std::size_t i = 1; i < m_displays.size(); ++i) {
            if (DisplayExpandC* linked = AsExpand(m_displays[i])) {
                linked->SetLiveFlexiMode(view->GetLiveFlexiMode());
                linked->SetBlindFlexiMode(view->GetBlindFlexiMode());
                if (IsCellFormat(format))
                    linked->SetCellSize(cell.first, cell.second);
                if (format == FORMAT_SPREADSHEET) {
                    const std::set<int>* set = master->GetParameterSet();
                    linked->SetParameterSet(set != nullptr ? *set : std::set<int>(), nullptr);
                }
            }
            m_displays[i]->RefreshElement();
        }
        // The positions follow the settings, since cell size and filter are in place by now. The
        // packed formats match none of these cases and get their refresh without a sync.
        if (IsCellFormat(format))
            SyncGroup({follow, false, false, false, true, true, true, true});
        else if (format == FORMAT_SPREADSHEET)
            SyncGroup({follow, true, true, true, true, true, false, true});
        else if (format == FORMAT_BLIND_TABLE || format == FORMAT_LIVE_TABLE)
            SyncGroup({follow, true, true, false, true, true, true, true});
    } else if (type == TYPE_PATCH) {
        for (std::size_t i = 1; i < m_displays.size(); ++i) {
            if (DisplayExpandC* linked = AsExpand(m_displays[i]))
                linked->SetPatchFlexiMode(view->GetViewOption());
            m_displays[i]->RefreshElement();
        }
        SyncGroup({follow, true, true, false, true, true, true, true});
    } else if (type == TYPE_PARK) {
        if (format == PARK_TABLE)
            SyncGroup({follow, true, true, false, true, true, true, true});
        else
            SyncGroup({follow, false, false, false, true, true, true, true});
    }
}

void AreaGroupC::CopyCellSize(IDisplayC* display)
{
    IDisplayC* master = GetMaster();
    if (display == nullptr || master == nullptr)
        return;
    // The size can come from either side. From a linked display it goes to the master and then to
    // the linked ones; from the master only to the linked ones.
    if (IsLinkedDisplay(display)) {
        DisplayExpandC* expand = AsExpand(display);
        // The linked display's own expand mode is tested, because only the cell formats have a
        // size to share.
        if (expand == nullptr || !IsCellFormat(expand->GetExpandMode()))
            return;
        const std::pair<int, int> cell = expand->GetCellSize();
        ViewOf(master)->SetCellSize(cell.first, cell.second);
        for (std::size_t i = 1; i < m_displays.size(); ++i)
            ViewOf(m_displays[i])->SetCellSize(cell.first, cell.second);
    } else if (display == master && display->GetDisplayType() == TYPE_CHANNELS && IsCellFormat(FormatOf(display))) {
        const std::pair<int, int> cell = ViewOf(master)->GetCellSize();
        for (std::size_t i = 1; i < m_displays.size(); ++i)
            ViewOf(m_displays[i])->SetCellSize(cell.first, cell.second);
    } else {
        return;
    }
    // Follow is off, so the cursor stays put while the rows are clamped and divided again among
    // the displays.
    SyncGroup({false, false, false, false, true, true, true, true});
}

void AreaGroupC::OnDisplayChanged(IDisplayC* display)
{
    if (display == nullptr)
        return;
    // Three cases follow: a linked display, which moves the whole group; a display that is not the
    // master, which is placed by itself; and the master, which moves the group.
    const bool follow = display->IsCursorMode();
    const int type = display->GetDisplayType();
    const int format = FormatOf(display);
    // vertical continues rows and leaves columns alone, table continues columns and shares rows,
    // both continues rows and shares columns.
    const GroupSyncC vertical{follow, false, false, false, true, true, true, true};
    const GroupSyncC table{follow, true, true, true, true, true, false, true};
    const GroupSyncC both{follow, true, true, false, true, true, true, true};
    IDisplayC* master = GetMaster();
    if (type == TYPE_EXPAND) {
        if (!IsLinkedDisplay(display))
            return;
        // For an expand display the code is compared with formats and link kinds together, which
        // works because the two do not overlap in these cases.
        switch (format) {
        case FORMAT_BLIND_CHANNELS:
        case FORMAT_LIVE_CHANNELS:
            SyncGroup(vertical);
            break;
        case FORMAT_SPREADSHEET:
            SyncGroup(table);
            break;
        case FORMAT_BLIND_TABLE:
        case FORMAT_LIVE_TABLE:
            SyncGroup(both);
            break;
        case LINK_CUES:
            // The playback status scrolls to its current object instead of keeping the master's
            // top row; a cue index with the same link kind syncs its rows.
            if (master != nullptr && master->GetDisplayType() == TYPE_PLAYBACK_STATUS)
                ScrollToCurrent(master, false);
            else
                SyncGroup(vertical);
            break;
        case LINK_GROUPS:
            SyncGroup(vertical);
            break;
        default:
            break;
        }
        return;
    }
    // Follow is passed as false even in cursor mode, so a display outside the group's lead is only
    // clamped and its cursor is not confirmed.
    if (display != master) {
        if (type == TYPE_PLAYBACK_STATUS)
            ScrollToCurrent(display, false);
        else if ((type == TYPE_CHANNELS && IsCellFormat(format)) || type == TYPE_CUE_INDEX ||
                 type == TYPE_MACRO_EDITOR || type == TYPE_GROUPS)
            PositionDisplay(display, false, false, false, true, true, true);
        else if (type == TYPE_CHANNELS &&
                 (format == FORMAT_SPREADSHEET || format == FORMAT_BLIND_TABLE || format == FORMAT_LIVE_TABLE))
            PositionDisplay(display, false, true, true, true, true, true);
        return;
    }
    if (type == TYPE_PLAYBACK_STATUS) {
        ScrollToCurrent(display, false);
    } else if (type == TYPE_CHANNELS && IsCellFormat(format)) {
        SyncGroup(vertical);
    } else if (type == TYPE_CHANNELS && format == FORMAT_SPREADSHEET) {
        // The linked margins depend on the master's grid size, so they are set and laid out again
        // before the sync reads the visible counts.
        CenterLinkedDisplays(display, true);
        SyncGroup(table);
    } else if (type == TYPE_CHANNELS && (format == FORMAT_BLIND_TABLE || format == FORMAT_LIVE_TABLE)) {
        SyncGroup(both);
    } else if (type == TYPE_CUE_INDEX) {
        CenterLinkedDisplays(display, true);
        SyncGroup(vertical);
    } else if (type == TYPE_MACRO_EDITOR || type == TYPE_GROUPS) {
        SyncGroup(vertical);
    }
}

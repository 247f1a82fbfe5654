// Group navigation, current-object scrolling and cursor mode: each move
// changes the display's top row, left column or cursor and then positions
// the group (SyncGroup for the master, PositionDisplay for any other
// display).
//
// A scroll step below 1 counts as 1, and a page or visible count of 0 (a
// display that shows nothing) moves nothing: the moves divide by both.

#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Grids/DisplayExpandC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/IAreaGroupHostC.h"

#include <algorithm>

namespace {

// Moves the view or the cursor of a display by a step or a page, brings the current object or a
// given channel into view, and switches cursor mode on and off. The step and page methods share
// one path: check that the type takes the move, hand the key to the macro editor where it handles
// it itself, set new row or column values, then finish by positioning. A master passes its move to
// the whole group, while any other display is positioned alone. Wrapping happens just at the exact
// first or last position.
bool ShowsChannelCells(int format)
{
    return format == AreaGroupC::FORMAT_BLIND_CHANNELS || format == AreaGroupC::FORMAT_LIVE_CHANNELS;
}

// Rounds down to a multiple of the unit (unit at least 1).
int SnapDown(int value, int unit)
{
    // Also keeps a unit of 0 out of the division below.
    if (unit <= 1)
        return value;
    // Integer division truncates towards zero, so a negative value with a remainder needs one more
    // step down: for -5 and unit 4 the quotient is -1, and the result is -8 instead of -4.
    const int quotient = value / unit;
    return (value < 0 && value % unit != 0 ? quotient - 1 : quotient) * unit;
}

int StepOf(const IDisplayC* display) { return std::max(display->GetScrollStep(), 1); }

// The type and format tests come first, so the view is asked only for a channel display outside
// the spreadsheet.
bool IsPlainChannelFormat(IDisplayC* display)
{
    return display->GetDisplayType() == AreaGroupC::TYPE_CHANNELS &&
           AreaGroupC::FormatOf(display) != AreaGroupC::FORMAT_SPREADSHEET &&
           AreaGroupC::ViewOf(display)->IsPlainFormat();
}

} // namespace

// ---- vertical moves ------------------------------------------------------------------------------

bool AreaGroupC::AppliesVertically(IDisplayC* display) const
{
    // Types outside this list ignore row steps and pages. Playback status and effects are among
    // them, although CurrentRowOf can still find their current row.
    switch (display->GetDisplayType()) {
    case TYPE_CHANNELS:
    case TYPE_PATCH:
    case TYPE_CUE_INDEX:
    case TYPE_MACRO_EDITOR:
    case TYPE_GROUPS:
    case TYPE_SHOW_CONTROL:
    case TYPE_SUBMASTERS:
    case TYPE_PRESETS:
    case TYPE_SNAPSHOTS:
    case TYPE_CURVES:
    case TYPE_PARK:
        return true;
    default:
        return false;
    }
}

// Channel displays wrap in every format but the spreadsheet; the park display wraps while the host
// is not in address state. All other types stop at their ends.
bool AreaGroupC::WrapsVertically(IDisplayC* display) const
{
    const int type = display->GetDisplayType();
    if (type == TYPE_CHANNELS)
        return FormatOf(display) != FORMAT_SPREADSHEET;
    return type == TYPE_PARK && !m_host.IsAddressState();
}

// Last step of every row move. The flags say that rows change and columns do not; PositionDisplay
// takes the same flags as SyncGroup, less the two continue flags, which concern the group alone.
void AreaGroupC::FinishVertical(IDisplayC* display, bool follow)
{
    if (display != GetMaster()) {
        PositionDisplay(display, follow, false, false, true, true, true);
        return;
    }
    // The spreadsheet is the one channel format whose rows do not continue through the group;
    // FinishHorizontal sets the matching column flag for it instead.
    const bool continueV = !(display->GetDisplayType() == TYPE_CHANNELS && FormatOf(display) == FORMAT_SPREADSHEET);
    SyncGroup({follow, false, false, false, true, true, continueV, true});
}

// The two directions use different sizes. Outside the spreadsheet, a channel display goes up by
// its own visible rows but down by those of the group: with 10 rows of its own and 30 in the
// group, up moves 10 and down moves 30.
int AreaGroupC::PageUpSize(IDisplayC* display) const
{
    if (display->GetDisplayType() == TYPE_CHANNELS && FormatOf(display) != FORMAT_SPREADSHEET)
        return display->GetVisibleVertCount();
    return GetGroupVisibleRows(display);
}

// Here the spreadsheet is the exception that uses its own visible rows; everything else goes down
// by the rows of the whole group.
int AreaGroupC::PageDownSize(IDisplayC* display) const
{
    if (display->GetDisplayType() == TYPE_CHANNELS && FormatOf(display) == FORMAT_SPREADSHEET)
        return display->GetVisibleVertCount();
    return GetGroupVisibleRows(display);
}

void AreaGroupC::StepUp(IDisplayC* display)
{
    if (display == nullptr || !AppliesVertically(display))
        return;
    const bool follow = display->IsCursorMode();
    // In cursor mode the macro editor moves its own cursor, so it gets the key and no row is set
    // or positioned here.
    if (follow && display->GetDisplayType() == TYPE_MACRO_EDITOR) {
        display->HandleKey(Qt::Key_Up);
        return;
    }
    const int visible = GetGroupVisibleRows(display);
    if (visible <= 0)
        return;
    const bool wrap = WrapsVertically(display);
    const int count = display->GetVertCount();
    if (follow) {
        const int cur = display->GetCurrentRow();
        // From the first row the cursor goes to the last one and the view to the last full page:
        // with 100 rows and 20 visible, the cursor lands on 99 and the top on 80.
        if (wrap && cur == 0) {
            display->SetCurrentRow(count - 1);
            display->SetTopRow(count - visible);
        } else {
            display->SetCurrentRow(cur - 1);
        }
    } else {
        const int top = display->GetTopRow();
        // Without a cursor the view moves by the scroll step, whereas the cursor moves by one row.
        // Wrapping needs a top of exactly 0.
        display->SetTopRow(wrap && top == 0 ? count - visible : top - StepOf(display));
    }
    FinishVertical(display, follow);
}

void AreaGroupC::StepDown(IDisplayC* display)
{
    if (display == nullptr || !AppliesVertically(display))
        return;
    const bool follow = display->IsCursorMode();
    if (follow && display->GetDisplayType() == TYPE_MACRO_EDITOR) {
        display->HandleKey(Qt::Key_Down);
        return;
    }
    const int visible = GetGroupVisibleRows(display);
    if (visible <= 0)
        return;
    const bool wrap = WrapsVertically(display);
    const int count = display->GetVertCount();
    if (follow) {
        const int cur = display->GetCurrentRow();
        // The last row is count - 1, so with 100 rows the cursor wraps from 99 to 0, and the top
        // row goes with it.
        if (wrap && cur == count - 1) {
            display->SetTopRow(0);
            display->SetCurrentRow(0);
        } else {
            display->SetCurrentRow(cur + 1);
        }
    } else {
        const int top = display->GetTopRow();
        // Wraps only when the group's last visible row is exactly the last row: with 100 rows and
        // 20 visible, top 80 goes to 0, while top 75 moves on by the scroll step.
        display->SetTopRow(wrap && top + visible == count ? 0 : top + StepOf(display));
    }
    FinishVertical(display, follow);
}

void AreaGroupC::PageUp(IDisplayC* display)
{
    if (display == nullptr || !AppliesVertically(display))
        return;
    const bool follow = display->IsCursorMode();
    if (follow && display->GetDisplayType() == TYPE_MACRO_EDITOR) {
        display->HandleKey(Qt::Key_Up);
        return;
    }
    const int page = PageUpSize(display);
    if (page <= 0)
        return;
    // The wrap rule is the one StepUp uses; just the distance differs.
    const bool wrap = WrapsVertically(display);
    const int count = display->GetVertCount();
    const int top = display->GetTopRow();
    if (follow) {
        const int cur = display->GetCurrentRow();
        if (wrap && cur == 0) {
            display->SetTopRow(top - page);
            display->SetCurrentRow(count - 1);
        } else {
            display->SetCurrentRow(cur - page);
        }
    } else if (wrap && top == 0) {
        // The last full page: 100 rows and a page of 20 give top 80.
        display->SetTopRow(count - page);
    } else {
        // Plain channel formats land on page boundaries: from top 50 with a page of 20, 30 is
        // snapped to 20. Other formats go to 30 as it is.
        display->SetTopRow(IsPlainChannelFormat(display) ? SnapDown(top - page, page) : top - page);
    }
    FinishVertical(display, follow);
}

void AreaGroupC::PageDown(IDisplayC* display)
{
    if (display == nullptr || !AppliesVertically(display))
        return;
    const bool follow = display->IsCursorMode();
    if (follow && display->GetDisplayType() == TYPE_MACRO_EDITOR) {
        display->HandleKey(Qt::Key_Down);
        return;
    }
    // This size may differ from the one PageUp uses, see PageDownSize.
    const int page = PageDownSize(display);
    if (page <= 0)
        return;
    const bool wrap = WrapsVertically(display);
    const int count = display->GetVertCount();
    const int top = display->GetTopRow();
    if (follow) {
        const int cur = display->GetCurrentRow();
        // The cursor wraps from the last row alone; from any other row it moves a whole page, even
        // when fewer rows are left.
        if (wrap && cur == count - 1) {
            display->SetTopRow(0);
            display->SetCurrentRow(0);
        } else {
            display->SetCurrentRow(cur + page);
        }
    } else if (wrap && top + page == count) {
        display->SetTopRow(0);
    } else {
        // The snap brings an unaligned top back to a page boundary: from 50 with a page of 20, 70
        // becomes 60 in a plain format.
        display->SetTopRow(IsPlainChannelFormat(display) ? SnapDown(top + page, page) : top + page);
    }
    FinishVertical(display, follow);
}

// ---- horizontal moves ----------------------------------------------------------------------------

bool AreaGroupC::AppliesHorizontally(IDisplayC* display, HorizontalMove move, bool& wraps, bool& keyOnly) const
{
    const int type = display->GetDisplayType();
    const int format = FormatOf(display);
    const bool cursor = display->IsCursorMode();
    wraps = false;
    keyOnly = false;
    if (type == TYPE_CHANNELS) {
        // Table and packed formats move sideways too, but of the channel formats just the
        // spreadsheet wraps.
        wraps = format == FORMAT_SPREADSHEET;
        return format == FORMAT_SPREADSHEET || format == FORMAT_BLIND_TABLE || format == FORMAT_LIVE_TABLE ||
               format == FORMAT_BLIND_PACKED || format == FORMAT_LIVE_PACKED;
    }
    if (type == TYPE_PARK)
        return format != PARK_CHANNELS;
    if (type == TYPE_MACRO_EDITOR) {
        // The macro editor takes arrow keys for a step in either mode, but for a page only in
        // cursor mode.
        keyOnly = true;
        return move == HorizontalMove::Step || cursor;
    }
    // What remains is a cursor step in three list types; they have no column scrolling and no page
    // move.
    return move == HorizontalMove::Step && cursor &&
           (type == TYPE_PATCH || type == TYPE_GROUPS || type == TYPE_SNAPSHOTS);
}

// Column counterpart of FinishVertical: the column flags are on and the row flags off, so the rows
// stay where they are.
void AreaGroupC::FinishHorizontal(IDisplayC* display, bool follow)
{
    if (display != GetMaster()) {
        PositionDisplay(display, follow, true, true, false, false, true);
        return;
    }
    const bool continueH = display->GetDisplayType() == TYPE_CHANNELS && FormatOf(display) == FORMAT_SPREADSHEET;
    SyncGroup({follow, true, true, continueH, false, false, false, true});
}

void AreaGroupC::StepLeft(IDisplayC* display)
{
    bool wrap = false;
    bool keyOnly = false;
    // The null test must come first, as AppliesHorizontally reads the display at once. It also
    // fills wrap and keyOnly, which mean something only after this call.
    if (display == nullptr || !AppliesHorizontally(display, HorizontalMove::Step, wrap, keyOnly))
        return;
    if (keyOnly) {
        display->HandleKey(Qt::Key_Left);
        return;
    }
    const bool follow = display->IsCursorMode();
    const int count = display->GetHorzCount();
    // A visible count of 0 ends the move before any column is set.
    const int visible = GetGroupVisibleColumns(display);
    if (visible <= 0)
        return;
    if (follow) {
        const int c = display->GetCurrentColumn();
        if (wrap && c == 0) {
            display->SetCurrentColumn(count - 1);
            display->SetLeftColumn(count - 1);
        } else {
            display->SetCurrentColumn(c - 1);
        }
    } else {
        const int left = display->GetLeftColumn();
        // With 40 columns and 12 visible in the group, left 0 wraps to 28; otherwise the view
        // moves by one column, not by the scroll step.
        display->SetLeftColumn(wrap && left == 0 ? count - visible : left - 1);
    }
    FinishHorizontal(display, follow);
}

void AreaGroupC::StepRight(IDisplayC* display)
{
    bool wrap = false;
    bool keyOnly = false;
    if (display == nullptr || !AppliesHorizontally(display, HorizontalMove::Step, wrap, keyOnly))
        return;
    if (keyOnly) {
        display->HandleKey(Qt::Key_Right);
        return;
    }
    const bool follow = display->IsCursorMode();
    const int count = display->GetHorzCount();
    const int visible = GetGroupVisibleColumns(display);
    if (visible <= 0)
        return;
    if (follow) {
        const int c = display->GetCurrentColumn();
        // The cursor wraps from the last column, count - 1, and takes the left column to 0 with
        // it.
        if (wrap && c == count - 1) {
            display->SetCurrentColumn(0);
            display->SetLeftColumn(0);
        } else {
            display->SetCurrentColumn(c + 1);
        }
    } else {
        const int left = display->GetLeftColumn();
        // The reverse of the wrap in StepLeft: 28 + 12 reaches 40 exactly, so the left column
        // returns to 0.
        display->SetLeftColumn(wrap && left + visible == count ? 0 : left + 1);
    }
    FinishHorizontal(display, follow);
}

void AreaGroupC::PageLeft(IDisplayC* display)
{
    bool wrap = false;
    bool keyOnly = false;
    if (display == nullptr || !AppliesHorizontally(display, HorizontalMove::Page, wrap, keyOnly))
        return;
    if (keyOnly) {
        display->HandleKey(Qt::Key_Left);
        return;
    }
    const bool follow = display->IsCursorMode();
    const int count = display->GetHorzCount();
    // wrap is true for the spreadsheet alone, whose columns run on through the group, so its page
    // is the group's width. Other formats page by the display's own visible columns.
    const int page = wrap ? GetGroupVisibleColumns(display) : display->GetVisibleHorzCount();
    if (page <= 0)
        return;
    const int left = display->GetLeftColumn();
    if (follow) {
        const int c = display->GetCurrentColumn();
        // With 40 columns and a page of 12, the view goes to 28 and the cursor to 39, which is the
        // last column of that view.
        if (wrap && c == 0) {
            display->SetLeftColumn(count - page);
            display->SetCurrentColumn(count - 1);
        } else {
            display->SetCurrentColumn(c - page);
        }
    } else {
        display->SetLeftColumn(wrap && left == 0 ? count - page : left - page);
    }
    FinishHorizontal(display, follow);
}

void AreaGroupC::PageRight(IDisplayC* display)
{
    bool wrap = false;
    bool keyOnly = false;
    if (display == nullptr || !AppliesHorizontally(display, HorizontalMove::Page, wrap, keyOnly))
        return;
    if (keyOnly) {
        display->HandleKey(Qt::Key_Right);
        return;
    }
    const bool follow = display->IsCursorMode();
    const int count = display->GetHorzCount();
    // Same choice as in PageLeft, so a page right and a page left cover the same distance.
    const int page = wrap ? GetGroupVisibleColumns(display) : display->GetVisibleHorzCount();
    if (page <= 0)
        return;
    const int left = display->GetLeftColumn();
    if (follow) {
        const int c = display->GetCurrentColumn();
        if (wrap && c == count - 1) {
            display->SetLeftColumn(0);
            display->SetCurrentColumn(0);
        } else {
            display->SetCurrentColumn(c + page);
        }
    } else {
        // Wraps when the page ends exactly at the last column: 28 + 12 equals 40. From left 30 it
        // moves on to 42 instead, and the value goes to the display as it is.
        display->SetLeftColumn(wrap && left + page == count ? 0 : left + page);
    }
    FinishHorizontal(display, follow);
}

// Sets the two column values and calls neither SyncGroup nor PositionDisplay, so positioning is
// left to the caller or a later move.
void AreaGroupC::ResetColumns(IDisplayC* display)
{
    if (display == nullptr)
        return;
    display->SetLeftColumn(0);
    display->SetCurrentColumn(0);
}

// ---- the current object --------------------------------------------------------------------------

int AreaGroupC::CurrentRowOf(IDisplayC* display) const
{
    const GroupCurrentObjectC current = m_host.CurrentObject();
    const int format = FormatOf(display);
    // A negative channel or address stands for none and is answered with -1 without asking the
    // display.
    const auto channelRow = [display](int channel) { return channel < 0 ? -1 : display->GetChannelIndex(channel); };
    switch (display->GetDisplayType()) {
    case TYPE_CHANNELS:
        if (format == FORMAT_SPREADSHEET)
            return ViewOf(display)->FindCurrentRow(current);
        return channelRow(current.channel);
    case TYPE_PATCH:
        return channelRow(display->IsAddressView() ? m_host.LastAddress() : current.channel);
    case TYPE_PARK:
        // Address state is tested before the format, so it decides for every park format.
        if (m_host.IsAddressState())
            return channelRow(m_host.LastAddress());
        if (format == PARK_TABLE)
            return channelRow(current.channel);
        if (format == PARK_CHANNELS) {
            const int row = channelRow(current.channel);
            // The row is taken back to the start of its scroll step: row 23 with a step of 10
            // gives 20. A negative row is passed on unsnapped.
            return row < 0 ? row : SnapDown(row, StepOf(display));
        }
        return -1;
    case TYPE_PLAYBACK_STATUS:
    case TYPE_CUE_INDEX:
    case TYPE_GROUPS:
    case TYPE_EFFECTS:
    case TYPE_SUBMASTERS:
    case TYPE_SNAPSHOTS:
    case TYPE_CURVES:
    case TYPE_PRESETS:
    case TYPE_SHOW_CONTROL:
        // These lists are not looked up by channel; their view searches for the row from the whole
        // current object.
        return ViewOf(display)->FindCurrentRow(current);
    default:
        return -1;
    }
}

// Returns the current row, or -1 when there is none. A valid result does not mean that anything
// moved, since a row already in view ends the method early.
int AreaGroupC::ScrollToCurrent(IDisplayC* display, bool refresh)
{
    if (display == nullptr)
        return -1;
    const int row = CurrentRowOf(display);
    if (row < 0)
        return -1;
    const int type = display->GetDisplayType();
    const int format = FormatOf(display);
    const bool channels = type == TYPE_CHANNELS;
    if (type == TYPE_PLAYBACK_STATUS) {
        const int visible = display->GetVisibleVertCount();
        // Centres the row. With 7 visible rows, row 10 gives top 7 and sits in the middle of 7 to
        // 13; with 8 there is no exact middle, and row 10 becomes the fourth of 7 to 14. Near the
        // start the top is held at 0.
        const int top = visible % 2 != 0 ? row - visible / 2 : row - visible / 2 + 1;
        display->SetTopRow(std::max(top, 0));
    } else {
        const int top = display->GetTopRow();
        const int visible =
            channels && format == FORMAT_SPREADSHEET ? display->GetVisibleVertCount() : GetGroupVisibleRows(display);
        // The row is in view, so neither the top row nor the linked displays are touched.
        if (row >= top && row < top + visible)
            return row;
        int newTop = row;
        // Two snaps may apply in turn. Row 57 with a step of 10 becomes 50, and in a plain format
        // with 20 visible rows then 40, so rows 40 to 59 still contain it.
        if (channels && ShowsChannelCells(format))
            newTop = SnapDown(newTop, StepOf(display));
        if (channels && format != FORMAT_SPREADSHEET && ViewOf(display)->IsPlainFormat() && visible > 0)
            newTop = SnapDown(newTop, visible);
        display->SetTopRow(newTop);
    }
    if (type == TYPE_PLAYBACK_STATUS || type == TYPE_CUE_INDEX) {
        // Linked displays get the cue list number before they are positioned below. The loop
        // starts at 1 because entry 0 is the master, and the cast skips entries of another class.
        const double list = ViewOf(display)->GetCueListNumber();
        for (std::size_t i = 1; i < m_displays.size(); ++i) {
            if (auto* linked = dynamic_cast<DisplayExpandC*>(m_displays[i]))
                linked->SetCueListNumber(list);
        }
    }
    // Playback status, whose top row was centred above, is positioned with this flag off.
    const bool clamp = type != TYPE_PLAYBACK_STATUS;
    if (display == GetMaster()) {
        const bool continueV = !(channels && format == FORMAT_SPREADSHEET);
        SyncGroup({display->IsCursorMode(), false, false, false, true, clamp, continueV, refresh});
    } else {
        PositionDisplay(display, false, false, false, true, clamp, refresh);
    }
    return row;
}

// Aligns the view on a channel. In the spreadsheet the channels run across the columns, in the
// other channel formats and the park display down the rows; other types are left alone.
void AreaGroupC::ScrollToChannel(IDisplayC* display, int channel)
{
    if (display == nullptr)
        return;
    const int type = display->GetDisplayType();
    const bool table = type == TYPE_CHANNELS && FormatOf(display) == FORMAT_SPREADSHEET;
    int page = 0;
    int count = 0;
    if (table) {
        page = GetGroupVisibleColumns(display);
        count = display->GetHorzCount();
    } else if (type == TYPE_CHANNELS || type == TYPE_PARK) {
        page = GetGroupVisibleRows(display);
        count = display->GetVertCount();
    } else {
        return;
    }
    int index = display->GetChannelIndex(channel);
    // Plain formats align to whole pages, the rest to the scroll step. The page test avoids
    // snapping to an empty page.
    if (type == TYPE_CHANNELS && !table && ViewOf(display)->IsPlainFormat())
        index = page > 0 ? SnapDown(index, page) : index;
    else
        index = SnapDown(index, StepOf(display));
    // Keeps the last page full: with 100 entries and a page of 20, index 90 becomes 80.
    if (index + page > count)
        index = count - page;
    // Needed when everything fits on one page: 10 entries and a page of 20 give -10 above, which
    // becomes 0.
    index = std::max(index, 0);
    if (!table) {
        // The row case ends with the new top row and makes no positioning call, unlike the column
        // case below.
        display->SetTopRow(index);
        return;
    }
    display->SetLeftColumn(index);
    if (display == GetMaster())
        SyncGroup({false, true, true, true, false, false, false, true});
    else
        PositionDisplay(display, false, true, true, false, false, true);
}

// Scrolls a spreadsheet sideways only if the current channel lies outside the visible columns;
// both its positioning calls pass false for refresh.
void AreaGroupC::KeepChannelVisible(IDisplayC* display)
{
    if (display == nullptr || display->GetDisplayType() != TYPE_CHANNELS || FormatOf(display) != FORMAT_SPREADSHEET)
        return;
    const int channel = m_host.CurrentObject().channel;
    if (channel < 0)
        return;
    const bool master = display == GetMaster();
    const int left = display->GetLeftColumn();
    // The master counts the columns of the whole group, so a channel shown on a linked display
    // counts as visible.
    const int visible = master ? GetGroupVisibleColumns(display) : display->GetVisibleHorzCount();
    IGroupViewC* view = ViewOf(display);
    const int first = view->ChannelOfColumn(left);
    const int last = view->ChannelOfColumn(left + visible - 1);
    // The test compares channel numbers, not column indices, and includes both edges. A negative
    // number at either edge means that the range is unknown, and the view stays.
    if (first < 0 || last < 0 || (channel >= first && channel <= last))
        return;
    if (master) {
        // For the master the channel itself becomes the left column, with no limit at the right
        // end.
        display->SetLeftColumn(display->GetChannelIndex(channel));
        SyncGroup({display->IsCursorMode(), true, true, true, false, false, false, false});
        return;
    }
    // A display on its own stops at its last full page: with 40 columns and 12 visible, index 35
    // becomes 28. If fewer columns exist than fit, the next line raises the negative result to 0.
    int index = std::min(display->GetChannelIndex(channel), display->GetHorzCount() - visible);
    display->SetLeftColumn(std::max(index, 0));
    PositionDisplay(display, false, true, true, false, false, false);
}

// The result does not tell whether the channel was handled: a display that is not the master is
// changed too, yet gives false. True means that the call was for the master in a format that is
// not packed.
bool AreaGroupC::GoToChannel(IDisplayC* display, int channel)
{
    if (display == nullptr)
        return false;
    const int type = display->GetDisplayType();
    const int format = FormatOf(display);
    if ((type == TYPE_CHANNELS && (format == FORMAT_BLIND_PACKED || format == FORMAT_LIVE_PACKED)) ||
        (type == TYPE_PARK && format == PARK_PACKED))
        return false;
    // Stays -1 when the channel has no category or its category flag is off; goTo then toggles the
    // channel directly.
    int category = -1;
    if ((type == TYPE_CHANNELS &&
         (format == FORMAT_SPREADSHEET || format == FORMAT_BLIND_TABLE || format == FORMAT_LIVE_TABLE)) ||
        (type == TYPE_PARK && format == PARK_TABLE)) {
        // Kinds 1 to 3 use flags 0 to 2, kind 0 has no category, and every other kind shares flag
        // 3: kind 5 with that flag set gives category 3.
        const int kind = m_host.ParameterKind(channel);
        const IGroupViewC::CategoryFlagsT flags = ViewOf(display)->GetCategoryFlags();
        if (kind == 1 && flags[0])
            category = 0;
        else if (kind == 2 && flags[1])
            category = 1;
        else if (kind == 3 && flags[2])
            category = 2;
        else if (kind != 0 && kind != 1 && kind != 2 && kind != 3 && flags[3])
            category = 3;
    }
    const auto goTo = [&](IDisplayC* member) {
        if (category >= 0) {
            // Categories are counted from 1 in this call, hence the + 1.
            ViewOf(member)->ToggleCategory(category + 1, false);
            const std::set<int>* set = member->GetParameterSet();
            // The channel is already in the set after the category call, so toggling it as well is
            // skipped.
            if (set != nullptr && set->count(channel) != 0)
                return;
        }
        member->ToggleParameter(channel);
    };
    if (display != GetMaster()) {
        goTo(display);
        return false;
    }
    // For other types the master reports true with nothing changed.
    if (type != TYPE_CHANNELS && type != TYPE_PARK)
        return true;
    // Every display of the group, the master included, is changed before the group is positioned.
    for (IDisplayC* member : m_displays)
        goTo(member);
    // The format decides the direction: columns for the spreadsheet and the tables, continued
    // through the group in the spreadsheet only, and rows for the rest. A park display is not
    // positioned here.
    if (type == TYPE_CHANNELS) {
        if (format == FORMAT_SPREADSHEET)
            SyncGroup({false, true, true, true, false, false, false, true});
        else if (format == FORMAT_BLIND_TABLE || format == FORMAT_LIVE_TABLE)
            SyncGroup({false, true, true, false, false, false, false, true});
        else
            SyncGroup({false, false, false, false, true, true, true, true});
    }
    return true;
}

// ---- cursor mode ---------------------------------------------------------------------------------

void AreaGroupC::EnterCursorOn(IDisplayC* display, int row, int left)
{
    display->SetCursorMode(true);
    display->SetCurrentColumn(left);
    display->SetCurrentRow(row);
    display->HandleKey(Qt::Key_Return);
}

void AreaGroupC::EnterCursorMode(IDisplayC* display)
{
    if (display == nullptr || !display->HasCursorMode() || display->IsCursorMode())
        return;
    // Scrolling comes first, so the left column and the fallback row below are read from the final
    // view. The display is not in cursor mode yet, so the scroll does not follow the cursor.
    const int found = ScrollToCurrent(display, true);
    const int left = display->GetLeftColumn();
    // Without a current object the cursor starts in the top visible row.
    const int row = found < 0 ? display->GetTopRow() : found;
    EnterCursorOn(display, row, left);
    // Handling the Return key may have ended cursor mode again; the group and the host's input are
    // then left untouched.
    if (!display->IsCursorMode())
        return;
    // A display other than the master enters cursor mode alone, with its own text queued after the
    // reset key.
    if (display != GetMaster()) {
        m_host.QueueResetKey();
        m_host.QueueText(display->GetViewText());
        display->RefreshElement();
        return;
    }
    // All displays of the group get the same cell, but just one of them shows it. The master is
    // the fallback if no linked display has the cell in view.
    IDisplayC* focus = display;
    for (std::size_t i = 1; i < m_displays.size(); ++i) {
        IDisplayC* linked = m_displays[i];
        EnterCursorOn(linked, row, left);
        const int top = linked->GetTopRow();
        const int first = linked->GetLeftColumn();
        // Tests rows and columns as half-open ranges: a linked display with top 20 and 20 visible
        // rows holds rows 20 to 39, so row 25 makes it the focus. If several match, the last one
        // wins.
        if (row >= top && row < top + linked->GetVisibleVertCount() && left >= first &&
            left < first + linked->GetVisibleHorzCount())
            focus = linked;
    }
    m_host.QueueResetKey();
    const QString text = focus->GetViewText();
    // The master also keeps the text of the display that holds the cell, so it agrees with what is
    // queued for the host.
    display->SetViewText(text);
    m_host.QueueText(text);
    focus->RefreshElement();
}

// Returns true only if the display was in cursor mode. For the master the Escape key also goes to
// each linked display, because EnterCursorMode switched them on together.
bool AreaGroupC::ExitCursorMode(IDisplayC* display)
{
    if (display == nullptr || !display->HasCursorMode() || !display->IsCursorMode())
        return false;
    display->HandleKey(Qt::Key_Escape);
    if (display == GetMaster()) {
        for (std::size_t i = 1; i < m_displays.size(); ++i)
            m_displays[i]->HandleKey(Qt::Key_Escape);
    }
    // Drops the input that EnterCursorMode queued, after the displays have handled Escape.
    m_host.QueueResetKey();
    display->RefreshElement();
    return true;
}

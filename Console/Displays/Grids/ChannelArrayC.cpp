/*
 * Shows channel levels as a grid of cells, drawn into an off-screen pixmap that paintEvent merely
 * copies. Relayout decides which channels get a cell and where; RefreshElement checks that this
 * still holds, reads the show and the live state under the context lock and works out each cell's
 * rows, then draws the differences after the lock is released. The setters change the layout state
 * and ask for a new layout or repaint. Mouse presses do not touch the cells: they queue commands,
 * whose effect arrives with a later refresh.
 */
#include "Console/Displays/Grids/ChannelArrayC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/RepaintAreasC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr int kWheelStep = 120;
constexpr int kGroupSize = 5;
constexpr int kGroupExtra = 15;
constexpr int kCompactMargin = 8;
constexpr int kBackBufferWidth = 1024;
constexpr int kBackBufferHeight = 768;
// Parameters and their categories.
constexpr int kIntensity = 1;
constexpr int kCategoryFocus = 2;
constexpr int kCategoryColour = 3;
constexpr int kCategoryBeamFirst = 4;
constexpr int kCategoryOther = 7;
constexpr int kCategoryBeamLast = 8;
// The source code of an underlined level.
constexpr int kSourceUnderlined = 10;
// The display value's second code of a timed reference.
constexpr int kSecondTimed = 6;
// Texts: "IN" for an inhibitive submaster; "###" below the level width.
constexpr int kCellTexts = 9;
constexpr int kTextInhibitive = 24;
// Console keys and command kinds of the mouse.
constexpr int kKeyMinus = 40;
constexpr int kKeyChannel = 460;
constexpr int kCommandKindSelect = 8;

const QColor kNumberWhite(255, 255, 255);
const QColor kNumberSpecified(205, 195, 210);
const QColor kNumberHighlighted(199, 139, 7);
const QColor kMarkerRed(180, 0, 0);
const QColor kMarkerBlue(10, 130, 255);

// The row of a parameter category; -1 for none shown.
int RowOfCategory(int category)
{
    if (category == kCategoryFocus)
        return 1;
    if (category == kCategoryColour)
        return 2;
    // Categories 4 to 8 without 7 share the last row. Intensity has no case here because
    // RefreshElement fills row 0 itself.
    if (category >= kCategoryBeamFirst && category <= kCategoryBeamLast && category != kCategoryOther)
        return 3;
    return -1;
}

bool HasChannel(const ChannelLevelListC* list, int channel)
{
    return list != nullptr && list->FindChannel(channel) != nullptr;
}

// Either time of a timed entry (kinds 1, 4 and 6) is set.
bool HasTimes(const ParamLevelC& entry)
{
    // Only these kinds are asked for their times; in them -1 means that no time is set, so a time
    // of 0 still counts.
    const int kind = entry.GetKind();
    if (kind != 1 && kind != 4 && kind != 6)
        return false;
    return entry.GetTime() != -1 || entry.GetDelay() != -1;
}

// The notifier's data kinds whose changes the live cells show beside the
// live levels themselves: cue lists, palettes and presets (reference
// texts), the patch (light kinds), the channel selection, groups, effects,
// submasters, the command state (target), show settings, the park lists
// and parked addresses, the fixture library, the multi-console state (a
// show taken from the master) and curves. Not the parameter filter (29),
// which reports every pass and is not shown in the cells.
constexpr std::array kLiveDataKinds = {0, 1, 2, 18, 19, 20, 21, 22, 23, 31, 34, 35, 36, 37, 43, 45};

std::uint64_t LiveDataChanges(const DataNotifierC& notifier)
{
    // One number stands for all the counters and is only compared for equality. That works as long
    // as counts only grow, since a falling one could cancel out a rising one.
    std::uint64_t sum = 0;
    for (int kind : kLiveDataKinds)
        sum += notifier.ChangeCount(kind);
    return sum;
}

// A missing list gives -1, so it differs from a list that is there but empty.
int CountOf(const ChannelLevelListC* list) { return list != nullptr ? list->Count() : -1; }

CellRowC EmptyRow()
{
    CellRowC row;
    row.stateColour = QColor(0, 0, 0);
    return row;
}

} // namespace

// What the locked pass found for one cell: its new rows and timing mark.
struct ChannelArrayC::CellUpdateC {
    // Kept apart from the cell, which still holds what is on the screen, so that the drawing step
    // can compare the two.
    std::array<CellRowC, ChannelCellC::ROW_COUNT> rows;
    bool marker = false;
    QColor markerColour = QColor(0, 0, 0);
};

ChannelArrayC::ChannelArrayC(QWidget* parent, bool highContrast, int flags)
    : DisplayC(parent)
    , DataObserverC(REFRESH_DIVIDER)
    , m_BackBuffer(kBackBufferWidth, kBackBufferHeight)
    , m_HighContrast(highContrast)
    , m_GroupBy5(DisplayServicesC::GroupBy5())
{
    (void)flags;
    // The widget covers each exposed area from its pixmap, so Qt need not erase the background
    // first; that would only flicker.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_FlexiLists = std::make_unique<FlexiChannelInfoC>(&m_FlexiSource, this, DisplayServicesC::Current().notifier);
    m_Painter.Setup(m_CellWidth, m_CellHeight, m_Condensed, m_HighContrast);
    m_BackBuffer.fill(Qt::black);
    // Without a notifier the display still works but is not told of mode and settings changes; the
    // destructor likewise unregisters only when there is one.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        notifier->Register(this, KIND_MODE);
        notifier->Register(this, KIND_SETTINGS);
    }
}

ChannelArrayC::~ChannelArrayC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

IDisplayContextC& ChannelArrayC::Context() const { return DisplayServicesC::Context(); }

ChannelLevelListC* ChannelArrayC::GetFlexiList()
{
    // Live and the other modes keep an index each. The flexi mode is switched here only when the
    // index names a list mode and differs, so a change of display mode takes effect at the next
    // layout. A null result makes the layout show all channels.
    const bool live = DisplayServicesC::Workspace().GetChannelDisplayMode() == MODE_LIVE;
    const int index = live ? m_LiveFlexiIndex : m_BlindFlexiIndex;
    if (index >= FlexiChannelInfoC::FIRST_LIST_MODE && index <= FlexiChannelInfoC::LAST_MODE &&
        index != m_FlexiLists->GetFlexiMode())
        m_FlexiLists->SetFlexiMode(index);
    return m_FlexiLists->GetFlexiList(index);
}

int ChannelArrayC::ListSkip() const
{
    if (m_Columns <= 0)
        return 0;
    // Rounds the top index up to a whole row: with 10 columns, 23 becomes 30 and 20 stays 20. The
    // guard above avoids dividing by zero before a layout has found any columns.
    return m_Columns * ((m_TopIndex + m_Columns - 1) / m_Columns);
}

void ChannelArrayC::Relayout(int width, int height)
{
    (void)height;
    // The width asked for is kept apart from the fitted one. Zoom and SetFixedGrid start from it,
    // so a narrowing forced by a low window does not become permanent.
    m_ChosenWidth = width;
    width = FittedWidth(width);
    m_List = GetFlexiList();
    m_CellHeight = CellHeightFor(width);
    m_Painter.Setup(width, m_CellHeight, m_Condensed, m_HighContrast);
    m_CellWidth = width;
    // This drops the cells with their levels and flags, so no pointer into the map may be held
    // across a layout.
    m_Cells.clear();

    const int w = this->width();
    int pitch = m_CellWidth + GAP;
    if (m_FixedGrid) {
        pitch = COMPACT_PITCH;
        m_Columns = COMPACT_COLUMNS;
        m_Margin = (w % COMPACT_PITCH) / 2 + kCompactMargin;
    } else if (m_GroupBy5) {
        // Only whole groups of five count as columns: room for three and a half groups gives 15.
        // Half of the leftover width goes to the left margin.
        const int group = kGroupSize * (m_CellWidth + GROUP_GAP);
        m_Columns = (w / group) * kGroupSize;
        m_Margin = (w % group) / 2 + GAP;
    } else {
        m_Columns = w / pitch;
        m_Margin = (w % pitch) / 2 + GAP;
    }

    const int channels = m_List == nullptr ? GetVertCount() : 0;
    int channel = m_TopIndex + 1;
    const ChannelLevelC* entry = nullptr;
    if (m_List != nullptr) {
        // With a list, the layout starts at a row boundary, which CheckLayout must compute in the
        // same way; without one it starts right at the top index.
        entry = m_List->FirstRecord();
        for (int skip = ListSkip(); skip > 0 && entry != nullptr; --skip)
            entry = entry->Next();
    }
    // The next channel to place; 0 once there is none.
    auto next = [&]() {
        if (m_List == nullptr)
            return channel <= channels ? channel++ : 0;
        if (entry == nullptr)
            return 0;
        const int number = entry->GetChannel();
        entry = entry->Next();
        return number;
    };
    bool more = true;
    m_Slots = 0;
    const int right = w - 1;
    const int bottom = this->height() - 1;
    m_Rows = 0;
    // Only rows that fit entirely are placed. RowsFor repeats these bounds and has to change
    // together with them.
    for (int top = FIRST_ROW_TOP; top < bottom - m_CellHeight; top += m_CellHeight + ROW_GAP) {
        int x = m_Margin;
        auto place = [&]() {
            // A slot is counted even after the channels have run out, so m_Slots is the room of
            // the grid and not the number of cells. CheckLayout relies on this to see that a short
            // show or list is complete.
            ++m_Slots;
            const int number = more ? next() : 0;
            // Zero means the end. The flag then stops further requests, while the loops go on to
            // count the remaining slots and rows.
            if (number <= 0) {
                more = false;
                return;
            }
            ChannelCellC& cell = m_Cells[number];
            cell.m_X = x;
            cell.m_Y = top;
        };
        if (m_GroupBy5 && !m_FixedGrid) {
            // Groups are placed whole, with an extra gap of 15 pixels after each five cells.
            while (x < right - m_Margin) {
                for (int i = 0; i < kGroupSize; ++i, x += pitch)
                    place();
                x += kGroupExtra;
            }
        } else {
            for (; x < right - m_Margin; x += pitch)
                place();
        }
        ++m_Rows;
    }
    RedrawAll();
}

int ChannelArrayC::CellHeightFor(int width) const
{
    // The height follows from the width at a fixed ratio; multiplying before dividing keeps the
    // integer result from collapsing.
    return width * (m_Condensed ? SHORT_HEIGHT : TALL_HEIGHT) / DESIGN_WIDTH;
}

int ChannelArrayC::RowsFor(int cellHeight) const
{
    const int bottom = height() - 1;
    int rows = 0;
    for (int top = FIRST_ROW_TOP; top < bottom - cellHeight; top += cellHeight + ROW_GAP)
        ++rows;
    return rows;
}

int ChannelArrayC::FittedWidth(int width) const
{
    // Nothing is fitted without a demanded row count, in the fixed grid, or before the widget has
    // a height.
    if (m_LeastRows <= 0 || m_FixedGrid || height() <= 0 || RowsFor(CellHeightFor(width)) >= m_LeastRows)
        return width;
    // Narrower cells are also lower, so more rows fit. Searching downwards one pixel at a time
    // finds the widest cell that satisfies the demand.
    for (int narrower = width - 1; narrower >= MIN_FIT_WIDTH; --narrower) {
        if (RowsFor(CellHeightFor(narrower)) >= m_LeastRows)
            return narrower;
    }
    // Too low for the rows even at the least width: the chosen cells.
    return width;
}

void ChannelArrayC::SetLeastRows(int rows)
{
    if (rows == m_LeastRows)
        return;
    m_LeastRows = rows;
    RequestFullRepaint();
    RelayoutNow();
}

void ChannelArrayC::RedrawAll()
{
    m_BackBuffer.fill(Qt::black);
    QPainter back(&m_BackBuffer);
    for (const auto& [channel, cell] : m_Cells)
        m_Painter.DrawCell(channel, cell, back);
}

int ChannelArrayC::FirstVisibleChannel() const
{
    if (m_List == nullptr)
        return m_TopIndex + 1;
    const ChannelLevelC* record = m_List->FirstRecord();
    for (int i = 0; i < m_TopIndex && record != nullptr; ++i)
        record = record->Next();
    // A top index beyond the end of the list gives -1.
    return record != nullptr ? record->GetChannel() : -1;
}

int ChannelArrayC::HitTest(int x, int y) const
{
    for (const auto& [channel, cell] : m_Cells) {
        if (QRect(cell.m_X, cell.m_Y, m_CellWidth, m_CellHeight).contains(x, y))
            return channel;
    }
    // Zero can stand for no cell because the layout never places a channel below 1.
    return 0;
}

int ChannelArrayC::GetVertCount() const
{
    if (m_List != nullptr)
        return m_List->Count();
    return DisplayServicesC::Show().ChannelCount();
}

// At least one, so that scrolling still moves when the widget is too narrow for a column.
int ChannelArrayC::GetScrollStep() const { return std::max(1, m_Columns); }

int ChannelArrayC::GetChannelIndex(int channel) const
{
    if (m_List == nullptr)
        return channel - 1;
    int index = 0;
    for (const ChannelLevelC* record = m_List->FirstRecord(); record != nullptr; record = record->Next(), ++index) {
        if (record->GetChannel() == channel)
            return index;
    }
    // A channel missing from the list gives the index of the first record, not an error value.
    return 0;
}

void ChannelArrayC::SetCondensed(bool condensed)
{
    if (condensed == m_Condensed)
        return;
    SetFixedGrid(false);
    m_Condensed = condensed;
    RelayoutNow();
    RequestFullRepaint();
    RefreshElement();
}

void ChannelArrayC::SetLiveFlexiIndex(int index)
{
    // The fixed grid is left even when the index stays the same, so choosing the current list
    // again still brings back the normal cells.
    SetFixedGrid(false);
    if (index == m_LiveFlexiIndex)
        return;
    m_LiveFlexiIndex = index;
    // The lists are switched at once only when the live mode is on show; otherwise just the index
    // is stored, and GetFlexiList catches up when that mode appears.
    if (DisplayServicesC::Workspace().GetChannelDisplayMode() == MODE_LIVE && index >= FlexiChannelInfoC::FIRST_LIST_MODE &&
        index <= FlexiChannelInfoC::LAST_MODE)
        m_FlexiLists->SetFlexiMode(index);
}

void ChannelArrayC::SetBlindFlexiIndex(int index)
{
    SetFixedGrid(false);
    if (index == m_BlindFlexiIndex)
        return;
    m_BlindFlexiIndex = index;
    if (DisplayServicesC::Workspace().GetChannelDisplayMode() != MODE_LIVE && index >= FlexiChannelInfoC::FIRST_LIST_MODE &&
        index <= FlexiChannelInfoC::LAST_MODE)
        m_FlexiLists->SetFlexiMode(index);
}

void ChannelArrayC::Zoom(int steps)
{
    SetFixedGrid(false);
    // The steps are added to the chosen width, not to the fitted one. The height passed along has
    // no influence, as Relayout derives it from the width.
    Relayout(std::clamp(m_ChosenWidth + ZOOM_STEP * steps, MIN_WIDTH, MAX_WIDTH), m_CellHeight);
    RequestFullRepaint();
    update();
    if (DisplayC* display = FindParentDisplay(this))
        Context().ZoomLinkedDisplays(display);
}

void ChannelArrayC::SetHighContrast(bool on)
{
    SetFixedGrid(false);
    m_HighContrast = on;
    RequestFullRepaint();
    RelayoutNow();
}

void ChannelArrayC::SetGroupBy5(bool on)
{
    SetFixedGrid(false);
    m_GroupBy5 = on;
    RequestFullRepaint();
    RelayoutNow();
}

void ChannelArrayC::OnFlexiListsChanged()
{
    RequestFullRepaint();
    RelayoutNow();
    RefreshElement();
}

void ChannelArrayC::SetFixedGrid(bool on)
{
    // Besides saving work, this keeps a second switch-on from storing the compact width as the
    // width to return to.
    if (on == m_FixedGrid)
        return;
    RequestFullRepaint();
    // The flag must be set before Relayout, which reads it for the pitch, the columns and the
    // fitting.
    m_FixedGrid = on;
    if (on) {
        // Saved before the call below, because Relayout overwrites the chosen width with the
        // compact one.
        m_SavedWidth = m_ChosenWidth;
        m_SavedHeight = m_CellHeight;
        Relayout(COMPACT_WIDTH, m_CellHeight);
    } else {
        Relayout(m_SavedWidth, m_SavedHeight);
    }
}

void ChannelArrayC::DoRefresh()
{
    for (int kind : m_changedKinds) {
        if (kind != KIND_MODE && kind != KIND_SETTINGS)
            continue;
        // A settings change also scrolls back to the top, since the old position may no longer
        // suit the channels shown.
        if (kind == KIND_SETTINGS)
            m_TopIndex = 0;
        RequestFullRepaint();
        RelayoutNow();
        RefreshElement();
    }
}

void ChannelArrayC::CheckLayout(bool modeMatches)
{
    IDisplayContextC& context = Context();
    const int selection = context.SelectionChannel();
    // Linked displays are moved only when the selection is new, and it is stored first so that the
    // next pass does not move them again.
    if (modeMatches && m_Follow && selection != -1 && selection != m_LastSelection) {
        m_LastSelection = selection;
        if (DisplayC* display = FindParentDisplay(this))
            context.SyncLinkedDisplays(display, selection);
    } else {
        // The selection is tracked even when it is not followed, so that turning following on does
        // not cause a jump. Storing -1 as well makes a channel that is selected again count as
        // new.
        m_LastSelection = selection;
    }
    if (m_List != nullptr) {
        const int count = m_List->Count();
        if (m_Follow && m_TopIndex >= count)
            m_TopIndex = 0;
        // The cells start at the row boundary the layout skips to.
        const int skip = ListSkip();
        // The cells wanted are what is left of the list, limited by the room: 55 records, 30
        // skipped and 40 slots give 25.
        const int expected = std::min(m_Slots, std::max(0, count - skip));
        const ChannelLevelC* record = m_List->FirstRecord();
        for (int i = 0; i < skip && record != nullptr; ++i)
            record = record->Next();
        bool same = int(m_Cells.size()) == expected;
        // The cells run in ascending channel order, so this comparison relies on the list's
        // records being in that order too.
        for (auto cell = m_Cells.begin(); same && cell != m_Cells.end(); ++cell, record = record->Next())
            same = record != nullptr && record->GetChannel() == cell->first;
        if (!same) {
            RelayoutNow();
            RequestFullRepaint();
        }
        return;
    }
    // A show with fewer channels than the grid has room for fills only the
    // first cells.
    const int expected = std::min(m_Slots, std::max(0, GetVertCount() - m_TopIndex));
    // The cells are keyed by channel, ascending and each once: as many as
    // expected from the first to the last channel are exactly those.
    const bool same = int(m_Cells.size()) == expected &&
                      (m_Cells.empty() || (m_Cells.begin()->first == m_TopIndex + 1 &&
                                           m_Cells.rbegin()->first == m_TopIndex + expected));
    if (!same) {
        RelayoutNow();
        RequestFullRepaint();
    }
}

void ChannelArrayC::RefreshElement()
{
    m_RefreshPending = false;
    IDisplayContextC& context = Context();
    const int mode = DisplayServicesC::Workspace().GetChannelDisplayMode();
    // The pointers lead to map nodes, which stay in place until a layout clears the map.
    // CheckLayout may ask for one, so it runs before the first pointer is taken.
    std::vector<std::pair<std::map<int, ChannelCellC>::value_type*, CellUpdateC>> updates;
    {
        // Everything read of the show, the live state and the context is
        // read under its lock; the drawing below is not.
        ScopedTrackedLockC lock(context.Lock(), "ChannelArrayC RefreshElement");
        const int kind = context.ContextKind();
        // The console's command context must be the one this display shows; if it is not, its
        // selection is not marked and its target is not taken over.
        const bool matches = m_ParkView ? kind == KIND_PARK : kind == mode;
        CheckLayout(matches);
        IShowDataC* show = context.Show();
        const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
        // Without parameter types no level can be sorted into rows. The pass ends here, but a full
        // repaint that is owed is still sent.
        if (types == nullptr) {
            if (m_FullRepaint) {
                update();
                m_FullRepaint = false;
            }
            return;
        }
        // In all other cases the last target stays, so the display keeps showing its cue or
        // submaster while the operator works elsewhere.
        if (!m_ParkView && matches && !context.KeepsTarget())
            m_Target = context.CurrentTarget();
        context.RefreshReferences(mode, m_Target);

        // Mode sources: the cue's tracked levels; the submaster.
        const void* cue = nullptr;
        // Local to this pass, which is why the cells copy their levels from it further down
        // instead of pointing into it.
        ChannelLevelListC cueLevels(ChannelCellC::OWN_LEVEL_KIND);
        bool haveCueLevels = false;
        bool inhibitive = false;
        if (mode == MODE_CUE) {
            cue = show->FindCue(m_Target, false);
            haveCueLevels = cue != nullptr && show->ComputeCueLevels(m_Target, cueLevels);
        } else if (mode == MODE_SUBMASTER) {
            const SubMasterC* submaster = show->FindSubMaster(m_Target.number, false);
            inhibitive = submaster != nullptr && submaster->IsInhibitive();
        }
        const ChannelLevelListC* targetList = nullptr;
        if (mode != MODE_CUE && mode != MODE_LIVE && mode > 0)
            targetList = show->GetTargetChannelList(mode, m_Target, false, true);

        const ChannelLevelListC* selected = matches ? context.LastSelection() : nullptr;
        const ChannelLevelListC* specified = matches ? context.Selection() : nullptr;
        const ChannelLevelListC* highlight = context.Highlight();
        const ChannelLevelListC* park = context.RuntimeList(IDisplayContextC::CHANGE_KIND_PARK);
        const ChannelLevelListC* scaledPark = context.RuntimeList(IDisplayContextC::CHANGE_KIND_SCALED_PARK);

        // Live levels at rest: when neither the live levels nor any data the
        // cells show moved since the last read, the cells stay as they are.
        std::optional<LiveInputsC> liveInputs;
        const DataNotifierC* notifier = RegisteredWith();
        std::uint64_t liveVersion = 0;
        // A snapshot exists only in live mode with a notifier and a level version. In all other
        // cases it stays empty and the pass always runs in full.
        if (mode == MODE_LIVE && !m_ParkView && notifier != nullptr && context.LiveLevelsVersion(liveVersion)) {
            LiveInputsC inputs;
            inputs.liveVersion = liveVersion;
            inputs.dataChanges = LiveDataChanges(*notifier);
            inputs.target = m_Target;
            inputs.show = show;
            inputs.types = types;
            inputs.lists = {selected, specified, highlight, park, scaledPark};
            // Pointer and count show a replaced, grown or shrunken list. A change in place that
            // keeps the count is noticed only through the data counters.
            for (std::size_t i = 0; i < inputs.lists.size(); ++i)
                inputs.counts[i] = CountOf(inputs.lists[i]);
            inputs.matches = matches;
            inputs.altView1 = m_AltView1;
            inputs.altView2 = m_AltView2;
            // The width belongs to the snapshot because it decides between level texts and hashes.
            inputs.cellWidth = m_CellWidth;
            liveInputs = inputs;
        }
        const bool redrawOwed =
            m_FullRepaint || std::any_of(m_Cells.begin(), m_Cells.end(), [](const auto& cell) { return cell.second.m_Redraw; });
        // An owed redraw rules out the shortcut, since cells that were just laid out have nothing
        // valid on the screen even if no level moved.
        if (liveInputs && !redrawOwed && liveInputs == m_LastLiveInputs)
            return;
        // An empty snapshot is stored too. Coming back to live from another mode therefore never
        // matches the old one, and the cells are read again.
        m_LastLiveInputs = liveInputs;

        // First pass: each cell's level record and flags.
        for (auto& [channel, cell] : m_Cells) {
            cell.m_Parked = false;
            if (m_ParkView) {
                cell.m_OwnLevels.Clear();
                if (const ChannelLevelC* parked = park != nullptr ? park->FindChannel(channel) : nullptr)
                    cell.m_OwnLevels.CopyFrom(*parked);
                if (const ChannelLevelC* scaled = scaledPark != nullptr ? scaledPark->FindChannel(channel) : nullptr) {
                    for (const ParamLevelC* entry = scaled->FirstEntry(); entry != nullptr; entry = entry->Next()) {
                        // The plain park list wins and the scaled one only fills gaps: with
                        // parameter 1 parked, and 1 and 5 in the scaled list, only 5 is taken from
                        // the latter.
                        if (cell.m_OwnLevels.FindEntry(entry->GetParamNumber()) == nullptr) {
                            if (ParamLevelC* added = cell.m_OwnLevels.FindEntry(entry->GetParamNumber(), true))
                                added->CopyFrom(*entry);
                        }
                    }
                }
                cell.m_Levels = &cell.m_OwnLevels;
            } else if (mode == MODE_LIVE) {
                // The live state is written into the cell's own record. When there is none the
                // levels become null, and the second pass clears the rows.
                cell.m_Levels = context.LiveState(channel, cell.m_OwnLevels) ? &cell.m_OwnLevels : nullptr;
                cell.m_Parked = HasChannel(park, channel) || HasChannel(scaledPark, channel);
            } else if (mode == MODE_CUE) {
                const ChannelLevelC* tracked = haveCueLevels ? cueLevels.FindChannel(channel) : nullptr;
                if (tracked != nullptr) {
                    // Copied, because the computed list ends with this pass while the cell lives
                    // on.
                    cell.m_OwnLevels.CopyFrom(*tracked);
                    cell.m_Levels = &cell.m_OwnLevels;
                } else {
                    cell.m_Levels = nullptr;
                }
            } else {
                // This points straight into the show's data, without a copy. It may be read only
                // while the lock is held, which is why the second pass runs inside the same block.
                cell.m_Levels = targetList != nullptr ? targetList->FindChannel(channel) : nullptr;
            }
            // The cell is captured under a name of its own because C++17 does not let a lambda
            // capture a structured binding directly. A changed flag asks for the whole cell to be
            // drawn, not just its rows.
            auto setFlag = [&cell = cell](bool& flag, bool value) {
                if (flag != value) {
                    flag = value;
                    cell.m_Redraw = true;
                }
            };
            setFlag(cell.m_Conventional, context.IsConventional(channel));
            setFlag(cell.m_Selected, HasChannel(selected, channel));
            setFlag(cell.m_Specified, HasChannel(specified, channel));
            QColor number = ChannelCellC::DefaultNumberColour();
            // The first match wins: parked, then specified, then highlighted. A parked channel
            // stays white in live mode even while it is being specified.
            if (m_ParkView || (mode == MODE_LIVE && cell.m_Parked))
                number = kNumberWhite;
            else if (cell.m_Specified)
                number = kNumberSpecified;
            else if (HasChannel(highlight, channel))
                number = kNumberHighlighted;
            if (number != cell.m_NumberColour) {
                cell.m_NumberColour = number;
                cell.m_Redraw = true;
            }
        }

        // Second pass: the rows each cell is to show.
        const bool narrow = m_CellWidth < LEVEL_TEXT_WIDTH;
        const QString hashes = QStringLiteral("###");
        const QString inhibitiveText = GetText(kCellTexts, kTextInhibitive);
        updates.reserve(m_Cells.size());
        for (auto& item : m_Cells) {
            ChannelCellC& cell = item.second;
            CellUpdateC update;
            for (CellRowC& row : update.rows)
                row = EmptyRow();
            if (cell.m_Levels != nullptr) {
                struct CategoryC {
                    bool strong = true;
                    bool filled = false;
                    QColor colour;
                };
                std::array<CategoryC, ChannelCellC::ROW_COUNT> categories;
                for (const ParamLevelC* entry = cell.m_Levels->FirstEntry(); entry != nullptr; entry = entry->Next()) {
                    const DisplayLevelC* reference = entry->GetDisplay();
                    if ((mode == MODE_CUE || mode == MODE_LIVE) && HasTimes(*entry)) {
                        update.marker = true;
                        // Red outranks blue: one timed reference turns the mark red, and later
                        // entries with plain times cannot turn it back.
                        if (reference != nullptr && reference->GetValueD() == kSecondTimed)
                            update.markerColour = kMarkerRed;
                        else if (update.markerColour != kMarkerRed)
                            update.markerColour = kMarkerBlue;
                    }
                    // In cue mode a level that the cue itself does not hold counts as tracked,
                    // which restricts its colour and selects the pass for its state colour.
                    const bool tracked =
                        mode == MODE_CUE && show->FindTargetChannelLevel(TargetType::CUE, m_Target, *entry, false, false) == nullptr;
                    LevelTextOptionsC options;
                    options.ownSource = m_AltView1;
                    options.timesOnly = m_AltView2;
                    options.mode = mode;
                    const int parameter = entry->GetParamNumber();
                    // Intensity has row 0 to itself, so its texts and colours are final here, with
                    // no merging and no look-up of the type.
                    if (parameter == kIntensity) {
                        CellRowC& row = update.rows[0];
                        row.text = narrow ? hashes
                                   : inhibitive && mode == MODE_SUBMASTER ? inhibitiveText
                                                                          : FormatLevelText(show, entry, options);
                        if (reference != nullptr) {
                            ObjectColourOptionsC colour;
                            colour.strong = !reference->GetFlag();
                            colour.forceReference = m_AltView2;
                            colour.restrict = tracked;
                            row.textColour = GetObjectStateColor(entry, colour);
                            row.underline = entry->GetState() == kSourceUnderlined ? 1 : 0;
                            ComputeLevelStateColor(entry, reference, LevelStatePassFor(cue, tracked, false), &row);
                        } else {
                            row.textColour = LevelColour::White();
                            row.underline = 0;
                            row.state = 0;
                            row.stateColour = LevelColour::Black();
                        }
                        continue;
                    }
                    const ParameterTypeC* type = types->Find(parameter);
                    const int k = type != nullptr ? RowOfCategory(type->GetCategory()) : -1;
                    // Parameters with an unknown type or in a category without a row are left out,
                    // though their times have already counted for the mark above.
                    if (k < 0)
                        continue;
                    CategoryC& category = categories[std::size_t(k)];
                    CellRowC& row = update.rows[std::size_t(k)];
                    bool dimmable = true;
                    options.plusOnly = true;
                    const QString text = narrow ? hashes
                                         : inhibitive && mode == MODE_SUBMASTER ? inhibitiveText
                                                                                : FormatLevelText(show, entry, options, &dimmable);
                    // One entry that is not dimmable weakens the rest of its row: the flag is
                    // never set again, so it also applies to later entries of the category.
                    if (!dimmable)
                        category.strong = false;
                    ObjectColourOptionsC colour;
                    colour.strong = category.strong;
                    colour.forceReference = m_AltView2;
                    colour.restrict = tracked;
                    const QColor c = GetObjectStateColor(entry, colour);
                    row.underline = !m_AltView2 && entry->GetState() == kSourceUnderlined ? 1 : 0;
                    // Several parameters share a row. The first one sets text and colour, the
                    // later ones are merged into them.
                    if (!category.filled) {
                        category.filled = true;
                        category.colour = c;
                        row.text = text;
                        ComputeLevelStateColor(entry, reference, LevelStatePassFor(cue, tracked, false), &row);
                    } else {
                        category.colour = AdjustLevelStateColor(category.colour, c);
                        // Equal texts stay as they are, differing ones become a plus: 50 and 50
                        // show 50, while 50 and 60 show "+". A third 50 differs from the plus and
                        // so leaves it standing.
                        if (text != row.text)
                            row.text = QStringLiteral("+");
                        ComputeLevelStateColor(entry, reference, LevelStatePassC::Accumulate, &row);
                    }
                }
                // Row 0 is skipped because it was finished in the loop. The other rows get their
                // colour only now, when all their entries have been merged.
                for (int k = 1; k < ChannelCellC::ROW_COUNT; ++k) {
                    const CategoryC& category = categories[std::size_t(k)];
                    CellRowC& row = update.rows[std::size_t(k)];
                    if (!category.filled) {
                        row = EmptyRow();
                        continue;
                    }
                    row.textColour = category.colour;
                    // The times-only view shows neither state nor underline in these rows, so what
                    // the loop gathered is cleared.
                    if (m_AltView2) {
                        row.state = 0;
                        row.underline = 0;
                    }
                }
            } else {
                for (CellRowC& row : update.rows)
                    row.Clear();
            }
            updates.emplace_back(&item, update);
        }
    }

    // Drawing, outside the lock: only what changed.
    QPainter back(&m_BackBuffer);
    RepaintAreasC areas;
    for (auto& [cell, update] : updates) {
        auto& [channel, target] = *cell;
        // A flagged cell is drawn whole. Its new rows and mark must be stored first, because
        // DrawCell paints from the cell, and clearing the flag afterwards lets later passes update
        // single rows again.
        if (target.m_Redraw) {
            target.m_Rows = update.rows;
            target.m_TimeMarker = update.marker;
            target.m_TimeMarkerColour = update.markerColour;
            areas.Add(m_Painter.DrawCell(channel, target, back));
            target.m_Redraw = false;
            continue;
        }
        for (int k = 0; k < ChannelCellC::ROW_COUNT; ++k) {
            // The row is handed over while the cell still holds the earlier one, and only the
            // areas reported back are repainted on the screen.
            for (const QRect& area : m_Painter.UpdateRow(target, k, update.rows[std::size_t(k)], back))
                areas.Add(area);
        }
        if (update.marker != target.m_TimeMarker || update.markerColour != target.m_TimeMarkerColour) {
            target.m_TimeMarker = update.marker;
            target.m_TimeMarkerColour = update.markerColour;
            areas.Add(m_Painter.UpdateTimeMarker(target, back));
        }
    }
    // The painter is ended before any repaint is asked for, so that the pixmap is free when
    // paintEvent copies from it.
    back.end();
    // A full repaint covers all the collected areas, so they are dropped in that case.
    if (m_FullRepaint) {
        update();
        m_FullRepaint = false;
    } else {
        areas.Schedule(*this);
    }
}

void ChannelArrayC::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The same rectangle serves as source and target because resizeEvent keeps the pixmap the size
    // of the widget. Nothing of the show is read here, so no lock is needed.
    painter.drawPixmap(event->rect(), m_BackBuffer, event->rect());
}

void ChannelArrayC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    // At least one pixel each way, as a painter cannot work on an empty pixmap. It has to be
    // replaced before the new layout, which draws into it; its contents are undefined until
    // RedrawAll fills it.
    m_BackBuffer = QPixmap(std::max(1, width()), std::max(1, height()));
    RelayoutNow();
    if (m_Follow) {
        if (DisplayC* display = FindParentDisplay(this))
            Context().UpdateLinkedDisplay(display);
    }
}

void ChannelArrayC::QueueChannel(int channel, bool deselect)
{
    CommandItemListC items;
    // The minus goes ahead of the channel key: deselecting channel 12 queues minus, channel, 12,
    // and selecting it queues channel, 12.
    if (deselect)
        items.AddKey(kKeyMinus, false, 0);
    items.AddKey(kKeyChannel, false, 1);
    items.AddNumber(channel, false, 0);
    Context().QueueCommands(items, kCommandKindSelect);
}

void ChannelArrayC::mousePressEvent(QMouseEvent* event)
{
    DisplayC::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    const int channel = HitTest(at.x(), at.y());
    if (channel == 0)
        return;
    // A press toggles, judged by the flag from the last refresh, which may trail commands still in
    // the queue.
    QueueChannel(channel, m_Cells.at(channel).m_Specified);
}

void ChannelArrayC::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int channel = HitTest(at.x(), at.y());
    if (channel == 0)
        return;
    // Qt delivers the first click as an ordinary press, so a toggle is already queued by now. The
    // reset goes in after it, and the channel is then selected whatever its state was.
    Context().QueueResetCommand();
    QueueChannel(channel, false);
}

// A wheel notch counts 120, so a delta of 240 zooms by two steps and -120 by one step down.
void ChannelArrayC::wheelEvent(QWheelEvent* event) { Zoom(event->angleDelta().y() / kWheelStep); }

// The rows of GridCueListC's other lists: the columns and header rows of
// every list but the cues, the dispatch of the fill routines, the cue list
// rows, the effect rows and the numbered object rows (submasters, palettes,
// presets, groups, snapshots, curves) with the groups' channel text. The
// show-control event and time-code rows are GridCueListEvents.cpp.
#include "Console/Displays/Grids/GridCueListC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IListRowsContextC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "Text/TextCatalogueC.h"
#include "Text/TimeText.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A column of a list table: width in pixels (or a share of what is left
// when stretch is not 0), alignment and margins entry (-1 the grid's own),
// the header text (category, index; 0, 0 none).
struct RowsColumnC {
    int width;
    int stretch;
    int alignment;
    int margins;
    int category;
    int index;
};

// Stands for "not set" in both the alignment and the margins fields of a column table.
// InsertRowsColumns turns it into the grid's default alignment, or skips the margins call.
constexpr int kRowsDefault = -1;
constexpr int kRowsCentred = Qt::AlignHCenter | Qt::AlignVCenter;
// Starting width of a stretching column. The width field of such a column is ignored, which is why
// the tables put 0 there.
constexpr int kRowsStretchWidth = 10;
constexpr int kRowsFull = 100;

const QColor kRowsPlainText(165, 155, 170);
const QColor kRowsWhite(255, 255, 255);
const QColor kRowsBlack(0, 0, 0);

constexpr int kRowsCat = 9;
constexpr int kRowsEffectCat = 10;

// The channel text.
constexpr int kFitWidthAllowance = 219;
// Characters that must still be free in a line before another run of channels is started. The
// largest run written out singly is five channels; with six-digit numbers and two blanks each it
// takes 5 x 8 = 40.
constexpr int kFitMinimumRoom = 40;
// Taken off the second line's capacity, so that the three dots still find room after the text has
// been stopped.
constexpr int kFitEllipsisRoom = 4;
// Largest difference between the ends of a run that is still written channel by channel. 1 to 5
// differs by 4 and is spelled out; 1 to 6 differs by 5 and becomes 1>6.
constexpr int kFitRangeSpan = 4;
constexpr int kFitFontSize = 12;
constexpr int kFitFontWeight = 1;
constexpr int kGroupLine1 = 1024;
constexpr int kGroupLine2 = 4096;

// Submaster dwell.
constexpr int kDwellHold = -5;

// Palette titles by palette kind.
constexpr int kPaletteFocus = 2;
constexpr int kPaletteColor = 3;
constexpr int kPaletteBeam = 4;

// Effects.
constexpr int kEffectNoEntryExit = 1;
constexpr int kEffectTimeBuffer = 90;
constexpr int kEffectTimeAppend = 1;
constexpr int kEffectColumns = 7;

constexpr int kSnapshotFlags = 5;
constexpr int kGroupColumns = 3;

QString RowsNumberText(double number)
{
    // Zeroed, so the buffer reads as an empty string if nothing is written to it.
    char buffer[64] = {};
    FormatObjectNumber(buffer, sizeof buffer, number, true);
    return QString::fromLatin1(buffer);
}

// N is deduced from the table, so the number of grid columns follows the table without a separate
// count to keep in step.
template <std::size_t N>
void InsertRowsColumns(QGridControl& grid, const std::array<RowsColumnC, N>& columns)
{
    for (std::size_t i = 0; i < N; ++i) {
        const RowsColumnC& c = columns[i];
        const int column = static_cast<int>(i);
        // A non-zero stretch replaces the table's width with the small starting width and hands
        // the stretch on to the grid. For example {0, P, ...} gives a column of width 10 with
        // stretch 100, while {84, 0, ...} gives a fixed 84.
        grid.InsertColumn(column, c.stretch != 0 ? kRowsStretchWidth : c.width, c.stretch,
                          c.alignment == kRowsDefault ? QGridControl::kDefaultAlignment : c.alignment,
                          Qt::transparent, Qt::transparent, -1);
        if (c.margins != kRowsDefault)
            grid.SetColumnMargins(column, c.margins);
    }
}

// Needs the columns and the header row to be in the grid already, so BuildListColumns calls it
// last. A column with category 0 is passed over, which leaves its title to the caller.
template <std::size_t N>
void WriteRowsTitles(QGridControl& grid, int row, const std::array<RowsColumnC, N>& columns)
{
    for (std::size_t i = 0; i < N; ++i) {
        const RowsColumnC& c = columns[i];
        if (c.category != 0)
            grid.SetCellText(row, static_cast<int>(i), GetText(c.category, c.index));
    }
}

// Kinds 2, 3 and 4 have their own titles; any other value shares the default one, so an unexpected
// kind still gets a heading.
QString PaletteTitle(int paletteKind)
{
    switch (paletteKind) {
    case kPaletteColor: return GetText(kRowsCat, 54);
    case kPaletteFocus: return GetText(kRowsCat, 56);
    case kPaletteBeam: return GetText(kRowsCat, 55);
    default: return GetText(kRowsCat, 57);
    }
}

// Returns null when there is no show or no palette list. Callers need no check of their own beyond
// that null: FillNumberedRows clears its rows for it and FindObjectRow answers -1.
const ShowObjectListC* PaletteRowsList(IShowDataC* show, int paletteKind)
{
    PaletteListC* palettes = show != nullptr ? show->GetPaletteList() : nullptr;
    return palettes != nullptr ? palettes->FindOrCreate(paletteKind, false) : nullptr;
}

// Gives the position in the order of Objects(), the same order the fill loops walk, so the result
// can be compared with m_TopRow directly. In a list holding 1, 2.5 and 7 in that order, 2.5 gives
// 1. The numbers are compared exactly, and -1 means that the number is not in the list.
int IndexOfNumber(const ShowObjectListC& list, double number)
{
    int index = 0;
    for (const auto& [n, object] : list.Objects()) {
        (void)object;
        if (n == number)
            return index;
        ++index;
    }
    return -1;
}

IListRowsContextC& RowsContext() { return ListRowsContextOf(DisplayServicesC::Context()); }

} // namespace

// ---- layout ----

void GridCueListC::BuildListColumns()
{
    // The column tables of the lists; the grid's headers use the column's
    // font of their row.
    constexpr int H = kRowsCentred;
    constexpr int D = kRowsDefault;
    constexpr int P = kRowsFull;
    // The number of header rows inserted here has to agree with m_HeaderRows, because the fill
    // routines write their first entry at that row. With a mismatch the data would overwrite a
    // header or leave a gap below it.
    const auto oneHeader = [this](const QColor& rowColour) {
        m_Grid.InsertRow(0, ROW_HEIGHT, QGridControl::kDefaultAlignment, Qt::transparent, rowColour, m_ColumnFont);
    };
    // Row 0 is for a title that spans several columns and row 1 for the column titles.
    // RefreshPalettes relies on this layout, as it writes its title into row 1.
    const auto twoHeaders = [this]() {
        m_Grid.InsertRow(0, ROW_HEIGHT, QGridControl::kDefaultAlignment, Qt::transparent, Qt::transparent,
                         m_HeaderFont);
        m_Grid.InsertRow(1, ROW_HEIGHT, QGridControl::kDefaultAlignment, Qt::transparent, Qt::transparent,
                         m_ColumnFont);
    };
    // The two views are tested before the mode and the list kind, as in FillListRows, so they win
    // whatever m_Mode and m_ListKind hold.
    if (m_CueListsView) {
        constexpr std::array<RowsColumnC, 5> kCueLists = {{{84, 0, D, 2, kRowsCat, 33},
                                                           {100, 0, H, 4, kRowsCat, 34},
                                                           {0, P, D, 4, kRowsCat, 35},
                                                           {100, 0, H, 4, kRowsCat, 26},
                                                           {100, 0, H, 4, kRowsCat, 36}}};
        InsertRowsColumns(m_Grid, kCueLists);
        oneHeader(kRowsPlainText);
        WriteRowsTitles(m_Grid, 0, kCueLists);
        // The option's long word in the smaller font, so that it fits.
        constexpr int kIndependentColumn = 3;
        // The column's font and the header cell's font are set separately: the first is for the
        // column, the second for its title in row 0.
        m_Grid.SetColumnFont(kIndependentColumn, FONT_11);
        m_Grid.SetCellFont(0, kIndependentColumn, FONT_11);
        return;
    }
    constexpr int kShowControlCat = 27;
    if (m_TimeCodeView) {
        constexpr int C = kShowControlCat;
        constexpr std::array<RowsColumnC, 10> kTimeCode = {{{84, 0, D, 2, C, 10},
                                                            {160, 0, H, 4, C, 11},
                                                            {80, 0, H, 4, C, 12},
                                                            {80, 0, H, 4, C, 13},
                                                            {80, 0, H, 4, C, 5},
                                                            {80, 0, H, 4, C, 4},
                                                            {100, 0, H, 4, C, 6},
                                                            {100, 0, H, 4, C, 7},
                                                            {80, 0, H, 4, C, 8},
                                                            {0, P, H, 4, C, 9}}};
        InsertRowsColumns(m_Grid, kTimeCode);
        oneHeader(kRowsPlainText);
        WriteRowsTitles(m_Grid, 0, kTimeCode);
        return;
    }
    const int kind = EffectiveListKind();
    // When following the workspace, the palette kind is not a setting of this grid but comes from
    // the channel display category. FillListRows reads it again at each fill.
    if (m_Mode == MODE_FOLLOW_WORKSPACE && kind == KIND_PALETTES)
        m_PaletteKind = DisplayServicesC::Workspace().GetChannelDisplayCategory();
    // Show control, effects, groups and snapshots get their own columns in the fixed mode alone.
    // In any other mode these kinds fall through to the plain table at the end, which matches
    // FillListRows: it has no rows for them there.
    const bool fixed = m_Mode == MODE_FIXED;
    if (fixed && kind == KIND_SHOW_CONTROL) {
        constexpr int C = kShowControlCat;
        constexpr std::array<RowsColumnC, 4> kEvents = {
            {{94, 0, D, 2, C, 2}, {160, 0, H, 4, C, 14}, {300, 0, H, 4, C, 3}, {0, P, D, 6, C, 11}}};
        InsertRowsColumns(m_Grid, kEvents);
        oneHeader(Qt::transparent);
        WriteRowsTitles(m_Grid, 0, kEvents);
        return;
    }
    if (fixed && kind == KIND_EFFECTS) {
        constexpr int E = kRowsEffectCat;
        constexpr std::array<RowsColumnC, kEffectColumns> kEffects = {{{84, 0, D, 2, E, 71},
                                                                       {0, P, D, 4, E, 74},
                                                                       {100, 0, H, 4, E, 35},
                                                                       {100, 0, H, 4, E, 33},
                                                                       {100, 0, H, 4, E, 34},
                                                                       {100, 0, H, 4, E, 75},
                                                                       {100, 0, H, 6, E, 38}}};
        InsertRowsColumns(m_Grid, kEffects);
        oneHeader(kRowsPlainText);
        WriteRowsTitles(m_Grid, 0, kEffects);
        return;
    }
    if (fixed && kind == KIND_GROUPS) {
        // The column count is shared with SetUpListRows, which merges this many cells per group,
        // so a column added here is merged as well.
        constexpr std::array<RowsColumnC, kGroupColumns> kGroups = {
            {{84, 0, D, 2, kRowsCat, 67}, {120, 0, D, 4, kRowsCat, 35}, {0, P, D, 6, kRowsCat, 70}}};
        InsertRowsColumns(m_Grid, kGroups);
        oneHeader(kRowsPlainText);
        WriteRowsTitles(m_Grid, 0, kGroups);
        return;
    }
    if (fixed && kind == KIND_SNAPSHOTS) {
        constexpr std::array<RowsColumnC, 7> kSnapshots = {{{94, 0, D, 2, kRowsCat, 72},
                                                            {0, P, D, 4, kRowsCat, 35},
                                                            {120, 0, H, 4, kRowsCat, 74},
                                                            {120, 0, H, 4, 28, 6},
                                                            {120, 0, H, 4, 11, 35},
                                                            {120, 0, H, 4, kRowsCat, 75},
                                                            {120, 0, H, 4, kRowsCat, 76}}};
        InsertRowsColumns(m_Grid, kSnapshots);
        oneHeader(Qt::transparent);
        WriteRowsTitles(m_Grid, 0, kSnapshots);
        return;
    }
    // From here on the mode no longer matters, because submasters, palettes and presets are filled
    // both in the fixed mode and when following the workspace.
    if (kind == KIND_SUBMASTERS) {
        constexpr std::array<RowsColumnC, 7> kSubs = {{{126, 0, D, 2, kRowsCat, 62},
                                                       {0, P, D, 4, kRowsCat, 35},
                                                       {126, 0, H, D, kRowsCat, 23},
                                                       {126, 0, H, D, kRowsCat, 26},
                                                       {90, 0, H, D, kRowsCat, 64},
                                                       {90, 0, H, D, kRowsCat, 66},
                                                       {90, 0, H, 3, kRowsCat, 65}}};
        InsertRowsColumns(m_Grid, kSubs);
        twoHeaders();
        WriteRowsTitles(m_Grid, 1, kSubs);
        // Columns 4 to 6 hold the up, dwell and down times. They share one title in row 0, written
        // into the first cell before the three are merged; their own titles stay below it in row
        // 1.
        constexpr int kFirstTiming = 4;
        constexpr int kLastTiming = 6;
        m_Grid.SetCellText(0, kFirstTiming, GetText(kRowsCat, 37));
        m_Grid.SetCellAlignment(0, kFirstTiming, Qt::AlignHCenter | Qt::AlignBottom);
        m_Grid.MergeCells(0, kFirstTiming, 0, kLastTiming);
        return;
    }
    if (kind == KIND_PALETTES || kind == KIND_PRESETS || kind == KIND_CURVES) {
        // The first column has no text in the table, because its title depends on the kind.
        // Presets and curves get theirs below; that of the palettes is written by RefreshPalettes,
        // since the palette kind can change between fills.
        constexpr std::array<RowsColumnC, 2> kNumbered = {{{126, 0, D, 2, 0, 0}, {0, P, D, 6, kRowsCat, 35}}};
        InsertRowsColumns(m_Grid, kNumbered);
        twoHeaders();
        WriteRowsTitles(m_Grid, 1, kNumbered);
        if (kind == KIND_PRESETS)
            m_Grid.SetCellText(1, 0, GetText(kRowsCat, 60));
        else if (kind == KIND_CURVES)
            m_Grid.SetCellText(1, 0, GetText(kRowsCat, 51));
        return;
    }
    // A list the grid does not fill (a mode without rows): number and label.
    constexpr std::array<RowsColumnC, 2> kPlain = {{{126, 0, D, 2, 0, 0}, {0, P, D, 6, kRowsCat, 35}}};
    InsertRowsColumns(m_Grid, kPlain);
    // The header rows follow m_HeaderRows here, and the titles go into the last of them, directly
    // above the data: row 1 with two header rows, row 0 with one.
    if (m_HeaderRows == 2)
        twoHeaders();
    else
        oneHeader(Qt::transparent);
    WriteRowsTitles(m_Grid, m_HeaderRows - 1, kPlain);
}

void GridCueListC::SetUpListRows()
{
    const bool groups = IsGroupList();
    // A group takes two grid rows, so that its channel text can have two lines. m_DataRows counts
    // entries, not grid rows: with one header row, group 0 stands on rows 1 and 2 and group 3 on
    // rows 7 and 8.
    const int perEntry = groups ? 2 : 1;
    for (int k = 0; k < m_DataRows; ++k) {
        const int row = m_HeaderRows + perEntry * k;
        m_Grid.SetCellFont(row, 0, FONT_CONTRAST);
        m_Grid.SetCellTextColor(row, 0, kRowsPlainText);
        if (!groups)
            continue;
        // Each column of a group starts as one cell two rows high. RefreshGroups later splits the
        // channel column again for groups whose text needs the second line.
        for (int column = 0; column < kGroupColumns; ++column)
            m_Grid.MergeCells(row, column, row + 1, column);
    }
}

// ---- the dispatch ----

void GridCueListC::FillListRows()
{
    // Tested ahead of the mode, because in the two views the rows do not depend on m_Mode or
    // m_ListKind.
    if (m_TimeCodeView) {
        RefreshTimeCode();
        return;
    }
    if (m_CueListsView) {
        RefreshCueList();
        return;
    }
    if (m_Mode == MODE_FIXED) {
        switch (m_ListKind) {
        case KIND_SHOW_CONTROL: RefreshShowControl(); return;
        case KIND_PALETTES: RefreshPalettes(); return;
        case KIND_SUBMASTERS: RefreshSubs(); return;
        case KIND_PRESETS: RefreshPresets(); return;
        case KIND_EFFECTS: RefreshEffects(); return;
        case KIND_GROUPS: RefreshGroups(); return;
        case KIND_SNAPSHOTS: RefreshSnapshots(); return;
        case KIND_CURVES: RefreshCurves(); return;
        default: break;
        }
    } else if (m_Mode == MODE_FOLLOW_WORKSPACE) {
        switch (EffectiveListKind()) {
        case WORKSPACE_SUBMASTER: RefreshSubs(); return;
        case WORKSPACE_PALETTE:
            // Must be set before RefreshPalettes, which uses m_PaletteKind both for the title and
            // to pick the list.
            m_PaletteKind = DisplayServicesC::Workspace().GetChannelDisplayCategory();
            RefreshPalettes();
            return;
        case WORKSPACE_PRESET: RefreshPresets(); return;
        default: break;
        }
    }
    // Reached for a mode or kind that has no fill routine. The rows are emptied so that the text
    // of an earlier list does not stay on the screen.
    ClearRows(m_HeaderRows, m_DataRows);
}

// ---- shared by the fills ----

void GridCueListC::ScrollToEntry(int index, int count, bool clampAlways)
{
    // The visible entries are m_TopRow up to, but not including, m_TopRow + m_VisibleRows. An
    // entry already among them leaves the scroll position alone, unless clampAlways asks for the
    // end of the list to be checked too.
    const bool outside = index < m_TopRow || index >= m_TopRow + m_VisibleRows;
    if (outside)
        m_TopRow = index;
    // Keeps the last page full. With 10 visible rows, 15 entries and entry 12 wanted, the top
    // first becomes 12; as 15 < 22 it is then pulled back to 5, and entry 12 shows on the eighth
    // row.
    if ((outside || clampAlways) && count < m_TopRow + m_VisibleRows)
        m_TopRow = count - m_VisibleRows;
    // A list shorter than the window gives a negative top, such as 3 - 10 = -7, and the skip loops
    // of the fills count up from zero.
    m_TopRow = std::max(m_TopRow, 0);
}

// Sets the style of the whole row: 1 for highlighted, 2 for plain, 3 for the cell under the
// cursor. In cursor mode a highlighted row keeps style 1 in its number column alone, and the other
// cells are plain except the cursor cell. A cursorColumn of -1 matches no column, so no cell gets
// style 3.
void GridCueListC::MarkRow(int row, bool highlighted, int cursorColumn, const QColor& plain)
{
    const int columns = m_Grid.GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        int style = highlighted ? 1 : 2;
        if (highlighted && m_CursorMode && column > 0)
            style = column == cursorColumn ? 3 : 2;
        SetCellStyle(row, column, style);
    }
    // Only the number cell changes its text colour. The plain colour is passed in because the
    // lists differ: white for cue lists and groups, a grey tone for effects and snapshots.
    m_Grid.SetCellTextColor(row, 0, highlighted ? kRowsBlack : plain);
}

// ---- cue list rows ----

void GridCueListC::RefreshCueList()
{
    constexpr const char* kLabel = "GridCueListC::RefreshCueList";
    IDisplayContextC& context = DisplayServicesC::Context();
    IListRowsContextC& rows = RowsContext();
    CueListsC* lists = nullptr;
    int kind = -1;
    bool grammar = false;
    // Starts from the remembered target. It gives way to the context's target only while the
    // context is on cues and the kind comes from a list, so at other times the comparison below
    // finds nothing new to scroll to.
    TObjectId current = m_Current;
    {
        ScopedTrackedLockC guard(context.Lock(), kLabel);
        IShowDataC* show = context.Show();
        lists = show != nullptr ? show->GetCueLists() : nullptr;
        kind = context.ContextKind();
        grammar = context.IsKindFromList();
        if (kind == KIND_CUES && grammar)
            current = context.CurrentTarget();
    }
    if (lists == nullptr) {
        ClearRows(m_HeaderRows, m_DataRows);
        return;
    }
    const CueListsC::ListMap& all = lists->Lists();
    const int count = static_cast<int>(all.size());
    // Scrolls only when the current cue list differs from the remembered one. While it stays the
    // same, a position the user has scrolled to is kept across refreshes.
    if (kind == KIND_CUES && grammar && !current.IsUnset() && current.list != m_Current.list) {
        m_Current = current;
        int index = 0;
        for (const auto& [number, list] : all) {
            (void)list;
            if (number == current.list) {
                if (index < m_TopRow || index >= m_TopRow + m_VisibleRows) {
                    // Puts the list at the top unless that would leave empty rows at the end. With
                    // 12 lists and 8 visible rows, index 9 gives 9 + 8 > 12 and so a top of 4,
                    // while index 2 goes to the top itself.
                    m_TopRow = index + m_VisibleRows > count ? std::max(count - m_VisibleRows, 0) : index;
                }
                break;
            }
            ++index;
        }
    }
    // The entries are reached by stepping through the map, not by index. The check against the end
    // covers a top row beyond a list that has become shorter.
    auto it = all.begin();
    for (int skip = 0; skip < m_TopRow && it != all.end(); ++skip)
        ++it;
    for (int k = 0; k < m_DataRows; ++k) {
        const int row = m_HeaderRows + k;
        // Rows below the last entry are cleared one by one, as they may still hold entries from
        // before a scroll or a deletion.
        if (it == all.end()) {
            ClearRows(row, 1);
            continue;
        }
        CueListC& list = *it->second;
        const int number = static_cast<int>(it->first);
        ++it;
        // The mark needs the grammar flag but not the cue kind: with the flag set and another kind
        // in the context, current is still m_Current, so the last cue list stays marked. There is
        // no cursor cell in this view, hence the -1.
        MarkRow(row, grammar && number == static_cast<int>(current.list), -1, kRowsWhite);
        m_Grid.SetCellText(row, 0, QString::asprintf("%d", number));
        {
            ScopedTrackedLockC guard(context.Lock(), kLabel);
            const int fader = rows.FaderOfCueList(number);
            // The dashes stand unless a fader is found. A positive number reads as F with the
            // number, 3 giving F3. MASTER_FADER is tested after the positive numbers and has a
            // text of its own.
            QString text = QStringLiteral("--");
            if (fader > 0)
                text = QStringLiteral("F%1").arg(fader);
            else if (fader == IListRowsContextC::MASTER_FADER)
                text = GetText(kRowsCat, 77);
            m_Grid.SetCellText(row, 1, text);
        }
        QString label = QString::fromUtf8(list.GetLabel() != nullptr ? list.GetLabel() : "");
        // A cue list without a label borrows the label of its first cue. If it has no cues either,
        // the cell is written empty.
        if (label.isEmpty()) {
            CueListC::CueIterator cues;
            if (const TargetC* first = list.FirstCueIt(cues); first != nullptr)
                label = QString::fromUtf8(first->GetLabel());
        }
        m_Grid.SetCellText(row, 2, label);
        // Both option cells are written for each list, with an empty string when the option is
        // off. Otherwise the text of the list that stood on this row before a scroll would remain.
        m_Grid.SetCellText(row, 3, list.IsIndependent() ? GetText(kRowsCat, 26) : QString());
        m_Grid.SetCellText(row, 4, list.IsHTP() ? GetText(kRowsCat, 36) : QString());
    }
}

// ---- effect rows ----

void GridCueListC::RefreshEffects()
{
    constexpr const char* kLabel = "GridCueListC RefreshEffects";
    IDisplayContextC& context = DisplayServicesC::Context();
    IListRowsContextC& rows = RowsContext();
    EffectListC* effects = nullptr;
    int kind = -1;
    TObjectId current;
    {
        ScopedTrackedLockC guard(context.Lock(), kLabel);
        IShowDataC* show = context.Show();
        effects = show != nullptr ? show->GetEffectList() : nullptr;
        kind = context.ContextKind();
        current = context.CurrentTarget();
    }
    if (effects == nullptr) {
        ClearRows(m_HeaderRows, m_DataRows);
        return;
    }
    // Has to come before the skip loop and cursorRow, which depend on the top row and the current
    // row. In cursor mode the context's target is not taken over.
    if (kind == KIND_EFFECTS && !m_CursorMode)
        SyncCurrentObject(current);
    const auto& all = effects->Objects();
    auto it = all.begin();
    for (int skip = 0; skip < m_TopRow && it != all.end(); ++skip)
        ++it;
    // The cursor's row counted from the top of the window. With current row 14 and top row 10 it
    // is 4; with the cursor scrolled out of view it falls outside the range of k, and no row is
    // drawn with a cursor cell.
    const int cursorRow = m_CurrentRow - m_TopRow;
    for (int k = 0; k < m_DataRows; ++k) {
        const int row = m_HeaderRows + k;
        // Taken anew for each row and held while that row is read and written, so other holders of
        // the lock get a turn between the rows.
        ScopedTrackedLockC guard(context.Lock(), kLabel);
        if (it == all.end()) {
            ClearRows(row, 1);
            continue;
        }
        const auto& effect = *static_cast<const EffectC*>(it->second);
        ++it;
        const bool highlighted = kind == KIND_EFFECTS && rows.IsSelectedTarget(effect.GetNumber());
        // m_CurrentColumn counts from the first column after the number, so 1 is added to get the
        // grid column; column 0 does not take the cursor.
        MarkRow(row, highlighted, k == cursorRow ? m_CurrentColumn + 1 : -1, kRowsPlainText);
        m_Grid.SetCellText(row, 0, RowsNumberText(effect.GetNumber()));
        m_Grid.SetCellText(row, 1, QString::fromUtf8(effect.GetLabel()));
        // Text 2 is for each type the switch does not name, so an unknown type still gets a
        // description instead of an empty cell.
        int typeText = 2;
        switch (effect.GetType()) {
        case EffectC::TYPE_STEP_BASED: typeText = 1; break;
        case EffectC::TYPE_ABSOLUTE: typeText = 3; break;
        case EffectC::TYPE_COLOR: typeText = 4; break;
        case EffectC::TYPE_FOCUS: typeText = 5; break;
        default: break;
        }
        m_Grid.SetCellText(row, 2, GetText(kRowsEffectCat, typeText));
        // Mode 1 is tested first, because it means that there is no entry or exit at all, and the
        // cascade flag then has no bearing on the text.
        const auto entryExit = [](int mode, bool cascade) {
            if (mode == kEffectNoEntryExit)
                return GetText(kRowsEffectCat, 73);
            return GetText(kRowsEffectCat, cascade ? 6 : 7);
        };
        m_Grid.SetCellText(row, 3, entryExit(effect.GetEntryMode(), effect.IsEntryCascade()));
        m_Grid.SetCellText(row, 4, entryExit(effect.GetExitMode(), effect.IsExitCascade()));
        QString duration;
        // Cycles win over the duration: an effect with 3 cycles shows the count even if it has a
        // duration too. The time is shown when there are fewer than 1 cycles and the duration is
        // at least 1, and with neither the cell gets text 9.
        if (effect.GetCycles() >= 1) {
            duration = QStringLiteral("%1 %2").arg(effect.GetCycles()).arg(GetText(kRowsEffectCat, 8));
        } else if (effect.GetDuration() >= 1) {
            char time[kEffectTimeBuffer] = {};
            FormatTimeText(time, effect.GetDuration(), kEffectTimeBuffer, kEffectTimeAppend != 0);
            duration = QStringLiteral("%1 %2").arg(GetText(kRowsCat, 31), QString::fromLatin1(time));
        } else {
            duration = GetText(kRowsEffectCat, 9);
        }
        m_Grid.SetCellText(row, 5, duration);
        // An effect without steps gives null here, and its size cell stays empty. The size comes
        // from the first step alone, and the cast to int drops any fraction.
        const EffectStepC* first = effect.Steps().First();
        // A relative pattern has a scale (an absolute one has none).
        const bool scaled = first != nullptr && first->Pattern().IsRelative();
        m_Grid.SetCellText(row, 6, scaled ? QString::asprintf("%d", static_cast<int>(first->GetSize())) : QString());
    }
}

// ---- numbered object rows ----

void GridCueListC::FillNumberedRows(const ShowObjectListC* list, int listKind, bool follow, bool grammarTest)
{
    IDisplayContextC& context = DisplayServicesC::Context();
    IListRowsContextC& rows = RowsContext();
    int kind = -1;
    bool grammar = false;
    TObjectId current;
    {
        ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshNumberedRows");
        kind = context.ContextKind();
        grammar = context.IsKindFromList();
        current = context.CurrentTarget();
    }
    // The grammar test: the list works on the context's kind in mode 1 only
    // while the flag is set, in the strips only while it is clear.
    const bool test = !grammarTest || (m_Mode == MODE_FIXED ? grammar : !grammar);
    // A null list counts as an empty one, so the callers can pass on whatever the show gave them.
    if (list == nullptr) {
        ClearRows(m_HeaderRows, m_DataRows);
        return;
    }
    // Following needs the context to work on this very kind. In the fixed mode the shared
    // current-object handling does the work; in the other modes the list scrolls by itself, and
    // only when the target has changed or the grid has been laid out anew, so that scrolling by
    // hand survives ordinary refreshes.
    if (follow && test && kind == listKind) {
        if (m_Mode == MODE_FIXED) {
            SyncCurrentObject(current);
        } else if (!current.IsUnset() && (current != m_Current || m_Relayout)) {
            const int index = IndexOfNumber(*list, current.number);
            if (index >= 0)
                ScrollToEntry(index, static_cast<int>(list->Count()), true);
            // Remembered even if the number is not in the list, so the search is not repeated at
            // each refresh for the same target.
            m_Current = current;
        }
    }
    const auto& all = list->Objects();
    auto it = all.begin();
    for (int skip = 0; skip < m_TopRow && it != all.end(); ++skip)
        ++it;
    // Decides on the extra columns and also guards the cast to SubMasterC below, so listKind has
    // to be KIND_SUBMASTERS exactly when the list holds submasters.
    const bool submasters = listKind == KIND_SUBMASTERS;
    for (int k = 0; k < m_DataRows; ++k) {
        const int row = m_HeaderRows + k;
        if (it == all.end()) {
            ClearRows(row, 1);
            continue;
        }
        const ShowObjectC& object = *it->second;
        ++it;
        bool highlighted = false;
        {
            ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshNumberedRows");
            // Curves skip the kind and grammar tests and rely on the selection alone. The other
            // lists are marked only while the context works on their kind, as the same number may
            // be selected in another kind of list.
            highlighted = (listKind == KIND_CURVES || (test && kind == listKind)) &&
                          rows.IsSelectedTarget(object.GetNumber());
        }
        // These rows are marked as a whole and have no cursor cell, so MarkRow is not used.
        m_Grid.SetRowData(row, highlighted ? 1 : 2);
        m_Grid.SetCellTextColor(row, 0, highlighted ? kRowsBlack : kRowsPlainText);
        // Submasters are shown with whole numbers, 3.0 as 3. The other objects go through the
        // number formatter, which can deal with parts after the point.
        m_Grid.SetCellText(row, 0,
                           submasters ? QString::asprintf("%d", static_cast<int>(object.GetNumber()))
                                      : RowsNumberText(object.GetNumber()));
        m_Grid.SetCellText(row, 1, QString::fromUtf8(object.GetLabel()));
        if (!submasters)
            continue;
        const auto& sub = static_cast<const SubMasterC&>(object);
        m_Grid.SetCellText(row, 2, GetText(kRowsCat, sub.IsInhibitive() ? 23 : 25));
        m_Grid.SetCellText(row, 3, sub.IsIndependent() ? GetText(kRowsCat, 26) : QString());
        m_Grid.SetCellText(row, 4, FormatTime(sub.GetUpTime()));
        const int dwell = sub.GetDwellTime();
        QString dwellText;
        // The hold value -5 is itself negative, so it must be tested before the general case, or
        // it would get the text of the other negative values. Zero and above is an ordinary time.
        if (dwell == kDwellHold)
            dwellText = GetText(kRowsCat, 20);
        else if (dwell < 0)
            dwellText = GetText(kRowsCat, 27);
        else
            dwellText = FormatTime(dwell);
        m_Grid.SetCellText(row, 5, dwellText);
        m_Grid.SetCellText(row, 6, FormatTime(sub.GetDownTime()));
    }
}

void GridCueListC::RefreshSubs()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    FillNumberedRows(show != nullptr ? show->GetSubMasterList() : nullptr, KIND_SUBMASTERS, true, true);
}

void GridCueListC::RefreshPalettes()
{
    // Written at each fill and not just at layout, because the palette kind may have changed while
    // the columns stayed the same.
    m_Grid.SetCellText(1, 0, PaletteTitle(m_PaletteKind));
    FillNumberedRows(PaletteRowsList(DisplayServicesC::Context().Show(), m_PaletteKind), KIND_PALETTES, true, true);
}

void GridCueListC::RefreshPresets()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    FillNumberedRows(show != nullptr ? show->GetPresetList() : nullptr, KIND_PRESETS, true, true);
}

void GridCueListC::RefreshCurves()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    // The last argument switches the grammar test off, so the curves follow the context whether or
    // not its kind came from a list.
    FillNumberedRows(show != nullptr ? show->GetCurveList() : nullptr, KIND_CURVES, true, false);
}

// Fills two grid rows per group and chooses, group by group, between a channel cell two rows high
// and two separate lines. The merges that SetUpListRows made are the starting state, and the merge
// state left by the previous fill is checked before it is changed.
void GridCueListC::RefreshGroups()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    IListRowsContextC& rows = RowsContext();
    GroupListC* groups = nullptr;
    int kind = -1;
    TObjectId current;
    {
        ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshGroups");
        IShowDataC* show = context.Show();
        groups = show != nullptr ? show->GetGroupList() : nullptr;
        kind = context.ContextKind();
        current = context.CurrentTarget();
    }
    if (m_Mode != MODE_FIXED || groups == nullptr) {
        // Twice the data rows, since m_DataRows counts groups and each has two grid rows; clearing
        // m_DataRows would leave the lower half of the grid filled.
        ClearRows(m_HeaderRows, 2 * m_DataRows);
        return;
    }
    if (kind == KIND_GROUPS && !m_CursorMode)
        SyncCurrentObject(current);
    const auto& all = groups->Objects();
    auto it = all.begin();
    for (int skip = 0; skip < m_TopRow && it != all.end(); ++skip)
        ++it;
    const int cursorRow = m_CurrentRow - m_TopRow;
    for (int k = 0; k < m_DataRows; ++k) {
        const int row = m_HeaderRows + 2 * k;
        if (it == all.end()) {
            ClearRows(row, 2);
            continue;
        }
        const auto& group = *static_cast<const GroupC*>(it->second);
        ++it;
        bool highlighted = false;
        {
            ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshGroups");
            highlighted = kind == KIND_GROUPS && rows.IsSelectedTarget(group.GetNumber());
        }
        const int cursorColumn = k == cursorRow ? m_CurrentColumn + 1 : -1;
        // Both grid rows are marked, because the lower one has a visible cell of its own whenever
        // the channel column is split.
        for (int half = 0; half < 2; ++half)
            MarkRow(row + half, highlighted, cursorColumn, kRowsWhite);
        m_Grid.SetCellText(row, 0, RowsNumberText(group.GetNumber()));
        m_Grid.SetCellText(row, 1, QString::fromUtf8(group.GetLabel()));
        ChannelLevelListC channels;
        channels.AddChannelsOf(group.GetChannels(), !m_AltView);
        QString line1;
        QString line2;
        // Returns 0 or 1 when the text needs no second line, and can return more than 2 for long
        // texts, so the result is compared with >= 2.
        const int lines = FitChannelText(channels, line1, kGroupLine1, line2, kGroupLine2);
        constexpr int kChannelColumn = 2;
        if (lines >= 2) {
            // The split comes before the second line is written, so that the text goes into a cell
            // of its own and not into one covered by the merge.
            if (m_Grid.IsCellMerged(row, kChannelColumn))
                m_Grid.UnmergeCells(row, kChannelColumn);
            m_Grid.SetCellText(row + 1, kChannelColumn, line2);
        } else {
            // The lower cell is emptied before it is merged away. If the cells were split by an
            // earlier fill, its old second line would otherwise still be stored there.
            m_Grid.SetCellText(row + 1, kChannelColumn, QString());
            if (!m_Grid.IsCellMerged(row, kChannelColumn))
                m_Grid.MergeCells(row, kChannelColumn, row + 1, kChannelColumn);
        }
        m_Grid.SetCellText(row, kChannelColumn, line1);
    }
}

void GridCueListC::RefreshSnapshots()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    IListRowsContextC& rows = RowsContext();
    SnapshotListC* snapshots = nullptr;
    int kind = -1;
    TObjectId current;
    {
        ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshSnapshots");
        IShowDataC* show = context.Show();
        snapshots = show != nullptr ? show->GetSnapshotList() : nullptr;
        kind = context.ContextKind();
        current = context.CurrentTarget();
    }
    // The snapshot list belongs to the fixed mode; in other modes, or without a show, the rows are
    // left empty.
    if (m_Mode != MODE_FIXED || snapshots == nullptr) {
        ClearRows(m_HeaderRows, m_DataRows);
        return;
    }
    if (kind == KIND_SNAPSHOTS && !m_CursorMode)
        SyncCurrentObject(current);
    const auto& all = snapshots->Objects();
    auto it = all.begin();
    for (int skip = 0; skip < m_TopRow && it != all.end(); ++skip)
        ++it;
    const int cursorRow = m_CurrentRow - m_TopRow;
    for (int k = 0; k < m_DataRows; ++k) {
        const int row = m_HeaderRows + k;
        if (it == all.end()) {
            ClearRows(row, 1);
            continue;
        }
        const auto& snapshot = *static_cast<const SnapshotDataC*>(it->second);
        ++it;
        bool highlighted = false;
        {
            ScopedTrackedLockC guard(context.Lock(), "GridCueListC RefreshSnapshots");
            highlighted = kind == KIND_SNAPSHOTS && rows.IsSelectedTarget(snapshot.GetNumber());
        }
        MarkRow(row, highlighted, k == cursorRow ? m_CurrentColumn + 1 : -1, kRowsPlainText);
        m_Grid.SetCellText(row, 0, RowsNumberText(snapshot.GetNumber()));
        m_Grid.SetCellText(row, 1, QString::fromUtf8(snapshot.GetLabel()));
        // Monitors, Faders, Encoders, Direct Selects, Filters.
        const std::array<bool, kSnapshotFlags> flags = {snapshot.IncludesDisplays(), snapshot.IncludesFaders(),
                                                        snapshot.IncludesEncoders(), snapshot.IncludesModules(),
                                                        snapshot.IncludesNumbers()};
        for (int i = 0; i < kSnapshotFlags; ++i)
            m_Grid.SetCellText(row, 2 + i, GetText(kRowsCat, flags[static_cast<std::size_t>(i)] ? 28 : 29));
    }
}

// ---- the channel text ----

int GridCueListC::FitChannelText(const ChannelLevelListC& channels, QString& line1, int capacity1, QString& line2,
                                 int capacity2) const
{
    line1.clear();
    line2.clear();
    // The width left for the channel text after a fixed allowance. As right() is one less than
    // left() plus the width, a grid 820 pixels wide gives 819 - 219 = 600. With nothing left the
    // result is 0 and both lines are empty.
    const int limit = rect().right() - rect().left() - kFitWidthAllowance;
    if (limit <= 0)
        return 0;
    // The measured widths hold for text drawn in this font. If the shared font is not there, the
    // default font is measured instead.
    const QFont* shared = GetAppFont(kFitFontSize, kFitFontWeight, 0, 1);
    const QFontMetrics metrics(shared != nullptr ? *shared : QFont());
    const auto measure = [&metrics](const QString& text) {
        const QRect box = metrics.boundingRect(text);
        // QRect::right() lies one pixel inside the true edge, so 1 is added to get the full width.
        return box.right() - box.left() + 1;
    };
    // Each item is measured with its two leading blanks. The first item of a line is written
    // without them, so this width is taken off again there.
    const int blanks = measure(QStringLiteral("  "));
    QString* line = &line1;
    int capacity = capacity1;
    int lines = 1;
    int used = 0;
    bool firstOfLine = true;
    bool stopped = false;
    const auto writeItem = [&](const QString& item) {
        const int w = measure(item);
        if (used + w > limit) {
            if (line == &line1) {
                line = &line2;
                // Has to change together with the line pointer, as writeRun compares this capacity
                // with the length of the line being written.
                capacity = capacity2 - kFitEllipsisRoom;
                used = 0;
                firstOfLine = true;
            }
            ++lines;
        }
        used += w;
        if (firstOfLine) {
            // Drops the two separating blanks, which would indent the line; mid(2) relies on both
            // item formats below starting with exactly two.
            line->append(item.mid(2));
            used -= blanks;
            firstOfLine = false;
        } else {
            line->append(item);
        }
    };
    const auto writeRun = [&](int first, int last) {
        if (stopped)
            return;
        if (capacity - line->size() < kFitMinimumRoom) {
            if (line == &line2)
                line->append(QStringLiteral("..."));
            stopped = true;
            return;
        }
        // The ends may run downwards, hence the absolute value: 5 to 10 gives 5>10 and 10 to 5
        // gives 10>5.
        if (std::abs(last - first) > kFitRangeSpan) {
            writeItem(QStringLiteral("  %1>%2").arg(first).arg(last));
            return;
        }
        const int step = last >= first ? 1 : -1;
        // The end test stands after the write, so that the last channel is included and a run of a
        // single channel is written once, in either direction.
        for (int channel = first;; channel += step) {
            writeItem(QStringLiteral("  %1").arg(channel));
            if (channel == last)
                break;
        }
    };
    // With no channels the result is 1 and both lines are empty, which RefreshGroups treats like a
    // text that fits on one line.
    const ChannelLevelC* record = channels.FirstRecord();
    if (record == nullptr)
        return lines;
    int runFirst = record->GetChannel();
    int runLast = runFirst;
    for (record = record->Next(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        // A neighbour on either side extends the run, so descending lists are gathered too. The
        // channels 1, 2, 3, 8 make the runs 1 to 3 and 8 to 8; the channels 10 down to 5 make a
        // single run.
        if (channel == runLast + 1 || channel == runLast - 1) {
            runLast = channel;
            continue;
        }
        writeRun(runFirst, runLast);
        runFirst = runLast = channel;
    }
    // A run is written when the next one begins, so the last run is still pending when the records
    // end; without this call its channels would be lost.
    writeRun(runFirst, runLast);
    return lines;
}

// ---- the current object's row ----

int GridCueListC::FindObjectRow(const TObjectId& target) const
{
    if (target.IsUnset())
        return -1;
    IDisplayContextC& context = DisplayServicesC::Context();
    // Held to the end of the method, so the search through the show's lists runs under the one
    // lock.
    ScopedTrackedLockC guard(context.Lock(), "GridCueListC FindObjectRow");
    IShowDataC* show = context.Show();
    // Row positions exist here for the fixed mode alone, where m_ListKind says which list is on
    // show; the other modes get -1.
    if (show == nullptr || m_Mode != MODE_FIXED)
        return -1;
    const ShowObjectListC* list = nullptr;
    // The numbered kinds just pick their list and share the search at the end. Events and cues
    // return from within their cases, because their rows are not found by position in a
    // ShowObjectListC.
    switch (m_ListKind) {
    case KIND_SUBMASTERS: list = show->GetSubMasterList(); break;
    case KIND_PRESETS: list = show->GetPresetList(); break;
    case KIND_GROUPS: list = show->GetGroupList(); break;
    case KIND_EFFECTS: list = show->GetEffectList(); break;
    case KIND_SNAPSHOTS: list = show->GetSnapshotList(); break;
    case KIND_CURVES: list = show->GetCurveList(); break;
    case KIND_PALETTES: list = PaletteRowsList(show, m_PaletteKind); break;
    case KIND_SHOW_CONTROL: {
        // Events stand on the row of their number.
        ShowControlListC* lists = show->GetShowControlList();
        EventListC* events = lists != nullptr ? lists->FindOrCreate(target.list, false) : nullptr;
        if (events == nullptr || events->Events().Objects().count(target.number) == 0)
            return -1;
        // The row comes from the number and not from the position among the existing events: event
        // 5 stands on row 4 even if event 3 does not exist. The check above makes sure that the
        // event itself exists.
        return static_cast<int>(target.number) - 1;
    }
    case KIND_CUES: {
        CueListsC* lists = show->GetCueLists();
        // The number is checked against the valid range before the lookup, so an unset or foreign
        // m_CueList ends in -1.
        const CueListC* cues =
            lists != nullptr && m_CueList >= FIRST_CUE_LIST && m_CueList <= LAST_CUE_LIST
                ? lists->FindOrCreate(m_CueList, false)
                : nullptr;
        if (cues == nullptr)
            return -1;
        // The search runs over the entries and not over the cues, because a cue and its parts are
        // separate entries. The index of the entry is the row returned.
        const std::vector<EntryC> entries = Entries(*cues);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Zero and negative part numbers both mean no part, so an entry with part 0 matches a
            // target with part -1. Positive parts must be equal.
            const double part = entries[i].part;
            if (entries[i].cue->GetNumber() == target.number &&
                (part == target.part || (part <= 0.0 && target.part <= 0.0)))
                return static_cast<int>(i);
        }
        return -1;
    }
    default: return -1;
    }
    // Also covers a list the show does not have, which counts as not found.
    return list != nullptr ? IndexOfNumber(*list, target.number) : -1;
}

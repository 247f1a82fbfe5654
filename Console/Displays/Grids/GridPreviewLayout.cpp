// The blind spreadsheet's column entries, its rows and columns by the
// widget's size, and its two header rows.

#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>

namespace {

const QColor kVlText(165, 155, 170);
const QColor kVlBlack(0, 0, 0);
// Rebuild keeps this parameter number even while its category is hidden, so hiding the intensity
// group still leaves a level column.
constexpr int kVlIntensity = 1;
// Fonts and margins of the grid's tables.
constexpr int kVlBoldFont = 2;
// Font numbers follow the order in which SetUpGrid adds them: 2 is size 11 bold and 4 is size 8
// normal.
constexpr int kVlSmallFont = 4;
constexpr int kVlLabelMargins = 1;
// Captions (text category 9) by workspace mode 1..4.
constexpr int kVlTexts = 9;
// Indexed by mode minus one, so mode 3 takes entry 2, text 58.
constexpr std::array<int, 4> kVlCaptions = {40, 62, 58, 60};

// Channels are numbered from 1. A count of 0, which ChannelCount gives when there is no show or no
// settings, makes every channel invalid.
bool VlValidChannel(int channel, int count) { return channel >= 1 && channel <= count; }

} // namespace

// Builds one entry per channel and shown parameter, ordered by channel, then category, then
// parameter number. WriteHeaders relies on a channel's entries being adjacent when it merges their
// header cells. It touches only the entries; the grid follows at the next BuildLayout, which
// m_RefreshPending forces to lay out anew.
void GridPreviewSpreadsheetC::Rebuild(const std::set<int>& parameters)
{
    m_Parameters = parameters;
    ++m_RebuildCount;
    m_Entries.clear();
    m_RefreshPending = true;
    // Must come before the walk below, which starts from this list's first channel and steps
    // through it. In cursor mode the call leaves the list as it is.
    TakeChannelList();
    IShowDataC* show = DisplayServicesC::Context().Show();
    const int count = ChannelCount();
    // Without a list the walk covers channels 1 to count one by one.
    int channel = m_ChannelList != nullptr ? m_ChannelList->FirstChannelNumber() : 1;
    ChannelLevelListC single(LEVEL_KIND_NONE);
    std::array<std::vector<int>, CATEGORY_GROUPS> byCategory;
    while (channel >= 1 && channel <= count) {
        single.Clear();
        // The scratch list holds just this channel, so the types found below belong to it alone.
        single.FindChannel(channel, true);
        const std::unique_ptr<IntMapC> inUse = ParameterTypesInUse(&single, show);
        // A null result gives the channel no columns, and the walk goes on with the next one.
        if (inUse != nullptr) {
            // The groups are shared by the whole walk and must be emptied, or the previous
            // channel's parameters would appear again under this one.
            for (std::vector<int>& group : byCategory)
                group.clear();
            // The records are keyed by parameter number, ascending.
            for (const auto& [parameter, type] : inUse->Records()) {
                if (parameters.count(parameter) == 0)
                    continue;
                const int category = CategoryIndexOf(type.GetCategory());
                const bool kept = category == CATEGORY_INTENSITY && parameter == kVlIntensity;
                if (m_Hidden[static_cast<std::size_t>(category)] && !kept)
                    continue;
                byCategory[static_cast<std::size_t>(category)].push_back(parameter);
            }
            // Going group by group puts category before parameter number: with parameter 9 in
            // category 3 and parameter 12 in category 2, 12 comes first.
            for (int category = CATEGORY_INTENSITY; category < CATEGORY_GROUPS; ++category) {
                for (int parameter : byCategory[static_cast<std::size_t>(category)])
                    m_Entries.push_back({channel, parameter, category});
            }
        }
        // The walk ends at the first number outside 1..count, whether the list or the plain
        // counting produced it.
        channel = m_ChannelList != nullptr ? m_ChannelList->NextChannelNumber(channel) : channel + 1;
    }
    m_RefreshPending = true;
}

// Gives an empty caption outside the four blind modes, which also keeps the table index within
// 0..3.
QString GridPreviewSpreadsheetC::Caption() const
{
    const int mode = DisplayServicesC::Workspace().GetChannelDisplayMode();
    if (mode < MODE_BLIND_CUE || mode > MODE_BLIND_PRESET)
        return {};
    return GetText(kVlTexts, kVlCaptions[static_cast<std::size_t>(mode - 1)]);
}

// Lays out the grid when a refresh is pending, and rewrites the channel numbers and their
// selection tags on each call that gets past the size check. A widget too low for one data row
// leaves the grid without rows and returns early with the counts and scroll position at zero.
void GridPreviewSpreadsheetC::BuildLayout(const ContextViewC& view)
{
    const int mode = DisplayServicesC::Workspace().GetChannelDisplayMode();
    // Selection marks and target follow the context only while it is in this display's mode.
    // Otherwise m_Target keeps its last value, so the grid goes on showing the object it had.
    m_Marking = view.kind == mode;
    if (m_Marking)
        m_Target = view.target;
    if (m_RefreshPending) {
        m_Grid.SetUpdatesEnabled(false);
        m_Grid.DeleteAllRows();
        m_Tags.clear();
        // Entries from the left column onwards. With 10 entries and m_LeftColumn 7 there are 3, so
        // no more than 3 channel columns are made even if the width has room for 8.
        const int remaining = std::max(0, static_cast<int>(m_Entries.size()) - std::max(m_LeftColumn, 0));
        // The division drops a partly fitting column, and the lower bound of 0 covers a widget
        // narrower than the label column.
        const int columns = std::clamp((width() - LABEL_COLUMN_WIDTH) / CHANNEL_COLUMN_WIDTH, 0, remaining);
        m_Grid.InsertColumn(0, LABEL_COLUMN_WIDTH, 0, GridCellC::kUnset, Qt::transparent, kVlBlack, kVlBoldFont);
        m_Grid.SetColumnMargins(0, kVlLabelMargins);
        for (int column = 1; column <= columns; ++column)
            m_Grid.InsertColumn(column, CHANNEL_COLUMN_WIDTH, 0, Qt::AlignCenter, Qt::transparent, Qt::transparent,
                                GridCellC::kUnset);
        m_Grid.InsertRow(0, ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, kVlBlack, kVlBoldFont);
        m_Grid.SetCellTextColor(0, 0, kVlText);
        m_Grid.InsertRow(1, ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, Qt::transparent, m_CaptionFont);
        m_Grid.SetCellTextColor(1, 0, kVlText);
        m_Grid.SetCellText(1, 0, Caption());
        m_FirstDataRow = HEADER_ROWS;
        const int room = height() - HEADER_ROOM;
        // Zero m_VisibleDataRows makes RefreshElement skip the fill, which would otherwise write
        // to rows that are gone.
        if (room < ROW_HEIGHT) {
            m_Grid.DeleteAllRows();
            m_VisibleDataRows = 0;
            m_VisibleRows = 0;
            m_TopRow = 0;
            m_VisibleColumns = 0;
            m_LeftColumn = 0;
            // Set together with m_LeftColumn so that the next RefreshElement doesn't take the
            // reset for a scroll.
            m_PreviousLeftColumn = 0;
            m_Grid.SetUpdatesEnabled(true);
            return;
        }
        const int rows = room / ROW_HEIGHT;
        m_VisibleDataRows = rows;
        m_VisibleRows = rows;
        for (int i = 0; i < rows; ++i) {
            const int row = m_FirstDataRow + i;
            m_Grid.InsertRow(row, ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, Qt::transparent, GridCellC::kUnset);
            m_Grid.SetCellSubTextAlignment(row, 0, Qt::AlignRight | Qt::AlignVCenter);
        }
        m_Grid.InsertRow(m_FirstDataRow + rows, SPACER_HEIGHT, Qt::AlignCenter, Qt::transparent, Qt::transparent,
                         GridCellC::kUnset);
        // Leaves out the label column 0. WriteHeaders loops over this count, so it has to be set
        // before that call.
        m_VisibleColumns = m_Grid.GetColumnCount() - 1;
        if (m_Interactive && m_VisibleColumns == 0) {
            m_LeftColumn = 0;
            m_PreviousLeftColumn = 0;
        }
        m_Grid.SetUpdatesEnabled(true);
        WriteHeaders();
    }
    // The channel numbers and their selection, on every refresh.
    IDisplayContextC& context = DisplayServicesC::Context();
    const int count = ChannelCount();
    // Held to the end of the loop because the selection lists are used through pointers into the
    // context.
    ScopedTrackedLockC lock(context.Lock(), "GridPreviewSpreadsheetC BuildLayout");
    const ChannelLevelListC* selection = context.Selection();
    const ChannelLevelListC* last = context.LastSelection();
    for (int j = 1; j <= m_VisibleColumns; ++j) {
        const ColumnEntryC* entry = GetColumnEntry(m_LeftColumn + j - 1);
        // The cell and its tag are both cleared, so a number or mark from an earlier refresh
        // doesn't stay behind.
        if (entry == nullptr || !VlValidChannel(entry->channel, count)) {
            m_Grid.SetCellText(0, j, QString());
            SetCellTag(0, j, 0);
            continue;
        }
        m_Grid.SetCellText(0, j, QStringLiteral("%1").arg(entry->channel));
        // The current selection wins over the last one. The device flag is added on top, so a
        // selected device channel gets HEAD_SELECTED + HEAD_DEVICE.
        int tag = 0;
        if (m_Marking && selection != nullptr && selection->FindChannel(entry->channel) != nullptr)
            tag = HEAD_SELECTED;
        else if (m_Marking && last != nullptr && last->FindChannel(entry->channel) != nullptr)
            tag = HEAD_LAST_SELECTED;
        if (!context.IsConventional(entry->channel))
            tag += HEAD_DEVICE;
        SetCellTag(0, j, tag);
    }
}

// Merges the channel cells of row 0 over adjacent columns of the same channel and writes the
// parameter names into row 1. The channel numbers themselves come from BuildLayout afterwards.
void GridPreviewSpreadsheetC::WriteHeaders()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    const int count = ChannelCount();
    int runStart = 0;
    // Runs one step past the last column; the null entry there closes the final run. For channels
    // 5, 5, 5, 8 the step at i = 3 merges grid columns 1 to 3, and the step at i = 4 finds a run
    // of length 1 and merges nothing.
    for (int i = 0; i <= m_VisibleColumns; ++i) {
        const ColumnEntryC* entry = i < m_VisibleColumns ? GetColumnEntry(m_LeftColumn + i) : nullptr;
        const ColumnEntryC* first = GetColumnEntry(m_LeftColumn + runStart);
        const bool sameRun = entry != nullptr && first != nullptr && VlValidChannel(entry->channel, count) &&
                             entry->channel == first->channel;
        if (!sameRun) {
            const int length = i - runStart;
            if (length > 1 && first != nullptr && VlValidChannel(first->channel, count)) {
                m_Grid.MergeCells(0, runStart + 1, 0, runStart + length);
                m_Grid.SetCellAlignment(0, runStart + 1, Qt::AlignCenter);
            }
            // The column that broke the run starts the next one.
            runStart = i;
        }
        if (entry == nullptr)
            continue;
        // The + 1 skips the label column.
        m_Grid.SetCellFont(1, i + 1, kVlSmallFont);
        m_Grid.SetCellText(1, i + 1, ParameterDisplayName(show, entry->parameter));
    }
}

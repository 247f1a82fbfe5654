// The parameter grid's columns, rows, header texts and packed panes.

#include "Console/Displays/Grids/GridParamDisplayC.h"

#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Grids/PatchLookup.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>

namespace {

// Decides which parameter columns exist, how many rows and columns fit, what the two header rows
// say, and how channels are split over stacked panes. BuildParameterColumns fills m_Columns and
// the first index and count of each category, then sets m_LayoutDirty; BuildLayout needs that flag
// to rebuild the grid, and WriteHeaderTexts labels the columns it inserted. LayoutPackedPanes
// gathers neighbouring channels with equal parameter sets and gives each group to a child display,
// which gets its own columns and layout. In m_Columns a positive value is a parameter number and 0
// a summary column.
const QColor kPlText(165, 155, 170);
constexpr int kPlIntensity = 1;
constexpr int kPlSummary = 0;
// Texts of category 9: the category heads and the channel column's head.
constexpr int kPlTexts = 9;
// Indexed by category group, so the order must follow the CATEGORY_ constants.
constexpr std::array<int, CATEGORY_GROUPS> kPlCategoryTexts = {47, 44, 45, 46};
constexpr int kPlTextChannel = 119;
// Fonts and margins of the grid's tables.
constexpr int kPlChannelFont = 3;
constexpr int kPlSmallFont = 5;
constexpr int kPlChannelMargins = 1;
constexpr int kPlFifthMargins = 2;
constexpr int kPlNoMargins = 0;
constexpr int kPlMarkMargins = 11;
constexpr int kPlMarkFifthMargins = 12;

// An unknown parameter gives -1, which matches no category, so it gets no column.
int CategoryGroupOf(const ParameterTypeTableC& types, int parameter)
{
    const ParameterTypeC* type = types.Find(parameter);
    return type != nullptr ? CategoryIndexOf(type->GetCategory()) : -1;
}

} // namespace

// The outer loop runs over categories and the inner one over the sorted set, so columns are
// grouped by category and ascend within it. If 1 is intensity, 2 and 9 are focus and 5 is colour,
// the order is 1, 2, 9, 5. Scrolling starts again at the left.
void GridParamDisplayC::BuildParameterColumns(const std::set<int>& parameters)
{
    m_ParameterSet = parameters;
    m_LeftColumn = 0;
    m_Columns.clear();
    m_CategoryFirst.fill(-1);
    m_CategoryCount.fill(0);
    IShowDataC* show = DisplayServicesC::Context().Show();
    const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    if (types != nullptr) {
        const int mode = DisplayServicesC::Workspace().GetChannelDisplayMode();
        // In the other modes the collapse flags are ignored and the parameters stay listed one by
        // one. FillRows writes summaries for these same three views only.
        const bool mayCollapse = mode == MODE_BLIND_CUE || mode == MODE_BLIND_PRESET || mode == MODE_LIVE;
        for (int category = CATEGORY_INTENSITY; category < CATEGORY_GROUPS; ++category) {
            const auto k = static_cast<std::size_t>(category);
            // A collapsed category gets its column even if the set holds none of its parameters.
            if (mayCollapse && m_CategoryCollapsed[k]) {
                m_CategoryFirst[k] = static_cast<int>(m_Columns.size());
                m_CategoryCount[k] = 1;
                // Collapsed intensity still shows the real intensity parameter, so its cells are
                // filled as ordinary levels.
                m_Columns.push_back(category == CATEGORY_INTENSITY ? kPlIntensity : kPlSummary);
                continue;
            }
            for (int parameter : parameters) {
                if (CategoryGroupOf(*types, parameter) != category)
                    continue;
                // The index is taken before the push, at the first hit only. A category without
                // parameters keeps first -1 and count 0.
                if (m_CategoryCount[k] == 0)
                    m_CategoryFirst[k] = static_cast<int>(m_Columns.size());
                ++m_CategoryCount[k];
                m_Columns.push_back(parameter);
            }
        }
    }
    m_LayoutDirty = true;
}

void GridParamDisplayC::BuildLayout()
{
    if (!m_LayoutDirty)
        return;
    m_Grid.SetUpdatesEnabled(false);
    m_Grid.DeleteAllRows();
    // The styles are stored by row and column of the old layout and would land on the wrong cells
    // of the new one.
    m_CellStyles.clear();
    m_Grid.InsertColumn(0, CHANNEL_COLUMN_WIDTH, 0, Qt::AlignCenter, Qt::transparent, kPlText, kPlChannelFont);
    m_Grid.SetColumnMargins(0, kPlChannelMargins);
    // Only whole columns are counted, and never more than exist: room for 7 with 5 in m_Columns
    // gives 5. A display narrower than the channel column gives 0.
    const int p = std::clamp((width() - CHANNEL_COLUMN_WIDTH) / PARAMETER_COLUMN_WIDTH, 0,
                             static_cast<int>(m_Columns.size()));
    for (int column = 1; column <= p; ++column)
        m_Grid.InsertColumn(column, PARAMETER_COLUMN_WIDTH, 0, Qt::AlignCenter, Qt::transparent, kPlText, -1);
    m_Grid.InsertRow(0, ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, kPlText, m_CategoryFont);
    m_Grid.SetCellMargins(0, 0, kPlNoMargins);
    m_Grid.SetCellFont(0, 0, kPlSmallFont);
    m_Grid.InsertRow(1, ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, kPlText, m_NameFont);
    m_Grid.SetCellText(1, 0, GetText(kPlTexts, kPlTextChannel));
    m_Grid.SetCellTextColor(1, 0, kPlText);
    m_Grid.SetCellFont(1, 0, m_NameFont);

    const int h = height() - TABLE_ROOM;
    int rows = 0;
    // A pane takes as many single rows as fit, while the full grid takes whole blocks: room for
    // two and a half blocks gives two.
    if (IsPane())
        rows = h < ROW_HEIGHT ? 0 : h / ROW_HEIGHT;
    else
        rows = h < BLOCK_HEIGHT ? 0 : (h / BLOCK_HEIGHT) * BLOCK_ROWS;
    // Stored before the early exit, so that a fill after it loops over no channel rows.
    m_ChannelRows = rows;
    if (rows == 0) {
        m_VisibleRows = 0;
        m_VisibleColumns = 0;
        // Updates were switched off at the start, so this exit has to switch them on again just as
        // the normal one does.
        m_Grid.SetUpdatesEnabled(true);
        return;
    }
    const int columns = m_Grid.GetColumnCount();
    for (int i = 0; i < rows; ++i) {
        const int row = m_FirstChannelRow + i;
        // The last row of each block has its own height and margins; panes have no blocks and
        // therefore no such row.
        const bool fifth = !IsPane() && i % BLOCK_ROWS == BLOCK_ROWS - 1;
        m_Grid.InsertRow(row, fifth ? FIFTH_ROW_HEIGHT : ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, kPlText, -1);
        if (fifth) {
            for (int column = 0; column < columns; ++column)
                m_Grid.SetCellMargins(row, column, kPlFifthMargins);
        }
        // The channel mark stands right of the channel number.
        m_Grid.SetCellSubTextMargins(row, 0, fifth ? kPlMarkFifthMargins : kPlMarkMargins);
    }
    // One extra row below the channels. FillRows stops at m_ChannelRows and does not write to it.
    m_Grid.InsertRow(m_FirstChannelRow + rows, CLOSING_ROW_HEIGHT, Qt::AlignCenter, Qt::transparent, kPlText, -1);
    m_VisibleRows = rows;
    m_VisibleColumns = p;
    m_Grid.SetUpdatesEnabled(true);
}

// Works on the columns present in the grid, so it has to run after BuildLayout, and again when
// m_LeftColumn changes.
void GridParamDisplayC::WriteHeaderTexts()
{
    IShowDataC* show = DisplayServicesC::Context().Show();
    const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    const int p = m_Grid.GetColumnCount() - 1;
    const int left = std::max(m_LeftColumn, 0);
    for (int k = 1; k <= p; ++k) {
        const int idx = left + k - 1;
        const int parameter = idx < static_cast<int>(m_Columns.size()) ? m_Columns[static_cast<std::size_t>(idx)] : -1;
        const QString name = parameter > 0 ? ParameterDisplayName(show, parameter) : QString();
        QString head;
        bool intensityHead = false;
        for (int category = CATEGORY_INTENSITY; category < CATEGORY_GROUPS; ++category) {
            // The head stands above the first column of its category. The count test keeps empty
            // categories out.
            if (idx == m_CategoryFirst[static_cast<std::size_t>(category)] &&
                m_CategoryCount[static_cast<std::size_t>(category)] > 0) {
                head = GetText(kPlTexts, kPlCategoryTexts[static_cast<std::size_t>(category)]);
                intensityHead = category == CATEGORY_INTENSITY;
                break;
            }
        }
        // If a category's first column is scrolled off to the left, the first visible column
        // repeats its head. For a category starting at index 3 with m_LeftColumn 5, no first index
        // matches, so the head comes from the parameter itself.
        if (head.isEmpty() && k == 1 && parameter > 0 && types != nullptr) {
            const int category = CategoryGroupOf(*types, parameter);
            if (category >= 0)
                head = GetText(kPlTexts, kPlCategoryTexts[static_cast<std::size_t>(category)]);
        }
        m_Grid.SetCellText(0, k, head);
        // Above the first intensity column the category head already says everything, so the name
        // below it stays blank.
        m_Grid.SetCellText(1, k, intensityHead ? QString() : name);
        m_Grid.SetCellFont(1, k, kPlSmallFont);
    }
}

// Gathers the parameters over all patch entries of the channel. False means no patch or a channel
// below 1; a channel without entries still returns true, with intensity alone in the set.
bool GridParamDisplayC::ParameterSetOf(int channel, std::set<int>& out) const
{
    out.clear();
    IShowDataC* show = DisplayServicesC::Context().Show();
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    if (patch == nullptr || channel < 1)
        return false;
    out.insert(kPlIntensity);
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
    for (auto it = range.first; it != range.second; ++it) {
        const FixtureModeC* mode = it->second->GetFixtureMode();
        if (mode == nullptr)
            continue;
        for (const FixtureParameterC& slot : mode->m_parameters) {
            for (const FixtureFunctionC& function : slot.m_functions.Functions()) {
                // Type 0 must stay out of the set, because 0 in m_Columns means a summary column.
                if (function.m_parameterType != 0)
                    out.insert(static_cast<int>(function.m_parameterType));
            }
        }
    }
    return true;
}

// Runs for each pane at every packed layout. Copying the collapse flags afresh matters, since
// LayoutPackedPanes then switches some of them off in single panes.
void GridParamDisplayC::CopyOptionsTo(GridParamDisplayC& pane) const
{
    pane.m_PaneRows.fill(0);
    pane.m_LeftColumn = 0;
    pane.m_CurrentColumn = 0;
    pane.SetLiveFlexiMode(m_LiveFlexiMode);
    pane.SetBlindFlexiMode(m_BlindFlexiMode);
    pane.m_CategoryCollapsed = m_CategoryCollapsed;
    pane.m_AltView1 = m_AltView1;
    pane.m_AltView2 = m_AltView2;
}

void GridParamDisplayC::ColumnsForPane(const std::set<int>& set, std::set<int>& out) const
{
    out.clear();
    const int mode = DisplayServicesC::Workspace().GetChannelDisplayMode();
    // These modes show the full set; the others are narrowed to one category below.
    if (mode == MODE_BLIND_CUE || mode == MODE_BLIND_PRESET || mode == MODE_LIVE || mode == MODE_PARK) {
        out = set;
        return;
    }
    IShowDataC* show = DisplayServicesC::Context().Show();
    const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    if (types == nullptr)
        return;
    // Submasters show intensity only; a palette its kind's category.
    const int wanted =
        mode == MODE_BLIND_SUBMASTER ? CATEGORY_INTENSITY : DisplayServicesC::Workspace().GetChannelDisplayCategory() - 1;
    for (int parameter : set) {
        if (CategoryGroupOf(*types, parameter) == wanted)
            out.insert(parameter);
    }
}

// Works in two passes. The first only counts: it deals the channels from the top one onwards to
// panes until the height or the panes run out. The second sizes, fills and shows the panes with
// rows and hides the rest.
void GridParamDisplayC::LayoutPackedPanes()
{
    TakeChannelList();
    for (std::size_t i = 0; i < m_Panes.size(); ++i) {
        m_PaneRows[i] = 0;
        if (m_Panes[i] != nullptr)
            CopyOptionsTo(*m_Panes[i]);
    }
    const int h = height();
    const int count = ChannelCount();
    std::array<std::set<int>, MAX_PANES> sets;
    int used = 0;
    int pane = -1;
    std::set<int> set;
    for (int ch = GetTopChannel(); ch >= 1 && ch <= count; ch = NextChannel(ch)) {
        if (!ParameterSetOf(ch, set))
            break;
        // The first channel opens pane 0 without a height check, so even a very low display gets
        // one row.
        if (pane < 0) {
            pane = 0;
            if (m_Panes[0] == nullptr)
                break;
            sets[0] = set;
            m_PaneRows[0] = 1;
            continue;
        }
        auto& rows = m_PaneRows[static_cast<std::size_t>(pane)];
        // Only neighbouring channels share a pane. Sets A, A, B, A give three panes with 2, 1 and
        // 1 rows, not two.
        if (set == sets[static_cast<std::size_t>(pane)]) {
            // The variable used holds the height of the finished panes only, so the current pane
            // is added with the new row included.
            if (used + (rows + 1) * ROW_HEIGHT + TABLE_ROOM > h)
                break;
            ++rows;
            continue;
        }
        // A further pane needs the minimum height, a free index and an existing child display. The
        // index test must come before the array access, or the last pane would read past the end.
        if (used + rows * ROW_HEIGHT + TABLE_ROOM + PANE_MIN_HEIGHT > h || pane + 1 >= MAX_PANES ||
            m_Panes[static_cast<std::size_t>(pane) + 1] == nullptr)
            break;
        used += rows * ROW_HEIGHT + TABLE_ROOM;
        ++pane;
        sets[static_cast<std::size_t>(pane)] = set;
        m_PaneRows[static_cast<std::size_t>(pane)] = 1;
    }

    m_VisibleRows = 0;
    m_VisibleColumns = 0;
    m_MaxPaneColumns = 0;
    int y = 0;
    for (std::size_t i = 0; i < m_Panes.size(); ++i) {
        GridParamDisplayC* table = m_Panes[i];
        if (table == nullptr)
            continue;
        const int rows = m_PaneRows[i];
        if (rows == 0) {
            table->hide();
            table->m_TopRow = 0;
            continue;
        }
        table->setGeometry(0, y, width(), rows * ROW_HEIGHT + TABLE_ROOM);
        // m_VisibleRows still counts only the rows of the panes above, so this must come before
        // the addition below. With m_TopRow 10 and a first pane of 3 rows, the second pane starts
        // at 13.
        table->m_TopRow = m_TopRow + m_VisibleRows;
        table->m_ChannelList = m_ChannelList;
        m_VisibleRows += rows;
        IShowDataC* show = DisplayServicesC::Context().Show();
        const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
        // A collapsed category that this pane's channels lack would still get an empty summary
        // column, so its flag is dropped in the pane. Intensity is left out because each set
        // contains it.
        for (int category = CATEGORY_FOCUS; category < CATEGORY_GROUPS; ++category) {
            const bool any = types != nullptr && std::any_of(sets[i].begin(), sets[i].end(), [&](int parameter) {
                                 return CategoryGroupOf(*types, parameter) == category;
                             });
            if (!any)
                table->m_CategoryCollapsed[static_cast<std::size_t>(category)] = false;
        }
        std::set<int> columns;
        ColumnsForPane(sets[i], columns);
        table->BuildParameterColumns(columns);
        table->m_LayoutDirty = true;
        table->show();
        // Comes after geometry, top row, channel list and columns are set, since the pane's layout
        // depends on them.
        table->RefreshElement();
        // Read after the refresh, which brings the pane's count up to date. The second maximum
        // takes all columns of the widest pane, including those that do not fit.
        m_VisibleColumns = std::max(m_VisibleColumns, table->m_VisibleColumns);
        m_MaxPaneColumns = std::max(m_MaxPaneColumns, static_cast<int>(table->m_Columns.size()));
        y += rows * ROW_HEIGHT + TABLE_ROOM;
    }
}

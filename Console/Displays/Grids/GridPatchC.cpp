/*
 * Shows the patch as a spreadsheet in a QGridControl and keeps it in step with the window size,
 * reload notices and the cursor keys. A resize or reload leads to RefreshElement, which rebuilds
 * the rows through BuildLayout when m_RebuildRequested is set and then fills them. The fill writes
 * texts into the grid and one number per cell into m_Tags; the two drawing slots turn those
 * numbers into skins and colours. Cursor mode holds back reload notices and keeps the channel list
 * as it is, while Return turns the cursor cell into a command text.
 */
#include "Console/Displays/Grids/GridPatchC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IPatchGridContextC.h"
#include "Console/Displays/Grids/GridSetUp.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

const QColor kGpText(165, 155, 170);
const QColor kGpPanel(15, 25, 35);
const QColor kGpHighlight(199, 139, 7);

constexpr int kGpTexts = 23;

// Frame, param1..param10, line, channel.
// After the shared box skins.
constexpr std::array<GridSkinFileC, 1> kGpOwnSkins = {{
    {":/images/gridparam/channel.png", 12, 0, 0, 12, 6},
}};
// LoadSkins writes the two lists one behind the other into m_Skins, and GpSkin names the slots by
// position. With one own skin the assertion forces 12 shared ones, which puts the channel icons
// into slot 12 (GP_CHANNEL). A skin added to either list moves these slots, so the enum has to
// follow.
static_assert(kGridBoxSkins.size() + kGpOwnSkins.size() == GridPatchC::SKIN_COUNT);
enum GpSkin { GP_FRAME = 0, GP_PARAM1 = 1, GP_LINE = 11, GP_CHANNEL = 12 };

// Fonts 1..4: Arial 12 bold, 12 normal, 11 bold, 11 normal.
constexpr std::array<std::array<int, 2>, 4> kGpFonts = {{{12, 3}, {12, 1}, {11, 3}, {11, 1}}};
// Font numbers count from 1 in the order of kGpFonts: 3 is {11, 3} and 4 is {11, 1}.
constexpr int kGpKeyFont = 3;
constexpr int kGpDefaultFont = 4;
// Margins 1..3: left, right.
constexpr std::array<std::array<int, 2>, 3> kGpMargins = {{{4, 4}, {0, 80}, {10, 10}}};
// Counted from 1 as well, so 3 is the pair {10, 10}.
constexpr int kGpKeyMargins = 3;

constexpr int kGpAlignLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kGpAlignRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kGpAlignCentre = Qt::AlignCenter;

// One column of one view: the view it belongs to, its grid column, its share of the width and the
// number of its caption in the text table.
struct GpColumnC {
    int view;
    int column;
    int share;
    int caption;
};
// The shares of each view add up to 100, for instance 30 + 30 + 13 + 13 + 14 in view 11. A column
// added here also needs its place in PlaceOf and its word in the table of OnReturn.
constexpr std::array<GpColumnC, 21> kGpViewColumns = {{
    {11, 5, 30, 1},   {11, 6, 30, 7},   {11, 7, 13, 35},  {11, 8, 13, 36},  {11, 9, 14, 10},  {12, 5, 14, 31},
    {12, 6, 20, 1},   {12, 7, 11, 38},  {12, 8, 11, 39},  {12, 9, 11, 11},  {12, 10, 11, 41}, {12, 11, 11, 42},
    {12, 12, 11, 43}, {13, 5, 14, 31},  {13, 6, 20, 1},   {13, 7, 11, 45},  {13, 8, 11, 46},  {13, 9, 11, 47},
    {13, 10, 11, 48}, {13, 11, 11, 49}, {13, 12, 11, 16},
}};
// Group captions: view, first and last column, text.
constexpr std::array<std::array<int, 4>, 7> kGpGroups = {{{11, 5, 6, 32},
                                                          {11, 7, 9, 34},
                                                          {12, 7, 8, 37},
                                                          {12, 9, 12, 40},
                                                          {13, 7, 11, 44}}};
constexpr int kGpTextChan = 30;
constexpr int kGpTextAddress = 6;
// Columns 0 to 4 are the same in each view and have a fixed width; the view columns get a share
// instead.
constexpr int kGpCommonWidths[5] = {10, 8, 8, 130, 130};

// Cursor column 0 is grid column 4 (COL_OTHER_KEY), so 3 cursor columns reach up to grid column 6
// and 9 reach up to column 12.
constexpr int kGpCursorColumnsPatch = 3;
constexpr int kGpCursorColumnsOther = 9;

// Place of a view column in its group: alone, left end, right end, middle.
enum GpPlace { GP_ALONE = 0, GP_LEFT = 1, GP_RIGHT = 2, GP_MIDDLE = 3 };

} // namespace

IPatchGridContextC& PatchGridContext()
{
    // One static object for all callers, so grids without a suitable display context still share a
    // single row map. The cast runs on each call and therefore picks up a context installed later.
    static IPatchGridContextC none;
    auto* context = dynamic_cast<IPatchGridContextC*>(&DisplayServicesC::Context());
    return context != nullptr ? *context : none;
}

GridPatchC::GridPatchC(QWidget* parent)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_Grid(this)
    , m_FlexiInfo(&m_FlexiSource, this, DisplayServicesC::Current().notifier)
{
    LoadSkins();
    IShowDataC* show = DisplayServicesC::Context().Show();
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    // A provisional value: the channel count stands for the row count until CountRows runs, and it
    // is 0 without a show or its settings.
    m_RowCount = settings != nullptr ? settings->GetNumberOfChannels() : 0;
    SetUpGrid();
    connect(&m_Grid, &QGridControl::drawCustomBackground, this, &GridPatchC::drawCustomBackground);
    connect(&m_Grid, &QGridControl::drawCustomCellBackground, this, &GridPatchC::drawCustomCellBackground);
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_RELOAD);
    ResetRowMap();
    m_FlexiInfo.SetFlexiMode(FLEXI_ALL);
    RefreshElement();
}

GridPatchC::~GridPatchC()
{
    // The members, m_Grid among them, outlive this body, so the drawing slots are cut off before
    // anything is torn down.
    disconnect(&m_Grid, nullptr, this, nullptr);
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

void GridPatchC::LoadSkins()
{
    LoadGridSkins(kGridBoxSkins, m_Skins.data());
    LoadGridSkins(kGpOwnSkins, m_Skins.data() + kGridBoxSkins.size());
}

void GridPatchC::SetUpGrid()
{
    m_Grid.SetTextColor(kGpText);
    m_Grid.SetBackgroundColor(Qt::transparent);
    m_Grid.SetDefaultRowHeight(ROW_HEIGHT);
    m_Grid.SetStaticLayout(true);
    AddArialFonts(m_Grid, kGpFonts);
    m_Grid.SetDefaultFont(kGpDefaultFont);
    for (const auto& margins : kGpMargins)
        m_Grid.AddMargins(new MarginsC(margins[0], margins[1], 0, 0));
}

bool GridPatchC::IsInDisplay() const { return qobject_cast<const DisplayC*>(parentWidget()) != nullptr; }

void GridPatchC::ResetRowMap()
{
    // Every grid's reload sets the plain keys back to no entry; only the
    // interactive one puts entries in again.
    IPatchGridContextC::RowMapC& rows = PatchGridContext().RowMap();
    // Assigning through the index also creates missing keys, which brings back the addresses that
    // CountRowsByAddress erased under longer entries. Keys with a half are not touched here.
    for (int address = 1; address <= HIGHEST_ROW_ADDRESS; ++address)
        rows[address] = nullptr;
}

int GridPatchC::GetHorzCount() const
{
    return m_ViewMode == VIEW_PATCH ? kGpCursorColumnsPatch : kGpCursorColumnsOther;
}

void GridPatchC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    m_Grid.setGeometry(0, 0, width(), height());
    // The number of data rows follows from the height, so new texts alone are not enough; the
    // layout has to be built again.
    m_RebuildRequested = true;
    RefreshElement();
    if (m_Interactive && IsInDisplay())
        DisplayServicesC::Context().UpdateLinkedDisplay(qobject_cast<DisplayC*>(parentWidget()));
}

void GridPatchC::DoRefresh()
{
    // The cursor is held as a row index, so a reload at this point could put a different entry
    // under it.
    if (m_CursorMode)
        return;
    const std::vector<int>& kinds = ChangedKinds();
    if (std::find(kinds.begin(), kinds.end(), KIND_RELOAD) != kinds.end())
        Reload(true);
}

// Leaves its result in m_ChannelList, which FirstChannel and NextChannel walk. A null list makes
// them walk channel 0 and all channels of the show instead.
ChannelLevelListC* GridPatchC::FetchChannelList()
{
    if (m_FlexiMode != m_FlexiInfo.GetFlexiMode())
        m_FlexiInfo.SetFlexiMode(m_FlexiMode);
    m_ChannelList = m_FlexiMode == FLEXI_ALL || m_FlexiMode == FLEXI_ADDRESSES ? nullptr
                                                                              : m_FlexiInfo.GetFlexiList(m_FlexiMode);
    return m_ChannelList;
}

// Works in a fixed order: it notes the old target, resets the map and the top row, fetches the
// list, counts the rows and only then refreshes. The count walks the fetched list, and the
// scrolling done in the refresh is limited by that count.
void GridPatchC::Reload(bool resetTop)
{
    ResetRowMap();
    int target = -1;
    if (m_RowOrder == ORDER_ADDRESS) {
        const std::vector<int> addresses = PatchGridContext().CommandLineAddresses();
        m_FollowedTarget = addresses.empty() ? -1 : addresses.front();
        target = m_FollowedTarget;
    } else {
        int part = 0;
        // Called for the channel now on the top row, so it has to run before m_TopRow is reset. It
        // also overwrites m_FollowedTarget, which is cleared below.
        target = TopRowChannel(false, part);
    }
    if (resetTop)
        m_TopRow = 0;
    // Forgetting the target makes the next refresh scroll to the selection again even when the
    // selection is still the same.
    m_FollowedTarget = -1;
    if (!m_CursorMode)
        FetchChannelList();
    CountRows();
    RefreshElement();
    if (IsInDisplay()) {
        auto* display = qobject_cast<DisplayC*>(parentWidget());
        IDisplayContextC& context = DisplayServicesC::Context();
        if (m_Interactive) {
            int goTo = -1;
            if (m_RowOrder == ORDER_ADDRESS) {
                const std::vector<int> addresses = PatchGridContext().CommandLineAddresses();
                goTo = addresses.empty() ? -1 : addresses.front();
            } else {
                goTo = context.SelectionChannel();
            }
            // Linked displays go to the selected channel or address; without one they go to the
            // target noted before the reset.
            context.SyncLinkedDisplays(display, goTo != -1 ? goTo : target);
        }
        context.UpdateLinkedDisplay(display);
    }
}

// ---- layout ----

void GridPatchC::BuildLayout()
{
    // Updates stay off while rows and columns are half built, and come back on at the end.
    m_Grid.SetUpdatesEnabled(false);
    m_Grid.DeleteAllRows();
    for (int column = 0; column < 5; ++column)
        m_Grid.InsertColumn(column, kGpCommonWidths[column], 0, kGpAlignCentre, Qt::transparent, kGpText, -1);
    m_Grid.SetColumnFont(COL_KEY, kGpKeyFont);
    for (const GpColumnC& column : kGpViewColumns) {
        // Columns of other views are not inserted, so their numbers have no column in this layout:
        // view 11 ends at column 9, views 12 and 13 at column 12.
        if (column.view != m_ViewMode)
            continue;
        m_Grid.InsertColumn(column.column, 0, column.share, kGpAlignLeft, Qt::transparent, kGpText, -1);
        m_Grid.SetColumnMargins(column.column, kGpKeyMargins);
    }
    m_Grid.InsertRow(0, ROW_HEIGHT, kGpAlignCentre, Qt::transparent, kGpText, m_CaptionFont);
    m_Grid.InsertRow(1, ROW_HEIGHT, kGpAlignCentre, Qt::transparent, kGpText, m_ColumnCaptionFont);
    // The spacer starts as row 2, and the data rows are inserted at row 2 and onwards in front of
    // it. It thus ends up behind the last data row, where drawCustomCellBackground expects it.
    m_Grid.InsertRow(2, SPACER_HEIGHT, kGpAlignCentre, Qt::transparent, kGpText, -1);
    m_Grid.SetCellFont(1, COL_KEY, m_ColumnCaptionFont);
    for (const GpColumnC& column : kGpViewColumns) {
        if (column.view == m_ViewMode)
            m_Grid.SetCellText(1, column.column, GetText(kGpTexts, column.caption));
    }
    for (const auto& group : kGpGroups) {
        // The table has room for more groups than are filled in; the zeroed ones are passed over
        // here.
        if (group[0] != m_ViewMode || group[3] == 0)
            continue;
        m_Grid.SetCellText(0, group[1], GetText(kGpTexts, group[3]));
        m_Grid.MergeCells(0, group[1], 0, group[2]);
        m_Grid.SetCellAlignment(0, group[1], kGpAlignCentre);
    }
    // TABLE_ROOM is the two caption rows and the spacer, 30 + 30 + 10. A height of 400 gives (400
    // - 70) / 30 = 11 rows, and a height below 70 gives 0 rows rather than a negative count.
    const int rows = std::max(0, (height() - TABLE_ROOM) / ROW_HEIGHT);
    m_VisibleDataRows = rows;
    m_VisibleRows = rows;
    m_LeftColumn = 0;
    for (int i = 0; i < rows; ++i) {
        const int row = FIRST_DATA_ROW + i;
        m_Grid.InsertRow(row, ROW_HEIGHT, kGpAlignCentre, Qt::transparent, kGpText, -1);
        for (int column = COL_KEY; column <= COL_OTHER_KEY; ++column) {
            m_Grid.SetCellMargins(row, column, kGpKeyMargins);
            m_Grid.SetCellSubTextMargins(row, column, kGpKeyMargins);
        }
    }
    // The tags start again at 0 and are sized to the new row count; GetTag and SetTag check their
    // index against m_VisibleDataRows, so the two must change together.
    m_Tags.assign(static_cast<std::size_t>(rows) * (COL_LAST + 1), 0);
    m_Grid.SetUpdatesEnabled(true);
}

void GridPatchC::WriteKeyCaptions()
{
    // The row's own key stands in column 3 and the other one in column 4. The channel cell has its
    // number on the left and the part on the right as sub text, so its alignments move with it
    // when the order changes.
    const bool byChannel = m_RowOrder != ORDER_ADDRESS;
    m_Grid.SetCellText(1, COL_KEY, GetText(kGpTexts, byChannel ? kGpTextChan : kGpTextAddress));
    m_Grid.SetCellText(1, COL_OTHER_KEY, GetText(kGpTexts, byChannel ? kGpTextAddress : kGpTextChan));
    for (int i = 0; i < m_VisibleDataRows; ++i) {
        const int row = FIRST_DATA_ROW + i;
        m_Grid.SetCellAlignment(row, COL_KEY, byChannel ? kGpAlignLeft : kGpAlignCentre);
        m_Grid.SetCellSubTextAlignment(row, COL_KEY, byChannel ? kGpAlignRight : kGpAlignCentre);
        m_Grid.SetCellAlignment(row, COL_OTHER_KEY, byChannel ? kGpAlignCentre : kGpAlignLeft);
        m_Grid.SetCellSubTextAlignment(row, COL_OTHER_KEY, byChannel ? kGpAlignCentre : kGpAlignRight);
    }
}

// ---- tags ----

int GridPatchC::GetTag(int row, int column) const
{
    const int i = row - FIRST_DATA_ROW;
    if (i < 0 || i >= m_VisibleDataRows || column < 0 || column > COL_LAST)
        return 0;
    // Tags lie row by row, 13 to a row: grid row 3, column 4 is slot (3 - 2) * 13 + 4 = 17.
    return m_Tags[static_cast<std::size_t>(i) * (COL_LAST + 1) + static_cast<std::size_t>(column)];
}

void GridPatchC::SetTag(int row, int column, int tag)
{
    const int i = row - FIRST_DATA_ROW;
    if (i < 0 || i >= m_VisibleDataRows || column < 0 || column > COL_LAST)
        return;
    int& slot = m_Tags[static_cast<std::size_t>(i) * (COL_LAST + 1) + static_cast<std::size_t>(column)];
    // The grid does not know the tags, so a changed one has to ask for the repaint itself. Equal
    // values are skipped to spare repaints on each refresh.
    if (slot != tag) {
        slot = tag;
        m_Grid.update();
    }
}

QString GridPatchC::CellText(int row, int column) const
{
    QString text;
    m_Grid.GetCellText(row, column, text);
    return text;
}

QString GridPatchC::CellSubText(int row, int column) const
{
    QString text;
    m_Grid.GetCellSubText(row, column, text);
    return text;
}

// Chooses the box piece from the position in the view, so neighbouring rows join into one box.
// With 3 rows in a view of 11, positions 0, 1 and 2 give top, middle and bottom; fewer than 2 rows
// give a closed single box.
int GridPatchC::PieceOf(int position) const
{
    if (m_RowCount < 2)
        return PIECE_SINGLE;
    if (position == 0)
        return PIECE_TOP;
    if (position == m_VisibleDataRows - 1 || position == m_RowCount - 1)
        return PIECE_BOTTOM;
    return PIECE_MIDDLE;
}

// ---- keys ----

void GridPatchC::EndCursorMode()
{
    m_CursorMode = false;
    m_LeftColumn = 0;
    m_CurrentRow = -1;
    m_CurrentColumn = -1;
    m_ViewText.clear();
}

void GridPatchC::HandleKey(int key)
{
    if (!m_CursorMode)
        return;
    if (key == Qt::Key_Return) {
        OnReturn();
    } else if (key == Qt::Key_Escape) {
        // The own list is emptied after the mode has ended, and the fetch then replaces
        // m_ChannelList, which may still point at that list.
        EndCursorMode();
        m_OwnList.Clear();
        FetchChannelList();
    }
}

// Builds the command text in m_ViewText from the cells on screen, as lead keyword, key and the
// keyword of the cursor column. Cursor mode stays on afterwards unless the channel list is empty.
void GridPatchC::OnReturn()
{
    if (m_ChannelList != nullptr) {
        if (m_ChannelList->IsEmpty()) {
            EndCursorMode();
            return;
        }
        if (m_ChannelList != &m_OwnList) {
            // A private copy keeps the channels fixed while the flexi list may change. On a second
            // Return the pointer already names the copy, so the list is not assigned to itself.
            m_OwnList.AssignChannels(*m_ChannelList);
            m_ChannelList = &m_OwnList;
        }
    }
    // m_CurrentRow counts in the whole row model: with top row 10, current row 12 is grid row 2 +
    // 12 - 10 = 4.
    const int row = FIRST_DATA_ROW + m_CurrentRow - m_TopRow;
    const bool byChannel = m_RowOrder != ORDER_ADDRESS;
    QString key;
    if (byChannel) {
        // The further parts of a channel leave the number blank, so the search goes upwards to the
        // row that shows it. updateGUI puts the number on the first data row even for a later
        // part, which gives the search an end.
        for (int r = row; r >= FIRST_DATA_ROW && key.isEmpty(); --r)
            key = CellText(r, COL_KEY);
        QString part = CellSubText(row, COL_KEY);
        // A sub text of P2 becomes the Part keyword followed by 2, so channel 12 reads as 12,
        // Part, 2.
        if (!part.isEmpty())
            key += part.replace(QStringLiteral("P"), QStringLiteral(" ") + CommandKeywordText(KW_Part) + QStringLiteral(" "));
    } else {
        // For a range only the start counts: 101-110 gives 101.
        key = CellText(row, COL_KEY).section(QLatin1Char('-'), 0, 0);
    }
    if (key.isEmpty())
        return;
    // Keywords of the cursor columns by view; column 0 names the other key.
    static constexpr std::array<std::array<int, 9>, 3> kWords = {{
        {-1, KW_Type, KW_Interface, -2, -2, -2, -2, -2, -2},
        {-1, KW_Label, KW_Type, KW_Proportion, -2, -2, -2, -2, -2},
        {-1, KW_Label, KW_Type, KW_Text1, KW_Text2, KW_Text3, KW_Text4, -2, KW_Notes},
    }};
    const int view = std::clamp(m_ViewMode - VIEW_PATCH, 0, 2);
    // -1 stands for the other key and -2 for a column without a keyword; with -2 the text ends
    // after the key.
    int word = m_CurrentColumn >= 0 && m_CurrentColumn < 9
                   ? kWords[static_cast<std::size_t>(view)][static_cast<std::size_t>(m_CurrentColumn)]
                   : -2;
    if (word == -1)
        word = byChannel ? KW_Address : KW_Chan;
    const QString lead = CommandKeywordText(byChannel ? KW_Chan : KW_Address);
    m_ViewText = lead + QLatin1Char(' ') + key + QLatin1Char(' ');
    if (word >= 0)
        m_ViewText += CommandKeywordText(static_cast<CommandKeywordId>(word));
}

// ---- drawing ----

int GridPatchC::PlaceOf(int column) const
{
    switch (m_ViewMode) {
    case VIEW_PATCH:
        return column == 5 || column == 7 ? GP_LEFT : column == 6 || column == 9 ? GP_RIGHT : GP_MIDDLE;
    case VIEW_SETTINGS:
        return column == 5 || column == 7 || column == 9    ? GP_LEFT
               : column == 6 || column == 8 || column == 12 ? GP_RIGHT
                                                            : GP_MIDDLE;
    case VIEW_DATABASE:
        return column == 12                  ? GP_ALONE
               : column == 5 || column == 7  ? GP_LEFT
               : column == 6 || column == 11 ? GP_RIGHT
                                             : GP_MIDDLE;
    default:
        return GP_ALONE;
    }
}

void GridPatchC::drawCustomBackground(QPainter& painter)
{
    painter.fillRect(rect(), Qt::black);
    // The frame starts below the group captions at y 30 and ends with the spacer: 70 + 30 * rows
    // is the height of the table, and 69 its last pixel line before the rows are added.
    m_Skins[GP_FRAME].Paint(&painter, QRect(QPoint(0, 30), QPoint(width() - 1, 69 + ROW_HEIGHT * m_VisibleDataRows)), 0);
    // Each number is the column after which a separator stands; its x is the sum of all widths up
    // to and including that column.
    std::vector<int> lines = {4};
    if (m_ViewMode == VIEW_PATCH)
        lines.push_back(6);
    else if (m_ViewMode == VIEW_SETTINGS)
        lines.insert(lines.end(), {6, 8});
    else if (m_ViewMode == VIEW_DATABASE)
        lines.insert(lines.end(), {6, 11});
    for (int k : lines) {
        int x = 0;
        for (int c = 0; c <= k; ++c)
            x += m_Grid.GetColumnWidth(c);
        m_Skins[GP_LINE].Paint(&painter, QRect(QPoint(x - 1, 32), QPoint(x - 1, 67 + ROW_HEIGHT * m_VisibleDataRows)), 0);
    }
}

void GridPatchC::drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect)
{
    const int lastColumn = m_Grid.GetColumnCount() - 1;
    const int spacer = FIRST_DATA_ROW + m_VisibleDataRows;
    if (row == 0) {
        painter.fillRect(rect, Qt::black);
        return;
    }
    if (row == 1 || row == spacer) {
        if (column <= 2)
            return;
        QRect r = column == lastColumn ? rect.adjusted(1, row == 1 ? 4 : 2, -10, row == 1 ? -2 : -4)
                                       : rect.adjusted(1, 2, -1, -2);
        painter.fillRect(r, kGpPanel);
        return;
    }
    if (row < FIRST_DATA_ROW || row >= spacer)
        return;
    const int tag = GetTag(row, column);
    if (column <= 2) {
        painter.fillRect(column == 0 ? rect.adjusted(2, 0, 0, 0) : rect, kGpPanel);
        return;
    }
    if (column == COL_KEY) {
        painter.fillRect(rect, kGpPanel);
        // The tag is one more than the skin frame, which leaves 0 free for a cell without an icon:
        // tag 8 paints frame 7.
        if (tag != 0)
            m_Skins[GP_CHANNEL].Paint(&painter, rect.adjusted(0, 1, 0, -1), tag - 1);
        return;
    }
    // Undoes piece + 5 * state: tag 7 is piece 2 (top) in state 1 (selected).
    const int piece = tag % STATE_STEP;
    const int state = tag / STATE_STEP;
    if (column == COL_OTHER_KEY) {
        painter.fillRect(rect.adjusted(0, 0, -1, 0), state == STATE_CURSOR ? kGpHighlight : kGpPanel);
        return;
    }
    const int place = PlaceOf(column);
    painter.fillRect(rect.adjusted(0, 0, column == lastColumn ? -2 : (place == GP_ALONE || place == GP_RIGHT ? -1 : 0), 0),
                     kGpPanel);
    // Skins of the pieces 1..4 by place.
    static constexpr std::array<std::array<int, 4>, 5> kSkins = {{
        {-1, -1, -1, -1},
        {1, 9, 10, 4},
        {2, 5, 6, 4},
        {3, 7, 8, 4},
        {4, 4, 4, 4},
    }};
    // Outer ends of a group keep 5 pixels free, while inner edges of a box run to the cell border
    // so that the neighbouring cells join.
    const int left = place == GP_ALONE || place == GP_LEFT ? 5 : (piece == PIECE_NONE ? 1 : 0);
    const int right = place == GP_ALONE || place == GP_RIGHT ? 5 : (piece == PIECE_NONE ? 1 : 0);
    const QRect inset = rect.adjusted(left, 0, -right, 0);
    const int skin = kSkins[static_cast<std::size_t>(piece)][static_cast<std::size_t>(place)];
    if (skin > 0)
        m_Skins[static_cast<std::size_t>(skin)].Paint(&painter, inset, state);
    else if (state == STATE_CURSOR)
        painter.fillRect(inset, kGpHighlight);
}

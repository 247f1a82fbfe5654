/*
 * Shows a cue list, or one of the object lists such as palettes or groups, as a table in an
 * embedded grid control. RefreshElement drives it: Layout rebuilds columns and rows when
 * m_Relayout is set, FillRows writes the contents, and the grid's redraw calls back into the
 * custom draw methods. Those choose skins and frames from the row data and the cell styles, so
 * both must be set before the redraw. ShownKind decides between the cue look and the lists with
 * one or two header rows, and layout and drawing both depend on its answer. m_Relayout is cleared
 * only after a refresh that had room for data rows.
 */
#include "Console/Displays/Grids/GridCueListC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Grids/GridSetUp.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/CornerCrossDecorationC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kTextsCategory = 9;
constexpr int kTextManual = 27;

const QColor kDefaultText(165, 155, 170);
const QColor kSlotColour(15, 25, 35);
// Frame numbers in the piece skins of the list cells; FrameOfState picks them from a row's or
// cell's state.
constexpr int kFrameNormal = 0;
constexpr int kFrameHighlight = 1;
constexpr int kFrameCursor = 2;
constexpr int kFrameAbsent = 3;
// Frame numbers in the SKIN_CELL_BKG image: the first two for the number cell of the object lists,
// the strip frame for cue numbers and the last one behind cue times.
constexpr int kCellFrameCurrent = 0;
constexpr int kCellFrameOrdinary = 2;
constexpr int kCellFrameStrip = 3;
constexpr int kCellFrameTiming = 6;
constexpr int kDecorationSize = 6;
constexpr int kDecorationStyle = 1;
constexpr int kMarginsCount = 19;
// The pixel column of the left cap that DrawPill stretches to fill the space between the two caps.
constexpr int kPillSourceColumn = 48;
constexpr int kPillHeight = 50;
constexpr int kPartIndent = 30;

// The formats' colours in their index order.
const std::array<QColor, 5> kFormatColours = {QColor(255, 255, 255), QColor(165, 155, 170), QColor(255, 255, 0),
                                              QColor(180, 0, 0), QColor(125, 115, 130)};

// Text insets (left, right, top, bottom) of margins entries 1..19.
constexpr std::array<std::array<int, 4>, kMarginsCount> kMargins = {{{4, 4, 0, 0},
                                                                     {12, 10, 0, 0},
                                                                     {6, 10, 0, 0},
                                                                     {6, 6, 0, 0},
                                                                     {0, 51, 0, 0},
                                                                     {8, 7, 0, 0},
                                                                     {5, 11, 0, 0},
                                                                     {0, 53, 0, 0},
                                                                     {4, 0, 2, 18},
                                                                     {4, 0, 18, 2},
                                                                     {20, 10, 0, 0},
                                                                     {25, 100, 0, 0},
                                                                     {5, 7, 0, 0},
                                                                     {50, 50, 0, 0},
                                                                     {5, 9, 0, 0},
                                                                     {88, 12, 0, 0},
                                                                     {40, 3, 0, 0},
                                                                     {13, 5, 0, 0},
                                                                     {40, 5, 0, 0}}};

// Fonts 1..7: size, weight code (1 normal, 3 bold).
constexpr std::array<std::array<int, 2>, 7> kFonts = {{{12, 3}, {12, 1}, {14, 3}, {12, 1}, {11, 1}, {9, 1}, {8, 1}}};

// The order must follow the SKIN_ indexes, because m_Skins is loaded from this table and read by
// those indexes.
constexpr std::array<GridSkinFileC, GridCueListC::SKIN_COUNT> kSkinFiles = {{
    {":/images/gridcuelist/frame.png", 1, 21, 21, 11, 11},
    {":/images/gridcuelist/row.png", 1, 9, 9, 9, 9},
    {":/images/gridcuelist/line.png", 1, 0, 0, 0, 0},
    {":/images/gridcuelist/linerow.png", 4, 0, 0, 0, 0},
    {":/images/gridcuelist/linerowbkg.png", 1, 0, 0, 0, 0},
    {":/images/gridcuelist/cellbkg.png", 9, 9, 9, 9, 9},
    {":/images/gridparam/param2.png", 4, 9, 9, 9, 1},
    {":/images/gridparam/param3.png", 4, 9, 9, 1, 9},
    {":/images/gridparam/param4.png", 4, 1, 1, 1, 1},
    {":/images/gridparam/param5.png", 4, 9, 1, 9, 1},
    {":/images/gridparam/param6.png", 4, 1, 9, 9, 1},
    {":/images/gridparam/param7.png", 4, 9, 1, 1, 9},
    {":/images/gridparam/param8.png", 4, 1, 9, 1, 9},
}};

// The timeline look's pill caps, shared by every grid.
struct SharedImagesC {
    // The number of living grids. The four images exist while it is above zero.
    int count = 0;
    QPixmap* currentLeft = nullptr;
    QPixmap* currentRight = nullptr;
    QPixmap* completeLeft = nullptr;
    QPixmap* completeRight = nullptr;
};
// Holds pointers, since a QPixmap needs a running application: the first grid loads the images and
// the last one frees them, instead of leaving them to the end of the process.
SharedImagesC& Shared()
{
    static SharedImagesC shared;
    return shared;
}

// One header column of the object lists the frame lays out before their
// own rows exist: the number and the label.
constexpr int kListNumberWidth = 126;

// Any state without a case of its own, such as 2, gets the normal frame; 0 stands for a row or
// cell without contents.
int FrameOfState(int state)
{
    switch (state) {
    case 1: return kFrameHighlight;
    case 3: return kFrameCursor;
    case 0: return kFrameAbsent;
    default: return kFrameNormal;
    }
}

} // namespace

// The draw signals are connected before the first RefreshElement, so that even the first redraw
// goes through this class's draw methods.
GridCueListC::GridCueListC(QWidget* parent) : DisplayC(parent), m_Grid(this)
{
    LoadSkins();
    SetUpGrid();
    SharedImagesC& shared = Shared();
    if (shared.count == 0) {
        shared.currentLeft = new QPixmap(QStringLiteral(":/images/timeline/currentlnormal.png"));
        shared.currentRight = new QPixmap(QStringLiteral(":/images/timeline/currentrnormal.png"));
        shared.completeLeft = new QPixmap(QStringLiteral(":/images/timeline/completelnormal.png"));
        shared.completeRight = new QPixmap(QStringLiteral(":/images/timeline/completernormal.png"));
    }
    ++shared.count;
    connect(&m_Grid, &QGridControl::drawCustomBackground, this, &GridCueListC::drawCustomBackground);
    connect(&m_Grid, &QGridControl::drawCustomRowBackground, this, &GridCueListC::drawCustomRowBackground);
    connect(&m_Grid, &QGridControl::drawCustomCellBackground, this, &GridCueListC::drawCustomCellBackground);
    RefreshElement();
}

GridCueListC::~GridCueListC()
{
    // The grid is a member and outlives this body, so it is cut off first and cannot call the draw
    // methods of a half destroyed display.
    disconnect(&m_Grid, nullptr, this, nullptr);
    SharedImagesC& shared = Shared();
    // A count of 1 means this is the last grid. The pointers are set back to null so that a grid
    // created later starts from a clean state and loads the images again.
    if (shared.count == 1) {
        delete shared.currentLeft;
        delete shared.currentRight;
        delete shared.completeLeft;
        delete shared.completeRight;
        shared.currentLeft = shared.currentRight = shared.completeLeft = shared.completeRight = nullptr;
    }
    --shared.count;
}

int GridCueListC::InstanceCount() { return Shared().count; }

bool GridCueListC::SharedImagesLoaded() { return Shared().currentLeft != nullptr; }

void GridCueListC::LoadSkins()
{
    LoadGridSkins(kSkinFiles, m_Skins.data());
}

// Fonts, decorations and margins are later named by number, so the order in which they are added
// here matters. The decorations follow kFormatColours, the same order that ColorToFormat's results
// refer to.
void GridCueListC::SetUpGrid()
{
    m_Grid.SetTextColor(kDefaultText);
    m_Grid.SetBackgroundColor(Qt::transparent);
    m_Grid.SetDefaultRowHeight(ROW_HEIGHT);
    m_Grid.SetStaticLayout(true);
    AddArialFonts(m_Grid, kFonts);
    m_Grid.SetDefaultFont(FONT_CELL);
    for (const QColor& colour : kFormatColours)
        m_Grid.AddDecoration(new CornerCrossDecorationC(kDecorationSize, colour, kDecorationStyle));
    AddMarginRecords(m_Grid, kMargins);
}

// Only marks the layout as outdated when something really changed; the table is rebuilt at the
// next RefreshElement.
void GridCueListC::SetOptions(int mode, int listKind)
{
    if (mode != m_Mode || listKind != m_ListKind)
        m_Relayout = true;
    m_Mode = mode;
    m_ListKind = listKind;
}

// Gives the colour's index in kFormatColours. QColor::rgb() leaves the alpha out, so it is tested
// apart: opaque yellow (255, 255, 0) gives 2, the same yellow half transparent gives 0. An unknown
// colour thus gets the same answer as white.
int GridCueListC::ColorToFormat(const QColor& color)
{
    for (std::size_t i = 0; i < kFormatColours.size(); ++i) {
        if (kFormatColours[i].rgb() == color.rgb() && color.alpha() == 255)
            return static_cast<int>(i);
    }
    return 0;
}

// The manual mark is tested before any range. From one minute on the text is minutes and seconds,
// with fractions dropped: 65500 gives "1:05", and an hour gives "60:00". Below that, hundredths
// are cut, not rounded, and closing zeros are left out: 2050 gives "2.05", 2500 gives "2.5", 3000
// gives "3" and 1009 gives "1".
QString GridCueListC::FormatTime(int milliseconds)
{
    constexpr int kMinute = 60000;
    constexpr int kSecond = 1000;
    if (milliseconds == MANUAL_TIME)
        return GetText(kTextsCategory, kTextManual);
    if (milliseconds >= kMinute) {
        const int seconds = milliseconds / kSecond;
        return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
    }
    const int seconds = milliseconds / kSecond;
    const int hundredths = (milliseconds % kSecond) / 10;
    if (hundredths % 10 != 0)
        return QString::asprintf("%d.%02d", seconds, hundredths);
    if (hundredths != 0)
        return QString::asprintf("%d.%d", seconds, hundredths / 10);
    return QString::asprintf("%d", seconds);
}

// Takes over the identity only if the grid is linked and the identity is set and new. It is stored
// before the other displays are synced, so a sync that comes back here with the same identity
// stops at the comparison. The top row is returned in either case, as it stands after the sync.
int GridCueListC::SyncCurrentObject(const TObjectId& identity)
{
    if (m_Linked && !identity.IsUnset() && identity != m_Current) {
        m_Current = identity;
        DisplayServicesC::Context().SyncLinkedDisplays(FindParentDisplay(this), -1);
    }
    return m_TopRow;
}

// A place outside the table answers 0, the same as a cell without a style, so the draw methods can
// ask without checking first.
int GridCueListC::GetCellStyle(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_CellStyles.size()))
        return 0;
    const std::vector<int>& styles = m_CellStyles[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<int>(styles.size()) ? styles[static_cast<std::size_t>(column)] : 0;
}

// The grid's own row and column counts are the limits, and places outside them are ignored. The
// style table grows to the grid's size when it is found too short.
void GridCueListC::SetCellStyle(int row, int column, int style)
{
    if (row < 0 || column < 0 || row >= m_Grid.GetRowCount() || column >= m_Grid.GetColumnCount())
        return;
    if (row >= static_cast<int>(m_CellStyles.size()))
        m_CellStyles.resize(static_cast<std::size_t>(m_Grid.GetRowCount()));
    std::vector<int>& styles = m_CellStyles[static_cast<std::size_t>(row)];
    if (column >= static_cast<int>(styles.size()))
        styles.resize(static_cast<std::size_t>(m_Grid.GetColumnCount()), 0);
    styles[static_cast<std::size_t>(column)] = style;
}

// Empties the rows' contents but keeps fonts, margins and alignments from the layout. Row data 0
// is what the draw methods take as an empty row, and -1 takes the decoration away. The caller has
// to pass rows that exist, as only SetCellStyle checks the range here.
void GridCueListC::ClearRows(int first, int count)
{
    const int columns = m_Grid.GetColumnCount();
    for (int row = first; row < first + count; ++row) {
        m_Grid.SetRowData(row, 0);
        for (int column = 0; column < columns; ++column) {
            SetCellStyle(row, column, 0);
            m_Grid.SetCellText(row, column, QString());
            m_Grid.SetCellSubText(row, column, QString());
            m_Grid.SetCellDecoration(row, column, -1);
        }
    }
}

// ---- layout ----

int GridCueListC::EffectiveListKind() const
{
    // In this mode m_ListKind has no say: the workspace's display mode takes its place, and
    // ShownKind and the list drawing compare it with the same KIND_ values.
    if (m_Mode == MODE_FOLLOW_WORKSPACE)
        return DisplayServicesC::Workspace().GetChannelDisplayMode();
    return m_ListKind;
}

// The time code and cue lists views come first and overrule the mode; a strip then shows cues
// whatever its list kind. A fixed grid shows cues for every kind not named below, so a new object
// kind must be added to this list or it is laid out as a cue list.
bool GridCueListC::ShowsCues() const
{
    if (m_TimeCodeView || m_CueListsView)
        return false;
    if (m_Mode == MODE_STRIP)
        return true;
    const int kind = EffectiveListKind();
    if (m_Mode == MODE_FOLLOW_WORKSPACE)
        return kind == WORKSPACE_BLIND_CUE || kind == WORKSPACE_LIVE;
    return kind != KIND_SUBMASTERS && kind != KIND_PALETTES && kind != KIND_PRESETS && kind != KIND_GROUPS &&
           kind != KIND_EFFECTS && kind != KIND_SHOW_CONTROL && kind != KIND_SNAPSHOTS && kind != KIND_CURVES;
}

// The answer fixes the number of header rows, and also where the state of a list cell is kept: in
// the row data with two headers, in the cell styles with one.
GridCueListC::Shown GridCueListC::ShownKind() const
{
    if (ShowsCues())
        return Shown::Cues;
    if (m_TimeCodeView || m_CueListsView)
        return Shown::OneHeaderList;
    const int kind = EffectiveListKind();
    if (kind == KIND_SUBMASTERS || kind == KIND_PALETTES || kind == KIND_PRESETS || kind == KIND_CURVES)
        return Shown::TwoHeaderList;
    return Shown::OneHeaderList;
}

// Groups take two grid rows for each entry, and only in fixed mode outside the two special views.
// Code that turns entries into grid rows has to ask here first.
bool GridCueListC::IsGroupList() const
{
    return !m_TimeCodeView && !m_CueListsView && m_Mode == MODE_FIXED && m_ListKind == KIND_GROUPS;
}

void GridCueListC::Layout()
{
    // QRect::bottom() is the last pixel inside, so h is one less than the height.
    const int h = rect().bottom() - rect().top();
    const Shown shown = ShownKind();
    const bool strip = m_Mode != MODE_FIXED;
    int available = 0;
    if (shown == Shown::OneHeaderList) {
        m_HeaderRows = 1;
        available = h - ONE_HEADER_ROOM;
    } else {
        m_HeaderRows = 2;
        available = h - TWO_HEADER_ROOM - (strip ? STRIP_SPACER : SPACER);
    }
    // Without room for one row the table is emptied and the mark set, so that the next refresh
    // with enough room builds it from nothing. This comes before the test of the mark, as rows
    // from an earlier layout must go too.
    if (available < ROW_HEIGHT) {
        m_DataRows = 0;
        m_Grid.DeleteAllRows();
        m_CellStyles.clear();
        m_VisibleRows = 0;
        m_Relayout = true;
        return;
    }
    // Nothing that shapes the table has changed, so the rows and columns stay and only their
    // contents are filled again.
    if (!m_Relayout)
        return;
    // Holds back painting while the table is half built; it is switched on again at the end of the
    // method.
    m_Grid.SetUpdatesEnabled(false);
    m_Grid.DeleteAllRows();
    m_CellStyles.clear();
    const bool groups = IsGroupList();
    m_Grid.SetDefaultRowHeight(groups ? GROUP_ROW_HEIGHT : ROW_HEIGHT);
    if (shown == Shown::Cues)
        BuildCueColumns();
    else
        BuildListColumns();
    // Counts entries, not grid rows. Groups are counted by ROW_HEIGHT as well and then get two
    // rows each, so 10 entries become 20 grid rows after the header.
    m_DataRows = available / ROW_HEIGHT;
    const int perEntry = groups ? 2 : 1;
    const int height = groups ? GROUP_ROW_HEIGHT : ROW_HEIGHT;
    for (int k = 0; k < m_DataRows * perEntry; ++k) {
        const int row = m_HeaderRows + k;
        m_Grid.InsertRow(row, height, QGridControl::kDefaultAlignment, Qt::transparent, Qt::transparent, -1);
        if (shown == Shown::Cues) {
            const int font = HighContrastFont();
            m_Grid.SetCellFont(row, COL_CUE, font);
            m_Grid.SetCellAlignment(row, COL_CUE, Qt::AlignLeft | Qt::AlignVCenter);
            m_Grid.SetCellTextColor(row, COL_CUE, kDefaultText);
            m_Grid.SetCellSubTextFont(row, COL_CUE, font);
            m_Grid.SetCellSubTextAlignment(row, COL_CUE, Qt::AlignLeft | Qt::AlignVCenter);
            // Margins entry 18 starts the text 13 pixels from the left and entry 19 the subtext at
            // 40, which lets both stand in the one cell.
            m_Grid.SetCellMargins(row, COL_CUE, 18);
            m_Grid.SetCellSubTextMargins(row, COL_CUE, 19);
            for (int column = COL_INT_UP; column <= COL_BEAM; ++column) {
                m_Grid.SetCellFont(row, column, font);
                m_Grid.SetCellAlignment(row, column, Qt::AlignCenter);
                // Entries 5 and 8 keep the subtext 51 or 53 pixels away from the right edge, so
                // that it stays in the left part of the cell.
                m_Grid.SetCellSubTextMargins(row, column, column == COL_BEAM ? 8 : 5);
            }
            m_Grid.SetCellFont(row, COL_DURATION, FONT_CELL);
            m_Grid.SetCellAlignment(row, COL_DURATION, Qt::AlignCenter);
            m_Grid.SetCellMargins(row, COL_DURATION, 6);
        }
    }
    if (shown != Shown::Cues)
        SetUpListRows();
    const int spacer = strip && shown != Shown::OneHeaderList ? STRIP_SPACER : SPACER;
    // The closing spacer comes after the last data row. It carries no entry, but DrawCueBackground
    // counts it when it works out the number of data rows from the grid's row count.
    const int spacerRow = m_HeaderRows + m_DataRows * perEntry;
    m_Grid.InsertRow(spacerRow, spacer, QGridControl::kDefaultAlignment, Qt::transparent, Qt::transparent, -1);
    // Gives every cell a style of 0 at the final table size. Styles set earlier in this method
    // would be lost here, so they belong in the filling that follows.
    m_CellStyles.assign(static_cast<std::size_t>(m_Grid.GetRowCount()),
                        std::vector<int>(static_cast<std::size_t>(m_Grid.GetColumnCount()), 0));
    m_VisibleRows = m_DataRows;
    m_Grid.SetUpdatesEnabled(true);
}

// Shrinks the fixed columns in proportion to what each can spare, so that the label column keeps
// its least width in a narrow grid. The full widths add up to 986 and can spare 186 in all. If 95
// are needed, a 90 wide column gives 22 * 95 / 186 = 11 and the cue column 14 * 95 / 186 = 7.
std::array<int, GridCueListC::CUE_COLUMNS> GridCueListC::CueColumnWidths(int gridWidth)
{
    // Full and least widths; the two stretching columns (Label, Links) keep
    // their 10 and share what is left.
    constexpr std::array<std::array<int, 2>, CUE_COLUMNS> kWidths = {{{84, 70},
                                                                      {90, 68},
                                                                      {90, 68},
                                                                      {90, 68},
                                                                      {90, 68},
                                                                      {90, 68},
                                                                      {64, 52},
                                                                      {20, 20},
                                                                      {16, 16},
                                                                      {16, 16},
                                                                      {16, 16},
                                                                      {20, 20},
                                                                      {56, 46},
                                                                      {56, 46},
                                                                      {56, 46},
                                                                      {56, 46},
                                                                      {56, 46},
                                                                      {10, 10},
                                                                      {10, 10}}};
    std::array<int, CUE_COLUMNS> widths{};
    int full = 0;
    int spare = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = kWidths[c][0];
        full += kWidths[c][0];
        spare += kWidths[c][0] - kWidths[c][1];
    }
    // The stretching columns share the rest evenly, so the label column
    // needs twice its missing width.
    const int wanted = full + 2 * (LABEL_LEAST_WIDTH - kWidths[COL_LABEL][0]) + GRID_EDGE_ROOM;
    // A wide grid would give a negative number, which becomes 0; a very narrow one stops at the
    // sum of the spare pixels, where every column has its least width.
    const int give = std::clamp(wanted - gridWidth, 0, spare);
    if (give == 0)
        return widths;
    int given = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const int share = (kWidths[c][0] - kWidths[c][1]) * give / spare;
        widths[c] -= share;
        given += share;
    }
    // What the rounding kept comes off the widest columns, one pixel each.
    for (auto c = static_cast<std::size_t>(COL_INT_UP); given < give && c <= static_cast<std::size_t>(COL_BEAM); ++c) {
        --widths[c];
        ++given;
    }
    return widths;
}

// Sets up the columns first and the two header rows after them, since the header texts need cells
// to go to. In the table below D means that the grid's default alignment is used or that no
// margins are set.
void GridCueListC::BuildCueColumns()
{
    struct ColumnC {
        int stretch;
        int alignment;
        int margins;
        int title;
    };
    constexpr int H = Qt::AlignHCenter | Qt::AlignVCenter;
    constexpr int L = Qt::AlignLeft | Qt::AlignVCenter;
    constexpr int R = Qt::AlignRight | Qt::AlignVCenter;
    constexpr int D = -1;
    constexpr std::array<ColumnC, CUE_COLUMNS> kColumns = {{{0, D, 2, 40},   {0, H, 15, 42},
                                                            {0, H, 13, 43},  {0, H, 13, 44},
                                                            {0, H, 13, 45},  {0, H, 13, 46},
                                                            {0, H, 7, 31},   {0, R, D, 13},
                                                            {0, H, D, 4},    {0, H, D, 8},
                                                            {0, H, D, 17},   {0, L, 1, 8},
                                                            {0, H, D, 48},   {0, H, D, 49},
                                                            {0, H, D, 50},   {0, H, D, 51},
                                                            {0, H, D, 52},   {50, L, 4, 35},
                                                            {50, L, 3, 53}}};
    const std::array<int, CUE_COLUMNS> widths = CueColumnWidths(width());
    // The table was emptied (DeleteAllRows drops the columns too).
    {
        for (int column = 0; column < CUE_COLUMNS; ++column) {
            const ColumnC& c = kColumns[static_cast<std::size_t>(column)];
            m_Grid.InsertColumn(column, widths[static_cast<std::size_t>(column)], c.stretch,
                                c.alignment == D ? QGridControl::kDefaultAlignment : c.alignment, Qt::transparent,
                                Qt::transparent, -1);
            if (c.margins != D)
                m_Grid.SetColumnMargins(column, c.margins);
        }
    }
    m_Grid.InsertRow(0, ROW_HEIGHT, QGridControl::kDefaultAlignment, Qt::transparent, Qt::transparent, m_HeaderFont);
    m_Grid.InsertRow(1, ROW_HEIGHT, QGridControl::kDefaultAlignment, Qt::transparent, Qt::transparent, m_ColumnFont);
    m_Grid.SetCellAlignment(0, 0, Qt::AlignLeft | Qt::AlignBottom);
    const std::array<std::array<int, 3>, 3> groups = {{{COL_INT_UP, COL_DURATION, 37},
                                                       {COL_MARK, COL_ALL_FADE, 38},
                                                       {COL_FOLLOW, COL_RATE, 39}}};
    // The group title goes into the first cell of its range, which is then merged across the
    // range: the first title spans COL_INT_UP to COL_DURATION.
    for (const auto& group : groups) {
        m_Grid.SetCellText(0, group[0], GetText(kTextsCategory, group[2]));
        m_Grid.SetCellAlignment(0, group[0], Qt::AlignHCenter | Qt::AlignBottom);
        m_Grid.MergeCells(0, group[0], 0, group[1]);
    }
    for (int column = 0; column < CUE_COLUMNS; ++column) {
        m_Grid.SetCellText(1, column, GetText(kTextsCategory, kColumns[static_cast<std::size_t>(column)].title));
        m_Grid.SetCellAlignment(1, column, Qt::AlignCenter);
    }
    // This header holds two texts above each other. Margins entry 9 leaves 18 pixels free below
    // and entry 10 leaves 18 free above, which puts the text in the upper half and the subtext in
    // the lower. It has to come after the loop, which writes the ordinary title and alignment into
    // the same row.
    m_Grid.SetCellText(1, COL_ALL_FADE, GetText(kTextsCategory, 8));
    m_Grid.SetCellSubText(1, COL_ALL_FADE, GetText(kTextsCategory, 19));
    m_Grid.SetCellMargins(1, COL_ALL_FADE, 9);
    m_Grid.SetCellSubTextMargins(1, COL_ALL_FADE, 10);
    m_Grid.SetCellFont(1, COL_ALL_FADE, FONT_9);
    m_Grid.SetCellSubTextFont(1, COL_ALL_FADE, FONT_9);
}

// ---- refresh ----

void GridCueListC::RefreshElement()
{
    // The pending mark is cleared before the work starts, so a request made during the refresh is
    // not lost.
    m_RefreshPending = false;
    ++m_RefreshCount;
    // A grid without a size keeps its layout mark as it is and is laid out once it has one.
    if (width() <= 0 || height() <= 0) {
        return;
    }
    // Remembers the mark as it was on entry, as Layout may set it; a rebuilt table needs the full
    // redraw, a refill gets by with the incremental one.
    const bool full = m_Relayout;
    Layout();
    if (m_DataRows > 0)
        FillRows();
    m_Grid.RecalcLayout();
    m_Grid.Redraw(full ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    // With no data rows the mark stays set, so the table is built as soon as there is room.
    if (m_DataRows > 0)
        m_Relayout = false;
}

void GridCueListC::FillRows()
{
    if (ShowsCues()) {
        RefreshCues();
        return;
    }
    FillListRows();
}

void GridCueListC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    if (width() == 0 || height() == 0)
        return;
    m_Grid.setGeometry(0, 0, width(), height());
    // Row count and column widths both depend on the size, so the table is rebuilt at once. The
    // grid gets its new geometry first because the refresh ends with the grid's own layout and
    // redraw.
    m_Relayout = true;
    RefreshElement();
    if (m_Linked)
        DisplayServicesC::Context().UpdateLinkedDisplay(FindParentDisplay(this));
}

// ---- counts and keys ----

int GridCueListC::GetHorzCount() const
{
    // The columns the cursor can step through. The numbers match HandleKey, which knows two
    // commands for a group and six for a snapshot.
    if (m_ListKind == KIND_GROUPS)
        return 2;
    if (m_ListKind == KIND_SNAPSHOTS)
        return 6;
    return 0;
}

bool GridCueListC::HasCursorMode() const { return m_ListKind == KIND_GROUPS || m_ListKind == KIND_SNAPSHOTS; }

// Counts the entries in the show, not the rows on screen. Strips and grids that follow the
// workspace answer 0, and so does a missing show or list. The lock is held to the end of the
// method because the lists are read directly.
int GridCueListC::GetVertCount() const
{
    if (m_Mode != MODE_FIXED)
        return 0;
    IDisplayContextC& context = DisplayServicesC::Context();
    ScopedTrackedLockC guard(context.Lock(), "GridCueListC GetVertCount");
    IShowDataC* show = context.Show();
    if (show == nullptr)
        return 0;
    switch (m_ListKind) {
    case KIND_CUES: {
        CueListsC* lists = show->GetCueLists();
        if (lists == nullptr || m_CueList < FIRST_CUE_LIST || m_CueList > LAST_CUE_LIST)
            return 0;
        const CueListC* list = lists->FindOrCreate(m_CueList, false);
        return list != nullptr ? static_cast<int>(Entries(*list).size()) : 0;
    }
    case KIND_SUBMASTERS: return show->GetSubMasterList() ? int(show->GetSubMasterList()->Count()) : 0;
    case KIND_PRESETS: return show->GetPresetList() ? int(show->GetPresetList()->Count()) : 0;
    case KIND_GROUPS: return show->GetGroupList() ? int(show->GetGroupList()->Count()) : 0;
    case KIND_EFFECTS: return show->GetEffectList() ? int(show->GetEffectList()->Count()) : 0;
    case KIND_SNAPSHOTS: return show->GetSnapshotList() ? int(show->GetSnapshotList()->Count()) : 0;
    case KIND_CURVES: return show->GetCurveList() ? int(show->GetCurveList()->Count()) : 0;
    case KIND_SHOW_CONTROL: {
        // The event rows are addressed by number: the highest number counts.
        ShowControlListC* lists = show->GetShowControlList();
        const EventListC* list = lists != nullptr ? lists->FindOrCreate(m_Current.list, false) : nullptr;
        // Events 1, 2 and 40 give 40, so that row 40 can be reached. The empty list is caught
        // before its last number is asked for.
        return list != nullptr && !list->Events().IsEmpty() ? static_cast<int>(list->Events().LastNumber()) : 0;
    }
    case KIND_PALETTES: {
        PaletteListC* palettes = show->GetPaletteList();
        const PaletteKindListC* list = palettes != nullptr ? palettes->FindOrCreate(m_PaletteKind, false) : nullptr;
        return list != nullptr ? int(list->Count()) : 0;
    }
    default: return 0;
    }
}

// Works in cursor mode only. Return turns the cell under the cursor into a command text and leaves
// it in m_ViewText; nothing is run here. Escape ends the mode and drops the text and the position.
void GridCueListC::HandleKey(int key)
{
    if (!m_CursorMode)
        return;
    if (key == Qt::Key_Escape) {
        m_CursorMode = false;
        m_CurrentRow = -1;
        m_CurrentColumn = -1;
        m_ViewText.clear();
        return;
    }
    if (key != Qt::Key_Return)
        return;
    if (m_ListKind == KIND_GROUPS) {
        // Turns the entry into its grid row, two rows for each group: with one header row, top row
        // 3 and current row 5 this is 1 + 2 * 2 = 5. The number is read from the shown cell, so
        // the cursor has to be within the visible rows.
        const int row = m_HeaderRows + 2 * (m_CurrentRow - m_TopRow);
        QString number;
        m_Grid.GetCellText(row, 0, number);
        const QString group = CommandKeywordText(KW_Group);
        const QString enter = CommandKeywordText(KW_ENTER);
        // For group 5 the first column gives the words Group 5 ENTER Group 5 Label, the other one
        // Group 5 ENTER Chan.
        if (m_CurrentColumn == 0)
            m_ViewText = QStringLiteral("%1 %2 %3 %4 %5 %6")
                             .arg(group, number, enter, group, number, CommandKeywordText(KW_Label));
        else
            m_ViewText = QStringLiteral("%1 %2 %3 %4").arg(group, number, enter, CommandKeywordText(KW_Chan));
    } else if (m_ListKind == KIND_SNAPSHOTS) {
        // One word for each cursor column, in column order; the size has to agree with
        // GetHorzCount. The column is checked against it below because it is used as an index.
        constexpr std::array<CommandKeywordId, 6> kWords = {KW_Label,  KW_Monitors,      KW_Faders,
                                                            KW_Encoders, KW_DirectSelects, KW_Filters};
        if (m_CurrentColumn < 0 || m_CurrentColumn >= static_cast<int>(kWords.size()))
            return;
        const int row = m_HeaderRows + m_CurrentRow - m_TopRow;
        QString number;
        m_Grid.GetCellText(row, 0, number);
        const QString snapshot = CommandKeywordText(KW_Snapshot);
        m_ViewText = QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(snapshot, number, CommandKeywordText(KW_ENTER), snapshot, number,
                              CommandKeywordText(kWords[static_cast<std::size_t>(m_CurrentColumn)]));
    }
}

// ---- drawing ----

void GridCueListC::drawCustomBackground(QPainter& painter)
{
    // Drawn once into a picture of its own, which the cell backgrounds
    // copy from: a cell redrawn alone starts from the background a whole
    // redraw gives it, so nothing of its old text stays.
    const QRect r = m_Grid.rect();
    // The picture is kept in device pixels so that it stays sharp on a scaled screen: 800 by 600
    // at a ratio of 1.5 makes 1200 by 900 pixels.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(r.size()) * ratio).toSize();
    if (m_Background.size() != pixels || m_Background.devicePixelRatioF() != ratio) {
        m_Background = QPixmap(pixels);
        m_Background.setDevicePixelRatio(ratio);
    }
    // The pixmap is reused while size and ratio stay the same, so the old picture has to be wiped
    // each time.
    m_Background.fill(Qt::black);
    {
        // The block ends this painter before the pixmap is drawn from; a pixmap should not be read
        // while a painter is still active on it.
        QPainter background(&m_Background);
        if (ShownKind() == Shown::Cues)
            DrawCueBackground(background, r);
        else
            DrawListBackground(background, r);
    }
    painter.drawPixmap(r.topLeft(), m_Background);
}

// Puts the stored background back under one cell. The source rectangle of drawPixmap counts in the
// pixmap's own pixels, hence the scaling: at a ratio of 2, a cell at x 10 is read from 20. Before
// the first whole drawing there is no picture and nothing is done.
void GridCueListC::RestoreBackground(QPainter& painter, const QRect& rect) const
{
    if (m_Background.isNull())
        return;
    const qreal ratio = m_Background.devicePixelRatioF();
    const QRectF source(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio);
    painter.drawPixmap(QRectF(rect), m_Background, source);
}

// Rows add nothing of their own: the background picture lies beneath and the cells are painted
// directly on it.
void GridCueListC::drawCustomRowBackground(QPainter& painter, int row, QRect rect)
{
    (void)painter;
    (void)row;
    (void)rect;
}

void GridCueListC::DrawCueBackground(QPainter& painter, const QRect& r)
{
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    const int h = y2 - y1;
    const int w = x2 - x1;
    // The count takes in two header rows and the closing spacer, so 4 means a single data row and
    // 12 means nine. With fewer there is no data row and nothing is drawn.
    const int n = m_Grid.GetRowCount();
    int bottom = 0;
    int box = 0;
    if (n == 4) {
        bottom = y2 - ((h - 3) % (ROW_HEIGHT * 3));
        box = ROW_HEIGHT;
    } else if (n >= 5) {
        // Pulls the frame's lower edge up by the pixels that whole rows do not fill, so that it
        // ends with the last row.
        bottom = y2 - ((h - 9) % (ROW_HEIGHT * (n - 1)));
        box = ROW_HEIGHT * (n - 3);
    } else {
        return;
    }
    m_Skins[SKIN_FRAME].Paint(&painter, QRect(QPoint(x1, y1 + ROW_HEIGHT), QPoint(x2, bottom)), 0);
    const int label = m_Grid.GetColumnWidth(COL_LABEL);
    const int lineBottom = bottom - (y1 + ROW_HEIGHT) + 34;
    // The fixed places are the column ends at full width, less one pixel: 84 for the cue column,
    // 598 after the five times and the duration, then 686 and 966. Changing the widths in
    // CueColumnWidths means changing these, the boxes and the inner lines as well. Beyond 966 the
    // stretching label column is asked for its real width.
    for (int x : {83, 597, 685, 965, 965 + label})
        m_Skins[SKIN_LINE].Paint(&painter, QRect(QPoint(x, 38), QPoint(x, lineBottom)), 0);
    // The boxes begin at y 72 and both edges are inside the rectangle, so this last line gives
    // them a height of exactly box pixels.
    const int boxBottom = box + 71;
    const std::array<std::pair<int, int>, 5> boxes = {
        {{87, 530}, {601, 682}, {689, 962}, {969, 962 + label}, {969 + label, w - 5}}};
    for (const auto& [left, right] : boxes)
        m_Skins[SKIN_ROW].Paint(&painter, QRect(QPoint(left, 72), QPoint(right, boxBottom)), 0);
    for (int x : {263, 353, 443, 741, 797, 853, 909})
        m_Skins[SKIN_LINE_ROW].Paint(&painter, QRect(QPoint(x, 74), QPoint(x, box + 69)), 0);
}

// Lists with one header get a frame from the top and a line behind each column but the last. Lists
// with two headers leave the first row above the frame and place their lines by fixed numbers.
// Strips also get boxes around their single row.
void GridCueListC::DrawListBackground(QPainter& painter, const QRect& r)
{
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    const int h = y2 - y1;
    if (ShownKind() == Shown::OneHeaderList) {
        const int bottom = y2 - ((h - 9) % ROW_HEIGHT);
        m_Skins[SKIN_FRAME].Paint(&painter, QRect(QPoint(x1, y1), QPoint(x2, bottom)), 0);
        // Adds up the real widths, so these lines follow any column layout: widths of 126 and 200
        // put lines at 125 and 325.
        int x = 0;
        for (int column = 0; column + 1 < m_Grid.GetColumnCount(); ++column) {
            x += m_Grid.GetColumnWidth(column);
            m_Skins[SKIN_LINE].Paint(&painter, QRect(QPoint(x - 1, 2), QPoint(x - 1, bottom - y1 - 2)), 0);
        }
        return;
    }
    const int k = m_Mode == MODE_FIXED ? 9 : 3;
    const int bottom = y2 - ((h - k) % ROW_HEIGHT);
    const int w = x2 - x1;
    m_Skins[SKIN_FRAME].Paint(&painter, QRect(QPoint(x1, y1 + ROW_HEIGHT), QPoint(x2, bottom)), 0);
    const int lineBottom = bottom - (y1 + ROW_HEIGHT) + 34;
    const bool submasters = EffectiveListKind() == KIND_SUBMASTERS;
    std::vector<int> lines = {kListNumberWidth - 1};
    // The submaster columns are measured from the right edge, so they keep their place while the
    // label column takes up any change in width.
    if (submasters)
        lines.insert(lines.end(), {w - 522, w - 396, w - 270});
    for (int x : lines)
        m_Skins[SKIN_LINE].Paint(&painter, QRect(QPoint(x, 38), QPoint(x, lineBottom)), 0);
    if (m_Mode == MODE_FIXED)
        return;
    // The strips' one row sits in group boxes.
    constexpr int kBoxTop = 72;
    constexpr int kBoxBottom = 107;
    std::vector<std::pair<int, int>> boxes = {{129, w - 3}};
    if (submasters)
        boxes = {{129, w - 525}, {w - 518, w - 399}, {w - 392, w - 273}, {w - 266, w - 3}};
    for (const auto& [left, right] : boxes)
        m_Skins[SKIN_ROW].Paint(&painter, QRect(QPoint(left, kBoxTop), QPoint(right, kBoxBottom)), 0);
    if (submasters) {
        for (int x : {w - 180, w - 90})
            m_Skins[SKIN_LINE_ROW].Paint(&painter, QRect(QPoint(x, 74), QPoint(x, 105)), 0);
    }
}

// Expects the place of an entry, not the grid row of a group. The top is tested first, so a single
// data row gets the top piece.
int GridCueListC::PieceFor(int row) const
{
    const int last = m_HeaderRows + m_DataRows - 1;
    if (row == m_HeaderRows)
        return SKIN_TOP;
    if (row == last)
        return SKIN_BOTTOM;
    return SKIN_MIDDLE;
}

void GridCueListC::drawCustomCellBackground(QPainter& painter, int row, int column, QRect rect)
{
    const bool groups = IsGroupList();
    const int perEntry = groups ? 2 : 1;
    // Header rows and the closing spacer keep the plain background.
    if (row < m_HeaderRows || row >= m_HeaderRows + m_DataRows * perEntry)
        return;
    // A group is painted with its first row; with one header row these are the rows 1, 3, 5 and so
    // on.
    if (groups && (row - m_HeaderRows) % 2 != 0)
        return;
    // Has to come before the cell's own drawing: it wipes what an earlier drawing of this cell
    // left, which matters when the cell is redrawn alone.
    RestoreBackground(painter, rect);
    if (ShownKind() == Shown::Cues)
        DrawCueCell(painter, row, column, rect);
    else
        DrawListCell(painter, row, column, rect);
}

// Paints the number slot in column 0 and the framed piece in the others. The state comes from the
// place that matches the list: one for the whole row with two headers, one for each cell with one
// header.
void GridCueListC::DrawListCell(QPainter& painter, int row, int column, const QRect& rect)
{
    const bool byRow = ShownKind() == Shown::TwoHeaderList;
    const int state = byRow ? m_Grid.GetRowData(row) : GetCellStyle(row, column);
    if (column == 0) {
        const QRect slot = rect.adjusted(6, 5, -4, -6);
        if (state == 0)
            painter.fillRect(slot, kSlotColour);
        else
            m_Skins[SKIN_CELL_BKG].Paint(&painter, slot, state == 1 ? kCellFrameCurrent : kCellFrameOrdinary);
        return;
    }
    // Brings a group's grid row back to its entry, as PieceFor counts entries: with one header
    // row, row 7 becomes 1 + 6 / 2 = 4.
    const int place = m_HeaderRows + (row - m_HeaderRows) / (IsGroupList() ? 2 : 1);
    const int piece = PieceFor(place);
    if (byRow) {
        const bool submasters = EffectiveListKind() == KIND_SUBMASTERS;
        // Strips have their frames from the background boxes already, so a cell is no more than a
        // black slot inside them.
        if (m_Mode != MODE_FIXED) {
            const bool last = submasters && column + 1 == m_Grid.GetColumnCount();
            painter.fillRect(rect.adjusted(6, 4, last ? -6 : -10, -4), Qt::black);
            return;
        }
        if (submasters) {
            // The timing columns 4 to 6 form one box.
            constexpr int kFirstTiming = 4;
            constexpr int kLastTiming = 6;
            // Columns outside the box keep the piece for their row, rounded on both sides. Inside
            // it only the outer columns get a corner, the left ones in column 4 and the right ones
            // in column 6, so that the three look like one field.
            int skin = piece;
            if (column == kFirstTiming)
                skin = piece == SKIN_TOP ? SKIN_TOP_LEFT : piece == SKIN_BOTTOM ? SKIN_BOTTOM_LEFT : SKIN_MIDDLE;
            else if (column == kLastTiming)
                skin = piece == SKIN_TOP ? SKIN_TOP_RIGHT : piece == SKIN_BOTTOM ? SKIN_BOTTOM_RIGHT : SKIN_MIDDLE;
            else if (column > kFirstTiming && column < kLastTiming)
                skin = SKIN_MIDDLE;
            painter.fillRect(rect.adjusted(0, 0, -1, 0), kSlotColour);
            m_Skins[static_cast<std::size_t>(skin)].Paint(&painter, rect.adjusted(5, 0, -5, 0), FrameOfState(state));
            return;
        }
        const QRect slot = rect.adjusted(6, 0, -10, 0);
        painter.fillRect(slot, Qt::black);
        m_Skins[static_cast<std::size_t>(piece)].Paint(&painter, slot, FrameOfState(state));
        return;
    }
    // A cell that does not apply to its row (the time-code sources) stays
    // dark and bare.
    if (m_Grid.GetCellBackgroundColor(row, column).alpha() != 0) {
        painter.fillRect(rect.adjusted(0, 0, 0, -1), kSlotColour);
        return;
    }
    const bool narrow = (m_TimeCodeView && column == 8) ||
                        (!m_TimeCodeView && !m_CueListsView && m_ListKind == KIND_SNAPSHOTS && column == 5);
    painter.fillRect(rect.adjusted(0, 0, 0, narrow ? -2 : -1), kSlotColour);
    m_Skins[static_cast<std::size_t>(piece)].Paint(&painter, rect.adjusted(5, 0, narrow ? -3 : -4, -1),
                                                   FrameOfState(state));
}

// The caps are scaled to squares of the slot's height and one pixel column of the left cap is
// stretched between them. A slot 100 wide and 30 high gets two caps of 30 and a middle of 40. If
// an image could not be loaded nothing is drawn and the slot stays as it was.
void GridCueListC::DrawPill(QPainter& painter, const QRect& slot, bool current)
{
    const SharedImagesC& shared = Shared();
    const QPixmap* left = current ? shared.currentLeft : shared.completeLeft;
    const QPixmap* right = current ? shared.currentRight : shared.completeRight;
    if (left == nullptr || right == nullptr || left->isNull() || right->isNull())
        return;
    const int side = slot.height();
    const QRect leftRect(slot.left(), slot.top(), side, side);
    const QRect rightRect(slot.right() - side + 1, slot.top(), side, side);
    // Keeps the source column inside the image if the cap is narrower than expected.
    const int column = std::min(kPillSourceColumn, left->width() - 1);
    painter.drawPixmap(QRect(leftRect.right() + 1, slot.top(), rightRect.left() - leftRect.right() - 1, side), *left,
                       QRect(column, 0, 1, std::min(kPillHeight, left->height())));
    painter.drawPixmap(leftRect, *left);
    painter.drawPixmap(rightRect, *right);
}

// Reads the row data as a set of bits, with 0 for an empty row, which gets its dark slots but no
// pill or frame. The cue number shows the playback state; the time columns take their frames from
// the cell styles.
void GridCueListC::DrawCueCell(QPainter& painter, int row, int column, const QRect& rect)
{
    const int state = m_Grid.GetRowData(row);
    if (column == COL_CUE) {
        QRect slot = rect.adjusted(6, 5, -4, -6);
        // Margins entry 11 starts the text 20 pixels in, so the slot moves along to the right.
        if (m_Grid.GetCellMargins(row, column) == 11)
            slot.translate(5, 0);
        painter.fillRect(slot, kSlotColour);
        if (state == 0)
            return;
        // With a single data row the cue number has the strip frame whatever its playback state
        // is.
        if (m_DataRows == 1) {
            m_Skins[SKIN_CELL_BKG].Paint(&painter, slot, kCellFrameStrip);
            return;
        }
        // The dark slot is painted before this shift, so only the pill or frame moves in for a
        // part.
        if ((state & ROW_PART_INDENT) != 0)
            slot.translate(kPartIndent, 0);
        // A pill is drawn only if exactly one of the three bits is set and it is fading or fader
        // current. A row that is both fading and idle gets none and falls through to the context
        // frame; a row with a pill does not show that frame.
        const int run = state & (ROW_FADING | ROW_FADER_CURRENT | ROW_IDLE);
        if (run == ROW_FADING)
            DrawPill(painter, slot, true);
        else if (run == ROW_FADER_CURRENT)
            DrawPill(painter, slot, false);
        else if ((state & ROW_CONTEXT_CURRENT) != 0)
            m_Skins[SKIN_CELL_BKG].Paint(&painter, slot, kCellFrameStrip);
        return;
    }
    if (column <= COL_BEAM) {
        painter.fillRect(rect.adjusted(10, 2, -8, -6), Qt::black);
        const QRect slot = rect.adjusted(1, 6, -6, -6);
        painter.fillRect(slot, Qt::black);
        const int style = GetCellStyle(row, column);
        if (state != 0 && style != 0) {
            // With a delay the frame covers only the part right of it, which leaves the delay text
            // bare on the left. A merged cell is wider, so the delay part is 80 pixels there
            // instead of 40.
            QRect frame = slot;
            if (style == STYLE_TIME_DELAY)
                frame.setLeft(frame.left() + (m_Grid.IsCellMerged(row, column) ? 80 : 40));
            m_Skins[SKIN_CELL_BKG].Paint(&painter, frame, kCellFrameTiming);
        }
        return;
    }
    painter.fillRect(rect.adjusted(1, 4, -6, -4), column == COL_DURATION ? kSlotColour : QColor(Qt::black));
}

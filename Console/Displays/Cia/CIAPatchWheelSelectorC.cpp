/*
 * Shows the wheels available for one parameter and lets the operator assign, create, copy, delete,
 * label and edit them. m_parameterType picks the wheel kind and thereby the library list, while
 * m_mode decides whether presses and tabs act on the wheel list, on the frames of the selected
 * wheel or on the picker. A press on a wheel only queues a typed command; RefreshWheels later
 * moves the selection to the wheel whose name the context reports as assigned. Edits copy the
 * frame pointers under the context's lock, change that copy and pass it to ReplaceSelectedWheel,
 * which swaps the stored wheel and finds its new index. After a change the frame grid is
 * refreshed, with a rebuild when the number of rows may differ.
 */
#include "Console/Displays/Cia/CIAPatchWheelSelectorC.h"

#include "Acn/Ids/CUUID.h"
#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/QueueableName.h"
#include "Console/Displays/Base/WorkspacePaths.h"
#include "Console/Displays/Cia/IPatchWheelContextC.h"
#include "Console/Displays/Cia/OperatorMessage.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Console/Displays/Cia/PatchWheelDescTexts.h"
#include "Controls/IControlCommandQueueC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Controls/SwatchDecorationC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "Text/TextCatalogueC.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kWheelFace{15, 25, 35};
const QColor kGridBackground{80, 74, 94};
const QColor kWheelFrameColour{199, 139, 7};
constexpr int kTabFontPoints = 10;
constexpr int kGridFontPoints = 11;
constexpr int kGridRight = 379;
constexpr int kGridBottom = 288;
constexpr int kListLeft = 387;
constexpr int kListRight = 538;
constexpr int kPressBottom = 283;
constexpr int kWheelSideLineGap = 33;
constexpr int kTitleHeight = 34;
constexpr int kRowHeight = 50;
constexpr int kNumberColumnWidth = 60;
constexpr int kImageColumnWidth = 70;
constexpr int kFullStretch = 100;
// The colour swatch of a frame's colour.
constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 30;
// The button row below the wheels, which holds the paging arrows; rows 0 to 4 hold the wheels, two
// to a row.
constexpr int kWheelPagingRow = 5;
// Columns from here on show the wheel list and stay visible; the columns before it appear only in
// the picker.
constexpr int kFirstListColumn = 5;
constexpr int kLastTabX = 531;
constexpr const char* kSkinFolder = ":/images/patchselectors/";
constexpr const char* kWheelLockOwner = "CIAPatchWheelSelectorC";

// Parameter types by wheel kind; any other type is a scroller.
constexpr int kColorWheelTypes[] = {199, 210, 222, 313};
constexpr int kEffectWheelTypes[] = {201, 202};
constexpr int kGoboWheelTypes[] = {200, 219, 229};

// A skin image with its four margins, in the order in which SetupGrid passes them to AddSkin.
struct SkinFileC {
    const char* name;
    int left;
    int right;
    int top;
    int bottom;
};

// The order matters: SetupGrid adds the skins in this sequence without keeping the returned
// numbers, and cells then name them by the SKIN_ constants.
constexpr SkinFileC kSkinFiles[CIAPatchWheelSelectorC::SKIN_COUNT] = {
    {"header_left.png", 20, 1, 10, 0}, {"header_center.png", 0, 0, 2, 0}, {"header_right.png", 1, 20, 10, 0},
    {"left.png", 13, 1, 11, 11},       {"center.png", 0, 11, 11, 11},    {"right.png", 10, 11, 11, 11},
    {"left_sel.png", 13, 1, 11, 11},   {"center_sel.png", 0, 11, 11, 11},
};

// The tab labels of the three modes (0: no label).
constexpr int kTabTexts[3][CIAPatchWheelSelectorC::kTabCount] = {
    {0, 0, PATCH_TEXT_CLEAR, PATCH_TEXT_NEW, PATCH_TEXT_COPY, PATCH_TEXT_EDIT, PATCH_TEXT_DELETE},
    {PATCH_TEXT_INSERT, PATCH_TEXT_DELETE, PATCH_TEXT_EDIT, 0, 0, PATCH_TEXT_DONE, PATCH_TEXT_LABEL},
    {PATCH_TEXT_GEL, PATCH_TEXT_COLOR, PATCH_TEXT_GOBO, PATCH_TEXT_EFFECT, 0, PATCH_TEXT_OPEN_FRAME, PATCH_TEXT_CANCEL},
};

enum GridColumn { COLUMN_NUMBER = 0, COLUMN_NAME = 1, COLUMN_IMAGE = 2 };

// The grid's margins, in the order of MarginsC's four values.
struct GridMarginsC {
    int a;
    int b;
    int c;
    int d;
};
constexpr GridMarginsC kDefaultCellMargins{10, 10, 0, 0};
constexpr GridMarginsC kNumberMargins{10, 0, 0, 0};
constexpr GridMarginsC kImageMargins{20, 20, 0, 0};
constexpr GridMarginsC kTitleImageMargins{10, 20, 0, 0};
// Unlike the margins above, these go to AddSkin together with a gobo image and not to AddMargins.
constexpr GridMarginsC kGoboImageMargins{48, 0, 48, 0};

bool IsWheelTypeIn(const int* first, const int* last, int value) { return std::find(first, last, value) != last; }

// Keeps a tab number inside the label table, whatever the caller passes.
int ClampedTab(int tab) { return std::clamp(tab, 0, CIAPatchWheelSelectorC::kTabCount - 1); }

} // namespace

CIAPatchWheelSelectorC::CIAPatchWheelSelectorC(QWidget* parent, IPatchWheelContextC* context,
                                               IControlCommandQueueC* commands, DataNotifierC* notifier)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_tabImage(QStringLiteral(":/images/cia/cianotab.png"))
    , m_activeTabImage(QStringLiteral(":/images/cia/ciatabactive.png"))
    , m_tabFont(QStringLiteral("Arial"), kTabFontPoints, QFont::Normal, false)
    , m_grid(this)
    , m_context(context)
    , m_commands(commands)
{
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            // The buttons are children of this widget, so Qt deletes them with it; m_buttons only
            // refers to them.
            auto* button = new SoftSelectButtonC(this);
            const int x = kMargin + (kButtonWidth * column);
            button->setGeometry(x, kMargin + (kRowStep * row), kButtonWidth, kButtonHeight);
            button->SetSelectable(true);
            button->m_wordWrap = true;
            button->setVisible(column >= kFirstListColumn);
            // Buttons are stored column by column, so a button's index is column * kRows + row.
            // The other methods compute their indices in the same way, and all buttons below
            // kFirstListColumn * kRows belong to the picker's columns.
            m_buttons[(static_cast<std::size_t>(column) * kRows) + static_cast<std::size_t>(row)] = button;
        }
    }
    const QPixmap down(QStringLiteral(":/images/misc/ss_downarrow.png"));
    const QPixmap up(QStringLiteral(":/images/misc/ss_uparrow.png"));
    // Each list gets a down arrow in its left column and an up arrow in its right one; for the
    // wheel list, columns 5 and 6, mousePressEvent pages forward and back accordingly.
    for (int column : {0, 2, 5}) {
        Button((column * kRows) + kWheelPagingRow)->SetPixmap(down, QRect(), false);
    }
    for (int column : {1, 3, 6}) {
        Button((column * kRows) + kWheelPagingRow)->SetPixmap(up, QRect(), false);
    }
    m_grid.setGeometry(QRect(QPoint(kMargin, kMargin), QPoint(kGridRight, kGridBottom)));
    SetupGrid();

    ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
    // The result points at the groups and is no copy, so the lock is held while they are read.
    const std::vector<FixtureManufacturerC>* groups = SelectContentKind(CONTENT_GEL);
    m_selectedItem = -1;
    m_selectedGroup = groups != nullptr && !groups->empty() ? 0 : -1;
    // The second test is reached only when group 0 exists, so the null pointer and the empty list
    // are never dereferenced.
    m_selectedSubGroup = m_selectedGroup == 0 && !(*groups)[0].m_series.empty() ? 0 : -1;
    if (notifier != nullptr) {
        for (int kind : kObservedKinds) {
            notifier->Register(this, kind);
        }
    }
}

CIAPatchWheelSelectorC::~CIAPatchWheelSelectorC()
{
    // Nothing is unregistered if no notifier was given or the registration has already ended.
    if (DataNotifierC* notifier = RegisteredWith()) {
        notifier->Unregister(this);
    }
}

void CIAPatchWheelSelectorC::SetupGrid()
{
    // Updates stay off until the grid is complete, so that it is not redrawn for each column and
    // row.
    m_grid.SetUpdatesEnabled(false);
    m_grid.SetBackgroundColor(kGridBackground);
    const int font = m_grid.AddFont(new QFont(QStringLiteral("Arial"), kGridFontPoints, -1));
    m_grid.SetDefaultFont(font);
    for (const SkinFileC& skin : kSkinFiles) {
        m_grid.AddSkin(QString(kSkinFolder) + skin.name, skin.left, skin.right, skin.top, skin.bottom,
                       Qt::transparent);
    }
    // The decoration's number is kept, because RefreshFrames gives it to each frame that has a
    // colour.
    m_swatch = m_grid.AddDecoration(new SwatchDecorationC(kSwatchWidth, kSwatchHeight));
    m_grid.SetDefaultRowHeight(kRowHeight);
    const auto margins = [this](const GridMarginsC& m) {
        // Turns one margin set into the number the grid knows it by, which the column and cell
        // calls below expect.
        return m_grid.AddMargins(new MarginsC(m.a, m.b, m.c, m.d));
    };
    m_grid.SetDefaultMargins(margins(kDefaultCellMargins));
    m_grid.InsertColumn(COLUMN_NUMBER, kNumberColumnWidth, 0, Qt::AlignCenter, Qt::transparent, Qt::white, font);
    m_grid.SetColumnMargins(COLUMN_NUMBER, margins(kNumberMargins));
    m_grid.SetColumnSkin(COLUMN_NUMBER, SKIN_LEFT);
    m_grid.InsertColumn(COLUMN_NAME, 0, kFullStretch, QGridControl::kDefaultAlignment, Qt::transparent, Qt::white,
                        font);
    m_grid.SetColumnSkin(COLUMN_NAME, SKIN_CENTER);
    m_grid.InsertColumn(COLUMN_IMAGE, kImageColumnWidth, 0, Qt::AlignCenter, Qt::transparent, Qt::white, font);
    m_grid.SetColumnMargins(COLUMN_IMAGE, margins(kImageMargins));
    m_grid.SetColumnSkin(COLUMN_IMAGE, SKIN_RIGHT);

    m_grid.InsertRow(0, kTitleHeight, QGridControl::kDefaultAlignment, Qt::transparent, Qt::white, font);
    m_grid.SetCellSkin(0, COLUMN_NUMBER, SKIN_HEADER_LEFT);
    m_grid.SetCellSkin(0, COLUMN_NAME, SKIN_HEADER_CENTER);
    m_grid.SetCellSkin(0, COLUMN_IMAGE, SKIN_HEADER_RIGHT);
    m_grid.SetCellText(0, COLUMN_NUMBER, GetText(PATCH_TEXT_CATEGORY, PATCH_TEXT_FRAME));
    m_grid.SetCellText(0, COLUMN_NAME, GetText(PATCH_TEXT_CATEGORY, PATCH_TEXT_NAME));
    m_grid.SetCellText(0, COLUMN_IMAGE, GetText(PATCH_TEXT_CATEGORY, PATCH_TEXT_COLOR_GOBO));
    m_grid.SetCellMargins(0, COLUMN_IMAGE, margins(kTitleImageMargins));
    m_grid.SetFrozenRows(1);
    // These rows are permanent. RefreshFrames empties them when a wheel has fewer frames and adds
    // or deletes rows only beyond them.
    for (int row = kFirstFrameRow; row <= kShownFrameRows; ++row) {
        m_grid.InsertRow(row, kRowHeight, QGridControl::kDefaultAlignment, Qt::transparent, Qt::white, font);
    }
    connect(&m_grid, &QGridControl::notify, this, &CIAPatchWheelSelectorC::gridNotify);
    m_grid.SetUpdatesEnabled(true);
}

// ---- wheel kinds and lists -------------------------------------------------------------

int CIAPatchWheelSelectorC::GetWheelKind(int parameterType)
{
    // Type 210 gives WHEEL_COLOR, 202 WHEEL_EFFECT and 229 WHEEL_GOBO. The three tables share no
    // value, so the order of the tests has no influence.
    if (IsWheelTypeIn(std::begin(kColorWheelTypes), std::end(kColorWheelTypes), parameterType)) {
        return WHEEL_COLOR;
    }
    if (IsWheelTypeIn(std::begin(kEffectWheelTypes), std::end(kEffectWheelTypes), parameterType)) {
        return WHEEL_EFFECT;
    }
    if (IsWheelTypeIn(std::begin(kGoboWheelTypes), std::end(kGoboWheelTypes), parameterType)) {
        return WHEEL_GOBO;
    }
    return WHEEL_SCROLLER;
}

// Returns the library's own list, not a copy, and takes no lock. The result is null without a
// context or a library.
const std::vector<WheelDescC*>* CIAPatchWheelSelectorC::GetWheelList() const
{
    FixtureDescListC* library = m_context != nullptr ? m_context->Library() : nullptr;
    return library != nullptr ? &library->GetWheelList(GetWheelKind(m_parameterType)) : nullptr;
}

int CIAPatchWheelSelectorC::WheelCount() const
{
    const std::vector<WheelDescC*>* wheels = GetWheelList();
    return wheels != nullptr ? static_cast<int>(wheels->size()) : 0;
}

// Checks the index against the present list, so a selection that has become too large gives null.
// An entry can be null as well, so callers test the pointer in either case.
WheelDescC* CIAPatchWheelSelectorC::SelectedWheelDesc() const
{
    const std::vector<WheelDescC*>* wheels = GetWheelList();
    if (wheels == nullptr || m_selectedWheel < 0 || m_selectedWheel >= static_cast<int>(wheels->size())) {
        return nullptr;
    }
    return (*wheels)[static_cast<std::size_t>(m_selectedWheel)];
}

// Looks for the pointer itself, not for an equal name or key, and answers -1 for null or a wheel
// of another kind's list.
int CIAPatchWheelSelectorC::IndexOfWheel(const WheelDescC* wheel) const
{
    const std::vector<WheelDescC*>* wheels = GetWheelList();
    if (wheels == nullptr || wheel == nullptr) {
        return -1;
    }
    const auto found = std::find(wheels->begin(), wheels->end(), wheel);
    return found == wheels->end() ? -1 : static_cast<int>(found - wheels->begin());
}

// Finds the description that stands in for a frame not yet chosen, one fixed key for each content
// kind. EditTab and gridNotify put it into the wheel before they open the picker.
GenericDescC* CIAPatchWheelSelectorC::Placeholder(int kind) const
{
    static constexpr const char* kKeys[CONTENT_KINDS] = {
        "28D559C9-EBA3-4abe-951C-965C1BC24992",
        "E1836F03-2B6E-477f-B493-C44C4CF52A29",
        "AAE18FEE-CC48-4e56-B987-BF266FC49571",
        "D4E473A6-80B0-411b-B5E8-2266F98C3F7B",
    };
    FixtureDescListC* library = m_context != nullptr ? m_context->Library() : nullptr;
    if (library == nullptr || kind < 0 || kind >= CONTENT_KINDS) {
        return nullptr;
    }
    const CUUID key = CUUID::CUUIDFromText(kKeys[kind]);
    return library->FindByUuid(&key);
}

QString CIAPatchWheelSelectorC::GoboFile(const CUUID& key)
{
    char text[CUUID::TEXT_SIZE] = {};
    // An image is named after the frame's key with the ending .png.
    const QString wanted = QString::fromLatin1(key.ToString(text)) + QStringLiteral(".png");
    const QString folder = QString::fromLatin1(GOBO_PATH).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir directory(folder);
    const QStringList files = directory.entryList(QDir::Files);
    for (const QString& file : files) {
        // The folder is searched without regard to case, because the key's letters may be written
        // differently in the file name and some file systems tell the two apart. The path returned
        // uses the name as it is on disk; without a match it is empty.
        if (file.compare(wanted, Qt::CaseInsensitive) == 0) {
            return directory.filePath(file);
        }
    }
    return {};
}

// ---- the owner's calls -------------------------------------------------------------------

void CIAPatchWheelSelectorC::SetParameterType(int type)
{
    m_parameterType = type;
    m_mode = MODE_LIST;
    // Forgetting the assigned wheel makes RefreshWheels adopt the one assigned to the new
    // parameter, with its page. If none is assigned, the selection stays at -1.
    m_assignedWheel = nullptr;
    m_wheelPage = 0;
    m_selectedWheel = -1;
    m_grid.show();
    RefreshWheels();
    RefreshFrames(true);
}

void CIAPatchWheelSelectorC::ShowWheelList() { SetMode(MODE_LIST); }

void CIAPatchWheelSelectorC::DoRefresh()
{
    const std::vector<int>& kinds = ChangedKinds();
    const bool reloaded = std::any_of(kinds.begin(), kinds.end(), [](int kind) { return kind == 36 || kind == 3; });
    if (reloaded) {
        // The library's descriptions were freed: forget what pointed at them.
        m_assignedWheel = nullptr;
    }
    // Only the list follows notifications. While frames are edited or picked, the pointer is still
    // dropped above, but selection and grid stay untouched.
    if (m_mode != MODE_LIST) {
        return;
    }
    RefreshWheels();
    RefreshFrames(true);
}

void CIAPatchWheelSelectorC::SetMode(int mode)
{
    m_mode = mode;
    if (mode == MODE_LIST || mode == MODE_EDIT) {
        m_grid.show();
        // Column-wise numbering makes this one run cover whole columns, including their arrow
        // buttons.
        for (int index = 0; index < kFirstListColumn * kRows; ++index) {
            Button(index)->hide();
        }
        // Resets colours and pixmaps from column 4 on, so nothing from the picker remains on
        // buttons the list uses. The loop stops before the paging row, whose arrow pixmaps were
        // set once in the constructor and would be lost.
        for (int column = 4; column < kColumns; ++column) {
            for (int row = 0; row < kWheelPagingRow; ++row) {
                SoftSelectButtonC* button = Button((column * kRows) + row);
                button->SetFaceColor(kWheelFace);
                button->SetPixmap(QPixmap(), QRect(), false);
            }
        }
        RefreshWheels();
        RefreshFrames(false);
    } else {
        m_grid.hide();
        for (int index = 0; index < kFirstListColumn * kRows; ++index) {
            Button(index)->show();
        }
        RefreshGroups();
        RefreshSubGroups();
        RefreshItems();
    }
    update();
}

// ---- list --------------------------------------------------------------------------------

QString CIAPatchWheelSelectorC::GetAssignedWheelName()
{
    return m_context != nullptr ? m_context->AssignedWheelName(m_parameterType) : QString();
}

QString CIAPatchWheelSelectorC::GetParameterName()
{
    return m_context != nullptr ? m_context->ParameterName(m_parameterType) : QString();
}

// In list mode it first brings the selection in line with the wheel the context reports as
// assigned, then labels the buttons of the current page. In edit mode the selection is left alone,
// and in the picker no button is touched.
void CIAPatchWheelSelectorC::RefreshWheels()
{
    ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
    const std::vector<WheelDescC*>* wheels = GetWheelList();
    const int count = WheelCount();
    if (m_mode == MODE_LIST) {
        // The list has become shorter than the selected index, so the selection is dropped before
        // the assigned name is looked up.
        if (m_selectedWheel >= count) {
            m_selectedWheel = -1;
            m_assignedWheel = nullptr;
        }
        const QByteArray assigned = GetAssignedWheelName().toUtf8();
        // With no assigned name the loop does not run and the selection stays as it is.
        for (int index = 0; index < count && !assigned.isEmpty(); ++index) {
            const WheelDescC* wheel = (*wheels)[static_cast<std::size_t>(index)];
            const char* name = wheel != nullptr ? wheel->GetName() : nullptr;
            if (name != nullptr && assigned == name) {
                // Page and selection move only when the assigned wheel is a different one, so an
                // operator who pages away is not thrown back at each refresh. Setting
                // m_assignedWheel to null forces the move next time.
                if (wheel != m_assignedWheel) {
                    // Integer division followed by multiplication gives the first index of the
                    // page that holds the wheel.
                    m_wheelPage = (index / kWheelsPerPage) * kWheelsPerPage;
                    m_selectedWheel = index;
                    m_assignedWheel = wheel;
                }
                break;
            }
        }
    }
    if (m_mode == MODE_PICKER) {
        return;
    }
    for (int i = 0; i < kWheelsPerPage; ++i) {
        // Wheels fill the two columns row by row: i = 3 goes to column 6, row 1. mousePressEvent
        // reverses this with row * 2 + column.
        SoftSelectButtonC* button = Button(((kFirstListColumn + (i % 2)) * kRows) + (i / 2));
        button->SetPixmap(QPixmap(), QRect(), false);
        button->SetFaceColor(kWheelFace);
        button->SetUpperText(QString());
        button->SetBottomText(QString());
        button->m_wordWrap = true;
        const int index = m_wheelPage + i;
        // Buttons after the last wheel are emptied. This also covers a missing list, since count
        // is then 0 and wheels is not dereferenced.
        if (index >= count) {
            button->SetText(QString());
            button->SetSelected(false);
            continue;
        }
        const WheelDescC* wheel = (*wheels)[static_cast<std::size_t>(index)];
        QString name = wheel != nullptr ? QString::fromUtf8(wheel->GetName()) : QString();
        // Blanks are stored as '_'; a leading '_' (put before a name that
        // starts with a digit) stays.
        for (qsizetype at = 1; at < name.size(); ++at) {
            // A stored "_2_tone_blue" is shown as "_2 tone blue".
            if (name[at] == QLatin1Char('_')) {
                name[at] = QLatin1Char(' ');
            }
        }
        button->SetText(name);
        button->SetSelected(index == m_selectedWheel);
    }
}

// Fills the grid from the selected wheel, one row per frame. With rebuild the rows are also added
// or deleted to fit; without it only the cells are rewritten, so the caller must know that the
// number of frames has not changed since the last rebuild.
void CIAPatchWheelSelectorC::RefreshFrames(bool rebuild)
{
    if (rebuild) {
        m_grid.SetUpdatesEnabled(false);
        // Deletes from the end until the title and the permanent rows are left; the rows needed
        // beyond those are inserted again below.
        while (m_grid.GetRowCount() > kShownFrameRows + 1) {
            m_grid.DeleteRow(m_grid.GetRowCount() - 1);
        }
    }
    // Clearing comes first because the loop below writes only what a frame has: a frame without
    // colour or image would otherwise keep its predecessor's.
    for (int row = kFirstFrameRow; row < m_grid.GetRowCount(); ++row) {
        for (int column : {COLUMN_NUMBER, COLUMN_NAME}) {
            m_grid.SetCellText(row, column, QString());
            m_grid.SetCellSkin(row, column, -1);
        }
        m_grid.SetCellDecoration(row, COLUMN_IMAGE, -1);
        m_grid.SetCellImage(row, COLUMN_IMAGE, -1);
    }
    // Drops the gobo images of the previous fill and keeps the fixed skins, numbered below
    // SKIN_COUNT. The image cells were set to -1 just before, so none of them refers to a removed
    // skin.
    m_grid.RemoveSkinsFrom(SKIN_COUNT);

    ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
    const WheelDescC* wheel = SelectedWheelDesc();
    const int frames = wheel != nullptr ? static_cast<int>(wheel->Members().size()) : 0;
    for (int n = 1; n <= frames; ++n) {
        // Row 0 is the title, so frame n stands in row n and is member n - 1.
        const GenericDescC* frame = wheel->Members()[static_cast<std::size_t>(n - 1)];
        if (rebuild && n > kShownFrameRows) {
            m_grid.InsertRow(n, kRowHeight, QGridControl::kDefaultAlignment, Qt::transparent, Qt::white, -1);
        }
        m_grid.SetCellText(n, COLUMN_NUMBER, QString::number(n));
        const PatchWheelDescTextsC texts(frame);
        if (texts.IsColorFilter() || texts.IsImage()) {
            m_grid.SetCellText(n, COLUMN_NAME, texts.FrameName());
        }
        if (texts.HasColor()) {
            // The swatch is drawn in the cell's text colour.
            m_grid.SetCellDecoration(n, COLUMN_IMAGE, m_swatch);
            m_grid.SetCellTextColor(n, COLUMN_IMAGE, texts.Color());
        }
        if (texts.HasImage()) {
            const QString file = GoboFile(frame->GetKey());
            const int skin = file.isEmpty() ? QGridControl::kSkinNotLoaded
                                            : m_grid.AddSkin(file, kGoboImageMargins.a, kGoboImageMargins.b,
                                                             kGoboImageMargins.c, kGoboImageMargins.d,
                                                             Qt::transparent, SkinScaling::ToSize);
            // A missing image file or a failed load gives a negative number, and the cell stays
            // empty.
            if (skin >= 0) {
                m_grid.SetCellImage(n, COLUMN_IMAGE, skin);
            }
        }
        if (n == m_selectedFrame) {
            m_grid.SetCellSkin(n, COLUMN_NUMBER, SKIN_LEFT_SELECTED);
            m_grid.SetCellSkin(n, COLUMN_NAME, SKIN_CENTER_SELECTED);
        }
    }
    // Outside list mode one extra row labelled New follows the last frame; gridNotify takes a
    // press on it as a request to append a frame.
    if (m_mode != MODE_LIST && wheel != nullptr) {
        // With fewer frames than permanent rows, New fits into one of them. From kShownFrameRows
        // frames on, row frames + 1 does not exist yet and has to be inserted.
        if (rebuild && frames >= kShownFrameRows) {
            m_grid.InsertRow(m_grid.GetRowCount(), kRowHeight, QGridControl::kDefaultAlignment, Qt::transparent,
                             Qt::white, -1);
        }
        m_grid.SetCellText(frames + 1, COLUMN_NAME, GetText(PATCH_TEXT_CATEGORY, PATCH_TEXT_NEW));
    }
    if (rebuild) {
        // Switched back on before the layout and the redraw, which show the finished grid in one
        // go.
        m_grid.SetUpdatesEnabled(true);
    }
    m_grid.RecalcLayout();
    m_grid.Redraw(rebuild ? GridRedrawMode::Full : GridRedrawMode::Incremental);
}

// Hands the text to the command queue as typed input. It does not check the text: AssignWheel and
// ListTab test the names before they call it.
void CIAPatchWheelSelectorC::QueueName(const QString& text)
{
    if (m_commands == nullptr) {
        return;
    }
    ControlCommandListC items;
    items.AddText(text.toUtf8().constData());
    ControlQueueOptionsC options;
    options.source = TYPED_COMMAND_SOURCE;
    m_commands->QueueCommands(items, options);
}

void CIAPatchWheelSelectorC::TellUntypeable(const QString& parameter, const QString& wheelName)
{
    if (m_context == nullptr)
        return;
    // The parameter is examined first, so the wheel is reported only if the parameter's name can
    // be queued. ListTab therefore passes an empty wheel name for Clear, where the parameter has
    // already failed the test.
    if (!IsQueueableName(parameter))
        m_context->ShowMessage(UntypeableNameMessage(QStringLiteral("Parameter"), parameter));
    else
        m_context->ShowMessage(UntypeableNameMessage(QStringLiteral("Wheel"), wheelName));
}

// Requests the assignment by command and does not touch m_selectedWheel; the selection follows
// when RefreshWheels finds the new name assigned.
void CIAPatchWheelSelectorC::AssignWheel(int index)
{
    QString wheelName;
    {
        ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
        const std::vector<WheelDescC*>* wheels = GetWheelList();
        if (wheels == nullptr || index < 0 || index >= static_cast<int>(wheels->size()) ||
            (*wheels)[static_cast<std::size_t>(index)] == nullptr) {
            return;
        }
        // The name is copied while the lock is held, so the wheel itself is no longer needed once
        // the block ends and the lock is released.
        wheelName = QString::fromUtf8((*wheels)[static_cast<std::size_t>(index)]->GetName());
    }
    // Cleared even if the command is then not queued, so that the next list refresh selects the
    // wheel that is really assigned.
    m_assignedWheel = nullptr;
    const QString parameter = GetParameterName();
    // The command separates its parts by blanks, so a name of more than one word could not be told
    // from two parts.
    if (!IsQueueableName(parameter) || !IsQueueableName(wheelName)) {
        AssertLog("wheel chooser: a parameter or wheel name that is not a single word was not queued", __FILE__,
                  __LINE__);
        TellUntypeable(parameter, wheelName);
        return;
    }
    // A parameter "Gobo" and a wheel "new_wheel_(1)" give "Gobo new_wheel_(1)" and a carriage
    // return. The three values are filled in by one call, so a percent sign in a name is not taken
    // for a further place marker.
    QueueName(QStringLiteral("%1 %2 %3").arg(parameter, wheelName, QStringLiteral("\r")));
}

QString CIAPatchWheelSelectorC::NewWheelName() const
{
    FixtureDescListC* library = m_context != nullptr ? m_context->Library() : nullptr;
    // Counts up to the first unused name: if new_wheel_(1) and new_wheel_(2) exist, the result is
    // new_wheel_(3). Without a library the first name is returned. AddNewWheel calls this under
    // its lock, so the name is still free when the wheel is added.
    for (int k = 1;; ++k) {
        const QByteArray name = QStringLiteral("new_wheel_(%1)").arg(k).toUtf8();
        if (library == nullptr || library->FindWheelMember(name.constData()) == nullptr) {
            return QString::fromUtf8(name);
        }
    }
}

// Names the caller's wheel, adds it to the library and opens it for editing. The wheel's kind must
// be the one shown, because the new entry is then looked up in the current list.
bool CIAPatchWheelSelectorC::AddNewWheel(WheelDescC& wheel)
{
    bool added = false;
    {
        ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
        FixtureDescListC* library = m_context != nullptr ? m_context->Library() : nullptr;
        if (library != nullptr) {
            wheel.SetName(NewWheelName().toUtf8().constData());
            // Marks the wheel as the user's own; editing, replacing and deleting are refused for
            // library wheels.
            wheel.SetLibrary(false);
            added = library->AddDesc(wheel);
        }
    }
    m_assignedWheel = nullptr;
    if (!added) {
        return false;
    }
    // Relies on the new wheel being the last one in its list.
    m_selectedWheel = WheelCount() - 1;
    m_wheelPage = (m_selectedWheel / kWheelsPerPage) * kWheelsPerPage;
    // The mode must change before RefreshWheels, which in list mode could move the selection back
    // to the assigned wheel.
    m_mode = MODE_EDIT;
    RefreshWheels();
    m_selectedFrame = 0;
    RefreshFrames(true);
    return true;
}

// Swaps the selected wheel for a copy with the given frames and, if name is not null, a new name.
// Returns false and changes nothing for a library wheel or when nothing is selected. Callers must
// pass a frame vector of their own, not the stored wheel's member list.
bool CIAPatchWheelSelectorC::ReplaceSelectedWheel(const std::vector<GenericDescC*>& frames, const QString* name)
{
    ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
    FixtureDescListC* library = m_context != nullptr ? m_context->Library() : nullptr;
    WheelDescC* wheel = SelectedWheelDesc();
    if (library == nullptr || wheel == nullptr || wheel->IsLibrary()) {
        return false;
    }
    WheelDescC copy(*wheel);
    // All members are removed and then appended from frames, so that vector alone decides number
    // and order.
    copy.RemoveMembersIf([](const GenericDescC*) { return true; });
    for (GenericDescC* frame : frames) {
        copy.AppendMember(frame);
    }
    if (name != nullptr) {
        copy.SetName(name->toUtf8().constData());
    }
    // The key is taken as a value because the pointer to the old wheel must not be relied on once
    // the replacement has been made.
    const CUUID key = copy.GetKey();
    if (!library->ReplaceDesc(wheel, copy)) {
        return false;
    }
    // The library files the replacement anew: follow it to its place.
    const int index = IndexOfWheel(dynamic_cast<WheelDescC*>(library->FindByUuid(&key)));
    // Becomes -1 if the replacement is not found in the list of this kind; the page then stays
    // where it is.
    m_selectedWheel = index;
    if (index >= 0) {
        m_wheelPage = (index / kWheelsPerPage) * kWheelsPerPage;
    }
    return true;
}

// The case numbers are the positions in the first row of kTabTexts; tabs 0 and 1 have no label
// there and do nothing.
void CIAPatchWheelSelectorC::ListTab(int tab)
{
    switch (tab) {
    case 2: { // Clear
        const QString parameter = GetParameterName();
        if (!IsQueueableName(parameter)) {
            AssertLog("wheel chooser: a parameter name that is not a single word was not queued", __FILE__,
                      __LINE__);
            TellUntypeable(parameter, QString());
            break;
        }
        // The parameter's name alone, without a wheel, followed by a carriage return, is the
        // command for Clear.
        QueueName(parameter + QStringLiteral("\r"));
        break;
    }
    case 3: { // New
        WheelDescC wheel;
        // The kind comes from the shown parameter, so the new wheel lands in the list AddNewWheel
        // selects from.
        wheel.SetKind(GetWheelKind(m_parameterType));
        if (AddNewWheel(wheel)) {
            AssignWheel(m_selectedWheel);
        }
        m_assignedWheel = nullptr;
        break;
    }
    case 4: { // Copy
        std::unique_ptr<WheelDescC> copy;
        {
            ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
            const WheelDescC* wheel = SelectedWheelDesc();
            if (wheel != nullptr) {
                copy = std::make_unique<WheelDescC>(*wheel);
                // The copy gives up the original's key, as the library finds descriptions by key
                // and the two wheels must stay distinct.
                copy->SetKey(nullptr);
            }
        }
        // Called after the block has released the lock, since AddNewWheel takes it itself.
        if (copy != nullptr && AddNewWheel(*copy)) {
            ScrollGridToEnd();
            AssignWheel(m_selectedWheel);
        }
        m_assignedWheel = nullptr;
        break;
    }
    case 5: { // Edit
        bool user = false;
        {
            ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
            const WheelDescC* wheel = SelectedWheelDesc();
            // Library wheels cannot be edited; for them the tab leaves the mode unchanged.
            user = wheel != nullptr && !wheel->IsLibrary();
        }
        if (user) {
            m_mode = MODE_EDIT;
            RefreshWheels();
            m_selectedFrame = 0;
            RefreshFrames(true);
            ScrollGridToEnd();
        }
        m_assignedWheel = nullptr;
        break;
    }
    case 6: { // Delete
        bool removed = false;
        {
            ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
            FixtureDescListC* library = m_context != nullptr ? m_context->Library() : nullptr;
            const WheelDescC* wheel = SelectedWheelDesc();
            // The removal is the last operand, so it is tried only for an existing wheel that
            // belongs to the user.
            removed = library != nullptr && wheel != nullptr && !wheel->IsLibrary() && library->RemoveUserDesc(wheel);
        }
        if (!removed) {
            break;
        }
        const int count = WheelCount();
        // Deleting the last of three wheels moves the index from 2 to 1; deleting the only one
        // gives -1. Otherwise the index stays and names the wheel that moved up.
        if (m_selectedWheel >= count) {
            m_selectedWheel = count - 1;
        }
        m_assignedWheel = nullptr;
        m_wheelPage = std::max(0, (m_selectedWheel / kWheelsPerPage) * kWheelsPerPage);
        RefreshWheels();
        m_selectedFrame = 0;
        RefreshFrames(true);
        // The wheel now selected is assigned in place of the deleted one; with an empty list no
        // command is queued.
        if (count > 0) {
            AssignWheel(m_selectedWheel);
        }
        break;
    }
    default:
        break;
    }
}

// Each change works on a local copy of the frame list, taken under the lock, and reaches the
// library only through ReplaceSelectedWheel. The case numbers are the positions in the second row
// of kTabTexts.
void CIAPatchWheelSelectorC::EditTab(int tab)
{
    std::vector<GenericDescC*> frames;
    {
        ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
        const WheelDescC* wheel = SelectedWheelDesc();
        if (wheel == nullptr) {
            // If the wheel has disappeared, only Done still acts, so that the operator can leave
            // edit mode.
            if (tab == 5) {
                m_mode = MODE_LIST;
                m_selectedFrame = 0;
                RefreshFrames(true);
            }
            return;
        }
        frames = wheel->Members();
    }
    const int count = static_cast<int>(frames.size());
    switch (tab) {
    case 0: { // Insert
        // m_selectedFrame counts from 1 and 0 means none. With frame 3 selected the position is 2,
        // so the new frame goes before it; with none selected, -1 is raised to 0 and the frame
        // goes first.
        m_editPosition = std::clamp(m_selectedFrame - 1, 0, count);
        m_selectedItem = -1;
        m_scrollToFrame = true;
        frames.insert(frames.begin() + m_editPosition, Placeholder(m_contentKind));
        if (!ReplaceSelectedWheel(frames, nullptr)) {
            // The flag was set ahead of the replacement, so a refusal has to take it back.
            m_scrollToFrame = false;
            return;
        }
        m_editingExistingFrame = false;
        m_selectedFrame = m_editPosition + 1;
        // The grid is brought up to date here because SetMode hides it for the picker and does not
        // refresh the frames.
        RefreshFrames(true);
        SetMode(MODE_PICKER);
        break;
    }
    case 1: // Delete
        // Frame 0, the mark for no selection, and numbers past the end are ignored, so erase
        // always gets an existing element.
        if (m_selectedFrame >= 1 && m_selectedFrame <= count) {
            frames.erase(frames.begin() + (m_selectedFrame - 1));
            if (ReplaceSelectedWheel(frames, nullptr)) {
                m_selectedFrame = 0;
                RefreshFrames(true);
                ScrollGridToEnd();
            }
        }
        break;
    case 2: // Edit
        EditExistingFrame();
        break;
    case 5: // Done
        // The mode changes before the rebuild, so RefreshFrames leaves out the New row.
        m_mode = MODE_LIST;
        m_selectedFrame = 0;
        RefreshFrames(true);
        break;
    case 6: // Label
        LabelWheel();
        break;
    default:
        break;
    }
}

void CIAPatchWheelSelectorC::LabelWheel()
{
    QString name;
    if (m_context == nullptr || !m_context->EditLabel(name)) {
        return;
    }
    for (const QChar character : name) {
        // One control character refuses the whole name. A carriage return, for instance, is what
        // ends the command in which AssignWheel sends the name.
        if (character.category() == QChar::Other_Control) {
            AssertLog("wheel chooser: a wheel name with a control character was refused", __FILE__, __LINE__);
            return;
        }
    }
    if (name.isEmpty()) {
        return;
    }
    // isDigit also accepts digits of other scripts; the second test limits the rule to 0 to 9.
    // "2_tone" is stored as "_2_tone", and RefreshWheels keeps that first underscore.
    if (name.front().isDigit() && name.front() <= QLatin1Char('9')) {
        name.prepend(QLatin1Char('_'));
    }
    std::vector<GenericDescC*> frames;
    {
        ScopedTrackedLockC lock(m_context->Lock(), kWheelLockOwner);
        const WheelDescC* wheel = SelectedWheelDesc();
        if (wheel == nullptr) {
            return;
        }
        // The frames are passed on unchanged, because ReplaceSelectedWheel always builds the
        // member list anew.
        frames = wheel->Members();
    }
    if (ReplaceSelectedWheel(frames, &name)) {
        RefreshWheels();
    }
}

void CIAPatchWheelSelectorC::TabPressed(int tab)
{
    if (m_mode == MODE_LIST) {
        ListTab(tab);
    } else if (m_mode == MODE_EDIT) {
        EditTab(tab);
    } else {
        PickerTab(tab);
    }
    update();
}

void CIAPatchWheelSelectorC::ScrollGridTo(int row)
{
    const int last = m_grid.GetRowCount() - 1;
    // The inner max keeps the bounds ordered for std::clamp even if the grid has no rows.
    m_scrolledRow = std::clamp(row, 0, std::max(last, 0));
    m_grid.EnsureVisible(m_scrolledRow + 1, 0);
}

void CIAPatchWheelSelectorC::ScrollGridToEnd() { ScrollGridTo(m_grid.GetRowCount() - 1); }

void CIAPatchWheelSelectorC::gridNotify(uint code, int /*hitTest*/, int row, int /*column*/, QWidget* /*editor*/)
{
    // Only edit mode reacts to the grid. Row 0 is the title, and a press on the frame already
    // selected needs no redraw.
    if (code != QGridControl::kNotifyPress || m_mode != MODE_EDIT || row <= 0 || row == m_selectedFrame) {
        return;
    }
    std::vector<GenericDescC*> frames;
    {
        ScopedTrackedLockC lock(m_context != nullptr ? m_context->Lock() : nullptr, kWheelLockOwner);
        const WheelDescC* wheel = SelectedWheelDesc();
        if (wheel == nullptr) {
            return;
        }
        frames = wheel->Members();
    }
    const int count = static_cast<int>(frames.size());
    // The row after the last frame is New: with four frames, row 5 appends a placeholder at index
    // 4, which becomes frame 5, and the picker opens to fill it.
    if (row == count + 1) {
        m_editPosition = count;
        m_selectedItem = -1;
        frames.push_back(Placeholder(m_contentKind));
        if (!ReplaceSelectedWheel(frames, nullptr)) {
            return;
        }
        m_selectedFrame = count + 1;
        RefreshFrames(true);
        SetMode(MODE_PICKER);
        // mousePressEvent drops one press after this, so the press that opened the picker cannot
        // also choose something in it.
        m_ignoreNextPress = true;
        m_editingExistingFrame = false;
        m_scrollToFrame = false;
        return;
    }
    // Empty rows below New clear the selection. The number of frames is the same, so a refresh
    // without rebuild is enough.
    m_selectedFrame = row <= count ? row : 0;
    RefreshFrames(false);
}

// ---- events ------------------------------------------------------------------------------

QString CIAPatchWheelSelectorC::TabLabel(int tab) const
{
    // The mode is the row of kTabTexts, so the mode constants must keep the order list, edit,
    // picker.
    const int mode = std::clamp(m_mode, 0, 2);
    const int text = kTabTexts[mode][ClampedTab(tab)];
    if (text == 0) {
        return {};
    }
    return GetText(PATCH_TEXT_CATEGORY, text);
}

void CIAPatchWheelSelectorC::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_mode == MODE_PICKER) {
        if (m_ignoreNextPress) {
            m_ignoreNextPress = false;
            return;
        }
        // A press outside the picker's buttons falls through to the tab test at the end, which
        // keeps the tabs usable in this mode.
        if (at.x() >= kMargin && at.x() <= kColumns * kButtonWidth + 1 && at.y() >= kMargin &&
            at.y() <= kPressBottom) {
            QWidget::mousePressEvent(event);
            PickerPress(at.x(), at.y());
            return;
        }
    } else if (m_mode == MODE_LIST && at.x() >= kListLeft && at.x() <= kListRight && at.y() >= kMargin &&
               at.y() <= kPressBottom) {
        QWidget::mousePressEvent(event);
        // A press at the right edge still counts as the second column, whatever the division
        // gives.
        const int column = std::min((at.x() - kListLeft) / kButtonWidth, 1);
        const int row = (at.y() - kMargin) / kButtonHeight;
        if (row >= kWheelPagingRow) {
            // Paging forward needs at least one wheel beyond this page; paging back needs a full
            // page before it, so m_wheelPage does not go below 0.
            if (column == 0 && m_wheelPage + kWheelsPerPage < WheelCount()) {
                m_wheelPage += kWheelsPerPage;
                RefreshWheels();
            } else if (column == 1 && m_wheelPage >= kWheelsPerPage) {
                m_wheelPage -= kWheelsPerPage;
                RefreshWheels();
            }
            return;
        }
        // Reverses the layout of RefreshWheels: on the first page, row 2 and column 1 give index
        // 5.
        const int index = m_wheelPage + (row * 2) + column;
        // Empty buttons and the wheel already selected queue no command.
        if (index < WheelCount() && index != m_selectedWheel) {
            AssignWheel(index);
        }
        return;
    }
    if (at.x() >= 0 && at.x() <= kLastTabX && at.y() >= height() - kTabHeight && at.y() <= height() - 1) {
        // The tab strip's last pixels may divide to a number past the end, so the result is held
        // to the last tab.
        TabPressed(std::min(at.x() / kTabWidth, kTabCount - 1));
    }
}

// Draws tabs and frame lines into a pixmap and copies that to the widget in one step, which avoids
// flicker.
void CIAPatchWheelSelectorC::paintEvent(QPaintEvent* event)
{
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        // A new pixmap has undefined content. Only the event's rectangle is filled, which is
        // enough because only that part is copied below.
        painter.fillRect(event->rect(), Qt::black);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setPen(Qt::white);
        painter.setFont(m_tabFont);
        const int y = height() - kTabHeight;
        for (int tab = 0; tab < kTabCount; ++tab) {
            const QRect area(kTabWidth * tab, y, kTabWidth, kTabHeight);
            // In the picker the tab number is also the content kind, so the tab of the kind being
            // shown is drawn as active.
            const bool active = m_mode == MODE_PICKER && tab == m_contentKind;
            painter.drawPixmap(area, active ? m_activeTabImage : m_tabImage);
            const QString label = TabLabel(tab);
            if (!label.isEmpty()) {
                painter.drawText(area, Qt::AlignCenter, label);
            }
        }
        const QRect whole = rect();
        painter.setPen(kWheelFrameColour);
        // The side lines end above the tab strip, and no line is drawn along the bottom.
        painter.drawLine(whole.left(), whole.bottom() - kWheelSideLineGap, whole.left(), whole.top());
        painter.drawLine(whole.left(), whole.top(), whole.right(), whole.top());
        painter.drawLine(whole.right(), whole.bottom() - kWheelSideLineGap, whole.right(), whole.top());
    }
    // The block above has ended the pixmap's painter, so its drawing is complete before the pixmap
    // is used as a source here.
    QPainter painter(this);
    painter.drawPixmap(event->rect(), buffer, event->rect());
}

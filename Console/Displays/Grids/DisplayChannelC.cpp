/*
 * Shows one of four interchangeable views (channel grid, parameter table, spreadsheet, magic
 * sheet) between a painted title strip and a cue-list strip with a command line. m_Kind holds the
 * console kind, and MakeKindViewCurrent derives m_CurrentView from it and from a chosen magic
 * sheet; the forwarding methods at the end then reach whichever view CurrentDisplay returns.
 * Notifier reports, showEvent and queued requests end in DoRefresh, which refreshes just the
 * current view. OnModeChanged moves the kind between its live and blind side and then redoes
 * registrations, view, parameter set and category flags, in that order.
 */
#include "Console/Displays/Grids/DisplayChannelC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/Base/IMagicSheetViewC.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Displays/Grids/GridParamDisplayC.h"
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"
#include "Console/Displays/Grids/PlainMagicSheetViewC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/QTabControl.h"
#include "Text/TextCatalogueC.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

namespace {

// Text catalogue categories and indexes.
constexpr int TEXTS_KIND_TITLES = 4;
constexpr int TEXTS_FORMATS = 15;
constexpr int TEXTS_DISPLAY = 9;
constexpr int TEXT_CUE_ONLY = 91;
constexpr int TEXT_TRACKING = 92;
// The patched-channels label's index (format 6).
constexpr int TEXT_FORMAT_PATCHED = 5;
// The cue-list strip's options.
constexpr int LIVE_OPTION_A = 3;
constexpr int LIVE_OPTION_B = 6;
constexpr int BLIND_OPTION_A = 2;
constexpr int BLIND_OPTION_B = 0;

// The first two tell the live side from the blind one in the title strip; the third is for a magic
// sheet's name, on either side.
const QColor kLiveText(199, 139, 7);
const QColor kBlindText(10, 130, 255);
const QColor kSheetName(0, 128, 0);

// The kind's title's index in category 4.
int TitleIndexOf(int kind)
{
    // A kind outside the seven cases gets index 0.
    switch (kind) {
    case DisplayChannelC::KIND_BLIND_CHANNEL:
        return 1;
    case DisplayChannelC::KIND_BLIND_SPREADSHEET:
        return 2;
    case DisplayChannelC::KIND_BLIND_TABLE:
        return 3;
    case DisplayChannelC::KIND_BLIND_TABLE_PACKED:
        return 4;
    case DisplayChannelC::KIND_LIVE_CHANNEL:
        return 5;
    case DisplayChannelC::KIND_LIVE_TABLE:
        return 6;
    case DisplayChannelC::KIND_LIVE_TABLE_PACKED:
        return 7;
    default:
        return 0;
    }
}

// The next kind of the view toggle, on its own side.
int NextKindOf(int kind)
{
    // The blind cycle has four steps and the live one three, since the spreadsheet exists on the
    // blind side alone. The default closes the live cycle from KIND_LIVE_TABLE_PACKED and also
    // takes in an unknown kind.
    switch (kind) {
    case DisplayChannelC::KIND_BLIND_CHANNEL:
        return DisplayChannelC::KIND_BLIND_SPREADSHEET;
    case DisplayChannelC::KIND_BLIND_SPREADSHEET:
        return DisplayChannelC::KIND_BLIND_TABLE;
    case DisplayChannelC::KIND_BLIND_TABLE:
        return DisplayChannelC::KIND_BLIND_TABLE_PACKED;
    case DisplayChannelC::KIND_BLIND_TABLE_PACKED:
        return DisplayChannelC::KIND_BLIND_CHANNEL;
    case DisplayChannelC::KIND_LIVE_CHANNEL:
        return DisplayChannelC::KIND_LIVE_TABLE;
    case DisplayChannelC::KIND_LIVE_TABLE:
        return DisplayChannelC::KIND_LIVE_TABLE_PACKED;
    default:
        return DisplayChannelC::KIND_LIVE_CHANNEL;
    }
}

// Packed kinds count as tables too: both share the m_Table widget and differ by its SetPackedMode.
bool IsTableKind(int kind)
{
    return kind == DisplayChannelC::KIND_BLIND_TABLE || kind == DisplayChannelC::KIND_LIVE_TABLE ||
           kind == DisplayChannelC::KIND_BLIND_TABLE_PACKED || kind == DisplayChannelC::KIND_LIVE_TABLE_PACKED;
}

bool IsPackedKind(int kind)
{
    return kind == DisplayChannelC::KIND_BLIND_TABLE_PACKED || kind == DisplayChannelC::KIND_LIVE_TABLE_PACKED;
}

// What the display and its cue-list strip observe in a console mode.
struct ModeRegistrationC {
    int mode;
    std::vector<int> displayKinds; // {EVERY_PASS} for every pass
    std::vector<int> cueListKinds;
    // Handed on together to the cue-list strip's SetOptions.
    int optionA;
    int optionB;
};

// Built on the first call and kept for the whole run, so the reference stays valid. The live row
// has the display refreshed on every pass, while the blind rows limit it to the listed kinds.
const std::vector<ModeRegistrationC>& ModeRegistrations()
{
    static const std::vector<ModeRegistrationC> table = {
        {MODE_BLIND_CUE, {19, 23, 0}, {0, 23}, 2, 1},
        {MODE_BLIND_SUB, {19, 23, 22}, {22, 23}, 2, 2},
        {MODE_BLIND_PALETTE, {19, 23, 1}, {1, 23}, 2, 3},
        {MODE_BLIND_PRESET, {19, 23, 2}, {2, 23}, 2, 4},
        {MODE_LIVE, {DataNotifierC::EVERY_PASS}, {0, 24, 15}, 3, 6},
    };
    return table;
}

// Without a notifier nothing is registered; the display then refreshes on being shown and on its
// own requests.
void RegisterKinds(DataNotifierC* notifier, DataObserverC* observer, const std::vector<int>& kinds)
{
    if (notifier == nullptr) {
        return;
    }
    for (int kind : kinds) {
        notifier->Register(observer, kind);
    }
}

} // namespace

// An observer that runs a function of the display.
class DisplayChannelC::CallbackObserverC : public DataObserverC {
public:
    explicit CallbackObserverC(std::function<void()> refresh) : DataObserverC(1), m_refresh(std::move(refresh)) {}
    void DoRefresh() override { m_refresh(); }

private:
    // The functions given here capture the display's this, so the observer must not outlive the
    // display; the display owns it through a unique_ptr.
    std::function<void()> m_refresh;
};

// The children are made first because the layout, the saved flags and the observers' functions
// below all use them without a null check.
DisplayChannelC::DisplayChannelC(QWidget* parent, bool highContrast)
    : DisplayC(parent),
      DataObserverC(1),
      m_Services(DisplayServicesC::Current()),
      m_Workspace(DisplayServicesC::Workspace()),
      m_Show(DisplayServicesC::Show())
{
    // The factory is optional. A bare widget stands in for a missing one, so the layout code can
    // move and hide it all the same.
    m_CommandLine = m_Services.makeCommandLine ? m_Services.makeCommandLine(this) : new QWidget(this);
    m_Table = new GridParamDisplayC(this);
    m_Table->CreatePanes(false);
    // The channel display starts with no category collapsed.
    m_Table->m_CategoryCollapsed = CategoryFlagsC{};
    m_Table->hide();
    m_ChannelGrid = new ChannelArrayC(this, highContrast, 0);
    m_ChannelGrid->m_Follow = true;
    m_MagicSheetView =
        m_Services.makeMagicSheetView ? m_Services.makeMagicSheetView(this) : new PlainMagicSheetViewC(this);
    m_MagicSheetView->GetWidget()->hide();
    m_CueList = new GridCueListC(this);
    m_CueList->SetOptions(LIVE_OPTION_A, LIVE_OPTION_B);
    m_Spreadsheet = new GridPreviewSpreadsheetC(this);
    m_Spreadsheet->m_Interactive = true;
    m_Spreadsheet->hide();

    hide();
    m_Margins = MarginsC(MARGIN_LEFT, MARGIN_RIGHT, MARGIN_TOP, MARGIN_BOTTOM);
    m_ChannelGrid->Relayout(GRID_CELL_WIDTH, GRID_CELL_HEIGHT);
    m_ChannelGrid->SetLeastRows(LEAST_CHANNEL_ROWS);
    // ApplyModeFlags puts these copies back on entering cue, preset or live mode, so they are
    // taken after the table's flags have been cleared above.
    m_TableCategoryFlags = m_Table->m_CategoryCollapsed;
    m_SpreadsheetCategoryFlags = m_Spreadsheet->m_Hidden;

    // Refreshes the strip at once instead of queueing. A report that arrives while the display is
    // hidden is skipped here, and showEvent makes up for it.
    m_CueListObserver = std::make_unique<CallbackObserverC>([this] {
        if (isVisible()) {
            m_CueList->RefreshElement();
        }
    });
    // The mark alone draws nothing; the requested DoRefresh does, and it also drops a sheet that
    // has left the list.
    m_MagicSheetObserver = std::make_unique<CallbackObserverC>([this] {
        if (m_MagicSheet != nullptr) {
            m_MagicSheetView->SetRefreshPending(true);
            RequestRefresh();
        }
    });
    m_RepaintObserver = std::make_unique<CallbackObserverC>([this] { update(); });
    // The first two registrations last until RegisterForMode replaces them with those of a mode.
    // The magic sheet and repaint observers keep theirs through mode changes.
    RegisterKinds(m_Services.notifier, this, {DataNotifierC::EVERY_PASS});
    RegisterKinds(m_Services.notifier, m_CueListObserver.get(), {KIND_CUE_LISTS, KIND_PLAYBACK, KIND_CUE_LIST_STRIP});
    RegisterKinds(m_Services.notifier, m_MagicSheetObserver.get(), {KIND_MAGIC_SHEETS});
    RegisterKinds(m_Services.notifier, m_RepaintObserver.get(), {KIND_REPAINT});
    InitParameterSets();
    LayoutAreas(false);
}

DataObserverC& DisplayChannelC::CueListObserver() const { return *m_CueListObserver; }
DataObserverC& DisplayChannelC::MagicSheetObserver() const { return *m_MagicSheetObserver; }
DataObserverC& DisplayChannelC::RepaintObserver() const { return *m_RepaintObserver; }

DisplayChannelC::~DisplayChannelC()
{
    // The small observers unregister themselves as they go.
    if (DataNotifierC* notifier = RegisteredWith()) {
        notifier->Unregister(this);
    }
}

// Whatever is not one of these three kinds is treated as blind, in colours, formats and cue-list
// options alike.
bool DisplayChannelC::IsLiveKind(int kind)
{
    return kind == KIND_LIVE_CHANNEL || kind == KIND_LIVE_TABLE || kind == KIND_LIVE_TABLE_PACKED;
}

// The same text for every kind; the caption that follows the kind is set in Rebuild.
QString DisplayChannelC::GetTitle() const { return QStringLiteral("Live Channel"); }

void DisplayChannelC::Rebuild()
{
    // Number 2 with KIND_BLIND_TABLE gives "2. " followed by text 3 of category 4.
    const QString caption =
        QString::number(m_Number) + QStringLiteral(". ") + GetText(TEXTS_KIND_TITLES, TitleIndexOf(m_Kind));
    setWindowTitle(caption);
    // Looks for the nearest tab control above and stops there, even when the display is not one of
    // its pages; tab controls further out are left alone.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabControl*>(above)) {
            const int index = tabs->IndexOfPage(this);
            if (index >= 0) {
                tabs->SetTabText(index, caption);
            }
            return;
        }
    }
}

// ---- views and layout ------------------------------------------------------------------------

QWidget* DisplayChannelC::GetCurrentWidget() const
{
    // Must name the same view as CurrentDisplay does for each value: this one is used for geometry
    // and visibility, the other for operations.
    switch (m_CurrentView) {
    case VIEW_TABLE:
        return m_Table;
    case VIEW_SPREADSHEET:
        return m_Spreadsheet;
    case VIEW_MAGIC_SHEET:
        return m_MagicSheetView->GetWidget();
    case VIEW_GRID:
        break;
    }
    return m_ChannelGrid;
}

IDisplayC& DisplayChannelC::CurrentDisplay() const
{
    // Stands in when the magic sheet view has no display, so the forwarding methods need no null
    // check. Being static it outlives the returned reference, and all channel displays share it.
    static IDisplayC noView;
    switch (m_CurrentView) {
    case VIEW_TABLE:
        return *m_Table;
    case VIEW_SPREADSHEET:
        return *m_Spreadsheet;
    case VIEW_MAGIC_SHEET: {
        IDisplayC* sheet = m_MagicSheetView->GetDisplay();
        return sheet != nullptr ? *sheet : noView;
    }
    case VIEW_GRID:
        break;
    }
    return *m_ChannelGrid;
}

// Places the areas upward from the foot, the last pixel row inside the bottom margin: a height of
// 600 with a bottom margin of 4 gives 595. commandLineRoom lets the main view grow down over the
// rows the command line would take.
void DisplayChannelC::LayoutAreas(bool commandLineRoom)
{
    const int w = width();
    const int h = height();
    // A display too low for its channel rows gives its command line's room
    // to them: the CIA's command line on the same screen shows the same.
    const bool low = h > 0 && h < LOW_DISPLAY_HEIGHT;
    // m_CommandLineShown keeps what was asked for; a low height hides the line without changing
    // it, so the line returns once the display is tall enough. A height of 0, before any layout,
    // does not count as low.
    m_CommandLine->setVisible(m_CommandLineShown && !low);
    commandLineRoom = commandLineRoom || (low && m_CommandLineShown);
    const int foot = h - 1 - m_Margins.m_bottom;
    const int mainBottom = foot - MAIN_VIEW_FOOT + (commandLineRoom ? COMMAND_LINE_ROOM : 0);
    // mainBottom is the last row that belongs to the view, hence the + 1 in the height.
    const QRect main(m_Margins.m_left, m_Margins.m_top, w - m_Margins.m_right - m_Margins.m_left,
                     mainBottom - m_Margins.m_top + 1);
    // Only the current view is sized. The others keep stale geometry until they become current,
    // which is why ShowView lays out before it shows the new one.
    GetCurrentWidget()->setGeometry(main);
    // Spans the full width, ignoring the side margins, and includes both its top and bottom rows.
    m_CommandLine->setGeometry(0, foot - COMMAND_LINE_TOP, w, COMMAND_LINE_TOP - COMMAND_LINE_BOTTOM + 1);
    m_CueList->setGeometry(m_Margins.m_left, foot - CUE_LIST_TOP, w - m_Margins.m_right - m_Margins.m_left,
                           CUE_LIST_TOP + 1);
}

void DisplayChannelC::ShowView(View view)
{
    // Read before m_CurrentView changes, as GetCurrentWidget answers from that field. Choosing the
    // same view again then hides nothing.
    QWidget* before = GetCurrentWidget();
    m_CurrentView = view;
    QWidget* now = GetCurrentWidget();
    if (before != now) {
        before->hide();
    }
    // A switched view gets the height for a shown command line until the
    // next resize or command-line switch.
    LayoutAreas(false);
    now->show();
}

// Spreadsheet and table kinds come before a magic sheet, so a chosen sheet shows for the two
// channel kinds alone. It stays remembered behind a table set by SetKind and returns with a
// channel kind, provided it is still listed.
void DisplayChannelC::MakeKindViewCurrent()
{
    if (m_Kind == KIND_BLIND_SPREADSHEET) {
        ShowView(VIEW_SPREADSHEET);
    } else if (IsTableKind(m_Kind)) {
        m_Table->SetPackedMode(IsPackedKind(m_Kind));
        ShowView(VIEW_TABLE);
    } else if (m_MagicSheet != nullptr) {
        ShowView(VIEW_MAGIC_SHEET);
    } else {
        ShowView(VIEW_GRID);
    }
}

void DisplayChannelC::SetCommandLineVisible(bool visible)
{
    m_CommandLineShown = visible;
    // The argument is inverted: a hidden line leaves its room to the main view.
    LayoutAreas(!visible);
}

void DisplayChannelC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    LayoutAreas(!m_CommandLineShown);
}

void DisplayChannelC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // DoRefresh drops its request while the display is hidden, so changes reported meanwhile have
    // to be caught up now. Marking comes before the refreshes, which rely on the marks.
    MarkViewsForRefresh();
    RequestRefresh();
    if (isVisible()) {
        m_CueList->RefreshElement();
    }
}

void DisplayChannelC::MarkViewsForRefresh()
{
    m_Table->m_RefreshPending = true;
    m_Spreadsheet->m_RefreshPending = true;
    m_MagicSheetView->SetRefreshPending(true);
    m_CueList->m_RefreshPending = true;
}

// Merges requests: several calls within one event handler lead to a single DoRefresh once control
// is back in the event loop.
void DisplayChannelC::RequestRefresh()
{
    if (m_RefreshRequested) {
        return;
    }
    m_RefreshRequested = true;
    // With this as the context object, Qt discards the queued call if the display is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A notifier pass may have run DoRefresh directly in the meantime and cleared the
            // flag; the queued call then has nothing left to do.
            if (m_RefreshRequested) {
                DoRefresh();
            }
        },
        Qt::QueuedConnection);
}

// A sheet held in m_MagicSheet can leave the list at any time, so Name and Next are called on it
// only after this has said yes. Without a list no sheet counts as listed.
bool DisplayChannelC::IsListed(IMagicSheetListC::SheetC sheet) const
{
    return sheet != nullptr && m_Services.magicSheets != nullptr && m_Services.magicSheets->Contains(sheet);
}

void DisplayChannelC::DoRefresh()
{
    // Cleared before the visibility check: left set on a hidden display, it would make
    // RequestRefresh ignore every later call.
    m_RefreshRequested = false;
    if (!isVisible()) {
        return;
    }
    // Done before the refresh, so that a removed sheet is not drawn again. The kind stays as it is
    // and the grid takes the sheet's place.
    if (m_MagicSheet != nullptr && !IsListed(m_MagicSheet)) {
        m_MagicSheet = nullptr;
        m_MagicSheetView->SetSheet(nullptr);
        if (m_CurrentView == VIEW_MAGIC_SHEET) {
            ShowView(VIEW_GRID);
        }
    }
    CurrentDisplay().RefreshElement();
    // The live display is refreshed every pass: its title strip repaints
    // only when what it shows changed (showing or resizing paints it anyway).
    QString title = TitleContent();
    if (title != m_TitleAsked) {
        m_TitleAsked = std::move(title);
        update(QRect(0, 0, width(), m_Margins.m_top));
    }
}

// Builds a key that changes whenever the strip would look different, so it has to cover all that
// paintEvent draws there. L or B stands for the side's colour, and S or F keeps a sheet apart from
// a format of the same name: a live display with format label "X" gives "LFX", a line break and
// the cue-only or tracking text.
QString DisplayChannelC::TitleContent() const
{
    const bool live = IsLiveKind(m_Kind);
    QString right;
    if (m_MagicSheet != nullptr) {
        if (IsListed(m_MagicSheet)) {
            right = QLatin1Char('S') + m_Services.magicSheets->Name(m_MagicSheet);
        }
    } else {
        right = QLatin1Char('F') + FormatLabel(live ? m_LiveFormat : m_BlindFormat);
    }
    return QString(live ? QLatin1Char('L') : QLatin1Char('B')) + right + QLatin1Char('\n') +
           GetText(TEXTS_DISPLAY, m_Show.IsCueOnly() ? TEXT_CUE_ONLY : TEXT_TRACKING);
}

// ---- title strip -----------------------------------------------------------------------------

QString DisplayChannelC::FormatLabel(int format) const
{
    // Formats 1 to 4 are their own text index; FORMAT_PATCHED has a separate one, and any other
    // format has no label.
    if (format >= 1 && format <= 4) {
        return GetText(TEXTS_FORMATS, format);
    }
    return format == FORMAT_PATCHED ? GetText(TEXTS_FORMATS, TEXT_FORMAT_PATCHED) : QString();
}

void DisplayChannelC::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    QFont font = this->font();
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    // Both texts share this rectangle, the top margin's height, one aligned left and the other
    // right.
    const QRect strip(m_Margins.m_left, 0, width() - m_Margins.m_right - m_Margins.m_left, m_Margins.m_top);
    const bool live = IsLiveKind(m_Kind);
    const QColor sideColour = live ? kLiveText : kBlindText;
    const int right = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    if (m_MagicSheet != nullptr) {
        if (IsListed(m_MagicSheet)) {
            painter.setPen(kSheetName);
            painter.drawText(strip, right, m_Services.magicSheets->Name(m_MagicSheet));
        }
    } else {
        painter.setPen(sideColour);
        painter.drawText(strip, right, FormatLabel(live ? m_LiveFormat : m_BlindFormat));
    }
    // Set again because the sheet branch leaves the sheet's colour in the painter, or the default
    // pen when the sheet is no longer listed.
    painter.setPen(sideColour);
    painter.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     GetText(TEXTS_DISPLAY, m_Show.IsCueOnly() ? TEXT_CUE_ONLY : TEXT_TRACKING));
}

// ---- kinds, formats and modes ----------------------------------------------------------------

void DisplayChannelC::SetKind(int kind)
{
    m_Kind = kind;
    if (IsLiveKind(kind)) {
        m_CueList->SetOptions(LIVE_OPTION_A, LIVE_OPTION_B);
    } else {
        m_CueList->SetOptions(BLIND_OPTION_A, BLIND_OPTION_B);
    }
    MakeKindViewCurrent();
    // Follows the new kind and view, since the set is picked by m_Kind and then handed to the
    // view.
    m_ParameterSet = m_ParameterSets[static_cast<std::size_t>(SetIndexOfKind(m_Kind))];
    HandSetToView();
}

// Steps through the magic sheets before leaving a channel kind. With two sheets, KIND_LIVE_CHANNEL
// goes from the grid to sheet one, sheet two, the live table, the packed live table and back to
// the grid; with no sheets it goes from the grid straight to the table.
void DisplayChannelC::ToggleViewMode()
{
    bool sheetShown = false;
    if (m_Kind == KIND_BLIND_CHANNEL || m_Kind == KIND_LIVE_CHANNEL) {
        const IMagicSheetListC* sheets = m_Services.magicSheets;
        IMagicSheetListC::SheetC next = nullptr;
        if (sheets != nullptr) {
            if (m_MagicSheet == nullptr) {
                next = sheets->First();
            } else if (IsListed(m_MagicSheet)) {
                next = sheets->Next(m_MagicSheet);
            }
        }
        // Stored even when null: passing the last sheet, or holding one that has left the list,
        // clears the choice, and the channel kind later comes back as the grid.
        m_MagicSheet = next;
        m_MagicSheetView->SetSheet(next);
        sheetShown = next != nullptr;
    }
    if (sheetShown) {
        ShowView(VIEW_MAGIC_SHEET);
    } else {
        m_Kind = NextKindOf(m_Kind);
        MakeKindViewCurrent();
    }
    m_ParameterSet = m_ParameterSets[static_cast<std::size_t>(SetIndexOfKind(m_Kind))];
    HandSetToView();
    m_CueList->m_RefreshPending = true;
    m_MagicSheetView->SetRefreshPending(true);
    update();
}

// Hands both formats to the hidden views as well, so a later switch of view already has them. The
// spreadsheet takes the blind format alone, having no live side.
void DisplayChannelC::ApplyFormats()
{
    m_Table->SetLiveFlexiMode(m_LiveFormat);
    m_Table->SetBlindFlexiMode(m_BlindFormat);
    m_Spreadsheet->SetFlexiMode(m_BlindFormat);
    m_ChannelGrid->SetLiveFlexiIndex(m_LiveFormat);
    m_ChannelGrid->SetBlindFlexiIndex(m_BlindFormat);
    // Lays the grid out again for the new formats while keeping its present cell size.
    m_ChannelGrid->Relayout(m_ChannelGrid->GetChosenCellWidth(), m_ChannelGrid->GetCellHeight());
}

void DisplayChannelC::NextFormat()
{
    // A reference, so the switch below changes the format of the shown side and leaves the other
    // untouched. The order is FORMAT_ALL, FORMAT_PATCHED, 1, 2, 3, 4 and back to FORMAT_ALL;
    // FORMAT_NONE stays where it is.
    int& format = IsLiveKind(m_Kind) ? m_LiveFormat : m_BlindFormat;
    switch (format) {
    case FORMAT_ALL:
        format = FORMAT_PATCHED;
        break;
    case FORMAT_PATCHED:
        format = 1;
        break;
    case 4:
        format = FORMAT_ALL;
        break;
    case FORMAT_NONE:
        break;
    default:
        ++format;
        break;
    }
    ApplyFormats();
    if (m_Kind == KIND_BLIND_SPREADSHEET) {
        // The order matters: KeepSpreadsheetRow may read the spreadsheet's current row, so it runs
        // after the rebuild and refresh.
        m_Spreadsheet->Rebuild(m_ParameterSets[static_cast<std::size_t>(SetIndexOfKind(m_Kind))]);
        m_Spreadsheet->RefreshElement();
        KeepSpreadsheetRow();
    }
    if (IsTableKind(m_Kind)) {
        m_Table->SetPackedMode(IsPackedKind(m_Kind));
    }
    RequestRefresh();
    update();
}

void DisplayChannelC::SetFormat(int format)
{
    (IsLiveKind(m_Kind) ? m_LiveFormat : m_BlindFormat) = format;
    ApplyFormats();
    RequestRefresh();
    update();
}

// Sets the live side whatever kind is shown, and unlike SetFormat asks for neither refresh nor
// repaint. SetBlindFormat does the same for the other side.
void DisplayChannelC::SetLiveFormat(int format)
{
    m_LiveFormat = format;
    ApplyFormats();
}

void DisplayChannelC::SetBlindFormat(int format)
{
    m_BlindFormat = format;
    ApplyFormats();
}

// True for the two channel kinds alone; table and spreadsheet kinds answer false in any format.
bool DisplayChannelC::ShowsFlexiList() const
{
    if (m_Kind == KIND_BLIND_CHANNEL)
        return m_BlindFormat != FORMAT_ALL;
    return m_Kind == KIND_LIVE_CHANNEL && m_LiveFormat != FORMAT_ALL;
}

std::pair<int, int> DisplayChannelC::GetCellSize() const
{
    return {m_ChannelGrid->GetChosenCellWidth(), m_ChannelGrid->GetCellHeight()};
}

void DisplayChannelC::SetCellSize(int width, int height)
{
    m_ChannelGrid->Relayout(width, height);
    // Only marks the grid; no refresh is requested here, so the mark waits for the next one.
    m_ChannelGrid->m_RefreshPending = true;
}

IGroupViewC::CategoryFlagsT DisplayChannelC::GetCategoryFlags() const
{
    // The channel kinds, which have no categories of their own here, answer with the table's
    // flags.
    return m_Kind == KIND_BLIND_SPREADSHEET ? GetSpreadsheetFlags(false) : GetTableFlags(false);
}

// Not the opposite of ShowsFlexiList: a live table in format 2 answers false to both. Packed
// tables and the spreadsheet are never plain.
bool DisplayChannelC::IsPlainFormat() const
{
    if (m_Kind == KIND_BLIND_CHANNEL || m_Kind == KIND_BLIND_TABLE) {
        return m_BlindFormat == FORMAT_ALL;
    }
    return (m_Kind == KIND_LIVE_CHANNEL || m_Kind == KIND_LIVE_TABLE) && m_LiveFormat == FORMAT_ALL;
}

void DisplayChannelC::KeepSpreadsheetRow()
{
    const int selected = m_Show.SelectionCount();
    m_Workspace.KeepChannelDisplayRow(selected > 0 ? selected : m_Spreadsheet->GetCurrentRow());
}

void DisplayChannelC::RegisterForMode(int mode)
{
    DataNotifierC* notifier = m_Services.notifier;
    if (notifier != nullptr) {
        // Cleared first, or the kinds of the previous mode would go on causing refreshes beside
        // the new ones.
        notifier->Unregister(this);
        notifier->Unregister(m_CueListObserver.get());
    }
    // A mode without a row leaves both observers unregistered and the strip's options as they
    // were.
    for (const ModeRegistrationC& row : ModeRegistrations()) {
        if (row.mode == mode) {
            RegisterKinds(notifier, this, row.displayKinds);
            RegisterKinds(notifier, m_CueListObserver.get(), row.cueListKinds);
            m_CueList->SetOptions(row.optionA, row.optionB);
        }
    }
}

// Opens the categories a mode needs, or restores the saved flags, for the spreadsheet or the
// table; the channel kinds return early. A mode not named below leaves the flags unchanged.
void DisplayChannelC::ApplyModeFlags(int mode, int category)
{
    CategoryFlagsC* flags = nullptr;
    const CategoryFlagsC* saved = nullptr;
    if (m_Kind == KIND_BLIND_SPREADSHEET) {
        flags = &m_Spreadsheet->m_Hidden;
        saved = &m_SpreadsheetCategoryFlags;
    } else if (IsTableKind(m_Kind)) {
        flags = &m_Table->m_CategoryCollapsed;
        saved = &m_TableCategoryFlags;
    } else {
        return;
    }
    // Worked out on a copy, because the table has to take its changes through a setter further
    // down.
    CategoryFlagsC result = *flags;
    if (mode == MODE_BLIND_PALETTE) {
        // category counts from 1 and the flags from 0: category 3 opens flag 2. One out of range,
        // such as 0, opens nothing.
        if (category >= 1 && category <= CATEGORY_GROUPS) {
            result[static_cast<std::size_t>(category - 1)] = false;
        }
    } else if (mode == MODE_BLIND_SUB) {
        result[CATEGORY_INTENSITY] = false;
    } else if (mode == MODE_BLIND_CUE || mode == MODE_BLIND_PRESET || mode == MODE_LIVE) {
        // Undoes whatever the palette and sub modes opened.
        result = *saved;
    }
    // The pointer comparison tells which widget was chosen above. The table takes each group
    // through SetCategoryCollapsed, while the spreadsheet's flags are written straight into its
    // field.
    if (flags == &m_Table->m_CategoryCollapsed) {
        for (int group = 0; group < CATEGORY_GROUPS; ++group) {
            m_Table->SetCategoryCollapsed(group, result[static_cast<std::size_t>(group)]);
        }
    } else {
        *flags = result;
    }
}

// Reads mode and category from the workspace, finds the kind for that side, and rebuilds the view
// only if mode, category or kind differs from before. A kind already on the right side is kept.
void DisplayChannelC::OnModeChanged()
{
    const int mode = m_Workspace.GetChannelDisplayMode();
    const int category = m_Workspace.GetChannelDisplayCategory();
    const int before = m_Kind;
    int kind = m_Kind;
    if (mode == MODE_LIVE) {
        switch (kind) {
        case KIND_BLIND_CHANNEL:
            kind = KIND_LIVE_CHANNEL;
            break;
        case KIND_BLIND_TABLE:
            kind = KIND_LIVE_TABLE;
            break;
        case KIND_BLIND_TABLE_PACKED:
            kind = KIND_LIVE_TABLE_PACKED;
            break;
        // The spreadsheet has no live twin: back to the live kind it was
        // left from (the live channel view when it remembers none).
        case KIND_BLIND_SPREADSHEET:
            kind = IsLiveKind(m_ToggleKind) ? m_ToggleKind : KIND_LIVE_CHANNEL;
            break;
        default:
            break;
        }
    } else if (IsLiveKind(kind)) {
        // A live kind that was entered from the spreadsheet returns to it. Spreadsheet to
        // KIND_LIVE_TABLE stores the spreadsheet in m_ToggleKind, so the next blind mode brings
        // the spreadsheet back and not KIND_BLIND_TABLE.
        if (m_ToggleKind == KIND_BLIND_SPREADSHEET) {
            kind = KIND_BLIND_SPREADSHEET;
        } else {
            kind = kind == KIND_LIVE_CHANNEL ? KIND_BLIND_CHANNEL
                   : kind == KIND_LIVE_TABLE ? KIND_BLIND_TABLE
                                             : KIND_BLIND_TABLE_PACKED;
        }
    }
    if (kind != before) {
        // Holds the kind left by the latest switch of side, which the two spreadsheet cases above
        // depend on.
        m_ToggleKind = before;
        m_Kind = kind;
        if (IsLiveKind(kind)) {
            m_CueList->SetOptions(LIVE_OPTION_A, LIVE_OPTION_B);
        } else {
            // A starting pair for the side. When RegisterForMode runs below and has a row for the
            // mode, its pair wins: MODE_BLIND_PRESET ends with 2 and 4 in place of 2 and 0.
            m_CueList->SetOptions(BLIND_OPTION_A, BLIND_OPTION_B);
        }
    }
    // The targets were set under the old mode or category, so both are cleared along with the
    // change of registrations.
    if (mode != m_LastMode || category != m_LastModeCategory) {
        m_LastMode = mode;
        m_LastModeCategory = category;
        m_Table->m_BlindTarget.Clear();
        m_Spreadsheet->m_Target.Clear();
        RegisterForMode(mode);
    } else if (kind == before) {
        // Nothing changed, so a refresh is enough. Going on would run ApplyModeFlags again and
        // overwrite category flags changed since the mode was entered.
        RequestRefresh();
        return;
    }
    MakeKindViewCurrent();
    m_ParameterSet = m_ParameterSets[static_cast<std::size_t>(SetIndexOfKind(m_Kind))];
    HideEmptyCategories();
    // Starts from the flags the view holds at this moment, so it can still override what the steps
    // before it left there.
    ApplyModeFlags(mode, category);
    HandSetToView();
    if (IsTableKind(m_Kind)) {
        m_Table->SetPackedMode(IsPackedKind(m_Kind));
    }
    update();
}

// ---- forwarded operations --------------------------------------------------------------------

void DisplayChannelC::HandleKey(int key) { CurrentDisplay().HandleKey(key); }
// Like the other forwarding methods, this asks the view that is current at the time of the call,
// so values read before and after a switch of view come from different widgets.
int DisplayChannelC::GetHorzCount() const { return CurrentDisplay().GetHorzCount(); }
int DisplayChannelC::GetVertCount() const { return CurrentDisplay().GetVertCount(); }
int DisplayChannelC::GetVisibleHorzCount() const { return CurrentDisplay().GetVisibleHorzCount(); }
int DisplayChannelC::GetVisibleVertCount() const { return CurrentDisplay().GetVisibleVertCount(); }
int DisplayChannelC::GetLeftColumn() const { return CurrentDisplay().GetLeftColumn(); }
int DisplayChannelC::GetTopRow() const { return CurrentDisplay().GetTopRow(); }
int DisplayChannelC::GetCurrentRow() const { return CurrentDisplay().GetCurrentRow(); }
int DisplayChannelC::GetCurrentColumn() const { return CurrentDisplay().GetCurrentColumn(); }
void DisplayChannelC::SetLeftColumn(int column) { CurrentDisplay().SetLeftColumn(column); }
void DisplayChannelC::SetTopRow(int row) { CurrentDisplay().SetTopRow(row); }
void DisplayChannelC::SetCurrentRow(int row) { CurrentDisplay().SetCurrentRow(row); }
void DisplayChannelC::SetCurrentColumn(int column) { CurrentDisplay().SetCurrentColumn(column); }
bool DisplayChannelC::IsCursorMode() const { return CurrentDisplay().IsCursorMode(); }
void DisplayChannelC::SetCursorMode(bool on) { CurrentDisplay().SetCursorMode(on); }
int DisplayChannelC::GetScrollStep() const { return CurrentDisplay().GetScrollStep(); }
bool DisplayChannelC::HasCursorMode() const { return CurrentDisplay().HasCursorMode(); }
QString DisplayChannelC::GetViewText() const { return CurrentDisplay().GetViewText(); }
void DisplayChannelC::SetViewText(const QString& text) { CurrentDisplay().SetViewText(text); }
int DisplayChannelC::GetChannelIndex(int channel) const { return CurrentDisplay().GetChannelIndex(channel); }

std::pair<int, int> DisplayChannelC::GetGridSize() const
{
    // The size of the current view's widget in pixels, without title strip, cue list or command
    // line.
    const QWidget* view = GetCurrentWidget();
    return {view->width(), view->height()};
}

void DisplayChannelC::Zoom(int steps)
{
    // The other views ignore zoom steps.
    if (m_CurrentView == VIEW_GRID) {
        m_ChannelGrid->Zoom(steps);
    }
}

// Tells the hidden views too, so a switch of view keeps the setting. The grid's is a plain field,
// so its refresh mark has to be set here as well; SetAltView2 works the same way.
void DisplayChannelC::SetAltView1(bool on)
{
    m_Table->SetAltView1(on);
    m_ChannelGrid->m_AltView1 = on;
    m_Spreadsheet->SetAltView1(on);
    m_MagicSheetView->SetAltView1(on);
    m_ChannelGrid->m_RefreshPending = true;
    RequestRefresh();
}

void DisplayChannelC::SetAltView2(bool on)
{
    m_Table->SetAltView2(on);
    m_ChannelGrid->m_AltView2 = on;
    m_Spreadsheet->SetAltView2(on);
    m_MagicSheetView->SetAltView2(on);
    m_ChannelGrid->m_RefreshPending = true;
    RequestRefresh();
}

// Inverted: on turns the grid's high contrast off.
void DisplayChannelC::SetGlobalToggle(bool on) { m_ChannelGrid->SetHighContrast(!on); }

// Flips the grid's fixed-grid state, which SetGlobalToggle does not touch; a second call brings
// the first state back.
void DisplayChannelC::ApplyGlobalToggle() { m_ChannelGrid->SetFixedGrid(!m_ChannelGrid->IsFixedGrid()); }

void DisplayChannelC::SetGroupBy5(bool on) { m_ChannelGrid->SetGroupBy5(on); }

void DisplayChannelC::SetShortCells(bool on) { m_ChannelGrid->SetCondensed(on); }

bool DisplayChannelC::GetShortCells() const { return m_ChannelGrid->IsCondensed(); }

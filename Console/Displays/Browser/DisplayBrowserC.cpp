/*
 * Runs the browser page: builds and fills the tree, then turns keys, selections, expansions and
 * change notices into work on its items. Each item carries an action code as its state, and the
 * handlers branch on the code of the current item. Data notices arrive as kinds and refresh the
 * matching branch, while device changes wait on a timer before the drives are scanned. A pending
 * delete prompt is state shared by the handlers: Return or Enter confirms it, while other keys, a
 * selection or loss of focus drop it.
 */
#include "Console/Displays/Browser/BrowserTextIds.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Core/ShowArchiveDirC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <array>

namespace {


// The kinds the browser registers for, in this order.
constexpr std::array<int, 13> kObservedKinds = {
    DisplayBrowserC::KIND_CUES,         DisplayBrowserC::KIND_GROUPS,     DisplayBrowserC::KIND_PRESETS,
    DisplayBrowserC::KIND_PALETTES,     DisplayBrowserC::KIND_SUBMASTERS, DisplayBrowserC::KIND_MACROS,
    DisplayBrowserC::KIND_EFFECTS,      DisplayBrowserC::KIND_NETWORK,    DisplayBrowserC::KIND_REMOTE_DIRS,
    DisplayBrowserC::KIND_SNAPSHOTS,    DisplayBrowserC::KIND_CURVES,     DisplayBrowserC::KIND_DRIVES,
    DisplayBrowserC::KIND_MAGIC_SHEETS,
};

// The display types whose items are marked at construction, in this order.
constexpr std::array<int, 18> kInitialMarks = {11, 10, 20, 27, 23, 26, 25, 4, 5, 7, 36, 37, 42, 44, 61, 81, 86, 52};

// The items that stand for a display type (their mark follows it).
struct MarkRowC {
    int displayType;
    std::array<int, 5> codes; // 0: no more
};
// Type 76 has five items, so one open display of that type marks the preset list and all four
// palette entries. Rows with fewer codes are filled up with zeros, which UpdateOpenMark skips.
constexpr std::array<MarkRowC, 21> kMarkRows = {{
    {4, {DisplayBrowserC::CODE_SLIDER_MODULE}},
    {5, {DisplayBrowserC::CODE_SOFTSELECT_MODULE}},
    {7, {DisplayBrowserC::CODE_ENCODER}},
    {10, {DisplayBrowserC::CODE_PLAYBACK_STATUS}},
    {11, {DisplayBrowserC::CODE_LIVE}},
    {20, {DisplayBrowserC::CODE_PATCH}},
    {23, {DisplayBrowserC::CODE_CUE_LIST_INDEX}},
    {25, {DisplayBrowserC::CODE_MACRO_EDITOR}},
    {26, {DisplayBrowserC::CODE_GROUP_LIST}},
    {27, {DisplayBrowserC::CODE_DIAGNOSTICS}},
    {36, {DisplayBrowserC::CODE_COLOR_PICKER}},
    {37, {DisplayBrowserC::CODE_EFFECTS}},
    {42, {DisplayBrowserC::CODE_PC_KEYBOARD}},
    {44, {DisplayBrowserC::CODE_PARK}},
    {52, {DisplayBrowserC::CODE_MAGIC_SHEET_EDITOR}},
    {61, {DisplayBrowserC::CODE_SHOW_CONTROL}},
    {75, {DisplayBrowserC::CODE_SUBMASTER_LIST}},
    {76,
     {DisplayBrowserC::CODE_PRESET_LIST, DisplayBrowserC::CODE_INTENSITY, DisplayBrowserC::CODE_FOCUS,
      DisplayBrowserC::CODE_COLOR, DisplayBrowserC::CODE_BEAM}},
    {78, {DisplayBrowserC::CODE_VIRTUAL_KEYBOARD}},
    {81, {DisplayBrowserC::CODE_SNAPSHOTS}},
    {86, {DisplayBrowserC::CODE_CURVES}},
}};

// The colour is also the stored state: IsMarked compares an item's background with it, so setting
// and testing must use the same constant.
const QColor kMarkColour(192, 192, 192);

} // namespace

DisplayBrowserC::DisplayBrowserC(QWidget* parent, BrowserHostC host)
    : DisplayC(parent), DataObserverC(1), m_Host(std::move(host))
{
    // The slot has two overloads; qOverload picks the one that takes the signal's flag.
    connect(&m_Tree, &QBrowserControl::itemSelected, this, qOverload<bool>(&DisplayBrowserC::itemSelected));
    connect(&m_Tree, &QBrowserControl::itemToggled, this, &DisplayBrowserC::itemToggled);
    m_TakesFocus = true;
    m_Tree.setParent(this);
    m_Tree.setGeometry(rect());
    m_Tree.setWindowTitle(GetText(BrowserText::CATEGORY_BROWSER, BrowserText::TITLE));
    m_Tree.LoadSkin(QString::fromLatin1(QBrowserControl::kDefaultSkinFolder));
    m_Tree.show();

    BuildMenu();

    // Without a notifier the page is still built, but data changes no longer reach it.
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier) {
        for (int kind : kObservedKinds)
            notifier->Register(this, kind);
    }
    if (m_Host.showInformation) {
        if (IShowInformationC* information = m_Host.showInformation())
            information->AddListener(this);
    }

    // The first fill uses the same Sync calls as RefreshKinds, so a branch is built and later
    // refreshed by one routine.
    SyncCueLists();
    SyncList(IBrowserShowC::ListKind::Groups);
    SyncList(IBrowserShowC::ListKind::Macros);
    SyncPalettes();
    SyncList(IBrowserShowC::ListKind::Presets);
    SyncList(IBrowserShowC::ListKind::Submasters);
    SyncList(IBrowserShowC::ListKind::Effects);
    SyncNetwork();
    SyncList(IBrowserShowC::ListKind::Snapshots);
    SyncList(IBrowserShowC::ListKind::Curves);
    SyncMagicSheets();

    // Has to come after BuildMenu: marks are set on fixed items, and a code without an item is
    // passed over silently.
    for (int type : kInitialMarks)
        UpdateOpenMark(type);
    ScanDrives(true);
    ShowPropertyChanged();

    m_DeviceTimer.setParent(this);
    // The timer repeats, so onDeviceTimer must stop it; otherwise one device change would rescan
    // the drives every second.
    m_DeviceTimer.setSingleShot(false);
    connect(&m_DeviceTimer, &QTimer::timeout, this, &DisplayBrowserC::onDeviceTimer);
    // Set last, when the timer is connected and the tree is filled, because a device change may
    // start the timer from here on.
    if (m_Host.setDeviceListener)
        m_Host.setDeviceListener(this);
}

DisplayBrowserC::~DisplayBrowserC()
{
    // The application keeps no listener that is gone.
    if (m_Host.setDeviceListener)
        m_Host.setDeviceListener(nullptr);
    if (m_Host.showInformation) {
        if (IShowInformationC* information = m_Host.showInformation())
            information->RemoveListener(this);
    }
    // Asks for the notifier this observer is registered with instead of the current services' one,
    // which need not be the same at this point.
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
    m_DeviceTimer.stop();
}

// ---- Qt ------------------------------------------------------------------------------------------

void DisplayBrowserC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    m_Tree.setGeometry(0, 0, event->size().width(), event->size().height());
}

void DisplayBrowserC::mousePressEvent(QMouseEvent* event)
{
    DisplayC::mousePressEvent(event);
    ClearPrompt();
}

// Losing focus cancels a waiting prompt, so a Return pressed after coming back cannot confirm an
// old question.
void DisplayBrowserC::SetFocused(bool focused)
{
    if (!focused && m_PromptPending)
        ClearPrompt();
    m_Tree.SetActive(focused);
}

void DisplayBrowserC::OnWheel(int steps)
{
    // The wheel does nothing while the vertical bar is hidden.
    if (m_Tree.IsVerticalBarShown())
        m_Tree.ScrollRows(steps);
}

// While a prompt waits, the key is spent on it: an arrow key or a second Delete only cancels and
// does not also move or ask again.
void DisplayBrowserC::HandleKey(int key)
{
    const BrowserHandle current = m_Tree.GetCurrentItem();
    const int code = m_Tree.GetItemState(current);
    // Only local folders and files can be deleted; Delete on a drive, a remote entry or a menu
    // item does nothing.
    const bool localFile = current != QBrowserControl::kNullHandle && (code == CODE_FOLDER || code == CODE_FILE);
    switch (key) {
    case Qt::Key_Escape:
        ClearPrompt();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no prompt, both Return and the keypad's Enter reach the tree as Key_Return.
        if (!m_PromptPending) {
            m_Tree.OnKeyDown(Qt::Key_Return);
            break;
        }
        // Only the item the prompt asked about, and only while it still
        // stands for the path asked about: a refresh meanwhile may have
        // made another item current.
        if (m_PromptItem != QBrowserControl::kNullHandle && m_Tree.FindItem(m_PromptItem) != nullptr) {
            QString path;
            const int promptCode = m_Tree.GetItemState(m_PromptItem);
            // If the prompt asked about "/media/x/A" and a refresh has reused the item for
            // "/media/x/B", the paths differ and nothing is deleted. FindItem is asked first
            // because the handle may have left the tree meanwhile.
            if (GetItemPath(m_PromptItem, path) != QBrowserControl::kNullHandle && path == m_PromptPath)
                DeleteFileItem(m_PromptItem, promptCode, true);
        }
        // The prompt ends here whether or not anything was deleted.
        ClearPrompt();
        break;
    case Qt::Key_Delete:
        if (m_PromptPending)
            ClearPrompt();
        else if (localFile)
            DeleteFileItem(current, code, false);
        break;
    default:
        if (m_PromptPending)
            ClearPrompt();
        else
            m_Tree.OnKeyDown(key);
        break;
    }
}

// ---- slots ---------------------------------------------------------------------------------------

void DisplayBrowserC::itemSelected(bool alternate) { OnItemSelected(!alternate); }

// Without a flag the selection activates. The overload above inverts its flag, so an alternate
// selection runs the item's action with activate false.
void DisplayBrowserC::itemSelected() { OnItemSelected(true); }

void DisplayBrowserC::itemToggled(bool expanded) { OnItemToggled(expanded); }

void DisplayBrowserC::onDeviceTimer()
{
    if (m_DeviceTimer.isActive())
        m_DeviceTimer.stop();
    ScanDrives(false);
}

void DisplayBrowserC::OnDeviceChange(bool arrived)
{
    (void)arrived;
    // A running timer is not restarted, so a burst gives one scan, counted from its first change:
    // notices at 0, 300 and 900 ms lead to a single scan at about 1000 ms.
    if (!m_DeviceTimer.isActive())
        m_DeviceTimer.start(DEVICE_DELAY_MS);
}

// ---- prompt --------------------------------------------------------------------------------------

void DisplayBrowserC::ClearPrompt()
{
    // Remembered before the reset so that the message line is emptied only if a prompt was
    // waiting; otherwise a message from elsewhere would be wiped by every selection.
    const bool wasPending = m_PromptPending;
    m_PromptPending = false;
    m_PromptItem = QBrowserControl::kNullHandle;
    m_PromptPath.clear();
    if (wasPending && m_Host.setMessage)
        m_Host.setMessage(QString());
}

// ---- dispatch ------------------------------------------------------------------------------------

void DisplayBrowserC::OnItemSelected(bool activate)
{
    ClearPrompt();
    const BrowserHandle current = m_Tree.GetCurrentItem();
    if (current == QBrowserControl::kNullHandle)
        return;
    const int code = m_Tree.GetItemState(current);
    if (activate) {
        // Items without an action open and close in turn. Items with one are only expanded, so
        // activating them again never folds their branch.
        if (code == CODE_NONE)
            m_Tree.ToggleItem(current);
        else
            m_Tree.ExpandItem(current);
    }
    RunItemAction(current, code, activate);
}

void DisplayBrowserC::OnItemToggled(bool expanded)
{
    const BrowserHandle current = m_Tree.GetCurrentItem();
    // Collapsing needs no work; contents are brought up to date on expansion.
    if (!expanded || current == QBrowserControl::kNullHandle)
        return;
    const int code = m_Tree.GetItemState(current);
    // File actions and their groups take their drives here; a false return leaves the item to the
    // switch below.
    if (PopulateDrivesFor(current, code))
        return;
    switch (code) {
    case CODE_DRIVE:
    case CODE_FOLDER:
        RefreshFolder(current);
        break;
    case CODE_REMOTE_FOLDER:
        // This only sends the request. The answer arrives later as KIND_REMOTE_DIRS and is handled
        // by RefreshRemoteDirs.
        RequestRemoteFolder(current);
        break;
    default:
        break;
    }
}

// ---- marks ---------------------------------------------------------------------------------------

void DisplayBrowserC::UpdateOpenMark(int displayType)
{
    for (const MarkRowC& row : kMarkRows) {
        if (row.displayType != displayType)
            continue;
        // The mark follows the count, not the single event: with two displays of a type open,
        // closing one leaves 1 > 0 and the mark stays. Without the callback the type counts as
        // closed.
        const bool open = m_Host.countDisplays && m_Host.countDisplays(displayType) > 0;
        for (int code : row.codes) {
            const BrowserHandle item = code != CODE_NONE ? ItemOfCode(code) : QBrowserControl::kNullHandle;
            if (item != QBrowserControl::kNullHandle)
                m_Tree.SetItemBackground(open ? kMarkColour : QColor(Qt::transparent), item);
        }
    }
}

bool DisplayBrowserC::IsMarked(int code) const
{
    const BrowserHandle item = ItemOfCode(code);
    return item != QBrowserControl::kNullHandle && m_Tree.GetItemBackground(item) == kMarkColour;
}

// ---- refresh -------------------------------------------------------------------------------------

void DisplayBrowserC::DoRefresh()
{
    // Works on a copy, so a kind added to the member during the refresh cannot disturb the loop
    // that walks the list.
    const std::vector<int> kinds = m_changedKinds;
    RefreshKinds(kinds);
}

// Kinds are handled in the order given, a repeated kind is synced again, and an unknown one is
// ignored.
void DisplayBrowserC::RefreshKinds(const std::vector<int>& kinds)
{
    for (int kind : kinds) {
        switch (kind) {
        case KIND_CUES:
            SyncCueLists();
            break;
        case KIND_PALETTES:
            SyncPalettes();
            break;
        case KIND_PRESETS:
            SyncList(IBrowserShowC::ListKind::Presets);
            break;
        case KIND_MACROS:
            SyncList(IBrowserShowC::ListKind::Macros);
            break;
        case KIND_GROUPS:
            SyncList(IBrowserShowC::ListKind::Groups);
            break;
        case KIND_EFFECTS:
            SyncList(IBrowserShowC::ListKind::Effects);
            break;
        case KIND_SUBMASTERS:
            SyncList(IBrowserShowC::ListKind::Submasters);
            break;
        case KIND_NETWORK:
            SyncNetwork();
            break;
        case KIND_REMOTE_DIRS:
            RefreshRemoteDirs();
            break;
        case KIND_SNAPSHOTS:
            SyncList(IBrowserShowC::ListKind::Snapshots);
            break;
        case KIND_DRIVES:
            ScanDrives(false);
            break;
        case KIND_CURVES:
            SyncList(IBrowserShowC::ListKind::Curves);
            break;
        case KIND_MAGIC_SHEETS:
            SyncMagicSheets();
            break;
        default:
            break;
        }
    }
    // One repaint request covers all the kinds handled above.
    m_Tree.update();
}

// Puts the show file's location behind the Save item's text. If the path cannot be read the old
// text stays; an empty path gives the bare text.
void DisplayBrowserC::ShowPropertyChanged()
{
    const BrowserHandle save = ItemOfCode(CODE_SAVE);
    std::string path;
    if (save == QBrowserControl::kNullHandle || m_Host.show == nullptr || !m_Host.show->ReadShowFilePath(path))
        return;
    QString text = GetText(BrowserText::CATEGORY_MESSAGES, BrowserText::SAVE);
    if (!path.empty()) {
        // The path keeps its own form: "D:\Shows\Gala.zod" or "/media/x/Gala.zod".
        const QString file = QString::fromStdString(path);
        // The last separator of either form wins. lastIndexOf gives -1 for a missing one, so the
        // larger value is right with one form or both, and -1 means a bare file name.
        const qsizetype cut = std::max(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/')));
        const QString separator = cut >= 0 ? QString(file.at(cut)) : QStringLiteral("/");
        QString name = cut >= 0 ? file.mid(cut + 1) : file;
        QString folder = cut >= 0 ? file.left(cut) : QString();
        // A stamped name loses its last 24 characters, extension included: "Gala YYYY-MM-DD
        // hh-mm-ss.zod" has 28 and leaves "Gala". Other names are cut at their first dot, so
        // "Gala.v2.zod" also becomes "Gala".
        if (ShowArchiveDirC::HasTimeStamp(name))
            name.chop(static_cast<qsizetype>(BrowserText::TIME_STAMP_LENGTH));
        else if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
            name.truncate(dot);
        // "D:\Shows\Gala.zod" adds " (D:\Shows\Gala...)". The three values go in through one arg
        // call because chained calls would also replace a "%2" that is part of a folder's name.
        text += QStringLiteral(" (%1%2%3...)").arg(folder, separator, name);
    }
    m_Tree.SetItemText(save, text);
    m_Tree.update();
}

BrowserHandle DisplayBrowserC::ItemOfCode(int code) const
{
    // Uses find because operator[] would add an entry for a code that has no item.
    const auto it = m_Fixed.find(code);
    return it != m_Fixed.end() ? it->second : QBrowserControl::kNullHandle;
}

QString DisplayBrowserC::ObjectNumberOf(BrowserHandle item) const
{
    // An item without a stored number gives an empty string, not an error.
    const auto it = m_ObjectNumbers.find(item);
    return it != m_ObjectNumbers.end() ? it->second : QString();
}

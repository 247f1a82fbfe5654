// The browser's fixed menu, its object lists and the actions of the menu
// and object items.

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Browser/BrowserTextIds.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Controls/IControlCommandQueueC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "Text/TextCatalogueC.h"

#include <array>
#include <cmath>

namespace {

// Given as the source of the commands that SendToCommandLine queues.
constexpr int kInputKind = 6;
constexpr int kNumberBuffer = 32;
// The display brought forward for objects with a channel display mode; the same type as CODE_LIVE
// has in kDisplayItems.
constexpr int kLiveDisplay = 11;
// Shared by the preset list and the four palette lists, which therefore have no rows in
// kDisplayItems.
constexpr int kPresetsDisplay = 76;

// The item is a branch of the menu, shown when the condition holds.
enum class Shown { Always, WithNetwork, WithBeta };

// One row of the fixed menu: its text (a catalogue entry, or fixed when
// category is 0), depth, code, and when it is built.
struct MenuRowC {
    int category;
    int index;
    // When set, this text is shown as it stands and the catalogue is not asked.
    const char* fixedText;
    // 0 is a top-level item. A deeper row belongs to the nearest built row above it that is one
    // level higher.
    int depth;
    // Becomes the item's state, by which a choice is acted on. CODE_NONE marks a heading that
    // other code cannot look up.
    int code;
    Shown shown;
};

using B = DisplayBrowserC;
// The order of the rows is the shape of the tree. "USITT ASCII" at depth 2 goes under Import at
// depth 1, which goes under File at depth 0. File must stay first, because BuildMenu takes the
// first row as m_File. The array size has to grow with the table.
constexpr std::array<MenuRowC, 61> kMenu = {{
    {3, 15, nullptr, 0, B::CODE_NONE, Shown::Always}, // File
    {3, 21, nullptr, 1, B::CODE_NEW, Shown::Always},
    {14, 5, nullptr, 1, B::CODE_SAVE, Shown::Always},
    {3, 22, nullptr, 1, B::CODE_SAVE_AS, Shown::Always},
    {3, 23, nullptr, 1, B::CODE_OPEN, Shown::Always},
    {3, 24, nullptr, 1, B::CODE_EXPORT, Shown::Always},
    {3, 25, nullptr, 1, B::CODE_IMPORT, Shown::Always},
    {0, 0, "USITT ASCII", 2, B::CODE_IMPORT_USITT, Shown::Always},
    {0, 0, "Patch List", 2, B::CODE_IMPORT_PATCH, Shown::Always},
    {0, 0, "Vek", 2, B::CODE_IMPORT_SHOW, Shown::Always},
    {0, 0, "Fixture Definitions", 2, B::CODE_IMPORT_FIXTURES, Shown::Always},
    {3, 1, nullptr, 0, B::CODE_EXIT, Shown::Always},
    {3, 93, nullptr, 0, B::CODE_POWER_OFF, Shown::Always},
    {3, 2, nullptr, 0, B::CODE_NONE, Shown::Always}, // Displays
    {3, 3, nullptr, 1, B::CODE_LIVE, Shown::Always},
    {3, 4, nullptr, 2, B::CODE_LIVE_NEW, Shown::Always},
    {3, 5, nullptr, 1, B::CODE_PLAYBACK_STATUS, Shown::Always},
    {3, 6, nullptr, 1, B::CODE_PATCH, Shown::Always},
    {3, 26, nullptr, 1, B::CODE_MAGIC_SHEETS, Shown::Always},
    {3, 27, nullptr, 1, B::CODE_MAGIC_SHEET_EDITOR, Shown::Always},
    {3, 7, nullptr, 0, B::CODE_SETUP, Shown::Always},
    {3, 8, nullptr, 1, B::CODE_SHOW_SETTINGS, Shown::Always},
    {3, 9, nullptr, 1, B::CODE_DESK_SETTINGS, Shown::Always},
    {3, 10, nullptr, 1, B::CODE_SECURITY, Shown::Always},
    {3, 29, nullptr, 0, B::CODE_CLEAR, Shown::Always},
    {3, 30, nullptr, 0, B::CODE_PRINT, Shown::Always},
    {3, 31, nullptr, 1, B::CODE_PRINT_TO_FILE, Shown::Always},
    {3, 32, nullptr, 1, B::CODE_PRINT_TO_PRINTER, Shown::Always},
    {3, 33, nullptr, 0, B::CODE_NONE, Shown::Always}, // Utilities
    {3, 34, nullptr, 1, B::CODE_DIAGNOSTICS, Shown::Always},
    {3, 35, nullptr, 1, B::CODE_AUTO_BLOCK, Shown::Always},
    {3, 43, nullptr, 0, B::CODE_NONE, Shown::Always}, // Record Target Lists
    {3, 44, nullptr, 1, B::CODE_CUE_LIST_INDEX, Shown::Always},
    {3, 45, nullptr, 1, B::CODE_GROUP_LIST, Shown::Always},
    {3, 46, nullptr, 1, B::CODE_PRESET_LIST, Shown::Always},
    {3, 47, nullptr, 1, B::CODE_NONE, Shown::Always}, // Palettes
    {3, 48, nullptr, 2, B::CODE_INTENSITY, Shown::Always},
    {3, 49, nullptr, 2, B::CODE_FOCUS, Shown::Always},
    {3, 50, nullptr, 2, B::CODE_COLOR, Shown::Always},
    {3, 51, nullptr, 2, B::CODE_BEAM, Shown::Always},
    {3, 52, nullptr, 1, B::CODE_SUBMASTER_LIST, Shown::Always},
    {3, 53, nullptr, 1, B::CODE_MACRO_EDITOR, Shown::Always},
    {3, 54, nullptr, 1, B::CODE_PARK, Shown::Always},
    {3, 55, nullptr, 1, B::CODE_EFFECTS, Shown::Always},
    {3, 56, nullptr, 1, B::CODE_SHOW_CONTROL, Shown::Always},
    {3, 57, nullptr, 1, B::CODE_SNAPSHOTS, Shown::Always},
    {3, 90, nullptr, 1, B::CODE_CURVES, Shown::Always},
    {3, 58, nullptr, 0, B::CODE_NONE, Shown::Always}, // Virtual Controls
    {3, 59, nullptr, 1, B::CODE_VIRTUAL_KEYBOARD, Shown::Always},
    {3, 60, nullptr, 1, B::CODE_SLIDER_MODULE, Shown::Always},
    {3, 61, nullptr, 1, B::CODE_SOFTSELECT_MODULE, Shown::Always},
    {3, 62, nullptr, 1, B::CODE_ENCODER, Shown::Always},
    {3, 63, nullptr, 1, B::CODE_COLOR_PICKER, Shown::Always},
    {3, 64, nullptr, 1, B::CODE_PC_KEYBOARD, Shown::Always},
    {3, 65, nullptr, 0, B::CODE_NONE, Shown::WithNetwork}, // Network
    {14, 1, nullptr, 0, B::CODE_NONE, Shown::WithBeta},    // Beta Testing
    {0, 0, "Heartbeat Graph", 1, B::CODE_HEARTBEAT_GRAPH, Shown::WithBeta},
    {0, 0, "GUI Graph", 1, B::CODE_GUI_GRAPH, Shown::WithBeta},
    {0, 0, "Process Commands Graph", 1, B::CODE_PROCESS_GRAPH, Shown::WithBeta},
    {0, 0, "Command Q Graph", 1, B::CODE_COMMAND_QUEUE_GRAPH, Shown::WithBeta},
    {14, 3, nullptr, 1, B::CODE_TRANSFER_STRESS, Shown::WithBeta},
}};

// The display type of each display item.
struct DisplayItemC {
    int code;
    // In the table of RunItemAction this field holds a page number for showCiaPage instead of a
    // display type.
    int displayType;
};
// CODE_LIVE and CODE_LIVE_NEW share type 11; RunDisplayItem tells them apart by their code.
constexpr std::array<DisplayItemC, 19> kDisplayItems = {{
    {B::CODE_LIVE, 11},          {B::CODE_LIVE_NEW, 11},      {B::CODE_PLAYBACK_STATUS, 10},
    {B::CODE_PATCH, 20},         {B::CODE_DIAGNOSTICS, 27},   {B::CODE_CUE_LIST_INDEX, 23},
    {B::CODE_GROUP_LIST, 26},    {B::CODE_SUBMASTER_LIST, 75}, {B::CODE_MACRO_EDITOR, 25},
    {B::CODE_PARK, 44},          {B::CODE_EFFECTS, 37},       {B::CODE_SHOW_CONTROL, 61},
    {B::CODE_SNAPSHOTS, 81},     {B::CODE_CURVES, 86},        {B::CODE_SLIDER_MODULE, 4},
    {B::CODE_SOFTSELECT_MODULE, 5}, {B::CODE_ENCODER, 7},     {B::CODE_COLOR_PICKER, 36},
    {B::CODE_PC_KEYBOARD, 42},
}};

// Headings and codes without a row give -1, which RunDisplayItem takes as nothing to open.
int DisplayTypeOf(int code)
{
    for (const DisplayItemC& row : kDisplayItems) {
        if (row.code == code)
            return row.displayType;
    }
    return -1;
}

// The object kinds: their list item, item code, texts and command.
struct ObjectKindC {
    int code;
    // The menu item that the objects are listed under.
    int parentCode;
    // Its text takes the number alone, while labelledText takes number and label. Palettes leave
    // both at 0 and build their text from prefixText.
    int shortText;      // category 3
    int labelledText;   // category 3; 0: the label is not shown
    int prefixText;     // category 3 "%1" of the palettes; 0: none
    bool decimal;       // numbers in ten-thousandths
    int mode;           // remembered console mode; 0: none
    // Passed along with mode to SetChannelDisplayMode. The palette kinds share mode 3 and differ
    // in this value.
    int category;
    // Queued in this order ahead of the number, so a group sends Preview, Group, then its number.
    std::array<int, 2> keys; // 0: none
};
// KindOfList uses the ListKind value as the index, so the rows must follow the order of that
// enumeration. A wrong order would list objects under another kind's item and queue the wrong
// keys.
constexpr std::array<ObjectKindC, 11> kObjectKinds = {{
    {B::CODE_GROUP, B::CODE_GROUP_LIST, 71, 72, 0, true, 0, 0, {B::KEY_PREVIEW, B::KEY_GROUP}},
    {B::CODE_PRESET, B::CODE_PRESET_LIST, 75, 76, 0, true, 4, 0, {B::KEY_PRESET, 0}},
    {B::CODE_INTENSITY_PALETTE, B::CODE_INTENSITY, 0, 0, 77, true, 3, 1, {B::KEY_INTENSITY_PALETTE, 0}},
    {B::CODE_FOCUS_PALETTE, B::CODE_FOCUS, 0, 0, 78, true, 3, 2, {B::KEY_FOCUS_PALETTE, 0}},
    {B::CODE_COLOR_PALETTE, B::CODE_COLOR, 0, 0, 79, true, 3, 3, {B::KEY_COLOR_PALETTE, 0}},
    {B::CODE_BEAM_PALETTE, B::CODE_BEAM, 0, 0, 80, true, 3, 4, {B::KEY_BEAM_PALETTE, 0}},
    {B::CODE_SUBMASTER, B::CODE_SUBMASTER_LIST, 81, 82, 0, false, 2, 0, {B::KEY_SUB, 0}},
    {B::CODE_MACRO, B::CODE_MACRO_EDITOR, 83, 0, 0, false, 0, 0, {B::KEY_PREVIEW, 0}},
    {B::CODE_EFFECT, B::CODE_EFFECTS, 84, 85, 0, true, 0, 0, {B::KEY_PREVIEW, B::KEY_EFFECT}},
    {B::CODE_CURVE, B::CODE_CURVES, 91, 92, 0, true, 0, 0, {B::KEY_PREVIEW, B::KEY_CURVE}},
    {B::CODE_SNAPSHOT, B::CODE_SNAPSHOTS, 73, 74, 0, true, 0, 0, {B::KEY_PREVIEW, B::KEY_SNAPSHOT}},
}};
// The cue lists and cues.
constexpr ObjectKindC kCueList = {B::CODE_CUE_LIST, B::CODE_CUE_LIST_INDEX, 67, 68, 0, false, 1, 0, {B::KEY_CUE, 0}};
// Its parent code belongs to many items, one per cue list, so SyncCues is given the list item and
// does not look it up by code.
constexpr ObjectKindC kCue = {B::CODE_CUE, B::CODE_CUE_LIST, 69, 70, 0, true, 1, 0, {B::KEY_CUE, 0}};
// Stands between list and cue number in the queued text, and also ends the text of a cue list.
constexpr const char* kCueSeparator = " / ";

const ObjectKindC* KindOfList(IBrowserShowC::ListKind list)
{
    return &kObjectKinds.at(static_cast<std::size_t>(list));
}

// Covers the cue list and cue kinds, which are not in kObjectKinds. RunItemAction relies on the
// null result to tell menu items from objects.
const ObjectKindC* KindOfCode(int code)
{
    if (code == kCueList.code)
        return &kCueList;
    if (code == kCue.code)
        return &kCue;
    for (const ObjectKindC& kind : kObjectKinds) {
        if (kind.code == code)
            return &kind;
    }
    return nullptr;
}

// Formats through a fixed buffer whose size is handed over with it. Whether the number has a
// decimal part is decided by its kind, not by its value.
QString NumberText(double number, bool decimal)
{
    std::array<char, kNumberBuffer> buffer{};
    FormatObjectNumber(buffer.data(), buffer.size(), number, decimal);
    return QString::fromLatin1(buffer.data());
}

// The item text and the number part an object queues: the part of the
// text between its ":" and its " - " (the number with its blanks).
void ObjectTexts(const ObjectKindC& kind, double number, const std::string& label, QString& text, QString& part)
{
    const QString numberText = NumberText(number, kind.decimal);
    // A label counts only if the kind has a text that can show it. Macros have neither, so a
    // labelled macro is listed and queued by its number alone.
    const bool labelled = !label.empty() && (kind.labelledText != 0 || kind.prefixText != 0);
    const QString qlabel = QString::fromStdString(label);
    if (kind.prefixText != 0) {
        const QString prefix = GetText(BrowserText::CATEGORY_BROWSER, kind.prefixText);
        // With the prefix "IP", number text "5" and the label "Warm" this gives "IP: 5 - Warm";
        // without a label it gives "IP: 5".
        text = labelled ? QStringLiteral("%1: %2 - %3").arg(prefix, numberText, qlabel)
                        : QStringLiteral("%1: %2").arg(prefix, numberText);
    } else if (labelled) {
        text = GetText(BrowserText::CATEGORY_BROWSER, kind.labelledText).arg(numberText, qlabel);
    } else {
        text = GetText(BrowserText::CATEGORY_BROWSER, kind.shortText).arg(numberText);
    }
    // Follows the blanks around the number in the item text: " 5 " when a label comes after it, "
    // 5" when the number ends the text.
    part = QLatin1Char(' ') + numberText + (labelled ? QStringLiteral(" ") : QString());
}

} // namespace

// ---- building --------------------------------------------------------------------------------------

BrowserHandle DisplayBrowserC::AddChild(BrowserHandle parent, const QString& text, int code)
{
    // The state set here is the item's code. It is what RunItemAction, GetItemPath and
    // RefreshFolder go by, so an item needs it before it is used.
    const BrowserHandle item = m_Tree.AddItem(text, parent, QBrowserControl::kLastChild);
    m_Tree.SetItemState(item, code);
    return item;
}

// Builds the tree in one pass over kMenu and keeps the handles needed later: m_Fixed by code, and
// m_File, m_Network and m_TransferStress.
void DisplayBrowserC::BuildMenu()
{
    const bool network = m_Host.multiConsole && m_Host.multiConsole() != nullptr;
    const bool beta = m_Host.betaMenu && m_Host.betaMenu() != 0;
    // Holds the last item built at depths 0, 1 and 2; a new row finds its parent one level up.
    std::array<BrowserHandle, 3> parents{QBrowserControl::kNoParent, QBrowserControl::kNoParent,
                                         QBrowserControl::kNoParent};
    for (const MenuRowC& row : kMenu) {
        // The Beta heading and its rows carry the same condition. A row built without its heading
        // would be attached to whichever item was last at that depth.
        if ((row.shown == Shown::WithNetwork && !network) || (row.shown == Shown::WithBeta && !beta))
            continue;
        const QString text =
            row.fixedText != nullptr ? QString::fromLatin1(row.fixedText) : GetText(row.category, row.index);
        const BrowserHandle parent =
            row.depth == 0 ? QBrowserControl::kNoParent : parents.at(static_cast<std::size_t>(row.depth - 1));
        const BrowserHandle item = AddChild(parent, text, row.code);
        if (static_cast<std::size_t>(row.depth) < parents.size())
            parents.at(static_cast<std::size_t>(row.depth)) = item;
        // Several headings share CODE_NONE, so an entry for it would name just the last of them.
        if (row.code != CODE_NONE)
            m_Fixed[row.code] = item;
        // Compares addresses, so it is the first row itself that counts and not its contents.
        if (&row == &kMenu.front()) {
            m_File = item;
            m_Tree.SetCurrentItem(item);
        }
        if (row.shown == Shown::WithNetwork)
            m_Network = item;
        if (row.code == CODE_TRANSFER_STRESS)
            m_TransferStress = item;
    }
}

// ---- object lists ----------------------------------------------------------------------------------

bool DisplayBrowserC::SyncChildren(BrowserHandle parent, const std::vector<QString>& texts,
                                   const std::vector<QString>& numbers, int code)
{
    // Matches children to texts by position, not by identity, and reuses the items so that their
    // handles stay valid. With children A, C and texts A, B, C, the second child is renamed to B
    // and a new C is added. Each text needs an entry in numbers at the same index.
    bool changed = false;
    BrowserHandle child = m_Tree.GetFirstChild(parent);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        BrowserHandle item = child;
        // Once the children run out, child stays null and the remaining texts are appended.
        if (child != QBrowserControl::kNullHandle) {
            if (m_Tree.GetItemText(child) != texts[i]) {
                m_Tree.SetItemText(child, texts[i]);
                changed = true;
            }
            child = m_Tree.GetNextSibling(child);
        } else {
            item = AddChild(parent, texts[i], code);
            changed = true;
        }
        m_Tree.SetItemState(item, code);
        // Written even when the text is unchanged, because a reused item may now stand for another
        // object and must queue that one's number.
        m_ObjectNumbers[item] = numbers[i];
    }
    // Children left over mean that the list became shorter, which is a change although no text was
    // altered.
    if (child != QBrowserControl::kNullHandle)
        changed = true;
    DeleteRemainingChildren(parent, child);
    return changed;
}

// Deletes from the given child to the last sibling. A null start deletes nothing, so a list that
// filled all its children can call it as well.
void DisplayBrowserC::DeleteRemainingChildren(BrowserHandle parent, BrowserHandle from)
{
    (void)parent;
    BrowserHandle child = from;
    while (child != QBrowserControl::kNullHandle) {
        // Read before the deletion, after which the child has no sibling to give.
        const BrowserHandle next = m_Tree.GetNextSibling(child);
        DeleteItemKeepingCurrent(child);
        child = next;
    }
}

void DisplayBrowserC::DeleteItemKeepingCurrent(BrowserHandle item)
{
    // The current item, or one below it, going: its parent becomes current.
    for (BrowserHandle at = m_Tree.GetCurrentItem(); at != QBrowserControl::kNullHandle;
         at = m_Tree.GetParentItem(at)) {
        // The climb starts at the current item, so a match means that it is the deleted item or
        // lies below it. Otherwise the current item stays where it is.
        if (at == item) {
            m_Tree.SetCurrentItem(m_Tree.GetParentItem(item));
            break;
        }
    }
    // Must come before the deletion, as it walks the item's children in the tree to find what to
    // forget.
    ForgetItems(item);
    m_Tree.DeleteItem(item);
}

void DisplayBrowserC::ForgetItems(BrowserHandle item)
{
    // What is kept beside the item and everything below it goes with it.
    std::vector<BrowserHandle> gone{item};
    // The vector grows while it is walked, so each item found has its own children collected in
    // turn. An index is used because push_back may move the elements.
    for (std::size_t i = 0; i < gone.size(); ++i) {
        for (BrowserHandle c = m_Tree.GetFirstChild(gone[i]); c != QBrowserControl::kNullHandle;
             c = m_Tree.GetNextSibling(c))
            gone.push_back(c);
    }
    for (BrowserHandle handle : gone) {
        // A handle left in these maps could later match an unrelated item. Erasing one that has no
        // entry does nothing, so no test is needed.
        m_ObjectNumbers.erase(handle);
        for (auto& roots : m_RootPaths)
            roots.erase(handle);
    }
    if (item == m_Master)
        m_Master = QBrowserControl::kNullHandle;
    if (item == m_PromptItem)
        m_PromptItem = QBrowserControl::kNullHandle;
}

// Works in two steps: the list items are brought in line first, then the cues below each of them.
void DisplayBrowserC::SyncCueLists()
{
    const BrowserHandle parent = ItemOfCode(CODE_CUE_LIST_INDEX);
    if (parent == QBrowserControl::kNullHandle)
        return;
    std::vector<IBrowserShowC::CueListC> lists;
    // With no show, or a failed read, the list is emptied on purpose, so items of an earlier show
    // do not remain.
    if (m_Host.show == nullptr || !m_Host.show->ReadCueLists(lists))
        lists.clear();
    std::vector<QString> texts;
    std::vector<QString> numbers;
    for (const IBrowserShowC::CueListC& list : lists) {
        QString text;
        QString part;
        ObjectTexts(kCueList, list.number, list.label, text, part);
        texts.push_back(text);
        // An unlabelled list 1 is stored as " 1 / ", which on the command line addresses the list
        // and not one cue.
        numbers.push_back(part + QString::fromLatin1(kCueSeparator));
    }
    SyncChildren(parent, texts, numbers, CODE_CUE_LIST);
    // SyncChildren has just left one child per list in the same order, so the siblings can be
    // walked in step with the lists.
    BrowserHandle item = m_Tree.GetFirstChild(parent);
    for (const IBrowserShowC::CueListC& list : lists) {
        SyncCues(item, list);
        item = m_Tree.GetNextSibling(item);
    }
}

// A list item may have stood for another cue list before. Its cues are then rewritten by position
// like other children, with both text and number replaced.
bool DisplayBrowserC::SyncCues(BrowserHandle listItem, const IBrowserShowC::CueListC& list)
{
    // The list number is whole while the cue number may have decimals, hence the different flags
    // for the two.
    const QString listText = NumberText(list.number, false);
    std::vector<QString> texts;
    std::vector<QString> numbers;
    for (const IBrowserShowC::ObjectC& cue : list.cues) {
        const QString cueText = NumberText(cue.number, true);
        const bool labelled = !cue.label.empty();
        texts.push_back(labelled ? GetText(BrowserText::CATEGORY_BROWSER, kCue.labelledText)
                                       .arg(listText, cueText, QString::fromStdString(cue.label))
                                 : GetText(BrowserText::CATEGORY_BROWSER, kCue.shortText).arg(listText, cueText));
        // Cue 5 of list 1 is stored as " 1 / 5", with a blank after it if the cue has a label.
        numbers.push_back(QLatin1Char(' ') + listText + QString::fromLatin1(kCueSeparator) + cueText +
                          (labelled ? QStringLiteral(" ") : QString()));
    }
    return SyncChildren(listItem, texts, numbers, CODE_CUE);
}

// Reads one kind of object and brings the children of its menu item in line. The kind's row
// supplies the parent item, the texts and the code.
void DisplayBrowserC::SyncList(IBrowserShowC::ListKind list)
{
    const ObjectKindC* kind = KindOfList(list);
    const BrowserHandle parent = ItemOfCode(kind->parentCode);
    if (parent == QBrowserControl::kNullHandle)
        return;
    std::vector<IBrowserShowC::ObjectC> objects;
    // A failed read counts as an empty list, so no item stays that could queue a number the show
    // may not have.
    if (m_Host.show == nullptr || !m_Host.show->ReadObjects(list, objects))
        objects.clear();
    std::vector<QString> texts;
    std::vector<QString> numbers;
    for (const IBrowserShowC::ObjectC& object : objects) {
        QString text;
        QString part;
        ObjectTexts(*kind, object.number, object.label, text, part);
        texts.push_back(text);
        numbers.push_back(part);
    }
    // Repaints only when a text or the number of items changed.
    if (SyncChildren(parent, texts, numbers, kind->code))
        m_Tree.update();
}

void DisplayBrowserC::SyncMagicSheets()
{
    const BrowserHandle parent = ItemOfCode(CODE_MAGIC_SHEETS);
    if (parent == QBrowserControl::kNullHandle)
        return;
    // A sheet's item text is its name: what the item opens.
    std::vector<QString> names;
    if (m_Host.magicSheetNames)
        names = m_Host.magicSheetNames();
    // Sheets have no number, but SyncChildren reads one per text, so it gets as many empty strings
    // as there are names.
    if (SyncChildren(parent, names, std::vector<QString>(names.size()), CODE_MAGIC_SHEET))
        m_Tree.update();
}

void DisplayBrowserC::SyncPalettes()
{
    SyncList(IBrowserShowC::ListKind::IntensityPalettes);
    SyncList(IBrowserShowC::ListKind::FocusPalettes);
    SyncList(IBrowserShowC::ListKind::ColorPalettes);
    SyncList(IBrowserShowC::ListKind::BeamPalettes);
}

// ---- actions ---------------------------------------------------------------------------------------

void DisplayBrowserC::SendToCommandLine(const ControlCommandListC& list)
{
    // Checked before the focus is touched, so without a queue the browser keeps it.
    if (m_Host.commands == nullptr)
        return;
    // Comes before the commands are queued, so the focus has already moved when the keys are
    // processed.
    ReturnFocus();
    ControlQueueOptionsC options;
    options.source = kInputKind;
    m_Host.commands->QueueCommands(list, options);
}

void DisplayBrowserC::ReturnFocus()
{
    // What an item queues is a command: the keys must reach the command
    // line whichever display holds the focus.
    IWorkspaceManagerC& workspace = DisplayServicesC::Workspace();
    // When another display holds the focus it is left there.
    if (workspace.BrowserHasFocus())
        workspace.ReturnFocusFromBrowser();
}

// The keys travel as one list, so they reach the queue together and in the order given.
void DisplayBrowserC::QueueKeys(const std::vector<int>& keys)
{
    ControlCommandListC list;
    for (int key : keys)
        list.AddKey(key);
    SendToCommandLine(list);
}

// Builds a whole command: the keys first, then the text, then Enter to carry it out.
void DisplayBrowserC::QueueKeysAndText(const std::vector<int>& keys, const std::string& text)
{
    ControlCommandListC list;
    for (int key : keys)
        list.AddKey(key);
    list.AddText(text.c_str());
    list.AddKey(KEY_ENTER);
    SendToCommandLine(list);
}

// Queued as a list of its own ahead of a command, so that what follows does not continue an entry
// already on the command line.
void DisplayBrowserC::QueueReset() { QueueKeys({KEY_RESET_COMMAND}); }

// Maps the item to a display type and opens or shows that display. Without activate nothing
// happens, and the same goes for a heading, whose type is -1.
void DisplayBrowserC::RunDisplayItem(int code, bool activate)
{
    const int type = code == CODE_PRESET_LIST || code == CODE_INTENSITY || code == CODE_FOCUS ||
                             code == CODE_COLOR || code == CODE_BEAM
                         ? kPresetsDisplay
                         : DisplayTypeOf(code);
    if (!activate || type < 0)
        return;
    IWorkspaceManagerC& workspace = DisplayServicesC::Workspace();
    // A marked item brings its display forward. CODE_LIVE_NEW goes to OpenDisplay whether marked
    // or not, which is its one difference from CODE_LIVE here.
    if (code != CODE_LIVE_NEW && IsMarked(code))
        workspace.ShowDisplayOfType(type);
    else
        workspace.OpenDisplay(type);
}

void DisplayBrowserC::RunListCommand(BrowserHandle item, int code, bool activate)
{
    (void)item;
    // Also the key for CODE_PRESET_LIST, the remaining code that RunItemAction sends here.
    int kindKey = KEY_PRESET;
    if (code == CODE_INTENSITY)
        kindKey = KEY_INTENSITY_PALETTE;
    else if (code == CODE_FOCUS)
        kindKey = KEY_FOCUS_PALETTE;
    else if (code == CODE_COLOR)
        kindKey = KEY_COLOR_PALETTE;
    else if (code == CODE_BEAM)
        kindKey = KEY_BEAM_PALETTE;
    // The same mode and category as the colour and beam palette rows of kObjectKinds, so choosing
    // the list and choosing a palette in it set the same mode.
    if (code == CODE_COLOR || code == CODE_BEAM)
        DisplayServicesC::Workspace().SetChannelDisplayMode(3, code == CODE_COLOR ? 3 : 4);
    // Activation matters to the display alone; the list view command below is queued in either
    // case.
    RunDisplayItem(code, activate);
    QueueReset();
    QueueKeys({KEY_LIST_VIEW, kindKey, KEY_ENTER});
}

void DisplayBrowserC::RunObjectItem(BrowserHandle item, int code)
{
    const ObjectKindC* kind = KindOfCode(code);
    const auto number = m_ObjectNumbers.find(item);
    // An item without a stored number has nothing to send, so neither the display nor the command
    // line is touched.
    if (kind == nullptr || number == m_ObjectNumbers.end())
        return;
    // Kinds with mode 0, such as groups and macros, leave the channel display as it is.
    if (kind->mode != 0) {
        IWorkspaceManagerC& workspace = DisplayServicesC::Workspace();
        workspace.SetChannelDisplayMode(kind->mode, kind->category);
        workspace.ShowDisplayOfType(kLiveDisplay);
    }
    QueueReset();
    std::vector<int> keys;
    // An unused second key is 0 and must not reach the queue.
    for (int key : kind->keys) {
        if (key != 0)
            keys.push_back(key);
    }
    std::string text = number->second.toStdString();
    // Macros put the key's name into the text, after Preview, instead of sending the key itself.
    // Macro 5 thus becomes that name followed by " 5".
    if (code == CODE_MACRO)
        text = std::string(GetKeyName(KEY_MACRO)) + text;
    QueueKeysAndText(keys, text);
}

void DisplayBrowserC::RunMagicSheetItem(BrowserHandle item, int code, bool activate)
{
    // Like the display items, these open a display only when activated.
    if (!activate || !m_Host.openMagicSheet)
        return;
    // A sheet is opened by the text of its item, so that text must stay exactly the name from the
    // host. The editor item passes an empty name.
    m_Host.openMagicSheet(code == CODE_MAGIC_SHEET ? m_Tree.GetItemText(item) : QString());
}

void DisplayBrowserC::ToggleTransferStress()
{
    IMultiConsoleC* multi = m_Host.multiConsole ? m_Host.multiConsole() : nullptr;
    if (multi == nullptr)
        return;
    // Read from the console and not from the item's text, so the toggle is right even if the
    // setting was changed elsewhere.
    const bool on = !multi->transferStress();
    multi->setTransferStress(on);
    // Without the Beta branch there is no item to rename, but the setting has still been switched.
    if (m_TransferStress != QBrowserControl::kNullHandle) {
        m_Tree.SetItemText(m_TransferStress, GetText(BrowserText::CATEGORY_MESSAGES, on ? BrowserText::STRESS_ON : BrowserText::STRESS_OFF));
        m_Tree.update();
    }
}

// Carries out the choice of an item by its code. Objects go first through their kind; menu items
// follow in the switch, and what has no case is treated as a display. The activate flag matters to
// displays and magic sheets, while commands are queued without it.
void DisplayBrowserC::RunItemAction(BrowserHandle item, int code, bool activate)
{
    if (KindOfCode(code) != nullptr) {
        RunObjectItem(item, code);
        return;
    }
    switch (code) {
    case CODE_NEW:
        // The new-show operation queues Reset_System: a key the focused
        // browser would take for itself.
        ReturnFocus();
        if (m_Host.resetSystem)
            m_Host.resetSystem();
        break;
    case CODE_SAVE:
        QueueKeys({KEY_SAVE});
        break;
    case CODE_EXIT:
        QueueKeys({KEY_QUIT});
        break;
    case CODE_POWER_OFF:
        QueueKeys({KEY_POWER_OFF});
        break;
    case CODE_PRINT_TO_PRINTER:
        QueueKeys({KEY_PRINT_SHOW});
        break;
    case CODE_SETUP:
        // Sent first so that Preview, Setup and Enter form a command of their own.
        QueueReset();
        QueueKeys({KEY_PREVIEW, KEY_SETUP, KEY_ENTER});
        break;
    case CODE_SHOW_SETTINGS:
    case CODE_DESK_SETTINGS:
    case CODE_SECURITY:
    case CODE_CLEAR:
    case CODE_VIRTUAL_KEYBOARD: {
        // Reuses DisplayItemC as a pair of code and page number.
        static constexpr std::array<DisplayItemC, 5> kPages = {
            {{CODE_SHOW_SETTINGS, 53}, {CODE_DESK_SETTINGS, 54}, {CODE_SECURITY, 55}, {CODE_CLEAR, 62},
             {CODE_VIRTUAL_KEYBOARD, 78}}};
        for (const DisplayItemC& page : kPages) {
            // The second argument is 1 for the three settings pages and 0 for Clear and the
            // virtual keyboard.
            if (page.code == code && m_Host.showCiaPage)
                m_Host.showCiaPage(page.displayType, code == CODE_CLEAR || code == CODE_VIRTUAL_KEYBOARD ? 0 : 1);
        }
        break;
    }
    case CODE_PRESET_LIST:
    case CODE_INTENSITY:
    case CODE_FOCUS:
    case CODE_COLOR:
    case CODE_BEAM:
        RunListCommand(item, code, activate);
        break;
    case CODE_OPEN:
    case CODE_SAVE_AS:
    case CODE_EXPORT:
    case CODE_IMPORT_USITT:
    case CODE_IMPORT_PATCH:
    case CODE_IMPORT_SHOW:
    case CODE_IMPORT_FIXTURES:
    case CODE_PRINT_TO_FILE:
    case CODE_IMPORT:
    case CODE_PRINT:
        // Goes straight to the drive lists without asking whether the item is open, so choosing a
        // closed action also brings its drives up to date.
        PopulateDrivesFor(item, code);
        break;
    case CODE_DRIVE:
    case CODE_FOLDER:
    case CODE_FILE:
    case CODE_NEW_FOLDER:
    case CODE_IMPORT_FOLDER:
        OnFileItemSelected(item, code);
        break;
    case CODE_REMOTE_FOLDER:
        RequestRemoteFolder(item);
        break;
    case CODE_REMOTE_FILE:
        OnRemoteItem(item);
        break;
    // A branch that holds the sheets; choosing it does nothing by itself.
    case CODE_MAGIC_SHEETS:
        break;
    case CODE_MAGIC_SHEET:
    case CODE_MAGIC_SHEET_EDITOR:
        RunMagicSheetItem(item, code, activate);
        break;
    case CODE_CONFIGURATION:
        if (m_Host.runMasterSelect)
            m_Host.runMasterSelect();
        break;
    case CODE_TRANSFER_STRESS:
        ToggleTransferStress();
        break;
    case CODE_HEARTBEAT_GRAPH:
    case CODE_GUI_GRAPH:
    case CODE_PROCESS_GRAPH:
    case CODE_COMMAND_QUEUE_GRAPH:
        // The heartbeat graph is number 0. The others count from their distance to CODE_GUI_GRAPH,
        // which gives 1 for that code itself, so these codes must keep their order and spacing.
        if (m_Host.showTimeLog)
            m_Host.showTimeLog(code == CODE_HEARTBEAT_GRAPH ? 0 : code - CODE_GUI_GRAPH + 1);
        break;
    default:
        RunDisplayItem(code, activate);
        break;
    }
}

// Rebuilds the Network branch from nothing, then lets SyncMaster run.
void DisplayBrowserC::SyncNetwork()
{
    if (m_Network != QBrowserControl::kNullHandle) {
        // The deletion passes through ForgetItems, which clears m_Master if it was one of these
        // children. This has to happen before SyncMaster, which must not meet the handle of a
        // deleted item.
        DeleteRemainingChildren(m_Network, m_Tree.GetFirstChild(m_Network));
        AddChild(m_Network, GetText(BrowserText::CATEGORY_BROWSER, BrowserText::CONFIGURATION), CODE_CONFIGURATION);
    }
    SyncMaster();
}

/*
 * Creates displays from registered makers and manages their tab numbers, the list of displays and
 * the choice of area. OpenDisplay is the full path: AreaForNewDisplay picks the area,
 * CreateDisplay checks the type table, finds a number, calls the maker and applies the closing
 * rule, and then the tab is added and the display registered. CreateDisplay alone takes a number
 * but does not register, so its caller must do that or the number is not freed by
 * UnregisterDisplay. List and number table are shared with their owner through pointers.
 */
#include "Console/Workspace/DisplayFactoryC.h"

#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/StandInDisplayC.h"
#include "Controls/QTabControl.h"
#include "Platform/Desktop/MonitorInfoC.h"

#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// These two are the exceptions in the type table: a display of type 10 with number 2 and one of
// type 11 with number 1 cannot be closed, while the same types under another number can.
constexpr int kPlaybackStatusNumber = 2;
constexpr int kChannelNumber = 1;
// Types that a parent other than a tab control creates unnumbered and
// unclosable (fader module, button module, encoder display, keyboard).
bool IsModuleType(int type)
{
    return type == 4 || type == 5 || type == 7 || type == 42;
}

} // namespace

// The displays, tabNumbers, areas and monitors pointers are used without a null check, so they
// must be set and must outlive the factory. The callbacks are tested before each call and may be
// left empty.
DisplayFactoryC::DisplayFactoryC(DisplayFactorySourcesC sources) : m_sources(std::move(sources)) {}

const std::vector<DisplayTypeC>& DisplayFactoryC::TypeTable()
{
    static const std::vector<DisplayTypeC> table = {
        {4, ClosableRule::WhenNumbered, 0, false},  // fader module
        {5, ClosableRule::WhenNumbered, 0, false},  // 5 x 10 button module
        {7, ClosableRule::WhenNumbered, 0, false},  // encoder display
        {10, ClosableRule::ExceptNumber, kPlaybackStatusNumber, false},
        {11, ClosableRule::ExceptNumber, kChannelNumber, true},
        {14, ClosableRule::CiaPage, 0, false},      // browser
        {16, ClosableRule::CiaPage, 0, false},      // CIA button strip
        {20, ClosableRule::Always, 0, false},       // patch
        {23, ClosableRule::Always, 0, false},       // cue list index
        {25, ClosableRule::Always, 0, false},       // macro editor
        {26, ClosableRule::Always, 0, false},       // groups
        {27, ClosableRule::Always, 0, false},       // diagnostics
        {28, ClosableRule::Never, 0, true},         // expand
        {36, ClosableRule::Always, 0, false},       // colour picker
        {39, ClosableRule::CiaPage, 0, false},      // CIA option labels
        {37, ClosableRule::Always, 0, false},       // pattern effects
        {42, ClosableRule::WhenNumbered, 0, false}, // keyboard
        {44, ClosableRule::Always, 0, true},        // park
        {50, ClosableRule::CiaPage, 0, false},      // CIA patch
        {51, ClosableRule::CiaPage, 0, false},      // effect editor
        {52, ClosableRule::Always, 0, false},       // magic sheet editor
        {59, ClosableRule::Always, 0, false},       // fader summary
        {60, ClosableRule::CiaPage, 0, false},      // setup
        {61, ClosableRule::Always, 0, false},       // show control
        {62, ClosableRule::CiaPage, 0, false},      // clear
        {63, ClosableRule::CiaPage, 0, false},      // print
        {65, ClosableRule::CiaPage, 0, false},      // about
        {73, ClosableRule::CiaPage, 0, false},      // effect status
        {74, ClosableRule::CiaPage, 0, false},      // soft-key list
        {75, ClosableRule::Always, 0, false},       // submasters
        {76, ClosableRule::Always, 0, false},       // presets and palettes
        {77, ClosableRule::CiaPage, 0, false},      // key help
        {78, ClosableRule::Never, 0, false},        // virtual keyboard
        {80, ClosableRule::CiaPage, 0, false},      // query
        {81, ClosableRule::Always, 0, false},       // snapshots
        {82, ClosableRule::CiaPage, 0, false},      // advisory
        {83, ClosableRule::CiaPage, 0, false},      // lamp controls
        {86, ClosableRule::Always, 0, false},       // curves
        {87, ClosableRule::CiaPage, 0, false},      // curve page
        {88, ClosableRule::CiaPage, 0, false},      // command history
        // The CIA's own strips, made once by the CIA manager.
        {StandInDisplayC::TYPE_MESSAGE_LINE, ClosableRule::CiaPage, 0, false},
        {StandInDisplayC::TYPE_COMMAND_LINE, ClosableRule::CiaPage, 0, false},
        {StandInDisplayC::TYPE_SOFT_KEY_LABELS, ClosableRule::CiaPage, 0, false},
    };
    return table;
}

// The pointer leads into the static table, which is never changed after it is built, so it stays
// valid and may be kept.
const DisplayTypeC* DisplayFactoryC::FindType(int type)
{
    const auto& table = TypeTable();
    const auto it = std::find_if(table.begin(), table.end(), [type](const DisplayTypeC& row) { return row.type == type; });
    return it == table.end() ? nullptr : &*it;
}

bool DisplayFactoryC::RegisterMaker(int type, MakerC maker)
{
    // An empty maker is refused because CreateDisplay calls whatever it finds in the map. A second
    // maker for the same type replaces the first.
    if (FindType(type) == nullptr || !maker) {
        return false;
    }
    m_makers[type] = std::move(maker);
    return true;
}

// ---- numbers ---------------------------------------------------------------------------------

bool DisplayFactoryC::IsNumberUsed(int number) const
{
    // Number n lies at index n - 1, so 1 to 511 use the entries 0 to 510. A number out of range
    // counts as not used, which is why UsableNumber tests the range itself.
    return number >= 1 && number <= MAX_NUMBER && (*m_sources.tabNumbers)[static_cast<size_t>(number - 1)] != 0;
}

void DisplayFactoryC::SetNumberUsed(int number, bool used)
{
    if (number >= 1 && number <= MAX_NUMBER) {
        (*m_sources.tabNumbers)[static_cast<size_t>(number - 1)] = used ? 1 : 0;
    }
}

int DisplayFactoryC::FirstFreeTabNumber() const
{
    for (int number = 1; number <= MAX_NUMBER; ++number) {
        if (!IsNumberUsed(number)) {
            return number;
        }
    }
    // 0 is never a valid tab number, so it can stand for "all 511 are taken".
    return 0;
}

// A number from a layout file or a snapshot is used only when it is in
// range and free: outside 1..511 it would write past the table, and a taken
// one would give two displays the same number.
int DisplayFactoryC::UsableNumber(int given, int type) const
{
    // 0 means that the caller has no wish, so the lowest free number is given without a log
    // message.
    if (given == 0) {
        return FirstFreeTabNumber();
    }
    if (given >= 1 && given <= MAX_NUMBER && !IsNumberUsed(given)) {
        return given;
    }
    // With 1, 2 and 3 taken, a given 2 is logged as in use and a given 600 as out of range; both
    // get 4. With no number free the result is 0.
    const int free = FirstFreeTabNumber();
    if (m_sources.log) {
        m_sources.log(QStringLiteral("Display of type %1: tab number %2 is %3; it gets number %4")
                          .arg(type)
                          .arg(given)
                          .arg(given >= 1 && given <= MAX_NUMBER ? QStringLiteral("in use")
                                                                 : QStringLiteral("out of range"))
                          .arg(free));
    }
    return free;
}

// ---- creation --------------------------------------------------------------------------------

IDisplayC* DisplayFactoryC::CreateDisplay(int type, QWidget* parent, QString& title, int& number, bool primaryArea,
                                          bool combined)
{
    const DisplayTypeC* row = FindType(type);
    const auto maker = m_makers.find(type);
    if (row == nullptr || maker == m_makers.end()) {
        return nullptr;
    }
    // Compares the exact class name from the meta object; a subclass of the tab control with its
    // own Q_OBJECT has another name and would not count as a tab parent.
    const bool inTab = parent != nullptr &&
                       std::strcmp(parent->metaObject()->className(), TAB_CONTROL_CLASS) == 0;
    int given = number;
    // A display outside a tab control gets a number only when the caller asks for one; with 0 it
    // stays unnumbered.
    if (inTab || number != 0) {
        given = UsableNumber(number, type);
        if (given == 0) {
            return nullptr;
        }
    }
    DisplayMakeArgsC args;
    args.parent = parent;
    args.highContrast = row->takesHighContrast && m_sources.highContrast && m_sources.highContrast();
    args.primaryArea = primaryArea;
    args.number = given;
    args.combined = combined;
    // The number is not marked as used until the maker has delivered, so a failure here leaves
    // nothing to free and the caller's number and title unchanged.
    IDisplayC* display = maker->second(args);
    if (display == nullptr) {
        return nullptr;
    }
    number = given;
    QWidget* widget = display->GetWidget();
    // An unnumbered module leaves here: it keeps the caller's title, and the closing rule, the
    // focus setting and the workspace flag are not applied to it.
    if (IsModuleType(type) && given == 0) {
        if (widget != nullptr) {
            widget->setWindowTitle(title);
        }
        return display;
    }
    switch (row->rule) {
    case ClosableRule::Always: display->SetClosable(true); break;
    case ClosableRule::Never:
    case ClosableRule::CiaPage: display->SetClosable(false); break;
    case ClosableRule::WhenNumbered: display->SetClosable(given != 0); break;
    case ClosableRule::ExceptNumber: display->SetClosable(given != row->exceptNumber); break;
    }
    // A numbered display replaces the caller's title: number 7 and a display titled "Patch" give
    // "7. Patch". Without a number the caller's title is used as it came.
    if (given != 0) {
        display->SetTakesFocus(true);
        display->SetNumber(given);
        title = QString::number(given) + QStringLiteral(". ") + display->GetTitle();
        SetNumberUsed(given, true);
    }
    display->SetInWorkspace(inTab);
    if (widget != nullptr) {
        widget->setWindowTitle(title);
    }
    return display;
}

IDisplayC* DisplayFactoryC::OpenDisplay(int type, bool closable)
{
    IWorkspaceAreaC* area = AreaForNewDisplay();
    QTabControl* tabs = area != nullptr ? area->GetTabControl() : nullptr;
    const DisplayTypeC* row = FindType(type);
    // Pages of the central information area are refused before anything is created, since they
    // never become tabs. A type missing from the table passes this test and fails in
    // CreateDisplay.
    if (tabs == nullptr || (row != nullptr && row->rule == ClosableRule::CiaPage)) {
        return nullptr;
    }
    QString title;
    int number = 0;
    IDisplayC* display = CreateDisplay(type, tabs, title, number, area->IsPrimary());
    if (display == nullptr) {
        return nullptr;
    }
    // The caller's choice overrides the closing rule that CreateDisplay has just applied.
    display->SetClosable(closable);
    display->SetNumber(number);
    area->AddDisplay(display);
    const int index = tabs->AddTab(tabs->TabCount(), title, display->GetWidget());
    // The display is not registered yet, so UnregisterDisplay would ignore it and the number has
    // to be freed by hand. The area lets go of the display before the delete, so it keeps no
    // dangling pointer.
    if (index < 0) {
        area->RemoveDisplay(display);
        SetNumberUsed(number, false);
        delete display;
        return nullptr;
    }
    // The tab carries the display's number as its value, which does not depend on the tab's
    // position.
    tabs->SetTabValue(index, number);
    RegisterDisplay(display);
    tabs->SetCurrentTab(index);
    if (m_sources.activateDisplay) {
        m_sources.activateDisplay(area);
    }
    return display;
}

// ---- the list --------------------------------------------------------------------------------

void DisplayFactoryC::RegisterDisplay(IDisplayC* display)
{
    // A display already in the list is not added again, so one UnregisterDisplay is enough to
    // remove it and the change is reported once.
    std::vector<IDisplayC*>& list = *m_sources.displays;
    if (display == nullptr || std::find(list.begin(), list.end(), display) != list.end()) {
        return;
    }
    list.push_back(display);
    if (m_sources.displayTypeChanged) {
        m_sources.displayTypeChanged(display->GetDisplayType());
    }
}

// Call this before the display is deleted and while it still has its number: both number and type
// are read from it. A pointer that is not in the list is only compared, never followed.
void DisplayFactoryC::UnregisterDisplay(IDisplayC* display)
{
    std::vector<IDisplayC*>& list = *m_sources.displays;
    const auto it = std::find(list.begin(), list.end(), display);
    if (it == list.end()) {
        return;
    }
    if (display->GetNumber() > 0) {
        SetNumberUsed(display->GetNumber(), false);
    }
    list.erase(it);
    if (m_sources.displayTypeChanged) {
        m_sources.displayTypeChanged(display->GetDisplayType());
    }
}

int DisplayFactoryC::CountDisplaysOfType(int type) const
{
    const auto& list = *m_sources.displays;
    // Displays with number 0, such as modules outside a tab control, are left out of the count.
    return static_cast<int>(std::count_if(list.begin(), list.end(), [type](const IDisplayC* display) {
        return display->GetDisplayType() == type && display->GetNumber() != 0;
    }));
}

int DisplayFactoryC::LowestNumberOfType(int type) const
{
    int lowest = 0;
    for (const IDisplayC* display : *m_sources.displays) {
        if (display->GetDisplayType() == type && (lowest == 0 || display->GetNumber() < lowest)) {
            lowest = display->GetNumber();
        }
    }
    return lowest;
}

// Finds the smallest number above current in one pass, and falls back to the first numbered
// display in list order. With 2, 5 and 9 registered in that order, current 5 gives 9 and current 9
// gives 2. The result is 0 when the type has no numbered display.
int DisplayFactoryC::NextNumberOfType(int type, int current) const
{
    int next = 0;
    int first = 0;
    for (const IDisplayC* display : *m_sources.displays) {
        if (display->GetDisplayType() != type) {
            continue;
        }
        const int number = display->GetNumber();
        if (number > current && (next == 0 || number < next)) {
            next = number;
        }
        if (first == 0 && number != 0) {
            first = number;
        }
    }
    return next != 0 ? next : first;
}

// With several displays of the type, the one registered first is returned.
IDisplayC* DisplayFactoryC::FindDisplayOfType(int type) const
{
    for (IDisplayC* display : *m_sources.displays) {
        if (display->GetDisplayType() == type) {
            return display;
        }
    }
    return nullptr;
}

IDisplayC* DisplayFactoryC::FindDisplayByNumber(int number) const
{
    for (IDisplayC* display : *m_sources.displays) {
        if (display->GetNumber() == number) {
            return display;
        }
    }
    return nullptr;
}

// ---- areas -----------------------------------------------------------------------------------

IWorkspaceAreaC* DisplayFactoryC::AreaForNewDisplay() const
{
    const auto& areas = *m_sources.areas;
    const int monitors = static_cast<int>(m_sources.monitors->size());
    // Areas beyond the number of monitors are not considered, nor are monitors without an area.
    const int count = std::min(monitors, static_cast<int>(areas.size()));
    if (monitors == 0 || count == 0) {
        return nullptr;
    }
    // The search starts at the first area with one monitor, the second with two and the third with
    // more, limited to the last area there is. With four monitors and two areas, count is 2 and
    // start is min(2, 1) = 1.
    const int start = std::min(monitors == 1 ? 0 : monitors == 2 ? 1 : 2, count - 1);
    const int encoder = m_sources.encoderMonitor ? m_sources.encoderMonitor() : -1;
    for (int step = 0; step < count; ++step) {
        // The remainder wraps the search round, so every candidate is looked at once: three areas
        // with start 2 are tried in the order 2, 0, 1.
        IWorkspaceAreaC* area = areas[static_cast<size_t>((start + step) % count)];
        if (area == nullptr || !area->IsVisible() || area->GetMonitorNumber() == encoder) {
            continue;
        }
        // In a group only the first area takes new displays; its other areas are passed over. An
        // area without a group qualifies by itself.
        IWorkspaceAreaC* first = m_sources.groupFirstArea ? m_sources.groupFirstArea(area) : nullptr;
        if (first == nullptr || first == area) {
            return area;
        }
    }
    return nullptr;
}

IWorkspaceAreaC* DisplayFactoryC::FindAreaByMonitor(int monitor) const
{
    // Unlike AreaForNewDisplay, this also returns hidden areas and the one on the encoder's
    // monitor.
    for (IWorkspaceAreaC* area : *m_sources.areas) {
        if (area != nullptr && area->GetMonitorNumber() == monitor) {
            return area;
        }
    }
    return nullptr;
}

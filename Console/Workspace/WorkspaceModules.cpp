// The on-screen fader modules in their three slots, the combined "100"
// module and the CIA's size switch (WorkspaceManagerC).

#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Base/IFaderModuleC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/StandInDisplayC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Controls/QTabControl.h"

#include <QWidget>

#include <algorithm>

namespace {

// Opens, closes and swaps the fader modules and fits the area's tabs and the CIA around them. Slot
// 0 uses the primary monitor's area, while slots 1 and 2 share the slider monitor's area as top
// and bottom halves. Opening makes room first, then creates and registers the module; once both
// halves are button modules, a hidden combined module joins them. ToggleFaderModules100 then swaps
// the halves with the combined one, and closing a half takes the combined one down first. The slot
// table and m_module100 are the shared state, and they must be cleared whenever their module is
// deleted.
constexpr int kPercent = 100;
constexpr int kPairSlotTop = 1;
constexpr int kPairSlotBottom = 2;
// The combined module's views of the four halves.
constexpr int kViewSlot1Top = 2;
constexpr int kViewSlot1Bottom = 3;
constexpr int kViewSlot2Top = 4;
constexpr int kViewSlot2Bottom = 5;
// The module's 100/50 signal and the area's slot (Qt's signature texts).
const char* Pressed100() { return SIGNAL(pressed100(QWidget*, bool, bool)); }
// Connecting and disconnecting use the same two texts, so CloseFaderModule finds exactly the
// connection that OpenFaderModule made.
const char* OnToggle100() { return SLOT(onToggle100(QWidget*, bool, bool)); }

// Rows first..last of an area of width w.
QRect Rows(int width, int first, int last) { return {0, first, width, std::max(0, last - first + 1)}; }

} // namespace

// A slot out of range gives null just like an empty slot, so callers need only one test.
IDisplayC* WorkspaceManagerC::GetModule(int slot) const
{
    return slot >= 0 && slot < MODULE_SLOTS ? m_slots[static_cast<std::size_t>(slot)] : nullptr;
}

// The flag is set when OpenFaderModule is called with byHardware, and it makes CloseFaderModule
// refuse other callers.
bool WorkspaceManagerC::IsSlotOwnedByHardware(int slot) const
{
    return slot >= 0 && slot < MODULE_SLOTS && m_slotByHardware[static_cast<std::size_t>(slot)];
}

IWorkspaceAreaC* WorkspaceManagerC::ModuleArea(int slot) const
{
    // Every slot but 0 maps to the slider monitor without a range check, so callers validate the
    // slot first. Monitor number 0 stands for no assignment and gives null.
    const int monitor = slot == 0 ? m_assignment.primary : m_assignment.slider;
    return monitor == 0 ? nullptr : m_factory.FindAreaByMonitor(monitor);
}

void WorkspaceManagerC::DeleteModule(IWorkspaceAreaC* area, IDisplayC* module)
{
    // The area and the display list let go of the module before it is freed, so neither keeps a
    // dangling pointer. The caller still has to clear its own entry in m_slots or m_module100.
    area->RemoveDisplay(module);
    UnregisterDisplay(module);
    if (module == m_faderModule)
        SetFaderModule(nullptr, nullptr);
    delete module;
}

// The area's tabs go to the area for new displays (area 0 when that is the
// same); false when there is no other visible area for them.
bool WorkspaceManagerC::MoveTabsAway(IWorkspaceAreaC* area, int& rememberedNumber)
{
    // An area without tabs needs no target: its tab region is simply hidden and the call succeeds.
    if (area->GetTabCount() > 0) {
        IWorkspaceAreaC* target = m_factory.AreaForNewDisplay();
        if (target == area && !m_areas.empty())
            target = m_areas.front();
        QTabControl* source = area->GetTabControl();
        QTabControl* tabs = target != nullptr ? target->GetTabControl() : nullptr;
        // These conditions are tested before the first page moves, so a refusal leaves the tabs as
        // they were.
        if (target == nullptr || target == area || tabs == nullptr || source == nullptr || !target->IsVisible() ||
            !area->IsVisible())
            return false;
        // Only the active area's current page is remembered; otherwise the caller's number keeps
        // its value. OpenFaderModule brings that page back to the front at its end.
        if (area == m_activeArea && area->GetCurrentPage() != nullptr)
            rememberedNumber = area->GetCurrentPage()->GetNumber();
        bool first = true;
        for (IDisplayC* page : area->GetPages()) {
            QWidget* widget = page->GetWidget();
            const int from = source->IndexOfPage(widget);
            const QString* text = source->GetTabText(from);
            // The title is copied before RemoveTab takes the tab away; a tab without text falls
            // back to the display's own title.
            const QString title = text != nullptr ? *text : page->GetTitle();
            source->RemoveTab(from);
            widget->setParent(tabs);
            const int index = tabs->AddTab(tabs->TabCount(), title, widget);
            if (index >= 0) {
                tabs->SetTabValue(index, page->GetNumber());
                // Only the first page that is added successfully becomes current, so later pages
                // do not take the front from it.
                if (first)
                    tabs->SetCurrentTab(index);
                first = false;
            }
            target->AddDisplay(page);
            area->RemoveDisplay(page);
        }
    }
    area->HideTabs();
    return true;
}

bool WorkspaceManagerC::OpenFaderModule(int slot, int type, bool byHardware)
{
    if (slot < 0 || slot >= MODULE_SLOTS)
        return false;
    const auto used = std::count_if(m_slots.begin(), m_slots.end(), [](IDisplayC* module) { return module != nullptr; });
    const std::size_t monitors = m_monitors.size();
    // Two areas and two monitors are the minimum. With exactly two monitors at most two modules
    // fit: if slots 0 and 1 are filled, a request for slot 2 is refused.
    if (m_areas.size() < 2 || monitors < 2 || (monitors == 2 && used >= 2))
        return false;
    if (type != TYPE_SLIDER_MODULE && type != TYPE_BUTTON_MODULE)
        return false;
    IWorkspaceAreaC* area = ModuleArea(slot);
    if (area == nullptr)
        return false;
    const auto index = static_cast<std::size_t>(slot);
    // Ownership is recorded before the slot's content is examined, so hardware also takes over a
    // button module that was opened on screen.
    if (byHardware)
        m_slotByHardware[index] = true;
    bool alone = false;
    // An occupied slot is replaced only for the hardware, and only if it holds a slider module; a
    // button module stays and counts as success.
    if (IDisplayC* present = m_slots[index]) {
        if (!byHardware)
            return false;
        if (present->GetDisplayType() == TYPE_BUTTON_MODULE)
            return true;
        DeleteModule(area, present);
        m_slots[index] = nullptr;
        alone = true;
    } else {
        // A module is alone when the tabs can keep the rest of its area. Slot 0 never is, and the
        // second half of a pair is not either, so in those cases the tabs must move away.
        alone = !(slot == 0 || (slot == kPairSlotTop && m_slots[kPairSlotBottom] != nullptr) ||
                  (slot == kPairSlotBottom && m_slots[kPairSlotTop] != nullptr));
    }
    int remembered = 0;
    if (!alone && !MoveTabsAway(area, remembered))
        return false;

    const QSize size = area->GetAreaSize();
    const int w = size.width();
    const int h = size.height();
    // With h = 1000, a status height of 40 and a module height of 400, the bottom module would
    // start at row 560 and the tabs would get rows 0 to 559.
    const int bottomSlotTop = h - FADER_STATUS_HEIGHT - MODULE_HEIGHT;
    int y = 0;
    if (slot == kPairSlotBottom) {
        y = bottomSlotTop;
        if (alone)
            area->ShowTabs(Rows(w, 0, bottomSlotTop - 1));
    } else if (slot == kPairSlotTop && alone) {
        area->ShowTabs(Rows(w, MODULE_HEIGHT, h - FADER_STATUS_HEIGHT - 1));
    }

    QString title;
    int number = 0;
    IDisplayC* module = m_factory.HasMaker(type) ? m_factory.CreateDisplay(type, area->GetWindow(), title, number, false)
                                                 : nullptr;
    if (module == nullptr || module->GetWidget() == nullptr)
        module = new StandInDisplayC(type, area->GetWindow());
    m_slots[index] = module;
    module->GetWidget()->setGeometry(0, y, w, MODULE_HEIGHT);
    area->AddDisplay(module);
    RegisterDisplay(module);
    module->GetWidget()->show();
    if (slot == 0)
        SetFaderModule(module, module->GetWidget());

    IDisplayC* top = m_slots[kPairSlotTop];
    IDisplayC* bottom = m_slots[kPairSlotBottom];
    // This test runs after either half opens, so the order of opening does not matter. One slider
    // module in the pair is enough to do without the combined module.
    if (slot != 0 && m_module100 == nullptr && top != nullptr && bottom != nullptr &&
        top->GetDisplayType() == TYPE_BUTTON_MODULE && bottom->GetDisplayType() == TYPE_BUTTON_MODULE &&
        top->GetFaderModule() != nullptr && bottom->GetFaderModule() != nullptr) {
        for (IDisplayC* half : {top, bottom}) {
            if (half->GetFaderModule()->IsExpanded())
                half->GetFaderModule()->LeaveExpanded();
        }
        IDisplayC* combined = nullptr;
        if (m_factory.HasMaker(TYPE_BUTTON_MODULE)) {
            QString combinedTitle;
            int combinedNumber = 0;
            combined = m_factory.CreateDisplay(TYPE_BUTTON_MODULE, area->GetWindow(), combinedTitle, combinedNumber,
                                               false, true);
        }
        if (combined == nullptr || combined->GetWidget() == nullptr)
            combined = new StandInDisplayC(TYPE_BUTTON_MODULE, area->GetWindow());
        m_module100 = combined;
        area->AddDisplay(combined);
        RegisterDisplay(combined);
        // The combined module covers both halves down to the status rows and stays hidden until
        // ToggleFaderModules100 shows it.
        combined->GetWidget()->setGeometry(Rows(w, 0, h - FADER_STATUS_HEIGHT - 1));
        combined->GetWidget()->hide();
        top->GetFaderModule()->SetPairMode(true, true);
        bottom->GetFaderModule()->SetPairMode(true, false);
        // All three widgets are connected because ToggleFaderModules100 accepts each of them as
        // the sender.
        for (IDisplayC* connected : {top, bottom, combined})
            QObject::connect(connected->GetWidget(), Pressed100(), area->GetWindow(), OnToggle100());
    }
    if (remembered != 0)
        ShowDisplayByNumber(remembered);
    return true;
}

void WorkspaceManagerC::CloseFaderModule(int slot, bool byHardware)
{
    IWorkspaceAreaC* area = slot >= 0 && slot < MODULE_SLOTS ? ModuleArea(slot) : nullptr;
    const auto index = static_cast<std::size_t>(slot);
    // An invalid slot has a null area by now, so the test stops before m_slots is indexed with it.
    // A slot held by the hardware closes only on the hardware's request.
    if (area == nullptr || m_slots[index] == nullptr || (m_slotByHardware[index] && !byHardware))
        return;
    const QSize size = area->GetAreaSize();
    const int w = size.width();
    const int h = size.height();
    if (slot == 0) {
        // Without a CIA the open height is still reserved. For h = 1000 and a height of 200 the
        // tabs come back on rows 0 to 799.
        const int cia = m_cia != nullptr ? m_cia->GetCIAHeight() : CIAManagerC::HEIGHT_OPEN;
        DeleteModule(area, m_slots[0]);
        area->ShowTabs(Rows(w, 0, h - 1 - cia));
        m_slots[0] = nullptr;
        m_slotByHardware[0] = false;
        return;
    }
    const std::size_t other = slot == kPairSlotTop ? kPairSlotBottom : kPairSlotTop;
    // The combined module needs both halves, so it goes before one of them does. The remaining
    // half leaves pair mode and is shown again, since it may be hidden behind the combined view.
    if (m_slots[other] != nullptr && m_module100 != nullptr) {
        IDisplayC* half = m_slots[other];
        if (half->GetFaderModule() != nullptr)
            half->GetFaderModule()->SetPairMode(false, false);
        QObject::disconnect(half->GetWidget(), Pressed100(), area->GetWindow(), OnToggle100());
        half->GetWidget()->show();
        DeleteModule(area, m_module100);
        m_module100 = nullptr;
        // The saved view belongs to this pair; without the reset a later pair could reopen it with
        // an old target and page.
        m_savedFaderTarget = TObjectId(0.0, 0.0, -1.0);
        m_savedFaderPage = 0;
    }
    const int bottomSlotTop = h - FADER_STATUS_HEIGHT - MODULE_HEIGHT;
    QRect region = Rows(w, 0, h - FADER_STATUS_HEIGHT - 1);
    if (slot == kPairSlotTop && m_slots[kPairSlotBottom] != nullptr)
        region = Rows(w, 0, bottomSlotTop - 1);
    else if (slot == kPairSlotBottom && m_slots[kPairSlotTop] != nullptr)
        region = Rows(w, MODULE_HEIGHT, h - FADER_STATUS_HEIGHT - 1);
    DeleteModule(area, m_slots[index]);
    area->ShowTabs(region);
    m_slots[index] = nullptr;
}

// Shows the combined module if it is hidden, otherwise returns to the halves. The arguments expand
// and top count only on the way in; false means the pair is incomplete or the widget is not part
// of it.
bool WorkspaceManagerC::ToggleFaderModules100(QWidget* module, bool expand, bool top, bool keepSaved)
{
    IWorkspaceAreaC* area = ModuleArea(kPairSlotTop);
    IDisplayC* upper = m_slots[kPairSlotTop];
    IDisplayC* lower = m_slots[kPairSlotBottom];
    if (area == nullptr || upper == nullptr || lower == nullptr || m_module100 == nullptr)
        return false;
    QWidget* upperWidget = upper->GetWidget();
    QWidget* lowerWidget = lower->GetWidget();
    QWidget* combinedWidget = m_module100->GetWidget();
    if (module != upperWidget && module != lowerWidget && module != combinedWidget)
        return false;
    IFaderModuleC* first = upper->GetFaderModule();
    IFaderModuleC* second = lower->GetFaderModule();
    IFaderModuleC* combined = m_module100->GetFaderModule();
    if (first == nullptr || second == nullptr || combined == nullptr)
        return false;
    // The upper half's layout sets the page ratio for both halves. With n = 20, page 7 of a half
    // becomes 20 * 7 / 100 = 1, and page 1 goes back as 1 * 100 / 20 = 5.
    const int n = first->GetLayout() == IFaderModuleC::LAYOUT_50 ? IFaderModuleC::LAYOUT_50 : IFaderModuleC::LAYOUT_20;

    // isHidden() reads the widget's own hidden state, so the decision holds even while the window
    // around it is not on screen.
    if (!combinedWidget->isHidden()) {
        upperWidget->show();
        lowerWidget->show();
        combinedWidget->hide();
        // Paging done in the combined view is carried back to the upper half only if the view was
        // entered without expand; an expanded view leaves the pages of the halves alone.
        if (!m_pairExpanded && !keepSaved)
            first->SetPage(true, combined->GetPage(true) * kPercent / n);
        return true;
    }
    m_pairExpanded = expand;
    m_pairTop = top;
    upperWidget->hide();
    lowerWidget->hide();
    int page = 0;
    if (expand) {
        // The sender picks the half and top picks its part: the lower widget with top false gives
        // kViewSlot2Bottom, view 5.
        const bool fromUpper = module == upperWidget;
        IFaderModuleC* half = fromUpper ? first : second;
        combined->SetView(fromUpper ? (top ? kViewSlot1Top : kViewSlot1Bottom)
                                    : (top ? kViewSlot2Top : kViewSlot2Bottom));
        combined->SetTarget(true, half->GetTarget(top));
        page = n * half->GetPage(top) / kPercent;
    } else {
        // With keepSaved the target and page of an earlier call are used again instead of being
        // read from the upper half.
        if (!keepSaved) {
            m_savedFaderTarget = first->GetTarget(top);
            m_savedFaderPage = n * first->GetPage(top) / kPercent;
        }
        combined->SetView(IFaderModuleC::VIEW_SAVED);
        combined->SetTarget(true, m_savedFaderTarget);
        page = m_savedFaderPage;
    }
    combined->SetPage(true, page);
    combinedWidget->show();
    return true;
}

void WorkspaceManagerC::ForwardModuleButton(int slot, int buttonId, int action)
{
    if (slot < 0 || slot >= MODULE_SLOTS)
        return;
    // While the combined module is on screen it receives the buttons of both halves, and the slot
    // passed along tells it which half was pressed.
    IDisplayC* target = slot != 0 && m_module100 != nullptr && !m_module100->GetWidget()->isHidden()
                            ? m_module100
                            : m_slots[static_cast<std::size_t>(slot)];
    if (target != nullptr && target->GetDisplayType() == TYPE_BUTTON_MODULE && target->GetFaderModule() != nullptr)
        target->GetFaderModule()->ButtonEvent(buttonId, action, slot);
}

void WorkspaceManagerC::PlaceCIA()
{
    if (m_cia == nullptr || m_areas.empty())
        return;
    IWorkspaceAreaC* area = m_areas.front();
    const QSize size = area->GetAreaSize();
    const int c = m_cia->GetCIAHeight();
    m_cia->setGeometry(0, size.height() - c, size.width(), c);
    // An open module in slot 0 has had the tabs hidden, and ShowTabs would bring them back over
    // it, so they are resized only while that slot is empty.
    if (area->AreTabsVisible() && m_slots[0] == nullptr)
        area->ShowTabs(Rows(size.width(), 0, size.height() - 1 - c));
}

bool WorkspaceManagerC::ToggleCIASize()
{
    if (m_cia == nullptr)
        return true;
    if (m_cia->IsOpen()) {
        // A CIA that holds the focus gives it up through CloseActiveDisplay before it shrinks.
        // PlaceCIA follows SetOpen because it reads the current height.
        if (m_ciaFocused)
            CloseActiveDisplay();
        m_cia->SetOpen(false);
        PlaceCIA();
        return true;
    }
    m_cia->SetOpen(true);
    PlaceCIA();
    FocusCIA();
    return true;
}

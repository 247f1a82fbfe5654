// Spreading the area group over its further areas and collapsing it.

#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/IAreaGroupHostC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QTabControl.h"

#include <QWidget>

#include <algorithm>

namespace {

// Joins the areas of a group into one wide view and splits them again. On expansion the tabs and
// displays of a further area move to the first area, and a linked display fills the emptied one;
// on collapse the linked display is deleted and the tabs return by the numbers remembered at
// expansion. SetExpanded chooses the areas and their order, ExpandArea handles one area, and
// MoveTab carries one tab. The numbers live in m_remembered and are mirrored into the areas; a
// number of 0 stands for no tab.
int TabNumber(QTabControl* tabs, int index)
{
    return tabs != nullptr && index >= 0 && index < tabs->TabCount() ? tabs->GetValue(index) : 0;
}

QRect WholeRect(IWorkspaceAreaC* area)
{
    const QWidget* window = area->GetWindow();
    return window != nullptr ? window->rect() : QRect(QPoint(0, 0), area->GetAreaSize());
}

} // namespace

// Finds the area's record or appends an empty one. A call for another area may append, so finish
// with one reference before asking for the next, as ExpandArea does.
AreaGroupC::RememberedC& AreaGroupC::Remembered(IWorkspaceAreaC* area)
{
    for (RememberedC& record : m_remembered) {
        if (record.area == area)
            return record;
    }
    m_remembered.push_back(RememberedC{area, {}, 0});
    return m_remembered.back();
}

std::vector<int> AreaGroupC::GetRememberedDisplays(const IWorkspaceAreaC* area) const
{
    for (const RememberedC& record : m_remembered) {
        if (record.area == area)
            return record.displays;
    }
    return {};
}

int AreaGroupC::GetRememberedCurrent(const IWorkspaceAreaC* area) const
{
    for (const RememberedC& record : m_remembered) {
        if (record.area == area)
            return record.current;
    }
    return 0;
}

void AreaGroupC::MirrorRemembered(const RememberedC& record)
{
    if (auto* own = dynamic_cast<WorkspaceAreaC*>(record.area)) {
        own->m_rememberedDisplays = record.displays;
        own->m_rememberedCurrent = record.current;
    }
}

// Moves the tab at the index of one area's tab control to the end of the
// other's, with its title and number, and the display with it.
void AreaGroupC::MoveTab(IWorkspaceAreaC* from, IWorkspaceAreaC* to, int index)
{
    QTabControl* source = from->GetTabControl();
    QTabControl* target = to->GetTabControl();
    QWidget* page = source->GetPage(index);
    // Page and number are read before RemoveTab, after which the index no longer names this tab.
    const int number = source->GetValue(index);
    IDisplayC* display = nullptr;
    for (IDisplayC* candidate : from->GetDisplays()) {
        if (candidate->GetWidget() == page)
            display = candidate;
    }
    source->RemoveTab(index);
    if (page == nullptr)
        return;
    page->setParent(target);
    const int added = target->AddTab(target->TabCount(), page->windowTitle(), page);
    if (added >= 0)
        target->SetTabValue(added, number);
    if (display != nullptr) {
        from->RemoveDisplay(display);
        to->AddDisplay(display);
    }
}

void AreaGroupC::ExpandArea(bool expand, int index)
{
    // Index 0 is refused because the first area is the one that receives the tabs.
    if (index < 1 || index >= static_cast<int>(m_areas.size()))
        return;
    IWorkspaceAreaC* first = m_areas.front();
    IWorkspaceAreaC* area = m_areas[static_cast<std::size_t>(index)];
    QTabControl* firstTabs = first->GetTabControl();
    QTabControl* areaTabs = area->GetTabControl();
    if (firstTabs == nullptr || areaTabs == nullptr)
        return;
    int shown = 0;
    if (expand) {
        // Read before the tabs move, as the area's tab control is empty afterwards.
        if (m_host.GetActiveArea() == area)
            shown = TabNumber(areaTabs, areaTabs->CurrentTab());
        RememberedC& own = Remembered(first);
        own.current = TabNumber(firstTabs, firstTabs->CurrentTab());
        own.displays.clear();
        for (int i = 0; i < firstTabs->TabCount(); ++i)
            own.displays.push_back(firstTabs->GetValue(i));
        RememberedC& further = Remembered(area);
        further.current = TabNumber(areaTabs, areaTabs->CurrentTab());
        further.displays.clear();
        // Taking tab 0 each time and appending it keeps the order: 5, 7, 9 are remembered and
        // arrive as 5, 7, 9.
        while (areaTabs->TabCount() > 0) {
            further.displays.push_back(areaTabs->GetValue(0));
            MoveTab(area, first, 0);
        }
        area->HideTabs();
        if (IDisplayC* linked = m_host.CreateLinkedDisplay(area)) {
            area->AddDisplay(linked);
            m_host.RegisterDisplay(linked);
            if (QWidget* widget = linked->GetWidget()) {
                widget->setGeometry(WholeRect(area));
                if (!widget->isVisible())
                    widget->show();
            }
            AppendLinkedDisplay(linked);
        }
    } else {
        // A copy, so removing the linked display from the area cannot disturb it.
        const std::vector<IDisplayC*> displays = area->GetDisplays();
        if (!displays.empty() && IsLinkedDisplay(displays.back())) {
            IDisplayC* linked = displays.back();
            // Usually the last entry: the collapse undoes the expansion's
            // order.
            ForgetDisplay(linked);
            // The group, the area and the host all let go of the display before it is deleted.
            area->RemoveDisplay(linked);
            m_host.UnregisterDisplay(linked);
            delete linked;
        }
        area->ShowTabs(WholeRect(area));
        // The master and the number to show are taken from the first area's current tab before
        // tabs move back and shift the indices.
        const int current = firstTabs->CurrentTab();
        QWidget* page = firstTabs->GetPage(current);
        IDisplayC* master = nullptr;
        for (IDisplayC* candidate : first->GetDisplays()) {
            if (page != nullptr && candidate->GetWidget() == page)
                master = candidate;
        }
        m_displays.front() = master;
        shown = TabNumber(firstTabs, current);
        RememberedC& further = Remembered(area);
        for (int number : further.displays) {
            // Looked up anew for each number because every move shifts the indices; a tab that is
            // gone gives a negative index and is skipped.
            const int at = firstTabs->IndexOfValue(number);
            if (at >= 0)
                MoveTab(first, area, at);
        }
        further.displays.clear();
    }
    MirrorRemembered(Remembered(first));
    MirrorRemembered(Remembered(area));
    // Done last, when the tabs are in their final areas.
    if (shown > 0)
        m_host.ShowDisplayByNumber(shown);
}

void AreaGroupC::SetExpanded(bool expand, bool lastOnly)
{
    m_linkKind = LINK_NOTHING;
    const int count = static_cast<int>(m_areas.size());
    if (count < 2)
        return;
    if (lastOnly) {
        ExpandArea(expand, count - 1);
    } else if (!expand) {
        // Collapsing runs backwards: with three areas, expansion appends linked displays for 1
        // then 2, and collapse removes 2 then 1.
        for (int i = count - 1; i >= 1; --i)
            ExpandArea(false, i);
    } else {
        for (int i = 1; i < count; ++i)
            ExpandArea(true, i);
    }
    // Collapsing the last area alone leaves the flag as it was, since other areas may still be
    // expanded.
    if (expand || !lastOnly)
        m_expanded = expand;
}

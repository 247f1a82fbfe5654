/*
 * Gives the snapshot code its view of the workspace by passing calls on to the workspace manager,
 * its display factory and its area group. State such as the channel view kind, the saved fader and
 * the combined module is read from and written to the manager directly. Most methods are plain
 * forwards; the ones with work of their own open and close displays, undo the area group, and work
 * out which displays an area should record. Opening and closing keep three places in step: the
 * area's page list, its tab control and the manager's register.
 */
#include "Console/Workspace/WorkspaceSnapshotHostC.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Controls/QTabControl.h"

#include <QWidget>

// Without a CIA manager the CIA counts as large.
bool WorkspaceSnapshotHostC::IsCIALarge() const { return m_manager.m_cia == nullptr || m_manager.m_cia->IsOpen(); }

void WorkspaceSnapshotHostC::ToggleCIASize() { m_manager.ToggleCIASize(); }

int WorkspaceSnapshotHostC::GetContextKind() const { return m_manager.GetContextKind(); }

int WorkspaceSnapshotHostC::GetChannelViewKind() const { return m_manager.m_channelViewKind; }

void WorkspaceSnapshotHostC::SetChannelViewKind(int kind) { m_manager.m_channelViewKind = kind; }

void WorkspaceSnapshotHostC::CheckCursorModeExit() { m_manager.CheckCursorModeExit(false); }

// ---- fader modules ---------------------------------------------------------------------------

IDisplayC* WorkspaceSnapshotHostC::GetModuleSlot(int slot) const { return m_manager.GetModule(slot); }

bool WorkspaceSnapshotHostC::OpenFaderModule(int slot, int type) { return m_manager.OpenFaderModule(slot, type, false); }

void WorkspaceSnapshotHostC::CloseFaderModule(int slot) { m_manager.CloseFaderModule(slot, false); }

IDisplayC* WorkspaceSnapshotHostC::GetCombinedModule() const { return m_manager.m_module100; }

bool WorkspaceSnapshotHostC::IsCombinedModuleShown() const
{
    IDisplayC* combined = m_manager.m_module100;
    // isHidden() looks at the widget's own state, so unlike isVisible() it does not report the
    // module as gone just because a parent window is off screen.
    return combined != nullptr && combined->GetWidget() != nullptr && !combined->GetWidget()->isHidden();
}

void WorkspaceSnapshotHostC::HideCombinedModule()
{
    // The toggle shows the two halves again and keeps the saved target.
    if (IsCombinedModuleShown())
        m_manager.ToggleFaderModules100(m_manager.m_module100->GetWidget(), false, false, true);
}

bool WorkspaceSnapshotHostC::IsPairExpanded() const { return m_manager.m_pairExpanded; }

bool WorkspaceSnapshotHostC::IsPairTop() const { return m_manager.m_pairTop; }

TObjectId WorkspaceSnapshotHostC::GetSavedFaderTarget() const { return m_manager.m_savedFaderTarget; }

int WorkspaceSnapshotHostC::GetSavedFaderPage() const { return m_manager.m_savedFaderPage; }

void WorkspaceSnapshotHostC::SetSavedFader(const TObjectId& target, int page)
{
    // Target and page belong together and are replaced as a pair.
    m_manager.m_savedFaderTarget = target;
    m_manager.m_savedFaderPage = page;
}

void WorkspaceSnapshotHostC::ShowCombinedModule(IDisplayC* module, bool expand, bool top)
{
    // A module without a widget is passed over, as the toggle works on the widget.
    if (module != nullptr && module->GetWidget() != nullptr)
        m_manager.ToggleFaderModules100(module->GetWidget(), expand, top, true);
}

// ---- areas and displays ----------------------------------------------------------------------

std::vector<IWorkspaceAreaC*> WorkspaceSnapshotHostC::GetSnapshotAreas() const { return m_manager.m_areas; }

std::vector<IDisplayC*> WorkspaceSnapshotHostC::GetRecordedDisplays(IWorkspaceAreaC* area, IDisplayC*& current) const
{
    std::vector<IDisplayC*> displays;
    current = nullptr;
    // A further area of the expanded group lends its displays to the first
    // area: it records what it remembered when the group expanded.
    const AreaGroupC& group = m_manager.GetAreaGroup();
    // The first area is left out because it shows the lent displays itself; every other area, and
    // every area while the group is collapsed, is recorded from its live pages below.
    if (group.IsExpanded() && group.IsGroupedArea(area) && area != group.GetFirstArea()) {
        // Displays are remembered by number, so one that has been closed since is not found and
        // drops out of the list.
        for (const int number : group.GetRememberedDisplays(area))
            if (IDisplayC* display = FindDisplayByNumber(number))
                displays.push_back(display);
        // 0 means that no current display was remembered.
        const int remembered = group.GetRememberedCurrent(area);
        current = remembered != 0 ? FindDisplayByNumber(remembered) : nullptr;
        return displays;
    }
    current = area->GetCurrentPage();
    return area->GetPages();
}

int WorkspaceSnapshotHostC::GetActiveTabNumber() const
{
    const IDisplayC* display = m_manager.GetActiveDisplay();
    // 0 when no display is active.
    return display != nullptr ? display->GetNumber() : 0;
}

IDisplayC* WorkspaceSnapshotHostC::FindDisplayByNumber(int number) const
{
    return m_manager.m_factory.FindDisplayByNumber(number);
}

IWorkspaceAreaC* WorkspaceSnapshotHostC::FindAreaByMonitor(int monitor) const
{
    return m_manager.m_factory.FindAreaByMonitor(monitor);
}

IWorkspaceAreaC* WorkspaceSnapshotHostC::AreaForNewDisplay() const { return m_manager.m_factory.AreaForNewDisplay(); }

void WorkspaceSnapshotHostC::CloseAllDisplays()
{
    for (IWorkspaceAreaC* area : m_manager.m_areas) {
        QTabControl* tabs = area->GetTabControl();
        // The page list is fetched again after each removal, and the first page is taken until
        // none is left.
        for (std::vector<IDisplayC*> pages = area->GetPages(); !pages.empty(); pages = area->GetPages()) {
            IDisplayC* page = pages.front();
            const int index = tabs != nullptr ? tabs->IndexOfPage(page->GetWidget()) : -1;
            // A page that has no tab cannot be removed here and would stay at the front for good,
            // so the loop leaves this area instead of meeting it again endlessly.
            if (index < 0)
                break;
            // The display leaves the area, the tab control and the register before it is deleted,
            // so none of them is left pointing at it.
            area->RemoveDisplay(page);
            tabs->RemoveTab(index);
            m_manager.UnregisterDisplay(page);
            delete page;
        }
    }
}

IDisplayC* WorkspaceSnapshotHostC::AddRecordedDisplay(IWorkspaceAreaC* area, int type, int number)
{
    QTabControl* tabs = area != nullptr ? area->GetTabControl() : nullptr;
    // A recorded type may be unknown to the factory; FindType then gives null and the entry yields
    // no display.
    const DisplayTypeC* row = DisplayFactoryC::FindType(type);
    // A CIA page is never a tab.
    if (tabs == nullptr || row == nullptr || row->rule == ClosableRule::CiaPage)
        return nullptr;
    QString title;
    // The factory may change this number when the recorded one cannot be used, so the tab further
    // down is labelled with given and not with number.
    int given = number;
    IDisplayC* display = m_manager.m_factory.CreateDisplay(type, tabs, title, given, area->IsPrimary());
    if (display == nullptr)
        return nullptr;
    // Registered first: unregistering frees the number again.
    m_manager.RegisterDisplay(display);
    // A display without a widget cannot become a tab and takes the same way out as a failed
    // AddTab.
    const int index = display->GetWidget() != nullptr ? tabs->AddTab(tabs->TabCount(), title, display->GetWidget()) : -1;
    // Undoes the registration before deleting, so that the number is free for a later display. The
    // area has not been told of the display yet and needs no undoing.
    if (index < 0) {
        m_manager.UnregisterDisplay(display);
        delete display;
        return nullptr;
    }
    tabs->SetTabValue(index, given);
    area->AddDisplay(display);
    return display;
}

void WorkspaceSnapshotHostC::SelectTab(IWorkspaceAreaC* area, IDisplayC* display)
{
    QTabControl* tabs = area != nullptr ? area->GetTabControl() : nullptr;
    // A display that has no tab in this area gives -1, and the current tab stays as it is.
    const int index = tabs != nullptr && display != nullptr ? tabs->IndexOfPage(display->GetWidget()) : -1;
    if (index >= 0)
        tabs->SetCurrentTab(index);
}

bool WorkspaceSnapshotHostC::ShowDisplayByNumber(int number) { return m_manager.ShowDisplayByNumber(number); }

// ---- the area group --------------------------------------------------------------------------

int WorkspaceSnapshotHostC::GetGroupSize() const
{
    const AreaGroupC& group = m_manager.GetAreaGroup();
    const int size = static_cast<int>(group.GetAreas().size());
    // Three areas give 3 when expanded and -3 when collapsed; an empty group gives 0 either way.
    return group.IsExpanded() ? size : -size;
}

void WorkspaceSnapshotHostC::DissolveGroup()
{
    AreaGroupC& group = m_manager.GetAreaGroup();
    // Each pass gives the last area its displays back and removes it; the
    // group dissolves when one area would be left. Bounded by the areas
    // there were, so a group that keeps an area cannot hold the recall.
    for (std::size_t passes = group.GetAreas().size(); passes > 0 && !group.GetAreas().empty(); --passes) {
        // A pass leaves the group collapsed, so the next one has to expand it again before it can
        // collapse it and remove the following area.
        if (!group.IsExpanded())
            group.SetExpanded(true, false);
        group.SetExpanded(false, true);
        group.RemoveLastArea();
    }
}

void WorkspaceSnapshotHostC::ExtendGroup() { m_manager.ExtendGroup(); }

void WorkspaceSnapshotHostC::ToggleGroupExpanded() { m_manager.ToggleGroupExpanded(); }

// ---- the magic sheet editor ------------------------------------------------------------------

std::string WorkspaceSnapshotHostC::GetSheetName(IDisplayC* editor) const
{
    // The cast gives null for a null pointer and for displays of other types; both, like an editor
    // without a sheet, end in an empty name.
    const auto* sheetEditor = dynamic_cast<DisplayMagicSheetEditorC*>(editor);
    const MagicSheetC* sheet = sheetEditor != nullptr ? sheetEditor->Sheet() : nullptr;
    return sheet != nullptr ? sheet->Name().toStdString() : std::string();
}

void WorkspaceSnapshotHostC::LoadSheet(IDisplayC* editor, const std::string& name)
{
    auto* sheetEditor = dynamic_cast<DisplayMagicSheetEditorC*>(editor);
    const ContextWrapperC* wrapper = m_manager.m_core != nullptr ? m_manager.m_core->GetWrapper() : nullptr;
    MagicSheetListC* sheets = wrapper != nullptr ? wrapper->GetMagicSheets() : nullptr;
    // An empty name, as recorded for an editor without a sheet, loads nothing.
    if (sheetEditor == nullptr || sheets == nullptr || name.empty())
        return;
    // If the list returns no sheet, the editor keeps the one it has.
    if (MagicSheetC* sheet = sheets->GetSheet(QString::fromStdString(name), false, false))
        sheetEditor->SetSheet(sheet);
}

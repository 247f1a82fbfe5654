/*
 * Gives the workspace's display factory a maker for the setup page. Each run of the maker fills a
 * fresh set of callbacks through which that page reads and writes the workspace's switches and
 * monitor offsets at the moment of the call. The callbacks hold the workspace by reference, so it
 * has to exist as long as a page can call one.
 */
#include "Console/App/SetupPageRegistration.h"

#include "Console/Displays/Cia/DisplayCIASetupC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/SoundRequestsC.h"
#include "Console/Workspace/WorkspaceManagerC.h"

namespace VekProgram {

namespace {

using SwitchE = DeskSettingsPageServicesC::SwitchE;

DeskSettingsPageServicesC DeskServices(WorkspaceManagerC& workspace)
{
    DeskSettingsPageServicesC services;
    services.store = &workspace.GetCore().GetDeskSettings();
    services.sounds = &SoundRequestsC::Program();
    // The processor is looked up once, when the page is made; without one, surface keeps its
    // default for that page.
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
        services.surface = &processor->GetSurfaceCommands();
    services.getSwitch = [&workspace](SwitchE which) {
        switch (which) {
        case SwitchE::HighContrast: return workspace.GetHighContrast();
        case SwitchE::ShowRefString: return workspace.GetShowRefString();
        case SwitchE::GroupBy5: break;
        }
        // GroupBy5 breaks out of the switch to here, which gives the function an answer on every
        // path.
        return workspace.GetGroupBy5();
    };
    services.setSwitch = [&workspace](SwitchE which, bool on) {
        switch (which) {
        case SwitchE::HighContrast: workspace.SetHighContrast(on); return;
        case SwitchE::ShowRefString: workspace.SetShowRefString(on); return;
        case SwitchE::GroupBy5: break;
        }
        workspace.SetGroupBy5(on);
    };
    services.primaryMonitor = [&workspace] { return workspace.GetMonitorAssignment().primary; };
    services.sliderMonitor = [&workspace] { return workspace.GetMonitorAssignment().slider; };
    services.monitorOffset = [&workspace](int monitor, bool vertical) -> int* {
        MonitorInfoC* record = workspace.FindMonitor(monitor);
        if (record == nullptr)
            return nullptr;
        // Points into the record that FindMonitor returned, so a write through it lands there; an
        // unknown monitor gives null instead.
        return vertical ? &record->offsetY : &record->offsetX;
    };
    return services;
}

} // namespace

void RegisterSetupPage(WorkspaceManagerC& workspace)
{
    workspace.GetDisplayFactory().RegisterMaker(
        DisplayCIASetupC::TYPE, [&workspace](const DisplayMakeArgsC& args) -> IDisplayC* {
            return new DisplayCIASetupC(args.parent, DeskServices(workspace), [&workspace] {
                // The second call has to follow the dialog's return, or the workspace would stay
                // modal.
                workspace.SetModalMode(true, true, static_cast<QWidget*>(nullptr));
                workspace.RunSliderDialog();
                workspace.SetModalMode(false, false, static_cast<QWidget*>(nullptr));
            });
        });
}

} // namespace VekProgram

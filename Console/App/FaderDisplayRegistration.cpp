/*
 * Ties three fader displays to the workspace's factory over one shared fader source, and supplies
 * the function that runs the fader page dialog. The displays take a share in the source, so it
 * lasts until the last maker or display lets go of it.
 */
#include "Console/App/FaderDisplayRegistration.h"

#include "Console/Displays/Dialogs/ConsoleSliderPageStoreC.h"
#include "Console/Displays/Dialogs/DialogSliderConfigurationC.h"
#include "Console/Displays/Faders/ConsoleFaderSourceC.h"
#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"
#include "Console/Displays/Faders/DisplaySliderModuleC.h"
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/WorkspaceManagerC.h"

#include <QRect>
#include <QWidget>

#include <memory>

namespace VekProgram {

void RegisterFaderDisplays(WorkspaceManagerC& workspace)
{
    DisplayFactoryC& factory = workspace.GetDisplayFactory();
    auto commands = std::make_shared<ProcessorControlCommandsC>();
    // The source holds a bare pointer to the commands, so its deleter captures their shared_ptr:
    // the commands cannot go before the source is deleted, even when a display outlives the
    // makers.
    std::shared_ptr<const IFaderSourceC> source =
        std::shared_ptr<ConsoleFaderSourceC>(new ConsoleFaderSourceC(workspace.GetCore().GetStages(), commands.get()),
                                             [commands](ConsoleFaderSourceC* made) { delete made; });
    factory.RegisterMaker(DisplaySliderModuleC::TYPE, [source](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplaySliderModuleC(args.parent, source);
    });
    factory.RegisterMaker(DisplaySliderSummaryC::TYPE, [source](const DisplayMakeArgsC& args) -> IDisplayC* {
        return DisplaySliderSummaryC::MakeStandalone(args.parent, source);
    });
    factory.RegisterMaker(DisplayPlaybackStatusC::TYPE, [source](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayPlaybackStatusC(args.parent, source);
    });
}

std::function<void(QWidget*, const QRect&)> SliderDialogRunner()
{
    return [](QWidget* parent, const QRect& place) {
        DialogSliderConfigurationC dialog(parent, std::make_shared<ConsoleSliderPageStoreC>());
        // Dialog geometry is in screen coordinates. Without a parent the place is taken as already
        // being in them.
        const QPoint topLeft = parent != nullptr ? parent->mapToGlobal(place.topLeft()) : place.topLeft();
        dialog.setGeometry(QRect(topLeft, place.size()));
        dialog.setFocus();
        // Blocks until the dialog closes; the dialog then goes, and the next run makes a new one
        // with a new store.
        dialog.exec();
    };
}

} // namespace VekProgram

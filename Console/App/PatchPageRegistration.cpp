/*
 * Gives the display factory the makers of the patch spreadsheet, the patch editor page and the
 * query page. The editor page is put together from a page source, a type context and a wheel
 * context; its view mode changes travel through the source's callback to FollowPatchDisplay, which
 * passes them to the active display. The editor and query pages send through one shared command
 * queue.
 */
#include "Console/App/PatchPageRegistration.h"

#include "Console/Displays/Base/IPatchViewModeC.h"
#include "Console/Displays/Cia/ConsolePatchPageSourceC.h"
#include "Console/Displays/Cia/ConsolePatchTypeContextC.h"
#include "Console/Displays/Cia/ConsolePatchWheelContextC.h"
#include "Console/Displays/Cia/DisplayCIAPatchC.h"
#include "Console/Displays/Cia/DisplayCIAQueryC.h"
#include "Console/Displays/Lists/DisplayPatchC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/IConsoleDialogsC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/WorkspaceManagerC.h"

#include <functional>
#include <memory>
#include <string>

namespace VekProgram {

namespace {

// The active display takes the view mode when it is the patch display.
void FollowPatchDisplay(WorkspaceManagerC& workspace, int viewMode)
{
    IDisplayC* display = workspace.GetActiveDisplay();
    if (display == nullptr || display->GetDisplayType() != DT_PATCH)
        return;
    // Both the type and the interface must fit; otherwise the view mode is dropped and the active
    // display stays as it is. The rebuild comes after the mode is set, so that it builds the new
    // view.
    if (auto* patch = dynamic_cast<IPatchViewModeC*>(display)) {
        patch->SetViewMode(viewMode);
        display->Rebuild();
    }
}

// The choosers' label dialog over the console's dialogs; none without them.
std::function<bool(const QString&, QString&)> LabelDialog(IConsoleDialogsC* dialogs)
{
    // The empty function stands for having no dialog; calling it unchecked would throw
    // std::bad_function_call.
    if (dialogs == nullptr)
        return {};
    return [dialogs](const QString& prompt, QString& text) {
        std::string entered;
        // A cancelled dialog returns before text is written, so the caller's label keeps its
        // value.
        if (!dialogs->RunEditLabel(prompt.toStdString(), entered))
            return false;
        text = QString::fromStdString(entered);
        return true;
    };
}

} // namespace

void RegisterPatchPages(WorkspaceManagerC& workspace, IConsoleDialogsC* dialogs)
{
    DisplayFactoryC& factory = workspace.GetDisplayFactory();
    // The patch spreadsheet the pages switch between its views.
    factory.RegisterMaker(DisplayPatchC::TYPE,
                          [](const DisplayMakeArgsC& args) -> IDisplayC* { return new DisplayPatchC(args.parent); });
    // The pages get only the plain pointer; the copies in the two makers keep the queue alive, so
    // a maker must stay registered while its pages live.
    auto commands = std::make_shared<ProcessorControlCommandsC>();
    factory.RegisterMaker(DisplayCIAPatchC::TYPE, [&workspace, commands, dialogs](const DisplayMakeArgsC& args) -> IDisplayC* {
        auto source = std::make_unique<ConsolePatchPageSourceC>(
            nullptr, [&workspace](int viewMode) { FollowPatchDisplay(workspace, viewMode); });
        auto wheels = std::make_unique<ConsolePatchWheelContextC>(nullptr, LabelDialog(dialogs));
        // Taken before the move below empties wheels; the object itself stays where it is, so the
        // pointer still holds.
        ConsolePatchWheelContextC* wheelContext = wheels.get();
        auto* page = new DisplayCIAPatchC(args.parent, std::move(source), std::make_unique<ConsolePatchTypeContextC>(nullptr, LabelDialog(dialogs)),
                                          std::move(wheels), commands.get());
        // Set only now because the callback needs the finished page, while the page's constructor
        // needs the wheel context. The target is read from the page at each call, so a later
        // change of channels or part is seen.
        wheelContext->SetEditTarget([page] {
            ConsolePatchWheelContextC::EditTargetC target;
            target.channels = page->EditTarget().channels;
            target.part = page->EditTarget().part;
            return target;
        });
        return page;
    });
    factory.RegisterMaker(DisplayCIAQueryC::TYPE, [commands](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayCIAQueryC(args.parent, DisplayCIAQueryC::SourcesC::Console(), commands.get());
    });
}

} // namespace VekProgram

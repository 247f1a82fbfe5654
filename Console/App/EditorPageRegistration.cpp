/*
 * Ties three display types to the workspace's factory through maker lambdas that build a page for
 * the parent they are handed. Two of the makers share one command object, while the macro editor's
 * maker supplies callbacks into the workspace and a blink source made on first need. The shared
 * parts are owned by the lambdas' captures, so they last as long as the makers do.
 */
#include "Console/App/EditorPageRegistration.h"

#include "Console/Core/BlinkPhaseC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Displays/Editors/DisplayAdvisoryC.h"
#include "Console/Displays/Editors/DisplayLampControlsC.h"
#include "Console/Displays/Editors/DisplayMacroEditorC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Workspace/BlinkPhaseSourceC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/WorkspaceManagerC.h"

#include <memory>

namespace VekProgram {

void RegisterEditorPages(WorkspaceManagerC& workspace)
{
    DisplayFactoryC& factory = workspace.GetDisplayFactory();
    auto commands = std::make_shared<ProcessorControlCommandsC>();
    // The page gets a bare pointer; the captured shared_ptr keeps the commands alive after this
    // function returns.
    factory.RegisterMaker(DisplayAdvisoryC::TYPE, [commands](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayAdvisoryC(args.parent, commands.get());
    });
    factory.RegisterMaker(DisplayLampControlsC::TYPE, [commands](const DisplayMakeArgsC& args) -> IDisplayC* {
        // The log is looked up at each call, and the text is dropped when there is none.
        return new DisplayLampControlsC(args.parent, commands.get(), [](const QString& text) {
            if (MessageLogWrapper* log = MessageLogWrapper::Existing())
                log->LogError(text, QStringLiteral("DisplayLampControlsC"));
        });
    });
    // The macro editor's cursor blinks with the console's phase. The source
    // lives with the factory; the editors leave it before the phase ends
    // (the workspace drops its displays before the core's singletons).
    auto blink = std::make_shared<std::unique_ptr<BlinkPhaseSourceC>>();
    factory.RegisterMaker(DisplayMacroEditorC::TYPE, [&workspace, blink](const DisplayMakeArgsC& args) -> IDisplayC* {
        // All copies of the maker share this one slot. If Instance() gives null the slot stays
        // empty, this editor gets a null source, and the next make tries again.
        if (*blink == nullptr) {
            if (BlinkPhaseC* phase = BlinkPhaseC::Instance())
                *blink = std::make_unique<BlinkPhaseSourceC>(*phase);
        }
        DisplayMacroEditorC::HostC host;
        // The manager is asked for at call time; without one the callback does nothing.
        host.showDefaultPage = [&workspace] {
            if (CIAManagerC* cia = workspace.GetCIAManager())
                cia->ShowDefaultPage();
        };
        host.showPage = [&workspace](int type) {
            if (CIAManagerC* cia = workspace.GetCIAManager())
                cia->ShowDisplay(type);
        };
        host.setMessage = [](const QString& text) {
            if (InputProcessorMessageManager* messages = InputProcessorMessageManager::Existing())
                messages->SetMessage(text);
        };
        return new DisplayMacroEditorC(args.parent, std::move(host), blink->get());
    });
}

} // namespace VekProgram

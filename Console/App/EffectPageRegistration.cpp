/*
 * Ties the effect editor, effect status and curve pages to the workspace's factory. The makers
 * hold the shared command object, effect source, pattern editor context and curve data by
 * shared_ptr, and pass plain pointers to the pages. The curve data is the one part built late,
 * because it needs the core's wrapper.
 */
#include "Console/App/EffectPageRegistration.h"

#include "Console/App/ConsoleEffectPagesSourceC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/ConsolePatternEditorContextC.h"
#include "Console/Displays/Cia/DisplayCIACurveC.h"
#include "Console/Displays/Cia/DisplayCIAEffectStatusC.h"
#include "Console/Displays/Cia/DisplayCIARCEC.h"
#include "Console/Input/ParameterKeyManager.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/ShowCurveEditorDataC.h"
#include "Console/Workspace/WorkspaceManagerC.h"

#include <memory>

namespace VekProgram {

void RegisterEffectPages(WorkspaceManagerC& workspace)
{
    DisplayFactoryC& factory = workspace.GetDisplayFactory();
    // The makers' shared parts live with the factory, which the workspace
    // keeps until its pages are gone.
    auto commands = std::make_shared<ProcessorControlCommandsC>();
    auto source = std::make_shared<ConsoleEffectPagesSourceC>();
    // The show reference is handed over as a function, so the workspace is asked whenever the
    // function is called rather than once here.
    auto effects = std::make_shared<ConsolePatternEditorContextC>(
        nullptr, [&workspace] { return workspace.GetShowRefString(); });
    auto curves = std::make_shared<std::unique_ptr<ShowCurveEditorDataC>>();

    factory.RegisterMaker(DisplayCIARCEC::TYPE, [commands, source, effects](const DisplayMakeArgsC& args) -> IDisplayC* {
        PatternEditorServicesC services;
        services.context = effects.get();
        services.commands = commands.get();
        // Read at each make, so a page gets the notifier that is current when it is built.
        services.notifier = DisplayServicesC::Current().notifier;
        return new DisplayCIARCEC(args.parent, services, source.get(), ParameterKeyManager::Existing());
    });
    factory.RegisterMaker(DisplayCIAEffectStatusC::TYPE, [source](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayCIAEffectStatusC(args.parent, source.get());
    });
    factory.RegisterMaker(DisplayCIACurveC::TYPE, [&workspace, commands, source, curves](const DisplayMakeArgsC& args) -> IDisplayC* {
        // Built once and then shared by later curve pages, together with the notifier of that
        // first make. Without a wrapper the page gets null and the next make tries again.
        if (*curves == nullptr) {
            if (ContextWrapperC* wrapper = workspace.GetCore().GetWrapper())
                *curves = std::make_unique<ShowCurveEditorDataC>(*wrapper, DisplayServicesC::Current().notifier);
        }
        return new DisplayCIACurveC(args.parent, curves->get(), commands.get(), source.get());
    });
}

} // namespace VekProgram

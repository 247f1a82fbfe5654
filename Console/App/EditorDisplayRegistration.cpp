/*
 * Registers two display makers with the workspace's factory. Each maker is a lambda that runs
 * later, whenever a display is wanted, so what it needs is held by shared pointers inside the
 * lambda and outlives this function. Displays of one type therefore share the same source objects.
 */
#include "Console/App/EditorDisplayRegistration.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Editors/ContextColorPickerSourceC.h"
#include "Console/Displays/Editors/DisplayColorPickerC.h"
#include "Console/Displays/Editors/DisplayEncoderInfoC.h"
#include "Console/Displays/Editors/EncoderManagerDisplaySourceC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/FixtureGelCatalogueC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "PersistentStorage/ShowDocumentC.h"

#include <memory>

namespace VekProgram {

namespace {

// What every colour picker shares; the gel books are made with the first
// picker, when the show document exists.
struct PickerPartsC {
    ContextColorPickerSourceC source;
    ProcessorControlCommandsC queue;
    std::unique_ptr<FixtureGelCatalogueC> gels;
};

} // namespace

void RegisterEditorDisplays(WorkspaceManagerC& workspace, std::function<EncoderManagerC*()> encoderManager)
{
    DisplayFactoryC& factory = workspace.GetDisplayFactory();
    // The display receives a plain reference to this object; the lambda's copy of the pointer
    // keeps it alive.
    auto encoders = std::make_shared<EncoderManagerDisplaySourceC>(std::move(encoderManager));
    factory.RegisterMaker(DisplayEncoderInfoC::TYPE, [encoders](const DisplayMakeArgsC& args) -> IDisplayC* {
        return new DisplayEncoderInfoC(args.parent, *encoders);
    });
    auto parts = std::make_shared<PickerPartsC>();
    // The workspace is captured by reference, so it must still exist whenever a picker is made.
    factory.RegisterMaker(DisplayColorPickerC::TYPE, [parts, &workspace](const DisplayMakeArgsC& args) -> IDisplayC* {
        // Made once and then kept: the document found for the first picker also serves the later
        // ones.
        if (parts->gels == nullptr) {
            ContextWrapperC* wrapper = ContextWrapperC::Existing();
            parts->gels = std::make_unique<FixtureGelCatalogueC>(wrapper != nullptr ? wrapper->GetShowDocument()
                                                                                    : nullptr);
        }
        DisplayColorPickerC::ServicesC services;
        services.source = &parts->source;
        services.queue = &parts->queue;
        services.gels = parts->gels.get();
        services.notifier = &workspace.GetCore().GetNotifier();
        return new DisplayColorPickerC(args.parent, services);
    });
}

} // namespace VekProgram

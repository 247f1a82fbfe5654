/*
 * Builds a patch manager around a context wrapper and hands its ownership to the caller. The
 * wrapper's lock is set before any other object is bound.
 */
#include "Console/App/ConsolePatchManager.h"

#include "Console/Core/ContextWrapperC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PatchManager/PatchManagerC.h"
#include "PersistentStorage/ShowDocumentC.h"

std::unique_ptr<IPatchManagerC> MakeConsolePatchManager(ContextWrapperC& wrapper, Platform::IClockC* clock)
{
    auto manager = std::make_unique<PatchManagerC>(&wrapper, clock);
    manager->setContextLock(wrapper.GetLock());
    IBrenixACNFrameworkC* framework = wrapper.GetFramework();
    // A framework that exists but has not started is treated like none. Notify comes last, once
    // everything is bound.
    if (framework != nullptr && framework->isStarted()) {
        manager->setMultiConsole(wrapper.GetMultiConsole());
        manager->setShowData(wrapper.GetShowDocument());
        manager->setFramework(framework);
        manager->setRuntimeData(wrapper.GetRuntime());
        manager->Notify();
    } else {
        manager->setShowData(wrapper.GetShowDocument());
        manager->setRuntimeData(wrapper.GetRuntime());
    }
    return manager;
}

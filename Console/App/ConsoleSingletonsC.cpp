/*
 * Makes and shuts down the macro player at one slot of the core's creation order, and gives it the
 * console's user number at the last slot.
 */
#include "Console/App/ConsoleSingletonsC.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Workspace/MacroManager.h"

void ConsoleSingletonsC::Create(Slot slot)
{
    if (slot == Slot::AFTER_APP_OBSERVERS) {
        MacroManager::Instance();
    } else if (slot == Slot::END) {
        // A macro started for user -1 runs as the console's own user.
        MacroManager* macros = MacroManager::Existing();
        // Read only at END, when the wrapper can supply its user number.
        ContextWrapperC* wrapper = ContextWrapperC::Instance();
        if (macros != nullptr && wrapper != nullptr)
            macros->SetOwnUser(wrapper->m_UserID);
    }
}

void ConsoleSingletonsC::Destroy(Slot slot)
{
    if (slot == Slot::AFTER_APP_OBSERVERS)
        MacroManager::Shutdown();
}

IMacroManagerC* ConsoleSingletonsC::MacroPlayer() { return MacroManager::Existing(); }

#pragma once
// The program's singletons above the console core, at their slots of the
// core's creation order: the macro player after the application observers
// (the input processor's player, stepped by the main pass, its macros the
// show's), told the console's own user once the context wrapper exists.
// Every program of the console hands one to its core (the workspace takes
// it as the hooks above its own). Holds no state of its own.
//
// GUI thread only.

#include "Console/Input/ISingletonHooksC.h"

class ConsoleSingletonsC final : public ISingletonHooksC {
public:
    void Create(Slot slot) override;
    void Destroy(Slot slot) override;
    IMacroManagerC* MacroPlayer() override;
};

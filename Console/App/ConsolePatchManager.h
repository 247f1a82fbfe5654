#pragma once
// The patch manager of a console, made and bound the way the console core
// binds it: the application passes this as the console core's patch-manager
// factory (ContextWrapperServicesC::makePatchManager), which the context
// wrapper calls during its initialisation, after the framework started and
// the multi-console object was made:
//
//     services.makePatchManager = [&] { return MakeConsolePatchManager(*ContextWrapperC::Instance()); };
//
// With a running framework: multi-console, show, framework (the patch
// manager becomes its listener), live state, then the first rebuild.
// Without one: show and live state only (no discovery, no output). Runs on
// the GUI thread.

#include <memory>

class ContextWrapperC;
class IPatchManagerC;

namespace Platform {
class IClockC;
}

// clock: the tick clock (null: the system clock).
std::unique_ptr<IPatchManagerC> MakeConsolePatchManager(ContextWrapperC& wrapper, Platform::IClockC* clock = nullptr);

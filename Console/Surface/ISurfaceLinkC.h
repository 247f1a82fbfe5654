#pragma once
// What the surface managers (key LEDs, fader wings, encoders) need of the
// control surface's USB link: the module at a location, one output command,
// and the display blocks that the LCD commands refer to. The console's
// assembly hands in the hardware event queue's (TessarySurfaceLinkC); tests
// a recorder. The plain default has no modules and drops every command.
//
// GUI thread only.

#include "Hardware/BlockTableC.h"
#include "Hardware/HardwareEvent.h"

#include <cstdint>

class ISurfaceLinkC {
public:
    virtual ~ISurfaceLinkC() = default;
    // The plain default, for a user given none.
    static ISurfaceLinkC& None()
    {
        static ISurfaceLinkC none;
        return none;
    }
    // The module handle at the location; 0 when none.
    virtual std::int32_t HandleForLocation(std::int32_t location) { return 0; }
    // False when the command was dropped.
    virtual bool SendHardwareCommand(const HardwareEvent& command) { return false; }
    // A handle for the block (BlockTableC::NO_BLOCK without a table); the
    // sender releases it when the echo came back or it gives up waiting.
    virtual std::int32_t AddBlock(const DisplayBlockC& block) { return BlockTableC::NO_BLOCK; }
    virtual void ReleaseBlock(std::int32_t handle) {}
};

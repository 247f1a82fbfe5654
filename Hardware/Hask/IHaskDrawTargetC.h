#pragma once
// Where a remote's screen model sends its drawing commands (the HID link).
// GUI thread only.

#include "Hardware/Hask/HaskReport.h"

namespace Hask {

class IHaskDrawTargetC {
public:
    virtual ~IHaskDrawTargetC() = default;
    // Queues the command for the receiver of the slot; false when that slot
    // is not open or the command was refused.
    virtual bool SendCommand(int slot, const DrawCommandC& command) = 0;
};

} // namespace Hask

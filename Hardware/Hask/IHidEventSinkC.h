#pragma once
// Where the HID link's remote events go (the console's remote manager).
// Called on the GUI thread only.

#include "Hardware/Hask/HaskInput.h"

namespace Hask {

class IHidEventSinkC {
public:
    virtual ~IHidEventSinkC() = default;
    virtual void HidEvent(int device, HidEventKind kind, int code, int value) = 0;
};

} // namespace Hask

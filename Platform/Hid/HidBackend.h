#pragma once
// The HID platform layer: enumerate the present HID interfaces and open one
// by its path. `HidapiBackend` is the real one (hidapi over hidraw),
// `SimHidBackend` a simulated set of receivers for tests.
//
// Threads: Enumerate and Open may be called from any thread.

#include "Platform/Hid/HidDevice.h"
#include "Platform/Hid/HidDeviceInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {

class HidBackend {
public:
    virtual ~HidBackend() = default;

    // The present HID interfaces; an empty list when none or on failure.
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // Opens a device path for reading and writing; null when it cannot be
    // opened (gone, in use, no permission).
    virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;
};

} // namespace Platform

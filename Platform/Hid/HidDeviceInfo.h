#pragma once
// One present HID interface as an enumeration reports it.

#include <cstdint>
#include <string>

namespace Platform {

struct HidDeviceInfo {
    std::string path;          // what HidBackend::Open takes
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

} // namespace Platform

#pragma once
// HidBackend over hidapi's hidraw back end (libhidapi-hidraw).
//
// hidraw gives no hot-plug notice: the owner re-scans on a timer. Reading
// and writing a receiver needs access to its /dev/hidraw node; a udev rule
// such as
//   SUBSYSTEM=="hidraw", ATTRS{idVendor}=="xxxx", MODE="0660", GROUP="plugdev"
// (with the receivers' vendor id) grants it to the console's user.
//
// Writes go through hid_write, which has no time limit of its own; hidraw
// output reports of 65 bytes do not block in practice. Input reports are
// returned with a leading report id 0 when the device has no numbered
// reports, so both back ends hand the same layout up.
//
// Threads: hid_init runs once, under a lock, on first use.

#include "Platform/Hid/HidBackend.h"

namespace Platform {

class HidapiBackend final : public HidBackend {
public:
    HidapiBackend();
    std::vector<HidDeviceInfo> Enumerate() override;
    std::unique_ptr<HidDevice> Open(const std::string& path) override;

private:
    bool m_ready = false;
};

} // namespace Platform

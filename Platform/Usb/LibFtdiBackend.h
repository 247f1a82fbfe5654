#pragma once
// The module chips over libftdi1, which is loaded with dlopen at Load: a
// machine without the library takes the module manager's "could not load"
// path instead of failing to start. Devices are numbered in the order libftdi
// lists them for the chip's default USB ids, then for each extra id given.
// Each open device gets a read-ahead thread that moves what the chip
// received into a buffer, so that the queue status and the receive
// notification work as the manager expects; Read takes from that buffer and
// waits for more up to the read time-out. Time-outs and latency stay at the
// chip's defaults.
//
// On Linux the modules need a udev rule that gives the console's user access
// to them, for example (vendor id of the modules, or 0403 for blank chips):
//   SUBSYSTEM=="usb", ATTR{idVendor}=="0403", MODE="0660", GROUP="plugdev"
//
// Locking: m_lock guards the device table; each device's buffer has a lock of
// its own, held by its read-ahead thread only while appending.

#include "Platform/Usb/FtdiBackend.h"
#include "Platform/Usb/UsbBusWatchC.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

class LibFtdiBackend final : public FtdiBackend {
public:
    struct OptionsC {
        // The library's file name (tests give a missing one).
        std::string libraryName = "libftdi1.so.2";
        // USB (vendor, product) ids listed after the chip's defaults.
        std::vector<std::pair<int, int>> extraIds;
        // The folder the kernel lists the USB devices in: while its entries
        // stay as they were at a listing that found no chip, discovery does
        // not list again (each listing starts the USB library afresh).
        std::string usbDevicesFolder = "/sys/bus/usb/devices";
    };
    LibFtdiBackend();
    explicit LibFtdiBackend(OptionsC options);
    ~LibFtdiBackend() override;

    bool Load() override;
    void Unload() override;
    FtStatus Open(int deviceIndex, FtHandle* handle) override;
    FtStatus EeRead(FtHandle handle, FtEepromC* data) override;
    FtStatus Close(FtHandle handle) override;
    FtStatus SetTimeouts(FtHandle handle, std::uint32_t readMs, std::uint32_t writeMs) override;
    FtStatus Purge(FtHandle handle, std::uint32_t mask) override;
    FtStatus Write(FtHandle handle, const std::uint8_t* data, std::uint32_t length,
                   std::uint32_t* written) override;
    FtStatus Read(FtHandle handle, std::uint8_t* data, std::uint32_t length, std::uint32_t* read) override;
    FtStatus GetQueueStatus(FtHandle handle, std::uint32_t* waiting) override;
    FtStatus SetEventNotification(FtHandle handle, WakeUpC* wake) override;

private:
    struct ApiC;
    struct DeviceC;
    std::shared_ptr<DeviceC> Find(FtHandle handle);

    OptionsC m_options;
    std::unique_ptr<ApiC> m_api;
    std::mutex m_lock;
    std::map<FtHandle, std::shared_ptr<DeviceC>> m_devices; // guarded by m_lock
    FtHandle m_nextHandle = 1;                              // guarded by m_lock
    std::atomic<int> m_listed{0}; // devices the last listing for index 0 found
    // Whether the bus changed since the last listing for index 0 found no
    // chip. Discovery's thread only.
    UsbBusWatchC m_bus;
};

} // namespace Platform

#pragma once
// Device changes of block devices (disks, partitions, USB sticks) from the
// kernel's udev events, through a libudev monitor. Open gives null when the
// monitor cannot be made (no udev netlink in a container, for one); the
// console then simply hears of no device.

#include "Platform/Devices/IDeviceChangeSourceC.h"

#include <memory>

struct udev;
struct udev_monitor;

class UdevBlockMonitorC final : public IDeviceChangeSourceC {
public:
    static std::unique_ptr<UdevBlockMonitorC> Open();
    ~UdevBlockMonitorC() override;
    UdevBlockMonitorC(const UdevBlockMonitorC&) = delete;
    UdevBlockMonitorC& operator=(const UdevBlockMonitorC&) = delete;

    int Descriptor() const override;
    bool ReadChange(DeviceChange& change) override;

private:
    UdevBlockMonitorC(udev* context, udev_monitor* monitor);

    udev* m_context;
    udev_monitor* m_monitor;
};

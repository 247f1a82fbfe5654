/*
 * Wraps a libudev netlink monitor limited to the block subsystem. Open does every step that can
 * fail, so an existing object holds a valid context and a receiving monitor, and the other methods
 * need no null checks. The owner polls the descriptor and drains it through ReadChange.
 */
#include "Platform/Devices/UdevBlockMonitorC.h"

#include <libudev.h>

namespace {

constexpr const char* EVENT_SOURCE = "udev";
constexpr const char* SUBSYSTEM = "block";

} // namespace

std::unique_ptr<UdevBlockMonitorC> UdevBlockMonitorC::Open()
{
    udev* context = udev_new();
    if (context == nullptr)
        return nullptr;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, EVENT_SOURCE);
    // The filter is set before receiving starts, so no event of another subsystem gets queued.
    if (monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(monitor, SUBSYSTEM, nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor != nullptr)
            udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<UdevBlockMonitorC>(new UdevBlockMonitorC(context, monitor));
}

UdevBlockMonitorC::UdevBlockMonitorC(udev* context, udev_monitor* monitor)
    : m_context(context), m_monitor(monitor)
{
}

UdevBlockMonitorC::~UdevBlockMonitorC()
{
    // Released in the reverse order of creation.
    udev_monitor_unref(m_monitor);
    udev_unref(m_context);
}

int UdevBlockMonitorC::Descriptor() const { return udev_monitor_get_fd(m_monitor); }

bool UdevBlockMonitorC::ReadChange(DeviceChange& change)
{
    // The monitor's socket is non-blocking: null when nothing is pending.
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (device == nullptr)
        return false;
    change = DeviceChangeOfAction(udev_device_get_action(device));
    // The received device is a reference of ours; without this each event would leak one.
    udev_device_unref(device);
    return true;
}

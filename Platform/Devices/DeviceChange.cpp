/*
 * Compares udev's action text exactly, case included, testing for null first because strcmp must
 * not be given one.
 */
#include "Platform/Devices/DeviceChange.h"

#include <cstring>

DeviceChange DeviceChangeOfAction(const char* action)
{
    if (action == nullptr)
        return DeviceChange::Other;
    if (std::strcmp(action, "add") == 0)
        return DeviceChange::Arrived;
    if (std::strcmp(action, "remove") == 0)
        return DeviceChange::Removed;
    return DeviceChange::Other;
}

#pragma once
// What happened to a device, as the console's listener is told it.

enum class DeviceChange {
    Arrived,
    Removed,
    // Any other action (a change of properties, a move, a bind): not told.
    Other,
};

// The udev action text read as a change: "add" arrived, "remove" removed,
// anything else (null included) other.
DeviceChange DeviceChangeOfAction(const char* action);

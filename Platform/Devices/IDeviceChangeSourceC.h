#pragma once
// Where device changes come from. The owner watches Descriptor() and, when
// it is readable, calls ReadChange until it answers false. One thread.

#include "Platform/Devices/DeviceChange.h"

class IDeviceChangeSourceC {
public:
    virtual ~IDeviceChangeSourceC() = default;
    // Readable while a change is pending; -1 when the source has none to
    // watch (it then never reports).
    virtual int Descriptor() const = 0;
    // One pending change into change; false (change untouched) when none is
    // pending. Never blocks.
    virtual bool ReadChange(DeviceChange& change) = 0;
};

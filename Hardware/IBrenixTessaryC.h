#pragma once
// The hardware-event component of the control surface as the hardware event
// queue sees it: it reads its key tables, starts its module threads, which
// deliver events to the sink, and sends output commands to the modules.
// Destroying it stops its threads.
//
// SetSinkAndInitialize, HandleForLocation, FindDevice and SendCommand are
// called on the GUI thread; the component guards its module list and its
// output queue with its own mutex.

#include "Hardware/BlockTableC.h"
#include "Hardware/HardwareEvent.h"
#include "Hardware/IFirmwareConfirmC.h"
#include "Hardware/IHardwareEventSinkC.h"

#include <cstdint>
#include <string>

class IBrenixTessaryC {
public:
    virtual ~IBrenixTessaryC() = default;
    virtual void SetSinkAndInitialize(IHardwareEventSinkC* sink) = 0;
    // The module handle at the location, 0 when none.
    virtual std::int32_t HandleForLocation(std::int32_t location) = 0;
    // True when the component knows a device with that handle.
    virtual bool FindDevice(std::int32_t moduleHandle) = 0;
    // Queues one output command; false when it was dropped (the component's
    // mutex was not obtained within 1000 ms).
    virtual bool SendCommand(const HardwareEvent& command) = 0;
    // The display blocks that the LCD commands' values refer to; null when
    // the component has none (its LCD commands then find nothing).
    virtual BlockTableC* DisplayBlocks() { return nullptr; }
    // The maintenance request for a module firmware update from a file of
    // the firmware folder; confirm is asked for the operator's yes (GUI
    // thread). A component without modules to update has none with that
    // handle.
    virtual FirmwareRequestE RequestFirmwareUpdate(std::int32_t moduleHandle, const std::string& fileName,
                                                   IFirmwareConfirmC& confirm)
    {
        return FirmwareRequestE::NO_MODULE;
    }
};

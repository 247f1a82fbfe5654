#pragma once
// Told when a device has arrived (true) or has been removed (false).
// GUI thread.

class IDeviceChangeListenerC {
public:
    virtual void OnDeviceChange(bool arrived) = 0;

protected:
    ~IDeviceChangeListenerC() = default;
};

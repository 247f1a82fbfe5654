#pragma once
// Keeps one HaskDevice per remote that is online, logs remotes coming and
// going, and turns the remotes' keys, wheels and battery into input for
// each remote's own console user.
//
// GUI thread only; the singleton's lock ("HaskManager") guards its creation
// and destruction.

#include "Console/Surface/Hask/HaskDevice.h"
#include "Console/Surface/Hask/IHaskConsoleC.h"
#include "Hardware/Hask/HaskInput.h"
#include "Hardware/Hask/IHaskDrawTargetC.h"

#include <map>
#include <memory>

class HaskManager {
public:
    static constexpr int EVENT_ONLINE = 54;
    static constexpr int EVENT_OFFLINE = 53;
    static constexpr int LEVEL_WHEEL = 1;

    HaskManager(IHaskConsoleC& console, Hask::IHaskDrawTargetC& draw);
    ~HaskManager();
    HaskManager(const HaskManager&) = delete;
    HaskManager& operator=(const HaskManager&) = delete;

    // The singleton, made on first use with these services.
    static HaskManager* CreateInstance(IHaskConsoleC& console, Hask::IHaskDrawTargetC& draw);
    static HaskManager* Existing();
    static void DestroyInstance();

    void Online(int device);
    void Offline(int device);
    void Event(int device, Hask::HidEventKind kind, int code, int value);
    // Null when the device is not online.
    HaskDevice* Device(int device) const;

private:
    void KeyDown(HaskDevice& device, int code);
    void KeyUp(HaskDevice& device, int code);
    void Wheel(HaskDevice& device, int code, int steps);
    void SendKey(HaskDevice& device, int key);

    IHaskConsoleC& m_console;
    Hask::IHaskDrawTargetC& m_draw;
    std::map<int, std::unique_ptr<HaskDevice>> m_devices;
};

#pragma once
// The HID link's event sink: owns the link's lifetime, hands it the splash
// image (which starts the first scan for receivers) and routes each remote
// event to HaskManager.
//
// GUI thread only; the singleton's lock ("HumanInterfaceManager") guards its
// creation and destruction. Drawing text needs a QGuiApplication.

#include "Console/Surface/Hask/IHaskConsoleC.h"
#include "Hardware/Hask/HidLinkOptionsC.h"
#include "Hardware/Hask/IHidEventSinkC.h"

namespace Hask {
class HumanInterfaceDevice;
}

class HumanInterfaceManager final : public Hask::IHidEventSinkC {
public:
    HumanInterfaceManager(IHaskConsoleC& console, Hask::HidLinkOptionsC link);
    // Clears the link's sink, destroys HaskManager and then the link.
    ~HumanInterfaceManager() override;
    HumanInterfaceManager(const HumanInterfaceManager&) = delete;
    HumanInterfaceManager& operator=(const HumanInterfaceManager&) = delete;

    // Makes the singleton unless one exists; the singleton either way.
    static HumanInterfaceManager* Create(IHaskConsoleC& console, Hask::HidLinkOptionsC link);
    static HumanInterfaceManager* Existing();
    static void Shutdown();

    void HidEvent(int device, Hask::HidEventKind kind, int code, int value) override;
    Hask::HumanInterfaceDevice& Link() { return *m_link; }

private:
    IHaskConsoleC& m_console;
    Hask::HumanInterfaceDevice* m_link;
};

/*
 * Stands between the HID link and HaskManager: it sets itself as the link's sink, and each event
 * that arrives is filtered by device and kind and passed on. HaskManager is made by the first
 * event and draws through the link, so the link has to exist before it and go after it.
 */
#include "Console/Surface/Hask/HumanInterfaceManager.h"

#include "Console/Core/SingletonHolder.h"
#include "Console/Surface/Hask/HaskImages.h"
#include "Console/Surface/Hask/HaskManager.h"
#include "Hardware/Hask/HumanInterfaceDevice.h"

using Hask::HidEventKind;

namespace {
SingletonHolder<HumanInterfaceManager> s_humanInterfaceManager("HumanInterfaceManager");
}

HumanInterfaceManager* HumanInterfaceManager::Create(IHaskConsoleC& console, Hask::HidLinkOptionsC link)
{
    return s_humanInterfaceManager.Create(console, std::move(link));
}

HumanInterfaceManager* HumanInterfaceManager::Existing() { return s_humanInterfaceManager.Existing(); }

void HumanInterfaceManager::Shutdown() { s_humanInterfaceManager.Shutdown(); }

HumanInterfaceManager::HumanInterfaceManager(IHaskConsoleC& console, Hask::HidLinkOptionsC link)
    : m_console(console), m_link(Hask::HumanInterfaceDevice::Create(std::move(link)))
{
    // The sink is set before the splash image, because that starts the scan and its events need a
    // receiver.
    m_link->SetSink(this);
    const std::vector<unsigned char> splash = HaskImages::ToGrey(HaskImages::Splash());
    m_link->SetSplashImage(splash.data(), Hask::SCREEN_WIDTH, Hask::SCREEN_ROWS, static_cast<int>(splash.size()));
}

HumanInterfaceManager::~HumanInterfaceManager()
{
    // The order matters: first no more events reach this object, then HaskManager goes, which
    // holds a reference to the link, and the link goes last.
    m_link->SetSink(nullptr);
    HaskManager::DestroyInstance();
    Hask::HumanInterfaceDevice::DestroyInstance();
}

void HumanInterfaceManager::HidEvent(int device, HidEventKind kind, int code, int value)
{
    HaskManager* manager = HaskManager::CreateInstance(m_console, *m_link);
    // Only devices 0 and 1 can come online, so key, wheel and battery events of others find no
    // device in HaskManager and have no effect.
    const bool remote = device == 0 || device == 1;
    switch (kind) {
    case HidEventKind::ONLINE:
        if (remote)
            manager->Online(device);
        break;
    case HidEventKind::OFFLINE:
        if (remote)
            manager->Offline(device);
        break;
    case HidEventKind::KEY_DOWN:
    case HidEventKind::KEY_UP:
        manager->Event(device, kind, code, 0);
        break;
    case HidEventKind::WHEEL:
        manager->Event(device, kind, code, value);
        break;
    case HidEventKind::BATTERY:
        manager->Event(device, kind, code, 0);
        break;
    case HidEventKind::LINK_UP:
    case HidEventKind::LINK_DOWN:
        // Link events count only for LINK_DEVICE, and only while HaskManager has it online;
        // otherwise they are dropped.
        if (device == Hask::LINK_DEVICE)
            if (HaskDevice* remoteDevice = manager->Device(device))
                kind == HidEventKind::LINK_UP ? remoteDevice->LinkUp() : remoteDevice->LinkDown();
        break;
    }
}

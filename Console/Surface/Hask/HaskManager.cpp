/*
 * Routes remote events to the device they belong to and turns them into console keys, queued for
 * that device's user. Event finds the device and hands over to KeyDown, KeyUp or Wheel; Online has
 * to come first, since events for an unknown device are dropped. The device holds the state
 * between events: its last key, which changes what a repeated press means, its open mode menu, and
 * the fixture control flag that switches the second wheel's job.
 */
#include "Console/Surface/Hask/HaskManager.h"

#include "Console/Core/SingletonHolder.h"

#include <QString>

#include <cstdlib>

using namespace HaskMenus;
using Hask::HidEventKind;

namespace {

SingletonHolder<HaskManager> s_haskManager("HaskManager");

} // namespace

// Only references are kept, so the console and the draw target must outlive the manager.
HaskManager::HaskManager(IHaskConsoleC& console, Hask::IHaskDrawTargetC& draw) : m_console(console), m_draw(draw) {}

HaskManager::~HaskManager() = default;

HaskManager* HaskManager::CreateInstance(IHaskConsoleC& console, Hask::IHaskDrawTargetC& draw)
{
    return s_haskManager.Create(console, draw);
}

HaskManager* HaskManager::Existing() { return s_haskManager.Existing(); }

void HaskManager::DestroyInstance() { s_haskManager.Shutdown(); }
HaskDevice* HaskManager::Device(int device) const
{
    const auto found = m_devices.find(device);
    return found == m_devices.end() ? nullptr : found->second.get();
}

void HaskManager::Online(int device)
{
    // A repeated online event keeps the existing device with its state and logs nothing.
    if (m_devices.count(device))
        return;
    m_devices[device] = std::make_unique<HaskDevice>(device, m_console, m_draw);
    m_console.LogEvent(QStringLiteral("Hask Online"), QString::number(EVENT_ONLINE));
}

void HaskManager::Offline(int device)
{
    const auto found = m_devices.find(device);
    if (found == m_devices.end())
        return;
    // Moving the device out first means that it is destroyed at the end of this function, when the
    // map no longer lists it and the event is logged.
    std::unique_ptr<HaskDevice> gone = std::move(found->second);
    m_devices.erase(found);
    m_console.LogEvent(QStringLiteral("Hask Offline"), QString::number(EVENT_OFFLINE));
}

void HaskManager::Event(int device, HidEventKind kind, int code, int value)
{
    HaskDevice* target = Device(device);
    if (!target)
        return;
    switch (kind) {
    case HidEventKind::KEY_DOWN:
        KeyDown(*target, code);
        break;
    case HidEventKind::KEY_UP:
        KeyUp(*target, code);
        break;
    case HidEventKind::WHEEL:
        Wheel(*target, code, value);
        break;
    case HidEventKind::BATTERY:
        // The battery reading arrives in code; value is not used for it.
        target->SetBattery(code);
        break;
    default:
        break;
    }
}

void HaskManager::SendKey(HaskDevice& device, int key) { device.QueueItems(CommandItemListC(key, false, 0)); }

void HaskManager::KeyDown(HaskDevice& device, int code)
{
    // Pressing the mode key only opens the mode menu; what its release does depends on whether a
    // menu was chosen meanwhile, see KeyUp.
    if (code == MODE_KEY) {
        device.SelectMenu(MODE, HaskDevice::PageChoice::FIRST, HaskDevice::Reselect::IF_CHANGED);
        return;
    }
    if (code == Hask::WHEEL2_CODE) {
        device.RunSelectedControl();
        return;
    }
    if (device.ModeMenuOpen()) {
        // Pairs soft-key codes with menus. Codes 5 and 7 belong to the mode page's unlabelled
        // items and are swallowed, while a code not listed here, such as 20, goes on to the key
        // map and closes the mode menu below.
        constexpr std::pair<int, int> CHOICES[] = {{1, PARK}, {2, LIVE}, {3, PLAYBACK}, {6, PATCH}, {5, NONE}, {7, NONE}};
        for (const auto& [softKey, menu] : CHOICES) {
            if (softKey != code)
                continue;
            if (menu != NONE)
                device.SelectMenu(menu, HaskDevice::PageChoice::FIRST, HaskDevice::Reselect::IF_CHANGED);
            return;
        }
    }
    int key = device.KeyFor(code);
    // Repeated presses step through meanings. The first queues KEY_AT, the second KEY_CLEAR and
    // KEY_LEVEL, the third KEY_OUT, and the fourth starts again with KEY_AT.
    if (key == KEY_AT) {
        if (device.LastKey() == KEY_AT) {
            SendKey(device, KEY_CLEAR);
            key = KEY_LEVEL;
        } else if (device.LastKey() == KEY_LEVEL) {
            key = KEY_OUT;
        }
    } else if (key == KEY_DOT) {
        // The second press replaces the dot by a slash, and a third clears the slash and queues a
        // dot again.
        if (device.LastKey() == KEY_DOT) {
            SendKey(device, KEY_CLEAR);
            key = KEY_SLASH;
        } else if (device.LastKey() == KEY_SLASH) {
            SendKey(device, KEY_CLEAR);
        }
    } else if (key == KEY_LAMP_CONTROL) {
        // Returns before SetLastKey, so this key queues nothing and does not break a sequence of
        // repeated presses. The flag holds until the next release of a key, whichever it is.
        device.SetFixtureControl(true);
        return;
    }
    // Stores the key after substitution, not the one pressed; the sequences above could not move
    // past their second step otherwise.
    device.SetLastKey(key);
    if (device.ModeMenuOpen())
        device.CloseModeMenu();
    SendKey(device, key);
}

void HaskManager::KeyUp(HaskDevice& device, int code)
{
    // Releasing the mode key without a choice turns the page instead. The two UPDATE commands, 1
    // before and 0 after, bracket the closing of the menu and the page change.
    if (code == MODE_KEY && !device.MenuChosen()) {
        Hask::DrawCommandC update;
        update.command = Hask::HaskCommand::UPDATE;
        update.a = 1;
        (void)m_draw.SendCommand(device.Device(), update);
        device.CloseModeMenu();
        device.NextPage();
        update.a = 0;
        (void)m_draw.SendCommand(device.Device(), update);
    }
    device.SetFixtureControl(false);
}

void HaskManager::Wheel(HaskDevice& device, int code, int steps)
{
    if (code == Hask::WHEEL1_CODE) {
        // Faster turns count more than proportionally, and one abs keeps the sign: 1 stays 1, 3
        // becomes 18 and -2 becomes -8.
        if (std::abs(steps) > 1)
            steps = 2 * steps * std::abs(steps);
        int level = 0;
        // A single target channel gets an absolute level, so level 50 and 3 steps queue At, 68,
        // Enter. Without one the steps go out as a text command, here "Wheel 1 18".
        if (m_console.TargetChannelLevel(device.UserId(), level)) {
            CommandItemListC items(KEY_AT, false, 0);
            items.AddNumber(level + steps, false, 0);
            items.AddKey(KEY_ENTER, false, 0);
            device.QueueItems(items);
            return;
        }
        m_console.SendTextCommand(QStringLiteral("Wheel %1 %2").arg(LEVEL_WHEEL).arg(steps).toStdString(),
                                  device.UserId());
        return;
    }
    if (code != Hask::WHEEL2_CODE)
        return;
    if (device.FixtureControl()) {
        device.ScrollControls(steps < 0 ? HaskDevice::ScrollDirection::BACKWARDS : HaskDevice::ScrollDirection::FORWARDS);
        return;
    }
    // One key is queued per event however many steps it reports, and none for zero steps.
    if (steps > 0)
        SendKey(device, KEY_LAST);
    else if (steps < 0)
        SendKey(device, KEY_NEXT);
}

/*
 * Passes events from the USB modules to the sink and commands from the program to the modules,
 * translating key codes on the way. The module manager calls back through the two functions given
 * to it in the constructor; each takes m_lock and hands over to a worker method that expects it
 * held. DeviceStatusChange makes and drops the device records, and the key and LED translation
 * depends on them. SetSinkAndInitialize starts it all, and Shutdown stops the manager before it
 * clears the records.
 */
#include "Hardware/BrenixTessaryC.h"

#include "Hardware/TimedLockGuardC.h"
#include "Platform/DrivePath.h"
#include "Platform/Usb/LibFtdiBackend.h"

#include <algorithm>
#include <strings.h>

BrenixTessaryC::BrenixTessaryC() : BrenixTessaryC(OptionsC{}) {}

BrenixTessaryC::BrenixTessaryC(OptionsC options) : m_options(std::move(options))
{
    // A backend handed over comes first, then the borrowed one; the default is made only when
    // there is neither.
    if (!m_options.backend && m_options.borrowedBackend == nullptr)
        m_options.backend = std::make_unique<Platform::LibFtdiBackend>();
    if (m_options.tableFolder.empty())
        m_options.tableFolder = Platform::MapDrivePath(Platform::ProgramDirectory());
    ModuleManagerC::ServicesC services;
    services.backend = m_options.backend ? m_options.backend.get() : m_options.borrowedBackend;
    services.clock = m_options.clock;
    // Both callbacks capture this, so the manager has to be stopped before the component goes; the
    // destructor does that through Shutdown.
    services.forwardEvent = [this](const HardwareEvent& event) { ForwardDeviceEvent(event); };
    services.reportStatus = [this](bool present, int moduleType, const std::string& deviceFileName,
                                   std::int32_t location, const std::string& name, std::int32_t handle) {
        ReportDeviceStatus(present, moduleType, deviceFileName, location, name, handle);
    };
    services.blocks = &m_blocks;
    services.threads = m_options.threads;
    m_manager = std::make_unique<ModuleManagerC>(std::move(services));
}

BrenixTessaryC::~BrenixTessaryC() { Shutdown(); }

void BrenixTessaryC::SetSinkAndInitialize(IHardwareEventSinkC* sink)
{
    // Set before Init, which logs through the sink and starts the manager, whose events need it.
    m_sink = sink;
    if (!Init())
        Shutdown();
}

void BrenixTessaryC::LogMessage(const std::string& text)
{
    if (m_sink != nullptr)
        m_sink->Log(text.c_str());
}

bool BrenixTessaryC::Init()
{
    std::string text;
    if (!KeyTables::ReadFile(m_options.tableFolder + "/" + KeyTables::KEY_EVENT_TABLE_FILE, text)) {
        LogMessage("BrenixTessaryC::Init() - Could not read TambKeyEventTable.def.");
        return false;
    }
    // Filled before Start, because events are translated through this list and m_lock is not taken
    // to fill it.
    m_keyEvents = KeyTables::ParseKeyEventTable(text);
    if (m_manager->Start() != 0) {
        LogMessage("BrenixTessaryC::Init() - Module manager startup failed.");
        return false;
    }
    return true;
}

bool BrenixTessaryC::Shutdown()
{
    // Stopped before m_lock is taken, so that a callback still under way can get the lock and
    // finish instead of waiting on this thread.
    m_manager->Stop();
    TimedLockGuardC guard(m_lock, LOCK_WAIT_MS);
    if (!guard.Owns())
        return true;
    m_devices.clear();
    return true;
}

std::int32_t BrenixTessaryC::IdForName(const std::string& name) const
{
    // The first entry that matches wins if the table has names that differ only in case.
    for (const auto& entry : m_keyEvents)
        if (strcasecmp(entry.name.c_str(), name.c_str()) == 0)
            return entry.id;
    return KeyTables::NOT_FOUND;
}

std::string BrenixTessaryC::NameForId(std::int32_t id) const
{
    for (const auto& entry : m_keyEvents)
        if (entry.id == id)
            return entry.name;
    return "";
}

TessaryDevice* BrenixTessaryC::Find(std::int32_t handle)
{
    for (auto& device : m_devices)
        if (device->handle == handle)
            return device.get();
    return nullptr;
}

// Gives 0 both for a location without a device and when the lock was not obtained in time.
std::int32_t BrenixTessaryC::HandleForLocation(std::int32_t location)
{
    TimedLockGuardC guard(m_lock, LOCK_WAIT_MS);
    if (!guard.Owns())
        return 0;
    for (auto& device : m_devices)
        if (device->location == location)
            return device->handle;
    return 0;
}

bool BrenixTessaryC::FindDevice(std::int32_t moduleHandle)
{
    TimedLockGuardC guard(m_lock, LOCK_WAIT_MS);
    return guard.Owns() && Find(moduleHandle) != nullptr;
}

bool BrenixTessaryC::SendCommand(const HardwareEvent& command)
{
    TimedLockGuardC guard(m_lock, LOCK_WAIT_MS);
    if (!guard.Owns())
        return false;
    return QueueCommand(command);
}

bool BrenixTessaryC::QueueCommand(HardwareEvent command)
{
    // An LED command carries a global key id, which becomes the device's own number by way of the
    // key name. The other kinds go to the manager as they are, without a look at the device
    // records. The command is a copy, so the caller's stays unchanged.
    if (command.eventKind == HardwareEvent::EV_LEDBLINKSET) {
        const TessaryDevice* device = Find(command.moduleHandle);
        if (device == nullptr) {
            LogMessage("BrenixTessaryC::SendCommand() - Device not available in location " +
                       std::to_string(command.location) + ".");
            return false;
        }
        command.code = device->NumberForName(NameForId(command.code));
    }
    return m_manager->ProcessCommand(command) == 0;
}

FirmwareRequestE BrenixTessaryC::RequestFirmwareUpdate(std::int32_t moduleHandle, const std::string& fileName,
                                                       IFirmwareConfirmC& confirm)
{
    return m_manager->RequestFirmwareUpdate(moduleHandle, fileName, confirm);
}

void BrenixTessaryC::ForwardDeviceEvent(HardwareEvent event)
{
    TimedLockGuardC guard(m_lock, LOCK_WAIT_MS);
    if (guard.Owns())
        ProcessEvent(event);
}

void BrenixTessaryC::ProcessEvent(HardwareEvent& event)
{
    const TessaryDevice* device = Find(event.moduleHandle);
    // An unknown device is logged, but only its key events are dropped, since they need its key
    // table; other events still reach the sink.
    if (device == nullptr)
        LogMessage("BrenixTessaryC::ProcessEvent() - Device not available in location " +
                   std::to_string(event.location) + ".");
    if (event.eventKind == HardwareEvent::EV_KEY) {
        if (device == nullptr)
            return;
        // A name that the global table lacks becomes NOT_FOUND (-1000), and the event is still
        // sent on.
        event.code = IdForName(device->NameForNumber(event.code));
    }
    if (m_sink != nullptr)
        m_sink->CallBack(event.moduleHandle, event.location, event.deviceKind, event.eventKind, event.code,
                         event.value);
}

void BrenixTessaryC::ReportDeviceStatus(bool present, int moduleType, const std::string& deviceFileName,
                                        std::int32_t location, const std::string& name, std::int32_t handle)
{
    TimedLockGuardC guard(m_lock, LOCK_WAIT_MS);
    if (guard.Owns())
        DeviceStatusChange(present, moduleType, deviceFileName, location, name, handle);
}

void BrenixTessaryC::DeviceStatusChange(bool present, int moduleType, const std::string& deviceFileName,
                                        std::int32_t location, const std::string& name, std::int32_t handle)
{
    TessaryDevice* device = Find(handle);
    if (present) {
        // A repeated arrival of a known handle keeps its record and key table, yet is reported to
        // the sink again.
        if (device == nullptr) {
            auto created = std::make_unique<TessaryDevice>();
            created->name = name.substr(0, TessaryDevice::MAX_NAME);
            created->handle = handle;
            created->location = location;
            created->moduleType = moduleType;
            device = created.get();
            m_devices.push_back(std::move(created));
            // A key table that fails to load is only logged: the record stays and the arrival is
            // still reported.
            if (!device->LoadKeyTable(m_options.tableFolder, deviceFileName))
                LogMessage("BrenixTessaryC::DeviceStatusChange() - Could not load key table for '" + deviceFileName +
                           "'.");
        }
        device->state = TessaryDevice::STATE_PRESENT;
        // Status events carry device kind 0 and put the module type where other events have their
        // event kind.
        if (m_sink != nullptr)
            m_sink->CallBack(handle, location, 0, moduleType, IdForName(KeyTables::DEVICE_DISCOVERED_NAME), 0);
        return;
    }
    // The departure of a handle without a record is dropped, and the sink hears nothing of it.
    if (device == nullptr)
        return;
    device->state = TessaryDevice::STATE_REMOVING;
    if (m_sink != nullptr)
        m_sink->CallBack(handle, location, 0, moduleType, IdForName(KeyTables::DEVICE_DISCONNECT_NAME), 0);
    // The pointer came from this same list under the same lock, so the search finds it. Erasing
    // destroys the record, so device must not be used after this; that is why the sink is called
    // first.
    m_devices.erase(std::find_if(m_devices.begin(), m_devices.end(),
                                 [device](const auto& owned) { return owned.get() == device; }));
}

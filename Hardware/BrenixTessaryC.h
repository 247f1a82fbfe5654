#pragma once
// The hardware-event component: between the USB module manager, whose
// threads produce input events and module arrivals, and its sink (the
// console's hardware event queue). It keeps one device record per module
// handle, translates key numbers (device key number -> key name through the
// device's key table -> global key id through "TambKeyEventTable.def") and
// LED commands the other way, and reports modules that come and go as status
// events (codes DEV_DISCOVERED 137 and DEV_DISCONNECT 138).
//
// Both tables are read from one folder (the program's folder unless the
// options name another); a device table is looked for only there and only
// under a plain name.
//
// Locking: the component lock (m_lock, 1000 ms waits) serialises
// SendCommand (GUI thread), ForwardDeviceEvent (module threads) and
// ReportDeviceStatus (manager thread); the sink's CallBack runs with it
// held, so a sink may only queue. Lock order: the manager's event write lock,
// then the component lock, then the manager's command write lock.

#include "Hardware/BlockTableC.h"
#include "Hardware/IBrenixTessaryC.h"
#include "Hardware/KeyTables.h"
#include "Hardware/ModuleManagerC.h"
#include "Hardware/TessaryDevice.h"
#include "Platform/Clock.h"
#include "Platform/OsMutexC.h"
#include "Platform/Usb/FtdiBackend.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BrenixTessaryC final : public IBrenixTessaryC {
public:
    static constexpr std::uint32_t LOCK_WAIT_MS = 1000;

    struct OptionsC {
        // The chips' library; null: the default libftdi1 backend, unless
        // borrowedBackend names one that the caller keeps alive.
        std::unique_ptr<Platform::FtdiBackend> backend;
        Platform::FtdiBackend* borrowedBackend = nullptr;
        Platform::IClockC* clock = nullptr; // null: the system clock
        // Where "TambKeyEventTable.def" and the ".dev" tables are; empty: the
        // program folder (mapped).
        std::string tableFolder;
        ModuleManagerC::ThreadsE threads = ModuleManagerC::ThreadsE::RUN;
    };

    BrenixTessaryC();
    explicit BrenixTessaryC(OptionsC options);
    // Shutdown.
    ~BrenixTessaryC() override;

    // IBrenixTessaryC.
    void SetSinkAndInitialize(IHardwareEventSinkC* sink) override;
    std::int32_t HandleForLocation(std::int32_t location) override;
    bool FindDevice(std::int32_t moduleHandle) override;
    // SendHardwareCommand: false when the lock was not obtained within
    // 1000 ms or the module manager did not queue the command.
    bool SendCommand(const HardwareEvent& command) override;
    BlockTableC* DisplayBlocks() override { return &m_blocks; }
    // The module manager's request gate (no lock of the component held).
    FirmwareRequestE RequestFirmwareUpdate(std::int32_t moduleHandle, const std::string& fileName,
                                           IFirmwareConfirmC& confirm) override;

    bool Init();
    bool Shutdown();

    // From the module manager's threads (take the lock, 1000 ms; skipped
    // silently without it).
    void ForwardDeviceEvent(HardwareEvent event);
    void ReportDeviceStatus(bool present, int moduleType, const std::string& deviceFileName, std::int32_t location,
                            const std::string& name, std::int32_t handle);

    // Case-blind; -1000 when absent.
    std::int32_t IdForName(const std::string& name) const;
    std::string NameForId(std::int32_t id) const;

    // The display blocks the LCD commands refer to.
    BlockTableC& Blocks() { return m_blocks; }
    ModuleManagerC& Manager() { return *m_manager; }

private:
    void ProcessEvent(HardwareEvent& event);         // needs m_lock
    bool QueueCommand(HardwareEvent command);        // needs m_lock
    void DeviceStatusChange(bool present, int moduleType, const std::string& deviceFileName, std::int32_t location,
                            const std::string& name, std::int32_t handle); // needs m_lock
    TessaryDevice* Find(std::int32_t handle);        // needs m_lock
    void LogMessage(const std::string& text);

    OptionsC m_options;
    IHardwareEventSinkC* m_sink = nullptr;
    Platform::OsMutexC m_lock;
    std::vector<KeyTables::KeyEventEntryC> m_keyEvents; // read once in Init, before the threads
    std::vector<std::unique_ptr<TessaryDevice>> m_devices; // guarded by m_lock
    BlockTableC m_blocks;
    std::unique_ptr<ModuleManagerC> m_manager;
};

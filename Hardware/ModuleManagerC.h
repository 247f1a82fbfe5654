#pragma once
// The USB module manager: finds the modules behind their USB serial chips
// (device indexes 0 to 15), gives each a slot (handle = slot index + 1),
// runs the identity and description handshake, starts one thread per
// described module, reports modules that come and go, and carries commands
// to the module threads through a ring of 1024 entries (at most 1023 wait).
// Every failure is a line in its own log ("C:\module_log\logfile.txt").
//
// Threads (ThreadsE::RUN): the manager thread (discovery about every 500 ms,
// the handshake poll and the slot checks every 20 ms), the command thread
// (the ring's one reader: it moves each entry, in ring order, to its slot's
// queue and wakes the slot's thread) and one thread per module. Stop ends
// every one of them and joins it (waits and reads wake up at once), then
// closes the ports; a later Start finds the modules again. With
// ThreadsE::STEP nothing runs by itself: Start and Stop do their work on the
// caller's thread and tests drive Discover, PollHandshakes, CheckSlots,
// DispatchCommands and the module threads' steps.
//
// Locking: m_commandWriteLock serialises ring writers (1000 ms waits);
// m_eventWriteLock lets one module thread at a time deliver an event
// (1000 ms waits). Lock order: the component's lock, then the command write
// lock; the event write lock, then the component's lock. The slots are
// claimed, reported and freed by the manager thread only.
//
// Firmware updates (one at a time): RequestFirmwareUpdate is the maintenance
// operation that asks for one; it passes only a plain file name of the
// firmware folder listed in its manifest for the module's type with the
// file's digest, and the operator's confirmation; anything else is refused
// and logged, and nothing reaches the module. The manager thread then starts
// the firmware-update thread (FirmwareUpdateC), which borrows the module's
// port from its module thread. m_firmwareLock guards the slots' request
// fields; Stop ends the update at its next record and joins its thread
// before the module threads.

#include "Hardware/BlockTableC.h"
#include "Hardware/HardwareEvent.h"
#include "Hardware/IFirmwareConfirmC.h"
#include "Hardware/ModuleInfo.h"
#include "Hardware/ModuleLogC.h"
#include "Hardware/ModuleThreadC.h"
#include "Platform/Clock.h"
#include "Platform/OsMutexC.h"
#include "Platform/Usb/FtdiBackend.h"
#include "Platform/WakeSignalC.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TimedLockGuardC;

class ModuleManagerC {
public:
    enum class ThreadsE { RUN, STEP };
    using ReportStatusF = std::function<void(bool present, int moduleType, const std::string& deviceFileName,
                                             std::int32_t location, const std::string& name, std::int32_t handle)>;
    struct ServicesC {
        // Null: the library object could not be made.
        Platform::FtdiBackend* backend = nullptr;
        Platform::IClockC* clock = nullptr; // null: the system clock
        std::function<void(const HardwareEvent&)> forwardEvent;
        ReportStatusF reportStatus;
        BlockTableC* blocks = nullptr;
        std::uint16_t moduleVendorId = ModuleTypes::MODULE_VENDOR_ID;
        ThreadsE threads = ThreadsE::RUN;
    };

    static constexpr int SLOT_COUNT = 16;
    static constexpr int DEVICE_INDEXES = 16;
    static constexpr std::uint32_t RING_SIZE = 1024;
    static constexpr std::uint32_t LOCK_WAIT_MS = 1000;
    static constexpr std::uint32_t START_WAIT_MS = 5000;
    static constexpr std::uint32_t IDENT_TIMEOUT_MS = 5000;
    static constexpr int POLLS_PER_PASS = 25;
    static constexpr std::uint32_t POLL_SLEEP_MS = 20;
    static constexpr int HANDSHAKE_BYTES_PER_POLL = 100;
    // A discovery pass: its polls and the sleeps between them.
    static constexpr std::uint32_t PASS_MS = POLLS_PER_PASS * POLL_SLEEP_MS;
    static constexpr const char* LIBRARY_NAME = "Qel USB Module Manager Static Library";
    static constexpr const char* VERSION = "9.0.0.9.0.27";
    static constexpr const char* DATE = "Jan 31, 2007";

    explicit ModuleManagerC(ServicesC services);
    // Stops.
    ~ModuleManagerC();
    ModuleManagerC(const ModuleManagerC&) = delete;
    ModuleManagerC& operator=(const ModuleManagerC&) = delete;

    // StartModuleManager: 0 running; 1 already running or the library is
    // missing (logged).
    int Start();
    // StopModuleManager: 0.
    int Stop();
    // ModuleManagerProcessCommand: 0 queued, 1 dropped (full, no ring, lock
    // not obtained).
    int ProcessCommand(const HardwareEvent& command);
    // eventSendToBTI (module threads).
    void EventSendToBTI(const HardwareEvent& event);
    using FirmwareRequestE = ::FirmwareRequestE;
    // A firmware update of the module with the handle from a file of the
    // firmware folder (any thread but the manager's; confirm is asked last,
    // with no lock held). Refusals are logged.
    FirmwareRequestE RequestFirmwareUpdate(std::int32_t handle, const std::string& fileName,
                                           IFirmwareConfirmC& confirm);
    // An update is requested or running.
    bool FirmwareUpdateBusy();
    ModuleLogC& Log() { return m_log; }
    BlockTableC* Blocks() { return m_services.blocks; }

    // The steps (manager thread, or a test with ThreadsE::STEP).
    void Discover();
    void PollHandshakes();
    void CheckSlots();
    // Whether a slot holds a module (manager thread).
    bool AnySlotInUse() const;
    // The command thread's work: every waiting entry to its slot.
    void DispatchCommands();
    ModuleInfo* Slot(int index) { return m_slots[index].get(); }
    // The slot's module thread object (null when none was started).
    ModuleThreadC* ModuleThread(int index) { return m_threads[index].get(); }

private:
    bool StartUp();
    void ManagerThread();
    void CommandThread();
    void ShutDown();
    void StartModuleThread(ModuleInfo& slot);
    void DropHandshake(ModuleInfo& slot);
    void JoinModuleThread(int index);
    bool LockObtained(const TimedLockGuardC& guard, const char* function);
    // createFirmwareUpdateThread (on the caller's thread in step mode).
    void StartFirmwareUpdate(ModuleInfo& slot, const std::string& path, const std::string& digest);
    void JoinFirmwareThread();
    bool FirmwareRequested(ModuleInfo& slot);

    ServicesC m_services;
    ModuleLogC m_log;
    std::array<std::unique_ptr<ModuleInfo>, SLOT_COUNT> m_slots;
    std::array<std::unique_ptr<ModuleThreadC>, SLOT_COUNT> m_threads;
    std::array<bool, SLOT_COUNT> m_identified{};

    std::mutex m_startLock; // guards m_started, m_running across Start
    std::condition_variable m_startedChanged;
    bool m_started = false;
    bool m_running = false;
    std::thread m_managerThread;
    std::atomic<bool> m_stop{false};
    Platform::WakeSignalC m_stopWake; // raised by Stop: ends an idle pass's sleep

    Platform::OsMutexC m_commandWriteLock;
    Platform::OsMutexC m_eventWriteLock;
    std::unique_ptr<std::array<HardwareEvent, RING_SIZE>> m_ring; // entries written under the write lock
    std::atomic<std::uint32_t> m_head{0};
    std::atomic<std::uint32_t> m_tail{0};
    std::atomic<bool> m_ringReady{false};
    std::thread m_commandThread;
    std::atomic<bool> m_commandStop{false};
    Platform::WakeUpC m_commandWake;
    bool m_libraryLoaded = false;

    std::mutex m_firmwareLock; // guards the slots' firmware request fields
    std::thread m_firmwareThread;
    std::atomic<bool> m_firmwareRunning{false};
    std::atomic<bool> m_firmwareStop{false};
};

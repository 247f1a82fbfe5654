#pragma once
// A control surface on a test bench: a temporary VEK_ROOT, a fake clock, a
// simulated module bus and the hardware-event component over it with its
// manager in step mode (nothing runs by itself), the key tables in a folder
// of the root, and a sink that records what the component delivers.

#include "Hardware/BrenixTessaryC.h"
#include "Hardware/IHardwareEventSinkC.h"
#include "Hardware/SimFtdiBus.h"
#include "Platform/FakeClockC.h"
#include "Support/TempVekRoot.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RecordingSinkC final : public IHardwareEventSinkC {
public:
    void CallBack(std::int32_t moduleHandle, std::int32_t location, std::int32_t deviceKind, std::int32_t eventKind,
                  std::int32_t code, std::int32_t value) override;
    void Log(const char* text) override;
    std::vector<HardwareEvent> Events();
    std::vector<std::string> Lines();
    void Clear();

private:
    std::mutex m_lock;
    std::vector<HardwareEvent> m_events;
    std::vector<std::string> m_lines;
};

class SurfaceBenchC {
public:
    // The device key table "SimKeys.dev": switches 0..3 are the keys
    // "5", "@", "Full" and Enter; LED numbers 0..3 the same names.
    SurfaceBenchC();
    ~SurfaceBenchC();

    // Makes the component and initialises it with the sink; the clock is the
    // bench's fake one unless another is given (the bus keeps the fake one).
    void Start(ModuleManagerC::ThreadsE threads = ModuleManagerC::ThreadsE::STEP,
               Platform::IClockC* managerClock = nullptr);
    // One discovery pass, then the handshake poll and the slot checks as
    // often as the manager thread runs them in a pass (no time passes).
    void Pass();
    // Runs the slot's module thread until nothing is waiting.
    void Service(int slotIndex);
    // The module log so far.
    std::string LogText();
    // The global key id of the key-name table's id (through the table).
    static std::int32_t KeyId(int keyNameId) { return keyNameId; }
    std::string TableFolder() const;
    ModuleManagerC& Manager() { return component->Manager(); }

    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    SimFtdiBus* bus = nullptr; // owned by the component
    RecordingSinkC sink;
    std::unique_ptr<BrenixTessaryC> component;

private:
    std::unique_ptr<SimFtdiBus> m_bus;
};

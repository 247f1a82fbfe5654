#pragma once
// A stand-in for the hardware-event component until the control-surface
// modules are built: it delivers a script of events to its sink from a
// thread of its own, as the module threads would, keeps a table of modules
// by location, and records every command sent to it.
//
// Locking: one mutex guards the script, the module table and the sent
// commands; the delivery thread holds it around each CallBack, as the real
// component does, so a sink's CallBack must not call back into it.

#include "Hardware/IBrenixTessaryC.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class ScriptedTessaryC final : public IBrenixTessaryC {
public:
    ScriptedTessaryC() = default;
    // Waits for a delivery still running.
    ~ScriptedTessaryC() override;

    void SetSinkAndInitialize(IHardwareEventSinkC* sink) override;
    std::int32_t HandleForLocation(std::int32_t location) override;
    bool FindDevice(std::int32_t moduleHandle) override;
    bool SendCommand(const HardwareEvent& command) override;
    // A table of its own, as the real component has (guards itself).
    BlockTableC* DisplayBlocks() override { return &m_blocks; }

    // Any thread.
    void AddModule(std::int32_t location, std::int32_t moduleHandle);
    void RemoveModule(std::int32_t location);
    void Script(const std::vector<HardwareEvent>& events);
    // Starts a thread that delivers the script so far, oldest first (after
    // any delivery still running), and empties the script.
    void Deliver();
    // Joins the delivery thread.
    void WaitUntilDelivered();
    std::vector<HardwareEvent> SentCommands();
    void ClearSentCommands();

private:
    std::mutex m_lock;
    IHardwareEventSinkC* m_sink = nullptr;
    std::map<std::int32_t, std::int32_t> m_modules; // location -> handle
    std::vector<HardwareEvent> m_script;
    std::vector<HardwareEvent> m_sent;
    std::thread m_delivery;
    BlockTableC m_blocks;
};

#pragma once
// The hardware event queue: the bridge between the hardware-event component,
// whose module threads deliver the control surface's input, and the GUI
// thread. It is the component's event sink and queues every event as it
// comes; once per main-loop pass the pump turns the queue into command item
// lists for the input processor (fader pots merged per fader, wheel steps
// summed per wheel), logs module arrivals and removals and passes them on to
// the workspace and fader-wing managers. It also keeps the targets of the
// twelve motorised faders of the fader module (location -4) and sends them
// when one changed.
//
// Locking: the tracked lock "TessaryWrapperC" guards the queue only.
// CallBack (any thread) holds it while appending one event; the pump holds
// it only while taking one out, so the module threads keep appending while
// the pump works (events appended meanwhile are handled in the same pump).
// Everything else runs on the GUI thread without a lock.
//
// Events are outside input: an unknown event kind or device kind, a key id
// outside the key table and a fader index outside 1..12 are dropped.

#include "Common/TrackedMutexC.h"
#include "Hardware/HardwareEvent.h"
#include "Hardware/IBrenixTessaryC.h"
#include "Hardware/IHardwareEventSinkC.h"
#include "Console/Input/ISurfaceEventTargetsC.h"
#include "Platform/Clock.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class TessaryWrapperC final : public IHardwareEventSinkC {
public:
    static constexpr int MOTOR_FADER_COUNT = 12;
    static constexpr std::int32_t UNSET_POSITION = 255;
    static constexpr std::int32_t LAST_OF_SET = static_cast<std::int32_t>(0x80000000u);
    // Key ids of the command lists the pump builds.
    static constexpr int KEY_SLIDER_POSITION = 216;
    static constexpr int KEY_LEVEL_WHEEL = 217;
    static constexpr int KEY_ENCODER_WHEEL = 362;
    static constexpr int KEY_RATE_WHEEL = 370;
    static constexpr int KEY_HAPTIC_LEVEL_WHEEL = 399;
    static constexpr int KEY_HAPTIC_RATE_WHEEL = 400;
    static constexpr int KEY_HAPTIC_ENCODER_WHEEL = 401;
    static constexpr int DEVICE_FADER_WING = 35;
    static constexpr int MODULE_TYPE_BUTTONS = 14;

    // The last event the pump took (for the diagnostics display).
    struct LastEventC {
        std::int32_t location = 0;
        std::int32_t deviceKind = 0;
        std::int32_t eventKind = 0;
        std::int32_t code = 0;
        std::int32_t value = 0;
    };

    // Hands itself to the component as its sink and lets it start. targets
    // and clock stay owned by the caller; null targets drop what the pump
    // makes, a null clock is the system clock.
    TessaryWrapperC(std::unique_ptr<IBrenixTessaryC> component, ISurfaceEventTargetsC* targets,
                    Platform::IClockC* clock);
    // The singleton's form without a component handed in: the scripted
    // stand-in (tests).
    TessaryWrapperC();
    // Deletes the queued events (under the lock, "dtor"), then stops the
    // component.
    ~TessaryWrapperC() override;
    TessaryWrapperC(const TessaryWrapperC&) = delete;
    TessaryWrapperC& operator=(const TessaryWrapperC&) = delete;

    // Created on first use under the lock "TessaryWrapper" ("Instance"),
    // on the scripted stand-in unless Create made it first.
    static TessaryWrapperC* Instance();
    // The singleton on the component given (the console's assembly hands in
    // the real one); the existing one when it was made before.
    static TessaryWrapperC* Create(std::unique_ptr<IBrenixTessaryC> component, Platform::IClockC* clock);
    static void Shutdown();

    // Any thread: queues a copy of the event. A double tap becomes a down
    // edge except on the keys that preview.
    void CallBack(std::int32_t moduleHandle, std::int32_t location, std::int32_t deviceKind,
                  std::int32_t eventKind, std::int32_t code, std::int32_t value) override;
    // Forwards the component's message to the framework log.
    void Log(const char* text) override;

    // GUI thread, once per pass.
    void PumpCallbackMessages();
    // GUI thread, every fourth pass: sends the twelve motorised-fader
    // positions when one changed and the fader module is there.
    void PeriodicRefresh();
    // A motorised-fader target (index 0..11; others are ignored).
    void SetFaderPosition(int index, std::int32_t position);

    std::int32_t GetDeviceHandle(std::int32_t location);
    bool IsLocationOnline(std::int32_t location);
    bool IsDeviceKnown(std::int32_t moduleHandle);

    void SetTargets(ISurfaceEventTargetsC* targets);
    IBrenixTessaryC& GetComponent() { return *m_component; }
    ChangeSetC& GetChangeSet() { return m_changeSet; }
    const LastEventC& GetLastEvent() const { return m_lastEvent; }
    std::uint32_t GetPumpIntervalMs() const { return m_pumpInterval; }
    std::int32_t GetFaderPosition(int index) const;
    // The number of events waiting (takes the lock).
    std::size_t QueuedEventCount();

private:
    struct FaderPotC {
        std::int32_t moduleHandle;
        std::int32_t deviceKind;
        std::int32_t code;
        std::int32_t value;
    };
    struct WheelC {
        std::int32_t deviceKind;
        std::int32_t code;
        std::int16_t sum;
    };

    void HandleDeviceDiscovered(const HardwareEvent& event);
    void HandleDeviceDisconnected(const HardwareEvent& event);
    void HandleKey(const HardwareEvent& event);
    void QueueWheels(const std::vector<WheelC>& wheels, bool haptic);
    void QueueFaderPots(const std::vector<FaderPotC>& pots);

    ChangeSetC m_changeSet{false, true};
    std::unique_ptr<IBrenixTessaryC> m_component;
    ISurfaceEventTargetsC* m_targets;
    Platform::IClockC* m_clock;
    LastEventC m_lastEvent;
    TrackedMutexC m_queueLock{"TessaryWrapperC"};
    std::deque<HardwareEvent> m_queue; // guarded by m_queueLock
    std::array<std::int32_t, MOTOR_FADER_COUNT> m_faderPositions;
    std::array<bool, MOTOR_FADER_COUNT> m_faderToSend{};
    bool m_faderDirty = true;
    bool m_faderSent = false;
    std::uint32_t m_pumpStart;
    std::uint32_t m_pumpInterval = 0;
};

#pragma once
// The thread of one described module: it owns the module's port, turns the
// module's switch, fader, encoder and haptic-wheel reports into
// HardwareEvents (delivered through the manager), carries out the commands
// the command thread queues for it, keeps the module's clock set (every
// 60 s), refreshes three-contact switches (every 10 s), tracks double taps
// and programs the detents of haptic encoders (re-sent at most every 200 ms
// while unconfirmed). The network power board gets the minimal form, which
// only logs what the module sends and takes its commands off the queue.
//
// All times come from the injected clock. Tests drive the steps directly
// (Start, Step with the non-blocking wait); Run is the thread body.
//
// Every number a module or a command carries is bounded by the type's sizes
// before it indexes a table (LED indexes by the type's LED count, encoder
// indexes of register replies by its haptic encoders, faders by 32 targets).

#include "Hardware/HardwareEvent.h"
#include "Hardware/ModuleTypes.h"
#include "Platform/Clock.h"

#include <array>
#include <cstdint>
#include <functional>

class BlockTableC;
class ModuleInfo;

class ModuleThreadC {
public:
    enum class FormE { FULL, MINIMAL };
    struct ServicesC {
        std::function<void(const HardwareEvent&)> deliver;
        Platform::IClockC* clock = nullptr;
        BlockTableC* blocks = nullptr;
    };
    // What Wait returns.
    enum WaitE { WAIT_STOP = -1, WAIT_FRAME_OR_DUE = 0, WAIT_COMMANDS = 1, WAIT_IDLE = 2 };

    static constexpr std::uint32_t WAIT_CEILING_MS = 500;
    static constexpr std::uint32_t CLOCK_RESYNC_MS = 60000;
    static constexpr std::uint32_t SWITCH_REFRESH_MS = 10000;
    static constexpr std::uint32_t PROGRAM_RETRY_MS = 200;
    static constexpr std::uint32_t DOUBLE_CLICK_MS = 500;
    static constexpr std::uint16_t DEFAULT_HAPTIC_RESOLUTION = 2176;
    static constexpr int NOISE_THRESHOLD = 4;
    static constexpr int FREE_MODE_READBACK = 50;
    static constexpr int IMAGE_BYTES = 64;
    static constexpr int MAX_KEY_NUMBER = 128;

    ModuleThreadC(ModuleInfo& slot, FormE form, ServicesC services);

    // The thread body: Start, then steps until stopped or the link is lost.
    void Run();

    void Start();
    // One pass of the main loop; false when the thread is to end. blocking
    // false: returns at once when nothing is waiting.
    bool Step(bool blocking);
    // eventBlockingProcessDeviceInput.
    int Wait(bool resetReceiver, bool blocking);

    void HandleFrame();
    void HandleCommand(const HardwareEvent& command);

    const std::array<std::uint8_t, IMAGE_BYTES>& LedImage() const { return m_ledImage; }
    std::uint8_t FaderTarget(int fader) const { return m_faderTargets[fader]; }
    bool ProgramPending(int encoder) const { return m_haptics[encoder].pending; }
    std::uint32_t DoubleTapPeriod(int key) const { return m_doubleTapPeriods[key]; }

private:
    struct HapticC {
        std::uint16_t resolution = DEFAULT_HAPTIC_RESOLUTION;
        int requestedDetents = 0;
        int activeDetents = 0;
        int magnitude = 0;
        std::uint16_t width = 0;
        bool pending = true;
        bool modeChangeRequested = false;
        std::uint16_t lastCounter = 0;
        std::uint16_t lastReported = 0;
        bool button = false;
        std::uint32_t lastProgramTime = 0;
    };

    void Send(std::int32_t kind, std::int32_t code, std::int32_t value);
    void SetModuleClock();
    void LinkLost();
    void RunCommands();
    void SwitchRefresh();
    void ModeChanges();
    void Program(int encoder);
    void UpdateLed(const HardwareEvent& command);
    void DisplayBlock(const HardwareEvent& command);
    void HandleSwitches();
    void HandleFaders();
    void HandleEncoderDeltas(bool sixteenBit);
    void HandleResolutions();
    void HandleHapticState();
    void HandleRegisterReply();
    int KeyNumber(int switchNumber) const;
    const char* TypeName() const;

    ModuleInfo& m_slot;
    FormE m_form;
    ServicesC m_services;
    const ModuleTypes::TypeC& m_type;
    ModuleTypes::ParametersC m_parameters;
    std::int32_t m_eventLocation;
    std::array<std::uint8_t, IMAGE_BYTES> m_ledImage{};
    std::array<std::uint8_t, ModuleTypes::SWITCH_COUNT / 8> m_switchImage{};
    std::array<std::uint32_t, MAX_KEY_NUMBER + 1> m_doubleTapPeriods{};
    // No key yet: a first press of key 0 is not a double tap.
    static constexpr int NO_KEY = -1;
    int m_lastPressed = NO_KEY;
    int m_lastReleased = NO_KEY;
    int m_lastEdge = HardwareEvent::EDGE_UP;
    std::uint32_t m_lastPressTime = 0;
    std::array<std::uint8_t, 48> m_faderReported{};
    std::array<std::uint8_t, ModuleTypes::MAX_FADER_TARGETS + 1> m_faderTargets{};
    std::array<std::uint16_t, ModuleTypes::MAX_PLAIN_ENCODERS> m_plainResolutions{};
    std::array<HapticC, ModuleTypes::MAX_HAPTICS> m_haptics{};
    int m_accumulator = 0;
};

#pragma once
// MIDI Show Control (lighting command format) over the gateways' raw MIDI:
// received GO, STOP, RESUME, TIMED_GO, LOAD, SET, FIRE, ALL_OFF, RESTORE,
// RESET and GO_OFF messages become show-control actions fired through the
// engine; the console's reported cue go, stop and resume and macro fires
// are transmitted as GO, STOP, RESUME and FIRE. The engine's one handler of
// type 2: created with it, configured from the show's system settings on
// every change, belongs to no list. Used under the context lock.

#include <cstdint>

#include "BrenixFramework/ShowControl/ShowControlHandlerC.h"

class MscHandlerC : public ShowControlHandlerC {
public:
    static constexpr int BUFFER_SIZE = 64;
    static constexpr std::int32_t ALL_CALL = 0x7F;

    struct SettingsC {
        bool transmitEnabled = true;
        bool receiveEnabled = true;
        std::int32_t transmitDevice = 1;
        std::int32_t receiveDevice = 1;
        std::int32_t transmitStream = 1;
        // Bit n - 1 for each MIDI RAW IN stream n to listen to.
        std::uint32_t receiveStreams = ~0u;
    };

    MscHandlerC(IShowControlSinkC& sink, IShowCtrlCallback* callback);

    void Configure(const SettingsC& settings) { m_settings = settings; }
    const SettingsC& Settings() const { return m_settings; }

    // Word 0: the receive streams; word 1: the transmit stream.
    void GetInputMask(ShowControlInputMask& mask) override;
    // Receive: fires the action of a message for this device (or all call).
    void MidiData(const std::uint8_t* data, int length) override;
    // Transmit (only with transmit on and the echo flag set).
    void ActionPerformed(const ShowControlAction& action, bool echo) override;

    // The Q number text of a value in hundredths (525 "5.25", 520 "5.2",
    // 505 "5.05", 500 "5") written at out; the number of bytes written (at
    // most 13).
    static int NumberText(std::int32_t hundredths, std::uint8_t* out);
    // A cue field (Q number or Q list) as hundredths; -1 when absent.
    static std::int32_t ReadCueField(const std::uint8_t* data, int length);

private:
    SettingsC m_settings;
    std::uint8_t m_buffer[BUFFER_SIZE] = {};
    int m_length = 0;
};

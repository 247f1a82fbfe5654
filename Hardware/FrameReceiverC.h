#pragma once
// The receive machine that cuts frames out of a module's byte stream, one
// byte per Feed:
//   states 0..5 expect the magic's characters in turn; a mismatch goes back
//   to state 0 and the byte is not looked at again (so "QQelUSB" does not
//   synchronise);
//   state 16 takes the length; state 17 stores the rest and sums it; a store
//   at position 37 or beyond drops the frame silently; when the last byte
//   arrived, a non-zero sum (BAD_CHECKSUM) or a version above 1
//   (BAD_VERSION) resets the machine, else the frame is COMPLETE;
//   while a complete frame waits, bytes are consumed without effect until the
//   owner calls Reset.
// Payload bytes are read through Payload(i), which gives 0 beyond the
// received frame, so handlers never read outside it. Not thread-safe: the
// thread that owns the port owns its receiver.

#include "Hardware/ModuleFrame.h"

#include <array>
#include <cstdint>

class FrameReceiverC {
public:
    enum class ResultE { CONSUMED, COMPLETE, BAD_CHECKSUM, BAD_VERSION };

    ResultE Feed(std::uint8_t byte);
    void Reset();

    bool IsComplete() const { return m_state == STATE_COMPLETE; }
    std::uint8_t Type() const { return m_buffer[ModuleFrame::POS_TYPE]; }
    // Payload byte i (0 beyond the frame).
    std::uint8_t Payload(std::size_t i) const;
    // Payload length as the length byte gives it (0 when shorter than a head).
    std::size_t PayloadSize() const;
    // The p0..p3 head as one number (printed in brackets by the log lines).
    std::uint32_t HeadValue() const;
    ModuleFrame::SerialC Serial() const;

private:
    static constexpr int STATE_LENGTH = 16;
    static constexpr int STATE_BODY = 17;
    static constexpr int STATE_COMPLETE = 32;

    int m_state = 0;
    std::size_t m_position = 0;
    std::size_t m_remaining = 0;
    std::uint8_t m_sum = 0;
    std::array<std::uint8_t, ModuleFrame::RECEIVE_SIZE> m_buffer{};
};

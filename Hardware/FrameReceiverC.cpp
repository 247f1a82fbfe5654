/*
 * Synchronises on the magic, then collects as many bytes as the length byte announces and accepts
 * them if they sum to zero modulo 256. A rejected frame resets the machine at once, while a
 * complete one stays until the owner calls Reset. The accessors read the buffer directly, so their
 * values describe a frame only after Feed has returned COMPLETE.
 */
#include "Hardware/FrameReceiverC.h"

FrameReceiverC::ResultE FrameReceiverC::Feed(std::uint8_t byte)
{
    if (m_state >= 0 && m_state < static_cast<int>(ModuleFrame::MAGIC_SIZE)) {
        if (byte == static_cast<std::uint8_t>(ModuleFrame::MAGIC[m_state]))
            m_state = m_state + 1 == static_cast<int>(ModuleFrame::MAGIC_SIZE) ? STATE_LENGTH : m_state + 1;
        else
            m_state = 0;
        return ResultE::CONSUMED;
    }
    if (m_state == STATE_LENGTH) {
        m_buffer[0] = byte;
        m_position = 0;
        m_remaining = byte;
        m_sum = 0;
        m_state = STATE_BODY;
        // A zero length must not reach the body state, where decrementing the unsigned count would
        // wrap round.
        if (m_remaining == 0)
            Reset();
        return ResultE::CONSUMED;
    }
    if (m_state != STATE_BODY)
        return ResultE::CONSUMED;
    // Moved on before the store, so the body starts at index 1, behind the length byte.
    if (++m_position >= ModuleFrame::RECEIVE_SIZE) {
        Reset();
        return ResultE::CONSUMED;
    }
    m_buffer[m_position] = byte;
    m_sum = static_cast<std::uint8_t>(m_sum + byte);
    if (--m_remaining > 0)
        return ResultE::CONSUMED;
    // Body bytes 05 01 FA add up to 0x100, which is 0 in eight bits, and pass.
    if (m_sum != 0) {
        Reset();
        return ResultE::BAD_CHECKSUM;
    }
    if (m_buffer[ModuleFrame::POS_VERSION] > ModuleFrame::HEADER_VERSION) {
        Reset();
        return ResultE::BAD_VERSION;
    }
    m_state = STATE_COMPLETE;
    return ResultE::COMPLETE;
}

// Leaves m_buffer alone; the old bytes stay readable until a new frame overwrites them.
void FrameReceiverC::Reset()
{
    m_state = 0;
    m_position = 0;
    m_remaining = 0;
    m_sum = 0;
}

std::uint8_t FrameReceiverC::Payload(std::size_t i) const
{
    const std::size_t position = ModuleFrame::POS_PAYLOAD + i;
    return position <= m_buffer[ModuleFrame::POS_LENGTH] && position < m_buffer.size() ? m_buffer[position] : 0;
}

std::size_t FrameReceiverC::PayloadSize() const
{
    const std::size_t length = m_buffer[ModuleFrame::POS_LENGTH];
    return length > ModuleFrame::HEAD_SIZE ? length - ModuleFrame::HEAD_SIZE : 0;
}

std::uint32_t FrameReceiverC::HeadValue() const
{
    // Lowest byte first: 78 56 34 12 gives 0x12345678. The top byte is widened before the shift to
    // keep it out of an int's sign bit.
    return Payload(0) | (Payload(1) << 8) | (Payload(2) << 16) | (static_cast<std::uint32_t>(Payload(3)) << 24);
}

ModuleFrame::SerialC FrameReceiverC::Serial() const
{
    ModuleFrame::SerialC serial{};
    const std::size_t length = m_buffer[ModuleFrame::POS_LENGTH];
    for (std::size_t i = 0; i < serial.size(); ++i)
        serial[i] = ModuleFrame::POS_SERIAL + i <= length ? m_buffer[ModuleFrame::POS_SERIAL + i] : 0;
    return serial;
}

/*
 * Builds, sends, receives and walks a length-prefixed run of records held in one vector. The first
 * four octets are the total, which the other operations use as their bound. One position serves
 * both sending and receiving, so a buffer does one or the other until it is cleared, while walking
 * keeps its position with the caller.
 */
#include "BrenixFramework/MultiConsole/CommandRecordBufferC.h"

#include <cstring>
#include <limits>

namespace {

std::uint32_t ReadWord(const std::uint8_t* at)
{
    // Records follow each other without padding, so a length may sit at an unaligned address;
    // copying avoids a misaligned read.
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WriteWord(std::uint8_t* at, std::uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

} // namespace

std::uint32_t CommandRecordBufferC::total() const
{
    return m_data.size() < 4 ? 4u : ReadWord(m_data.data());
}

bool CommandRecordBufferC::appendRecord(const std::uint8_t* record, std::uint32_t length)
{
    if (record == nullptr || length == 0) {
        return false;
    }
    const std::uint64_t old = total();
    // Summed in 64 bits so it cannot wrap. On an empty buffer a record of 10 gives 4 + 4 + 10 =
    // 18: its length at 4, its octets from 8.
    const std::uint64_t grown = old + 4 + length;
    if (grown > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    // Growing may move the storage, so pointers from nextRecord or nextPiece do not outlive an
    // append.
    m_data.resize(static_cast<std::size_t>(grown));
    WriteWord(m_data.data() + old, length);
    std::memcpy(m_data.data() + old + 4, record, length);
    WriteWord(m_data.data(), static_cast<std::uint32_t>(grown));
    return true;
}

const std::uint8_t* CommandRecordBufferC::nextRecord(std::uint32_t& position, std::uint32_t& length) const
{
    if (m_data.empty()) {
        return nullptr;
    }
    // A buffer still being received is walked only as far as it arrived.
    const std::uint64_t end = std::min<std::uint64_t>(total(), m_data.size());
    std::uint64_t at = position == 0 ? 4u : position;
    if (at + 4 > end) {
        return nullptr;
    }
    const std::uint32_t size = ReadWord(m_data.data() + at);
    // A huge length cannot wrap this 64-bit sum. On refusal the caller's position and length stay
    // as they were.
    if (at + 4 + size > end) {
        return nullptr;
    }
    length = size;
    position = static_cast<std::uint32_t>(at + 4 + size);
    return m_data.data() + at + 4;
}

void CommandRecordBufferC::clear()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_position = 0;
    m_processed = false;
}

// Length goes in as the most wanted and comes out as the amount given: with a total of 18 and
// requests for 10, the pieces are 10, then 8, then null. The first piece carries the total.
const std::uint8_t* CommandRecordBufferC::nextPiece(std::uint32_t& length)
{
    if (m_data.empty() || length == 0 || m_position >= total()) {
        return nullptr;
    }
    const std::uint32_t left = total() - m_position;
    length = std::min(length, left);
    const std::uint8_t* piece = m_data.data() + m_position;
    m_position += length;
    return piece;
}

bool CommandRecordBufferC::appendPiece(const std::uint8_t* piece, std::uint32_t length)
{
    if (piece == nullptr || length == 0) {
        return false;
    }
    if (m_data.empty()) {
        if (length < 4) {
            Assert("Cannot get size prefix!");
            return false;
        }
        const std::uint32_t announced = ReadWord(piece);
        // The first piece must hold the whole prefix and nothing beyond the announced total. As
        // length is at least 4 here, so is the total.
        if (announced < length || announced > MAX_TOTAL) {
            Assert("Invalid data size!");
            return false;
        }
        m_data.assign(piece, piece + length);
        // Full size is set at once, so later pieces are copied into place and m_position alone
        // tells how much has arrived.
        m_data.resize(announced);
        m_position = length;
        return true;
    }
    // A complete buffer refuses quietly, since this is how the caller learns that the piece
    // belongs to what follows.
    if (m_position >= total()) {
        return false;
    }
    if (length > total() - m_position) {
        Assert("Piece runs past the announced size!");
        return false;
    }
    std::memcpy(m_data.data() + m_position, piece, length);
    m_position += length;
    return true;
}

void CommandRecordBufferC::Assert(const char* text) const
{
    if (m_assert) {
        m_assert(text);
    }
}

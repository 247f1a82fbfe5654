#pragma once
// Bounds-checked reading of little-endian fields, as the older network line
// writes them. Every read checks that its bytes lie inside the length given
// at construction; the first read that does not fit fails the reader, and
// every later read then fails too and yields zero, so a parser may read its
// fields and test Ok() once.

#include <cstddef>
#include <cstdint>

namespace Wyre2 {

class LittleEndianReaderC {
public:
    // Null data reads as empty.
    LittleEndianReaderC(const uint8_t* data, size_t length) : m_data(data), m_length(data == nullptr ? 0 : length) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    // Moves past count bytes; false (and failed) when fewer remain.
    bool Skip(size_t count) { return Take(count) != nullptr; }

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_ok ? m_length - m_position : 0; }

private:
    const uint8_t* Take(size_t count);

    const uint8_t* m_data;
    size_t m_length;
    size_t m_position = 0;
    bool m_ok = true;
};

} // namespace Wyre2

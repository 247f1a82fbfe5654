#pragma once
// Bounds-checked reading of big-endian fields from a received datagram or
// PDU. Every read checks that its bytes lie inside the length given at
// construction; the first read that does not fit marks the reader failed and
// too short, and every later read then fails too and yields zero values, so
// a parser may read all its fields and test Ok() once at the end. A parser
// that finds a field making no sense calls Fail(), which fails the reader
// without marking it too short.

#include <cstddef>
#include <cstdint>

namespace Platform {

class ByteReaderC {
public:
    // Null data reads as empty.
    ByteReaderC(const uint8_t* data, size_t length) : m_data(data), m_length(data == nullptr ? 0 : length) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U24();
    uint32_t U32();
    // The next count bytes (and moves past them), or null when fewer remain.
    const uint8_t* Take(size_t count);
    void Fail() { m_ok = false; }

    bool Ok() const { return m_ok; }
    // True when the reader failed because a read ran past the end (not
    // through Fail()).
    bool TooShort() const { return m_tooShort; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_ok ? m_length - m_position : 0; }

private:
    const uint8_t* m_data;
    size_t m_length;
    size_t m_position = 0;
    bool m_ok = true;
    bool m_tooShort = false;
};

} // namespace Platform

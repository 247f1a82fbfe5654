#pragma once
// Bounds-checked reading of an SLP datagram. Every read checks that the
// bytes lie inside the limit given at construction; the first read that
// does not fit (or a string with a zero byte) marks the reader failed, and
// every later read then fails too and yields zero or empty values, so a
// parser may read a whole body and test Ok() once.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

class SlpReaderC {
public:
    SlpReaderC(const uint8_t* data, size_t limit) : m_data(data), m_limit(limit) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U24();
    uint32_t U32();
    // A 16-bit length and that many bytes.
    std::string String();
    // A string whose length has already been read.
    std::string Bytes(size_t length);
    void Skip(size_t length);
    // Marks the reader failed (a field that does not make sense).
    void Fail() { m_ok = false; }

    bool Ok() const { return m_ok; }
    bool TooShort() const { return m_tooShort; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_ok ? m_limit - m_position : 0; }

private:
    // True when length more bytes lie inside the limit; otherwise fails.
    bool Take(size_t length);

    const uint8_t* m_data;
    size_t m_limit;
    size_t m_position = 0;
    bool m_ok = true;
    bool m_tooShort = false;
};

} // namespace Platform

#pragma once
// Bounds-checked reading of a multi-console payload: little-endian 32-bit
// integers, doubles, bytes and zero-terminated texts. Every read checks that
// its bytes lie inside the payload; the first that does not fit fails the
// reader, and every later read fails too (yielding zero or null), so a
// parser may read its fields and test Ok() once. A text must end in its
// zero byte inside the payload.
//
// Not thread-safe: one owner at a time.

#include <cstdint>
#include <string>

class PayloadReaderC {
public:
    PayloadReaderC(const std::uint8_t* data, int size)
        : m_data(data), m_size(data == nullptr || size < 0 ? 0 : size)
    {
    }
    std::uint8_t U8();
    std::int32_t I32();
    double F64();
    // The text at the position (and moves past its zero byte); null when no
    // zero byte lies inside the payload.
    const char* Text();
    // The next count bytes, or null when fewer remain.
    const std::uint8_t* Take(int count);
    void Fail() { m_ok = false; }
    bool Ok() const { return m_ok; }
    int Position() const { return m_position; }
    int Remaining() const { return m_ok ? m_size - m_position : 0; }

private:
    const std::uint8_t* m_data;
    int m_size;
    int m_position = 0;
    bool m_ok = true;
};

// Appends little-endian fields to a byte string.
class PayloadWriterC {
public:
    void U8(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void I32(std::int32_t value);
    void F64(double value);
    // The text and its zero byte (an absent text as the zero byte alone).
    void Text(const char* text);
    void Bytes(const void* data, int size);
    const std::string& Result() const { return m_bytes; }

private:
    std::string m_bytes;
};

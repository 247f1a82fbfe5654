#pragma once
// A two-byte code of a cyan, magenta, yellow triple in which at least one
// component is 0. The low bits of the two bytes select the layout
// c = ((b1 & 1) << 1) | (b0 & 1); the other seven bits of each byte are the
// two non-zero components (even values 0 to 254):
//   c = 0: cyan b0, magenta b1, yellow 0
//   c = 1: cyan b0, magenta 0,  yellow b1
//   c = 2: cyan 0,  magenta b0, yellow b1
//   c = 3: invalid

#include <cstdint>

#include "ShowDataObjects/Fixtures/ColorTypes.h"

class TinyCMY {
public:
    static constexpr const char* INVALID_STREAM_TEXT = "Streamed invalid TinyCMY";
    static constexpr const char* INVALID_DECODE_TEXT = "Attempted to decode invalid TinyCMY";

    TinyCMY() = default;
    TinyCMY(std::uint8_t b0, std::uint8_t b1) : m_b0(b0), m_b1(b1) {}

    std::uint8_t First() const { return m_b0; }
    std::uint8_t Second() const { return m_b1; }
    int Layout() const { return ((m_b1 & 1) << 1) | (m_b0 & 1); }
    bool IsValid() const { return Layout() != 3; }

    // The triple of the two bytes; false (triple unchanged) for layout 3,
    // whose failure text is INVALID_DECODE_TEXT.
    static bool Decode(std::uint8_t b0, std::uint8_t b1, ColorTriple& triple);
    bool Decode(ColorTriple& triple) const { return Decode(m_b0, m_b1, triple); }

    // The code of a triple with at least one zero component (each non-zero
    // component loses its low bit); false when no component is 0.
    static bool Encode(const ColorTriple& triple, TinyCMY& code);

private:
    std::uint8_t m_b0 = 0;
    std::uint8_t m_b1 = 0;
};

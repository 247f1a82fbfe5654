#pragma once
// Packs a byte block into the LZW stream described in LzwFormat.h.
// An encoder keeps only its string table between calls (about 100 KB: create
// it on the heap or keep one around rather than on a small thread stack); one
// instance must not be used by two threads at once.

#include <cstddef>
#include <cstdint>

class LzwEncoderC {
public:
    LzwEncoderC();

    // The most bytes Compress can write for `length` input bytes: 10 bits per
    // input byte plus the end code, in whole bytes.
    static std::size_t MaxCompressedSize(std::size_t length);

    // Packs `length` bytes of `source` into `destination`, which must hold
    // MaxCompressedSize(length) bytes, and returns the packed length (bytes
    // after it, within that size, may have been overwritten). Empty input
    // packs to the end code alone. Returns 0 when `destination` is null, or
    // `source` is null with a non-zero length.
    std::size_t Compress(std::uint8_t* destination, const std::uint8_t* source, std::size_t length);

private:
    // Open-addressed table of the strings assigned since the last clear,
    // keyed by (prefix code << 8 | last byte) + 1 (0 marks a free slot).
    // A string's home slot is its prefix code XOR a fixed value per last
    // byte, so a lookup costs one XOR on the path from one byte to the next.
    static constexpr unsigned HASH_BITS = 14;
    static constexpr std::size_t HASH_SIZE = std::size_t{1} << HASH_BITS;
    static constexpr std::size_t MAX_STRINGS = 1024;

    void ClearTable();

    std::uint32_t m_keys[HASH_SIZE];
    std::uint16_t m_codes[HASH_SIZE];
    std::uint16_t m_usedSlots[MAX_STRINGS]; // slots filled since the last clear
    std::size_t m_usedCount;
};

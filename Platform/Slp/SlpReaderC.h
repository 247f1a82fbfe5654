#pragma once
// Bounds-checked reading of an SLP datagram: the big-endian fields of
// ByteReaderC and SLP's strings. A string with a zero byte fails the reader
// (without marking it too short).

#include "Platform/ByteReaderC.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

class SlpReaderC : public ByteReaderC {
public:
    using ByteReaderC::ByteReaderC;

    // A 16-bit length and that many bytes.
    std::string String();
    // A string whose length has already been read.
    std::string Bytes(size_t length);
    void Skip(size_t length) { Take(length); }
};

} // namespace Platform

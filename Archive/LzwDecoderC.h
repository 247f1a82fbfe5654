#pragma once
// Unpacks the LZW stream described in LzwFormat.h into a bounded buffer.
// A decoder keeps only its string table between calls; one instance must not
// be used by two threads at once (separate instances are independent).

#include <cstddef>
#include <cstdint>

class LzwDecoderC {
public:
    // Negative results of Decompress.
    enum Error : std::int64_t {
        ERROR_ARGUMENT = -1,     // null source or destination where bytes are needed
        ERROR_OUTPUT_FULL = -2,  // the unpacked data would not fit in the destination
        ERROR_TRUNCATED = -3,    // the source ended before the end code
        ERROR_BAD_CODE = -4,     // a code that is not yet assigned, or a string where a single byte must stand
    };

    LzwDecoderC();

    // Unpacks the stream of `sourceLength` bytes at `source` into at most
    // `destinationCapacity` bytes at `destination`, up to the end code. Returns
    // the unpacked length, or a negative Error; it never reads or writes
    // outside the two buffers (on an error the destination holds the part
    // unpacked so far). Bytes after the end code are ignored.
    std::int64_t Decompress(std::uint8_t* destination, std::size_t destinationCapacity,
                            const std::uint8_t* source, std::size_t sourceLength);

private:
    // Each assigned string is a run of bytes already unpacked: where it starts
    // in the destination and how long it is.
    struct StringEntry {
        std::size_t offset;
        std::size_t length;
    };

    static constexpr std::size_t TABLE_SIZE = 1024;

    StringEntry m_strings[TABLE_SIZE];
};

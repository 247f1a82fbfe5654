// Unpacks arbitrary bytes as an LZW stream into bounded buffers, and packs
// the same bytes and unpacks them again, which must give them back exactly.
#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool IsDecoderError(std::int64_t result)
{
    return result == LzwDecoderC::ERROR_ARGUMENT || result == LzwDecoderC::ERROR_OUTPUT_FULL
        || result == LzwDecoderC::ERROR_TRUNCATED || result == LzwDecoderC::ERROR_BAD_CODE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto encoder = std::make_unique<LzwEncoderC>();
    static const auto decoder = std::make_unique<LzwDecoderC>();

    // Arbitrary input as a stream: a length within the buffer or an error.
    std::vector<std::uint8_t> out(64 * 1024);
    const std::int64_t result = decoder->Decompress(out.data(), out.size(), data, size);
    if (result > static_cast<std::int64_t>(out.size()) || (result < 0 && !IsDecoderError(result)))
        std::abort();
    // A smaller buffer gives the same answer while the data fits, else "full".
    if (result > 0) {
        std::vector<std::uint8_t> tight(static_cast<std::size_t>(result));
        if (decoder->Decompress(tight.data(), tight.size(), data, size) != result)
            std::abort();
        if (std::memcmp(tight.data(), out.data(), tight.size()) != 0)
            std::abort();
        tight.pop_back();
        if (decoder->Decompress(tight.data(), tight.size(), data, size) != LzwDecoderC::ERROR_OUTPUT_FULL)
            std::abort();
    }

    // Round trip of the input itself.
    std::vector<std::uint8_t> packed(LzwEncoderC::MaxCompressedSize(size));
    const std::size_t packedLength = encoder->Compress(packed.data(), data, size);
    if (packedLength == 0 || packedLength > packed.size())
        std::abort();
    std::vector<std::uint8_t> unpacked(size);
    if (decoder->Decompress(unpacked.data(), unpacked.size(), packed.data(), packedLength)
        != static_cast<std::int64_t>(size))
        std::abort();
    if (size > 0 && std::memcmp(unpacked.data(), data, size) != 0)
        std::abort();
    return 0;
}

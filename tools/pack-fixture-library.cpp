// Packs a fixture library text into the LZW stream of "fixture.lib".
//   pack-fixture-library <text> <packed>
// Built and run by tools/pack-fixture-library.

#include "Archive/LzwEncoderC.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

// Reads the whole text into memory, compresses it in one call and writes the result, returning 2
// for wrong usage and 1 for a failed step.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <text> <packed>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<unsigned char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The packed length is unknown until Compress returns, so the buffer takes the maximum size
    // and only the first length bytes are written.
    std::vector<unsigned char> packed(LzwEncoderC::MaxCompressedSize(text.size()));
    auto encoder = std::make_unique<LzwEncoderC>();
    const std::size_t length = encoder->Compress(packed.data(), text.data(), text.size());
    // A length of 0 means failure. Stopping before the output is opened keeps an existing packed
    // file from being truncated.
    if (length == 0) {
        std::fprintf(stderr, "packing failed\n");
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(length));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu bytes packed into %zu\n", argv[2], text.size(), length);
    return 0;
}

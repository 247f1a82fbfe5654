// Reads arbitrary bytes as a show filter received from another console. The
// read must stay within the bytes (the copy is exactly the input's length);
// no bytes must change nothing; otherwise the flags the bytes hold and the
// open flag (the last byte) must be what was read, the flags beyond them
// kept, and the packed form must read back to the same filter.

#include "Console/Core/ShowFilter.h"
#include "fuzz/support/FuzzEnvironment.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

void Check(bool condition, const char* what) { FuzzSupport::FuzzCheck(condition, "show_filter_bytes", what); }

std::string Text(const ShowFilter& filter) { return filter.ToText().get(); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("show_filter");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) {
        return 0;
    }
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size == 0 ? 1 : size]);
    if (size > 0) {
        std::memcpy(bytes.get(), data, size);
    }
    // Start from a filter whose flags alternate, so kept flags show.
    ShowFilter filter;
    for (int flag = 0; flag < ShowFilter::SFF_COUNT; flag += 2) {
        filter.SetFlag(flag, true);
    }
    const std::string before = Text(filter);
    const bool read = filter.FromBytes(size == 0 ? nullptr : bytes.get(), static_cast<unsigned>(size));
    if (size == 0) {
        Check(!read && Text(filter) == before, "no bytes changed the filter");
        return 0;
    }
    Check(read, "bytes were refused");
    const std::size_t flagBytes = std::min<std::size_t>(size - 1, ShowFilter::SFF_COUNT);
    for (int flag = 0; flag < ShowFilter::SFF_COUNT; ++flag) {
        const bool expected = static_cast<std::size_t>(flag) < flagBytes ? bytes[static_cast<std::size_t>(flag)] != 0
                                                                          : flag % 2 == 0;
        Check(filter.IsFlagSet(flag) == expected, "a flag is not what the bytes hold");
    }
    Check(filter.m_OpenFlag == (bytes[size - 1] != 0), "the open flag is not the last byte");

    std::size_t packedSize = 0;
    const auto packed = filter.ToBytes(&packedSize);
    const ShowFilter again(packed.get(), static_cast<unsigned>(packedSize));
    Check(Text(again) == Text(filter), "the packed form did not read back");
    for (int type = -1; type <= 33; ++type) {
        filter.GetFlag(type);
    }
    return 0;
}

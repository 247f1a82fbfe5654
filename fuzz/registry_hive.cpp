// Feeds arbitrary bytes to the registry store's hive file reader. A hive
// that reads must write back to a text that reads to the same hive (the
// store rewrites the whole file on every change). The sanitizers catch any
// read outside the input; a broken round trip aborts.

#include "Platform/RegistryHive.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Platform::RegistryHiveC hive;
    if (!Platform::ParseRegistryHive(text, hive)) {
        if (!hive.Keys().empty()) {
            std::fprintf(stderr, "a refused hive kept keys\n");
            std::abort();
        }
        return 0;
    }
    const std::string written = hive.Format();
    Platform::RegistryHiveC again;
    if (!Platform::ParseRegistryHive(written, again) || again.Format() != written) {
        std::fprintf(stderr, "hive round trip broken\n");
        std::abort();
    }
    return 0;
}

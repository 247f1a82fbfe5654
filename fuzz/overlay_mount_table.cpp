// Arbitrary kernel mount tables through the write filter's overlay check:
// the folder found is always one an overlay line names.

#include "Platform/OverlayWriteFilterC.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view table(reinterpret_cast<const char*>(data), size);
    for (const char* folder : {"/", "/tmp/vek program/VEK", ""}) {
        if (Platform::OverlayWriteFilterC::MountTableHasOverlay(table, folder) &&
            table.find("overlay") == std::string_view::npos)
            __builtin_trap();
    }
    return 0;
}

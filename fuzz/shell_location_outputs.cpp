// Arbitrary texts through the general tab's location parser and the
// display-output parser: no crash; a parsed location formats into at most
// 17 characters and parses back to itself; parsed outputs are connected or
// show a mode, and a refused text leaves none and says why.

#include "Platform/DisplayConfig.h"
#include "XPE/Qel_Launch/GeneralTab.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const GeneralTab::LatLongC location = GeneralTab::ParseLatLong(text);
    const std::string formatted = GeneralTab::FormatLatLong(location);
    constexpr std::size_t LONGEST = 17;
    if (formatted.size() > LONGEST)
        __builtin_trap();
    const GeneralTab::LatLongC again = GeneralTab::ParseLatLong(formatted);
    if (again.latDegrees != location.latDegrees || again.latMinutes != location.latMinutes ||
        again.north != location.north || again.longDegrees != location.longDegrees ||
        again.longMinutes != location.longMinutes || again.east != location.east)
        __builtin_trap();

    std::vector<Platform::DisplayOutputC> outputs;
    std::string why;
    if (Platform::ParseXrandrQuery(text, outputs, why)) {
        for (const Platform::DisplayOutputC& output : outputs) {
            if (!output.connected && !output.attached)
                __builtin_trap();
            (void)output.ListedRate(output.width, output.height, 60);
        }
    } else if (!outputs.empty() || why.empty()) {
        __builtin_trap();
    }
    return 0;
}

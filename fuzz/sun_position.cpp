// Takes arbitrary bytes as the console's position text ("LatLong" in
// vek.ini, read as at most 80 characters): the parse must keep latitude
// within 90 degrees and longitude within 180, list only tokens that are in
// the text, and the day's sunrise and sunset at that position must be
// minutes of the day, on any date.

#include "BrenixFramework/ShowControl/SunCalculatorC.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SunCalculatorC sun;
    sun.SetPositionText(text);
    const std::string_view read = text.substr(0, SunCalculatorC::POSITION_TEXT_LIMIT);
    Check(std::fabs(sun.Latitude()) <= 1.5707963267948966 + 1e-12);
    Check(std::fabs(sun.Longitude()) <= 3.141592653589793 + 1e-12);
    for (const std::string& token : sun.DroppedTokens())
        Check(!token.empty() && read.find(token) != std::string_view::npos);

    // A date from the text's length and first byte: every day of a year.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 1 + static_cast<int>((size * 7 + (size > 0 ? data[0] : 0)) % 365);
    local.tm_hour = size % 24;
    local.tm_isdst = -1;
    int sunrise = -1;
    int sunset = -1;
    sun.SunTimes(local, sunrise, sunset);
    Check(sunrise >= 0 && sunrise <= 1439);
    Check(sunset >= 0 && sunset <= 1439);
    return 0;
}

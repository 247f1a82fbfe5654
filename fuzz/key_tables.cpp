// Takes arbitrary bytes as the text of "TambKeyEventTable.def" and of a
// device key table: every entry keeps a name of at most 30 characters
// without blanks.

#include "Hardware/KeyTables.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : KeyTables::ParseKeyEventTable(text))
        if (entry.name.size() > KeyTables::MAX_NAME || entry.name.find(' ') != std::string::npos)
            std::abort();
    for (const auto& entry : KeyTables::ParseDeviceKeyTable(text))
        if (entry.name.size() > KeyTables::MAX_NAME || entry.name.find(' ') != std::string::npos)
            std::abort();
    return 0;
}

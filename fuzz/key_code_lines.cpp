// Takes arbitrary bytes as the text of a device key file and of the
// key-event table, as the shell's hard-key table reads them: every name is
// at most 1023 characters, every entry has an id above 0 and that id's key
// name, and the readable names sort without fault.

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Text/CommandKeywords.h"
#include "XPE/Qel_Launch/KeyCodes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool filled = [] {
        FillCommandKeywords();
        return true;
    }();
    (void)filled;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::set<std::string> names;
    KeyCodes::ReadDeviceKeyNames(text, names);
    for (const std::string& name : names)
        if (name.size() > KeyCodes::MAX_LINE)
            std::abort();
    // The device names of the same text decide which event lines count.
    std::vector<KeyCode> codes;
    KeyCodes::ReadKeyEvents(text, names, codes);
    for (const KeyCode& entry : codes)
        if (entry.code <= 0 || !entry.name || std::strcmp(entry.Name(), GetKeyName(entry.code)) != 0)
            std::abort();
    KeyCodes::FixNames(codes);
    std::sort(codes.begin(), codes.end(), &KeyCodes::LessByName);
    if (!std::is_sorted(codes.begin(), codes.end(), &KeyCodes::LessByName))
        std::abort();
    return 0;
}

// Arbitrary show file names and address texts through the shell's stamp
// and address parsers: no crash; a parsed stamp's key is the name less its
// last 24 characters, and a parsed address reads back to the same value.

#include "XPE/Qel_Launch/NetworkTab.h"
#include "XPE/Qel_Launch/ShowFileScan.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ShowFileInfo info;
    if (const std::optional<std::string> key = ParseShowFileStamp(text, info)) {
        if (key->size() + SHOW_STAMP_TAIL != text.size() || text.compare(0, key->size(), *key) != 0)
            __builtin_trap();
    }
    uint32_t address = 0;
    const QString typed = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (NetworkTab::ParseIPAddress(typed, address)) {
        // Leading zeros are read, so compare by value.
        uint32_t again = 0;
        if (!NetworkTab::ParseIPAddress(NetworkTab::AddressText(address), again) || again != address)
            __builtin_trap();
    }
    return 0;
}

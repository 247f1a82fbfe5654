// Arbitrary "slp.conf" texts through the property reader and the rewrite.
// The rewrite keeps every line that names neither property, in order, and
// holds the new property lines; rewriting its own output changes nothing
// (line ends aside: one '\r' before each '\n' is dropped per pass).

#include "Acn/Discovery/SlpConfFile.h"
#include "Platform/Slp/SlpProperties.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> properties;
    Platform::ParseSlpConfText(text, properties);

    const std::string once = RewriteSlpConfText(text, true, "ACN-DEFAULT", true, "10.0.0.1");
    if (once.find("net.slp.useScopes = ACN-DEFAULT\n") == std::string::npos ||
        once.find("net.slp.interfaces = 10.0.0.1\n") == std::string::npos)
        __builtin_trap();
    const bool plainLineEnds = text.find('\r') == std::string::npos;
    if (plainLineEnds && RewriteSlpConfText(once, true, "ACN-DEFAULT", true, "10.0.0.1") != once)
        __builtin_trap();

    const std::string copied = RewriteSlpConfText(text, false, "", false, "");
    if (plainLineEnds && RewriteSlpConfText(copied, false, "", false, "") != copied)
        __builtin_trap();
    return 0;
}

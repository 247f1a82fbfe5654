#pragma once
// The SLP configuration: the properties of the file "slp.conf" in the
// Windows directory (read once, at the first SLPOpen or SLPGetProperty of
// the process), over built-in defaults, overridden by SLPSetProperty.
// Process-wide, as the client API defines it; guarded by a mutex of its
// own, so any thread may read or set.
//
// The file: one "name = value" per line; lines starting with '#' or ';'
// and lines without '=' are ignored; names and values are trimmed.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Reads the property lines of a configuration text into properties.
void ParseSlpConfText(std::string_view text, std::map<std::string, std::string>& properties);

class SlpProperties {
public:
    // The value, or null for an unknown property. The text stays valid for
    // the life of the process.
    static const char* Get(const char* name);
    static void Set(const char* name, const char* value);
    // Reads "slp.conf" again (test cases point VEK_ROOT elsewhere each).
    static void Reload();

    static std::string Text(const char* name);
    static bool Flag(const char* name);
    // A non-negative number, fallback when missing or not a number.
    static uint32_t Number(const char* name, uint32_t fallback);
    // A comma list of numbers; empty when none is valid.
    static std::vector<uint32_t> Numbers(const char* name);
};

} // namespace Platform

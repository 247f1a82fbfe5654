#pragma once
// The keys and values of one registry root in memory, and their file form.
// Key paths and value names match without regard to case (as on the
// original platform) and keep the case they were created with.
//
// The file (UTF-8 text, LF or CRLF):
//
//     ; vek registry hive
//     [SOFTWARE\QEL\VEK\Shell]
//     "RunOnce"=4:00000000
//     "Version"=1:756e6b6e6f776e00
//
// A key line holds the path in brackets; a value line the name in quotes
// ('\' and '"' escaped with '\'), '=', the type code in decimal, ':' and the
// stored bytes in hexadecimal. Blank lines and lines starting with ';' are
// skipped. Anything else makes the whole file unreadable (ParseRegistryHive
// fails); the store then moves it aside. A plain value type; no lock.

#include "Platform/RegistryStore.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

struct RegistryKeyC {
    std::string path;
    std::vector<std::pair<std::string, RegistryValueC>> values;
};

class RegistryHiveC {
public:
    // Largest file the parser takes.
    static constexpr std::size_t MAX_FILE_BYTES = 16U * 1024U * 1024U;

    // The key of that path, null when missing.
    RegistryKeyC* FindKey(std::string_view path);
    // The key, added when missing (true in added).
    RegistryKeyC& AddKey(std::string_view path, bool& added);
    // The value of that name in the key, null when missing.
    static const RegistryValueC* FindValue(const RegistryKeyC& key, std::string_view name);
    // Sets (or adds) the value of that name in the key.
    static void SetValue(RegistryKeyC& key, std::string_view name, const RegistryValueC& value);
    // Removes the value of that name; false when it is missing.
    static bool RemoveValue(RegistryKeyC& key, std::string_view name);

    const std::vector<RegistryKeyC>& Keys() const { return m_keys; }

    // The file form of the hive.
    std::string Format() const;

private:
    std::vector<RegistryKeyC> m_keys;
};

// Reads the file form into hive (emptied first). False on the first line
// that is neither a key, a value of a key, blank nor a comment, or when the
// text is larger than MAX_FILE_BYTES; hive is then empty.
bool ParseRegistryHive(std::string_view text, RegistryHiveC& hive);

// True when a key path (isKey) or value name can be written to the file
// form: no control characters, and a key path neither empty nor holding ']'.
bool IsStorableRegistryName(std::string_view name, bool isKey);

// True when the two names match without regard to ASCII case.
bool RegistryNamesMatch(std::string_view a, std::string_view b);

} // namespace Platform

#pragma once
// Private-profile (".ini") files with the semantics the console relies on:
//  - a file name without a folder lies in the Windows directory;
//  - sections and keys match case-insensitively, surrounding blanks ignored;
//    the first matching section and the first matching key in it win;
//  - values are trimmed, and one pair of matching surrounding quotes dropped;
//  - lines starting with ';' are comments; CRLF and LF both read;
//  - a write replaces only the key's own line (every other line, comment
//    and blank stays as it was), adds the key at the end of its section, and
//    creates the section and the file on first write.
//
// Both programs share vek.ini: every call takes a process-wide lock and an
// advisory file lock, and a write replaces the file atomically (temporary
// file, then rename), so a crash or power cut never leaves half a file.

#include <string>
#include <string_view>

namespace Platform {

// The mapped path of an ini file name as the profile functions resolve it.
std::string ResolveProfilePath(std::string_view fileName);

// The value of key in section, or defaultValue (trailing blanks removed)
// when the file, the section or the key is missing.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view fileName);

// The value parsed as a decimal integer (leading blanks and sign allowed,
// parsing stops at the first non-digit; no digits gives 0), or defaultValue
// when the key is missing.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName);

// Sets key=value in section. A null key removes the whole section; a null
// value removes the key. Returns false when the file cannot be written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               std::string_view fileName);

} // namespace Platform

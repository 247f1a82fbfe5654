#pragma once
// The shell's settings, registry and log helpers.
//
// SettingValue is one typed setting (the registry's type codes REG_SZ,
// REG_DWORD, REG_MULTI_SZ). Owners keep an array of names and a parallel
// array of records filled with each type and default, then read them:
//  - from an ini file (ReadSettingList; names "Section\Key"; the file name
//    null means "vek.ini" in the Windows directory), with write-back so that
//    every default becomes visible in the file;
//  - from the registry (ReadRegistrySettings; plain value names under a key
//    path, by default "SOFTWARE\QEL\VEK\Shell" of HKEY_LOCAL_MACHINE); a
//    value missing at its first read is created with the record's default.
// The shell's log "VekShellLog.txt" (ReportError, WriteShellLog) goes to the
// folder of vek.ini's "VEK\Log" (default "D:\"), or, when that cannot be
// written, to the program's own folder for the rest of the run.
//
// The shell's user-interface thread only; the helpers take no locks. The
// kept log folder is their only state (ReleaseShellLogDirectory forgets it).

#include "Platform/RegistryStore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {
class ILocalClockC;
}

class SettingValue {
public:
    // REG_SZ, REG_DWORD or REG_MULTI_SZ; REG_NONE (0) in a fresh record.
    uint32_t m_Type = REG_NONE;

    SettingValue() = default;
    SettingValue(uint32_t type, uint32_t value);
    SettingValue(uint32_t type, const char* text);

    // The number; asserts "m_Type == REG_DWORD" (and still gives it).
    uint32_t Dword() const;
    // The text, null for none (the empty text); asserts that the type is a
    // text type (and still gives it).
    const char* String() const;

    void SetDword(uint32_t value) { m_Value = value; }
    // Copies the text; null clears it. A REG_MULTI_SZ record keeps only one
    // string (the first of a stored list).
    void SetString(const char* text);

    // The byte count the value is stored with in the registry: text length +
    // 1 (REG_SZ), + 2 (REG_MULTI_SZ, its second terminator), 0 for a text
    // record without text, 4 for REG_DWORD; any other type asserts and gives 0.
    uint32_t DataSize() const;

private:
    uint32_t m_Value = 0;
    std::optional<std::string> m_Text;
};

// Longest text a setting list reads from an ini file.
inline constexpr std::size_t SETTING_TEXT_MAX = 1023;
// The registry key the shell's own values live under.
inline constexpr const char* SHELL_REGISTRY_KEY = "SOFTWARE\\QEL\\VEK\\Shell";
// The shell's log file, and the size at which it starts anew.
inline constexpr const char* SHELL_LOG_FILE = "VekShellLog.txt";
inline constexpr uint64_t SHELL_LOG_MAX_BYTES = 102400;

// Fills the records from the ini file (null: "vek.ini"); with writeBack the
// whole list is written back at once. Nothing for missing arrays or count 0;
// a missing name is skipped, so is a name without its "Section\".
void ReadSettingList(const char* const* names, SettingValue* records, int count, const char* fileName = nullptr,
                     bool writeBack = false);
// Writes each record into the ini file (null: "vek.ini"); a REG_DWORD as
// signed decimal (4294967295 is "-1").
void WriteSettingList(const char* const* names, const SettingValue* records, int count, const char* fileName = nullptr);

// An open registry key: the store, the root and the key's path.
struct RegistryKeyHandleC {
    Platform::IRegistryStoreC* store = nullptr;
    Platform::RegistryRoot root = Platform::RegistryRoot::LocalMachine;
    std::string path;
};

// Fills the record from the value, or creates a missing value from the
// record. A value of another type, or of size 0, leaves the default.
void ReadRegistryValue(const RegistryKeyHandleC& key, const char* valueName, SettingValue& record);
// Opens (creating) the key (null: SHELL_REGISTRY_KEY) and reads each value.
void ReadRegistrySettings(const char* const* names, SettingValue* records, int count, const char* keyPath = nullptr,
                          Platform::RegistryRoot root = Platform::RegistryRoot::LocalMachine);
// Opens (creating) the key and stores each named record.
void WriteRegistrySettings(const char* const* names, const SettingValue* records, int count,
                           const char* keyPath = nullptr,
                           Platform::RegistryRoot root = Platform::RegistryRoot::LocalMachine);

// Appends "[ m/d/yyyy hh:mm:ss ] text" and CRLF to the file (the part of
// fileName after its last separator) in the log folder. True when written;
// a line that cannot be written is dropped.
bool WriteShellLog(const char* fileName, const char* text);
// Formats one line and writes it to "VekShellLog.txt": 0 when written. A
// line longer than the format's length + 511 characters is dropped.
int ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Forgets the kept log folder (the shell's end); the next line reads it again.
void ReleaseShellLogDirectory();

// What the helpers use of the platform. Null members (and an empty folder)
// restore the defaults: the registry of the shell's platform factory (or the
// hive files), the machine's local clock, the executable's folder.
struct VekAppHelperSeamsC {
    Platform::IRegistryStoreC* registry = nullptr;
    Platform::ILocalClockC* clock = nullptr;
    std::string programDirectory;
};
void SetVekAppHelperSeams(const VekAppHelperSeamsC& seams);
// The registry store in use.
Platform::IRegistryStoreC& ShellRegistry();

namespace VEKAppHelper {
// The Windows system directory with a trailing backslash
// ("C:\WINDOWS\system32\"; callers map it with Platform::MapDrivePath), read
// once and kept for the run.
const char* GetSystemPath();
// The folder of the shell's own program file, a path of this machine with a
// trailing separator (the helpers' seam in tests).
std::string GetProgramDirectory();
} // namespace VEKAppHelper

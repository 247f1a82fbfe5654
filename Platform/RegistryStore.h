#pragma once
// The registry of the original platform, as far as the shell keeps values in
// it: typed values under key paths of two roots (HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER). Results are the platform's error numbers, which the
// shell prints in its log texts (0 success, 2 not found, 5 access denied).
//
// Implementations: FileRegistryStoreC (one file per root, the Linux
// stand-in) and RecordingRegistryStoreC (in memory, every call recorded),
// picked by the shell's platform factory. One thread at a time (the shell's
// user-interface thread); no lock.

#include <cstdint>
#include <string>
#include <vector>

// The registry's type codes, as the settings records keep them.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2; // a text with %VARIABLES% to expand
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

namespace Platform {

// The platform's error numbers the registry calls give.
inline constexpr long REGISTRY_OK = 0;
inline constexpr long REGISTRY_NOT_FOUND = 2;     // ERROR_FILE_NOT_FOUND
inline constexpr long REGISTRY_ACCESS_DENIED = 5; // ERROR_ACCESS_DENIED
inline constexpr long REGISTRY_WRITE_FAULT = 29;  // ERROR_WRITE_FAULT
inline constexpr long REGISTRY_BAD_ARGUMENT = 87; // ERROR_INVALID_PARAMETER
inline constexpr long REGISTRY_DISK_FULL = 112;   // ERROR_DISK_FULL

enum class RegistryRoot {
    LocalMachine,
    CurrentUser
};

// "HKLM" or "HKCU": the hive file's name and the recorded calls' prefix.
const char* RegistryRootName(RegistryRoot root);

// One stored value: its type code and its bytes as stored (a text with its
// terminator, a number as 4 little-endian bytes).
struct RegistryValueC {
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;

    bool operator==(const RegistryValueC&) const = default;
};

class IRegistryStoreC {
public:
    virtual ~IRegistryStoreC() = default;
    // Opens the key, creating it when missing. REGISTRY_OK or an error.
    virtual long CreateKey(RegistryRoot root, const std::string& keyPath) = 0;
    // The value under the key: REGISTRY_OK and value filled, or
    // REGISTRY_NOT_FOUND when the key or the value is missing, or an error.
    virtual long QueryValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                            RegistryValueC& value) = 0;
    // Stores the value (the key must exist: CreateKey first).
    virtual long SetValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                          const RegistryValueC& value) = 0;
    // The names of the key's values in their stored order: REGISTRY_OK, or
    // REGISTRY_NOT_FOUND when the key is missing, or an error.
    virtual long EnumValues(RegistryRoot root, const std::string& keyPath, std::vector<std::string>& names) = 0;
    // Removes the value: REGISTRY_OK, REGISTRY_NOT_FOUND, or an error.
    virtual long DeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name) = 0;
    // The file the root's values live in (its owner and mode say who could
    // have written them); empty for a registry held in memory.
    virtual std::string HiveFile(RegistryRoot root) const = 0;
};

} // namespace Platform

#pragma once
// The two text tables the hardware-event component reads (outside input):
//
// "TambKeyEventTable.def", one entry per line: name, comma, id. The id is the
// decimal number after the first comma (read as atoi does); the name is the
// text before it with every blank removed, cut to 30 characters.
//
// A device key table ("<device-file name>.dev"), one entry per line: number,
// comma, flag, comma, name. The number is atoi of the text before the first
// comma; the flag is true when the character right after the first comma is
// "T"; the name is the text after the second comma without blanks, cut to 30.
//
// Both are read line by line through an 80-character buffer: a line of up to
// 79 characters is taken whole, a longer one ends the reading (the entries
// before it stay). Lines without the commas they need are skipped; duplicates
// stay (look-ups take the first).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KeyTables {

constexpr std::size_t MAX_NAME = 30;
constexpr std::size_t MAX_LINE = 79;
constexpr std::int32_t NOT_FOUND = -1000;
constexpr const char* KEY_EVENT_TABLE_FILE = "TambKeyEventTable.def";
constexpr const char* DEVICE_DISCOVERED_NAME = "DEV_DISCOVERED";
constexpr const char* DEVICE_DISCONNECT_NAME = "DEV_DISCONNECT";

struct KeyEventEntryC {
    std::int32_t id = 0;
    std::string name;
};

struct DeviceKeyEntryC {
    std::int32_t number = 0;
    bool flag = false;
    std::string name;
};

std::vector<KeyEventEntryC> ParseKeyEventTable(std::string_view text);
std::vector<DeviceKeyEntryC> ParseDeviceKeyTable(std::string_view text);

// The console's key-event table: every key of the key-name table ("name,id";
// "Key_<id>" for a name a line cannot carry, such as the carriage return's),
// then "DEV_DISCOVERED,137" and "DEV_DISCONNECT,138".
std::string DefaultKeyEventTable();

// The device key table of the simulated modules: device key and LED number
// n is the key of the key-name table's id n (0 to 127), so that switch n
// types that key.
constexpr const char* SIMULATED_DEVICE_FILE = "SimKeys";
std::string SimulatedDeviceKeyTable();

// The device key tables of the console's two key modules, as the shell reads
// them to learn which hard keys exist: module A carries the keys of ids 0 to
// 127 (the command keypad), module B those of ids 128 to 355 (displays,
// playback and navigation, up to Escape); key number n of a module is its
// n-th key, in id order.
constexpr const char* KEY_MODULE_A_FILE = "KeyModuleA";
constexpr const char* KEY_MODULE_B_FILE = "KeyModuleB";
std::string KeyModuleADeviceKeyTable();
std::string KeyModuleBDeviceKeyTable();

// Writes the key-event table and the device tables of the simulated modules
// and of the two key modules into the folder where they are missing; false
// when one cannot be written.
bool WriteMissingTables(const std::string& folder);

// The whole file, false when it cannot be read or is no regular file (a
// FIFO or a device is never waited on).
bool ReadFile(const std::string& path, std::string& text);

} // namespace KeyTables

/*
 * Parses the two comma-separated key tables and generates default ones from the key-name table.
 * Both parsers share ForEachLine for splitting and WithoutBlanks for names; the generators pass
 * each id through TableName, so that what they write can be read back by the parsers.
 * WriteMissingTables puts the generated texts on disk where a file is absent, and ReadFile fetches
 * a file's text for parsing. Nothing here keeps state between calls.
 */
#include "Hardware/KeyTables.h"

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Hardware/HardwareEvent.h"
#include "Platform/RegularFile.h"


#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <fstream>
#include <sstream>

namespace KeyTables {

namespace {

constexpr int LAST_KEY_ID = 804;
constexpr int SIMULATED_KEYS = 128;
constexpr int MODULE_A_FIRST = 0;
constexpr int MODULE_A_LAST = 127;
constexpr int MODULE_B_FIRST = 128;
constexpr int MODULE_B_LAST = 355;

// Calls take(line) for each line until one is longer than MAX_LINE.
template <typename TakeF>
void ForEachLine(std::string_view text, TakeF take)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Measured before the carriage return is removed, so in a file with CR LF line ends the CR
        // counts towards the 79 characters.
        if (line.size() > MAX_LINE)
            return;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        take(line);
        // Steps over the newline. For a last line without one, start becomes size + 1 and the loop
        // ends; a final newline yields no extra empty line.
        start = end + 1;
    }
}

// The limit counts kept characters, so blanks do not use up any of the 30. Just the space
// character is dropped; a tab stays in the name.
std::string WithoutBlanks(std::string_view text)
{
    std::string name;
    for (char c : text)
        if (c != ' ' && name.size() < MAX_NAME)
            name += c;
    return name;
}

// The name a key gets in the generated tables: its key name without blanks,
// or "Key_<id>" where that name holds a character a table line cannot carry
// (the carriage-return key, a comma); "" for an id without a name.
std::string TableName(int id)
{
    const std::string name = WithoutBlanks(GetKeyName(id));
    // The cast matters where char is signed: a byte above 127 would otherwise compare as negative.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 127 && c != ',';
    });
    if (name.empty() || plain)
        return name;
    return "Key_" + std::to_string(id);
}

// The copy supplies the terminating zero that atoi needs and a string_view lacks. Text without a
// leading number gives 0.
std::int32_t Atoi(std::string_view text) { return std::atoi(std::string(text).c_str()); }

} // namespace

std::vector<KeyEventEntryC> ParseKeyEventTable(std::string_view text)
{
    std::vector<KeyEventEntryC> entries;
    ForEachLine(text, [&entries](std::string_view line) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return;
        // "GO TO,25" becomes id 25 with the name "GOTO".
        entries.push_back({Atoi(line.substr(comma + 1)), WithoutBlanks(line.substr(0, comma))});
    });
    return entries;
}

std::vector<DeviceKeyEntryC> ParseDeviceKeyTable(std::string_view text)
{
    std::vector<DeviceKeyEntryC> entries;
    ForEachLine(text, [&entries](std::string_view line) {
        const std::size_t first = line.find(',');
        if (first == std::string_view::npos)
            return;
        const std::size_t second = line.find(',', first + 1);
        if (second == std::string_view::npos)
            return;
        // In "5,T,Go" the first comma is at 1, so position 2 decides the flag and the name starts
        // after the comma at 3. An empty flag field, as in "5,,Go", reads the second comma and
        // gives false.
        const bool flag = first + 1 < line.size() && line[first + 1] == 'T';
        entries.push_back({Atoi(line.substr(0, first)), flag, WithoutBlanks(line.substr(second + 1))});
    });
    return entries;
}

std::string DefaultKeyEventTable()
{
    std::ostringstream table;
    for (int id = 0; id <= LAST_KEY_ID; ++id) {
        const std::string name = TableName(id);
        if (!name.empty())
            table << name << ',' << id << '\n';
    }
    table << DEVICE_DISCOVERED_NAME << ',' << HardwareEvent::DEVICE_DISCOVERED << '\n';
    table << DEVICE_DISCONNECT_NAME << ',' << HardwareEvent::DEVICE_DISCONNECTED << '\n';
    return table.str();
}

std::string SimulatedDeviceKeyTable()
{
    std::ostringstream table;
    // The id itself is the number here, so an unnamed id leaves a gap, unlike in ModuleKeyTable.
    for (int id = 0; id < SIMULATED_KEYS; ++id) {
        const std::string name = TableName(id);
        if (!name.empty())
            table << id << ",F," << name << '\n';
    }
    return table.str();
}

namespace {

// The named keys of ids first to last, numbered from 0 in id order.
std::string ModuleKeyTable(int first, int last)
{
    std::ostringstream table;
    // Advances for named ids alone: if 128 and 130 have names and 129 has none, they become keys 0
    // and 1.
    int number = 0;
    for (int id = first; id <= last; ++id) {
        const std::string name = TableName(id);
        if (!name.empty())
            table << number++ << ",F," << name << '\n';
    }
    return table.str();
}

} // namespace

std::string KeyModuleADeviceKeyTable() { return ModuleKeyTable(MODULE_A_FIRST, MODULE_A_LAST); }

std::string KeyModuleBDeviceKeyTable() { return ModuleKeyTable(MODULE_B_FIRST, MODULE_B_LAST); }

bool WriteMissingTables(const std::string& folder)
{
    bool written = true;
    const std::pair<std::string, std::string> files[] = {
        {folder + "/" + KEY_EVENT_TABLE_FILE, DefaultKeyEventTable()},
        {folder + "/" + SIMULATED_DEVICE_FILE + ".dev", SimulatedDeviceKeyTable()},
        {folder + "/" + KEY_MODULE_A_FILE + ".dev", KeyModuleADeviceKeyTable()},
        {folder + "/" + KEY_MODULE_B_FILE + ".dev", KeyModuleBDeviceKeyTable()}};
    for (const auto& [path, text] : files) {
        // An existing file is left untouched, so a table edited by hand survives the next start.
        if (std::filesystem::exists(path))
            continue;
        std::ofstream file(path, std::ios::binary);
        file << text;
        // One failure makes the result false for good, but the remaining files are still tried.
        written = written && static_cast<bool>(file);
    }
    return written;
}

bool ReadFile(const std::string& path, std::string& text)
{
    text.clear();
    return Platform::ReadRegularFile(path, text);
}

} // namespace KeyTables

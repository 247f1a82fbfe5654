/*
 * Keeps one process-wide table of property texts, filled on first use with defaults and then with
 * the lines of the configuration file. Get, Set and Reload lock the store's mutex; the typed
 * readers go through Text, which copies what Get returns, and convert it afresh on each call. A
 * changed property therefore takes effect at the next read.
 */
#include "Platform/Slp/SlpProperties.h"

#include "Platform/DrivePath.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Platform {

namespace {

struct PropertyStore {
    std::mutex mutex;
    bool loaded = false;
    std::map<std::string, std::string> values;
    // Every text handed out, kept so that returned pointers stay valid.
    std::deque<std::string> handedOut;
};

PropertyStore& Store()
{
    static PropertyStore store;
    return store;
}

std::string Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The caller must hold the mutex, which is not recursive. The whole map is replaced, so a reload
// also discards values made with Set.
void LoadLocked(PropertyStore& store)
{
    store.values = {
        {"net.slp.useScopes", "ACN-DEFAULT"},
        {"net.slp.isDA", "false"},
        {"net.slp.locale", "en"},
        {"net.slp.MTU", "1400"},
        {"net.slp.multicastTTL", "255"},
        {"net.slp.multicastMaximumWait", "15000"},
        {"net.slp.multicastTimeouts", "500,750,1000,1500,2000,3000"},
        {"net.slp.unicastTimeouts", "500,750,1000,1500,2000,3000"},
        {"net.slp.interfaces", ""},
    };
    std::ifstream file(MapDrivePath(JoinWindowsPath(WindowsDirectory(), "slp.conf")), std::ios::binary);
    // A file that cannot be opened leaves the defaults in force.
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        ParseSlpConfText(text.str(), store.values);
    }
    store.loaded = true;
}

} // namespace

// Entries are added to the map or overwrite those present, so the last line for a name wins. Only
// the first '=' splits: "a = b=c" gives the name "a" and the value "b=c".
void ParseSlpConfText(std::string_view text, std::map<std::string, std::string>& properties)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Trimming also removes the '\r' of a CRLF line and lets an indented '#' still mark a
        // comment.
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = Trim(std::string_view(line).substr(0, equals));
        if (!name.empty())
            properties[name] = Trim(std::string_view(line).substr(equals + 1));
    }
}

const char* SlpProperties::Get(const char* name)
{
    if (name == nullptr)
        return nullptr;
    PropertyStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (!store.loaded)
        LoadLocked(store);
    const auto found = store.values.find(name);
    if (found == store.values.end())
        return nullptr;
    // Reuses an equal text, so repeated reads do not grow the list; it grows only with distinct
    // values. A pointer obtained before a Set keeps showing the old text.
    for (const std::string& kept : store.handedOut) {
        if (kept == found->second)
            return kept.c_str();
    }
    // Appending to a deque does not move its elements. In a vector, growth could move short
    // strings and invalidate their c_str().
    store.handedOut.push_back(found->second);
    return store.handedOut.back().c_str();
}

void SlpProperties::Set(const char* name, const char* value)
{
    if (name == nullptr || value == nullptr)
        return;
    PropertyStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    // Loading must come first, or the first later read would load the table and overwrite the
    // value set here.
    if (!store.loaded)
        LoadLocked(store);
    store.values[name] = value;
}

void SlpProperties::Reload()
{
    PropertyStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    LoadLocked(store);
}

std::string SlpProperties::Text(const char* name)
{
    const char* value = Get(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Missing or empty is false; otherwise only the first letter counts, so "False" is false and "yes"
// is true.
bool SlpProperties::Flag(const char* name)
{
    const std::string value = Text(name);
    return !value.empty() && value[0] != 'f' && value[0] != 'F';
}

uint32_t SlpProperties::Number(const char* name, uint32_t fallback)
{
    const std::string value = Text(name);
    char* end = nullptr;
    const unsigned long number = std::strtoul(value.c_str(), &end, 10);
    // The whole value must convert: "1400" gives 1400, "1400x" the fallback. The upper limit
    // matters where unsigned long has 64 bits.
    if (value.empty() || end == nullptr || *end != '\0' || number > 0xFFFFFFFFul)
        return fallback;
    return static_cast<uint32_t>(number);
}

std::vector<uint32_t> SlpProperties::Numbers(const char* name)
{
    std::vector<uint32_t> numbers;
    std::istringstream in(Text(name));
    for (std::string item; std::getline(in, item, ',');) {
        const std::string trimmed = Trim(item);
        char* end = nullptr;
        const unsigned long number = std::strtoul(trimmed.c_str(), &end, 10);
        // Items outside 1 to 60000 or not numeric are dropped one by one, and the rest keep their
        // order: "500, x,0,750" gives 500 and 750.
        if (!trimmed.empty() && end != nullptr && *end == '\0' && number > 0 && number <= 60000)
            numbers.push_back(static_cast<uint32_t>(number));
    }
    return numbers;
}

} // namespace Platform

/*
 * Keeps registry keys with their values in memory and turns them into text and back. Format writes
 * a header comment, then each key as a bracketed path followed by its values, one per line as
 * quoted name, decimal type and hex bytes. ParseRegistryHive reads this line by line and builds
 * the hive through the same AddKey and SetValue that other callers use, so duplicates merge by the
 * same rules. Lookups are linear and go through RegistryNamesMatch, so letter case does not tell
 * two names apart.
 */
#include "Platform/RegistryHive.h"

#include "Platform/HexDigit.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Platform {

namespace {

constexpr const char* HIVE_HEADER = "; vek registry hive\n";
constexpr char HEX_DIGITS[] = "0123456789abcdef";
constexpr int HEX_BASE = 16;
constexpr int DECIMAL_BASE = 10;
constexpr unsigned NIBBLE_BITS = 4;
constexpr unsigned NIBBLE_MASK = 0x0F;

// Escapes backslash and quote, the two characters ParseQuotedName unescapes: a\b is written as
// "a\\b". Without this a quote inside a name would end it early.
std::string QuoteName(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

bool HasControlCharacter(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
    // negative and count as control characters.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

// The quoted name at the start of line; rest is what follows the closing quote.
bool ParseQuotedName(std::string_view line, std::string& name, std::string_view& rest)
{
    if (line.empty() || line.front() != '"')
        return false;
    name.clear();
    for (std::size_t i = 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            rest = line.substr(i + 1);
            return true;
        }
        if (c == '\\') {
            // Steps to the escaped character, so an escaped quote does not end the name. A
            // backslash at the end of the line or before another character is refused.
            if (++i == line.size())
                return false;
            c = line[i];
            if (c != '\\' && c != '"')
                return false;
        }
        name += c;
    }
    return false;
}

bool ParseTypeCode(std::string_view text, uint32_t& type)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * DECIMAL_BASE + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
        // 4294967295 passes, 4294967296 is refused.
        if (value > std::numeric_limits<uint32_t>::max())
            return false;
    }
    type = static_cast<uint32_t>(value);
    return true;
}

bool ParseBytes(std::string_view text, std::vector<uint8_t>& data)
{
    // Two digits make one byte, so an odd count is refused; empty text is a valid value without
    // data. "0aff" gives 0 * 16 + 10 = 10 and 15 * 16 + 15 = 255.
    if (text.size() % 2 != 0)
        return false;
    data.clear();
    data.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        data.push_back(static_cast<uint8_t>(high * HEX_BASE + low));
    }
    return true;
}

bool ParseValueLine(std::string_view line, RegistryKeyC& key)
{
    std::string name;
    std::string_view rest;
    if (!ParseQuotedName(line, name, rest) || rest.empty() || rest.front() != '=')
        return false;
    rest.remove_prefix(1);
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Filled locally and stored only once type and bytes have both parsed, so a bad line never
    // leaves a partial value in the key.
    RegistryValueC value;
    if (!ParseTypeCode(rest.substr(0, colon), value.type) || !ParseBytes(rest.substr(colon + 1), value.data))
        return false;
    RegistryHiveC::SetValue(key, name, value);
    return true;
}

} // namespace

// Format does not escape control characters, and a line break in a name would split its line, so
// names must pass here before they are stored. A ']' is refused for keys only, since value names
// are quoted; an empty value name is allowed.
bool IsStorableRegistryName(std::string_view name, bool isKey)
{
    if (HasControlCharacter(name))
        return false;
    return !isKey || (!name.empty() && name.find(']') == std::string_view::npos);
}

bool RegistryNamesMatch(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep std::tolower within its valid range for bytes above 0x7F.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char* RegistryRootName(RegistryRoot root) { return root == RegistryRoot::CurrentUser ? "HKCU" : "HKLM"; }

RegistryKeyC* RegistryHiveC::FindKey(std::string_view path)
{
    for (RegistryKeyC& key : m_keys) {
        if (RegistryNamesMatch(key.path, path))
            return &key;
    }
    return nullptr;
}

// Adds just the path given, with no entries for its parent keys. An existing key is returned with
// its first spelling and its values.
RegistryKeyC& RegistryHiveC::AddKey(std::string_view path, bool& added)
{
    added = false;
    if (RegistryKeyC* key = FindKey(path))
        return *key;
    added = true;
    m_keys.push_back({std::string(path), {}});
    return m_keys.back();
}

const RegistryValueC* RegistryHiveC::FindValue(const RegistryKeyC& key, std::string_view name)
{
    for (const auto& [valueName, value] : key.values) {
        if (RegistryNamesMatch(valueName, name))
            return &value;
    }
    return nullptr;
}

bool RegistryHiveC::RemoveValue(RegistryKeyC& key, std::string_view name)
{
    for (auto it = key.values.begin(); it != key.values.end(); ++it) {
        if (RegistryNamesMatch(it->first, name)) {
            key.values.erase(it);
            return true;
        }
    }
    return false;
}

// A match is overwritten in place, keeping its position and first spelling; a new name goes to the
// end, so Format keeps the order of insertion.
void RegistryHiveC::SetValue(RegistryKeyC& key, std::string_view name, const RegistryValueC& value)
{
    for (auto& [valueName, stored] : key.values) {
        if (RegistryNamesMatch(valueName, name)) {
            stored = value;
            return;
        }
    }
    key.values.emplace_back(std::string(name), value);
}

std::string RegistryHiveC::Format() const
{
    std::string text = HIVE_HEADER;
    for (const RegistryKeyC& key : m_keys) {
        text += "[" + key.path + "]\n";
        for (const auto& [name, value] : key.values) {
            text += QuoteName(name) + "=" + std::to_string(value.type) + ":";
            for (uint8_t byte : value.data) {
                // High half first, as ParseBytes expects: byte 0x3f becomes "3f".
                text += HEX_DIGITS[(byte >> NIBBLE_BITS) & NIBBLE_MASK];
                text += HEX_DIGITS[byte & NIBBLE_MASK];
            }
            text += "\n";
        }
    }
    return text;
}

bool ParseRegistryHive(std::string_view text, RegistryHiveC& hive)
{
    // Emptied at once, so every failure below leaves the caller with an empty hive, not the old
    // one.
    hive = RegistryHiveC();
    if (text.size() > RegistryHiveC::MAX_FILE_BYTES)
        return false;
    RegistryHiveC parsed;
    RegistryKeyC* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break is still read; the text then becomes empty and ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;
        if (HasControlCharacter(line))
            return false;
        if (line.front() == '[') {
            // Three characters are the least a key line can have, as in "[a]"; "[]" would give an
            // empty path.
            if (line.size() < 3 || line.back() != ']')
                return false;
            const std::string_view path = line.substr(1, line.size() - 2);
            if (path.find(']') != std::string_view::npos)
                return false;
            bool added = false;
            // Set again after each AddKey, so no pointer from before an insertion is used. A
            // repeated key line continues the existing key, and a repeated value in it replaces
            // the earlier one.
            current = &parsed.AddKey(path, added);
            continue;
        }
        if (current == nullptr || !ParseValueLine(line, *current))
            return false;
    }
    hive = std::move(parsed);
    return true;
}

} // namespace Platform

/*
 * Builds the sorted table of hard keys from text files. The device files give the set of key names
 * that exist; the key-event table then ties those names to ids, and GetKeyName supplies the text
 * to show for each id. The names are tidied and sorted before the finished table replaces the
 * static one, which the lookups read. Clear drops the names but keeps the entries, so lookups have
 * to cope with entries without a name.
 */
#include "XPE/Qel_Launch/KeyCodes.h"

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Common/AssertHandler.h"
#include "Common/VekAppHelper.h"
#include "Hardware/KeyTables.h"
#include "Platform/DrivePath.h"
#include "Text/CommandKeywords.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

std::vector<KeyCode> KeyCodes::sm_KeyCodes;
bool KeyCodes::sm_Loaded = false;

namespace {

constexpr char CARRIAGE_RETURN = '\r';

// Calls take(line) for every line of the text without its line end (a
// carriage return before the line feed belongs to the line end, as in a
// file read as text); counts and skips the lines longer than the limit.
template <typename TakeF> int ForEachKeyLine(std::string_view text, TakeF take)
{
    int skipped = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool feed = end != std::string_view::npos;
        if (!feed)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Only a carriage return directly before a line feed is removed; one at the end of a text
        // without a final line feed stays in the line.
        if (feed && !line.empty() && line.back() == CARRIAGE_RETURN)
            line.remove_suffix(1);
        if (line.size() > KeyCodes::MAX_LINE)
            ++skipped;
        else if (!line.empty())
            take(line);
        // Without a last line feed, end is the text size, so start passes it and the loop ends.
        start = end + 1;
    }
    return skipped;
}

// Leading blanks skipped, an optional sign, then decimal digits up to the
// first other character; 0 without digits; kept within 32 bits.
std::int32_t ReadId(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // The limit is 2147483648, one above the largest 32-bit value, so that the smallest negative
    // id can still be formed. Capping after each digit keeps the 64-bit sum from overflowing:
    // "99999999999" ends as 2147483647, and with a minus sign as -2147483648.
    constexpr std::int64_t LIMIT = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = std::min(value * 10 + (text[i++] - '0'), LIMIT);
    }
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

bool ReadTable(const std::string& windowsPath, std::string& text)
{
    return KeyTables::ReadFile(Platform::MapDrivePath(windowsPath), text);
}

void ReportLongLines(int skipped, const std::string& path)
{
    if (skipped > 0)
        ReportError("Skipped %d line(s) of more than %zu characters in vek hard keys file (%s)", skipped,
                    KeyCodes::MAX_LINE, path.c_str());
}

// Folds ASCII letters only, so the order does not depend on the locale.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

void KeyCodes::Load()
{
    if (sm_Loaded)
        return;
    LoadFrom(FOLDER);
    // An empty result leaves the flag false, so the next Load tries the files again.
    sm_Loaded = !sm_KeyCodes.empty();
}

void KeyCodes::Clear()
{
    for (KeyCode& entry : sm_KeyCodes)
        entry.name.reset();
}

void KeyCodes::LoadFrom(const std::string& folder)
{
    // The old table goes first, so each early return below leaves it empty and not out of date.
    sm_KeyCodes.clear();
    std::set<std::string> names;
    for (const char* device : {KeyTables::KEY_MODULE_A_FILE, KeyTables::KEY_MODULE_B_FILE}) {
        const std::string path = folder + device + ".dev";
        std::string text;
        if (!ReadTable(path, text)) {
            ReportError("Could not load vek hard keys file (%s)", path.c_str());
            // One unreadable device file is only reported; the names from the other are still
            // used.
            continue;
        }
        ReportLongLines(ReadDeviceKeyNames(text, names), path);
    }
    if (names.empty()) {
        ReportError("Could not find any hard keys");
        return;
    }
    std::vector<KeyCode> codes;
    codes.reserve(names.size());
    const std::string path = folder + KeyTables::KEY_EVENT_TABLE_FILE;
    std::string text;
    if (!ReadTable(path, text)) {
        ReportError("Could not load vek definition file (%s)", path.c_str());
        return;
    }
    FillCommandKeywords();
    ReportLongLines(ReadKeyEvents(text, names, codes), path);
    FixNames(codes);
    // Sorting has to follow FixNames, which changes first letters: "SHEET" becomes "Tab" and moves
    // from S to T.
    std::sort(codes.begin(), codes.end(), &KeyCodes::LessByName);
    sm_KeyCodes = std::move(codes);
}

// Gives null for an index out of range, after an assertion, and without one for an entry whose
// name was freed or whose code is negative.
const KeyCode* KeyCodes::GetByIndex(int index)
{
    if (!VEK_ASSERT_TEXT(index >= 0 && index < static_cast<int>(sm_KeyCodes.size()),
                         "index>=0 && index<static_cast<int>(sm_KeyCodes.size())"))
        return nullptr;
    const KeyCode& entry = sm_KeyCodes[static_cast<std::size_t>(index)];
    if (entry.Name() == nullptr || entry.code < 0)
        return nullptr;
    return &entry;
}

// Several entries may share a code; the first in name order wins. Null means an unknown code or a
// freed name.
const char* KeyCodes::NameForCode(int code)
{
    for (const KeyCode& entry : sm_KeyCodes)
        if (entry.code == code)
            return entry.Name();
    return nullptr;
}

bool KeyCodes::LessByName(const KeyCode& a, const KeyCode& b)
{
    // Entries without a name sort first, and two of them count as equal, which std::sort needs for
    // a valid order.
    if (!a.name || !b.name)
        return !a.name && b.name;
    return std::lexicographical_compare(
        a.name->begin(), a.name->end(), b.name->begin(), b.name->end(), [](char x, char y) {
            // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is
            // signed.
            return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
        });
}

void KeyCodes::FixNames(std::vector<KeyCode>& codes)
{
    static const std::pair<const char*, const char*> REPLACED[] = {
        {"SHEET", "Tab"}, {"ShutterCat", "Shutter"}, {"Page_Mode", "Scroll Lock"}};
    for (KeyCode& entry : codes) {
        if (!entry.name)
            continue;
        std::string& name = *entry.name;
        const auto replaced = std::find_if(std::begin(REPLACED), std::end(REPLACED),
                                           [&name](const auto& pair) { return name == pair.first; });
        // The whole name is matched, case included, before underscores are replaced; otherwise
        // "Page_Mode" would no longer be found.
        if (replaced != std::end(REPLACED)) {
            name = replaced->second;
        } else if (!name.empty() && name.front() == CARRIAGE_RETURN) {
            name = "Enter";
        } else {
            std::replace(name.begin(), name.end(), '_', ' ');
            // "_Page_Up" has become " Page Up" and ends as "Page Up". A name of blanks only finds
            // no other character, and the erase then empties it.
            name.erase(0, name.find_first_not_of(' '));
            while (!name.empty() && name.back() == CARRIAGE_RETURN)
                name.pop_back();
        }
    }
}

// The name is what follows the last comma, so "4,7,Key_A" adds "Key_A"; lines without a comma are
// passed over. The set drops names that both device files list. Returns the number of overlong
// lines.
int KeyCodes::ReadDeviceKeyNames(std::string_view text, std::set<std::string>& names)
{
    return ForEachKeyLine(text, [&names](std::string_view line) {
        const std::size_t comma = line.rfind(',');
        if (comma != std::string_view::npos)
            names.emplace(line.substr(comma + 1));
    });
}

// Here the name stands before the first comma and the id after it: "Key_A,65,1" gives id 65, as
// ReadId stops at the next comma. Only names found in the device files are kept.
int KeyCodes::ReadKeyEvents(std::string_view text, const std::set<std::string>& names, std::vector<KeyCode>& codes)
{
    return ForEachKeyLine(text, [&names, &codes](std::string_view line) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos)
            return;
        const std::int32_t id = ReadId(line.substr(comma + 1));
        // Id 0 is the digit key 0, which vek would read as "not programmed".
        if (id <= 0 || names.find(std::string(line.substr(0, comma))) == names.end())
            return;
        // The table gets the name that belongs to the id, not the one in the line, and ids without
        // a name are left out.
        const char* name = GetKeyName(id);
        if (name != nullptr && *name != '\0')
            codes.push_back({id, std::string(name)});
    });
}

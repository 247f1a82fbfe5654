/*
 * Keeps a table of parameter types by number and, for types named after channels, an index from
 * lower-case name to number. The constructor fills in the fixed types; AddRecords then restores
 * the named types of earlier imports, and NamedType finds or makes one per channel name.
 * AddRecords has to come before the first NamedType call, or a name could get a different number
 * than it had. Records finally writes out the used types that a library still lacks.
 */
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "ImportExport/FixtureDefinitions/ImportedNames.h"

namespace {

// Type numbers in stored libraries derive from this value, so it has to stay the same from build
// to build, which std::hash does not promise.
std::uint32_t NameHash(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

// These types enter only the number table, not the name index, so NamedType does not return them
// for a channel of the same name.
ImportedParameterTypesC::ImportedParameterTypesC()
{
    using namespace ConsoleParameterTypes;
    // The console's own types, as its default library names them.
    Add(TYPE_INTENSITY, "Intensity", "Intensity", "Int");
    Add(TYPE_PAN, "Focus", "Pan", "Pan");
    Add(TYPE_TILT, "Focus", "Tilt", "Tilt");
    Add(TYPE_HUE, "Color", "Hue", "Hue");
    Add(TYPE_SATURATION, "Color", "Saturation", "Sat");
    Add(TYPE_CYAN, "Color", "Cyan", "Cyan");
    Add(TYPE_MAGENTA, "Color", "Magenta", "Mag");
    Add(TYPE_YELLOW, "Color", "Yellow", "Yel");
    Add(TYPE_RED, "Color", "Red", "Red");
    Add(TYPE_GREEN, "Color", "Green", "Grn");
    Add(TYPE_BLUE, "Color", "Blue", "Blu");
    Add(TYPE_BRIGHTNESS, "Color", "ColorValue", "CVal");
    Add(TYPE_AMBER, "Color", "Amber", "Amb");
    Add(TYPE_WHITE, "Color", "White", "Wht");
    Add(TYPE_COLOR_WHEEL, "Color", "ColorWheel", "CWhl");
    Add(TYPE_GOBO, "Image", "Gobo", "Gobo");
    Add(TYPE_GOBO_ROTATE, "Image", "GoboRotate", "GRot");
    Add(TYPE_IRIS, "Form", "Iris", "Iris");
    Add(TYPE_ZOOM, "Form", "Zoom", "Zoom");
    Add(TYPE_EDGE, "Form", "Edge", "Edge");
    Add(TYPE_STROBE, "Shutter", "Strobe", "Strb");
    Add(TYPE_CONTROL, "Control", "Control", "Ctrl");
    Add(TYPE_SPEED, "Control", "Speed", "Spd");
    // The types the import adds.
    Add(TYPE_UV, "Color", "UV", "UV");
    Add(TYPE_LIME, "Color", "Lime", "Lime");
    Add(TYPE_INDIGO, "Color", "Indigo", "Indi");
    Add(TYPE_GOBO_2, "Image", "Gobo2", "Gob2");
    Add(TYPE_GOBO_ROTATE_2, "Image", "GoboRotate2", "GRo2");
    Add(TYPE_PRISM, "Form", "Prism", "Prsm");
    Add(TYPE_PRISM_ROTATE, "Form", "PrismRotate", "PRot");
    Add(TYPE_FROST, "Form", "Frost", "Frst");
    Add(TYPE_EFFECT, "Control", "Effect", "Efct");
    Add(TYPE_COLOR_WHEEL_2, "Color", "ColorWheel2", "CWh2");
}

void ImportedParameterTypesC::Add(std::uint32_t id, const char* category, const char* name, const char* shortName)
{
    m_types[id] = TypeC{category, name, shortName};
}

// Runs of other characters become one '_', and none stands at either end: "Pan/Tilt - speed" gives
// "Pan_Tilt_speed". The result is a single word, as the blank-separated record needs.
std::string ImportedParameterTypesC::TypeName(const std::string& channelName)
{
    std::string name;
    for (unsigned char c : channelName) {
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (!name.empty() && name.back() != '_')
            name += '_';
        if (name.size() >= NAME_LENGTH)
            break;
    }
    // Runs after the length cut, which may itself have ended on a '_'.
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? std::string("Channel") : name;
}

// The lookup ignores case, so "Fan Speed" and "fan speed" share one type, which keeps the spelling
// and category of the first call.
std::uint32_t ImportedParameterTypesC::NamedType(const std::string& channelName, ImportCategory category)
{
    const std::string name = TypeName(channelName);
    const std::string key = ImportedNames::Lower(name);
    if (auto found = m_named.find(key); found != m_named.end())
        return found->second;
    // Gives a number from 100000 to 999999. A taken number moves on to the next, and 999999 wraps
    // to 100000, so the result also depends on which types are already in the table.
    std::uint32_t id = NAMED_TYPE_BASE + NameHash(key) % NAMED_TYPE_SPAN;
    while (m_types.count(id) != 0)
        id = NAMED_TYPE_BASE + (id - NAMED_TYPE_BASE + 1) % NAMED_TYPE_SPAN;
    // The first four characters without '_': "Fan_speed" gives "Fans".
    std::string shortName;
    for (char c : name) {
        if (c != '_')
            shortName += c;
        if (shortName.size() == 4)
            break;
    }
    m_types[id] = TypeC{CategoryWord(category), name, shortName};
    m_named.emplace(key, id);
    return id;
}

void ImportedParameterTypesC::AddRecords(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned id = 0;
        char category[32] = {};
        char name[64] = {};
        char shortName[32] = {};
        // Each width leaves one byte of its buffer for the terminator. Lines without all four
        // fields are skipped, and the trailing 0 is not read.
        if (std::sscanf(line.c_str(), "P %u %31s %63s %31s", &id, category, name, shortName) != 4)
            continue;
        // Lower numbers belong to the fixed types of the constructor. For a number met twice, the
        // first record stays.
        if (id < NAMED_TYPE_BASE || m_types.count(id) != 0)
            continue;
        m_types[id] = TypeC{category, name, shortName};
        m_named.emplace(ImportedNames::Lower(name), id);
    }
}

std::string ImportedParameterTypesC::Records(const std::set<std::uint32_t>& used,
                                             const std::set<std::uint32_t>& defined) const
{
    std::string records;
    // The set is sorted, so the records come out in ascending order. A used number missing from
    // the table gives no record.
    for (std::uint32_t id : used) {
        auto found = m_types.find(id);
        if (found == m_types.end() || defined.count(id) != 0)
            continue;
        records += "P " + std::to_string(id) + " " + found->second.category + " " + found->second.name + " " +
                   found->second.shortName + " 0\n";
    }
    return records;
}

std::set<std::uint32_t> ImportedParameterTypesC::DefinedTypes(const std::string& text)
{
    std::set<std::uint32_t> defined;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line break still counts; start then lands past the end and the
        // loop stops.
        if (end == std::string::npos)
            end = text.size();
        unsigned id = 0;
        // Only the presence of a word after the number matters, so a category cut to seven
        // characters still matches.
        char category[8] = {};
        if (end - start > 2 && text[start] == 'P' && text[start + 1] == ' ' &&
            std::sscanf(text.c_str() + start, "P %u %7s", &id, category) == 2)
            defined.insert(id);
        start = end + 1;
    }
    return defined;
}

// The pointer refers to the stored string and is valid only as long as this object lives.
const char* ImportedParameterTypesC::NameOf(std::uint32_t type) const
{
    auto found = m_types.find(type);
    return found != m_types.end() ? found->second.name.c_str() : nullptr;
}

#pragma once
// The parameter types imported fixture types use, as parameter type records
// of the library file: the console's own types, the types the import adds
// (UV, lime, indigo, second wheels, prism, frost, effect) and one type per
// channel name that fits no kind ("Fan_Speed"), numbered from a hash of
// the name so that the same name keeps its number from one import to the
// next. One instance per import run; no locks.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "ImportExport/FixtureDefinitions/ImportParameterKinds.h"

class ImportedParameterTypesC {
public:
    // Types named after channels take numbers from here on.
    static constexpr std::uint32_t NAMED_TYPE_BASE = 100000;
    static constexpr std::uint32_t NAMED_TYPE_SPAN = 900000;
    // A type's name in its record: at most this many characters.
    static constexpr std::size_t NAME_LENGTH = 19;

    ImportedParameterTypesC();

    // The type named after a channel (made when new).
    std::uint32_t NamedType(const std::string& channelName, ImportCategory category);
    // The name a channel's own type takes ("Fan speed" -> "Fan_speed").
    static std::string TypeName(const std::string& channelName);

    // Takes the types of parameter type records ("P 4001 Color UV UV 0") of
    // an earlier import, so that their names keep their numbers.
    void AddRecords(const std::string& text);
    // The records of the used types that `defined` lacks, by number.
    std::string Records(const std::set<std::uint32_t>& used, const std::set<std::uint32_t>& defined) const;
    // The numbers of the parameter type records in a library text.
    static std::set<std::uint32_t> DefinedTypes(const std::string& text);

    // The name of a type; null for one it does not know.
    const char* NameOf(std::uint32_t type) const;

private:
    struct TypeC {
        std::string category;
        std::string name;
        std::string shortName;
    };
    void Add(std::uint32_t id, const char* category, const char* name, const char* shortName);

    std::map<std::uint32_t, TypeC> m_types;
    std::unordered_map<std::string, std::uint32_t> m_named; // lower-case name -> type
};

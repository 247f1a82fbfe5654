#pragma once
// One import of fixture definitions: files, or folders searched for .qxf
// files (in path order), each read and converted on its own. A definition
// that cannot be read or converted is refused with its reason and the run
// goes on with the next; so is one whose manufacturer, model and mode an
// earlier file of the run already gave. Not thread-safe; no locks.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ImportExport/FixtureDefinitions/FixtureDefinitionConverterC.h"
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"

struct DefinitionOutcomeC {
    std::string file;
    bool imported = false;
    std::string reason; // why it was refused
    std::string definitionKey;
    ConvertedDefinitionC converted;
};

class FixtureImportRunC {
public:
    // The largest definition file read (the largest of the package is a few
    // hundred kilobytes).
    static constexpr std::size_t MAX_FILE_BYTES = 16u * 1024u * 1024u;
    static constexpr const char* DEFINITION_EXTENSION = ".qxf";
    // Where Debian's package of open fixture definitions installs them.
    static constexpr const char* PACKAGE_FOLDER = "/usr/share/qlcplus/fixtures";

    explicit FixtureImportRunC(ImportedParameterTypesC& types) : m_types(types), m_converter(types) {}

    // A file, or every .qxf file below a folder; false (with an outcome
    // naming the path) when the path is neither.
    bool ImportPath(const std::string& path);
    void ImportFile(const std::string& path);
    // A definition's bytes, named `file` in the outcome.
    void ImportData(const std::string& file, const char* data, std::size_t length);

    const std::vector<DefinitionOutcomeC>& Outcomes() const { return m_outcomes; }
    std::size_t ImportedCount() const;
    std::size_t RefusedCount() const { return m_outcomes.size() - ImportedCount(); }
    std::size_t TypeCount() const;

    // The library text of every imported definition: the parameter type
    // records `defined` lacks, then the definitions' records.
    std::string LibraryText(const std::set<std::uint32_t>& defined) const;
    // Every parameter type the imported definitions use.
    std::set<std::uint32_t> UsedTypes() const;

    // "file: imported: Maker Model_(mode), ..." or "file: refused: reason".
    static std::string OutcomeLine(const DefinitionOutcomeC& outcome);
    // "1358 definitions: 1350 imported as 3690 fixture types, 8 refused".
    std::string Summary() const;

private:
    void Refuse(const std::string& file, const std::string& reason);

    ImportedParameterTypesC& m_types;
    FixtureDefinitionConverterC m_converter;
    std::vector<DefinitionOutcomeC> m_outcomes;
    std::map<std::string, std::string> m_typeFiles; // type key -> file that gave it
};

/*
 * Takes definition files through reading and conversion and keeps one outcome for each, imported
 * or refused. Paths given to ImportPath go through ImportFile to ImportData, where a definition's
 * bytes are parsed, converted and checked against the type keys gathered so far in the run.
 * Refusals end up in the same outcome list as imports, so a bad file doesn't stop the run. The
 * counts, the library text and the report lines are worked out from that list when asked for, so
 * they cover what has been imported up to the call.
 */
#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ImportExport/FixtureDefinitions/ImportedNames.h"
#include "ImportExport/FixtureDefinitions/QxfReaderC.h"

namespace {

bool HasDefinitionExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127. "Spot.QXF" is matched as ".qxf".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == FixtureImportRunC::DEFINITION_EXTENSION;
}

} // namespace

// A path that names a file is read whatever its extension; the extension filter applies to folder
// searches. True means the path was usable, not that its definitions were imported: those results
// are in the outcomes.
bool FixtureImportRunC::ImportPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path fsPath(path);
    if (std::filesystem::is_regular_file(fsPath, error)) {
        ImportFile(path);
        return true;
    }
    if (!std::filesystem::is_directory(fsPath, error)) {
        Refuse(path, "no such file or folder");
        return false;
    }
    std::vector<std::string> files;
    std::filesystem::recursive_directory_iterator it(fsPath, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
    // The increment overwrites the error code, so an entry whose type can't be determined is
    // passed over, while a failure to move on ends the loop with the error still set.
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) && HasDefinitionExtension(it->path()))
            files.push_back(it->path().string());
    }
    // A search that breaks off imports nothing, not even the files it had already found.
    if (error) {
        Refuse(path, "the folder cannot be read: " + error.message());
        return false;
    }
    // Directory order is unspecified. Sorting fixes the order of the records and decides which of
    // two files giving the same type is kept: the earlier path.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        ImportFile(file);
    return true;
}

void FixtureImportRunC::ImportFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return Refuse(path, "the file cannot be opened");
    std::string bytes;
    char buffer[65536];
    std::size_t got = 0;
    // The size is tested before each append, so a too large file stops the loop soon after it
    // passes the limit and memory stays bounded. A file of exactly 16 MB is accepted.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= MAX_FILE_BYTES)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return Refuse(path, "the file cannot be read");
    if (bytes.size() > MAX_FILE_BYTES)
        return Refuse(path, "the file is larger than 16 MB");
    ImportData(path, bytes.data(), bytes.size());
}

void FixtureImportRunC::ImportData(const std::string& file, const char* data, std::size_t length)
{
    QxfDefinitionC definition;
    std::string error;
    if (!QxfReaderC::Read(data, length, definition, error))
        return Refuse(file, error);
    DefinitionOutcomeC outcome;
    outcome.file = file;
    if (!m_converter.Convert(definition, outcome.converted, error))
        return Refuse(file, error);
    // Every key is checked before any is recorded, so a refused definition leaves no keys behind
    // to block a later file. One mode already imported refuses the whole definition.
    for (const ImportedTypeC& type : outcome.converted.types) {
        auto found = m_typeFiles.find(type.key);
        if (found != m_typeFiles.end())
            return Refuse(file, "'" + outcome.converted.manufacturer + " " + type.model + "' was imported from " +
                                    found->second + " already");
    }
    for (const ImportedTypeC& type : outcome.converted.types)
        m_typeFiles.emplace(type.key, file);
    outcome.imported = true;
    outcome.definitionKey = ImportedNames::KeyText({"definition", definition.manufacturer, definition.model});
    m_outcomes.push_back(std::move(outcome));
}

// The outcome is a new one with an empty converted part, which is why the type count, the used
// types and the library text can go through all outcomes without testing the imported flag.
void FixtureImportRunC::Refuse(const std::string& file, const std::string& reason)
{
    DefinitionOutcomeC outcome;
    outcome.file = file;
    outcome.reason = reason;
    m_outcomes.push_back(std::move(outcome));
}

std::size_t FixtureImportRunC::ImportedCount() const
{
    return static_cast<std::size_t>(std::count_if(m_outcomes.begin(), m_outcomes.end(),
                                                  [](const DefinitionOutcomeC& outcome) { return outcome.imported; }));
}

std::size_t FixtureImportRunC::TypeCount() const
{
    std::size_t count = 0;
    for (const DefinitionOutcomeC& outcome : m_outcomes)
        count += outcome.converted.types.size();
    return count;
}

std::set<std::uint32_t> FixtureImportRunC::UsedTypes() const
{
    std::set<std::uint32_t> used;
    for (const DefinitionOutcomeC& outcome : m_outcomes)
        used.insert(outcome.converted.parameterTypes.begin(), outcome.converted.parameterTypes.end());
    return used;
}

std::string FixtureImportRunC::LibraryText(const std::set<std::uint32_t>& defined) const
{
    // Parameter type records come first, then each definition's records in the order of import.
    std::string text = m_types.Records(UsedTypes(), defined);
    for (const DefinitionOutcomeC& outcome : m_outcomes)
        text += outcome.converted.records;
    return text;
}

std::string FixtureImportRunC::OutcomeLine(const DefinitionOutcomeC& outcome)
{
    if (!outcome.imported)
        return outcome.file + ": refused: " + outcome.reason;
    std::string line = outcome.file + ": imported: " + outcome.converted.manufacturer;
    // The first model follows the manufacturer after a space and the others after a comma: "a.qxf:
    // imported: Acme Spot_(8), Spot_(16)". Notes are added after semicolons.
    for (std::size_t i = 0; i < outcome.converted.types.size(); ++i)
        line += (i == 0 ? " " : ", ") + outcome.converted.types[i].model;
    for (const std::string& note : outcome.converted.notes)
        line += "; " + note;
    return line;
}

std::string FixtureImportRunC::Summary() const
{
    // The first number counts outcomes, so a path that could not be found or searched counts as
    // one refused definition.
    return std::to_string(m_outcomes.size()) + " definitions: " + std::to_string(ImportedCount()) + " imported as " +
           std::to_string(TypeCount()) + " fixture types, " + std::to_string(RefusedCount()) + " refused";
}

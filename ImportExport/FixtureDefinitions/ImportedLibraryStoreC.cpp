/*
 * Rebuilds the packed fixture library from three parts: the base library's text, the stored
 * parameter types and the stored definitions. LoadTypes hands earlier type records to the type
 * table before a run converts anything. Save then lays the run's outcomes over the parsed import
 * text, joins the parts, packs them and replaces the files. It starts from the base and not from
 * the current library, so a definition imported again replaces its old records instead of standing
 * beside them.
 */
#include "ImportExport/FixtureDefinitions/ImportedLibraryStoreC.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"
#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"

namespace {

constexpr const char* TYPES_MARK = "#TYPES";
constexpr const char* DEFINITION_MARK = "#DEFINITION ";

bool ReadFile(const std::string& path, std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    // fread returns 0 both at the end of the file and on an error; only ferror, asked before
    // fclose, tells a complete read from a cut one.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// Writes a temporary file beside the target, syncs it and renames it over
// the target.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    // The same folder keeps the rename within one file system, where it swaps the name in a single
    // step.
    const std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Each call stands left of && so that it runs even after an earlier failure; the file must be
    // closed either way. fflush comes before fsync, which covers only bytes that have already left
    // the stdio buffer.
    written = std::fflush(file) == 0 && written;
    written = ::fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Both maps are sorted, so the same contents give the same text on each save: types by number,
// definitions by key.
struct StoredImportC {
    std::map<std::uint32_t, std::string> types;     // parameter type records by number
    std::map<std::string, std::string> definitions; // key -> records
};

// Splits the import text at its mark lines. Lines before the first mark are dropped, as are lines
// under the types mark that do not start with "P" and a number.
StoredImportC ParseStore(const std::string& text)
{
    StoredImportC store;
    std::istringstream lines(text);
    std::string line;
    std::string* block = nullptr;
    bool inTypes = false;
    while (std::getline(lines, line)) {
        if (line == TYPES_MARK) {
            inTypes = true;
            block = nullptr;
        } else if (line.rfind(DEFINITION_MARK, 0) == 0) {
            inTypes = false;
            // The pointer stays valid while further blocks are added, because std::map does not
            // move its elements. Clearing the block makes the last one win when a key occurs
            // twice.
            block = &store.definitions[line.substr(std::string(DEFINITION_MARK).size())];
            block->clear();
        } else if (inTypes) {
            unsigned id = 0;
            if (std::sscanf(line.c_str(), "P %u", &id) == 1)
                store.types[id] = line + "\n";
        } else if (block != nullptr) {
            *block += line + "\n";
        }
    }
    return store;
}

} // namespace

std::string ImportedLibraryStoreC::Path(const char* name) const { return m_folder + "/" + name; }

bool ImportedLibraryStoreC::LoadTypes(ImportedParameterTypesC& types, std::string& error) const
{
    std::string text;
    if (!ReadFile(Path(IMPORT_FILE), text))
        return true; // nothing imported yet
    std::string records;
    for (const auto& [id, record] : ParseStore(text).types)
        records += record;
    types.AddRecords(records);
    error.clear();
    return true;
}

bool ImportedLibraryStoreC::Save(const FixtureImportRunC& run, const ImportedParameterTypesC& types,
                                 std::string& error) const
{
    std::string packedBase;
    // Before the first import there is no base file, so the library itself serves as the base and
    // is set aside further down. Later the library already holds imported records, and reading it
    // here would add them twice.
    const bool haveBase = ReadFile(Path(BASE_FILE), packedBase);
    if (!haveBase && !ReadFile(Path(LIBRARY_FILE), packedBase)) {
        error = "there is no fixture library " + Path(LIBRARY_FILE);
        return false;
    }
    std::vector<std::uint8_t> unpacked(MAX_LIBRARY_TEXT);
    auto decoder = std::make_unique<LzwDecoderC>();
    const std::int64_t baseLength = decoder->Decompress(
        unpacked.data(), unpacked.size(), reinterpret_cast<const std::uint8_t*>(packedBase.data()), packedBase.size());
    if (baseLength < 0) {
        error = "the fixture library " + Path(haveBase ? BASE_FILE : LIBRARY_FILE) + " cannot be unpacked";
        return false;
    }
    const std::string base(reinterpret_cast<const char*>(unpacked.data()), static_cast<std::size_t>(baseLength));

    std::string storeText;
    StoredImportC store = ReadFile(Path(IMPORT_FILE), storeText) ? ParseStore(storeText) : StoredImportC{};
    // Refused outcomes are passed over, so a definition stored by an earlier import stays as it
    // was.
    for (const DefinitionOutcomeC& outcome : run.Outcomes()) {
        if (outcome.imported)
            store.definitions[outcome.definitionKey] = outcome.converted.records;
    }
    // Numbers that the base or the store already define get no second record. With 1 in the base,
    // 4001 in the store and 1, 4001 and 4002 used, only 4002 is added.
    std::set<std::uint32_t> defined = ImportedParameterTypesC::DefinedTypes(base);
    for (const auto& [id, record] : store.types)
        defined.insert(id);
    std::istringstream newRecords(types.Records(run.UsedTypes(), defined));
    for (std::string line; std::getline(newRecords, line);) {
        unsigned id = 0;
        if (std::sscanf(line.c_str(), "P %u", &id) == 1)
            store.types[id] = line + "\n";
    }

    std::string library = base;
    // Without this line break the first type record would run on from the base's last line.
    if (!library.empty() && library.back() != '\n')
        library += '\n';
    // Both texts grow side by side, but only the kept one carries the marks, by which ParseStore
    // splits it at the next import.
    std::string kept = std::string(TYPES_MARK) + "\n";
    for (const auto& [id, record] : store.types) {
        library += record;
        kept += record;
    }
    for (const auto& [key, records] : store.definitions) {
        library += records;
        kept += DEFINITION_MARK + key + "\n" + records;
    }
    // The limit applies to the unpacked text, whatever its packed size, and is checked before a
    // file is replaced.
    if (library.size() > MAX_LIBRARY_TEXT) {
        error = "the library would hold " + std::to_string(library.size()) + " bytes of text, more than the " +
                std::to_string(MAX_LIBRARY_TEXT) + " the console reads";
        return false;
    }
    std::vector<std::uint8_t> packed(LzwEncoderC::MaxCompressedSize(library.size()));
    auto encoder = std::make_unique<LzwEncoderC>();
    const std::size_t packedLength =
        encoder->Compress(packed.data(), reinterpret_cast<const std::uint8_t*>(library.data()), library.size());
    // The base must be on disk before the library is overwritten, since until then the library
    // file is its only copy.
    if (!haveBase && !ReplaceFile(Path(BASE_FILE), packedBase)) {
        error = "cannot write " + Path(BASE_FILE);
        return false;
    }
    if (!ReplaceFile(Path(IMPORT_FILE), kept) ||
        !ReplaceFile(Path(LIBRARY_FILE), std::string(reinterpret_cast<const char*>(packed.data()), packedLength))) {
        error = "cannot write the library in " + m_folder;
        return false;
    }
    // Counts the definitions of earlier imports too, and changes only after a complete save.
    m_definitions = store.definitions.size();
    return true;
}

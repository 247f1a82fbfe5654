#pragma once
// Keeps imported fixture types in a console root's fixture library, so that
// the console reads them at every start like its own library: the program
// folder's "fixture.lib" becomes the root's library as it was before the
// first import ("fixture-base.lib", kept aside once) followed by every
// definition imported into the root so far. The imported records are kept
// in "fixture-import.txt", one block per definition; importing a definition
// again replaces its block. Both files are replaced in one step each (a
// reader sees the old or the new file). A show that patches an imported
// type carries it with its own fixture descriptions, as it does any library
// type it uses. Not thread-safe; one import at a time per root.

#include <cstddef>
#include <string>

#include "ShowDataObjects/Fixtures/FixtureDescListC.h"

class FixtureImportRunC;
class ImportedParameterTypesC;

class ImportedLibraryStoreC {
public:
    static constexpr const char* LIBRARY_FILE = "fixture.lib";
    static constexpr const char* BASE_FILE = "fixture-base.lib";
    static constexpr const char* IMPORT_FILE = "fixture-import.txt";
    // The most text the console unpacks from its library file.
    static constexpr std::size_t MAX_LIBRARY_TEXT = FixtureDescListC::UNPACKED_CAPACITY;

    // `folder`: the program folder of the root, as a path of this machine.
    explicit ImportedLibraryStoreC(std::string folder) : m_folder(std::move(folder)) {}

    // Takes the parameter types of earlier imports into `types`, so that a
    // channel name keeps its type number; call before the run.
    bool LoadTypes(ImportedParameterTypesC& types, std::string& error) const;
    // Adds the run's imported definitions and writes the library; false with
    // the reason (no library in the folder, one too large for the console,
    // a file that cannot be written) and nothing changed.
    bool Save(const FixtureImportRunC& run, const ImportedParameterTypesC& types, std::string& error) const;
    // The number of definitions the root holds after the last Save.
    std::size_t DefinitionCount() const { return m_definitions; }

private:
    std::string Path(const char* name) const;

    std::string m_folder;
    mutable std::size_t m_definitions = 0;
};

#pragma once
// One import of fixture definitions into a console root's library, as the
// console's File > Import and vek-fixture-import run it: the definitions of
// a file or folder read and converted (FixtureImportRunC), then, when any
// was imported, kept in the program folder's library (ImportedLibraryStoreC)
// for the console's next start. Touches no show data, only the files of the
// program folder: it may run on a thread of its own, one import at a time
// per root. No locks.

#include <cstddef>
#include <string>
#include <vector>

struct LibraryImportResultC {
    std::size_t definitions = 0; // files read
    std::size_t imported = 0;    // definitions imported
    std::size_t types = 0;       // fixture types they gave
    std::vector<std::string> refusals; // "file: refused: reason", one per refused definition
    std::string summary;         // FixtureImportRunC::Summary
    bool written = false;        // the library holds the imported types
    std::string error;           // why nothing was written (empty when written)
    std::size_t held = 0;        // definitions the root's library holds after the import

    std::size_t Refused() const { return refusals.size(); }
};

class LibraryImportC {
public:
    // folder: the root's program folder on this machine; path: a .qxf file
    // or a folder searched for them.
    static LibraryImportResultC ImportInto(const std::string& folder, const std::string& path);
};

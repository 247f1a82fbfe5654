// vek-fixture-import: imports fixture definitions of the community's open
// XML format (.qxf files, or folders of them) into the fixture library of a
// console root, as fixture types the console offers from its next start.
//
//     VEK_ROOT=<folder> vek-fixture-import [--check] [--quiet] <file or folder>...
//
// One line per definition (imported: its types; refused: why), then a
// summary. Exit status 0 when at least one definition was imported (and,
// without --check, written), 1 when none was or the library could not be
// written, 2 for bad arguments.

#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/ImportedLibraryStoreC.h"
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"
#include "Platform/DrivePath.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int EXIT_IMPORTED = 0;
constexpr int EXIT_NOTHING = 1;
constexpr int EXIT_USAGE = 2;

void Usage(std::FILE* out, const char* program)
{
    std::fprintf(out,
                 "usage: VEK_ROOT=<folder> %s [--check] [--quiet] <file or folder>...\n"
                 "Imports fixture definitions (.qxf; a folder: every .qxf below it) into the fixture library\n"
                 "of the console root VEK_ROOT (its program folder's fixture.lib): one fixture type per mode,\n"
                 "named <Model>_(<mode>) under the definition's manufacturer. The console offers them from\n"
                 "its next start. Importing a definition again replaces its types.\n"
                 "  --check   read and convert only; write nothing\n"
                 "  --quiet   print only refused definitions and the summary\n"
                 "Exit status: 0 when a definition was imported, 1 when none was or the library could not\n"
                 "be written, 2 for bad arguments.\n",
                 program);
}

} // namespace

int main(int argc, char** argv)
{
    bool check = false;
    bool quiet = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage(stdout, argv[0]);
            return EXIT_IMPORTED;
        }
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            quiet = true;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
            Usage(stderr, argv[0]);
            return EXIT_USAGE;
        } else {
            paths.emplace_back(argv[i]);
        }
    }
    if (paths.empty()) {
        Usage(stderr, argv[0]);
        return EXIT_USAGE;
    }
    ImportedLibraryStoreC store(Platform::MapDrivePath(Platform::ProgramDirectory()));
    ImportedParameterTypesC types;
    std::string error;
    store.LoadTypes(types, error);
    FixtureImportRunC run(types);
    for (const std::string& path : paths)
        run.ImportPath(path);
    for (const DefinitionOutcomeC& outcome : run.Outcomes()) {
        if (!quiet || !outcome.imported)
            std::printf("%s\n", FixtureImportRunC::OutcomeLine(outcome).c_str());
    }
    std::printf("%s\n", run.Summary().c_str());
    if (run.ImportedCount() == 0)
        return EXIT_NOTHING;
    if (check)
        return EXIT_IMPORTED;
    if (!store.Save(run, types, error)) {
        std::fprintf(stderr, "%s: nothing written: %s\n", argv[0], error.c_str());
        return EXIT_NOTHING;
    }
    std::printf("the library of %s now holds %zu imported definitions\n", Platform::VekRoot().c_str(),
                store.DefinitionCount());
    return EXIT_IMPORTED;
}

// Importing the installed package of open fixture definitions (about 1,360
// .qxf files): reading and converting every definition into library text
// (goal: well under 10 s on one core), and reading that text into a library
// as the console does at its start when a root holds the imported types.
// BM_LoadRootLibrary reads a root's packed "fixture.lib" as the console's
// start does, without (0) and with (1) the whole package imported into it:
// goal, the imported types add less than 0.3 s to the start.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/ImportedLibraryStoreC.h"
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"

namespace {

constexpr const char* PACKAGE_FOLDER = "/usr/share/qlcplus/fixtures";

void BM_ImportWholePackage(benchmark::State& state)
{
    if (!std::filesystem::is_directory(PACKAGE_FOLDER)) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    std::size_t types = 0;
    for (auto _ : state) {
        ImportedParameterTypesC parameterTypes;
        FixtureImportRunC run(parameterTypes);
        run.ImportPath(PACKAGE_FOLDER);
        std::string text = run.LibraryText({});
        benchmark::DoNotOptimize(text.data());
        types = run.TypeCount();
    }
    state.counters["types"] = static_cast<double>(types);
}
BENCHMARK(BM_ImportWholePackage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ReadImportedLibraryText(benchmark::State& state)
{
    if (!std::filesystem::is_directory(PACKAGE_FOLDER)) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    ImportedParameterTypesC parameterTypes;
    FixtureImportRunC run(parameterTypes);
    run.ImportPath(PACKAGE_FOLDER);
    const std::string text = run.LibraryText({});
    for (auto _ : state) {
        ParameterTypeTableC table;
        FixtureDescListC library;
        library.LoadLibraryData(&table, reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
        benchmark::DoNotOptimize(library.LibraryDescs().size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadImportedLibraryText)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A root's program folder with the default library and, when imported, the
// whole package imported into it as vek-fixture-import does; the packed
// library file's bytes (empty when it could not be made).
std::string RootLibrary(bool imported)
{
    const std::filesystem::path shipped =
        std::filesystem::path(__FILE__).parent_path() / "../ShowDataObjects/data/fixture.lib";
    char pattern[] = "/tmp/vek-bench-root.XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        return {};
    const std::filesystem::path folder(made);
    std::string packed;
    std::error_code error;
    if (std::filesystem::copy_file(shipped, folder / ImportedLibraryStoreC::LIBRARY_FILE, error)) {
        bool ready = true;
        if (imported) {
            ImportedLibraryStoreC store(folder.string());
            ImportedParameterTypesC types;
            std::string why;
            store.LoadTypes(types, why);
            FixtureImportRunC run(types);
            run.ImportPath(PACKAGE_FOLDER);
            ready = store.Save(run, types, why);
        }
        if (ready)
            packed = ReadBytes(folder / ImportedLibraryStoreC::LIBRARY_FILE);
    }
    std::filesystem::remove_all(folder, error);
    return packed;
}

void BM_LoadRootLibrary(benchmark::State& state)
{
    const bool imported = state.range(0) != 0;
    if (imported && !std::filesystem::is_directory(PACKAGE_FOLDER)) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    const std::string packed = RootLibrary(imported);
    if (packed.empty()) {
        state.SkipWithError("the root's library could not be made");
        return;
    }
    std::size_t types = 0;
    for (auto _ : state) {
        auto table = std::make_unique<ParameterTypeTableC>();
        auto library = std::make_unique<FixtureDescListC>();
        library->LoadLibraryData(table.get(), reinterpret_cast<const unsigned char*>(packed.data()), packed.size(),
                                 true);
        types = library->LibraryDescs().size();
        benchmark::DoNotOptimize(types);
        // The start reads the library; freeing it is the end's.
        state.PauseTiming();
        library.reset();
        table.reset();
        state.ResumeTiming();
    }
    state.counters["descriptions"] = static_cast<double>(types);
    state.counters["packed_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_LoadRootLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();

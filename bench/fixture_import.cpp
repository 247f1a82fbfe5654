// Importing the installed package of open fixture definitions (about 1,360
// .qxf files): reading and converting every definition into library text
// (goal: well under 10 s on one core), and reading that text into a library
// as the console does at its start when a root holds the imported types.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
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

} // namespace

BENCHMARK_MAIN();

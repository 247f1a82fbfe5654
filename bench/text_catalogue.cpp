// Catalogue lookups (selection of the list and a bounds test, no search) and
// the one-time build of the catalogue with its keyword buffers.
#include "Text/TextCatalogueC.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GetText(benchmark::State& state)
{
    TextCatalogueC::Create();
    int index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetText(6, 1 + index));
        index = (index + 1) % 296;
    }
}
BENCHMARK(BM_GetText);

void BM_GetText8(benchmark::State& state)
{
    TextCatalogueC::Create();
    char buffer[200];
    int index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetText8(24, 1 + index, buffer, sizeof buffer));
        index = (index + 1) % 167;
    }
}
BENCHMARK(BM_GetText8);

void BM_BuildCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        TextCatalogueC::Shutdown();
        TextCatalogueC::Create();
    }
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The fixture library's costs: reading the default packed library at
// start-up, and the colour conversions that the fade engine's colour model
// runs per channel (hue circle both ways, HSV to CMY).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"

namespace {

std::vector<unsigned char> DefaultLibrary()
{
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../ShowDataObjects/data/fixture.lib";
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_LoadDefaultLibrary(benchmark::State& state)
{
    const std::vector<unsigned char> packed = DefaultLibrary();
    if (packed.empty()) {
        state.SkipWithError("ShowDataObjects/data/fixture.lib not found");
        return;
    }
    for (auto _ : state) {
        ParameterTypeTableC types;
        FixtureDescListC library(&types, nullptr);
        benchmark::DoNotOptimize(library.LoadLibraryData(&types, packed.data(), packed.size(), true));
    }
}
BENCHMARK(BM_LoadDefaultLibrary)->Unit(benchmark::kMillisecond);

void BM_HueSatRoundTrip(benchmark::State& state)
{
    const ColorSpectrum& white = WhiteSpectrum();
    ColorHsv hsv;
    hsv.saturation = 0.7;
    hsv.value = 1.0;
    double hue = 0.0;
    for (auto _ : state) {
        hsv.hue = hue;
        ColorUv uv;
        HueSatToUv(hsv, white, uv);
        ColorHsv back;
        UvToHueSat(uv, white, back);
        benchmark::DoNotOptimize(back);
        hue = hue >= 359.0 ? 0.0 : hue + 1.0;
    }
}
BENCHMARK(BM_HueSatRoundTrip);

void BM_HsvToCmy(benchmark::State& state)
{
    ColorHsv hsv;
    hsv.saturation = 0.8;
    hsv.value = 0.9;
    double hue = 0.0;
    for (auto _ : state) {
        hsv.hue = hue;
        benchmark::DoNotOptimize(HsvToCmy(hsv));
        hue = hue >= 359.0 ? 0.0 : hue + 1.0;
    }
}
BENCHMARK(BM_HsvToCmy);

} // namespace

BENCHMARK_MAIN();

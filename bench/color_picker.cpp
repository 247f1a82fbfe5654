// Colour picker refresh: 500 selected channels on four mixing fixture
// types, every channel with hue, saturation and brightness, the types'
// outlines already cached (as after the first pass). One pass reads the
// selection, pulls every mark into its fixture's reach, narrows the area
// and moves the slider, as it runs on every main-loop pass while the
// picker is shown. Goal: under 2 ms per pass.
#include "Console/Displays/Editors/DisplayColorPickerC.h"
#include "Console/Displays/Editors/IColorPickerSourceC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 500;
constexpr int kTypes = 4;
constexpr int kGamutOnly = 32;

std::unique_ptr<ColorTableMatchDataC> RoundTable(double radius)
{
    const ColorUv white = SpectrumToUv(WhiteSpectrum());
    std::vector<std::uint8_t> stream(ColorTableMatchDataC::HEADER_BYTES + ColorTableMatchDataC::GAMUT_BYTES);
    const std::uint32_t magic = ColorTableMatchDataC::MAGIC;
    std::memcpy(stream.data(), &magic, sizeof magic);
    stream[4] = ColorTableMatchDataC::VERSION;
    for (int i = 0; i < ColorTableMatchDataC::GAMUT_POINTS; ++i) {
        const double angle = 2 * M_PI * i / ColorTableMatchDataC::GAMUT_POINTS;
        const double point[2] = {white.u + radius * std::cos(angle), white.v + radius * std::sin(angle)};
        std::memcpy(stream.data() + ColorTableMatchDataC::HEADER_BYTES + 16 * i, point, sizeof point);
    }
    auto table = std::make_unique<ColorTableMatchDataC>(kGamutOnly);
    std::size_t consumed = 0;
    table->ReadFromBuffer(stream.data(), stream.size(), consumed);
    return table;
}

class BenchSourceC : public IColorPickerSourceC {
public:
    BenchSourceC()
    {
        for (int t = 0; t < kTypes; ++t)
            tables.push_back(RoundTable(0.02 + 0.01 * t));
        for (int i = 0; i < kChannels; ++i) {
            ChannelC channel;
            channel.channel = i + 1;
            channel.hasHue = channel.hasSaturation = channel.hasBrightness = true;
            channel.hue = (i * 7) % 360;
            channel.saturation = (i * 3) % 101;
            channel.brightness = i % 100;
            channel.table = tables[static_cast<std::size_t>(i % kTypes)].get();
            std::uint8_t bytes[CUUID::BYTES] = {};
            bytes[0] = static_cast<std::uint8_t>(i % kTypes + 1);
            channel.fixtureType = CUUID(bytes);
            channels.push_back(channel);
        }
    }
    bool VisitSelection(const std::function<void(const ChannelC&)>& visit) override
    {
        for (const ChannelC& channel : channels)
            visit(channel);
        return true;
    }
    std::vector<std::unique_ptr<ColorTableMatchDataC>> tables;
    std::vector<ChannelC> channels;
};

void BM_PickerRefresh500(benchmark::State& state)
{
    BenchSourceC source;
    DisplayColorPickerC::ServicesC services;
    services.source = &source;
    DisplayColorPickerC picker(nullptr, services);
    picker.resize(900, 420);
    picker.RefreshChannels(false); // builds the four outlines once
    for (auto _ : state)
        picker.RefreshChannels(false);
    state.counters["outlines"] = static_cast<double>(picker.CachedOutlines());
}
BENCHMARK(BM_PickerRefresh500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }

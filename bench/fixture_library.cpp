// The fixture library's costs: reading the default packed library at
// start-up, reading a large library over a large patch (the patch is
// validated against the library it reads: goal under 50 ms for 2000
// descriptions over 2000 patched channels), clearing a show's 2000 user
// descriptions (fixtures, gels and wheels, some of them held by the library's
// wheels), and the colour conversions that
// the fade engine's colour model runs per channel (hue circle both ways, HSV
// to CMY).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"

namespace {

// The path is built from this source file's own location as the compiler saw it, so the library is
// found only while the source tree is still there. A file that can't be opened gives an empty
// vector, not an error; the caller checks for that.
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
    // A fresh type table and library are built for each pass, so every load starts from nothing,
    // as at start-up. Building and freeing them is part of the measured time.
    for (auto _ : state) {
        ParameterTypeTableC types;
        FixtureDescListC library(&types, nullptr);
        benchmark::DoNotOptimize(library.LoadLibraryData(&types, packed.data(), packed.size(), true));
    }
}
BENCHMARK(BM_LoadDefaultLibrary)->Unit(benchmark::kMillisecond);

constexpr int LARGE_LIBRARY = 2000;

// The same number gives the same key on every call, which lets the patch and the later lookups
// name a description without storing its key. The callers keep their ranges apart: 0 to 1999 for
// the large library, from 100000 for library wheels, from 200000 for user descriptions.
std::string DescriptionKey(int i)
{
    // The fixed part is 24 characters and the number is padded to 12 digits, so a key takes 37
    // bytes with its terminator.
    char key[40];
    std::snprintf(key, sizeof key, "B2000000-0000-4000-8000-%012d", i);
    return key;
}

// LARGE_LIBRARY one-mode fixtures, four models to a manufacturer, as plain
// library text.
std::string LargeLibraryText()
{
    std::string text = "V 1.0.0\nP 1 Intensity Intensity Int 0\n";
    char record[400];
    for (int i = 0; i < LARGE_LIBRARY; ++i) {
        // For i = 5 this writes Maker 001 and Model 0005. A record comes to under 200 characters;
        // one longer than the buffer would be cut without notice and spoil the text after it.
        std::snprintf(record, sizeof record,
                      "FIXTURE\nP\nMaker %03d\nModel %04d\nGenerated\n%s\nDONE\nMODE 1 channel\n1 0 0\n"
                      "SLOT 0,255 0,100 Percent\nDONE\n0\nDONE\nDONE\nDONE\n%d\n0\n",
                      i / 4, i, DescriptionKey(i).c_str(), i);
        text += record;
    }
    return text;
}

class BenchShowData : public ShowData {
public:
    BenchShowData() : ShowData(nullptr, nullptr, nullptr) {}
    void Shutdown() override {}
};

// What the console core installs: it hands out the show's patch.
class PatchNotifier : public FixtureDescListC::FixtureListNotifier {
public:
    // The patch is borrowed, not owned, and may be null, as in the clearing benchmark.
    explicit PatchNotifier(IPatchCollectionC* patch) : m_patch(patch) {}
    void FixtureChanged(GenericDescC*, bool) override {}
    IPatchCollectionC* GetPatchCollection() override { return m_patch; }

private:
    IPatchCollectionC* m_patch;
};

void BM_LoadLargeLibraryOverPatch(benchmark::State& state)
{
    const std::string text = LargeLibraryText();
    BenchShowData root;
    // Channel n sits at address n alone and names the key of description n - 1, so channel 1 uses
    // key 0 and channel 2000 uses key 1999. Every patched channel thus has its description in the
    // text.
    for (int channel = 1; channel <= LARGE_LIBRARY; ++channel) {
        PatchDefC entry;
        entry.SetChannel(static_cast<std::uint32_t>(channel));
        entry.SetAddress(static_cast<std::uint32_t>(channel));
        entry.SetEndAddress(static_cast<std::uint32_t>(channel));
        const CUUID key = CUUID::CUUIDFromText(DescriptionKey(channel - 1).c_str());
        entry.SetFixtureType(key);
        root.GetPatch()->AddEntry(entry);
    }
    FixtureDescListC& library = *root.GetFixtureLibrary();
    PatchNotifier notifier(root.GetPatch());
    library.SetNotifier(&notifier);
    ParameterTypeTableC types;
    // The same library is loaded again on each pass, so passes after the first read over
    // descriptions that are already there.
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.LoadLibraryData(
            &types, reinterpret_cast<const unsigned char*>(text.data()), text.size(), false));
    }
    // The notifier is a local that is destroyed before root, so the library must let go of it
    // first.
    library.SetNotifier(nullptr);
    // The count also shows that repeated loads did not pile up descriptions, and channel 1's mode
    // shows that the patch was resolved against the library.
    if (library.LibraryDescs().size() != static_cast<std::size_t>(LARGE_LIBRARY)
        || root.GetPatch()->GetByChannel(1, -1, false)->GetFixtureMode() == nullptr)
        state.SkipWithError("the library or the patch did not come out as built");
}
BENCHMARK(BM_LoadLargeLibraryOverPatch)->Unit(benchmark::kMillisecond);

// LARGE_LIBRARY user descriptions: fixtures and gels of one custom series,
// every tenth a user wheel of the gels before it; the library's own wheels
// (one per hundred user descriptions) hold user gels too.
void AddUserDescriptions(FixtureDescListC& library)
{
    std::vector<GenericDescC*> gels;
    std::vector<GenericDescC*> libraryWheels;
    for (int i = 0; i < LARGE_LIBRARY / 100; ++i) {
        WheelDescC wheel;
        const CUUID key = CUUID::CUUIDFromText(DescriptionKey(100000 + i).c_str());
        wheel.SetKey(&key);
        wheel.SetName("Library Wheel");
        wheel.SetKind(2);
        wheel.SetLibrary(true);
        // Library wheels outlive the clear, so from the second pass on they are found here and
        // used again. The pointer is looked up by key because the local wheel is gone at the end
        // of the loop body.
        if (library.FindByUuid(&key) == nullptr)
            library.AddDesc(wheel);
        libraryWheels.push_back(library.FindByUuid(&key));
    }
    for (int i = 0; i < LARGE_LIBRARY; ++i) {
        const CUUID key = CUUID::CUUIDFromText(DescriptionKey(200000 + i).c_str());
        // Each run of ten gives five fixtures (even i), four gels (1, 3, 5, 7) and one wheel (9):
        // 1000, 800 and 200 in all.
        if (i % 10 == 9) {
            WheelDescC wheel;
            wheel.SetKey(&key);
            wheel.SetName("User Wheel");
            wheel.SetKind(2);
            wheel.SetLibrary(false);
            // The size is unsigned, so subtracting 4 from a smaller one would wrap round. At i = 9
            // the wheel takes gels 0 to 3, at i = 19 gels 4 to 7, so each gel belongs to one user
            // wheel.
            for (std::size_t g = gels.size() >= 4 ? gels.size() - 4 : 0; g < gels.size(); ++g)
                wheel.AppendMember(gels[g]);
            library.AddDesc(wheel);
        } else if (i % 2 == 0) {
            SubKind2FixtureDescC fixture;
            fixture.SetKey(&key);
            fixture.SetManufacturer("Maker");
            fixture.SetModel("Model");
            fixture.SetLibrary(false);
            library.AddDesc(fixture);
        } else {
            ColorFilterDescC gel;
            gel.SetKey(&key);
            gel.SetManufacturer("Maker");
            gel.SetSeries("Series");
            gel.SetName("Gel");
            gel.SetLibrary(false);
            library.AddDesc(gel);
            gels.push_back(library.FindByUuid(&key));
            // Gel i = 251 goes to library wheel 2. The cast is unchecked and relies on these keys
            // having been added as wheels above.
            auto* wheel = static_cast<WheelDescC*>(libraryWheels[static_cast<std::size_t>(i / 100)]);
            wheel->AppendMember(gels.back());
        }
    }
}

void BM_ClearUserDescriptions(benchmark::State& state)
{
    ParameterTypeTableC types;
    FixtureDescListC library(&types, nullptr);
    PatchNotifier notifier(nullptr);
    library.SetNotifier(&notifier);
    for (auto _ : state) {
        // Only the clear is timed. The descriptions have to be added anew for each pass, since the
        // one before removed them.
        state.PauseTiming();
        AddUserDescriptions(library);
        state.ResumeTiming();
        library.RemoveAllUserDescs();
    }
    library.SetNotifier(nullptr);
    // The 20 library wheels must be all that is left, although user gels had been appended to
    // them.
    if (!library.UserDescs().empty() || library.LibraryDescs().size() != LARGE_LIBRARY / 100)
        state.SkipWithError("the clear did not leave the library's own descriptions alone");
}
BENCHMARK(BM_ClearUserDescriptions)->Unit(benchmark::kMillisecond);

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
        // The hue steps through 0 to 359 and starts again, so the figure averages over the whole
        // circle instead of one favourable hue.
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

// This defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();

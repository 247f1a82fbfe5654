// The fixture-type chooser over a library that holds the whole installed
// package of open fixture definitions (about 130 manufacturers and 3,700
// types): opened on its manufacturers (the manufacturer list built from the
// library), paged through every manufacturer page, and showing the types of
// the manufacturer with the most. Goal: each well under a main-loop pass
// (62 ms), so that the pages turn at once.

#include "Common/TrackedMutexC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/IPatchTypeContextC.h"
#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureManufacturerC.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures the chooser widget against one library that is imported on first use and then shared by
// all three benchmarks. The library object also plays the context the chooser asks for its lock,
// library and parameter types, and remembers which manufacturer has the most types. Each benchmark
// puts the chooser on an off-the-shelf page, switches it to manufacturers and then times opening,
// paging or showing types. Where the package folder does not exist, each one reports an error and
// ends without timing.
constexpr int PAGE_WIDTH = 990;
constexpr int PAGE_HEIGHT = 325;

// The chooser's view of a library made from the package's import.
class PackageLibraryC : public IPatchTypeContextC {
public:
    PackageLibraryC()
    {
        ImportedParameterTypesC imported;
        FixtureImportRunC run(imported);
        run.ImportPath(FixtureImportRunC::PACKAGE_FOLDER);
        const std::string text = run.LibraryText({});
        // The import is turned into library text and loaded from memory, so the chooser works on a
        // library that went through the loader. The load fills the library with the help of the
        // type table.
        m_library.LoadLibraryData(&m_types, reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
        for (const FixtureManufacturerC& maker : m_library.GetIndex(FixtureDescListC::FIXTURE_INDEX)) {
            std::size_t types = 0;
            // A manufacturer's types are spread over its series, so series of 3 and 4 types count
            // as 7.
            for (const FixtureSeriesC& series : maker.m_series)
                types += series.m_descriptions.size();
            // Manufacturers without a name are passed over, as the types are later requested by
            // name. The strict comparison keeps the first of several equal ones.
            if (maker.getName() != nullptr && types > m_largestTypes) {
                m_largestTypes = types;
                m_largest = QString::fromUtf8(maker.getName());
            }
        }
    }

    TrackedMutexC* Lock() override { return &m_lock; }
    FixtureDescListC* Library() override { return &m_library; }
    const ParameterTypeTableC* ParameterTypes() override { return &m_types; }
    // Adds no keys, so the chooser is told of no patched types.
    void PatchedTypeKeys(std::vector<CUUID>&) override {}
    bool EditLabel(const QString&, QString&) override { return false; }
    void ShowMessage(const QString&) override {}

    // Counts every index entry, those without a name included.
    std::size_t Manufacturers() const { return m_library.GetIndex(FixtureDescListC::FIXTURE_INDEX).size(); }
    const QString& Largest() const { return m_largest; }
    std::size_t LargestTypes() const { return m_largestTypes; }

private:
    TrackedMutexC m_lock{"PatchTypeChooserBench"};
    ParameterTypeTableC m_types;
    FixtureDescListC m_library;
    QString m_largest;
    std::size_t m_largestTypes = 0;
};

PackageLibraryC* Package()
{
    static std::unique_ptr<PackageLibraryC> made;
    // The import runs at the first call that finds the folder, before the caller's timed loop, and
    // the result is kept until the program ends. Without the folder nothing is made and the result
    // is null.
    if (!made && std::filesystem::is_directory(FixtureImportRunC::PACKAGE_FOLDER))
        made = std::make_unique<PackageLibraryC>();
    return made.get();
}

// The chooser on its CIA page, as the patch page shows it.
struct ChooserPageC {
    explicit ChooserPageC(PackageLibraryC& library)
    {
        page.resize(PAGE_WIDTH, PAGE_HEIGHT);
        chooser = std::make_unique<CIAPatchTypeSelectorC>(&page, &library, nullptr, nullptr);
        chooser->setGeometry(0, 0, PAGE_WIDTH - CIAPatchTypeSelectorC::kLabelRowWidth, PAGE_HEIGHT);
        page.show();
    }
    QWidget page;
    // The page is also the chooser's Qt parent. Being declared after the page, the chooser is
    // destroyed first and leaves its parent; in the other order both the page and this pointer
    // would delete it.
    std::unique_ptr<CIAPatchTypeSelectorC> chooser;
};

void BM_ChooserOpensOnTheManufacturers(benchmark::State& state)
{
    PackageLibraryC* library = Package();
    if (library == nullptr) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    for (auto _ : state) {
        // Building and showing the page is part of the measured time, because every pass opens a
        // new chooser.
        ChooserPageC shown(*library);
        shown.chooser->SoftKey(CIAPatchTypeSelectorC::MODE_MANUFACTURER);
        benchmark::DoNotOptimize(shown.chooser->ManufacturerPageCount());
        state.PauseTiming();
        // The chooser is destroyed with the timer stopped. The page itself goes at the end of the
        // pass, with the timer running again.
        shown.chooser.reset();
        state.ResumeTiming();
    }
    state.counters["manufacturers"] = static_cast<double>(library->Manufacturers());
}
BENCHMARK(BM_ChooserOpensOnTheManufacturers)->Unit(benchmark::kMillisecond);

void BM_ChooserPagesEveryManufacturer(benchmark::State& state)
{
    PackageLibraryC* library = Package();
    if (library == nullptr) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    ChooserPageC shown(*library);
    shown.chooser->SoftKey(CIAPatchTypeSelectorC::MODE_MANUFACTURER);
    // Read after the switch to manufacturers, and fixed for the run.
    const int pages = shown.chooser->ManufacturerPageCount();
    for (auto _ : state) {
        // One iteration turns through all the pages, so the time for a single page is the result
        // divided by the "pages" counter.
        for (int page = 0; page < pages; ++page)
            shown.chooser->SetManufacturerPage(page);
        benchmark::DoNotOptimize(shown.chooser->ManufacturerPage());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ChooserPagesEveryManufacturer)->Unit(benchmark::kMillisecond);

void BM_ChooserShowsTheLargestManufacturersTypes(benchmark::State& state)
{
    PackageLibraryC* library = Package();
    if (library == nullptr) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    ChooserPageC shown(*library);
    shown.chooser->SoftKey(CIAPatchTypeSelectorC::MODE_MANUFACTURER);
    // Only the request for the types is timed; the chooser and its mode are set up once.
    for (auto _ : state)
        shown.chooser->ShowTypesOf(library->Largest());
    state.counters["types"] = static_cast<double>(library->LargestTypes());
}
BENCHMARK(BM_ChooserShowsTheLargestManufacturersTypes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }

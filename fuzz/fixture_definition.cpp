// Fuzz target: one fixture definition (.qxf XML) through the reader and the
// converter, and the library text it makes through the library's reader.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ImportedParameterTypesC types;
    FixtureImportRunC run(types);
    run.ImportData("fuzz.qxf", reinterpret_cast<const char*>(data), size);
    if (run.ImportedCount() == 0)
        return 0;
    const std::string text = run.LibraryText({});
    ParameterTypeTableC table;
    FixtureDescListC library;
    library.LoadLibraryData(&table, reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
    // Every imported type is read back.
    std::size_t fixtures = 0;
    for (const FixtureManufacturerC& manufacturer : library.GetIndex(FixtureDescListC::FIXTURE_INDEX)) {
        for (const FixtureSeriesC& series : manufacturer.m_series)
            fixtures += series.m_descriptions.size();
    }
    if (fixtures != run.TypeCount() || library.GetLoadProblemCount() != 0)
        __builtin_trap();
    return 0;
}

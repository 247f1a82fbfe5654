/*
 * Looks up a manufacturer's series by name, ignoring case, and appends a new one when none
 * matches.
 */
#include "ShowDataObjects/Fixtures/FixtureManufacturerC.h"

#include <strings.h>

bool SameNameIgnoringCase(const char* a, const char* b)
{
    // strcasecmp needs two real strings, so nulls are settled first.
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcasecmp(a, b) == 0;
}

FixtureManufacturerC::FixtureManufacturerC(const char* name)
{
    if (name != nullptr)
        m_name = std::string(name);
}

FixtureSeriesC* FixtureManufacturerC::FindSeries(const char* name)
{
    for (FixtureSeriesC& series : m_series) {
        if (SameNameIgnoringCase(series.getName(), name))
            return &series;
    }
    return nullptr;
}

FixtureSeriesC& FixtureManufacturerC::FindOrAddSeries(const char* name)
{
    if (FixtureSeriesC* series = FindSeries(name))
        return *series;
    // Growing the vector may move its elements, so references returned earlier can become invalid.
    m_series.emplace_back(name);
    return m_series.back();
}

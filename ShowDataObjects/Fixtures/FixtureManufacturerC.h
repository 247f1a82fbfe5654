#pragma once
// A manufacturer entry of a fixture library index: a name (or none) and its
// series in the order they were created.

#include <optional>
#include <string>
#include <vector>

#include "ShowDataObjects/Fixtures/FixtureSeriesC.h"

class FixtureManufacturerC {
public:
    FixtureManufacturerC() = default;
    explicit FixtureManufacturerC(const char* name);

    const char* getName() const { return m_name ? m_name->c_str() : nullptr; }

    // The series whose name equals the name ignoring case (no name matches
    // only no name); created and appended when absent.
    FixtureSeriesC& FindOrAddSeries(const char* name);
    // The same without creating; null when absent.
    FixtureSeriesC* FindSeries(const char* name);

    std::vector<FixtureSeriesC> m_series;

private:
    std::optional<std::string> m_name;
};

// Equal texts ignoring case; a null text equals only a null text.
bool SameNameIgnoringCase(const char* a, const char* b);

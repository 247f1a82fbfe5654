#pragma once
// A series within a manufacturer entry of a fixture library index: a name
// (or none) and the descriptions filed under it (not owned).

#include <optional>
#include <string>
#include <vector>

class GenericDescC;

class FixtureSeriesC {
public:
    FixtureSeriesC() = default;
    explicit FixtureSeriesC(const char* name);

    const char* getName() const { return m_name ? m_name->c_str() : nullptr; }

    std::vector<GenericDescC*> m_descriptions;

private:
    std::optional<std::string> m_name;
};

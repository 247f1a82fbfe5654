#pragma once
// The levels of one imported object, by channel or dimmer number (1 to
// 10000), before they are written through the fixture instances: each a
// value 0 to 255 or a preset or palette reference (hundredths), the part
// that set it and whether it was set at all. A record of a dialect that
// keeps the levels of one fixture's slots holds a smaller table of its own
// (UsittObjectC::GetLevelSources).

#include <algorithm>
#include <cstdint>
#include <vector>

struct UsittLevelSourceC {
    std::int32_t presetRef = 0;  // hundredths, 0 for none
    std::int32_t paletteRef = 0; // hundredths, 0 for none
    std::int32_t part = 0;
    std::int32_t value = 0;
    bool set = false;

    bool HasReference() const { return presetRef != 0 || paletteRef != 0; }
};

class UsittLevelSourcesC {
public:
    static constexpr int SOURCE_MAX = 10000;

    // A table of count entries (numbers 1 to count).
    explicit UsittLevelSourcesC(int count = SOURCE_MAX) : m_sources(static_cast<std::size_t>(count > 0 ? count : 0)) {}

    // Every entry back to empty.
    void Reset() { std::fill(m_sources.begin(), m_sources.end(), UsittLevelSourceC()); }
    // Entry n, or null outside 1 to the entry count: a level for no such
    // number is dropped rather than landing on another one.
    UsittLevelSourceC* Find(int n) { return Holds(n) ? &m_sources[static_cast<std::size_t>(n - 1)] : nullptr; }
    const UsittLevelSourceC* Find(int n) const
    {
        return Holds(n) ? &m_sources[static_cast<std::size_t>(n - 1)] : nullptr;
    }
    int GetCount() const { return static_cast<int>(m_sources.size()); }

private:
    bool Holds(int n) const { return n >= 1 && n <= static_cast<int>(m_sources.size()); }

    std::vector<UsittLevelSourceC> m_sources;
};

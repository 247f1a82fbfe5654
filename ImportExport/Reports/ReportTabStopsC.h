#pragma once
// The five tab stops of a report output and the index of the one the next
// tab goes to. A plain value; no lock.

#include <array>

class ReportTabStopsC {
public:
    static constexpr int COUNT = 5;

    void Set(double stop1, double stop2, double stop3, double stop4, double stop5)
    {
        m_stops = {stop1, stop2, stop3, stop4, stop5};
    }
    // The current stop's x; the index advances unless it is the last.
    double Next()
    {
        const double x = m_stops[static_cast<std::size_t>(m_index)];
        if (m_index < COUNT - 1)
            ++m_index;
        return x;
    }
    // Makes stop 1..5 the current one; false (nothing changed) for any
    // other number.
    bool Select(int stop)
    {
        if (stop < 1 || stop > COUNT)
            return false;
        m_index = stop - 1;
        return true;
    }
    void Reset() { m_index = 0; }
    int Index() const { return m_index; }

private:
    std::array<double, COUNT> m_stops{};
    int m_index = 0;
};

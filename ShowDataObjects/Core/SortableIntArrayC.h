#pragma once
// An array of integers that sorts itself in place.

#include <vector>

#include "ShowDataObjects/Core/SortableArrayC.h"

class SortableIntArrayC : public SortableArrayC {
public:
    SortableIntArrayC() = default;
    explicit SortableIntArrayC(std::vector<int> values) : m_values(std::move(values)) {}

    void Swap(int i, int j) override;
    // Orders by value: negative when element i is the smaller one.
    int Compare(int i, int j) override;

    // Sorts the whole array.
    void SortAll() { Sort(0, static_cast<int>(m_values.size())); }

    std::vector<int>& Values() { return m_values; }
    const std::vector<int>& Values() const { return m_values; }

private:
    std::vector<int> m_values;
};

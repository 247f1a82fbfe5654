#include "ShowDataObjects/Core/SortableIntArrayC.h"

#include <cstddef>
#include <utility>

void SortableIntArrayC::Swap(int i, int j)
{
    std::swap(m_values[static_cast<std::size_t>(i)], m_values[static_cast<std::size_t>(j)]);
}

int SortableIntArrayC::Compare(int i, int j)
{
    // A plain difference would overflow for values of opposite sign far
    // apart (INT_MAX - INT_MIN); the sign is all the sorter needs.
    int a = m_values[static_cast<std::size_t>(i)];
    int b = m_values[static_cast<std::size_t>(j)];
    return (a > b) - (a < b);
}

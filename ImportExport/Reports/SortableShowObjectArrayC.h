#pragma once
// An array of show objects that sorts itself in place by the objects'
// numbers, each cut to an integer (objects of the same whole number compare
// equal). The objects are not owned. No lock: the caller owns the array.

#include <vector>

#include "ShowDataObjects/Core/SortableArrayC.h"

class ShowObjectC;

class SortableShowObjectArrayC : public SortableArrayC {
public:
    SortableShowObjectArrayC() = default;
    explicit SortableShowObjectArrayC(std::vector<ShowObjectC*> objects) : m_objects(std::move(objects)) {}

    // Exchanges the objects at positions i and j.
    void Swap(int i, int j) override;
    // The whole number of the object at i against that of the object at j:
    // negative, zero or positive.
    int Compare(int i, int j) override;

    void SortAll() { Sort(0, static_cast<int>(m_objects.size())); }

    std::vector<ShowObjectC*>& Objects() { return m_objects; }
    const std::vector<ShowObjectC*>& Objects() const { return m_objects; }

private:
    std::vector<ShowObjectC*> m_objects;
};

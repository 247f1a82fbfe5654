#pragma once
// The objects of one kind that an importer collected: pushed while the text
// is read, then frozen into an array sorted by number (objects of equal
// number keep no defined order) and found by number through an index.
//
// The index is a map, so that a number as large as "GROUP 999999999" costs
// one entry, not an array up to that number. No lock: one run, one thread.

#include <map>
#include <memory>
#include <vector>

#include "ImportExport/Usitt/UsittObjectC.h"

class UsittObjectListC {
public:
    UsittObjectListC() = default;
    UsittObjectListC(const UsittObjectListC&) = delete;
    UsittObjectListC& operator=(const UsittObjectListC&) = delete;

    // Takes the object (null is ignored).
    void Push(std::unique_ptr<UsittObjectC> object);
    // Moves what was pushed since the last freeze into the array and sorts
    // the array ascending by number.
    void Freeze();
    // The i-th object of the frozen array; null when i is out of range.
    UsittObjectC* At(int i) const;
    // The object with number n: through the index once built, else by a
    // search of what was pushed and then of the array; null when none.
    UsittObjectC* FindByNumber(int n) const;
    // Indexes the frozen array by number (the first of equal numbers wins).
    void BuildIndex();
    // Deletes every object and drops the index.
    void Clear();

    // Objects held, pushed and frozen.
    int GetCount() const { return static_cast<int>(m_pending.size() + m_array.size()); }
    int GetFrozenCount() const { return static_cast<int>(m_array.size()); }

private:
    std::vector<std::unique_ptr<UsittObjectC>> m_pending;
    std::vector<std::unique_ptr<UsittObjectC>> m_array;
    std::map<int, UsittObjectC*> m_index;
    bool m_indexed = false;
};

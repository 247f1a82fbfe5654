#pragma once
// Sorts positions of an array through two operations of the thing being
// sorted, so that the sorter never moves data itself.

class SortableArrayC {
public:
    virtual ~SortableArrayC() = default;

    // Exchanges the elements at positions i and j.
    virtual void Swap(int i, int j) = 0;
    // Compares the elements at positions i and j (negative, zero, positive).
    virtual int Compare(int i, int j) = 0;

    // Sorts the positions first .. end - 1 (not stable).
    void Sort(int first, int end);
};

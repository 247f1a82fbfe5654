#include "ShowDataObjects/Core/SortableArrayC.h"

namespace {
// Ranges of this many positions or fewer are insertion-sorted.
constexpr int INSERTION_COUNT = 7;
} // namespace

void SortableArrayC::Sort(int first, int end)
{
    while (end - first > INSERTION_COUNT) {
        Swap(first, first + (end - first) / 2);

        // Median of three: first becomes the pivot, i holds no greater and
        // j no smaller element, so the scans stop inside the range.
        int i = first + 1;
        int j = end - 1;
        if (Compare(i, j) > 0)
            Swap(i, j);
        if (Compare(first, j) > 0)
            Swap(first, j);
        if (Compare(i, first) > 0)
            Swap(i, first);

        for (;;) {
            do {
                ++i;
            } while (Compare(i, first) < 0);
            do {
                --j;
            } while (Compare(j, first) > 0);
            if (j < i)
                break;
            Swap(i, j);
        }
        Swap(first, j);
        Sort(first, j);
        first = i;
    }

    for (int k = first + 1; k < end; ++k) {
        for (int m = k; m > first && Compare(m - 1, m) > 0; --m)
            Swap(m - 1, m);
    }
}

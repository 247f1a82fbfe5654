#include "ShowDataObjects/Core/OrderedListC.h"

namespace {
constexpr double NO_NUMBER = -1.0;
// Ranges of numbers this wide or narrower are insertion-sorted.
constexpr double INSERTION_SPAN = 7.0;
} // namespace

void OrderedListC::Swap(double /*a*/, double /*b*/)
{
}

int OrderedListC::Compare(double /*a*/, double /*b*/)
{
    return 0;
}

double OrderedListC::PreviousNumber(double n)
{
    return n - 1.0;
}

double OrderedListC::NextNumber(double n)
{
    return n + 1.0;
}

void OrderedListC::Sort(double low, double high)
{
    // Quicksort with a median-of-three pivot over the numbers, insertion sort
    // for narrow ranges. The span test is on numbers, not on object counts,
    // so a sparse range may hold fewer than three objects: then there is
    // nothing to partition and the insertion pass finishes it.
    while (high - low > INSERTION_SPAN) {
        Swap(low, (low + high) * 0.5);
        double f = NextNumber(low);
        double h = PreviousNumber(high);
        if (f == NO_NUMBER || h == NO_NUMBER || f >= h || h <= low || f >= high)
            break;

        // Median of three: the object at low becomes the pivot, the one at f
        // is no greater and the one at h no smaller, so the scans below stop
        // inside the range.
        if (Compare(f, h) > 0)
            Swap(f, h);
        if (Compare(low, h) > 0)
            Swap(low, h);
        if (Compare(f, low) > 0)
            Swap(f, low);

        for (;;) {
            do {
                f = NextNumber(f);
            } while (f != NO_NUMBER && f < high && Compare(f, low) < 0);
            do {
                h = PreviousNumber(h);
            } while (h != NO_NUMBER && h > low && Compare(h, low) > 0);
            if (f == NO_NUMBER || h == NO_NUMBER || h < f)
                break;
            Swap(f, h);
        }
        if (h == NO_NUMBER || f == NO_NUMBER || f >= high)
            break; // cannot happen with a consistent ordering; fall back to insertion
        Swap(low, h);
        Sort(low, h);
        low = f;
    }
    InsertionSort(low, high);
}

void OrderedListC::InsertionSort(double low, double high)
{
    double k = NextNumber(low);
    while (k != NO_NUMBER && k < high && k > low) {
        double current = k;
        while (current > low) {
            double previous = PreviousNumber(current);
            if (previous == NO_NUMBER || previous < low || Compare(previous, current) <= 0)
                break;
            Swap(previous, current);
            current = previous;
        }
        k = NextNumber(k);
    }
}

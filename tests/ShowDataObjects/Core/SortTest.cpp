// The array sorter and the numbered-list sorter, checked against std::sort
// on random inputs, plus the small cases that pick the insertion path.

#include "ShowObjectTestSupport.h"

#include <algorithm>
#include <climits>
#include <random>
#include <set>

#include "ShowDataObjects/Core/SortableIntArrayC.h"

using namespace ShowObjectTest;

namespace {

// Counts the calls the sorter makes.
class CountingArrayC : public SortableIntArrayC {
public:
    using SortableIntArrayC::SortableIntArrayC;
    void Swap(int i, int j) override
    {
        ++swaps;
        SortableIntArrayC::Swap(i, j);
    }
    // The bounds are checked before the base class reads the array, so a wrong index from the
    // sorter is reported by the test. The checks do not stop the call, since this function has to
    // return a value.
    int Compare(int i, int j) override
    {
        ++compares;
        EXPECT_GE(i, 0);
        EXPECT_GE(j, 0);
        EXPECT_LT(i, static_cast<int>(Values().size()));
        EXPECT_LT(j, static_cast<int>(Values().size()));
        return SortableIntArrayC::Compare(i, j);
    }
    int swaps = 0;
    int compares = 0;
};

} // namespace

TEST(ArraySort, AgreesWithStdSortOnRandomInputs)
{
    // The fixed seed gives the same sequence of inputs on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        // Sizes run from 0 to 119, which includes the empty and the one-element array.
        const int size = static_cast<int>(random() % 120);
        // Subtracting half the spread mixes in negative values: a spread of 5 gives -2 to 2, so an
        // array of more than five elements must contain duplicates.
        const int spread = (round % 3 == 0) ? 5 : 1000000; // many duplicates every third round
        std::vector<int> values(static_cast<size_t>(size));
        for (int& v : values)
            v = static_cast<int>(random() % static_cast<unsigned>(spread)) - spread / 2;
        // The two extreme values would overflow a comparison made by subtraction. The size check
        // keeps both assignments inside the array.
        if (round % 7 == 0 && size > 1) {
            values[0] = INT_MAX;
            values[1] = INT_MIN;
        }
        CountingArrayC array(values);
        array.SortAll();
        std::sort(values.begin(), values.end());
        ASSERT_EQ(array.Values(), values) << "round " << round << " size " << size;
    }
}

TEST(ArraySort, SortsOnlyTheGivenRange)
{
    SortableIntArrayC array({9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2});
    // The upper end is exclusive: indexes 2 to 9 are sorted, while -1 at index 10 and -2 at index
    // 11 stay in place.
    array.Sort(2, 10);
    EXPECT_EQ(array.Values(), (std::vector<int>{9, 8, 0, 1, 2, 3, 4, 5, 6, 7, -1, -2}));
}

TEST(ArraySort, SevenOrFewerUseInsertionOnlyAndSortedInputStaysPut)
{
    // Insertion sort of sorted input compares each neighbour once, swaps nothing.
    CountingArrayC seven({1, 2, 3, 4, 5, 6, 7});
    seven.SortAll();
    EXPECT_EQ(seven.swaps, 0);
    EXPECT_EQ(seven.compares, 6);

    // Eight take one partition step: the median-of-three selection and the
    // pivot placement swap, the order stays.
    CountingArrayC eight({1, 2, 3, 4, 5, 6, 7, 8});
    eight.SortAll();
    EXPECT_EQ(eight.Values(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_GT(eight.swaps, 0);
}

TEST(ListSort, AgreesWithStdSortOnRandomInputs)
{
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int count = static_cast<int>(random() % 60);
        // Dense, fractional and sparse numberings.
        const double step = (round % 3 == 0) ? 1.0 : (round % 3 == 1) ? 0.25 : 37.5;
        ValueListC list;
        std::set<double> numbers;
        double n = 1.0;
        for (int i = 0; i < count; ++i) {
            // Each number lies one to three steps above the last, which leaves gaps and never
            // repeats a number. The steps 1.0, 0.25 and 37.5 are exact in binary, so the sums are
            // too.
            n += step * static_cast<double>(1 + random() % 3);
            numbers.insert(n);
        }
        std::vector<int> values;
        for (double number : numbers) {
            // Only 50 different values are drawn, so longer lists usually contain equal ones.
            const int value = static_cast<int>(random() % 50);
            list.FindOrCreate(number, true)->SetValue(value);
            values.push_back(value);
        }
        // The upper end is exclusive, so it is set above the last number to include that element.
        // An empty list has no first or last number and is skipped.
        if (!numbers.empty())
            list.Sort(list.FirstNumber(), list.LastNumber() + 1.0);
        std::sort(values.begin(), values.end());
        ASSERT_EQ(list.Values(), values) << "round " << round << " count " << count << " step " << step;
        // Sorting redistributes the elements over the existing numbers; the numbers themselves,
        // gaps included, must not change.
        ASSERT_EQ(list.Numbers(), std::vector<double>(numbers.begin(), numbers.end()));
        ASSERT_TRUE(NumbersConsistent(list));
    }
}

TEST(ListSort, NarrowNumberRangeIsInsertionSortedWhateverItsCount)
{
    ValueListC list;
    std::vector<int> values;
    int value = 15;
    // This makes 14 elements between 1.0 and 7.5: more than seven elements, but in a number range
    // only seven wide.
    for (double n = 1.0; n <= 7.5; n += 0.5) {
        list.FindOrCreate(n, true)->SetValue(value);
        values.push_back(value);
        value = (value * 7) % 23;
    }
    // The end is 8.0 because it is exclusive; passing 7.5 would leave out the last element.
    list.Sort(1.0, 7.5 + 0.5);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(list.Values(), values);

    // Only part of the list: the numbers from 2.0 up to (not including) 4.0.
    ValueListC part;
    for (int n = 1; n <= 5; ++n)
        part.FindOrCreate(n, true)->SetValue(10 - n);
    // The values start as 9, 8, 7, 6, 5. Only numbers 2 and 3 take part, so 8 and 7 change places
    // and the 6 at number 4 stays.
    part.Sort(2.0, 4.0);
    EXPECT_EQ(part.Values(), (std::vector<int>{9, 7, 8, 6, 5}));
}

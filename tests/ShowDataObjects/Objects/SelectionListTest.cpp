// The selection list: its number range, gap filling, renumbering, copying
// and comparison, and the changes it reports.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/FirstEntryNumber.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {

// Exercises a list that is in effect an ordered set of numbers with a permitted range, where each
// number has an object that can carry a label. ListOf builds a list in the order given and
// NumbersOf reads the numbers back in the list's own order, so a test can state the whole expected
// content in one line. Failed calls are checked for two things: the null result, and that neither
// content nor observers were touched.
SelectionListC ListOf(std::initializer_list<double> numbers)
{
    SelectionListC list;
    for (double n : numbers)
        list.GetOrCreate(n, true);
    return list;
}

std::vector<double> NumbersOf(const SelectionListC& list)
{
    std::vector<double> numbers;
    for (const auto& entry : list.Objects())
        numbers.push_back(entry.first);
    return numbers;
}

// Keeps the first argument of each report and drops the other two, since these tests ask only
// which numbers were reported.
class RecordingObserverC : public ChangeSetC::ChangeObserverC {
public:
    void OnDataChanged(double number, double, int) override { numbers.push_back(number); }
    std::vector<double> numbers;
};

} // namespace

TEST(SelectionList, HoldsOnlyNumbersInItsRange)
{
    SelectionListC list;
    // Starts as true so that the check below proves a refused call writes false, instead of
    // leaving the flag alone.
    bool created = true;
    EXPECT_EQ(list.GetOrCreate(0.5, true, &created), nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(list.GetOrCreate(100000000.0, true), nullptr);
    ShowObjectC* low = list.GetOrCreate(1.0, true, &created);
    ASSERT_NE(low, nullptr);
    EXPECT_TRUE(created);
    // Both ends of the range belong to it: 1 and 99999900 are accepted, 0.5 and 100000000 are not.
    EXPECT_NE(list.GetOrCreate(99999900.0, true), nullptr);
    // Found again, not made again; without create a missing number gives nothing.
    EXPECT_EQ(list.GetOrCreate(1.0, true, &created), low);
    EXPECT_FALSE(created);
    EXPECT_EQ(list.GetOrCreate(7.0, false), nullptr);
    EXPECT_EQ(list.Count(), 2u);
}

TEST(SelectionList, FillsGapsBelowANewNumberUnlessFollowUpsAreSuppressed)
{
    SelectionListC list;
    list.SetFillGaps(true);
    list.GetOrCreate(4.0, true);
    EXPECT_EQ(NumbersOf(list), (std::vector<double> {1.0, 2.0, 3.0, 4.0}));

    SelectionListC quiet;
    quiet.SetFillGaps(true);
    // The fourth argument suppresses the follow-up creation, so 4 stands alone although gap
    // filling is on.
    quiet.GetOrCreate(4.0, true, nullptr, true);
    EXPECT_EQ(NumbersOf(quiet), (std::vector<double> {4.0}));
}

TEST(SelectionList, EqualsComparesTheSetOfNumbers)
{
    EXPECT_TRUE(ListOf({1.0, 2.0}).Equals(ListOf({2.0, 1.0})));
    EXPECT_FALSE(ListOf({1.0, 2.0}).Equals(ListOf({1.0, 3.0})));
    // The first list is a subset of the second; comparing only the numbers of the first would
    // wrongly call them equal.
    EXPECT_FALSE(ListOf({1.0, 2.0}).Equals(ListOf({1.0, 2.0, 3.0})));
    EXPECT_TRUE(ListOf({}).Equals(ListOf({})));
}

TEST(SelectionList, RenumberMovesAnItemOnlyWhereAllowed)
{
    SelectionListC list = ListOf({3.0, 5.0});
    list.GetOrCreate(3.0, false)->SetLabel("three");
    RecordingObserverC observer;
    list.AddObserver(&observer);

    // Four refusals in turn: 5 is taken and replacing is off, the number is unchanged, there is no
    // item 4 to move, and 0.5 is below the range. Each must leave the list as it was and report
    // nothing.
    EXPECT_EQ(list.Renumber(3.0, 5.0, false), nullptr);
    EXPECT_EQ(list.Renumber(3.0, 3.0, true), nullptr);
    EXPECT_EQ(list.Renumber(4.0, 6.0, true), nullptr);
    EXPECT_EQ(list.Renumber(3.0, 0.5, true), nullptr);
    EXPECT_EQ(NumbersOf(list), (std::vector<double> {3.0, 5.0}));
    EXPECT_TRUE(observer.numbers.empty());

    // With replacing on, the item at 5 gives way and the one from 3 takes its place, label
    // included.
    ShowObjectC* moved = list.Renumber(3.0, 5.0, true);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetNumber(), 5.0);
    EXPECT_STREQ(list.GetOrCreate(5.0, false)->GetLabel(), "three");
    EXPECT_EQ(NumbersOf(list), (std::vector<double> {5.0}));
    // Both numbers are reported (5 also for the item replaced there).
    EXPECT_EQ(std::set<double>(observer.numbers.begin(), observer.numbers.end()), (std::set<double> {3.0, 5.0}));
    list.RemoveObserver(&observer);
}

TEST(SelectionList, AssignCopiesRangeAndNumbers)
{
    SelectionListC wide;
    wide.SetRange(0.0, 500.0);
    wide.GetOrCreate(0.0, true);
    wide.GetOrCreate(2.5, true);

    SelectionListC copy = ListOf({7.0});
    copy.Assign(&wide);
    // The default range would refuse 0, so it can arrive only because the range is taken over too.
    // The 7 held before is dropped, not merged.
    EXPECT_EQ(NumbersOf(copy), (std::vector<double> {0.0, 2.5}));
    EXPECT_EQ(copy.GetMinimum(), 0.0);
    EXPECT_EQ(copy.GetMaximum(), 500.0);
    EXPECT_TRUE(copy.Equals(wide));

    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    // Assigning null empties the list but keeps the range it had, here the minimum of 0 and not
    // the default of 1.
    EXPECT_EQ(copy.GetMinimum(), 0.0);

    // A copy made by construction is the same set.
    const SelectionListC constructed(wide);
    EXPECT_TRUE(constructed.Equals(wide));
}

TEST(SelectionList, FirstEntryNumberIsTheLowestOrMinusOne)
{
    EXPECT_EQ(FirstEntryNumber(nullptr), -1.0);
    const SelectionListC empty;
    EXPECT_EQ(FirstEntryNumber(&empty), -1.0);
    const SelectionListC list = ListOf({9.0, 4.0, 6.0});
    EXPECT_EQ(FirstEntryNumber(&list), 4.0);
}

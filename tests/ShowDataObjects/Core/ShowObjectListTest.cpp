// Numbered show-object lists: finding, creating with auto-fill and
// copy-previous, deleting, moving, copying, inserting, compacting, swapping
// and the order walk, each with the changes it reports.

#include "ShowObjectTestSupport.h"

#include <cmath>

using namespace ShowObjectTest;

namespace {

// Each test gets a fresh list with the observer already attached. Tests that need other settings
// or a deferred list build their own beside it.
class ListFixture : public ::testing::Test {
protected:
    ListFixture() { list.AddObserver(&observer); }

    // Gives each element ten times its number as value, so 1.5 holds 15 and can be recognised
    // after it has been renumbered. The numbers must lie in the list's range, because the result
    // is used without a null check.
    void Fill(std::initializer_list<double> numbers)
    {
        for (double n : numbers)
            list.FindOrCreate(n, true)->SetValue(static_cast<int>(n * 10));
        // Drops the reports of the setup, so that a test sees only the changes of its own calls.
        observer.calls.clear();
    }

    LogRoot root;     // refused operations log here
    ValueListC list;  // immediate dispatch, change code 7
    RecordingObserver observer;
};

} // namespace

TEST_F(ListFixture, FindOrCreateKeepsToTheListsRange)
{
    // Starts as true so that the refused call has to write false for the check below to pass.
    bool created = true;
    EXPECT_EQ(list.FindOrCreate(0.5, true, &created), nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(list.FindOrCreate(99999900.5, true), nullptr);
    EXPECT_EQ(list.FindOrCreate(std::nan(""), true), nullptr);
    // The number is in range, but without the create argument a missing element is only looked up
    // and gives null.
    EXPECT_EQ(list.FindOrCreate(3.0, false), nullptr);
    EXPECT_TRUE(observer.calls.empty());

    ValueObjectC* element = list.FindOrCreate(3.0, true, &created);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(element->GetNumber(), 3.0);
    // A second request returns the same element, clears the flag and adds no report, which is why
    // a single call is expected below. Its list number is -1.0 because none was set.
    EXPECT_EQ(list.FindOrCreate(3.0, true, &created), element);
    EXPECT_FALSE(created);
    EXPECT_EQ(observer.calls, (std::vector<RecordingObserver::Call>{{3.0, -1.0, 7}}));

    // A list whose first number is 0.0 takes 0.5.
    list.SetFirstNumber(0.0);
    EXPECT_NE(list.FindOrCreate(0.5, true), nullptr);
}

TEST_F(ListFixture, AutoFillCreatesAndReportsEveryMissingWholeNumber)
{
    list.SetAutoFill(true);
    ASSERT_NE(list.FindOrCreate(4.0, true), nullptr);
    EXPECT_EQ(list.Numbers(), (std::vector<double>{1, 2, 3, 4}));
    // The requested 4 is reported first and the numbers filled in below it follow in rising order,
    // so observers do not see the list's own order.
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{4, 1, 2, 3}));
    EXPECT_EQ(list.created, 4);

    // Only whole numbers are filled: 5 is created below 5.5, and 5.5 itself is added because it
    // was asked for.
    list.FindOrCreate(5.5, true);
    EXPECT_EQ(list.Numbers(), (std::vector<double>{1, 2, 3, 4, 5, 5.5}));
    EXPECT_TRUE(list.IsAutoFill());
    EXPECT_TRUE(NumbersConsistent(list));
}

// Elements are created at 3, 1 and 4 in turn, so the nearest lower neighbour is first 2, then
// absent, then 3. The last call would copy 20 from 3 if its fourth argument did not prevent it.
TEST_F(ListFixture, CopyPreviousTakesTheValuesOfTheElementBelow)
{
    Fill({2.0});
    list.SetCopyPrevious(true);
    EXPECT_EQ(list.FindOrCreate(3.0, true)->GetValue(), 20);
    EXPECT_EQ(list.FindOrCreate(1.0, true)->GetValue(), 0); // nothing below
    EXPECT_EQ(list.FindOrCreate(4.0, true, nullptr, true)->GetValue(), 0); // no fill
}

TEST_F(ListFixture, DeleteRangeCases)
{
    struct Case {
        double from;
        double to;
        std::vector<double> left;
    };
    // Both ends are included, and -1 as the second number means the first one alone. With 5 as the
    // start, an end of 3 deletes nothing while an end of 1 deletes just 5. A start of 0 is below
    // the first number and deletes nothing, although 1 to 3 lie in the span.
    const Case cases[] = {
        {3, -1, {1, 2, 2.5, 4, 5, 12}},
        {2, 10, {1, 12}},
        {5, 3, {1, 2, 2.5, 3, 4, 5, 12}},
        {5, 1, {1, 2, 2.5, 3, 4, 12}},
        {-1, -1, {1, 2, 2.5, 3, 4, 5, 12}},
        {0, 3, {1, 2, 2.5, 3, 4, 5, 12}},
    };
    for (const Case& c : cases) {
        // Every case starts from a newly built list, so deletions do not carry over from one to
        // the next.
        ValueListC fresh;
        for (double n : {1.0, 2.0, 2.5, 3.0, 4.0, 5.0, 12.0})
            fresh.FindOrCreate(n, true);
        fresh.DeleteRange(c.from, c.to);
        EXPECT_EQ(fresh.Numbers(), c.left) << "DeleteRange(" << c.from << ", " << c.to << ")";
    }

    Fill({1, 2, 3});
    list.DeleteRange(2, 3);
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{2, 3}));
}

TEST_F(ListFixture, DeleteWithAutoFillRenumbersTheSurvivorsInOrder)
{
    Fill({1, 2, 3, 4, 5});
    // Auto-fill is turned on only after filling. Deleting 2 then moves 3, 4 and 5 down to 2, 3 and
    // 4, and the values 30, 40 and 50 show that they kept their order.
    list.SetAutoFill(true);
    list.DeleteRange(2, -1);
    EXPECT_EQ(list.Numbers(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(list.Values(), (std::vector<int>{10, 30, 40, 50}));
    EXPECT_TRUE(NumbersConsistent(list));
}

TEST_F(ListFixture, DeleteRangeFromMinusOneDeletesNothingEvenBelowTheFirstNumber)
{
    // With the range opened to -2.0, -1 is a real element here. It still cannot be named as the
    // start of DeleteRange, where -1 stands for no number; Clear does remove it.
    list.SetFirstNumber(-2.0);
    Fill({-2, -1, 1});
    list.DeleteRange(-1.0, -1.0);
    EXPECT_EQ(list.Numbers(), (std::vector<double>{-2, -1, 1}));
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ListFixture, CompactKeepsFractionalNeighbours)
{
    // Elements are numbered by position: 1.5 becomes 2 and the old 2 becomes 3. Since 1.5 moves to
    // a number that is still taken, the values are checked to show that no element was lost.
    Fill({1, 1.5, 2, 7});
    list.Compact();
    EXPECT_EQ(list.Numbers(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(list.Values(), (std::vector<int>{10, 15, 20, 70}));
    EXPECT_TRUE(NumbersConsistent(list));
}

TEST_F(ListFixture, MoveOntoOccupiedNumberNeedsOverwrite)
{
    Fill({1, 2});
    // A refused move must leave both elements as they were and report nothing.
    EXPECT_EQ(list.Move(1, 2, false), nullptr);
    EXPECT_EQ(list.Values(), (std::vector<int>{10, 20}));
    EXPECT_TRUE(observer.calls.empty());

    // Overwriting drops the element that held 20. The moved one keeps its 10, takes over number 2,
    // and leaves number 1 empty.
    ValueObjectC* moved = list.Move(1, 2, true);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(list.Numbers(), (std::vector<double>{2}));
    EXPECT_EQ(list.Values(), (std::vector<int>{10}));
    EXPECT_EQ(moved->GetNumber(), 2.0);

    // Overwrite does not help with a move onto itself, a missing source or a target below the
    // first number: all three return null and change nothing.
    EXPECT_EQ(list.Move(2, 2, true), nullptr);
    EXPECT_EQ(list.Move(9, 3, true), nullptr);
    EXPECT_EQ(list.Move(2, 0.0, true), nullptr);
    EXPECT_EQ(list.Numbers(), (std::vector<double>{2}));
}

TEST_F(ListFixture, InsertAtOpensAPlace)
{
    Fill({1, 2, 3, 4});
    // The old 3 and 4 step up to 4 and 5, and the new element starts with the value 0.
    ValueObjectC* inserted = list.InsertAt(3);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetNumber(), 3.0);
    EXPECT_EQ(list.Numbers(), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(list.Values(), (std::vector<int>{10, 20, 0, 30, 40}));
    EXPECT_TRUE(NumbersConsistent(list));

    ValueListC fractional;
    for (double n : {3.0, 3.5, 4.0})
        fractional.FindOrCreate(n, true)->SetValue(static_cast<int>(n * 10));
    // Every element from the insertion point up moves by one whole number, so 3.5 becomes 4.5 and
    // the fractional spacing is kept.
    fractional.InsertAt(3);
    EXPECT_EQ(fractional.Numbers(), (std::vector<double>{3, 4, 4.5, 5}));
    EXPECT_EQ(fractional.Values(), (std::vector<int>{0, 30, 35, 40}));
}

TEST_F(ListFixture, InsertAtTheEndOfTheRangeMovesNothing)
{
    // Opening a place at 4 would push 5 to 6, past this limit. The call has to find that out
    // before moving anything, or 4 and 5 would be left half shifted.
    list.SetHighestNumber(5.0);
    Fill({4, 5});
    EXPECT_EQ(list.InsertAt(4), nullptr);
    EXPECT_EQ(list.Values(), (std::vector<int>{40, 50}));
}

TEST_F(ListFixture, CopyAndMoveBetweenNumbers)
{
    Fill({1, 2, 3});
    ValueObjectC* copy = list.CopyOrMove(1, 7, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetValue(), 10);
    // When copying from a missing source, the target is still created, here number 8 with the
    // value 0.
    EXPECT_EQ(list.CopyOrMove(9, 8, false)->GetValue(), 0); // missing source: target only

    ValueListC plain;
    for (double n : {1.0, 2.0})
        plain.FindOrCreate(n, true)->SetValue(static_cast<int>(n));
    plain.CopyOrMove(1, 5, true);
    EXPECT_EQ(plain.Numbers(), (std::vector<double>{2, 5}));
}

TEST_F(ListFixture, MoveInAnAutoFillListKeepsItConsecutive)
{
    list.SetAutoFill(true);
    Fill({1, 2, 3, 4, 5});
    // In a consecutive list the element is taken out and put back in: 20 leaves place 2, 30 and 40
    // step down, and 20 lands at 4. Nothing is overwritten. The next call moves it the other way,
    // and 10, 30 and 40 step up.
    list.CopyOrMove(2, 4, true);
    EXPECT_EQ(list.Values(), (std::vector<int>{10, 30, 40, 20, 50}));
    list.CopyOrMove(4, 1, true);
    EXPECT_EQ(list.Values(), (std::vector<int>{20, 10, 30, 40, 50}));
    list.CopyOrMove(9, 1, true); // missing source changes nothing
    EXPECT_EQ(list.Numbers(), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(list.Values(), (std::vector<int>{20, 10, 30, 40, 50}));
    EXPECT_TRUE(NumbersConsistent(list));
}

TEST_F(ListFixture, SwapExchangesNumbersAndReportsBoth)
{
    Fill({1, 2});
    list.Swap(1, 2);
    EXPECT_EQ(list.Values(), (std::vector<int>{20, 10}));
    EXPECT_TRUE(NumbersConsistent(list));
    EXPECT_EQ(observer.calls.back().number, 2.0);
    // Remembers the number of reports, since a swap with a missing number or with itself must add
    // none.
    const size_t calls = observer.calls.size();
    list.Swap(1, 5);
    list.Swap(1, 1);
    EXPECT_EQ(observer.calls.size(), calls);
    // After the swap number 1 holds 20 and number 2 holds 10, hence a positive result. A missing
    // element makes the comparison 0, the same as equal.
    EXPECT_GT(list.Compare(1, 2), 0);
    EXPECT_EQ(list.Compare(1, 5), 0);
}

TEST_F(ListFixture, OrderWalkAndNeighbours)
{
    // On an empty list the functions that return a number answer -1.0 and those that return an
    // element answer null.
    EXPECT_EQ(list.PreviousNumber(1), -1.0);
    EXPECT_EQ(list.NextNumber(1), -1.0);
    EXPECT_EQ(list.LastNumber(), -1.0);
    EXPECT_EQ(list.First(), nullptr);

    Fill({1, 2.5, 4});
    EXPECT_EQ(list.PreviousNumber(1), -1.0);
    // The starting number need not exist for this walk: from 3 it finds 2.5. FindNextOfExisting
    // below does require it and returns null for 3.0.
    EXPECT_EQ(list.PreviousNumber(3), 2.5);
    EXPECT_EQ(list.NextNumber(4), -1.0);
    EXPECT_EQ(list.NextNumber(1), 2.5);
    EXPECT_EQ(list.FindBefore(2.5)->GetNumber(), 1.0);
    EXPECT_EQ(list.FindBefore(0.5), nullptr);
    EXPECT_EQ(list.FindAfter(2.5)->GetNumber(), 4.0);
    EXPECT_EQ(list.FindNextOfExisting(2.5)->GetNumber(), 4.0);
    EXPECT_EQ(list.FindNextOfExisting(3.0), nullptr);
    EXPECT_EQ(list.PreviousOf(list.At(4))->GetNumber(), 2.5);
    EXPECT_EQ(list.PreviousOf(list.At(1)), nullptr);
    EXPECT_EQ(list.FirstNumber(), 1.0);
    EXPECT_EQ(list.LastNumber(), 4.0);
}

TEST_F(ListFixture, ElementChangesReachObserversOnceInADeferredList)
{
    ValueListC deferred(true, 34);
    deferred.SetListNumber(2.0);
    CountingOwner owner;
    deferred.SetOwner(&owner, false);
    RecordingObserver watcher;
    deferred.AddObserver(&watcher);

    ValueObjectC* element = deferred.FindOrCreate(5, true);
    element->SetValue(1);
    element->SetValue(2);
    element->SetLabel("x");
    EXPECT_TRUE(watcher.calls.empty());
    // The owner hears of the list under its list number 2.0. After the first element change,
    // further changes to the same element stay silent until the next dispatch.
    EXPECT_EQ(owner.keys, (std::vector<double>{2.0, 2.0})); // the creation, the first element change
    deferred.DispatchChanges();
    // The creation and three element changes are merged into one report with the list's number and
    // its change code 34.
    EXPECT_EQ(watcher.calls, (std::vector<RecordingObserver::Call>{{5.0, 2.0, 34}}));

    element->SetValue(3); // reported again after the dispatch
    deferred.DispatchChanges();
    EXPECT_EQ(watcher.calls.size(), 2u);
}

TEST_F(ListFixture, LinkedCreationReportsEveryChange)
{
    ValueListC deferred(true);
    RecordingObserver watcher;
    deferred.AddObserver(&watcher);
    CountingOwner owner;
    deferred.SetOwner(&owner, false);
    ValueObjectC* element = deferred.GetOrCreateLinked(3, true);
    ASSERT_NE(element, nullptr);
    // Outside once mode repeated changes are not merged: the creation and two SetValue calls give
    // three owner reports, where the previous test gets two.
    EXPECT_FALSE(element->IsOnceMode());
    element->SetValue(1);
    element->SetValue(2);
    EXPECT_EQ(owner.keys.size(), 3u);
}

TEST_F(ListFixture, DestroyingAListTellsNobody)
{
    // Owner and watcher are declared outside the inner block so that they outlive the list and can
    // still be examined after it is gone.
    CountingOwner owner;
    RecordingObserver watcher;
    {
        ValueListC doomed;
        doomed.SetOwner(&owner, false);
        doomed.AddObserver(&watcher);
        doomed.FindOrCreate(1, true);
        // Clears the reports of the creation, so anything found after the block must come from the
        // list's destruction.
        owner.keys.clear();
        watcher.calls.clear();
    }
    EXPECT_TRUE(owner.keys.empty());
    EXPECT_TRUE(watcher.calls.empty());
}

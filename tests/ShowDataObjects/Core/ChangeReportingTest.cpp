// Change reporting up the owner chain, and change sets that collect the
// numbers of changed objects for their observers.

#include "ShowObjectTestSupport.h"

#include "ShowDataObjects/Core/ShowObjectC.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace ShowObjectTest;

namespace {

class PlainObjectC : public ShowObjectC {};

// A change set that knows the objects it holds by their numbers.
class HoldingSetC : public ChangeSetC {
public:
    HoldingSetC(bool deferred, bool allMode) : ChangeSetC(deferred, allMode) {}
    ChangeNotifierC* Find(double number) override
    {
        for (PlainObjectC* object : held)
            if (object->GetNumber() == number)
                return object;
        return nullptr;
    }
    int GetChangeCode() const override { return 42; }
    double GetListNumber() const override { return 3.0; }
    std::vector<PlainObjectC*> held;
};

} // namespace

TEST(ShowObject, ReportsToItsOwnerWithKeyAndListNumber)
{
    CountingOwner owner;
    PlainObjectC object;
    object.SetNumber(5.0); // no owner yet: nothing to tell, mark unchanged
    EXPECT_FALSE(object.IsReported());

    object.SetOwner(&owner, false);
    object.SetNumber(5.0); // unchanged number: silent
    EXPECT_TRUE(owner.keys.empty());
    object.SetNumber(6.0);
    object.SetIndex(2);
    object.SetIndex(2); // unchanged index: silent
    object.SetLabel("Front");
    object.SetLabel("Front"); // the label setter always reports
    EXPECT_EQ(owner.keys, (std::vector<double>{6.0, 6.0, 6.0, 6.0}));
    EXPECT_EQ(owner.lastListNumber, -1.0);
    EXPECT_EQ(owner.lastCode, 0);
    EXPECT_TRUE(object.IsReported());
    EXPECT_STREQ(object.GetLabel(), "Front");
    EXPECT_TRUE(object.HasLabel());
    object.SetLabel("Back");
    EXPECT_STREQ(object.GetLabel(), "Back");
    object.SetLabel(nullptr);
    EXPECT_STREQ(object.GetLabel(), "");
    EXPECT_FALSE(object.HasLabel());
    object.SetLabel("Front");
    object.SetLabel(""); // an empty label is no label
    EXPECT_FALSE(object.HasLabel());
}

TEST(ShowObject, OnceModeReportsOnlyUntilTheMarkIsCleared)
{
    CountingOwner owner;
    PlainObjectC object;
    object.SetOwner(&owner, true);
    object.SetNumber(1.0);
    object.SetNumber(2.0);
    object.SetLabel("x");
    EXPECT_EQ(owner.keys.size(), 1u);
    object.SetReported(false);
    object.SetNumber(3.0);
    EXPECT_EQ(owner.keys, (std::vector<double>{1.0, 3.0}));
}

TEST(ShowObject, ChangesTravelUpAChainOfPlainNotifiers)
{
    CountingOwner top;
    ChangeNotifierC middle; // passes every report on as its own change
    middle.SetOwner(&top, false);
    PlainObjectC object;
    object.SetOwner(&middle, false);
    object.SetNumber(9.0);
    ASSERT_EQ(top.keys.size(), 1u);
    EXPECT_EQ(top.keys[0], -1.0); // the middle notifier's own key
}

TEST(ShowObject, SerializeRoundTripsThroughMemory)
{
    PlainObjectC stored;
    stored.SetNumber(15000.0);
    stored.SetLabel("Warm wash");
    stored.SetIndex(4);
    TambFile writer;
    ASSERT_TRUE(writer.OpenMemoryForWrite(false, nullptr));
    stored.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);

    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, nullptr));
    PlainObjectC loaded;
    loaded.SetLabel("old");
    loaded.Serialize(reader);
    EXPECT_EQ(loaded.GetNumber(), 15000.0);
    EXPECT_STREQ(loaded.GetLabel(), "Warm wash");
    EXPECT_EQ(loaded.GetIndex(), 4);
}

TEST(ChangeSet, ThreeReportsOfOneNumberReachAnObserverOnceInAscendingOrder)
{
    HoldingSetC set(true, false);
    RecordingObserver observer;
    set.AddObserver(&observer);
    set.AddObserver(&observer); // registered once
    set.Touch(7.0);
    set.Touch(2.0);
    set.Touch(7.0);
    set.Touch(7.0);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_TRUE(set.IsReported());

    set.DispatchChanges();
    EXPECT_EQ(observer.calls, (std::vector<RecordingObserver::Call>{{2.0, 3.0, 42}, {7.0, 3.0, 42}}));
    EXPECT_FALSE(set.HasPendingChanges());
    EXPECT_FALSE(set.IsReported());

    set.DispatchChanges(); // nothing pending: nobody is told
    EXPECT_EQ(observer.calls.size(), 2u);

    // The number touched last before the dispatch is recorded again after it.
    set.Touch(7.0);
    EXPECT_TRUE(set.HasPendingChanges());
    set.DispatchChanges();
    EXPECT_EQ(observer.calls.size(), 3u);
}

TEST(ChangeSet, AllModeReportsEverythingAsMinusOne)
{
    HoldingSetC set(true, true);
    RecordingObserver observer;
    set.AddObserver(&observer);
    set.Touch(3.0);
    set.Touch(7.0);
    set.DispatchChanges();
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{-1.0}));
}

TEST(ChangeSet, ImmediateSetTellsBeforeTouchReturns)
{
    HoldingSetC set(false, false);
    RecordingObserver observer;
    set.AddObserver(&observer);
    set.Touch(4.0);
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{4.0}));
    set.Touch(4.0);
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{4.0, 4.0}));
}

TEST(ChangeSet, RemovedObserverIsNotCalledAndUnknownRemovalIsHarmless)
{
    HoldingSetC set(true, false);
    RecordingObserver kept;
    RecordingObserver removed;
    RecordingObserver stranger;
    set.AddObserver(&kept);
    set.AddObserver(&removed);
    set.RemoveObserver(&removed);
    set.RemoveObserver(&stranger);
    set.Touch(1.0);
    set.DispatchChanges();
    EXPECT_EQ(kept.calls.size(), 1u);
    EXPECT_TRUE(removed.calls.empty());
}

TEST(ChangeSet, HeldObjectInOnceModeReportsAgainAfterDispatch)
{
    HoldingSetC set(true, false);
    CountingOwner owner;
    set.SetOwner(&owner, false);
    RecordingObserver observer;
    set.AddObserver(&observer);
    PlainObjectC object;
    object.SetNumber(5.0);
    set.held.push_back(&object);
    object.SetOwner(&set, true);

    object.SetLabel("a");
    object.SetLabel("b"); // silent: reported once already
    EXPECT_EQ(owner.keys.size(), 1u); // the set passes each report on at once
    set.DispatchChanges();
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{5.0}));
    EXPECT_FALSE(object.IsReported());

    object.SetLabel("c");
    set.DispatchChanges();
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{5.0, 5.0}));
    EXPECT_EQ(owner.keys.size(), 2u);
}

TEST(ChangeSet, OnceModeSetStaysSilentToItsOwnerUntilItDispatches)
{
    HoldingSetC set(true, false);
    CountingOwner owner;
    set.SetOwner(&owner, true);
    set.OnChange(1.0, -1.0, 0);
    set.OnChange(2.0, -1.0, 0);
    set.OnChange(3.0, -1.0, 0);
    EXPECT_EQ(owner.keys.size(), 1u);
    set.DispatchChanges();
    set.OnChange(4.0, -1.0, 0);
    EXPECT_EQ(owner.keys.size(), 2u);
}

TEST(ChangeSet, SwitchingDeferredToImmediateDispatchesWhatIsPending)
{
    HoldingSetC set(true, false);
    RecordingObserver observer;
    set.AddObserver(&observer);
    set.Touch(8.0);
    set.Touch(6.0);
    set.SetModes(true, false); // unchanged modes: nothing happens
    EXPECT_TRUE(observer.calls.empty());
    set.SetModes(false, false);
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{6.0, 8.0}));
    EXPECT_FALSE(set.HasPendingChanges());
}

TEST(ChangeSet, ChangeMadeByAnObserverDuringDispatchIsKeptForTheNextOne)
{
    HoldingSetC set(true, false);
    struct TouchingObserver : ChangeSetC::ChangeObserverC {
        HoldingSetC* set = nullptr;
        std::vector<double> seen;
        void OnDataChanged(double number, double, int) override
        {
            seen.push_back(number);
            if (number == 1.0 && seen.size() == 1)
                set->Touch(0.5);
            if (number == 0.5 && seen.size() == 2)
                set->Touch(0.5); // the number touched last before this dispatch
        }
    } observer;
    observer.set = &set;
    set.AddObserver(&observer);
    set.Touch(1.0);
    set.DispatchChanges();
    EXPECT_EQ(observer.seen, (std::vector<double>{1.0}));
    EXPECT_TRUE(set.HasPendingChanges());
    set.DispatchChanges();
    EXPECT_EQ(observer.seen, (std::vector<double>{1.0, 0.5}));
    set.DispatchChanges();
    EXPECT_EQ(observer.seen, (std::vector<double>{1.0, 0.5, 0.5}));
}

TEST(ChangeSet, EveryChangeAndReportToTheOwnerMovesTheDirtyCount)
{
    // An owner that skips its sets while the count stands must see every
    // way a set comes to have something to dispatch: a recorded change (in
    // either mode), a held object's report and a report the set makes to
    // its own owner (its mark, which only its dispatch clears).
    std::uint64_t count = 0;
    HoldingSetC deferred(true, false);
    HoldingSetC immediate(false, false);
    deferred.SetDirtyCount(&count);
    immediate.SetDirtyCount(&count);
    CountingOwner owner;
    deferred.SetOwner(&owner, true);
    PlainObjectC object;
    object.SetOwner(&deferred, true);

    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"touch", [&] { deferred.Touch(1.0); }},
        {"immediate touch", [&] { immediate.Touch(1.0); }},
        {"held object's report", [&] { object.SetLabel("x"); }},
        {"report to the owner", [&] { deferred.NotifyOwner(); }},
    };
    for (const Case& c : cases) {
        deferred.DispatchChanges();
        const std::uint64_t before = count;
        c.change();
        EXPECT_NE(count, before) << c.what;
    }
    deferred.DispatchChanges();
    EXPECT_FALSE(deferred.IsReported());
    deferred.SetDirtyCount(nullptr);
    const std::uint64_t detached = count;
    deferred.Touch(2.0);
    EXPECT_EQ(count, detached);
}

TEST(ChangeSet, ObserversRegisteredOrRemovedDuringDispatchTakeEffectAtOnce)
{
    // The first observer, told of 1.0, removes every registered observer
    // (itself too: the set then has nothing left) and registers a late one
    // and another one after it. Both late ones
    // hear 2.0: the walk goes on by index, the first late one takes index 0,
    // walked already for 1.0, the second index 1, so only it hears 1.0.
    HoldingSetC set(true, false);
    RecordingObserver removed;
    RecordingObserver late;
    RecordingObserver later;
    struct RewiringObserver : RecordingObserver {
        std::function<void()> onFirst;
        void OnDataChanged(double number, double listNumber, int changeCode) override
        {
            RecordingObserver::OnDataChanged(number, listNumber, changeCode);
            if (calls.size() == 1)
                onFirst();
        }
    } rewiring;
    rewiring.onFirst = [&] {
        set.RemoveObserver(&removed);
        set.RemoveObserver(&rewiring);
        set.AddObserver(&late);
        set.AddObserver(&later);
    };
    set.AddObserver(&rewiring);
    set.AddObserver(&removed);
    set.Touch(2.0);
    set.Touch(1.0);
    set.DispatchChanges();
    EXPECT_EQ(rewiring.Numbers(), (std::vector<double>{1.0}));
    EXPECT_TRUE(removed.calls.empty());
    EXPECT_EQ(late.Numbers(), (std::vector<double>{2.0}));
    EXPECT_EQ(later.Numbers(), (std::vector<double>{1.0, 2.0}));

    set.RemoveObserver(&late);
    set.Touch(3.0);
    set.DispatchChanges();
    EXPECT_EQ(late.Numbers(), (std::vector<double>{2.0}));
    EXPECT_EQ(later.Numbers(), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(rewiring.Numbers(), (std::vector<double>{1.0}));
}

TEST(ChangeSet, SetLeftWithNothingTakesChangesAndObserversAgainAlike)
{
    // A set that has dispatched everything and lost its observers must
    // behave as a new one: the same script gives the same calls, marks and
    // pending numbers on every round, and the number touched last before an
    // emptying dispatch or observer removal is recorded again.
    HoldingSetC set(true, false);
    PlainObjectC object;
    object.SetNumber(5.0);
    set.held.push_back(&object);
    object.SetOwner(&set, true);

    struct Round {
        std::vector<RecordingObserver::Call> calls;
        std::vector<double> pendingBefore;
        bool reportedBefore = false;
        bool objectReportedAfter = true;
        bool pendingAfter = true;
        std::vector<double> pendingWithoutObservers;
        bool operator==(const Round&) const = default;
    };
    int labels = 0;
    auto runRound = [&] {
        Round round;
        EXPECT_FALSE(set.HasPendingChanges());
        EXPECT_TRUE(set.PendingChanges().empty());
        set.Touch(9.0);
        set.DispatchChanges(); // nobody to tell: the number is dropped
        RecordingObserver observer;
        set.AddObserver(&observer);
        set.Touch(9.0); // the number touched last before the dispatch
        object.SetLabel(std::to_string(++labels).c_str());
        set.Touch(1.0);
        round.pendingBefore.assign(set.PendingChanges().begin(), set.PendingChanges().end());
        round.reportedBefore = set.IsReported();
        set.DispatchChanges();
        set.RemoveObserver(&observer);
        set.Touch(1.0); // recorded for nobody, and forgotten by the dispatch
        RecordingObserver passing; // leaving the set with no observer keeps the number
        set.AddObserver(&passing);
        set.RemoveObserver(&passing);
        round.pendingWithoutObservers.assign(set.PendingChanges().begin(), set.PendingChanges().end());
        set.DispatchChanges();
        round.calls = observer.calls;
        round.objectReportedAfter = object.IsReported();
        round.pendingAfter = set.HasPendingChanges();
        return round;
    };
    const Round first = runRound();
    EXPECT_EQ(first.calls, (std::vector<RecordingObserver::Call>{{1.0, 3.0, 42}, {5.0, 3.0, 42}, {9.0, 3.0, 42}}));
    EXPECT_EQ(first.pendingBefore, (std::vector<double>{1.0, 5.0, 9.0}));
    EXPECT_TRUE(first.reportedBefore);
    EXPECT_FALSE(first.objectReportedAfter);
    EXPECT_FALSE(first.pendingAfter);
    EXPECT_EQ(first.pendingWithoutObservers, (std::vector<double>{1.0}));
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(runRound(), first) << "round " << round + 2;
}

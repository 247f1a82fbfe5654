/*
 * Drives a change notifier through fake sources and recording observers, and checks which
 * observers a pass refreshes and with which kinds. A kind marked by Notify, a touched change set
 * or a listener call waits until DispatchNotifications takes it, and an observer's divider holds
 * its refresh back while kinds gather. Observers register for every pass, for everything or keyed
 * by kind, and each of these replaces the others. The tests also change registrations from inside
 * a refresh, mark kinds from other threads, and end observer and notifier in either order.
 */
#include "Console/Core/DataNotifierC.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Records each refresh with the kinds it was handed; an optional action runs
// inside DoRefresh.
class RecordingObserverC : public DataObserverC {
public:
    explicit RecordingObserverC(int divider = 1) : DataObserverC(divider) {}
    void DoRefresh() override
    {
        // Copied before the action runs, because an action may destroy this observer, and because
        // the kinds are emptied again once the refresh is over.
        refreshes.push_back(ChangedKinds());
        if (onRefresh)
            onRefresh();
    }
    std::vector<std::vector<int>> refreshes;
    std::function<void()> onRefresh;
};

// Stands in for the show: tests set its fields directly, and the listener pointers show whether
// the notifier is attached at the moment.
class FakeSourcesC : public IDataNotifierSourcesC {
public:
    bool HasShowData() const override { return showData; }
    ChangeSetC* Subject(int kind) override
    {
        // A kind missing from the map gives null. Initialize has to accept that, since one test
        // initialises with no subjects at all.
        auto found = subjects.find(kind);
        return found == subjects.end() ? nullptr : found->second;
    }
    void AddPatchListener(INotifyC* listener) override { patchListener = listener; }
    // The argument is ignored because there is one slot; a null slot after Shutdown is what proves
    // the removal.
    void RemovePatchListener(INotifyC*) override { patchListener = nullptr; }
    void AddCommandLineListener(CommandLineListener* listener) override { commandLineListener = listener; }
    void RemoveCommandLineListener(CommandLineListener*) override { commandLineListener = nullptr; }
    // Tests edit commandLine between two Changed calls to create, or leave out, a difference for
    // the notifier to find.
    CommandLineValuesC ReadCommandLine() override { return commandLine; }

    bool showData = true;
    std::map<int, ChangeSetC*> subjects;
    INotifyC* patchListener = nullptr;
    CommandLineListener* commandLineListener = nullptr;
    CommandLineValuesC commandLine;
};

class DataNotifierTest : public ::testing::Test {
protected:
    // The kinds the observer's next refreshes were handed, or empty when the
    // pass refreshed it not at all.
    std::vector<int> Pass(RecordingObserverC& observer)
    {
        // Comparing the count before and after keeps an older refresh from being returned when
        // this pass brought none.
        const std::size_t before = observer.refreshes.size();
        notifier.DispatchNotifications();
        if (observer.refreshes.size() == before)
            return {};
        return observer.refreshes.back();
    }

    // Declared before the notifier, which is given its address, so that it is destroyed after the
    // notifier.
    FakeSourcesC sources;
    DataNotifierC notifier{&sources};
};

TEST_F(DataNotifierTest, DividerFourRefreshesEveryFourthPassWithEachKindOnce)
{
    RecordingObserverC observer(4);
    notifier.Register(&observer, 1);
    notifier.Register(&observer, 20);
    notifier.Register(&observer, 22); // never marked
    for (int pass = 1; pass <= 8; ++pass) {
        notifier.Notify(20);
        notifier.Notify(1);
        notifier.Notify(20);
        notifier.DispatchNotifications();
        // Integer division gives the refreshes due so far: 0 for passes 1 to 3, 1 for passes 4 to
        // 7, 2 for pass 8.
        const std::size_t expected = static_cast<std::size_t>(pass / 4);
        ASSERT_EQ(observer.refreshes.size(), expected) << "pass " << pass;
    }
    // Each refresh covers four passes, in which kind 20 was marked eight times and kind 1 four
    // times; both appear once, in ascending order.
    for (const auto& kinds : observer.refreshes)
        EXPECT_EQ(kinds, (std::vector<int>{1, 20}));
    // The kinds are cleared after a refresh, so those of pass 8 do not leak into a later one.
    EXPECT_TRUE(observer.ChangedKinds().empty());
}

TEST_F(DataNotifierTest, KeyedObserversComeInAddressOrderAndHearTheEveryPassKindEachPass)
{
    // Array elements lie at rising addresses, so index order is the address order expected below;
    // separate local variables would not guarantee that.
    std::array<RecordingObserverC, 3> observers;
    std::vector<const DataObserverC*> order;
    for (RecordingObserverC& observer : observers)
        observer.onRefresh = [&order, &observer] { order.push_back(&observer); };
    // Registered against their address order, kinds out of order.
    notifier.Register(&observers[2], 44);
    notifier.Register(&observers[2], 30);
    notifier.Register(&observers[1], 44);
    notifier.Register(&observers[0], 2);
    // Ascending, although 44 was registered before 30.
    EXPECT_EQ(notifier.KeyedKinds(&observers[2]), (std::vector<int>{30, 44}));

    notifier.Notify(30);
    notifier.Notify(2);
    const std::uint64_t passesBefore = notifier.ChangeCount(DataNotifierC::KIND_EVERY_PASS);
    notifier.DispatchNotifications();
    EXPECT_EQ(order, (std::vector<const DataObserverC*>{&observers[0], &observers[1], &observers[2]}));
    EXPECT_EQ(observers[0].refreshes.back(), (std::vector<int>{2}));
    // None of this observer's kinds was marked by hand; the pass itself marks 44, and that alone
    // makes it due.
    EXPECT_EQ(observers[1].refreshes.back(), (std::vector<int>{44}));
    EXPECT_EQ(observers[2].refreshes.back(), (std::vector<int>{30, 44}));

    // A pass with nothing marked still brings the every-pass kind.
    order.clear();
    notifier.DispatchNotifications();
    // The first observer is keyed to kind 2 only, which the previous pass used up, so it is left
    // out here.
    EXPECT_EQ(order, (std::vector<const DataObserverC*>{&observers[1], &observers[2]}));
    EXPECT_EQ(observers[2].refreshes.back(), (std::vector<int>{44}));
    EXPECT_EQ(notifier.ChangeCount(DataNotifierC::KIND_EVERY_PASS), passesBefore + 2);
}

TEST_F(DataNotifierTest, DividerIsClampedToOneToSixteen)
{
    // Pairs of the divider given and the divider that should act; zero and negative values become
    // 1, values above 16 become 16.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {16, 16}, {40, 16}};
    for (auto [given, acts] : cases) {
        RecordingObserverC observer(given);
        EXPECT_EQ(observer.GetDivider(), acts) << given;
        notifier.Register(&observer, DataNotifierC::EVERY_PASS);
        int passes = 0;
        // Counts passes up to the first refresh, so a given 40 must stop at 16. The limit of 40
        // ends the loop if no refresh comes.
        while (observer.refreshes.empty() && passes < 40) {
            notifier.DispatchNotifications();
            ++passes;
        }
        EXPECT_EQ(passes, acts) << "first refresh of divider " << given;
        notifier.Unregister(&observer);
    }
}

// The three registrations exclude each other: each new one removes the observer from wherever it
// was, so it cannot be refreshed twice in a pass by two routes.
TEST_F(DataNotifierTest, RegisteringOneWayLeavesTheOtherTwo)
{
    RecordingObserverC observer;
    notifier.Register(&observer, DataNotifierC::EVERY_PASS);
    notifier.Register(&observer, 5);
    EXPECT_FALSE(notifier.IsEveryPass(&observer));
    EXPECT_TRUE(notifier.IsKeyed(&observer));
    notifier.RegisterForEverything(&observer);
    EXPECT_FALSE(notifier.IsKeyed(&observer));
    EXPECT_TRUE(notifier.IsEverything(&observer));
    notifier.Register(&observer, DataNotifierC::EVERY_PASS);
    EXPECT_FALSE(notifier.IsEverything(&observer));
    EXPECT_TRUE(notifier.IsEveryPass(&observer));

    // A keyed entry goes with its last kind.
    notifier.Register(&observer, 5);
    notifier.Register(&observer, 9);
    notifier.UnregisterKind(&observer, 5);
    EXPECT_TRUE(notifier.IsKeyed(&observer));
    notifier.UnregisterKind(&observer, 9);
    EXPECT_FALSE(notifier.IsKeyed(&observer));
    notifier.Notify(9);
    // Also shows that the earlier every-pass registration has not come back now that the keyed
    // entry is gone.
    EXPECT_TRUE(Pass(observer).empty());
}

TEST_F(DataNotifierTest, EveryPassAndEverythingObserversFollowTheirDividerAlone)
{
    RecordingObserverC everyPass(2);
    RecordingObserverC everything(1);
    RecordingObserverC keyed(1);
    notifier.Register(&everyPass, DataNotifierC::EVERY_PASS);
    notifier.RegisterForEverything(&everything);
    notifier.Register(&keyed, 0);
    for (int pass = 0; pass < 4; ++pass)
        notifier.DispatchNotifications();
    // Four passes at divider 2 make two refreshes, and at divider 1 four, without a single Notify;
    // the keyed observer gets none because kind 0 was not marked.
    EXPECT_EQ(everyPass.refreshes.size(), 2u);
    EXPECT_EQ(everything.refreshes.size(), 4u);
    EXPECT_TRUE(keyed.refreshes.empty());

    // Kind 44 is marked by every pass.
    RecordingObserverC perPass;
    // KIND_EVERY_PASS is an ordinary keyed kind that the dispatch marks, unlike EVERY_PASS, which
    // puts the observer in the unkeyed every-pass group.
    notifier.Register(&perPass, DataNotifierC::KIND_EVERY_PASS);
    EXPECT_EQ(Pass(perPass), (std::vector<int>{44}));
    EXPECT_EQ(Pass(perPass), (std::vector<int>{44}));
}

TEST_F(DataNotifierTest, KindMarkedByAnotherThreadDuringTheDispatchArrivesNextPass)
{
    RecordingObserverC marker;
    RecordingObserverC watcher;
    notifier.Register(&marker, 0);
    notifier.Register(&watcher, 12);
    // The marker's refresh (during the keyed walk) has a worker mark kind 12.
    marker.onRefresh = [this] {
        // Joining inside the refresh means the mark is made while the dispatch is still under way.
        // It also requires that Notify does not wait for the dispatch to end, or the join would
        // hang.
        std::thread worker([this] { notifier.Notify(12); });
        worker.join();
    };
    notifier.Notify(0);
    notifier.DispatchNotifications();
    // Taken after the first dispatch, so the check below asks for exactly one further refresh,
    // caused by the worker's mark.
    const std::size_t watcherBefore = watcher.refreshes.size();
    marker.onRefresh = nullptr;
    notifier.DispatchNotifications();
    ASSERT_EQ(watcher.refreshes.size(), watcherBefore + 1);
    EXPECT_EQ(watcher.refreshes.back(), (std::vector<int>{12}));
}

TEST_F(DataNotifierTest, MarksFromManyThreadsAreAllDelivered)
{
    RecordingObserverC observer;
    for (int kind = 0; kind < DataNotifierC::KIND_COUNT; ++kind)
        notifier.Register(&observer, kind);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([this, t] {
            // Thread t marks kinds t * 10 to t * 10 + 9, twenty times each: thread 0 covers 0 to 9
            // and thread 3 covers 30 to 39, so together they cover 0 to 39.
            for (int i = 0; i < 200; ++i)
                notifier.Notify(t * 10 + i % 10);
        });
    // Dispatches run while the workers mark; nothing marked may be lost.
    std::vector<bool> seen(DataNotifierC::KIND_COUNT, false);
    // Repeated marks of a kind merge into one delivery, so the test records which kinds arrived
    // and not how often.
    for (int pass = 0; pass < 20; ++pass)
        for (int kind : Pass(observer))
            seen[static_cast<std::size_t>(kind)] = true;
    for (auto& worker : workers)
        worker.join();
    // With the workers joined, this last pass collects whatever was marked after the twenty passes
    // above.
    for (int kind : Pass(observer))
        seen[static_cast<std::size_t>(kind)] = true;
    for (int kind = 0; kind < 40; ++kind)
        EXPECT_TRUE(seen[static_cast<std::size_t>(kind)]) << kind;
}

TEST_F(DataNotifierTest, ObserverClosedDuringADispatchIsNeverCalledAgain)
{
    auto closing = std::make_unique<RecordingObserverC>();
    RecordingObserverC closer;
    RecordingObserverC everything;
    RecordingObserverC late;
    notifier.Register(closing.get(), 3);
    notifier.Register(&closer, DataNotifierC::EVERY_PASS); // runs first
    notifier.RegisterForEverything(&everything);
    // The closer deletes a keyed observer (its destructor unregisters),
    // unregisters the everything observer and registers a new one, all in
    // the middle of the dispatch.
    closer.onRefresh = [&] {
        // Kind 3 is already pending for this observer, so the dispatch must notice that it is gone
        // before reaching the keyed observers.
        closing.reset();
        notifier.Unregister(&everything);
        notifier.Register(&late, 3);
        // The closer is refreshed in the second pass too; without this it would repeat the whole
        // action there.
        closer.onRefresh = nullptr;
    };
    notifier.Notify(3);
    notifier.DispatchNotifications();
    EXPECT_TRUE(everything.refreshes.empty());
    EXPECT_TRUE(late.refreshes.empty()); // registered after kind 3 was taken
    EXPECT_FALSE(notifier.IsEverything(&everything));
    EXPECT_TRUE(notifier.IsKeyed(&late));

    notifier.Notify(3);
    notifier.DispatchNotifications();
    EXPECT_TRUE(everything.refreshes.empty());
    EXPECT_EQ(late.refreshes.size(), 1u);
}

// An observer deletes itself inside its own refresh, and the other observer of the same kind must
// still be refreshed in that pass and in the next. Which of them is walked first depends on their
// addresses, so the expectations hold for either order.
TEST_F(DataNotifierTest, ObserverClosingItselfInItsRefresh)
{
    auto self = std::make_unique<RecordingObserverC>();
    RecordingObserverC after;
    notifier.Register(self.get(), 2);
    notifier.Register(&after, 2);
    self->onRefresh = [&] { self.reset(); };
    notifier.Notify(2);
    notifier.DispatchNotifications();
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(after.refreshes.size(), 1u);
    notifier.Notify(2);
    notifier.DispatchNotifications();
    EXPECT_EQ(after.refreshes.size(), 2u);
}

// Without a show, Initialize fails and attaches no command-line listener. Once it succeeds, keyed
// observers are due for all their registered kinds without any Notify, still subject to their
// divider. A second call also reports success.
TEST_F(DataNotifierTest, InitializeOwesEveryKeyedObserverAllItsKinds)
{
    sources.showData = false;
    EXPECT_FALSE(notifier.Initialize());
    EXPECT_EQ(sources.commandLineListener, nullptr);

    ChangeSetC cueLists;
    ChangeSetC channelSelection;
    sources.subjects = {{0, &cueLists}, {19, &channelSelection}};
    sources.showData = true;
    RecordingObserverC observer(2);
    notifier.Register(&observer, 0);
    notifier.Register(&observer, 7);
    notifier.Register(&observer, 45);
    ASSERT_TRUE(notifier.Initialize());
    EXPECT_TRUE(notifier.Initialize());
    EXPECT_EQ(Pass(observer), std::vector<int>{}); // divider 2: not due yet
    EXPECT_EQ(Pass(observer), (std::vector<int>{0, 7, 45}));

    // Attached subjects mark their kind; the patch and the command line
    // listen; kinds 3 to 7 and 44 have no adapter.
    RecordingObserverC keyed;
    notifier.Register(&keyed, 19);
    notifier.Register(&keyed, 18);
    channelSelection.Touch(-1.0);
    // Called through the recorded pointer, as the show would do it. This marks 18 after the Touch
    // has marked 19, yet the kinds arrive in ascending order.
    sources.patchListener->PatchChanged();
    EXPECT_EQ(Pass(keyed), (std::vector<int>{18, 19}));
    EXPECT_NE(sources.commandLineListener, nullptr);
    EXPECT_TRUE(notifier.HasAdapter(37)); // no subject: attached to nothing
    EXPECT_FALSE(notifier.HasAdapter(3));
    EXPECT_FALSE(notifier.HasAdapter(44));

    ASSERT_TRUE(notifier.Shutdown());
    EXPECT_EQ(sources.patchListener, nullptr);
    EXPECT_EQ(sources.commandLineListener, nullptr);
    // The subject itself still exists, so an empty pass shows that Shutdown detached the notifier
    // from it.
    channelSelection.Touch(-1.0);
    EXPECT_TRUE(Pass(keyed).empty());
}

// Changed(0) marks kinds 3 to 7 only if the command line differs from what was last read, while
// Changed(1) marks them regardless. A difference in one field brings all five kinds.
TEST_F(DataNotifierTest, CommandLineKindsAreMarkedTogether)
{
    ASSERT_TRUE(notifier.Initialize());
    RecordingObserverC observer;
    for (int kind = 3; kind <= 7; ++kind)
        notifier.Register(&observer, kind);
    // Its result is dropped so that the kinds seen below come from the Changed calls alone.
    Pass(observer); // the initial refresh
    const std::vector<int> all{3, 4, 5, 6, 7};

    sources.commandLine.finished = true; // only the finished flag differs
    notifier.Changed(0);
    EXPECT_EQ(Pass(observer), all);
    notifier.Changed(0); // a refresh with nothing new
    EXPECT_TRUE(Pass(observer).empty());
    notifier.Changed(1); // fed text, even when nothing changed
    EXPECT_EQ(Pass(observer), all);
    // A second field is varied because the comparison must cover the edit text as well as the
    // finished flag.
    sources.commandLine.editText = "Chan 1";
    notifier.Changed(0);
    EXPECT_EQ(Pass(observer), all);
}

// A notifier that goes first must clear the observer's link to it; otherwise the later Register or
// the observer's destructor would reach into a destroyed object.
TEST_F(DataNotifierTest, ObserverOutlivingItsNotifier)
{
    auto observer = std::make_unique<RecordingObserverC>();
    {
        DataNotifierC shortLived;
        shortLived.Register(observer.get(), 1);
    }
    // The observer no longer points at the notifier that is gone: it can
    // join another, and its destructor leaves that one.
    DataNotifierC other;
    // Kept separately because get() returns null after the reset, while the last check asks about
    // the old address.
    RecordingObserverC* address = observer.get();
    other.Register(address, 1);
    EXPECT_TRUE(other.IsKeyed(address));
    observer.reset();
    EXPECT_FALSE(other.IsKeyed(address));
}

} // namespace

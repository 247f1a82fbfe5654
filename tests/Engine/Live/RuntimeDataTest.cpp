// The live state root: its own context and show, reset, reapply after a
// load, and the changes a tick hands out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

namespace {

// Exercises the live state root that ties the level lists, the fader pots and the parameter store
// together. The fixture starts with a root that knows no show; a test that needs one attaches it
// through a user list. From there the tests fill lists, call a root operation such as reset,
// reapply, tick or report, and read the effect back from the lists, playbacks or observers.
// Putting a level into a list does not register it with the store, which some tests rely on.
class RuntimeDataTest : public ::testing::Test {
protected:
    void AttachShow() { users = std::make_unique<UserListC>(&show, &root); }
    FaderStateC& Playback(int n) { return *root.Pots().Playbacks().Get(n); }
    ParamValueC& Put(ChannelLevelListC* list, int kind, int number, int channel, double level)
    {
        ParamValueC* value = list->FindEntry(channel, 1, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(kind);
        value->SetValueA(number);
        return *value;
    }

    // Members are destroyed in reverse order, so the user list goes before the root and the show
    // whose addresses it was given.
    TempVekRoot vekRoot;
    ShowUnderTestC show;
    RuntimeDataC root;
    std::unique_ptr<UserListC> users;
};

TEST_F(RuntimeDataTest, TheUserListGivesItsUserZeroAndTheShow)
{
    EXPECT_EQ(root.GetUserList(), nullptr);
    EXPECT_EQ(root.GetShowRoot(), nullptr);
    AttachShow();
    EXPECT_EQ(root.GetUserList(), users.get());
    EXPECT_EQ(root.GetShowRoot(), &show);
    EXPECT_EQ(root.Pots().GetShowRoot(), &show);
}

TEST_F(RuntimeDataTest, ResetEmptiesEveryListAndResetsTheUsersOnlyWithAContext)
{
    // Used twice, so both resets face the same filled state. Registering the manual list gives the
    // store a record to lose, and the restoring flag and the inhibitive sub show that more than
    // lists is put back.
    auto fill = [&] {
        Put(root.GetManualList(), 23, 1, 3, 40);
        Put(root.GetParkList(), 14, 1, 3, 40);
        Put(root.GetPlaybackLevelList(5), 7, 5, 3, 40);
        root.Levels().ParkedAddresses().FindOrCreate(12, true);
        root.RegisterList(root.GetManualList(), 23, 1);
        root.GetMarkedChannelList()->FindChannel(3, true);
        root.SetRestoring(true);
        root.Pots().Subs().Get(2)->SetInhibitive(true);
    };
    fill();
    root.Reset(); // no context yet: the users are left alone
    EXPECT_TRUE(root.GetManualList()->IsEmpty());
    EXPECT_TRUE(root.GetParkList()->IsEmpty());
    EXPECT_TRUE(root.GetPlaybackLevelList(5)->IsEmpty());
    EXPECT_TRUE(root.Levels().ParkedAddresses().IsEmpty());
    EXPECT_TRUE(root.GetMarkedChannelList()->IsEmpty());
    EXPECT_EQ(root.Store().RecordCount(), 0u);
    EXPECT_FALSE(root.IsRestoring());
    EXPECT_FALSE(root.Pots().Subs().Get(2)->IsInhibitive());

    AttachShow();
    // The last target belongs to a user, not to the root's lists, so it shows whether the reset
    // reached the users.
    UserC* user = users->GetUser(1, true);
    user->SetLastTarget(2, TObjectId(4, -1, -1), true);
    fill();
    root.Reset();
    EXPECT_TRUE(user->GetLastTarget(2, -1).IsUnset());
    EXPECT_TRUE(root.GetManualList()->IsEmpty());
}

// Gives three playbacks different references to cues and lists, and checks what a single reapply
// makes of them.
TEST_F(RuntimeDataTest, ReapplyMovesPendingCuesToTheirListsOrResets)
{
    AttachShow();
    show.FindCue(TObjectId(20000, 5, -1), true);
    show.FindCue(TObjectId(30000, 5, -1), true);
    show.FindCueList(6, true);
    // The pending id has 30000 in its first part and 5 in its second. The reapply is expected to
    // turn the first part into 20000 and keep the 5, and the show holds a cue under both ids.
    Playback(1).SetPendingCue(TObjectId(30000, 5, -1));
    Playback(2).NewItem();
    Playback(2).SetItemCue(TObjectId(10000, 6, -1), 0); // only its current list
    Playback(3).SetPendingCue(TObjectId(10000, 9, -1)); // a list the show lacks
    // The item is there to be cleared: since the show has no list 9, the reapply must drop the
    // items along with the pending cue.
    Playback(3).NewItem();
    // Put in the list but deliberately not registered, so the record looked up at the end can only
    // come from the reapply.
    Put(root.GetPlaybackLevelList(4), 7, 4, 8, 60);

    root.Reapply(false);
    EXPECT_EQ(Playback(1).GetPendingCue(), TObjectId(20000, 5, -1));
    EXPECT_EQ(Playback(2).GetPendingCue(), TObjectId(-4.0, 6, -1)); // an empty list
    EXPECT_TRUE(Playback(3).GetPendingCue().IsUnset());
    EXPECT_TRUE(Playback(3).Items().empty());
    // Every playback list is registered again.
    EXPECT_NE(root.Store().FindRecord(8, 1), nullptr);
}

TEST_F(RuntimeDataTest, ATickHandsOutCompletedFadesAndEmptiesTheQueue)
{
    AttachShow();
    ParamValueC& value = Put(root.GetPlaybackLevelList(2), 7, 2, 4, 0);
    // A fade to 100 over 50 units: the tick of 20 leaves it running, and the tick of 40 brings it
    // to 60, past its end.
    value.Start(100, 50, 0);
    root.RegisterList(root.GetPlaybackLevelList(2), 7, 2);
    const int key = Playback(2).NewItem();
    // Links channel 4, parameter 1 to the new item through its key. This is how the playback can
    // tell which item a completed fade belongs to.
    Playback(2).GetOwnerList().FindEntry(4, 1, true)->SetKind5Level(key);
    root.Tick(20);
    EXPECT_FALSE(Playback(2).IsItemComplete(key));
    root.Tick(40);
    // The queue is empty although a fade has just completed, as the root passes completions on
    // within the same tick.
    EXPECT_TRUE(root.GetChangeQueue().empty());
    // The playback heard of its completed fade.
    EXPECT_EQ(Playback(2).GetLastCompleteKey(), key);
    EXPECT_EQ(root.GetOutputList(0)->FindEntry(4, 1, false)->GetValue()->CurrentOutput(), 100.0);
}

TEST_F(RuntimeDataTest, NotifyAllListsTellsEveryObserverOnce)
{
    struct Observer : ChangeSetC::ChangeObserverC {
        // Keeps the code first, so that sorting orders the entries by list.
        void OnDataChanged(double number, double, int code) override { seen.emplace_back(code, number); }
        std::vector<std::pair<int, double>> seen;
    } observer;
    ChangeSetC* lists[] = {root.GetParkList(),       root.GetScaledParkList(),  root.GetManualList(),
                           &root.Pots().Playbacks(), &root.Pots().Subs(),       &root.Pots().Grands(),
                           &root.Levels().ParkedAddresses()};
    for (ChangeSetC* list : lists)
        list->AddObserver(&observer);
    // Seven lists are asked to notify. The dispatch that follows must not tell a second time for
    // those that already told at once; a repeat would add an entry to the expected seven.
    root.NotifyAllLists();
    for (ChangeSetC* list : lists)
        list->DispatchChanges();
    // The collections tell at once, the level lists when they dispatch.
    std::sort(observer.seen.begin(), observer.seen.end());
    EXPECT_EQ(observer.seen, (std::vector<std::pair<int, double>>{
                                 {7, -1.0}, {8, -1.0}, {14, -1.0}, {22, -1.0}, {23, -1.0}, {30, -1.0}, {35, -1.0}}));
    // The observer is a local of the test and the lists belong to the fixture, which lives longer,
    // so it has to be taken off before the test returns.
    for (ChangeSetC* list : lists)
        list->RemoveObserver(&observer);
}

// Counts how often the root walks its lists when reporting. With nothing changed the count must
// stand still, yet a change made afterwards has to arrive with the very next report.
TEST_F(RuntimeDataTest, ReportsAtRestWalkNoListAndAChangeIsToldOnTheNextReport)
{
    struct Observer : ChangeSetC::ChangeObserverC {
        void OnDataChanged(double number, double, int) override { seen.push_back(number); }
        std::vector<double> seen;
    };
    LiveLevelStoreC& levels = root.Levels();
    struct Case {
        const char* what;
        ChangeSetC* list;
        std::function<void()> change;
    } cases[] = {
        {"manual", &levels.Manual(), [&] { Put(&levels.Manual(), 23, 1, 3, 40); }},
        {"park", &levels.Park(), [&] { Put(&levels.Park(), 14, 1, 3, 40); }},
        {"scaled park", &levels.ScaledPark(), [&] { Put(&levels.ScaledPark(), 14, 1, 3, 40); }},
        {"effects", &levels.Effects(), [&] { Put(&levels.Effects(), 30, 1, 3, 40); }},
        {"parked addresses", &levels.ParkedAddresses(), [&] { levels.ParkedAddresses().FindOrCreate(12, true); }},
        {"playback 30", levels.Playback(30), [&] { Put(levels.Playback(30), 7, 30, 3, 40); }},
        {"submaster 300", levels.Submaster(300), [&] { Put(levels.Submaster(300), 8, 300, 3, 40); }},
        {"grand master 3", levels.GrandMaster(3), [&] { Put(levels.GrandMaster(3), 22, 3, 3, 40); }},
        {"output 3", levels.Output(3), [&] { Put(levels.Output(3), 7, 1, 3, 40); }},
    };
    for (const Case& c : cases) {
        Observer observer;
        c.list->AddObserver(&observer);
        // The cases share one root, so earlier ones leave changes behind. Three reports let these
        // settle before the count is taken.
        for (int pass = 0; pass < 3; ++pass)
            root.ReportChanges();
        const std::uint64_t walks = root.GetReportWalkCount();
        root.ReportChanges();
        EXPECT_EQ(root.GetReportWalkCount(), walks) << c.what << ": a report with nothing changed walked";
        // Drops what was told while settling, so whatever is seen after this comes from the change
        // below.
        observer.seen.clear();
        c.change();
        root.ReportChanges();
        EXPECT_FALSE(observer.seen.empty()) << c.what << " was not told on the next report";
        // The observer ends with this pass of the loop. The checks above are EXPECTs, which do not
        // return on failure, so this line is reached in either case.
        c.list->RemoveObserver(&observer);
    }
}

} // namespace

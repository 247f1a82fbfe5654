// Fader pots and their collections on a fresh live state root: binding,
// level setting and its callback, the displayed values, and the
// collections' bounds.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "Support/Fakes/FakeContextCallbackC.h"

namespace {

using Level = std::tuple<int, double, int>;

// Every test gets a new root with the recording callback attached, changes a pot through its
// number and then reads the pot, the callback's list or an observer. Pots share the root, so a
// list reached through a pot is the same object the root returns by change kind.
class FaderPotTest : public ::testing::Test {
protected:
    // The body runs once both members exist, so nothing the root does while it is being built is
    // recorded in callback.levels.
    FaderPotTest() { root.SetInputCallback(&callback); }

    // These lookups dereference without a check, so the number must exist: 1 to 300 for
    // submasters, 1 to 3 for grand masters and 0 to 30 for playbacks on a new root.
    SubPotC& Sub(int n) { return *root.Pots().Subs().Get(n); }
    GrandPotC& Grand(int n) { return *root.Pots().Grands().Get(n); }
    FaderStateC& Playback(int n) { return *root.Pots().Playbacks().Get(n); }
    // A first entry of the pot's level list, fading elapsed of time.
    ParamValueC& FirstValue(FaderPotC& pot, int elapsed, int time)
    {
        // The entry is made if missing. Elapsed is set after Start to place the fade: 25 of 100
        // towards target 100 reads as 25.
        ParamValueC* value = pot.GetLevels()->FindEntry(1, 1, true)->GetValue();
        value->Start(100, time, 0);
        value->SetElapsed(elapsed);
        return *value;
    }

    RuntimeDataC root;
    FakeContextCallbackC callback;
};

TEST_F(FaderPotTest, NewRootMakesEveryPotBoundToItsList)
{
    FaderPotSetC& pots = root.Pots();
    EXPECT_EQ(pots.Subs().Count(), 300u);
    EXPECT_EQ(pots.Playbacks().Count(), 31u);
    EXPECT_EQ(pots.Grands().Count(), 3u);
    // Submasters start at 0, while playbacks and grand masters start at 100. Kinds 8 and 33 must
    // both lead to the one list of the submaster. ASSERT ends the test at the first bad number
    // instead of repeating the failure up to 300 times.
    for (int n = 1; n <= 300; ++n) {
        ASSERT_EQ(Sub(n).GetLevel(), 0) << n;
        ASSERT_EQ(Sub(n).GetLevels(), root.GetByChangeKind(8, n)) << n;
        ASSERT_EQ(Sub(n).GetLevels(), root.GetByChangeKind(33, n)) << n;
    }
    for (int n = 0; n <= 30; ++n) {
        ASSERT_EQ(Playback(n).GetLevel(), 100) << n;
        ASSERT_EQ(Playback(n).GetLevels(), root.GetPlaybackLevelList(n)) << n;
    }
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Grand(n).GetLevel(), 100);
        EXPECT_EQ(Grand(n).GetLevels(), root.GetByChangeKind(30, n));
    }
    // Every list is its own.
    EXPECT_NE(Sub(1).GetLevels(), Sub(2).GetLevels());
    EXPECT_NE(Playback(0).GetLevels(), Playback(1).GetLevels());
}

TEST_F(FaderPotTest, ListsByChangeKind)
{
    struct Case {
        int kind, number;
        bool exists;
    };
    // Numbered kinds keep their own range: 7 accepts 0 to 30 and 30 stops after 3. Kinds 14, 22
    // and 23 stand for a single list, so a number such as 99 still finds it. Kind 5 has no list.
    const Case cases[] = {{7, 31, false}, {8, 0, false},  {30, 4, false}, {5, 1, false},  {33, 301, false},
                          {7, -1, false}, {7, 0, true},   {7, 30, true},  {8, 300, true}, {30, 1, true},
                          {10, 7, true},  {14, 99, true}, {22, 0, true},  {23, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(root.GetByChangeKind(c.kind, c.number) != nullptr, c.exists) << c.kind << "/" << c.number;
    EXPECT_EQ(root.GetByChangeKind(7, 0), root.GetPlaybackLevelList(0));
    EXPECT_EQ(root.GetByChangeKind(14, 5), root.GetParkList());
    EXPECT_EQ(root.GetByChangeKind(22, 1), root.GetScaledParkList());
    EXPECT_EQ(root.GetByChangeKind(23, 1), root.GetManualList());
    // Numbers are doubles and must match exactly; 0.5 is not rounded to playback 0 or 1.
    EXPECT_EQ(root.GetPlaybackLevelList(0.5), nullptr);
    EXPECT_EQ(root.GetPlaybackLevelList(31), nullptr);
}

// The comparison uses the clamped level, so -5 on a pot at 0 and 150 on a pot at 100 are no
// change. The expected tuples hold change kind, pot number and new level, in call order.
TEST_F(FaderPotTest, SetLevelClampsFirstAndCallsBackOnlyOnChange)
{
    Sub(5).SetLevel(-5, true);           // already 0 once clamped
    EXPECT_EQ(Sub(5).GetLevel(), 0);
    Sub(5).SetLevel(250, true);
    EXPECT_EQ(Sub(5).GetLevel(), 100);
    Sub(5).SetLevel(150, true);          // 100 again: no callback
    Sub(5).SetLevel(100, true);
    Sub(5).SetLevel(40, false);          // stored, not told
    EXPECT_EQ(Sub(5).GetLevel(), 40);
    Grand(2).SetLevel(30, true);
    Playback(4).SetLevel(10, true);
    EXPECT_EQ(callback.levels, (std::vector<Level>{{8, 5.0, 100}, {30, 2.0, 30}, {7, 4.0, 10}}));
}

TEST_F(FaderPotTest, OnlySubmasterLevelsAreReportedToTheCollection)
{
    struct Observer : ChangeSetC::ChangeObserverC {
        void OnDataChanged(double number, double, int code) override { seen.emplace_back(code, number); }
        std::vector<std::pair<int, double>> seen;
    } observer;
    root.Pots().Subs().AddObserver(&observer);
    root.Pots().Playbacks().AddObserver(&observer);
    // The false argument silences only the input callback; the collection's observer is still
    // told. Setting 50 a second time changes nothing and adds no second report.
    Sub(7).SetLevel(50, false);
    Playback(3).SetLevel(50, false);
    Sub(7).SetLevel(50, false);
    EXPECT_EQ(observer.seen, (std::vector<std::pair<int, double>>{{8, 7.0}}));
    // The observer is a local that dies before the fixture's root, so it has to be taken off both
    // collections here.
    root.Pots().Subs().RemoveObserver(&observer);
    root.Pots().Playbacks().RemoveObserver(&observer);
}

// The second fader of playback 0 is reported as number -5 under kind 7. Playback 1 stores its 60
// without a callback. FADER_BOTH reports the second fader before the main one, hence -5 and then 0
// at level 20.
TEST_F(FaderPotTest, OnlyPlaybackZeroReportsItsSecondFader)
{
    Playback(0).SetFaderLevel(60, FaderStateC::FADER_SECOND, true);
    Playback(1).SetFaderLevel(60, FaderStateC::FADER_SECOND, true);
    Playback(0).SetFaderLevel(60, FaderStateC::FADER_SECOND, true); // unchanged
    Playback(0).SetFaderLevel(20, FaderStateC::FADER_BOTH, true);
    EXPECT_EQ(callback.levels, (std::vector<Level>{{7, -5.0, 60}, {7, -5.0, 20}, {7, 0.0, 20}}));
    EXPECT_EQ(Playback(1).GetSecondLevel(), 60);
}

TEST_F(FaderPotTest, SubmasterValue)
{
    EXPECT_EQ(Sub(1).GetValue(), 0); // no entry: additive rests at 0
    Sub(1).SetInhibitive(true);
    EXPECT_EQ(Sub(1).GetValue(), 100);
    Sub(1).SetInhibitive(false);

    FirstValue(Sub(2), 0, 0);
    EXPECT_EQ(Sub(2).GetValue(), 100); // a fade of duration 0

    FirstValue(Sub(3), 25, 100);
    EXPECT_EQ(Sub(3).GetValue(), 25);
    // During a release the value runs from full down to the fader level. With 25 of 100 elapsed,
    // 75 percent of the 60 points between 40 and 100 is still to go, which is 45 on top of 40.
    Sub(3).SetLevel(40, false);
    Sub(3).SetBumpState(SubPotC::BUMP_RELEASING);
    EXPECT_EQ(Sub(3).GetValue(), 85); // 40 + 60 x 75 / 100

    FirstValue(Grand(1), 37, 100);
    EXPECT_EQ(Grand(1).GetValue(), 37);
    // A grand master without entries rests at 100, so it dims nothing, whereas an additive
    // submaster rests at 0.
    EXPECT_EQ(Grand(2).GetValue(), 100);
    EXPECT_TRUE(Grand(1).HasLevels());
    EXPECT_FALSE(Grand(2).HasLevels());
}

TEST_F(FaderPotTest, CollectionBoundsAreInclusiveAndRenumberGuardsTheTarget)
{
    SubPotListC& subs = root.Pots().Subs();
    bool created = false;
    // The collections accept more than the root makes at start: submaster 0 and playback 31 can
    // still be created. Beyond the limit FindOrCreate returns null even when asked to create.
    EXPECT_NE(subs.FindOrCreate(0, true, &created), nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(subs.FindOrCreate(301, true), nullptr);
    EXPECT_NE(root.Pots().Playbacks().FindOrCreate(31, true), nullptr);
    EXPECT_EQ(root.Pots().Playbacks().FindOrCreate(32, true), nullptr);
    EXPECT_EQ(root.Pots().Grands().FindOrCreate(4, true), nullptr);

    SubPotC* five = subs.Get(5);
    // Without the last argument an occupied target is refused and nothing moves. With it the pot
    // at 6 gives way, and the same object is renumbered, so pointers to it stay valid.
    EXPECT_EQ(subs.Move(5, 6, false), nullptr); // occupied
    EXPECT_EQ(subs.Move(5, 6, true), five);
    EXPECT_EQ(subs.Get(6), five);
    EXPECT_EQ(subs.Get(5), nullptr);
}

TEST_F(FaderPotTest, SubmasterResetAndRestLevel)
{
    SubPotC& pot = Sub(9);
    pot.SetInhibitive(true);
    pot.SetBumpState(SubPotC::BUMP_HOLDING);
    pot.SetBumpHold(500);
    pot.SetReload(true);
    pot.GetSavedLevels().FindEntry(1, 1, true);
    // This has to run before Reset, while the pot is still inhibitive and so rests at 100 instead
    // of 0.
    pot.ApplyRestLevel();
    EXPECT_EQ(pot.GetLevel(), 100);
    pot.Reset();
    EXPECT_FALSE(pot.IsInhibitive());
    EXPECT_FALSE(pot.IsReload());
    EXPECT_EQ(pot.GetBumpState(), SubPotC::BUMP_NONE);
    EXPECT_EQ(pot.GetBumpHold(), SubPotC::BUMP_HOLD_FOLLOW);
    EXPECT_TRUE(pot.GetSavedLevels().IsEmpty());
    EXPECT_TRUE(callback.levels.empty()); // the rest level is set silently
}

} // namespace

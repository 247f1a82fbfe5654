// The fader pot set's finders and reset, with a show attached through the
// user list as the console attaches it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Context/UserListC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "Support/Fakes/FakeContextCallbackC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

namespace {

// The tests put cues, levels and faders into the pot set of a real live state root and then ask
// its finders which playback, submaster or cue answers. A show takes part once AttachShow has
// built the user list, and tests that need none skip that step. Playbacks are filled either with a
// pending cue or, through Run, with an item that runs a cue. Level entries carry a source kind and
// a playback number, which is how the finders get from an entry back to the cue.
class FaderPotSetTest : public ::testing::Test {
protected:
    FaderPotSetTest() { root.SetInputCallback(&callback); }
    // Attaches the show: user 0's context becomes the root's own.
    void AttachShow() { users = std::make_unique<UserListC>(&show, &root); }
    FaderStateC& Playback(int n) { return *pots.Playbacks().Get(n); }
    // Playback n runs a cue of list with a new item.
    void Run(int n, double list)
    {
        // The item has to exist before its cue can be set at index 0.
        Playback(n).NewItem();
        Playback(n).SetItemCue(TObjectId(10000, list, -1), 0);
    }

    TempVekRoot vekRoot;
    ShowUnderTestC show;
    RuntimeDataC root;
    // Bound to the root's own pot set, so it must be declared after root.
    FaderPotSetC& pots = root.Pots();
    FakeContextCallbackC callback;
    // Declared last so that it is destroyed first, as it is built on the show and the root. It
    // stays empty until AttachShow.
    std::unique_ptr<UserListC> users;
};

TEST_F(FaderPotSetTest, CueListPrefersRunningThenPendingThenFree)
{
    AttachShow();
    EXPECT_EQ(pots.FindPlaybackByCueList(5, true), 0); // free: playback 0
    // With false a free playback does not count, so a list that nobody runs gives -1.
    EXPECT_EQ(pots.FindPlaybackByCueList(5, false), -1);
    // A pending cue is enough to tie playback 3 to list 5, ahead of the free playback 0.
    Playback(3).SetPendingCue(TObjectId(10000, 5, -1));
    EXPECT_EQ(pots.FindPlaybackByCueList(5, true), 3);
    // Playback 7 now runs the list and wins over 3, although 3 has the lower number and still has
    // its pending cue.
    Run(7, 5);
    EXPECT_EQ(pots.FindPlaybackByCueList(5, true), 7);
    // The third value of the id differs from the -1 given in Run, and the cue is still found.
    EXPECT_EQ(pots.FindPlaybackByCue(TObjectId(10000, 5, 2)), 7);
    EXPECT_EQ(pots.GetPlaybackOfCue(TObjectId(10000, 5, -1)), &Playback(7));
    // The list matches but the cue number does not, so the search by cue finds nothing.
    EXPECT_EQ(pots.FindPlaybackByCue(TObjectId(20000, 5, -1)), -1);
}

TEST_F(FaderPotSetTest, FreePlaybackNeedsAFaderAndAShow)
{
    EXPECT_EQ(pots.FindFreePlayback(), -1); // no show attached
    AttachShow();
    // All the faders set here are emptied, so that no fader offers a playback to choose.
    for (int page = 0; page < 30; ++page)
        for (int fader = 0; fader < 10; ++fader)
            show.GetFaderPages()->SetFader(page, fader, "none", "0");
    EXPECT_EQ(pots.FindFreePlayback(), 0); // playback 0 needs no fader
    // A pending cue alone makes playback 0 taken, without a running item.
    Playback(0).SetPendingCue(TObjectId(10000, 1, -1));
    EXPECT_EQ(pots.FindFreePlayback(), -1);
    show.GetFaderPages()->SetFader(4, 2, "playback", "12");
    // Playback 12 is free and now has a fader on page 4, so it is the one candidate.
    EXPECT_EQ(pots.FindFreePlayback(), 12);
    // Running a cue takes playback 12 as well, and the answer goes back to -1.
    Run(12, 3);
    EXPECT_EQ(pots.FindFreePlayback(), -1);
}

TEST_F(FaderPotSetTest, HighestSubLevelTakesTheLowerNumberOnATie)
{
    auto setSub = [&](int n, double level) {
        // The level goes straight into the submaster's list for channel 10, parameter 1, the same
        // place that the probe below names.
        pots.Subs().Get(n)->GetLevels()->FindEntry(10, 1, true)->GetValue()->SetValue(level);
    };
    ParamLevelC probe(4);
    probe.SetChannel(10);
    probe.SetParamNumber(1);
    std::int32_t number = 0;
    EXPECT_EQ(pots.FindHighestSubLevel(probe, &number), 0.0);
    // With no level found the number is overwritten with -1, so the 0 it started with cannot be
    // read as submaster 0.
    EXPECT_EQ(number, -1);
    // 9 is set before 4, so the answer 4 comes from the number and not from the order of setting.
    // Submaster 2 has a lower number still, but its 30 is below 70.
    setSub(9, 70);
    setSub(4, 70);
    setSub(2, 30);
    EXPECT_EQ(pots.FindHighestSubLevel(probe, &number), 70.0);
    EXPECT_EQ(number, 4);
}

TEST_F(FaderPotSetTest, ResetPutsEveryPotBack)
{
    SubPotC& sub = *pots.Subs().Get(12);
    sub.SetInhibitive(true);
    sub.SetLevel(100, false);
    GrandPotC& grand = *pots.Grands().Get(2);
    grand.SetLevel(20, false);
    grand.SetBlackout(true);
    Run(4, 3);
    Playback(4).SetPendingCue(TObjectId(20000, 3, -1));
    pots.SetLastCue(TObjectId(20000, 3, -1));
    // Emptied so that the list compared at the end holds just what Reset sends.
    callback.levels.clear();

    // No show is attached here, so the reset must do without one. Submasters go to 0 and
    // grandmasters to 100, and the two fader moves compared below carry those levels. Playback 4
    // appears in neither of them.
    pots.Reset();
    EXPECT_FALSE(sub.IsInhibitive());
    EXPECT_EQ(sub.GetLevel(), 0);
    EXPECT_EQ(grand.GetLevel(), 100);
    EXPECT_FALSE(grand.IsBlackout());
    EXPECT_TRUE(Playback(4).Items().empty());
    EXPECT_TRUE(Playback(4).GetPendingCue().IsUnset());
    EXPECT_TRUE(pots.GetLastCue().IsUnset());
    // The motorised faders follow.
    EXPECT_EQ(callback.levels, (std::vector<std::tuple<int, double, int>>{{8, 12.0, 0}, {30, 2.0, 100}}));
}

TEST_F(FaderPotSetTest, BestPlaybackSourceAndTheCueBehindAnEntry)
{
    AttachShow();
    Run(6, 2);
    ParamLevelC* entry = root.GetPlaybackLevelList(6)->FindEntry(3, 1, true);
    ParamValueC* value = entry->GetValue();
    value->SetValue(55);
    value->SetValueB(7);
    value->SetValueA(6);
    value->SetStateCode(4);
    // The list is registered under the kind 7 and number 6 that the value itself carries, so the
    // search over the sources reaches it.
    root.RegisterList(root.GetPlaybackLevelList(6), 7, 6);
    // Starts at -1, so the 6 checked below must have been written by the call.
    std::int32_t playback = -1;
    EXPECT_EQ(pots.GetBestPlaybackOutput(*entry, &playback), 55.0);
    EXPECT_EQ(playback, 6);
    EXPECT_EQ(pots.GetBestPlaybackCue(*entry), TObjectId(10000, 2, -1));
    TObjectId cue;
    // The show holds no cue list 2: the answer is 1.
    EXPECT_EQ(pots.GetSourcePlaybackCue(*entry, &show, &cue), 1);
    // The cue is filled in although its list is missing from the show.
    EXPECT_EQ(cue, TObjectId(10000, 2, -1));
    // Kind 8 is not taken as a playback source: the answer is 0, and the cue left over from the
    // call before is cleared.
    value->SetValueB(8);
    EXPECT_EQ(pots.GetSourcePlaybackCue(*entry, &show, &cue), 0);
    EXPECT_TRUE(cue.IsUnset());
}

// With the cue's list in the show, the playback's own entry answers with its
// record state; without one the list answers with the entry's state at the
// cue.
TEST_F(FaderPotSetTest, SourcePlaybackCueFallsBackToTheStateInTheCueList)
{
    AttachShow();
    CueListC* list = show.FindCueList(2, true);
    ASSERT_NE(list, nullptr);
    for (double number : {10000.0, 20000.0, 30000.0})
        list->FindTarget(number, true, CueListC::NONE);
    LevelDataC level;
    level.SetLevel(50.0, 0);
    // Channel 3 gets 50 at the first cue and 20 at the second, and nothing at the third. So the
    // list answers with a move, a move down from 50 to 20, and a tracked level.
    list->RecordLevel(10000.0, LevelTemplateC(3, 1), level, false, false, false, -1.0, -1.0);
    level.SetLevel(20.0, 0);
    list->RecordLevel(20000.0, LevelTemplateC(3, 1), level, false, false, false, -1.0, -1.0);

    ParamLevelC* entry = root.GetPlaybackLevelList(6)->FindEntry(3, 1, true);
    entry->GetValue()->SetValueB(7);
    entry->GetValue()->SetValueA(6);
    struct Case {
        double cue;
        int state; // the playback entry's own record state
        std::int32_t answer;
    } cases[] = {
        {10000.0, 0, CueListC::STATE_MOVES},
        {20000.0, 0, CueListC::STATE_MOVES_DOWN},
        {30000.0, 0, CueListC::STATE_TRACKED},
        {40000.0, 0, 1}, // no such cue
        {20000.0, 4, 4},
    };
    // The last row uses cue 20000 again, but the entry's own state 4 wins over the list's move
    // down. Cue 40000 is not in the list, which gives 1.
    for (const Case& c : cases) {
        Playback(6).NewItem();
        Playback(6).SetItemCue(TObjectId(c.cue, 2, -1), 0);
        // All the cases share one entry, so its state is set anew in each round.
        entry->SetState(c.state);
        TObjectId cue;
        EXPECT_EQ(pots.GetSourcePlaybackCue(*entry, &show, &cue), c.answer) << c.cue << " " << c.state;
        EXPECT_EQ(cue, TObjectId(c.cue, 2, -1));
    }
}

// A pass keeps the look-ups of the playback asked last: entries of two
// playbacks in turn, and one of no playback, answer as when asked alone.
TEST_F(FaderPotSetTest, SourcePlaybackCueKeptOverAPassTurnsWithThePlayback)
{
    AttachShow();
    CueListC* list = show.FindCueList(2, true);
    ASSERT_NE(list, nullptr);
    for (double number : {10000.0, 20000.0})
        list->FindTarget(number, true, CueListC::NONE);
    LevelDataC level;
    level.SetLevel(50.0, 0);
    // Channel 3 has a level at the running cue and channel 4 has none, so the two entries of
    // playback 6 get different answers.
    list->RecordLevel(10000.0, LevelTemplateC(3, 1), level, false, false, false, -1.0, -1.0);
    list->RecordLevel(20000.0, LevelTemplateC(3, 1), level, false, false, false, -1.0, -1.0);
    Run(6, 2); // cue 1 of list 2
    Run(5, 9); // a list the show lacks
    const auto entryOf = [&](int playback, int channel, int kind) {
        ParamLevelC* entry = root.GetPlaybackLevelList(playback)->FindEntry(channel, 1, true);
        entry->GetValue()->SetValueB(kind);
        entry->GetValue()->SetValueA(playback);
        entry->SetState(0); // no record state of its own: the list answers
        return entry;
    };
    // The order goes from playback 6 to 5 and back twice, so a look-up kept for one would show if
    // it were used for the other. The entry of kind 8 comes in between and must not disturb what
    // follows.
    const ParamLevelC* order[] = {entryOf(6, 3, 7), entryOf(6, 4, 7), entryOf(5, 3, 7),
                                  entryOf(6, 3, 7), entryOf(5, 4, 8), entryOf(6, 4, 7)};
    // Declared outside the loop, so that it lives through the whole pass. The show and the
    // playbacks do not change during that time.
    SourceCueMemoC memo;
    std::vector<std::int32_t> answers;
    for (const ParamLevelC* entry : order) {
        TObjectId alone;
        TObjectId kept;
        // The call without the memo gives the answer to compare with.
        const std::int32_t want = pots.GetSourcePlaybackCue(*entry, &show, &alone);
        EXPECT_EQ(pots.GetSourcePlaybackCue(*entry, &show, &kept, memo), want);
        EXPECT_EQ(kept, alone);
        answers.push_back(want);
    }
    // Fixed answers, so that both calls cannot agree on a wrong one: a move for channel 3, tracked
    // for channel 4, 1 for the list that the show lacks and 0 for kind 8.
    EXPECT_EQ(answers, (std::vector<std::int32_t>{CueListC::STATE_MOVES, CueListC::STATE_TRACKED, 1,
                                                  CueListC::STATE_MOVES, 0, CueListC::STATE_TRACKED}));
}

} // namespace

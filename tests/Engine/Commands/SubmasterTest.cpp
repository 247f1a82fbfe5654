// Submaster faders and grand masters through the playback event step on the
// real live state: loading, the rest level, the bump phases ticked through
// the fade step, unloading, blackout.

#include "Engine/Commands/PlaybackFixture.h"

#include "Engine/Live/GrandPotC.h"
#include "Engine/Live/SubPotC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

using namespace PlaybackTest;

namespace {

constexpr std::int32_t SUB_ASSERT = 19;
constexpr std::int32_t SUB_MOVE = 20;
constexpr std::int32_t SUB_BUMP = 21;
constexpr std::int32_t SUB_UNLOAD = 23;
constexpr std::int32_t GRAND_MASTER_MOVE = 27;
constexpr std::int32_t BLACKOUT = 28;

// Tests two sides of a submaster: the object in the show, reached through Sub, and the live pot,
// reached through Pot, which holds the levels loaded from it. A change to the show object reaches
// the pot at the next load and not before.
class SubmasterTest : public PlaybackFixture {
protected:
    // Submaster n holding channel 1 at level (made when missing).
    SubMasterC& Sub(int n, double level = 80.0, bool inhibitive = false)
    {
        // An existing submaster is changed, not replaced: its inhibitive flag and channel 1 are
        // overwritten, while other channels and times stay.
        SubMasterC& sub = *show.FindSubMaster(n, true);
        sub.SetInhibitive(inhibitive);
        ParamLevelC* entry = sub.GetLevels().FindEntry(1, INTENSITY, true);
        entry->SetLevel(level);
        return sub;
    }
    SubPotC& Pot(int n) { return *runtime.Pots().Subs().Get(n); }
    GrandPotC& Grand(int n = 1) { return *runtime.Pots().Grands().Get(n); }
    // Calls the executor of user 0 directly where a test needs the result of a single step, which
    // the event's own return value does not show.
    TargetExecutorC& Subs() { return Executor(0); }
};

TEST_F(SubmasterTest, TheFaderScalesTheSubAndMinusTwoIsTheRestLevel)
{
    // Both subs hold channel 1. The inhibitive one rests at 100 and takes nothing away, so the
    // output is the first sub's share alone: 80 * 50 % = 40.
    Sub(1, 80.0);
    Sub(2, 60.0, true);
    Event(SUB_ASSERT, 1);
    Event(SUB_ASSERT, 2);
    EXPECT_EQ(Pot(2).GetLevel(), 100) << "an inhibitive sub rests at full";

    Event(SUB_MOVE, 1, 50);
    Ticks(1);
    EXPECT_EQ(Output(1), 40.0);
    Event(SUB_MOVE, 1, -2);
    // Moved off its rest level first, so that the return to 100 is a visible effect of the -2.
    Event(SUB_MOVE, 2, 30);
    Event(SUB_MOVE, 2, -2);
    EXPECT_EQ(Pot(1).GetLevel(), 0);
    EXPECT_EQ(Pot(2).GetLevel(), 100);
    Ticks(1);
    EXPECT_EQ(Output(1), 0.0);
}

TEST_F(SubmasterTest, LeavingAndReturningToTheRestLevelReloadTheSubmaster)
{
    SubMasterC& sub = Sub(3, 80.0);
    Event(SUB_MOVE, 3, 100);
    Ticks(1);
    EXPECT_EQ(Output(1), 80.0) << "leaving the rest level loaded the levels";

    // The show object changes while the pot is loaded. At 50 the output is still half of the old
    // 80; half of the new 20 would be 10. Going to 0 and up again brings in the new levels.
    sub.GetLevels().FindEntry(1, INTENSITY, false)->SetLevel(20.0);
    sub.GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(50.0);
    Event(SUB_MOVE, 3, 50);
    Ticks(1);
    EXPECT_EQ(Output(1), 40.0) << "away from rest: the pot keeps what it loaded";
    Event(SUB_MOVE, 3, 0);
    Event(SUB_MOVE, 3, 100);
    Ticks(1);
    EXPECT_EQ(Output(1), 20.0);
    EXPECT_EQ(Output(2), 50.0);

    sub.GetLevels().RemoveChannel(2);
    // No tick is needed before the check, since the reload belongs to the move itself.
    Event(SUB_MOVE, 3, 0);
    EXPECT_FALSE(Pot(3).GetLevels()->HasEntry(2, INTENSITY)) << "back at rest the pot reloads";
    EXPECT_EQ(Event(SUB_MOVE, 301, 50), 0) << "a sub beyond the faders is skipped";
}

TEST_F(SubmasterTest, ABumpOnAnInhibitiveSubLoadsItButDoesNotBump)
{
    Sub(4, 60.0, true);
    // The result is 1 and the bump is reported to show control, even though the bump state stays
    // at none.
    EXPECT_EQ(Subs().BumpSub(4, 1), 1);
    EXPECT_TRUE(Pot(4).IsInhibitive());
    EXPECT_TRUE(Pot(4).GetLevels()->HasEntry(1, INTENSITY));
    EXPECT_EQ(Pot(4).GetBumpState(), SubPotC::BUMP_NONE);
    ASSERT_FALSE(showControl.actions.empty());
    EXPECT_EQ(showControl.actions.back().kind, IShowControlC::ACTION_SUB_BUMP);
}

// Bump-up 220 ms, bump-down 440 ms, the fader at 0: the bump climbs to 80,
// holds as the submaster says and fades out over the down time.
TEST_F(SubmasterTest, TheBumpClimbsHoldsAndReleasesThroughTheFadeTick)
{
    struct CaseC {
        const char* name;
        // Goes into the dwell time: 0, a time in ms, or the constant that follows the button.
        int hold;
        // Ticks that the sub stays at full (held) before the release.
        int heldTicks;
        // Read only when heldTicks is above 0; in a case without a hold it has no effect.
        bool releaseButton;
    } const cases[] = {
        {"hold 0 releases after the climb", 0, 0, false},
        {"a hold time holds that long", 440, 18, false},
        {"-3 follows the button", SubPotC::BUMP_HOLD_FOLLOW, 30, true},
    };
    for (const CaseC& c : cases) {
        runtime.Reset();
        SubMasterC& sub = Sub(5, 80.0);
        sub.SetUpTime(220);
        sub.SetDownTime(440);
        sub.SetDwellTime(c.hold);
        ASSERT_EQ(Event(SUB_BUMP, 5, 1), 0) << c.name;
        EXPECT_EQ(Pot(5).GetBumpState(), SubPotC::BUMP_ON) << c.name;
        // A tick is 22 ms, so 5 ticks are 110 of the 220 ms climb and give 40, and 10 ticks reach
        // 80.
        Ticks(5);
        EXPECT_NEAR(Output(1), 40.0, 0.5) << c.name << ": half way up";
        Ticks(5);
        EXPECT_EQ(Output(1), 80.0) << c.name;
        if (c.heldTicks > 0) {
            EXPECT_EQ(Pot(5).GetBumpState(), SubPotC::BUMP_HOLDING) << c.name;
            // The 440 ms hold is 20 ticks long. After 18 the bump is still holding, and the 2 that
            // follow end the hold; the button case waits 30 ticks and then lets go.
            Ticks(c.heldTicks);
            EXPECT_EQ(Output(1), 80.0) << c.name << ": held";
            EXPECT_EQ(Pot(5).GetBumpState(), SubPotC::BUMP_HOLDING) << c.name;
            if (c.releaseButton)
                Event(SUB_BUMP, 5, 0);
            else
                Ticks(2);
        }
        EXPECT_EQ(Pot(5).GetBumpState(), SubPotC::BUMP_RELEASING) << c.name;
        // The way down takes 440 ms, or 20 ticks of 4 levels each. The tolerance of 4.5 allows for
        // one tick of offset, and the 12 ticks after it leave two to spare.
        Ticks(10);
        EXPECT_NEAR(Output(1), 40.0, 4.5) << c.name << ": half way down";
        Ticks(12);
        EXPECT_EQ(Output(1), 0.0) << c.name;
        EXPECT_EQ(Pot(5).GetBumpState(), SubPotC::BUMP_NONE) << c.name << ": the fader drives the pot again";
    }
}

TEST_F(SubmasterTest, AFaderUpDuringTheBumpTakesItOver)
{
    SubMasterC& sub = Sub(6, 80.0);
    sub.SetDwellTime(SubPotC::BUMP_HOLD_FOLLOW);
    Event(SUB_BUMP, 6, 1);
    Ticks(2);
    // The fader ends the bump while the button is still down, so the later button release finds no
    // bump to fade out.
    Event(SUB_MOVE, 6, 100);
    EXPECT_EQ(Pot(6).GetBumpState(), SubPotC::BUMP_NONE);
    Event(SUB_BUMP, 6, 0);
    Ticks(2);
    EXPECT_EQ(Output(1), 80.0) << "the fader holds the sub at full after the button";
}

TEST_F(SubmasterTest, DuringTheReleaseTheFaderRescalesItAndAPressEndsIt)
{
    SubMasterC& sub = Sub(9, 80.0);
    sub.SetDownTime(440);
    sub.SetDwellTime(0);
    Event(SUB_BUMP, 9, 1);
    Ticks(2);
    ASSERT_EQ(Pot(9).GetBumpState(), SubPotC::BUMP_RELEASING);
    // The release now ends at 80 * 50 % = 40 instead of 0. The 40 ticks last 880 ms, twice the
    // down time.
    Event(SUB_MOVE, 9, 50);
    EXPECT_EQ(Pot(9).GetLevel(), 50);
    Ticks(40);
    EXPECT_EQ(Output(1), 40.0) << "the release ends at the fader's share";
    EXPECT_EQ(Pot(9).GetBumpState(), SubPotC::BUMP_NONE);

    // Back at 0, the fader gives no level of its own, so an output of 0 at the end shows that the
    // second press did not start a new bump.
    Event(SUB_MOVE, 9, 0);
    Event(SUB_BUMP, 9, 1);
    Ticks(2);
    ASSERT_EQ(Pot(9).GetBumpState(), SubPotC::BUMP_RELEASING);
    Event(SUB_BUMP, 9, 1);
    EXPECT_EQ(Pot(9).GetBumpState(), SubPotC::BUMP_NONE) << "a press during the release ends the bump";
    Ticks(1);
    EXPECT_EQ(Output(1), 0.0) << "back at the fader";
}

TEST_F(SubmasterTest, UnloadLetsTheChannelsGoAndMarksAReload)
{
    Sub(7, 80.0);
    Event(SUB_MOVE, 7, 100);
    Ticks(1);
    ASSERT_EQ(Output(1), 80.0);
    Event(SUB_UNLOAD, 7);
    Ticks(1);
    EXPECT_EQ(Output(1), 0.0);
    EXPECT_TRUE(Pot(7).IsReload());
    EXPECT_TRUE(Pot(7).GetLevels()->IsEmpty());
    // The show has no submaster 8, but its pot exists and can be asked for its state.
    EXPECT_EQ(Subs().UnloadSub(8), 0);
    EXPECT_FALSE(Pot(8).IsReload()) << "no submaster, nothing to reload";
}

TEST_F(SubmasterTest, AnEmptyPotLoadsEveryEntryOfItsSubmasterAgainAfterAnUnload)
{
    // A pot filling an empty list takes its room first, from removed
    // records as well as new ones: every entry must land, with its level.
    SubMasterC& sub = *show.FindSubMaster(9, true);
    sub.GetLevels().FindChannel(40, true); // a record without entries loads nothing
    // The level equals the channel number, so an entry that lands on the wrong channel shows in
    // the output. Every third channel gets a second parameter, which makes the number of entries
    // differ between channels.
    const auto fill = [&sub](int channels) {
        for (int channel = 1; channel <= channels; ++channel) {
            sub.GetLevels().FindEntry(channel, INTENSITY, true)->SetLevel(channel);
            if (channel % 3 == 0)
                sub.GetLevels().FindEntry(channel, INTENSITY + 1, true)->SetLevel(50.0);
        }
    };
    // The order matters: the unload after the first round leaves 5 removed records, and the second
    // round needs 30, so it uses those and new ones together.
    for (const int channels : {5, 30}) {
        SCOPED_TRACE(channels);
        fill(channels);
        Event(SUB_MOVE, 9, 0); // the fader at rest loads the sub
        Event(SUB_MOVE, 9, 100);
        Ticks(1);
        const ChannelLevelListC& pot = *Pot(9).GetLevels();
        // Channels are counted here, not entries: the first round has 5 channels but 6 entries, as
        // channel 3 holds two.
        EXPECT_EQ(pot.Count(), channels);
        EXPECT_FALSE(pot.FindChannel(40) != nullptr);
        for (int channel = 1; channel <= channels; ++channel) {
            EXPECT_EQ(Output(channel), channel) << channel;
            EXPECT_EQ(pot.HasEntry(channel, INTENSITY + 1), channel % 3 == 0) << channel;
        }
        Event(SUB_UNLOAD, 9);
        ASSERT_TRUE(Pot(9).GetLevels()->IsEmpty());
    }
}

TEST_F(SubmasterTest, BlackoutHoldsTheOutputAtZeroWhileTheGrandMasterMoves)
{
    Record(1, 1, INTENSITY, 100);
    ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
    Ticks(1);
    Event(BLACKOUT, 1);
    // The grand master takes its new level during the blackout, but the output shows it only after
    // the second blackout event has ended it: 100 * 80 % = 80.
    Event(GRAND_MASTER_MOVE, 1, 80);
    Ticks(1);
    EXPECT_EQ(Grand().GetLevel(), 80);
    EXPECT_EQ(Output(1), 0.0);
    Event(BLACKOUT, 1);
    Ticks(1);
    EXPECT_EQ(Output(1), 80.0);
    EXPECT_EQ(Grand().GetLevel(), 80);
    Ticks(50);
    EXPECT_EQ(Output(1), 80.0) << "the grand master stands still";
}

TEST_F(SubmasterTest, AGrandMasterAtZeroWithReportOnAnEmptyListCreatesNothing)
{
    // Has to run before the call without report, which makes the entry; after that HasLevels could
    // no longer tell the two apart.
    EXPECT_EQ(Subs().MoveGrandmaster(2, 0, true, false), 0);
    EXPECT_FALSE(Grand(2).HasLevels());
    EXPECT_EQ(Subs().MoveGrandmaster(2, 0, false, false), 0);
    EXPECT_TRUE(Grand(2).HasLevels()) << "without report the entry is made";
    EXPECT_EQ(Subs().MoveGrandmaster(4, 50, false, false), 1);
}

} // namespace

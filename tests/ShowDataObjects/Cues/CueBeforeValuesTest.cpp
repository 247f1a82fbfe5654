// The values before a recorded cue that a cue record keeps for the states
// taken after it: they answer only while no change at or before the cue
// before the recorded one was noted, and the states they give are the ones
// looked up afresh.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CueListTestSupport.h"
#include "ShowDataObjects/Cues/CueBeforeValuesC.h"

using namespace CueTest;

namespace {

// Cue 1 sets channels 1-4, cue 2 moves channel 1 to 60 and sets channel
// 2's pan to the level of palette 5 (70), cue 4 moves channel 3; cue 3 then
// records channel 1 at 20 (down from 60), channel 2 at 40 (up from 20) and
// its pan at 40 (from the palette), keeping the values before it.
struct Scenario {
    Scenario()
    {
        list.SetCueListNumber(1.0);
        list.SetShowRoot(&root);
        root.palettes[5.0] = 70.0;
        for (int channel = 1; channel <= 4; ++channel)
            Record(1.0, channel, INTENSITY, 10.0 * channel);
        Record(2.0, 1, INTENSITY, 60.0);
        LevelDataC palette;
        palette.SetSource(LevelDataC::REF_PALETTE, TObjectId(5.0, -1.0, -1.0));
        list.RecordLevel(2.0, LevelTemplateC(2, PAN), palette, false, false, false, CueListC::NONE, CueListC::NONE);
        Record(4.0, 3, INTENSITY, 90.0);

        levels.FindEntry(1, INTENSITY, true)->SetLevel(20.0);
        levels.FindEntry(2, INTENSITY, true)->SetLevel(40.0);
        levels.FindEntry(2, PAN, true)->SetLevel(40.0);
        result = list.RecordCue(3.0, levels, false, false, false, CueListC::NONE, &kept);
    }

    void Record(double cue, int channel, int parameter, double level)
    {
        list.FindTarget(cue, true, CueListC::NONE);
        list.RecordLevel(cue, LevelTemplateC(channel, parameter), Level(level), false, false, false,
                         CueListC::NONE, CueListC::NONE);
    }

    CueListC::EntryStatePlaceC Place() { return list.EntryStatePlaceOf(3.0); }

    int KeptStateOf(int channel, int parameter)
    {
        return list.EntryStateAt(Place(), LevelTemplateC(channel, parameter), &kept);
    }

    // Each recorded entry's state with the kept values is its state looked
    // up afresh.
    void ExpectKeptStatesAsLookedUp(const std::string& label)
    {
        const CueListC::EntryStatePlaceC place = Place();
        for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry))
            EXPECT_EQ(list.EntryStateAt(place, *entry, &kept), list.EntryStateAt(place, *entry))
                << label << ", channel " << entry->GetChannel() << " parameter " << entry->GetParamNumber();
    }

    FakeRoot root;
    CueListC list;
    ChannelLevelListC levels{LEVEL_KIND_STORED, LEVEL_INDEX_ARRAY};
    CueBeforeValuesC kept;
    int result = -1;
};

std::unique_ptr<ChannelLevelListC> Channels(std::vector<std::pair<int, int>> keys)
{
    auto channels = std::make_unique<ChannelLevelListC>(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY);
    for (auto [channel, parameter] : keys)
        channels->FindEntry(channel, parameter, true);
    return channels;
}

TEST(CueBeforeValues, KeptValuesAnswerInPlaceOfTheLookUp)
{
    Scenario t;
    ASSERT_EQ(t.result, 0);
    EXPECT_EQ(t.kept.Count(), 3u);
    const CueListC::EntryStatePlaceC place = t.Place();
    ASSERT_TRUE(t.kept.Holds(t.list, place.previous));

    // The pan's value before the cue comes through palette 5: a look-up
    // asks the root, the kept value does not.
    const int asked = t.root.lookups;
    EXPECT_EQ(t.KeptStateOf(2, PAN), CueListC::STATE_MOVES);
    EXPECT_EQ(t.root.lookups, asked);
    EXPECT_EQ(t.list.EntryStateAt(place, LevelTemplateC(2, PAN)), CueListC::STATE_MOVES);
    EXPECT_EQ(t.root.lookups, asked + 1);
    EXPECT_EQ(t.KeptStateOf(1, INTENSITY), CueListC::STATE_MOVES_DOWN);
    EXPECT_EQ(t.KeptStateOf(2, INTENSITY), CueListC::STATE_MOVES);
    // Not recorded: looked up.
    EXPECT_EQ(t.KeptStateOf(4, INTENSITY), t.list.EntryStateAt(place, LevelTemplateC(4, INTENSITY)));

    // Another cue's place, or another list, is not answered from them.
    EXPECT_FALSE(t.kept.Holds(t.list, t.list.EntryStatePlaceOf(4.0).previous));
    CueListC other;
    EXPECT_FALSE(t.kept.Holds(other, place.previous));

    t.kept.Clear();
    EXPECT_FALSE(t.kept.Holds(t.list, place.previous));
    EXPECT_EQ(t.kept.Count(), 0u);
}

TEST(CueBeforeValues, AChangeBetweenTheRecordAndTheStatesLetsGoOnlyWhenItCanReachBeforeTheCue)
{
    struct Case {
        const char* name;
        std::function<void(Scenario&)> change;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"record into the recorded cue", [](Scenario& t) { t.Record(3.0, 4, INTENSITY, 5.0); }, true},
        {"states looked up", [](Scenario& t) { t.list.EntryStateAt(t.Place(), LevelTemplateC(1, INTENSITY)); }, true},
        {"record into a later cue", [](Scenario& t) { t.Record(4.0, 1, INTENSITY, 5.0); }, true},
        {"time of a move of the recorded cue",
         [](Scenario& t) {
             LevelTemplateC timed(1, INTENSITY);
             timed.SetTime(30);
             t.list.SetDiscreteTiming(3.0, timed);
         },
         true},
        {"effect over the recorded cue",
         [](Scenario& t) {
             t.list.SetEffectRange(3.0, 2.0, Channels({{1, INTENSITY}}).get(), false, CueListC::NONE, false);
         },
         true},
        {"record into the cue before", [](Scenario& t) { t.Record(2.0, 1, INTENSITY, 5.0); }, false},
        {"record into the first cue", [](Scenario& t) { t.Record(1.0, 2, INTENSITY, 5.0); }, false},
        {"record into the base target",
         [](Scenario& t) { t.Record(CueListC::BASE_CUE, 4, INTENSITY, 5.0); }, false},
        {"remove a move before the cue",
         [](Scenario& t) {
             t.list.RemoveMove(2.0, LevelTemplateC(1, INTENSITY), false, false, CueListC::NONE);
         },
         false},
        {"a cue made between", [](Scenario& t) { t.list.FindTarget(2.5, true, CueListC::NONE); }, false},
        {"a cue made before", [](Scenario& t) { t.list.FindTarget(1.5, true, CueListC::NONE); }, false},
        {"delete a later cue",
         [](Scenario& t) { t.list.DeleteCue(4.0, CueListC::NONE, false, CueListC::NONE); }, false},
        {"block the recorded cue's moves",
         [](Scenario& t) { t.list.BlockRange(3.0, *Channels({{1, INTENSITY}}), false, CueListC::NONE, -1.0); },
         false},
        {"rebuild the indexes", [](Scenario& t) { t.list.RebuildTrackIndex(nullptr, CueListC::NONE); },
         false},
        {"renumber", [](Scenario& t) { t.list.Move(4.0, 5.0, false); }, false},
        {"a new show root", [](Scenario& t) { t.list.SetShowRoot(&t.root); }, false},
    };
    for (const Case& c : cases) {
        Scenario t;
        ASSERT_EQ(t.result, 0);
        c.change(t);
        EXPECT_EQ(t.kept.Holds(t.list, t.Place().previous), c.holds) << c.name;
        t.ExpectKeptStatesAsLookedUp(c.name);
    }
}

TEST(CueBeforeValues, AValueChangedBeforeTheCueIsLookedUpAgain)
{
    Scenario t;
    // Channel 1 at 20 comes down from 60 (cue 2); kept values would go on
    // saying so after cue 2 changes.
    EXPECT_EQ(t.KeptStateOf(1, INTENSITY), CueListC::STATE_MOVES_DOWN);
    t.Record(2.0, 1, INTENSITY, 10.0);
    EXPECT_EQ(t.KeptStateOf(1, INTENSITY), CueListC::STATE_MOVES);
    t.Record(2.0, 1, INTENSITY, 20.0);
    EXPECT_EQ(t.KeptStateOf(1, INTENSITY), CueListC::STATE_REDUNDANT);
}

TEST(CueBeforeValues, RecordingAtTheSourceKeepsNothing)
{
    Scenario t;
    ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_ARRAY);
    levels.FindEntry(4, INTENSITY, true)->SetLevel(55.0);
    ASSERT_EQ(t.list.RecordCue(3.0, levels, false, false, true, CueListC::NONE, &t.kept), 0);
    EXPECT_EQ(t.kept.Count(), 0u);
    EXPECT_FALSE(t.kept.Holds(t.list, t.Place().previous));
    EXPECT_EQ(t.KeptStateOf(1, INTENSITY), t.list.EntryStateAt(t.Place(), LevelTemplateC(1, INTENSITY)));
}

// Random lists with follows-previous entries, blocked cues and references,
// recorded into by merging and replacing: every channel parameter's state
// at the recorded cue, asked in an order unlike the record's and for
// parameters not recorded too, is the same with the kept values.
TEST(CueBeforeValuesRandom, StatesWithKeptValuesAreTheStatesLookedUp)
{
    const int parameters[] = {INTENSITY, PAN, RED, GREEN};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        FakeRoot root;
        root.palettes[5.0] = 35.0;
        root.homes[PAN] = 50.0;
        CueListC list;
        list.SetCueListNumber(1.0);
        list.SetShowRoot(&root);
        for (int cue = 1; cue <= 8; ++cue)
            list.FindTarget(cue, true, CueListC::NONE);
        for (int step = 0; step < 60; ++step) {
            const double cue = step % 9 == 0 ? CueListC::BASE_CUE : 1 + pick(8);
            const LevelTemplateC key(1 + pick(6), parameters[pick(4)]);
            LevelDataC value;
            if (pick(6) == 0)
                value.SetSource(LevelDataC::REF_PALETTE, TObjectId(5.0, -1.0, -1.0));
            else
                value.SetLevel(10.0 * pick(5), 0);
            list.RecordLevel(cue, key, value, pick(2) == 0, false, pick(3) == 0, CueListC::NONE, CueListC::NONE);
            if (pick(10) == 0)
                list.FollowPreviousRange(1 + pick(8), *Channels({{key.GetChannel(), key.GetParamNumber()}}), false, false,
                                         false, CueListC::NONE);
            if (pick(15) == 0)
                list.SetCueMode(1 + pick(8), CueListC::BLOCKED_CUE);
        }
        const double recorded = 2 + pick(6);
        ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_ARRAY);
        for (int channel = 1; channel <= 6; ++channel) {
            for (int parameter : parameters) {
                if (pick(3) != 0)
                    levels.FindEntry(channel, parameter, true)->SetLevel(10.0 * pick(5));
            }
        }
        CueBeforeValuesC kept;
        ASSERT_EQ(list.RecordCue(recorded, levels, seed % 2 == 0, false, false, CueListC::NONE, &kept), 0);
        const CueListC::EntryStatePlaceC place = list.EntryStatePlaceOf(recorded);
        ASSERT_TRUE(kept.Holds(list, place.previous)) << "seed " << seed;
        EXPECT_GT(kept.Count(), 0u);
        // Channels from the last down, each parameter in turn.
        for (int channel = 7; channel >= 1; --channel) {
            for (int parameter : parameters) {
                const LevelTemplateC key(channel, parameter);
                EXPECT_EQ(list.EntryStateAt(place, key, &kept), list.EntryStateAt(place, key))
                    << "seed " << seed << " cue " << recorded << " channel " << channel << " parameter "
                    << parameter;
            }
        }
    }
}

} // namespace

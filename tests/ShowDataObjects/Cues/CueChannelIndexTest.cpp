// The cue list's channel index after deletions: every way of taking moves
// or effect assignments away leaves the index naming exactly the channel
// parameters that some target still moves or assigns an effect to, and
// leaves no emptied entry in the move and effect indexes.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CueListTestSupport.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

using namespace CueTest;

namespace {

using Key = std::pair<int, int>;

class CueChannelIndexTest : public CueListFixture {
protected:
    // Base target: channel 9. Cue 1: channel 1. Cue 2: channel 1, channel 2
    // (moved nowhere else) and effect 4 on channel 3 (assigned nowhere
    // else). Cue 3: channel 1.
    void Build()
    {
        list.RecordLevel(-4.0, LevelTemplateC(9, INTENSITY), Level(20.0), false, false, false, -1.0, -1.0);
        Record(1.0, 1, INTENSITY, 50.0);
        Record(2.0, 1, INTENSITY, 30.0);
        Record(2.0, 2, INTENSITY, 40.0);
        list.SetEffectAt(list.FindTarget(2.0, false, -1.0), 4.0, LevelTemplateC(3, INTENSITY));
        Record(3.0, 1, INTENSITY, 60.0);
    }

    std::set<Key> ChannelIndex()
    {
        std::set<Key> keys;
        const ChannelLevelListC& index = list.GetChannelIndex();
        for (const ParamLevelC* e = index.FirstEntry(); e != nullptr; e = index.NextEntry(e))
            keys.insert({e->GetChannel(), e->GetParamNumber()});
        return keys;
    }

    // The channel parameters that hold at least one key in the move or the
    // effect index; fails on an index entry whose map is empty.
    std::set<Key> Keyed(const std::string& where)
    {
        std::set<Key> keys;
        for (ChannelLevelListC* index : {&list.GetMoveIndex(), &list.GetEffectIndex()}) {
            for (const ParamLevelC* e = index->FirstEntry(); e != nullptr; e = index->NextEntry(e)) {
                EXPECT_FALSE(e->GetEntryMap()->IsEmpty())
                    << where << ": emptied index entry " << e->GetChannel() << "/" << e->GetParamNumber();
                if (!e->GetEntryMap()->IsEmpty())
                    keys.insert({e->GetChannel(), e->GetParamNumber()});
            }
        }
        return keys;
    }
};

TEST_F(CueChannelIndexTest, DeletionsLeaveTheIndexExact)
{
    const Key ch1{1, INTENSITY}, ch2{2, INTENSITY}, ch3{3, INTENSITY}, ch9{9, INTENSITY};
    struct Case {
        const char* name;
        std::function<void(CueListC&)> edit;
        std::set<Key> left;
    };
    const std::vector<Case> cases = {
        {"delete cue range", [](CueListC& l) { l.DeleteCueRange(2.0, -1.0); }, {ch1, ch9}},
        {"delete cue, tracking", [](CueListC& l) { l.DeleteCue(2.0, -1.0, false, -1.0); }, {ch1, ch9}},
        // Preserving, cue 3 keeps the channel 2 it had: it moves it now.
        {"delete cue, preserving", [](CueListC& l) { l.DeleteCue(2.0, -1.0, true, -1.0); }, {ch1, ch2, ch9}},
        {"delete cues 1 to 3", [](CueListC& l) { l.DeleteCueRange(1.0, 3.0); }, {ch9}},
        {"delete the list's cues", [](CueListC& l) { l.Clear(); }, {ch9}},
        {"delete one of several moves", [](CueListC& l) { l.DeleteCue(3.0, -1.0, false, -1.0); },
         {ch1, ch2, ch3, ch9}},
        {"delete a part", [](CueListC& l) {
             l.FindTarget(2.0, true, 5.0);
             l.DeleteCue(2.0, 5.0, false, -1.0);
         },
         {ch1, ch2, ch3, ch9}},
        {"remove the only move",
         [](CueListC& l) { l.RemoveMove(2.0, LevelTemplateC(2, INTENSITY), false, false, -1.0); },
         {ch1, ch3, ch9}},
        {"stop the only effect",
         [](CueListC& l) { l.SetEffectAt(l.FindTarget(2.0, false, -1.0), 0.0, LevelTemplateC(3, INTENSITY)); },
         {ch1, ch2, ch9}},
        {"move a cue over it", [](CueListC& l) { l.Move(1.0, 2.0, true); }, {ch1, ch9}},
        {"reload the cue without them",
         [](CueListC& l) {
             TargetC* cue = l.FindTarget(2.0, false, -1.0);
             cue->GetLevels().RemoveEntryLike(LevelTemplateC(2, INTENSITY));
             cue->GetEffectAssignments().Clear();
             l.RebuildTrackIndex(nullptr, 2.0);
         },
         {ch1, ch9}},
        {"clear the base target", [](CueListC& l) { l.DeleteCue(-4.0, -1.0, false, -1.0); }, {ch1, ch2, ch3}},
    };
    for (const Case& c : cases) {
        list.Clear();
        list.DeleteCue(-4.0, -1.0, false, -1.0);
        Build();
        ASSERT_EQ(ChannelIndex(), (std::set<Key>{ch1, ch2, ch3, ch9})) << c.name;
        c.edit(list);
        EXPECT_EQ(ChannelIndex(), c.left) << c.name;
        EXPECT_EQ(Keyed(c.name), c.left) << c.name;
    }
}

TEST_F(CueChannelIndexTest, ADeletedChannelNoLongerShowsOrGetsMoves)
{
    Record(1.0, 1, INTENSITY, 50.0);
    list.FindTarget(2.0, true, -1.0);
    list.SetCueMode(2.0, CueListC::BLOCKED_CUE);
    Record(3.0, 2, INTENSITY, 40.0);
    list.DeleteCue(3.0, -1.0, false, -1.0);

    ChannelLevelListC look(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    list.ComputeLevelsAt(2.0, look, true, true, false, -1.0);
    EXPECT_NE(look.FindChannel(1, false), nullptr);
    EXPECT_EQ(look.FindChannel(2, false), nullptr);

    // Unblocking the blocked cue turns its block into entry blocks of the
    // channels that something moves; the deleted channel gets no move.
    list.BlockRange(2.0, *Channels({{1, INTENSITY}}), true, -1.0, -1.0);
    EXPECT_NE(list.FindTarget(2.0, false, -1.0)->GetBasePartMode(), CueListC::BLOCKED_CUE);
    EXPECT_EQ(Own(2.0, 2), nullptr);
    EXPECT_EQ(ValueAt(2.0, 1), 50.0);

    // Recording the channel again brings it back.
    Record(2.0, 2, INTENSITY, 70.0);
    EXPECT_TRUE(list.GetChannelIndex().HasEntry(2, INTENSITY));
}

// Renumbering re-keys only the cues it moves: whatever the edit, the indexes
// come out exactly as a rebuild from the cues makes them.
class CueRenumberIndexTest : public CueListFixture {
protected:
    // Cue 1: channels 1 and 2. Cue 2: channel 1 and effect 4 on channel 3.
    // Cue 3: channel 2. Cue 4: channels 1 and 5. Cue 5: channel 5 and
    // effect 6 on channel 3. The base target: channel 9.
    void Build()
    {
        list.Clear();
        list.DeleteCue(-4.0, -1.0, false, -1.0);
        list.RecordLevel(-4.0, LevelTemplateC(9, INTENSITY), Level(20.0), false, false, false, -1.0, -1.0);
        Record(1.0, 1, INTENSITY, 10.0);
        Record(1.0, 2, INTENSITY, 15.0);
        Record(2.0, 1, INTENSITY, 20.0);
        list.SetEffectAt(list.FindTarget(2.0, false, -1.0), 4.0, LevelTemplateC(3, INTENSITY));
        Record(3.0, 2, INTENSITY, 30.0);
        Record(4.0, 1, INTENSITY, 40.0);
        Record(4.0, 5, PAN, 45.0);
        Record(5.0, 5, PAN, 50.0);
        list.SetEffectAt(list.FindTarget(5.0, false, -1.0), 6.0, LevelTemplateC(3, INTENSITY));
    }

    struct Indexes {
        // (index 0 move / 1 effect, channel, parameter) -> key -> entry.
        std::map<std::tuple<int, int, int>, std::map<double, const ParamLevelC*>> keyed;
        std::set<Key> channels;
    };
    Indexes Kept()
    {
        Indexes kept;
        int which = 0;
        for (ChannelLevelListC* index : {&list.GetMoveIndex(), &list.GetEffectIndex()}) {
            for (const ParamLevelC* e = index->FirstEntry(); e != nullptr; e = index->NextEntry(e)) {
                auto& keys = kept.keyed[{which, e->GetChannel(), e->GetParamNumber()}];
                for (const auto& [key, entry] : e->GetEntryMap()->Entries())
                    keys[key] = entry;
            }
            ++which;
        }
        const ChannelLevelListC& channels = list.GetChannelIndex();
        for (const ParamLevelC* e = channels.FirstEntry(); e != nullptr; e = channels.NextEntry(e))
            kept.channels.insert({e->GetChannel(), e->GetParamNumber()});
        return kept;
    }
    Indexes Rebuilt()
    {
        list.RebuildTrackIndex(nullptr, CueListC::NONE);
        list.RebuildTrackIndex(nullptr, CueListC::BASE_CUE);
        return Kept();
    }
};

TEST_F(CueRenumberIndexTest, EveryRenumberingLeavesTheIndexesAsARebuildWould)
{
    struct Case {
        const char* name;
        std::function<void(CueListC&)> edit;
        std::vector<double> cues; // the cue numbers afterwards
    };
    const std::vector<Case> cases = {
        {"move to a free number", [](CueListC& l) { l.Move(2.0, 4.5, false); }, {1, 3, 4, 4.5, 5}},
        {"move over a cue", [](CueListC& l) { l.Move(2.0, 4.0, true); }, {1, 3, 4, 5}},
        {"move refused by a cue", [](CueListC& l) { l.Move(2.0, 4.0, false); }, {1, 2, 3, 4, 5}},
        {"swap", [](CueListC& l) { l.Swap(2.0, 5.0); }, {1, 2, 3, 4, 5}},
        {"insert", [](CueListC& l) { l.InsertAt(2.0); }, {1, 2, 3, 4, 5, 6}},
        {"compact", [](CueListC& l) {
             l.Move(1.0, 1.5, false);
             l.Move(4.0, 7.0, false);
             l.Compact();
         },
         {1, 2, 3, 4, 5}},
        {"copy onto a cue", [](CueListC& l) { l.CopyOrMove(5.0, 1.0, false); }, {1, 2, 3, 4, 5}},
        {"copy to a new cue", [](CueListC& l) { l.CopyOrMove(2.0, 9.0, false); }, {1, 2, 3, 4, 5, 9}},
        {"move by copy-or-move", [](CueListC& l) { l.CopyOrMove(4.0, 1.0, true); }, {1, 2, 3, 5}},
        {"one cue after another", [](CueListC& l) {
             for (double n = 5.0; n >= 1.0; n -= 1.0)
                 l.Move(n, n + 10.0, false);
         },
         {11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        Build();
        c.edit(list);
        std::vector<double> numbers;
        for (const auto& entry : list.Objects())
            numbers.push_back(entry.first);
        EXPECT_EQ(numbers, c.cues) << c.name;
        const Indexes kept = Kept();
        const Indexes rebuilt = Rebuilt();
        EXPECT_EQ(kept.keyed, rebuilt.keyed) << c.name;
        EXPECT_EQ(kept.channels, rebuilt.channels) << c.name;
    }
}

// The blocked cues are kept from one look to the next: every way a cue's
// parts change (reported, copied without reports, renumbered) is seen by the
// next look, which must match the look of a fresh copy of the list.
TEST_F(CueRenumberIndexTest, KeptBlockedCuesFollowEveryChange)
{
    // An effect runs on channel 1 from cue 1 until a blocked cue comes
    // between.
    Record(1.0, 1, INTENSITY, 50.0);
    list.SetEffectAt(list.FindTarget(1.0, false, -1.0), 4.0, LevelTemplateC(1, INTENSITY));
    list.FindTarget(2.0, true, -1.0);
    Record(3.0, 2, INTENSITY, 40.0);
    list.FindTarget(4.0, true, -1.0);
    // Every cue's look: (cue, channel, parameter) -> (state, level, effect).
    using Shown = std::map<std::tuple<double, int, int>, std::tuple<int, double, double>>;
    auto look = [](CueListC& l) {
        Shown shown;
        ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        for (const double cue : {1.0, 2.0, 3.0, 4.0}) {
            l.ComputeLevelsAt(cue, out, true, true, false, CueListC::NONE);
            for (const ParamLevelC* e = out.FirstEntry(); e != nullptr; e = out.NextEntry(e))
                shown[{cue, e->GetChannel(), e->GetParamNumber()}] = {e->GetState(), e->GetStoredLevel(),
                                                                      e->GetEffect()};
        }
        return shown;
    };
    auto fresh = [&]() {
        CueListC copy;
        copy.SetCueListNumber(1.0);
        copy.SetShowRoot(&root);
        copy.Assign(&list);
        return look(copy);
    };
    const Shown open = look(list);
    EXPECT_EQ(open, fresh());

    TargetC* two = list.FindTarget(2.0, false, -1.0);
    two->GetBasePart()->SetMode(CueListC::BLOCKED_CUE);
    const Shown blocked = look(list);
    EXPECT_NE(blocked, open); // the block shows
    EXPECT_EQ(blocked, fresh());

    two->GetParts().CopyFrom(list.FindTarget(1.0, false, -1.0)->GetParts()); // no reports
    EXPECT_EQ(look(list), open);

    two->GetBasePart()->SetMode(CueListC::BLOCKED_CUE);
    EXPECT_EQ(look(list), blocked);
    list.Swap(2.0, 3.0); // the blocked cue is now cue 3
    EXPECT_EQ(look(list), fresh());
    list.DeleteCueRange(3.0, -1.0);
    EXPECT_EQ(look(list), fresh());
}

} // namespace

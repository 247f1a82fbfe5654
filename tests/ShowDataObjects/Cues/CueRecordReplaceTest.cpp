// Recording a whole cue (replacing) looks at the previous cue only for the
// channels the new look leaves a parameter out of; a cue's look can be
// computed channel by channel. Checked against the
// straightforward record, which computes the whole previous look first, on
// two equal seeded random lists: afterwards every target must hold the
// same entries (follows-previous entries with the same written values,
// stale ones included) and the move indexes the same keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CueListTestSupport.h"
#include "ShowDataObjects/Core/KindLevelLists.h"

using namespace CueTest;

namespace {

constexpr int CHANNELS = 6; // channel 7 lies past the channel count
const int PARAMETERS[] = {INTENSITY, PAN, RED, GREEN};

// A cue list on its own root, built by seeded random edits.
struct RandomList {
    explicit RandomList(std::uint32_t seed) : random(seed)
    {
        root.homes[PAN] = 50.0;
        root.palettes[3.0] = 40.0;
        root.settings.SetNumberOfChannels(CHANNELS);
        list.SetCueListNumber(1.0);
        list.SetShowRoot(&root);
        for (int n = 1; n <= 12; ++n)
            list.FindTarget(static_cast<double>(n), true, CueListC::NONE);
        for (int i = 0; i < 120; ++i)
            Edit();
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    bool Chance(int percent) { return Pick(100) < percent; }
    double AnyCue() { return 1.0 + Pick(12); }
    int AnyChannel() { return 1 + Pick(CHANNELS + 1); }
    int AnyParameter() { return PARAMETERS[Pick(4)]; }
    void AnyLevel(LevelDataC& level)
    {
        level.SetLevel(25.0 * Pick(5), 0);
        if (Chance(10))
            level.SetSource(LevelDataC::REF_PALETTE, TObjectId(3.0, -1.0, -1.0));
    }

    void Edit()
    {
        const double cue = AnyCue();
        auto channels = std::make_unique<ChannelLevelListC>(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY);
        channels->FindEntry(AnyChannel(), AnyParameter(), true);
        switch (Pick(8)) {
        case 0:
        case 1:
        case 2: {
            LevelDataC level;
            AnyLevel(level);
            list.RecordLevel(cue, LevelTemplateC(AnyChannel(), AnyParameter()), level, Chance(30), false, Chance(50),
                             CueListC::NONE, CueListC::NONE);
            break;
        }
        case 3:
            list.FollowPreviousRange(cue, *channels, false, Chance(50), false, CueListC::NONE);
            break;
        case 4:
            list.SetCueMode(cue, Chance(30) ? CueListC::BLOCKED_CUE : 1);
            break;
        case 5:
            list.AssertRange(cue, *channels, false, CueListC::NONE, CueListC::NONE);
            break;
        case 6:
            list.BlockRange(cue, *channels, false, CueListC::NONE, CueListC::NONE);
            break;
        default:
            list.RemoveMove(cue, LevelTemplateC(AnyChannel(), AnyParameter()), Chance(50), false, CueListC::NONE);
            break;
        }
    }

    // A new look: most channels whole (every parameter), some in part,
    // some marked non-intensity levels with the channel up or out.
    std::unique_ptr<RecordedLevelListC> AnyLook()
    {
        auto look = std::make_unique<RecordedLevelListC>();
        for (int channel = 1; channel <= CHANNELS + 1; ++channel) {
            if (Chance(15))
                continue;
            const bool whole = Chance(70);
            for (int parameter : PARAMETERS) {
                if (!whole && Chance(50))
                    continue;
                ParamLevelC* entry = look->FindEntry(channel, parameter, true);
                LevelDataC level;
                AnyLevel(level);
                entry->SetLevelData(&level);
                if (parameter != INTENSITY && Chance(15))
                    entry->SetState(CueListC::STATE_MARKED);
            }
        }
        return look;
    }

    FakeRoot root;
    CueListC list;
    std::mt19937 random;
};

// The record as it was written first: the whole previous look, then level
// by level.
void StraightforwardReplace(CueListC& list, FakeRoot& root, double n, ChannelLevelListC& levels, bool preserve,
                            bool atSource)
{
    TargetC* cue = list.FindTarget(n, true, CueListC::NONE);
    ChannelLevelListC before(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    list.ComputeLevelsAt(list.PrevCueNumber(n), before, true, false, false, CueListC::NONE);
    std::vector<std::pair<int, int>> own;
    for (const ParamLevelC* e = cue->GetLevels().FirstEntry(); e != nullptr; e = cue->GetLevels().NextEntry(e))
        own.emplace_back(e->GetChannel(), e->GetParamNumber());
    for (auto [channel, parameter] : own) {
        if (!levels.HasEntry(channel, parameter))
            list.RemoveMove(n, LevelTemplateC(channel, parameter), preserve, false, CueListC::NONE);
    }
    for (const ChannelLevelC* record = before.FirstRecord(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            const int parameter = entry->GetParamNumber();
            if (levels.HasEntry(channel, parameter))
                continue;
            const double home = root.GetParameterHome(cue->GetLevels().FindChannel(channel), channel, parameter);
            bool goesHome = parameter == INTENSITY;
            if (!goesHome) {
                const ParamLevelC* intensity = cue->FindLevelEntry(channel, INTENSITY, true);
                goesHome = intensity != nullptr && intensity->GetCurrentLevel() > 0.0 &&
                           !entry->GetLevelData()->IsPlainLevel(home);
            }
            if (goesHome)
                levels.FindEntry(channel, parameter, true)->GetLevelData()->SetLevel(home, 0);
        }
    }
    list.RecordMerge(n, levels, preserve, atSource, CueListC::NONE);
}

// Every entry of every target, with its state, level data, part and mark,
// and the keys of the move index.
std::string Contents(CueListC& list)
{
    std::ostringstream out;
    auto write = [&](TargetC& target) {
        out << "target " << target.GetNumber() << "\n";
        ChannelLevelListC& levels = target.GetLevels();
        for (const ParamLevelC* e = levels.FirstEntry(); e != nullptr; e = levels.NextEntry(e)) {
            const LevelDataC* data = e->GetLevelData();
            out << e->GetChannel() << "/" << e->GetParamNumber() << " state " << e->GetState() << " level "
                << data->GetLevel() << " mode " << data->GetMode() << " ref " << data->GetRefKind() << " "
                << data->GetSource().number << " flag " << data->GetFlag() << " part " << e->GetPart() << " mark "
                << e->GetMark() << "\n";
        }
    };
    write(list.GetBaseTarget());
    for (const auto& item : list.Objects())
        write(*static_cast<TargetC*>(item.second));
    for (const ParamLevelC* e = list.GetMoveIndex().FirstEntry(); e != nullptr; e = list.GetMoveIndex().NextEntry(e)) {
        out << "index " << e->GetChannel() << "/" << e->GetParamNumber() << ":";
        for (const auto& key : e->GetEntryMap()->Entries())
            out << " " << key.first;
        out << "\n";
    }
    return out.str();
}

class CueRecordReplaceTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CueRecordReplaceTest, AgreesWithTheStraightforwardRecord)
{
    int compared = 0;
    for (std::uint32_t round = 0; round < 40; ++round) {
        const std::uint32_t seed = GetParam() * 1000 + round;
        RandomList fast(seed);
        RandomList reference(seed);
        ASSERT_EQ(Contents(fast.list), Contents(reference.list)) << "seed " << seed;
        // A few records in a row, each on both lists alike.
        for (int step = 0; step < 4; ++step) {
            const double cue = fast.Chance(10) ? 12.5 : fast.AnyCue();
            const bool preserve = fast.Chance(40);
            const bool atSource = fast.Chance(15);
            auto look = fast.AnyLook();
            RecordedLevelListC copy;
            copy.AssignFrom(*look);
            reference.random = fast.random;
            fast.list.RecordReplace(cue, *look, preserve, atSource);
            StraightforwardReplace(reference.list, reference.root, cue, copy, preserve, atSource);
            ASSERT_EQ(Contents(fast.list), Contents(reference.list))
                << "seed " << seed << " step " << step << " cue " << cue << (preserve ? " cue only" : "")
                << (atSource ? " at source" : "");
            ++compared;
            // Edits in between leave follows-previous entries stale.
            for (int i = 0; i < 3; ++i) {
                reference.random = fast.random;
                fast.Edit();
                reference.Edit();
            }
        }
    }
    EXPECT_EQ(compared, 160);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CueRecordReplaceTest, ::testing::Values(1u, 2u, 3u));

// One record of a computed look (null: none).
std::string RecordText(const ChannelLevelC* record)
{
    if (record == nullptr)
        return "none";
    std::ostringstream out;
    for (const ParamLevelC* e = record->FirstEntry(); e != nullptr; e = e->Next()) {
        const LevelDataC* data = e->GetLevelData();
        out << e->GetParamNumber() << " state " << e->GetState() << " level " << data->GetLevel() << " mode "
            << data->GetMode() << " ref " << data->GetRefKind() << " " << data->GetSource().number << " flag "
            << data->GetFlag() << " part " << e->GetPart() << " mark " << e->GetMark() << " effect "
            << e->GetEffect() << ";";
    }
    return out.str();
}

// A record asks the cue's look channel by channel, and only for some
// channels: the follows-previous entries are refreshed up front as the
// whole look would, and each channel's look is the whole look's record.
class CueLookByChannelTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CueLookByChannelTest, AgreesWithTheWholeLook)
{
    int compared = 0;
    for (std::uint32_t round = 0; round < 40; ++round) {
        const std::uint32_t seed = GetParam() * 1000 + round;
        RandomList byChannel(seed);
        RandomList whole(seed);
        for (int step = 0; step < 4; ++step) {
            const int pick = byChannel.Pick(20);
            const double cue = pick == 0 ? 12.5 : pick == 1 ? CueListC::BASE_CUE : byChannel.AnyCue();
            ChannelLevelListC look(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
            whole.list.ComputeLevelsAt(cue, look, true, false, false, CueListC::NONE);
            byChannel.list.RefreshFollowsPreviousAt(cue);
            ASSERT_EQ(Contents(byChannel.list), Contents(whole.list)) << "seed " << seed << " cue " << cue;
            ChannelLevelListC scratch(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
            for (int channel = CHANNELS + 1; channel >= 1; --channel) {
                ASSERT_EQ(RecordText(byChannel.list.ComputeChannelLookAt(cue, channel, scratch)),
                          RecordText(look.FindChannel(channel)))
                    << "seed " << seed << " cue " << cue << " channel " << channel;
            }
            ASSERT_EQ(Contents(byChannel.list), Contents(whole.list)) << "seed " << seed << " cue " << cue;
            ++compared;
            // Edits in between leave follows-previous entries stale.
            for (int i = 0; i < 3; ++i) {
                whole.random = byChannel.random;
                byChannel.Edit();
                whole.Edit();
            }
        }
    }
    EXPECT_EQ(compared, 160);
}

INSTANTIATE_TEST_SUITE_P(Seeds, CueLookByChannelTest, ::testing::Values(1u, 2u, 3u));

} // namespace

// The parameter store's check of the second at rest: a source value set
// fading without its list hearing of it (nothing tells the store) reaches
// the output on the tick of the next check, whether that check reads the
// records (the first after a walk) or only the progress blocks it noted
// then; and the rest itself checks once a second without a walk.

#include <gtest/gtest.h>

#include <string>

#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterRecordC.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

namespace {

constexpr int TICK = 22;
constexpr int INTENSITY = LiveKind::INTENSITY;
// The channels: one on a playback alone (the short way), one with a manual
// level beside its playback, one with an additive submaster beside it (the
// last two the full way).
constexpr int SHORT_WAY = 1;
constexpr int WITH_MANUAL = 2;
constexpr int WITH_SUB = 3;
constexpr int PLAYBACK = 1;
constexpr int SUBMASTER = 5;
constexpr double RESTING = 20.0;
constexpr double TARGET = 80.0;
constexpr int FADE_MS = 1000;
// More ticks than a second holds: a check comes within them.
constexpr int SECOND_TICKS = 50;

class ParameterStoreRestCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        AllResting();
        for (int tick = 0; tick < 3; ++tick)
            Tick();
    }
    // Every source at the resting level, told to the store.
    void AllResting()
    {
        for (int channel : {SHORT_WAY, WITH_MANUAL, WITH_SUB})
            Source(LiveKind::PLAYBACK, PLAYBACK, channel, RESTING);
        Source(LiveKind::MANUAL, 1, WITH_MANUAL, RESTING);
        Source(LiveKind::SUBMASTER, SUBMASTER, WITH_SUB, RESTING);
    }

    ParamValueC& Source(int kind, int number, int channel, double level)
    {
        ChannelLevelListC* list = root.GetByChangeKind(kind, number);
        ParamValueC* value = list->FindEntry(channel, INTENSITY, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(kind);
        value->SetValueA(number);
        root.Store().UpdateSource(kind, number, channel, INTENSITY, &queue);
        return *value;
    }
    ParamValueC& Value(int kind, int number, int channel)
    {
        return *root.GetByChangeKind(kind, number)->FindEntry(channel, INTENSITY, false)->GetValue();
    }
    void Tick() { root.Store().Tick(TICK, &queue, ParameterStoreC::MODE_FULL); }
    double Output(int channel)
    {
        return root.GetOutputList(0)->FindEntry(channel, INTENSITY, false)->GetCurrentLevel();
    }
    std::uint64_t Checks() { return root.Store().GetCheckCount(); }
    std::uint64_t FullWalks() { return root.Store().GetWalkCount() - root.Store().GetCheckCount(); }
    // Ticks until a check; false when none came within a second's ticks.
    bool TickToCheck()
    {
        const std::uint64_t before = Checks();
        for (int tick = 0; tick < SECOND_TICKS; ++tick) {
            Tick();
            if (Checks() != before)
                return true;
        }
        return false;
    }

    RuntimeDataC root;
    ParameterStoreC::ChangeQueue queue;
};

TEST_F(ParameterStoreRestCheck, AtRestOnlyTheCheckOfTheSecondRuns)
{
    ASSERT_NE(root.Store().FindRecord(SHORT_WAY, INTENSITY)->shortcutSource, nullptr);
    ASSERT_EQ(root.Store().FindRecord(WITH_MANUAL, INTENSITY)->shortcutSource, nullptr);
    ASSERT_EQ(root.Store().FindRecord(WITH_SUB, INTENSITY)->shortcutSource, nullptr);
    const std::uint64_t walks = FullWalks();
    for (int second = 0; second < 3; ++second)
        ASSERT_TRUE(TickToCheck()) << "second " << second;
    EXPECT_EQ(FullWalks(), walks) << "a check found a record due at rest";
    for (int channel : {SHORT_WAY, WITH_MANUAL, WITH_SUB})
        EXPECT_EQ(Output(channel), RESTING) << "channel " << channel;
}

// Each source a record reads, set fading behind its list's back, before the
// first check after the walk (which reads the records) or after it (which
// reads the noted blocks): on the tick of the next check the output moves.
TEST_F(ParameterStoreRestCheck, ASilentFadeReachesTheOutputAtTheNextCheck)
{
    struct CaseC {
        const char* name;
        int kind;
        int number;
        int channel;
    };
    const CaseC cases[] = {
        {"the playback of a record on the short way", LiveKind::PLAYBACK, PLAYBACK, SHORT_WAY},
        {"the manual level", LiveKind::MANUAL, 1, WITH_MANUAL},
        {"the playback beside an additive submaster", LiveKind::PLAYBACK, PLAYBACK, WITH_SUB},
        {"the additive submaster", LiveKind::SUBMASTER, SUBMASTER, WITH_SUB},
    };
    for (bool afterFirstCheck : {false, true}) {
        for (const CaseC& c : cases) {
            const std::string name = std::string(c.name) + (afterFirstCheck ? ", blocks noted" : ", records read");
            // A walk through the store, then rest.
            AllResting();
            Tick();
            Tick();
            if (afterFirstCheck) {
                ASSERT_TRUE(TickToCheck()) << name;
            }
            ASSERT_EQ(Output(c.channel), RESTING) << name;

            ParamValueC& value = Value(c.kind, c.number, c.channel);
            ChangeNotifierC* owner = value.GetOwner();
            value.SetOwner(nullptr, false); // its list hears nothing
            value.Start(TARGET, FADE_MS, 0);
            value.SetOwner(owner, false);
            ASSERT_TRUE(TickToCheck()) << name;
            EXPECT_GT(Output(c.channel), RESTING) << name;
            EXPECT_LT(Output(c.channel), TARGET) << name;
            // The fade goes on from there on every tick.
            const double first = Output(c.channel);
            Tick();
            EXPECT_GT(Output(c.channel), first) << name;
            for (int tick = 0; tick < FADE_MS / TICK + 2; ++tick)
                Tick();
            EXPECT_EQ(Output(c.channel), TARGET) << name;
        }
    }
}

} // namespace

// The output tables and the per-tick hand-off, on the recording framework:
// slot values by case, colour mix against QColor, the four-tick hand-off,
// clients, the update rate and the online flags.

#include "PatchManagerFixture.h"

#include "ShowDataObjects/ChannelData/ChannelDataTestSupport.h"
#include "ShowDataObjects/Fixtures/FixtureTypeValueC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

#include <QColor>

#include <string>
#include <tuple>

namespace {

constexpr const char* FIXTURE = "0A000000-0000-0000-0000-000000000002";
constexpr const char* RGB = "0A000000-0000-0000-0000-000000000003";
constexpr const char* TABLE = "0A000000-0000-0000-0000-000000000004";

using Levels = std::vector<RecordingFrameworkC::LevelC>;

class OutputTest : public PatchManagerFixture {
protected:
    std::vector<int> LevelsAt(std::uint32_t first, std::uint32_t count)
    {
        std::vector<int> levels;
        for (std::uint32_t a = first; a < first + count; ++a)
            levels.push_back(manager->getOutputLevel(a));
        return levels;
    }
};

} // namespace

// One fixture type with slots of every shape; each case sets the live
// values and the entry's options and reads the frame.
TEST_F(OutputTest, SlotValuesByCase)
{
    struct CaseC {
        const char* name;
        int parameter;
        std::int64_t raw;
        int rawSpan;
        std::int32_t proportion;
        std::uint32_t options;
        std::uint32_t first; // address
        std::vector<int> levels;
    };
    // Intensity at 1; 16-bit pan at 2-3; 8-bit tilt at 4; 24-bit parameter
    // 20 at 5-7.
    AddDescription(MakeDescription(FIXTURE, {{{{1}, {0}}, {{2}, {1, 2}}, {{3}, {3}}, {{20}, {4, 5, 6}}}}));
    const std::vector<CaseC> cases{
        {"8-bit", 1, 200, 255, 100, 0, 1, {200}},
        {"16-bit coarse then fine", 2, 0x1234, 65535, 100, 0, 2, {0x12, 0x34}},
        {"24-bit low byte first", 20, 0x123456, 0xFFFFFF, 100, 0, 5, {0x56, 0x34, 0x12}},
        {"proportion 50", 1, 255, 255, 50, 0, 1, {127}},
        {"proportion 150 stops at the raw range", 1, 255, 255, 150, 0, 1, {255}},
        {"pan written to the tilt address when swapped", 2, 0x0102, 65535, 100, PatchDefC::OPTION_SWAP_PAN_TILT,
         4, {0x02}},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        show.GetPatch()->Clear();
        live.outputs[0].Clear();
        manager.reset();
        PatchDefC entry;
        entry.SetChannel(1);
        entry.SetFixtureType(CUUID::CUUIDFromText(FIXTURE));
        entry.SetAddress(1);
        entry.SetEndAddress(7);
        entry.SetProportion(c.proportion);
        entry.SetPanTiltOptions(c.options);
        ASSERT_TRUE(show.GetPatch()->AddEntry(entry));
        show.GetPatch()->NotifyObservers();
        SetRaw(1, c.parameter, c.raw, c.rawSpan);
        Bind();
        ASSERT_EQ(Tick(), 1);
        EXPECT_EQ(LevelsAt(c.first, static_cast<std::uint32_t>(c.levels.size())), c.levels);
    }
}

// Live records and entries made or removed between ticks are what the next
// tick reads (each tick looks its channel up again, also when the tick
// before ended on the same channel).
TEST_F(OutputTest, LiveValuesMadeOrRemovedBetweenTicksAreSeen)
{
    AddDescription(MakeDescription(FIXTURE, {{{{1}, {0}}, {{20}, {1}}}}));
    Patch(3, FIXTURE, 1, 2);
    Bind();
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(LevelsAt(1, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(manager->getParameterCount(), 2) << "the output parameters the diagnostics count";
    SetRaw(3, 20, 90);
    Tick();
    EXPECT_EQ(LevelsAt(1, 2), (std::vector<int>{0, 90}));
    SetRaw(3, 1, 60);
    Tick();
    EXPECT_EQ(LevelsAt(1, 2), (std::vector<int>{60, 90}));
    live.outputs[0].RemoveEntryLike(*live.outputs[0].FindEntry(3, 20, false));
    Tick();
    EXPECT_EQ(LevelsAt(1, 2), (std::vector<int>{60, 0}));
    live.outputs[0].RemoveChannel(3);
    Tick();
    EXPECT_EQ(LevelsAt(1, 2), (std::vector<int>{0, 0}));
}

// An inverted pan outputs the raw form of its negated value: on a range of
// -270 to 270 degrees, 135 becomes -135.
TEST_F(OutputTest, InvertedPanMirrorsItsValue)
{
    AddDescription(MakeDescription(FIXTURE, {{{{2}, {0, 1}}}}));
    for (const auto& [options, coarse, fine] : std::vector<std::tuple<std::uint32_t, int, int>>{
             {0, 0xBF, 0xFF}, {PatchDefC::OPTION_INVERT_PAN, 0x40, 0x00}}) {
        SCOPED_TRACE(options);
        manager.reset();
        show.GetPatch()->Clear();
        PatchDefC entry;
        entry.SetChannel(1);
        entry.SetFixtureType(CUUID::CUUIDFromText(FIXTURE));
        entry.SetAddress(1);
        entry.SetEndAddress(2);
        entry.SetPanTiltOptions(options);
        ASSERT_TRUE(show.GetPatch()->AddEntry(entry));
        show.GetPatch()->NotifyObservers();
        ParamValueC& pan = Live(1, 2);
        pan.SetRange(-270, -270, 540, 65535);
        pan.SetValue(135.0);
        Bind();
        Tick();
        EXPECT_EQ(LevelsAt(1, 2), (std::vector<int>{coarse, fine}));
    }
}

TEST_F(OutputTest, ValueTableMidpointGivesTheMiddleOfLowAndHigh)
{
    FixtureDescC description = MakeDescription(TABLE, {{{{30, 31}, {0}}}});
    auto& rows = description.Modes()[0].m_parameters[0].m_functions.GetMixer();
    MixerRowC row;
    row.m_entries = {{0, 100, false}, {0, 255, false}};
    row.m_x = 10;
    row.m_y = 20;
    rows.push_back(row);
    AddDescription(description);
    Patch(1, TABLE, 1, 1);
    SetRaw(1, 30, 50);  // the midpoint of 0..100
    SetRaw(1, 31, 127); // the midpoint of 0..255
    Bind();
    Tick();
    EXPECT_EQ(manager->getOutputLevel(1), 15);
    SetRaw(1, 30, 100); // the top of 0..100: scaled to high
    Tick();
    EXPECT_EQ(manager->getOutputLevel(1), 20);
}

TEST_F(OutputTest, ColorMixTurnsHueAndSaturationIntoRedGreenBlueAsQColorDoes)
{
    PatchRgb(RGB);
    Bind();
    ASSERT_EQ(manager->getColorMixes()->size(), 1u);
    for (const auto& [hue, saturation, brightness] :
         std::vector<std::tuple<double, double, double>>{{120, 100, 100}, {30, 50, 80}, {300, 100, 40}}) {
        ParamValueC& h = Live(1, 7);
        h.SetRange(0, 0, 360, 65535);
        h.SetValue(hue);
        Live(1, 8).SetValue(saturation);
        Live(1, 16).SetValue(brightness);
        Tick();
        const QColor color = QColor::fromHsvF(static_cast<float>(hue / 360.0), static_cast<float>(saturation / 100),
                                              static_cast<float>(brightness / 100));
        EXPECT_NEAR(Live(1, 12).CurrentValue(), color.redF() * 100, 0.01) << hue;
        EXPECT_NEAR(Live(1, 13).CurrentValue(), color.greenF() * 100, 0.01) << hue;
        EXPECT_NEAR(Live(1, 14).CurrentValue(), color.blueF() * 100, 0.01) << hue;
    }
    // Red, green and blue set on their own turn back into hue and
    // saturation.
    Live(1, 12).SetValue(100);
    Live(1, 13).SetValue(50);
    Live(1, 14).SetValue(0);
    Tick();
    const QColor color = QColor::fromRgbF(1.0f, 0.5f, 0.0f);
    EXPECT_NEAR(Live(1, 7).CurrentValue(), color.hsvHueF() * 360, 0.1);
    EXPECT_NEAR(Live(1, 8).CurrentValue(), color.hsvSaturationF() * 100, 0.1);
    EXPECT_NEAR(Live(1, 16).CurrentValue(), color.valueF() * 100, 0.1);
    EXPECT_NEAR(Live(1, 12).CurrentValue(), 100, 0.01);
}

// Without a colour table, cyan, magenta and yellow are the complement of
// the red, green and blue that QColor gives for the hue; and back.
TEST_F(OutputTest, ColorMixOfCyanMagentaYellowWithoutAColorTable)
{
    constexpr const char* CMY = "0A000000-0000-0000-0000-000000000005";
    FixtureDescC description = MakeDescription(CMY, {{{{1}, {0}}, {{9}, {1}}, {{10}, {2}}, {{11}, {3}}}});
    description.SetColorMixing(2);
    AddDescription(description);
    Patch(1, CMY, 1, 4);
    for (int parameter : {7, 8, 16, 9, 10, 11})
        Live(1, parameter);
    Bind();
    ASSERT_EQ(manager->getColorMixes()->size(), 1u);
    ParamValueC& hue = Live(1, 7);
    hue.SetRange(0, 0, 360, 65535);
    for (double degrees : {0.0, 120.0, 240.0}) {
        hue.SetValue(degrees);
        Live(1, 8).SetValue(100);
        Live(1, 16).SetValue(100);
        Tick();
        const QColor color = QColor::fromHsvF(static_cast<float>(degrees / 360.0), 1.0f, 1.0f);
        EXPECT_EQ(Live(1, 9).CurrentValue(), (255 - color.red()) * 100 / 255) << degrees;
        EXPECT_EQ(Live(1, 10).CurrentValue(), (255 - color.green()) * 100 / 255) << degrees;
        EXPECT_EQ(Live(1, 11).CurrentValue(), (255 - color.blue()) * 100 / 255) << degrees;
    }
    // Full magenta and yellow alone are red again.
    Live(1, 9).SetValue(0);
    Live(1, 10).SetValue(100);
    Live(1, 11).SetValue(100);
    Tick();
    EXPECT_NEAR(Live(1, 7).CurrentValue(), 0.0, 0.5);
    EXPECT_NEAR(Live(1, 8).CurrentValue(), 100.0, 0.5);
}

// Kinds 9 (a colour wheel), 8 (a scroller) and 6 (two scrollers, the second
// left alone) mix through their gels: hue and saturation move the position
// to the nearest gel's (a scroller ends on its extreme frame), a position
// gives its gel's colour.
TEST_F(OutputTest, ColorMixOfWheelsAndScrollersGoesThroughTheirGels)
{
    constexpr const char* RED_GEL = "0B000000-0000-0000-0000-000000000001";
    constexpr const char* BLUE_GEL = "0B000000-0000-0000-0000-000000000002";
    for (ColorFilterDescC gel : {ChannelDataTest::Gel(RED_GEL, 255, 0, 0), ChannelDataTest::Gel(BLUE_GEL, 0, 0, 255)})
        ASSERT_TRUE(show.library.AddDesc(gel));
    const CUUID red = CUUID::CUUIDFromText(RED_GEL);
    const CUUID blue = CUUID::CUUIDFromText(BLUE_GEL);
    const std::vector<FixtureSlotC> slots{ChannelDataTest::Slot("Red", 0, 9, &red),
                                          ChannelDataTest::Slot("Open", 10, 19),
                                          ChannelDataTest::Slot("Blue", 20, 29, &blue)};
    struct CaseC {
        const char* key;
        int kind;
        int parameter;
        double bluePosition;
    };
    const CaseC cases[] = {{"0A000000-0000-0000-0000-000000000021", 9, 210, 25.0},
                           {"0A000000-0000-0000-0000-000000000022", 8, 15, 29.0},
                           {"0A000000-0000-0000-0000-000000000023", 6, 15, 29.0}};
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.kind);
        manager.reset();
        show.GetPatch()->Clear();
        live.outputs[0].Clear();
        AddDescription(ChannelDataTest::Fixture(
            c.key, {ChannelDataTest::Parameter(1, 0), ChannelDataTest::Parameter(c.parameter, 1, slots)}, true,
            c.kind));
        Patch(1, c.key, 1, 2);
        for (int parameter : {7, 8, c.parameter, 383})
            Live(1, parameter);
        Live(1, 7).SetRange(0, 0, 360, 65535);
        Bind();
        Tick();
        ASSERT_EQ(manager->getColorMixes()->size(), 1u);

        Live(1, 7).SetValue(240.0);
        Live(1, 8).SetValue(100.0);
        Tick();
        EXPECT_EQ(Live(1, c.parameter).CurrentValue(), c.bluePosition);

        Live(1, c.parameter).SetValue(5.0);
        Tick();
        EXPECT_NEAR(Live(1, 7).CurrentValue(), 0.0, 1e-9);
        EXPECT_NEAR(Live(1, 8).CurrentValue(), 100.0, 1e-9);
        EXPECT_EQ(Live(1, 383).CurrentValue(), 0.0);
    }
}

// After a rebuild on a master: three ticks zero the formerly patched
// addresses and send every streaming address; the fourth hands both
// priority maps over; a quiet tick then sends no streaming address while
// the older line gets every patched address.
TEST_F(OutputTest, RebuildHandsOffOverFourTicks)
{
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    Patch(1, DIMMER, 1, 1);
    Patch(2, DIMMER, 3, 3);
    SetRaw(1, 1, 255);
    Bind();
    for (int i = 0; i < 4; ++i)
        Tick();
    framework.levelCalls.clear();
    framework.patchCalls.clear();

    // Channel 2 moves from address 3 to 2.
    PatchDefC* stored = show.GetPatch()->GetByChannel(2, -1, false);
    PatchDefC moved(*stored);
    moved.SetAddress(2);
    moved.SetEndAddress(2);
    ASSERT_TRUE(show.GetPatch()->ChangeEntry(stored, &moved));
    show.GetPatch()->NotifyObservers();
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        Tick();
        EXPECT_TRUE(framework.patchCalls.empty());
        EXPECT_EQ(framework.TakeLevels(false),
                  (Levels{{false, 1, 0}, {false, 2, 0}, {false, 3, 0}, {false, 1, 255}, {false, 2, 0}}));
        EXPECT_EQ(framework.TakeLevels(true),
                  (Levels{{true, 1, 0}, {true, 2, 0}, {true, 3, 0}, {true, 1, 255}, {true, 2, 0}}));
    }
    Tick();
    ASSERT_EQ(framework.patchCalls.size(), 2u);
    EXPECT_TRUE(framework.patchCalls[0].wyre2);
    EXPECT_EQ(framework.patchCalls[0].priority, 10);
    EXPECT_EQ(framework.patchCalls[0].marked, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_FALSE(framework.patchCalls[1].wyre2);
    EXPECT_EQ(framework.patchCalls[1].priority, 100);
    EXPECT_EQ(framework.patchCalls[1].marked, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(framework.TakeLevels(false), (Levels{{false, 1, 255}, {false, 2, 0}}));
    framework.levelCalls.clear();

    Tick();
    EXPECT_TRUE(framework.TakeLevels(false).empty());
    EXPECT_EQ(framework.TakeLevels(true), (Levels{{true, 1, 255}, {true, 2, 0}}));
    SetRaw(2, 1, 9);
    Tick();
    EXPECT_EQ(framework.TakeLevels(false), (Levels{{false, 2, 9}}));
}

TEST_F(OutputTest, ParkedAddressesAndPathsReachTheirOutputs)
{
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    Patch(1, DIMMER, 1, 1, PatchDefC::INTERFACE_WDMX_ONLY);
    Patch(2, DIMMER, 2, 2, PatchDefC::INTERFACE_ACN_ONLY);
    live.Park(600, 77.9);
    Bind();
    for (int i = 0; i < 4; ++i)
        Tick();
    ASSERT_EQ(framework.patchCalls.size(), 2u);
    EXPECT_EQ(framework.patchCalls[0].marked, (std::vector<std::uint32_t>{1, 600}));
    EXPECT_EQ(framework.patchCalls[1].marked, (std::vector<std::uint32_t>{2, 600}));
    EXPECT_EQ(manager->getOutputLevel(600), 77);
}

TEST_F(OutputTest, ClientStopsBothOutputsAndNeverSends)
{
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    Patch(1, DIMMER, 1, 1);
    SetRaw(1, 1, 255);
    role.role = RoleC::Role::Client;
    Bind();
    ASSERT_EQ(framework.patchCalls.size(), 2u);
    for (const auto& call : framework.patchCalls)
        EXPECT_FALSE(call.present);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Tick(), 0);
    EXPECT_TRUE(framework.levelCalls.empty());
    EXPECT_EQ(framework.patchCalls.size(), 2u);
    EXPECT_EQ(manager->getOutputLevel(1), -1);
}

// The priority argument is the backup flag: a backup in control raises the
// streaming priority by one and lowers the older line's.
TEST_F(OutputTest, ActiveBackupHandsOverWithBackupPriorities)
{
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    Patch(1, DIMMER, 1, 1);
    role.role = RoleC::Role::Backup;
    role.backupActive = true;
    Bind();
    for (int i = 0; i < 4; ++i)
        Tick();
    ASSERT_EQ(framework.patchCalls.size(), 2u);
    EXPECT_EQ(framework.patchCalls[0].priority, 9);
    EXPECT_EQ(framework.patchCalls[1].priority, 101);
}

TEST_F(OutputTest, UpdateRateCountsTicksOverTheRing)
{
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    Bind();
    EXPECT_EQ(manager->getUpdateRate(), 0u);
    for (int i = 0; i < 51; ++i)
        Tick();
    EXPECT_EQ(manager->getUpdateRate(), 45u);
}

// Every rebuild lists the parameters of each patched channel's slots with
// the channel's fixture type (all slot groups, both inputs of a slot); an
// entry without a channel or a description lists nothing, and a channel
// that leaves the patch leaves the list.
TEST_F(OutputTest, RebuildListsThePatchedChannelsParameters)
{
    AddDescription(MakeDescription(FIXTURE, {{{{1}, {0}}, {{20, 21}, {1}}}, {{{30}, {0}}}}));
    Patch(3, FIXTURE, 1, 2);
    Patch(4, "0A000000-0000-0000-0000-0000000000FF", 5, 5);
    Patch(0, FIXTURE, 7, 8);
    Bind();
    ChannelLevelListC& channels = show.GetPatch()->GetPatchedChannels();
    std::vector<std::pair<int, int>> listed;
    for (ParamLevelC* entry = channels.FirstEntry(); entry != nullptr; entry = channels.NextEntry(entry)) {
        listed.emplace_back(entry->GetChannel(), entry->GetParamNumber());
        const auto* type = dynamic_cast<const FixtureTypeValueC*>(entry->GetFixtureType());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetFixtureType(), CUUID::CUUIDFromText(FIXTURE));
    }
    EXPECT_EQ(listed, (std::vector<std::pair<int, int>>{{3, 1}, {3, 20}, {3, 21}, {3, 30}}));

    show.GetPatch()->RemoveEntry(show.GetPatch()->GetByChannel(3, -1, false));
    show.GetPatch()->NotifyObservers();
    EXPECT_TRUE(channels.IsEmpty());
}

// Flags are written only when they change: a rebuild that changes none
// leaves the patch unchanged, so the next tick is not held back. A device
// group of 0 counts as a group.
TEST_F(OutputTest, OnlineFlagsAreWrittenOnlyWhenTheyChange)
{
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    Patch(1, DIMMER, 1, 1);
    Bind();
    PatchDefC* entry = show.GetPatch()->GetByChannel(1, -1, false);
    PatchDefC grouped(*entry);
    grouped.SetSubDevice(0);
    ASSERT_TRUE(show.GetPatch()->ChangeEntry(entry, &grouped));
    show.GetPatch()->NotifyObservers();
    EXPECT_NE(entry->GetStateFlags() & PatchDefC::STATE_FOUND, 0u);
    show.GetPatch()->NotifyObservers();
    manager->Notify();
    EXPECT_FALSE(show.GetPatch()->IsDirty());
    EXPECT_EQ(Tick(), 1);

    // A device entry is online only while its device is connected.
    PatchDefC device(*entry);
    device.SetDevice(CID::CIDFromText("AAAAAAAA-0000-0000-0000-000000000001"));
    ASSERT_TRUE(show.GetPatch()->ChangeEntry(entry, &device));
    show.GetPatch()->NotifyObservers();
    EXPECT_EQ(entry->GetStateFlags() & PatchDefC::STATE_FOUND, 0u);
    framework.handles["AAAAAAAA-0000-0000-0000-000000000001"] = 5;
    framework.connectedHandles[5] = true;
    manager->Notify();
    EXPECT_NE(entry->GetStateFlags() & PatchDefC::STATE_FOUND, 0u);
}

// The fixture functions kept over a pass (ChannelFunctionsC): every answer,
// in any order of channels and types, is what the patch search gives.

#include <gtest/gtest.h>

#include <vector>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Patch/ChannelFunctionsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace {

using namespace ShowDataTest;

constexpr const char* SPOT = "0000000B-0000-0000-0000-0000000000C1";
constexpr const char* WASH = "0000000B-0000-0000-0000-0000000000C2";
constexpr const char* MISSING = "0000000B-0000-0000-0000-0000000000C9";

// A patch of channels alike and unlike: spots, washes, a swapped spot, a
// channel of two parts, a part whose fixture type the library lacks, and
// channels without entries.
class ChannelFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddFixture(root, SPOT,
                   {Mode({Parameter(Function(1, 255, {Group({Slot("Dim", 0, 255, 0, 100)})}), 0, 0),
                          Parameter(Function(2, 128, {Group({Slot("Pan", 0, 255, -270, 270)})}), 1, 1),
                          Parameter(Function(3, 128, {Group({Slot("Tilt", 0, 255, -135, 135)})}), 2, 1),
                          Parameter(Function(5, 0,
                                             {ConditionalGroup(1, 0, 50, {Slot("Low", 0, 255, 0, 10)}),
                                              Group({Slot("A", 0, 127, 0, 127), Slot("B", 128, 255, 128, 255)})}),
                                    3)})});
        AddFixture(root, WASH,
                   {Mode({Parameter(Function(1, 0, {Group({Slot("Dim", 0, 65535, 0, 100, 2)})}), 0, 4),
                          Parameter(Function(7, 0, {Group({Slot("Hue", 0, 255, 0, 360)})}), 2)})});
        for (std::uint32_t channel : {1u, 2u, 3u, 7u, 8u})
            Patch(root, channel, SPOT, channel * 8, channel * 8 + 3);
        for (std::uint32_t channel : {4u, 5u})
            Patch(root, channel, WASH, channel * 8, channel * 8 + 2);
        PatchPart(6, SPOT, true);
        PatchPart(9, WASH, true);  // no pan or tilt: the search goes on
        PatchPart(9, SPOT, true);  // swapped twice: pan is pan again
        PatchPart(10, MISSING, false);
        PatchPart(10, WASH, false);
    }
    void PatchPart(std::uint32_t channel, const char* fixture, bool swapped)
    {
        PatchDefC entry;
        entry.SetChannel(channel);
        entry.SetFixtureType(Key(fixture));
        entry.SetSwapPanTilt(swapped);
        ASSERT_TRUE(root.GetPatch()->AddEntry(entry));
    }

    TestShowData root;
};

TEST_F(ChannelFunctionsTest, AnswersAsThePatchSearchInAnyOrder)
{
    // Channels in a row alike, unlike, back to an earlier shape, unpatched
    // and out of range; types served, swapped, missing and far out.
    const std::vector<int> channels = {1, 2, 3, 4, 5, 1, 6, 9, 2, 10, 11, 0, -1, 7, 4, 8, 6, 9, 10, 3};
    const std::vector<int> types = {1, 2, 3, 5, 7, 4, 2000, -3};
    ChannelFunctionsC functions(&root);
    ChannelLevelListC levels(LEVEL_KIND_STORED);
    int served = 0;
    for (int round = 0; round < 2; ++round) {
        for (int channel : channels) {
            for (int type : types) {
                int wantMaster = -1;
                PatchDefC* wantEntry = reinterpret_cast<PatchDefC*>(&wantMaster);
                const FixtureFunctionC* want = FindChannelFunction(&root, channel, type, &wantMaster, &wantEntry);
                int master = -1;
                PatchDefC* entry = reinterpret_cast<PatchDefC*>(&master);
                EXPECT_EQ(functions.Find(channel, type, &master, &entry), want) << channel << "/" << type;
                EXPECT_EQ(master, wantMaster) << channel << "/" << type;
                EXPECT_EQ(entry, wantEntry) << channel << "/" << type;
                EXPECT_EQ(functions.Find(channel, type, nullptr, nullptr), want) << channel << "/" << type;
                served += want != nullptr ? 1 : 0;

                // The ranges read through it are the same too, with a
                // record whose intensity decides the slot group.
                if (channel < 1)
                    continue;
                levels.FindEntry(channel, 1, true)->SetLevel(round == 0 ? 20 : 80);
                const ChannelLevelC* record = levels.FindChannel(channel);
                double low[2] = {-1, -1}, high[2] = {-1, -1}, home[2] = {-1, -1};
                const FixtureSlotList* slots[2] = {nullptr, nullptr};
                const FixtureFunctionC* function[2] = {nullptr, nullptr};
                const bool found[2] = {
                    GetParameterRange(&root, record, channel, type, &low[0], &high[0], &home[0], &slots[0],
                                      &function[0], true),
                    GetParameterRange(&root, record, channel, type, &low[1], &high[1], &home[1], &slots[1],
                                      &function[1], true, &functions)};
                EXPECT_EQ(found[0], found[1]) << channel << "/" << type;
                EXPECT_EQ(low[0], low[1]) << channel << "/" << type;
                EXPECT_EQ(high[0], high[1]) << channel << "/" << type;
                EXPECT_EQ(home[0], home[1]) << channel << "/" << type;
                EXPECT_EQ(slots[0], slots[1]) << channel << "/" << type;
                EXPECT_EQ(function[0], function[1]) << channel << "/" << type;
            }
        }
    }
    EXPECT_GT(served, 40); // the table does reach served types
    // The swapped spot's pan is served by the tilt function; channel 9's by
    // its second part, as pan.
    PatchDefC* entry = nullptr;
    EXPECT_EQ(functions.Find(6, 2, nullptr, nullptr)->m_parameterType, 3u);
    EXPECT_EQ(functions.Find(9, 2, nullptr, &entry)->m_parameterType, 2u);
    EXPECT_EQ(entry, root.GetPatch()->GetByChannel(9, 2, false));
}

TEST_F(ChannelFunctionsTest, ANewPassSeesAPatchChange)
{
    // Kept answers hold for one pass only: after channel 1 is repatched to a
    // wash, a new pass finds the wash's functions.
    ChannelFunctionsC before(&root);
    ASSERT_NE(before.Find(1, 2, nullptr, nullptr), nullptr);
    PatchDefC* spot = root.GetPatch()->GetByChannel(1, -1, false);
    ASSERT_TRUE(root.GetPatch()->RemoveEntry(spot));
    Patch(root, 1, WASH, 8, 10);
    ChannelFunctionsC after(&root);
    EXPECT_EQ(after.Find(1, 2, nullptr, nullptr), nullptr);
    EXPECT_EQ(after.Find(1, 7, nullptr, nullptr), FindChannelFunction(&root, 1, 7, nullptr, nullptr));
    ASSERT_NE(after.Find(1, 7, nullptr, nullptr), nullptr);
    // A root without a library answers nothing, as the search does.
    ChannelFunctionsC none(nullptr);
    int master = -1;
    EXPECT_EQ(none.Find(1, 1, &master, nullptr), nullptr);
    EXPECT_EQ(master, 0);
}

} // namespace

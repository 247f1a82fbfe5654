// The node of the older network line on a recording fake of the line's own
// components, and the framework output's Wyre2 road over it.

#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "BrenixFramework/Output/Wyre2LineFactoryC.h"
#include "BrenixFramework/Output/Wyre2NodeC.h"
#include "Common/VersionInfoC.h"
#include "OutputTestSupport.h"
#include "Support/Fakes/RecordingStreamingServerC.h"
#include "Support/Fakes/RecordingWyre2LineC.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using OutputTest::Map;

namespace {

using Journal = std::vector<std::string>;

// The journal of a successful start, which also serves as the list of steps that can fail: the
// failure test walks it by index, so its thresholds must follow if a step is added or moved. 4866
// is the 0x1302 passed to Start, in decimal.
const Journal START = {
    "create node 22",
    "node start",
    "create status 0 4866",
    "status callback",
    "status start 0 Desk on node",
    "attach Node Status",
    "create levels 10",
    "levels start 0 Desk on node",
    "attach Output Levels",
};

// Tests make their node or output as a local, so it is gone before the fixture's line and version
// are.
class Wyre2Node : public ::testing::Test {
protected:
    void SetUp() override { version.Set(2, 1, 3, 0, 0, 17, "2026-12-14", "notice", "vek"); }

    VersionInfoC version;
    RecordingWyre2LineC line;
};

} // namespace

TEST_F(Wyre2Node, StartBuildsNodeAndServicesInOrderAndStopTakesThemDownInReverse)
{
    Wyre2NodeC node(line);
    ASSERT_TRUE(node.Start(22, version, 0x1302, "Desk"));
    EXPECT_EQ(line.journal, START);
    EXPECT_EQ(line.versionName, "vek") << "the node gets a copy of the version record";
    EXPECT_EQ(line.callback, &node);
    // The node, the status service and the levels service are the three things alive.
    EXPECT_EQ(line.live, 3);

    line.journal.clear();
    node.Stop();
    // Each service is detached before it is stopped and released, and the node goes last because
    // both services are attached to it. The status callback is removed before the release, so the
    // line keeps no pointer to the node object.
    EXPECT_EQ(line.journal, (Journal{"detach Output Levels", "levels stop", "release levels", "detach Node Status",
                                     "status stop", "status remove callback", "release status", "node stop",
                                     "release node"}));
    EXPECT_EQ(line.live, 0);
    EXPECT_EQ(line.callback, nullptr);
    node.Stop();
    EXPECT_EQ(line.journal.size(), 9u) << "a second stop finds nothing";
}

TEST_F(Wyre2Node, AFailureAtAnyStepOfStartStopsWhatWasMade)
{
    // Each step gets a fresh fake that fails at exactly that journal entry.
    for (size_t step = 0; step < START.size(); ++step) {
        SCOPED_TRACE(START[step]);
        RecordingWyre2LineC failing;
        failing.failing.insert(START[step]);
        {
            Wyre2NodeC node(failing);
            EXPECT_FALSE(node.Start(22, version, 0x1302, "Desk"));
            EXPECT_EQ(failing.live, 0) << "everything made is released";
            EXPECT_EQ(failing.callback, nullptr);
            // The failed call is journalled too, so the start's part holds step + 1 entries. For
            // step 3 these are the entries 0 to 3, ending with \"status callback\"; whatever
            // follows is clean-up.
            const Journal made(failing.journal.begin(), failing.journal.begin() + static_cast<long>(step) + 1);
            EXPECT_EQ(made, Journal(START.begin(), START.begin() + static_cast<long>(step) + 1))
                << "start ends at the failed step";
            // A set, because only the presence of the stop calls is checked here; their order is
            // checked by the test of a full stop.
            const std::set<std::string> after(failing.journal.begin() + static_cast<long>(step) + 1,
                                              failing.journal.end());
            // At step 0 no node was created, so there is nothing to stop. From step 1 on the node
            // exists and is stopped even when its own start was what failed.
            if (step >= 1) {
                EXPECT_TRUE(after.count("node stop")) << "the created node is stopped";
            }
            // Step 3 fails before \"status start\" is reached, yet the status service must be
            // stopped: having been created is enough.
            if (step >= 3) {
                EXPECT_TRUE(after.count("status stop"));
            }
            // Step 7 is \"levels start\", so a levels service whose start failed is stopped as
            // well.
            if (step >= 7) {
                EXPECT_TRUE(after.count("levels stop"));
            }
        }
    }
}

TEST_F(Wyre2Node, LevelsCountFromZeroAndThePatchIsReplacedWhole)
{
    Wyre2NodeC node(line);
    ASSERT_TRUE(node.Start(22, version, 0x1302, "Desk"));
    const uint8_t levels[] = {10, 20};
    // Callers count slots from 1 and the line from 0, so slot 1 becomes 0 and slot 32768 becomes
    // 32767.
    node.Levels(1, 2, levels);
    node.Levels(32768, 1, levels);
    ASSERT_EQ(line.levels.size(), 2u);
    EXPECT_EQ(line.levels[0].firstSlot, 0);
    EXPECT_EQ(line.levels[0].levels, (std::vector<uint8_t>{10, 20}));
    EXPECT_EQ(line.levels[1].firstSlot, 32767);

    node.Patch(Map({1, 5, 32768}).get());
    EXPECT_EQ(line.appliedPatch, (std::set<int>{0, 4, 32767}));
    line.journal.clear();
    // A patch first clears all 32768 slots and then applies, so nothing of the earlier patch
    // survives. Without patched slots these two calls are all that reaches the line.
    node.Patch(Map({}).get());
    EXPECT_EQ(line.journal, (Journal{"clear patch 0 32768", "apply patch"}));
    EXPECT_TRUE(line.appliedPatch.empty()) << "the clear reaches the line's last slot too";
    node.Patch(Map({3}).get());
    EXPECT_EQ(line.appliedPatch, (std::set<int>{2}));
    // An empty map and a null one must both be accepted; the poll after them shows that the node
    // still works.
    node.Patch(Map({}, 0).get());
    node.Patch(nullptr);
    node.Poll();
    EXPECT_EQ(line.polls, 1);
}

TEST_F(Wyre2Node, AMapWithoutPatchedSlotsLeavesAnEmptyPatch)
{
    Wyre2NodeC node(line);
    ASSERT_TRUE(node.Start(22, version, 0x1302, "Desk"));
    node.Patch(Map({7, 100}).get());
    ASSERT_EQ(line.appliedPatch, (std::set<int>{6, 99}));
    // The map covers only 200 slots, fewer than the line has, and still removes the earlier patch.
    node.Patch(Map({}, 200).get());
    EXPECT_TRUE(line.appliedPatch.empty());
}

TEST_F(Wyre2Node, FrameworkOutputDrivesTheNodeWithItsPriorityPatchLevelsAndPolls)
{
    OutputTest::RecordingOutputLogC log;
    FrameworkOutputC output(&log);
    // Set before the start, when there is no node yet: the value is stored and handed to the node
    // once it is made.
    output.setWyre2Priority(12);
    ASSERT_TRUE(output.startWyre2(line, version, "Desk"));
    EXPECT_EQ(line.journal, START);
    EXPECT_EQ(line.priority, 12) << "the node starts at the Wyre2 priority";

    // The priority given with the patch replaces the stored 12.
    EXPECT_FALSE(output.setWyre2Patch(Map({2, 3}).get(), 9));
    EXPECT_EQ(line.priority, 9);
    EXPECT_EQ(line.appliedPatch, (std::set<int>{1, 2}));
    line.journal.clear();
    // The journal is cleared first, so an empty one proves that an unchanged map causes neither a
    // clear nor an apply.
    EXPECT_FALSE(output.setWyre2Patch(Map({2, 3}).get(), 9));
    EXPECT_TRUE(line.journal.empty()) << "the same map again changes no patch";
    ASSERT_NE(output.getWyre2Patch(), nullptr);
    EXPECT_TRUE(output.getWyre2Patch()->Equals(*Map({2, 3})));
    // A null map unpatches everything, as on the streaming road.
    EXPECT_FALSE(output.setWyre2Patch(nullptr, 9));
    EXPECT_TRUE(line.appliedPatch.empty());

    const uint8_t level = 200;
    EXPECT_EQ(output.setWyre2Levels(1, 1, &level), 0);
    EXPECT_EQ(line.levels.back().firstSlot, 0);
    output.setWyre2Priority(15);
    EXPECT_EQ(line.priority, 15);

    // Each pass polls the node once, whether or not levels changed.
    output.sendChangedUniverses();
    output.sendChangedUniverses();
    EXPECT_EQ(line.polls, 2);
    EXPECT_TRUE(log.lines.empty());

    output.stopWyre2();
    EXPECT_EQ(line.live, 0);
    // With the node stopped the road counts as absent: levels return 1 and a patch returns true.
    EXPECT_EQ(output.setWyre2Levels(1, 1, &level), 1);
    EXPECT_TRUE(output.setWyre2Patch(Map({1}).get(), 9));
    output.freePatchMaps();
    EXPECT_EQ(output.getWyre2Patch(), nullptr);
}

TEST_F(Wyre2Node, AFailedStartLeavesNoNodeAndThisPlatformsLineMakesNone)
{
    FrameworkOutputC output;
    // The last step fails, so a complete node with both services has to be taken down again.
    line.failing.insert("attach Output Levels");
    EXPECT_FALSE(output.startWyre2(line, version, "Desk"));
    EXPECT_FALSE(output.hasWyre2Node());
    EXPECT_EQ(line.live, 0);

    Wyre2LineFactoryC platform;
    // The platform's own factory makes no node here, so the start returns false and the Wyre2 road
    // stays absent.
    EXPECT_FALSE(output.startWyre2(platform, version, "Desk"));
    EXPECT_FALSE(output.hasWyre2Node());
    EXPECT_TRUE(output.setWyre2Patch(Map({1}).get(), 10));
}

TEST(FrameworkOutputRefusal, AFirstSlotBelow1OrANegativeCountIsRefusedAndLoggedOnBothRoads)
{
    RecordingWyre2LineC line;
    VersionInfoC version;
    RecordingStreamingServerC sender;
    OutputTest::RecordingOutputLogC log;
    FrameworkOutputC output(&log);
    ASSERT_TRUE(output.startStreaming(&sender, CID(), nullptr, 0));
    ASSERT_TRUE(output.startWyre2(line, version, "Desk"));
    ASSERT_FALSE(output.setStreamingPatch(Map({1, 2}).get(), 100));
    ASSERT_FALSE(output.setWyre2Patch(Map({1, 2}).get(), 10));
    // Runs one pass before the cases, so each later pass shows only what the refused calls might
    // have changed.
    output.sendChangedUniverses();

    struct Case {
        int firstSlot;
        int count;
    };
    const uint8_t levels[] = {1, 2, 3};
    // The last case is wrong in both values and must still log one line per call, not two.
    for (const Case c : {Case{0, 1}, Case{-5, 3}, Case{1, -1}, Case{0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.firstSlot << ", " << c.count);
        log.lines.clear();
        EXPECT_EQ(output.setStreamingLevels(c.firstSlot, c.count, levels), 1);
        EXPECT_EQ(output.setWyre2Levels(c.firstSlot, c.count, levels), 1);
        // One line per road. The return value of 1 is the same as for an absent road, so the log
        // is what tells a refusal apart.
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0].category, 8);
        EXPECT_EQ(log.lines[0].severity, 2);
        const std::string slot = "first slot " + std::to_string(c.firstSlot);
        EXPECT_NE(log.lines[0].text.find("setStreamingLevels"), std::string::npos) << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find(slot), std::string::npos) << log.lines[0].text;
        EXPECT_NE(log.lines[1].text.find("setWyre2Levels"), std::string::npos) << log.lines[1].text;
        EXPECT_TRUE(line.levels.empty()) << "nothing reaches the node";
        // A pass is needed to see that no universe was marked, since a refused write must not
        // cause a send either.
        output.sendChangedUniverses();
        EXPECT_TRUE(sender.passes.back().empty()) << "no universe was written";
    }
    // 0 is the lowest count accepted, where -1 is refused.
    EXPECT_EQ(output.setStreamingLevels(1, 0, levels), 0) << "a count of 0 is allowed";
    EXPECT_EQ(output.setWyre2Levels(2, 0, levels), 0);
}

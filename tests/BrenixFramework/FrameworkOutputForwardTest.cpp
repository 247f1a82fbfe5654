// The framework's output operations reach its DMX output: through the
// framework's table, on a recording streaming sender and a recording older
// line.

#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/Output/DataBufferC.h"
#include "RecordingFrameworkListenerC.h"
#include "Support/Fakes/RecordingStreamingServerC.h"
#include "Support/Fakes/RecordingWyre2LineC.h"
#include "Support/TempVekRoot.h"

#include "Common/ScopedTrackedLockC.h"
#include "Common/VersionInfoC.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* CONSOLE_CID = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";

// A map of the framework's 32768 slots with the given slots patched.
std::unique_ptr<DataBufferC> PatchOf(std::initializer_list<int> slots)
{
    auto map = std::make_unique<DataBufferC>();
    map->Resize(FrameworkOutputC::PATCH_SLOTS);
    for (int slot : slots) {
        map->SetByte(slot, 1);
    }
    return map;
}

class FrameworkOutputForwardTest : public ::testing::Test {
protected:
    // The sender and the line outlive the framework that uses them.
    TempVekRoot root;
    RecordingFrameworkListenerC listener;
    RecordingStreamingServerC sender;
    RecordingWyre2LineC line;
    const int32_t interfaces[1] = {2};
    BrenixFrameworkC object{&listener, CONSOLE_CID, true};
    IBrenixACNFrameworkC& framework = object;
};

TEST_F(FrameworkOutputForwardTest, StreamingOperationsReachTheUniverseOutput)
{
    ASSERT_TRUE(object.Output().startStreaming(&sender, object.getCID(), interfaces, 1));
    const auto patch = PatchOf({513});
    {
        // The patch manager's hold of the framework lock around its calls.
        ScopedTrackedLockC guard(&object.FrameworkLock(), "PatchManager");
        EXPECT_FALSE(framework.setStreamingPatch(patch.get(), framework.getACNPriority(true)));
        ASSERT_NE(framework.getStreamingPatch(), nullptr);
        EXPECT_EQ(framework.getStreamingPatch()->Length(), FrameworkOutputC::PATCH_SLOTS);
        const std::uint8_t level = 200;
        EXPECT_EQ(framework.setStreamingLevels(513, 1, &level), 0);
        // A first slot below 1 is refused and logged as the framework's.
        EXPECT_EQ(framework.setStreamingLevels(0, 1, &level), 1);
    }
    ASSERT_EQ(sender.created.size(), 2u);
    EXPECT_EQ(sender.created[0].universe, 2);
    EXPECT_EQ(sender.created[0].priority, 101);
    const int32_t levels = sender.created[0].handle;
    EXPECT_EQ(sender.Slots(levels)[0], 200);

    framework.sendChangedUniverses();
    framework.sendChangedUniverses();
    ASSERT_EQ(sender.passes.size(), 2u);
    EXPECT_EQ(sender.passes[0], (std::vector<int32_t>{levels}));
    EXPECT_TRUE(sender.passes[1].empty());

    const auto calls = listener.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind(std::string("log 8 2 BrenixFramework|") + CONSOLE_CID + "|", 0), 0u) << calls[0];

    // The shut-down frees the patch maps; no output pass runs after it.
    framework.Shutdown(nullptr);
    EXPECT_EQ(framework.getStreamingPatch(), nullptr);
    framework.sendChangedUniverses();
    EXPECT_EQ(sender.passes.size(), 2u);
}

TEST_F(FrameworkOutputForwardTest, OlderLineOperationsReachTheNode)
{
    VersionInfoC version;
    ASSERT_TRUE(object.Output().startWyre2(line, version, "Console"));
    const auto patch = PatchOf({1, 2});
    framework.setWyre2Priority(5);
    EXPECT_EQ(framework.getWyre2Priority(true), 4);
    EXPECT_FALSE(framework.setWyre2Patch(patch.get(), framework.getWyre2Priority(true)));
    EXPECT_EQ(line.priority, 4);
    EXPECT_EQ(line.appliedPatch, (std::set<int>{0, 1}));
    const std::uint8_t levels[2] = {7, 8};
    EXPECT_EQ(framework.setWyre2Levels(1, 2, levels), 0);
    ASSERT_EQ(line.levels.size(), 1u);
    EXPECT_EQ(line.levels[0].firstSlot, 0);
    framework.sendChangedUniverses();
    EXPECT_EQ(line.polls, 1);
    ASSERT_NE(framework.getWyre2Patch(), nullptr);
    // Without a universe output the streaming road still reports none.
    EXPECT_TRUE(framework.setStreamingPatch(patch.get(), 100));
    EXPECT_EQ(framework.setStreamingLevels(1, 2, levels), 1);
}

} // namespace

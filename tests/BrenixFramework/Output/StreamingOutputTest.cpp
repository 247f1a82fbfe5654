// The streaming ACN road of the framework's output, on a sender that records
// what it is asked to do and sends nothing.

#include "Acn/StreamingPacket.h"
#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "BrenixFramework/Output/StreamingUniverseOutputC.h"
#include "OutputTestSupport.h"
#include "Support/Fakes/RecordingStreamingServerC.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using OutputTest::Map;

namespace {

const CID CONSOLE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// Members are destroyed in reverse order of declaration, so output goes first, while the sender
// and the log it was given by address still exist. A new member that output points to belongs
// above it.
class StreamingOutput : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the streaming
    // output without checking for it.
    void SetUp() override { ASSERT_TRUE(output.startStreaming(&sender, CONSOLE, interfaces, 2)); }

    // Valid only while streaming runs: the pointer is followed unchecked, so a test that stops
    // streaming must not call this or the helpers built on it.
    const StreamingUniverseOutputC& Universes() const { return *output.streamingOutput(); }
    // The 512 bytes of a stream.
    std::vector<uint8_t> Slots(int32_t handle) const
    {
        // A handle for which the sender gives no bytes yields an empty vector, so a comparison
        // with 512 expected bytes fails instead of reading through null.
        const uint8_t* slots = sender.Slots(handle);
        return slots ? std::vector<uint8_t>(slots, slots + 512) : std::vector<uint8_t>();
    }
    // The level stream's bytes of universe index b.
    std::vector<uint8_t> Levels(unsigned b) const { return Slots(Universes().Universe(b)->levelHandle); }
    // Takes an index from 0, as Levels does: universe 2 is index 1.
    std::vector<uint8_t> Priorities(unsigned b) const { return Slots(Universes().Universe(b)->priorityHandle); }
    // The handles of the universes sent by one output pass.
    std::vector<int32_t> Pass()
    {
        // Reading the last recorded pass relies on the sender being called even when nothing
        // changed. With streaming stopped, no pass is added and this would return an older one.
        output.sendChangedUniverses();
        return sender.passes.back();
    }

    const int32_t interfaces[2] = {3, 7};
    RecordingStreamingServerC sender;
    OutputTest::RecordingOutputLogC log;
    FrameworkOutputC output{&log};
};

} // namespace

TEST_F(StreamingOutput, OnlySlot513PatchedMakesTheStreamPairOfUniverse2)
{
    // The patch operations return false when the map was taken and true when there is no output to
    // take it, hence EXPECT_FALSE on success.
    EXPECT_FALSE(output.setStreamingPatch(Map({513}).get(), 100));

    // Slot 513 lies in universe (513 - 1) / 512 + 1 = 2. Universe 1 has no patched slot and gets
    // no streams, so one pair is all that is created, levels before priorities.
    ASSERT_EQ(sender.created.size(), 2u);
    const auto& levels = sender.created[0];
    const auto& priorities = sender.created[1];
    for (const auto* stream : {&levels, &priorities}) {
        EXPECT_EQ(stream->cid, CONSOLE);
        EXPECT_EQ(stream->interfaces, (std::vector<int32_t>{3, 7}));
        EXPECT_EQ(stream->sourceName, "Qel");
        EXPECT_EQ(stream->universe, 2);
        EXPECT_EQ(stream->slotCount, 512);
        EXPECT_FALSE(stream->periodOnly);
    }
    EXPECT_EQ(levels.startCode, STREAM_START_CODE_LEVELS);
    EXPECT_EQ(levels.priority, 100);
    EXPECT_EQ(levels.periodMs, 850u);
    EXPECT_EQ(priorities.startCode, 0xDD);
    // The priority stream itself goes out at priority 0; the patch's priority of 100 travels in
    // its slot bytes instead.
    EXPECT_EQ(priorities.priority, 0);
    EXPECT_EQ(priorities.periodMs, 1000u);

    // The count reaches up to the highest patched universe and includes the unpatched ones below
    // it. Those stay inactive with a handle of -1, so an index always equals the universe number
    // less 1.
    ASSERT_EQ(Universes().UniverseCount(), 2u);
    EXPECT_FALSE(Universes().Universe(0)->active);
    EXPECT_EQ(Universes().Universe(0)->levelHandle, -1);
    EXPECT_TRUE(Universes().Universe(1)->active);
    std::vector<uint8_t> expected(512, 0);
    expected[0] = 100;
    EXPECT_EQ(Priorities(1), expected) << "slot 513 is the first slot of universe 2";
    // The level stream is not marked: it waits for the first levels to be written.
    EXPECT_EQ(sender.marked, (std::vector<int32_t>{priorities.handle})) << "the priorities go out with the next pass";
}

TEST_F(StreamingOutput, LevelRunsStayInsideTheirUniverseAndMarkItChanged)
{
    // Universes 1 and 3 active, 2 inactive, 4 and above do not exist.
    ASSERT_FALSE(output.setStreamingPatch(Map({1, 513 + 512}).get(), 100));
    // Slot 1025 gives index (1025 - 1) / 512 = 2, so three universes exist although only two are
    // active.
    ASSERT_EQ(Universes().UniverseCount(), 3u);
    ASSERT_FALSE(Universes().Universe(1)->active);
    const int32_t universe1 = Universes().Universe(0)->levelHandle;
    const int32_t universe3 = Universes().Universe(2)->levelHandle;

    struct Case {
        int firstSlot;
        int count;
        std::vector<int> writtenSlots;  // universe slots (1 to 512) of the run's universe
        std::vector<int32_t> sent;      // level streams of the next pass
    };
    // The run of 5 at slot 510 covers slots 510 to 514: three values land and the last two are
    // dropped at the universe's end. A run of 0 writes nothing but still marks its universe for
    // sending. Runs for an inactive or absent universe are dropped, and the call still returns 0.
    const std::vector<Case> cases = {
        {510, 5, {510, 511, 512}, {universe1}},
        {1, 1, {1}, {universe1}},
        {1, 0, {}, {universe1}},
        {1025, 2, {1, 2}, {universe3}},
        {600, 3, {}, {}},     // universe 2: inactive
        {1537, 1, {}, {}},    // universe 4: beyond the universes
        {32768, 1, {}, {}},
    };
    // The values 11 to 15 differ from one another, so a value written to the wrong slot shows up.
    std::vector<uint8_t> run(5);
    std::iota(run.begin(), run.end(), 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "run at " << c.firstSlot << " of " << c.count);
        // Slots count from 1, hence the subtraction: slot 600 gives 599 / 512 = 1, which is
        // universe 2.
        const unsigned b = static_cast<unsigned>(c.firstSlot - 1) / 512;
        // The bound is tested before Universe(b) is asked for, since runs at 1537 and 32768 give
        // the indexes 3 and 63. An empty snapshot later means there is no stream to compare.
        const std::vector<uint8_t> before = b < 3 && Universes().Universe(b)->active ? Levels(b) : std::vector<uint8_t>();
        EXPECT_EQ(output.setStreamingLevels(c.firstSlot, c.count, run.data()), 0);
        EXPECT_EQ(Pass(), c.sent);
        if (before.empty())
            continue;
        // The cases build on each other, so the expected bytes start from what earlier runs left.
        // This also checks that slots outside the run keep their values.
        std::vector<uint8_t> expected = before;
        for (size_t i = 0; i < c.writtenSlots.size(); ++i)
            expected[static_cast<size_t>(c.writtenSlots[i] - 1)] = run[i];
        EXPECT_EQ(Levels(b), expected);
    }
    // Dropping the part of a run that has no universe is normal and is not logged, unlike a
    // refused first slot or count.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StreamingOutput, EveryPassCallsTheSenderAndSendsEachChangedUniverseOnce)
{
    EXPECT_EQ(Pass(), std::vector<int32_t>()) << "no patch: the sender's pass still runs";
    ASSERT_FALSE(output.setStreamingPatch(Map({1, 513, 1025}).get(), 100));
    const uint8_t level = 50;
    // Universe 3 is written before universe 1, and universe 1 twice, so neither the order nor the
    // number of writes may show in the pass.
    output.setStreamingLevels(1025, 1, &level);
    output.setStreamingLevels(1, 1, &level);
    output.setStreamingLevels(2, 1, &level);
    EXPECT_EQ(Pass(), (std::vector<int32_t>{Universes().Universe(0)->levelHandle,
                                            Universes().Universe(2)->levelHandle}))
        << "in universe order, once each";
    // Sending clears the changed state, so a pass without new levels sends no universe.
    EXPECT_EQ(Pass(), std::vector<int32_t>());
    EXPECT_EQ(sender.passes.size(), 3u);
}

TEST_F(StreamingOutput, PriorityIsClampedAndCarriedOnPatchedSlotsOnly)
{
    struct Case {
        int given;
        int stored;
    };
    // Priorities are held to 1 to 200. 255 and 201 both store 200, yet the second call must mark
    // the priority streams again: setting a patch rewrites them even when neither map nor priority
    // changed.
    for (const Case c : {Case{0, 1}, Case{255, 200}, Case{201, 200}, Case{150, 150}, Case{1, 1}}) {
        SCOPED_TRACE(c.given);
        sender.marked.clear();
        ASSERT_FALSE(output.setStreamingPatch(Map({1, 3, 514}).get(), static_cast<uint8_t>(c.given)));
        EXPECT_EQ(Universes().Priority(), c.stored);
        std::vector<uint8_t> first(512, 0), second(512, 0);
        // Slot 514 is the second slot of universe 2, so it lands at index 1 there. Unpatched slots
        // such as slot 2 stay at 0.
        first[0] = first[2] = second[1] = static_cast<uint8_t>(c.stored);
        EXPECT_EQ(Priorities(0), first);
        EXPECT_EQ(Priorities(1), second);
        EXPECT_EQ(sender.marked, (std::vector<int32_t>{Universes().Universe(0)->priorityHandle,
                                                       Universes().Universe(1)->priorityHandle}));
    }
    // The first patch made the level streams at the first priority.
    EXPECT_EQ(sender.created[0].priority, 1);
}

TEST_F(StreamingOutput, OnlyAChangedMapRebuildsAndARebuildClosesEveryStreamFirst)
{
    auto map = Map({1, 513});
    ASSERT_FALSE(output.setStreamingPatch(map.get(), 100));
    const std::vector<int32_t> first = sender.Live();
    ASSERT_EQ(first.size(), 4u);

    // A second buffer with the same bytes: maps are compared by content, so a new pointer alone
    // must not close and reopen the streams.
    auto same = Map({1, 513});
    EXPECT_FALSE(output.setStreamingPatch(same.get(), 100));
    EXPECT_EQ(sender.created.size(), 4u);
    EXPECT_TRUE(sender.destroyed.empty());

    // The pointer is held across the next patch to show that the kept map is overwritten in place.
    // Its contents therefore change under a caller who holds on to it.
    const DataBufferC* kept = output.getStreamingPatch();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->Equals(*map));
    const uint8_t* keptBytes = kept->Data();

    EXPECT_FALSE(output.setStreamingPatch(Map({1025}).get(), 100));
    // The four old streams are closed in the order of their handles in the live list. The new pair
    // brings the creations to 4 + 2 = 6, and entry 4 is its level stream.
    EXPECT_EQ(sender.destroyed, first);
    EXPECT_EQ(sender.created.size(), 6u);
    EXPECT_EQ(sender.created[4].universe, 3);
    EXPECT_EQ(output.getStreamingPatch(), kept) << "the last map is kept in one buffer";
    EXPECT_EQ(kept->Data(), keptBytes);

    EXPECT_FALSE(output.setStreamingPatch(nullptr, 100));
    EXPECT_TRUE(sender.Live().empty()) << "a null map closes every stream";
    EXPECT_EQ(Universes().UniverseCount(), 0u);
    // A null map is kept as a full-length map without patched slots, so the getter still returns a
    // buffer and not null.
    EXPECT_EQ(output.getStreamingPatch()->Length(), FrameworkOutputC::PATCH_SLOTS);
    EXPECT_TRUE(output.getStreamingPatch()->Equals(*Map({})));
    const uint8_t level = 9;
    // The output is still running, so the write succeeds with 0 although no universe is left to
    // hold the level.
    EXPECT_EQ(output.setStreamingLevels(1, 1, &level), 0);
    EXPECT_EQ(Pass(), std::vector<int32_t>());
}

TEST_F(StreamingOutput, AFailedStreamEndsTheRebuildAndIsNotRetriedBeforeTheNextChange)
{
    sender.failCreateAt = 2;  // universe 2's level stream
    auto map = Map({1, 513, 1025});
    ASSERT_FALSE(output.setStreamingPatch(map.get(), 100));
    EXPECT_EQ(sender.Live().size(), 2u) << "universe 1 stays";
    // The count comes from the map and not from the streams made, so it stays 3 although the
    // rebuild ended at universe 2.
    ASSERT_EQ(Universes().UniverseCount(), 3u);
    EXPECT_TRUE(Universes().Universe(0)->active);
    EXPECT_EQ(Universes().Universe(1)->levelHandle, -1);
    EXPECT_FALSE(Universes().Universe(2)->active);
    // One line for the whole rebuild: universe 3 is never attempted and so is not logged.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].category, 8);
    EXPECT_EQ(log.lines[0].severity, 2);

    const uint8_t level = 77;
    output.setStreamingLevels(513, 1, &level);
    output.setStreamingLevels(1025, 1, &level);
    EXPECT_EQ(Pass(), std::vector<int32_t>()) << "levels of the missing universes are dropped";
    output.setStreamingPatch(Map({1, 513, 1025}).get(), 100);
    // Two creations worked and the third failed. The map was kept despite the failure, so the same
    // map counts as unchanged.
    EXPECT_EQ(sender.creations, 3) << "the same map is not retried";

    // A priority change reaches the universe without a priority stream safely.
    sender.failCreateAt = 4;  // universe 1's priority stream on the next rebuild
    // Three creations are behind us, numbered 0 to 2. This rebuild's level stream is number 3 and
    // succeeds; its priority stream is number 4 and fails.
    ASSERT_FALSE(output.setStreamingPatch(Map({2}).get(), 100));
    EXPECT_EQ(Universes().Universe(0)->priorityHandle, -1);
    output.setACNPriority(50);
    output.setStreamingLevels(2, 1, &level);
    // Levels still flow for a universe whose priority stream could not be made.
    EXPECT_EQ(Pass(), (std::vector<int32_t>{Universes().Universe(0)->levelHandle}));
    EXPECT_EQ(Levels(0)[1], 77);
}

TEST_F(StreamingOutput, ShortAndLongMapsAndRunsAtTheEndStayInsideTheBuffers)
{
    for (int length : {0, 1}) {
        SCOPED_TRACE(length);
        ASSERT_FALSE(output.setStreamingPatch(Map({}, length).get(), 100));
        EXPECT_EQ(Universes().UniverseCount(), 0u);
    }
    ASSERT_FALSE(output.setStreamingPatch(Map({1}, 1).get(), 100));
    EXPECT_EQ(Universes().UniverseCount(), 1u);
    // The kept map takes the length of the map given, not the full patch length.
    EXPECT_EQ(output.getStreamingPatch()->Length(), 1);

    // The last slot of the last universe; a run from the slot before it.
    ASSERT_FALSE(output.setStreamingPatch(Map({32768}).get(), 100));
    // 32768 / 512 = 64 universes, so the last index is 63.
    ASSERT_EQ(Universes().UniverseCount(), 64u);
    std::vector<uint8_t> run(600, 5);
    // Only slots 32767 and 32768 remain, so 2 of the 600 values are written and 598 dropped.
    EXPECT_EQ(output.setStreamingLevels(32767, 600, run.data()), 0);
    EXPECT_EQ(Levels(63)[510], 5);
    EXPECT_EQ(Levels(63)[511], 5);
    EXPECT_EQ(Levels(63)[509], 0);
    // One slot past the end gives index 64, which does not exist: the value is dropped and 0
    // returned.
    EXPECT_EQ(output.setStreamingLevels(32769, 1, run.data()), 0);
    EXPECT_EQ(Pass(), (std::vector<int32_t>{Universes().Universe(63)->levelHandle}));
}

TEST_F(StreamingOutput, ACNPriorityChangesReachTheOutputOnlyWhenTheyChange)
{
    ASSERT_FALSE(output.setStreamingPatch(Map({1}).get(), 100));
    // Setting the patch marked the priority stream, so the marks are cleared to count only those
    // of setACNPriority.
    sender.marked.clear();
    output.setACNPriority(100);
    EXPECT_TRUE(sender.marked.empty()) << "the stored priority was already 100";
    output.setACNPriority(120);
    EXPECT_EQ(Universes().Priority(), 120);
    EXPECT_EQ(Priorities(0)[0], 120);
    EXPECT_EQ(sender.marked.size(), 1u);
}

TEST_F(StreamingOutput, AfterStopTheOperationsReportAMissingOutputAndTheStreamsAreLeftToTheSender)
{
    ASSERT_FALSE(output.setStreamingPatch(Map({1}).get(), 100));
    output.stopStreaming();
    EXPECT_FALSE(output.hasStreamingOutput());
    // stopStreaming closes no stream, unlike a null map, which does.
    EXPECT_TRUE(sender.destroyed.empty());
    const uint8_t level = 1;
    EXPECT_EQ(output.setStreamingLevels(1, 1, &level), 1);
    EXPECT_TRUE(output.setStreamingPatch(Map({2}).get(), 100));
    // sendChangedUniverses is called directly because the Pass helper would return the earlier
    // pass and hide that none was added.
    const size_t passes = sender.passes.size();
    output.sendChangedUniverses();
    EXPECT_EQ(sender.passes.size(), passes);
}

TEST(FrameworkOutput, WithoutARoadThePatchOperationsGiveTrueAndTheLevelOperations1)
{
    OutputTest::RecordingOutputLogC log;
    FrameworkOutputC output(&log);
    auto map = Map({1});
    const uint8_t level = 10;
    EXPECT_TRUE(output.setStreamingPatch(map.get(), 100));
    EXPECT_TRUE(output.setWyre2Patch(map.get(), 10));
    EXPECT_EQ(output.getStreamingPatch(), nullptr);
    EXPECT_EQ(output.getWyre2Patch(), nullptr);
    EXPECT_EQ(output.setStreamingLevels(1, 1, &level), 1);
    EXPECT_EQ(output.setWyre2Levels(1, 1, &level), 1);
    // The first slot of 0 is out of range, yet the log stays empty: without a road the call
    // returns 1 before any refusal is logged.
    EXPECT_EQ(output.setStreamingLevels(0, 1, &level), 1);
    output.sendChangedUniverses();
    EXPECT_TRUE(log.lines.empty());
}

TEST(FrameworkOutput, InControlRaisesTheACNPriorityAndLowersTheWyre2Priority)
{
    struct Case {
        int stored;
        bool inControl;
        int acn;
        int wyre2;
    };
    // The two roads move in opposite directions when in control: the ACN priority goes up by 1 to
    // at most 200, the Wyre2 priority down by 1 to at least 1. A stored 200 thus gives 200 and
    // 199, a stored 1 gives 2 and 1.
    const Case cases[] = {
        {199, true, 200, 198}, {200, true, 200, 199}, {199, false, 199, 199},
        {2, true, 3, 1},       {1, true, 2, 1},       {2, false, 2, 2},
    };
    FrameworkOutputC output;
    EXPECT_EQ(output.getACNPriority(false), 100);
    EXPECT_EQ(output.getWyre2Priority(false), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.inControl ? " in control" : ""));
        output.setACNPriority(static_cast<uint8_t>(c.stored));
        output.setWyre2Priority(static_cast<uint8_t>(c.stored));
        EXPECT_EQ(output.getACNPriority(c.inControl), c.acn);
        EXPECT_EQ(output.getWyre2Priority(c.inControl), c.wyre2);
    }
}

// The "CDI: " trace of a sending operation and the packet trace of a block.

#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/Dmp/CDMPLibrary.h"
#include "DmpFakes.h"
#include "../RecordingLogC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests run DMP operations on a CDMPEngine and compare the text its diagnostics write to a
// RecordingLogC with the expected lines. The fixture attaches the log and the fakes, and its Trace
// helper sets a level and flags, traces one operation and returns the log. Level and flags stay in
// the engine when another log is attached, so several tests attach an empty log to see the next
// operation alone. The last test goes through a CDMPLibrary instead, to show that its switches
// reach the engine inside it.
constexpr int32_t LEADER = static_cast<int32_t>(0x80000001u);
const CSessionID SESSION(LEADER, 2, SDT_PROTOCOL_DMP, 7);

class DmpDiagnosticsTest : public ::testing::Test {
protected:
    DmpDiagnosticsTest()
    {
        engine.Attach(&log, nullptr, &discovery, &sdt, nullptr);
        discovery.Add(CID::CIDFromText("AAAAAAAA-0000-0000-0000-000000000001"), LEADER);
        discovery.Add(CID::CIDFromText("BBBBBBBB-0000-0000-0000-000000000003"), 3);
        discovery.Add(CID::CIDFromText("CCCCCCCC-0000-0000-0000-000000000004"), 4);
    }
    // Returns everything the log holds, not just the lines of this call, so a second call in one
    // test would also return the first call's lines. The operation has a fixed session, member 3
    // and address 10.
    std::vector<std::string> Trace(uint32_t level, uint32_t flags, uint32_t length = 0, const uint8_t* data = nullptr)
    {
        engine.Diagnostics().SetDiagnosticLevel(level);
        engine.Diagnostics().StartDiagnostics(flags);
        engine.TraceOperation(DMP_SET_PROPERTY, SESSION, 3, CDMPAddress(10), length, data);
        return log.Texts();
    }

    RecordingLogC log;
    FakeDmpSdtC sdt;
    FakeDmpDiscoveryC discovery;
    // The engine reads this through the lambda at each call, so adding to it moves the engine's
    // clock. It stands before the engine so that it has its value should the clock be read during
    // construction.
    std::time_t now = 1000000;
    CDMPEngine engine{[this] { return now; }};
};

TEST_F(DmpDiagnosticsTest, LevelOneWritesTheTimeAndCommandCounts)
{
    // 3725 s is 1 × 3600 + 2 × 60 + 5, hence 1h:2m:5s.
    now += 3725;
    engine.Diagnostics().CountCommandSent(false);
    engine.Diagnostics().CountCommandSent(true);
    engine.Diagnostics().CountCommandSent(true);
    // The flags also include 0x20 and 0x10, which the later tests use for sessions and commands,
    // but at level 1 neither adds a line.
    EXPECT_EQ(Trace(1, 0x3F), (std::vector<std::string>{"CDI: Elapsed time(3725s): 1h:2m:5s",
                                                        "CDI: # single commands: sent 1  received 0",
                                                        "CDI: # multiple commands: sent 2  received 0"}));
    const std::vector<RecordingLogC::Line> lines = log.Lines();
    EXPECT_EQ(lines[0].level, 1);
    EXPECT_EQ(lines[0].category, 4u);
    EXPECT_EQ(lines[0].kind, 4u);
}

TEST_F(DmpDiagnosticsTest, SessionDumpListsTheMembersOfTheMessagesSession)
{
    EXPECT_EQ(Trace(3, 0x20), (std::vector<std::string>{"CDI: No sessions exist!"}));
    engine.AddLeaderSession(SESSION);
    // Member 4 goes in before member 3, yet the expected dump has 3 first: the order is that of
    // the handles, not of insertion.
    engine.AddMember(SESSION, 4);
    engine.AddMember(SESSION, 3);
    RecordingLogC fresh;
    engine.Attach(&fresh, nullptr, &discovery, &sdt, nullptr);
    // Level 3 and flag 0x20 still hold from the Trace call above; only the log has changed.
    engine.TraceOperation(DMP_GET_PROPERTY, SESSION, -1, CDMPAddress(10), 0, nullptr);
    EXPECT_EQ(fresh.Texts(), (std::vector<std::string>{"CDI: Session 0x80000001:7:2  members: ",
                                                      "    BBBBBBBB-0000-0000-0000-000000000003 (0x3)",
                                                      "    CCCCCCCC-0000-0000-0000-000000000004 (0x4)"}));
    // Level 2 writes no session lines, whatever the flags.
    RecordingLogC quiet;
    engine.Attach(&quiet, nullptr, &discovery, &sdt, nullptr);
    engine.Diagnostics().SetDiagnosticLevel(2);
    engine.TraceOperation(DMP_GET_PROPERTY, SESSION, -1, CDMPAddress(10), 0, nullptr);
    EXPECT_TRUE(quiet.Texts().empty());
}

TEST_F(DmpDiagnosticsTest, CommandDumpCutsLongData)
{
    const std::vector<uint8_t> data(300, 0xAB);
    // At three characters an octet, 300 octets would take 900 characters, so the line has to be
    // cut. It still gives the full length, 300, and ends in dots within 256 characters.
    const std::vector<std::string> lines = Trace(5, 0x10, 300, data.data());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("CDI: ", 0), 0u);
    EXPECT_NE(lines[0].find(" Command(2) Session(0x80000001:7:2) member(0x3) address(10)"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("CDI: --Data(300)[ ab ab ", 0), 0u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), "...");
    EXPECT_LE(lines[1].size(), 256u);

    RecordingLogC shortLog;
    engine.Attach(&shortLog, nullptr, &discovery, &sdt, nullptr);
    // Member -1 is written as an empty pair of brackets, and two octets fit, so the line closes
    // with a bracket instead of dots.
    engine.TraceOperation(DMP_SET_PROPERTY, SESSION, -1, CDMPAddress(10), 2, data.data());
    ASSERT_EQ(shortLog.Texts().size(), 2u);
    EXPECT_NE(shortLog.Texts()[0].find("member() address(10)"), std::string::npos);
    EXPECT_EQ(shortLog.Texts()[1], "CDI: --Data(2)[ ab ab ]");

    // Stopped: nothing at all.
    RecordingLogC stopped;
    engine.Attach(&stopped, nullptr, &discovery, &sdt, nullptr);
    engine.Diagnostics().StopDiagnostics();
    engine.TraceOperation(DMP_SET_PROPERTY, SESSION, 3, CDMPAddress(10), 2, data.data());
    EXPECT_TRUE(stopped.Texts().empty());
}

TEST_F(DmpDiagnosticsTest, PacketTraceWritesEachPduOnlyToAVerboseLog)
{
    engine.AddLeaderSession(SESSION);
    CDMPMember* packer = engine.FindSession(SESSION)->LeaderPacker();
    engine.Diagnostics().SetPacketTrace(true);
    // Both messages have the same destination and delivery, so they share one block, which leaves
    // only at the flush.
    auto sendTwo = [&] {
        packer->AddAddressMessage(3, CDMPAddress(10), DMP_GET_PROPERTY, SdtDelivery::RELIABLE);
        packer->AddAddressMessage(3, CDMPAddress(11), DMP_GET_PROPERTY, SdtDelivery::RELIABLE);
        packer->FlushBlock(false);
    };
    // Packet lines are written at level 3, so a log at level 2 takes none. The block is sent and
    // counted all the same.
    log.SetLevels(2, 0xFFFFFFFF, 0xFFFFFFFF);
    sendTwo();
    EXPECT_TRUE(log.Texts().empty());

    log.SetLevels(3, 0x04, 0x04);
    sendTwo();
    // The second message repeats the vector and header of the first, so it leaves them out: 3
    // octets instead of 5, with only the new address 0xb.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "--> Send Packet(AAAAAAAA-0000-0000-0000-000000000001...)[5][ 0x70 0x5 0x1 0x0 0xa ]",
                               "--> Send Packet(AAAAAAAA-0000-0000-0000-000000000001...)[3][ 0x10 0x3 0xb ]"}));
    EXPECT_EQ(log.Lines()[0].level, 3);

    log.SetLevels(5, 0x04, 0x01);  // the kind mask lacks bit 4
    sendTwo();
    EXPECT_EQ(log.Texts().size(), 2u);
    // Three sendTwo calls make three blocks, though only the second was traced.
    EXPECT_EQ(engine.Diagnostics().BlocksSent(), 3u);
}

TEST_F(DmpDiagnosticsTest, SwitchesThroughTheLibrary)
{
    // The library is never started here: the switches work on its engine without an SDT or a log.
    CDMPLibrary library(Platform::SystemClockC::Instance(), [this] { return now; });
    EXPECT_EQ(library.SetDiagnosticLevel(3), 0);
    EXPECT_EQ(library.StartDiagnostics(0x08), 0);
    library.SetPacketTrace(true);
    library.WithEngine([](CDMPEngine& engine) {
        EXPECT_EQ(engine.Diagnostics().Level(), 3u);
        EXPECT_EQ(engine.Diagnostics().Flags(), 0x08u);
        EXPECT_TRUE(engine.Diagnostics().TraceOn());
        EXPECT_TRUE(engine.Diagnostics().PacketTrace());
    });
    EXPECT_EQ(library.StopDiagnostics(), 0);
    library.WithEngine([](CDMPEngine& engine) { EXPECT_FALSE(engine.Diagnostics().TraceOn()); });
}

} // namespace

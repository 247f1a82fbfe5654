// The DMP library: start and shut-down, local components, the session
// tables and their packers, and received packets.

#include "Acn/Dmp/CDMPLibrary.h"
#include "DmpFakes.h"
#include "../RecordingLogC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The tests use a CDMPLibrary the way SDT and an application would: they start it, report sessions
// and members, create components, hand it packets and shut it down. The helpers look into the
// engine through WithEngine, either to inspect its sessions or to put a message in a chosen
// member's packer. In the results checked here, 0 is success, 1 a refusal or failure, and 3
// something that was not found. The last three tests are about threads: queries running beside
// creation, and packets that wait in a queue for the library lock.
constexpr int32_t LEADER = static_cast<int32_t>(0x80000001u);
const CSessionID SESSION(LEADER, 0, SDT_PROTOCOL_DMP, 7);
const CID COMPONENT = CID::CIDFromText("11111111-2222-3333-4444-555555555555");

// Serves only as an address to register and compare. It would not release a packet it was given,
// so it does not suit tests that deliver any.
class NullCallbackC : public IDMPCallback {
public:
    void OnDMPPackets(CSDTPacket*) override {}
};

class DmpLibraryTest : public ::testing::Test {
protected:
    DmpLibraryTest() { EXPECT_TRUE(library.Start(&log, nullptr, &discovery, &sdt, 0, -1)); }

    // The pointer is used after WithEngine has returned, so it holds only as long as the session
    // is not removed. Look it up again after a removal.
    CDMPSession* Session(const CSessionID& session = SESSION)
    {
        CDMPSession* found = nullptr;
        library.WithEngine([&](CDMPEngine& engine) { found = engine.FindSession(session); });
        return found;
    }
    size_t SessionCount()
    {
        size_t count = 0;
        library.WithEngine([&](CDMPEngine& engine) { count = engine.SessionCount(); });
        return count;
    }
    // Queues a GetProperty in the member's packer (false when it has none).
    bool Queue(int32_t member, uint32_t address)
    {
        bool queued = false;
        // The message is written by the member's own packer and addressed to the leader. It stays
        // there until a flush, so a test can check what becomes of it.
        library.WithEngine([&](CDMPEngine& engine) {
            CDMPSession* session = engine.FindSession(SESSION);
            CDMPMember* packer = session != nullptr ? session->FindMember(member) : nullptr;
            queued = packer != nullptr && packer->AddAddressMessage(LEADER, CDMPAddress(address), DMP_GET_PROPERTY,
                                                                    SdtDelivery::RELIABLE) == 0;
        });
        return queued;
    }

    RecordingLogC log;
    FakeDmpSdtC sdt;
    FakeDmpDiscoveryC discovery;
    CDMPLibrary library;
};

TEST_F(DmpLibraryTest, StartRegistersAsTheDmpHandlerAndShutdownEmptiesEverything)
{
    EXPECT_EQ(sdt.handlers[SDT_PROTOCOL_DMP], &library);
    library.AddLeaderSession(SESSION);
    library.AddMember(SESSION, 3);
    ASSERT_TRUE(Queue(3, 10));
    library.Shutdown();
    EXPECT_EQ(sdt.handlers[SDT_PROTOCOL_DMP], nullptr);
    EXPECT_EQ(SessionCount(), 0u);
    EXPECT_TRUE(sdt.Sent().empty());  // queued messages are dropped unsent
    library.Shutdown();               // a second shut-down changes nothing
}

TEST_F(DmpLibraryTest, SessionsAndMembers)
{
    // This has the leader and numbers of SESSION and differs only in its protocol.
    library.AddMemberSession(CSessionID(LEADER, 0, SDT_PROTOCOL_TEST, 7), 3);
    EXPECT_EQ(SessionCount(), 0u) << "a session of another protocol is ignored";

    library.AddLeaderSession(SESSION);
    CDMPSession* session = Session();
    ASSERT_NE(session, nullptr);
    CDMPMember* leaderPacker = session->LeaderPacker();
    ASSERT_NE(leaderPacker, nullptr);
    EXPECT_EQ(leaderPacker->Handle(), LEADER);
    // The limit is the fake's 1400 octets less 4.
    EXPECT_EQ(leaderPacker->MessageLimit(), 1396u);
    library.AddLeaderSession(SESSION);
    EXPECT_EQ(SessionCount(), 1u);
    // The same pointers as before show that the second call kept the session and its packer and
    // did not build new ones, which would have lost queued messages.
    EXPECT_EQ(Session(), session);
    EXPECT_EQ(session->LeaderPacker(), leaderPacker);

    library.AddMember(SESSION, 3);
    library.AddMember(CSessionID(LEADER, 0, SDT_PROTOCOL_DMP, 8), 3);  // unknown session: ignored
    EXPECT_EQ(library.IsMember(SESSION, 3), 0);
    EXPECT_EQ(library.IsMember(SESSION, 4), 3);
    EXPECT_EQ(library.IsMember(SESSION, -1), 3);
    EXPECT_EQ(SessionCount(), 1u);

    // RemoveMember keeps an emptied session; RemoveMemberSession does not.
    library.RemoveMember(SESSION, 3);
    EXPECT_EQ(SessionCount(), 1u);
    EXPECT_EQ(library.IsMember(SESSION, 3), 3);

    const CSessionID remote(5, 0, SDT_PROTOCOL_DMP, 2);
    // The first member creates the session and the second joins it. The leader is remote, so the
    // session has no leader packer.
    library.AddMemberSession(remote, 3);
    library.AddMemberSession(remote, 4);
    ASSERT_NE(Session(remote), nullptr);
    EXPECT_EQ(Session(remote)->LeaderPacker(), nullptr);
    library.RemoveMemberSession(remote, 3);
    EXPECT_NE(Session(remote), nullptr);
    // The first removal left one member and so the session. This one takes the last member, and
    // the session goes with it.
    library.RemoveMemberSession(remote, 4);
    EXPECT_EQ(Session(remote), nullptr);

    library.RemoveLeaderSession(SESSION);
    EXPECT_EQ(SessionCount(), 0u);
    library.RemoveLeaderSession(SESSION);  // unknown: nothing, no line
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(DmpLibraryTest, AMemberAddedTwiceKeepsItsPackerAndWhatItHolds)
{
    library.AddLeaderSession(SESSION);
    library.AddMember(SESSION, 3);
    ASSERT_TRUE(Queue(3, 10));
    // If either repeated call made a new packer, the queued message would be gone and the flush
    // below would send nothing.
    library.AddMember(SESSION, 3);
    library.AddMemberSession(SESSION, 3);
    ASSERT_EQ(library.Flush(SESSION, 3), 0);
    ASSERT_EQ(sdt.Sent().size(), 1u);
    EXPECT_EQ(sdt.Sent()[0].source, 3);
    // The first two octets hold the flags and the length 5. Then come the vector 1 for
    // GetProperty, the header 0 and the address 10.
    EXPECT_EQ(sdt.Sent()[0].bytes, (std::vector<uint8_t>{0x70, 0x05, 0x01, 0x00, 0x0A}));
}

TEST_F(DmpLibraryTest, AQueuedMessageIsLostWithItsMember)
{
    library.AddLeaderSession(SESSION);
    library.AddMember(SESSION, 3);
    ASSERT_TRUE(Queue(3, 10));
    library.RemoveMember(SESSION, 3);
    EXPECT_EQ(library.Flush(SESSION, 3), 3);
    EXPECT_TRUE(log.Contains("Flush cannot find component 0x3 in m_CompMap"));
    // The member comes back with an empty packer. Flushing that succeeds with 0 and sends nothing,
    // so the old message was not kept anywhere.
    library.AddMember(SESSION, 3);
    EXPECT_EQ(library.Flush(SESSION, 3), 0);
    EXPECT_TRUE(sdt.Sent().empty());
}

TEST_F(DmpLibraryTest, FlushAndSendBlock)
{
    EXPECT_EQ(library.Flush(SESSION, LEADER), 3);
    EXPECT_TRUE(log.Contains("Flush cannot find session 0x80000001:7 in m_SessionMap"));

    library.AddLeaderSession(SESSION);
    bool queued = false;
    library.WithEngine([&](CDMPEngine& engine) {
        queued = engine.FindSession(SESSION)->LeaderPacker()->AddAddressMessage(4, CDMPAddress(10), DMP_SUBSCRIBE,
                                                                               SdtDelivery::RELIABLE) == 0;
    });
    ASSERT_TRUE(queued);
    // The fake records a block before it refuses it, so the block can still be checked although
    // Flush returns 1.
    sdt.acceptSends = false;
    EXPECT_EQ(library.Flush(SESSION, LEADER), 1);
    ASSERT_EQ(sdt.Sent().size(), 1u);
    EXPECT_EQ(sdt.Sent()[0].destination, 4);
    EXPECT_TRUE(sdt.Sent()[0].flush);
    EXPECT_EQ(library.Flush(SESSION, LEADER), 0) << "the refused block is dropped; nothing is left";

    const uint8_t block[] = {0x70, 0x05, 0x01, 0x00, 0x0A};
    sdt.acceptSends = true;
    // A length of 0 succeeds without calling SDT: the number of recorded blocks stays at 1.
    EXPECT_EQ(library.SendBlock(SESSION, LEADER, 4, block, 0, {}), 0);
    EXPECT_EQ(sdt.Sent().size(), 1u);
    EXPECT_EQ(library.SendBlock(SESSION, LEADER, 4, block, 5, {SdtDelivery::UNRELIABLE, true}), 0);
    ASSERT_EQ(sdt.Sent().size(), 2u);
    EXPECT_EQ(sdt.Sent()[1].delivery, SdtDelivery::UNRELIABLE);
    sdt.acceptSends = false;
    EXPECT_EQ(library.SendBlock(SESSION, LEADER, 4, block, 5, {}), 1);
}

TEST_F(DmpLibraryTest, ComponentsAreCreatedOnEveryInterfaceOrOnNone)
{
    NullCallbackC callback;
    const int32_t interfaces[3] = {0, 1, 2};
    int32_t handle = 0;

    // With no interfaces the call fails before it reaches SDT. The count of two component calls
    // below includes none from here.
    EXPECT_EQ(library.CreateComponent(COMPONENT, {}, handle, interfaces, 0, &callback), 1);
    // Interface 0 is created and recorded, and interface 1 is refused without a record. The second
    // record is then the call that undoes the creation, and interface 2 is never tried.
    sdt.refuseInterface = 1;
    EXPECT_EQ(library.CreateComponent(COMPONENT, {}, handle, interfaces, 3, &callback), 1);
    ASSERT_EQ(sdt.componentCalls.size(), 2u);
    EXPECT_TRUE(sdt.componentCalls[0].create);
    EXPECT_FALSE(sdt.componentCalls[1].create);  // undone on every interface
    EXPECT_EQ(sdt.componentCalls[1].interfaceIndex, -1);
    EXPECT_EQ(sdt.componentCalls[1].protocol, SDT_PROTOCOL_DMP);
    EXPECT_FALSE(library.IsDMPComponent(sdt.nextHandle));

    sdt.refuseInterface = -2;
    sdt.componentCalls.clear();
    ASSERT_EQ(library.CreateComponent(COMPONENT, {}, handle, interfaces, 3, &callback), 0);
    EXPECT_EQ(handle, sdt.nextHandle);
    EXPECT_EQ(sdt.componentCalls.size(), 3u);
    EXPECT_TRUE(library.IsDMPComponent(handle));
    // IsDMPComponent goes by the handle and already says yes. IsLocalComponent starts from the CID
    // and needs discovery to turn it into a handle.
    EXPECT_FALSE(library.IsLocalComponent(COMPONENT)) << "discovery does not know the CID yet";
    discovery.Add(COMPONENT, handle);
    EXPECT_TRUE(library.IsLocalComponent(COMPONENT));
    IDMPCallback* stored = nullptr;
    library.WithEngine([&](CDMPEngine& engine) { stored = engine.Callback(handle); });
    EXPECT_EQ(stored, &callback);

    // Destroying it drops its packers from every session.
    library.AddLeaderSession(SESSION);
    library.AddMember(SESSION, handle);
    sdt.componentCalls.clear();
    // SDT gets one call for each interface listed, here two.
    EXPECT_EQ(library.DestroyComponent(handle, interfaces, 2), 0);
    EXPECT_EQ(sdt.componentCalls.size(), 2u);
    EXPECT_EQ(library.IsMember(SESSION, handle), 3);
    EXPECT_FALSE(library.IsDMPComponent(handle));

    sdt.componentCalls.clear();
    // The component is already gone, so the result is 3 and SDT is not called again.
    EXPECT_EQ(library.DestroyComponent(handle, interfaces, 3), 3);
    EXPECT_TRUE(sdt.componentCalls.empty());
}

TEST_F(DmpLibraryTest, ComponentQueriesRunBesideCreationWithoutTheLibraryLock)
{
    NullCallbackC callback;
    const int32_t interface0 = 0;
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    // The reader asks for a handle that the main thread keeps creating and destroying, so either
    // answer is right at any moment and the number seen is not checked. The point is that both run
    // at once.
    std::thread reader([&] {
        while (!done.load()) {
            if (library.IsDMPComponent(static_cast<int32_t>(0x80000010u)))
                ++seen;
        }
    });
    for (int32_t i = 0; i < 200; ++i) {
        int32_t handle = 0;
        // The handles go round in a cycle of 40, from 0x80000010 to 0x80000037, and every third
        // turn destroys the component it has just created.
        sdt.nextHandle = static_cast<int32_t>(0x80000010u + static_cast<uint32_t>(i % 40));
        library.CreateComponent(COMPONENT, {}, handle, &interface0, 1, &callback);
        if (i % 3 == 2)
            library.DestroyComponent(handle, &interface0, 1);
    }
    // This has to come before the join, since the reader loops until it is set.
    done = true;
    reader.join();
    // The handle comes up at turns 0, 40, 80, 120 and 160. Turn 80 destroys it, as 80 % 3 is 2,
    // but 120 creates it again and 160 leaves it in place, as 160 % 3 is 1.
    EXPECT_TRUE(library.IsDMPComponent(static_cast<int32_t>(0x80000010u)));
}

TEST_F(DmpLibraryTest, PacketsArriveWhileTheLibraryLockIsHeld)
{
    // SDT calls OnPackets with its own lock held while a DMP operation may
    // hold the DMP lock and wait for SDT's: OnPackets must only post.
    auto* entries = new CSDTPacketEntry[1];
    CSDTPacket packet(nullptr, 0, entries, 1);
    packet.AddRef(1);
    library.WithEngine([&](CDMPEngine&) {
        library.OnPackets(0, &packet);
        EXPECT_EQ(sdt.releasedPackets.load(), 0) << "handled only once the lock is free";
    });
    // Shutdown ends the queue thread, so whether the packet was handled or discarded, it has been
    // released by the time the count is checked. The entries can be deleted only after that.
    library.Shutdown();
    EXPECT_EQ(sdt.releasedPackets.load(), 1);
    delete[] entries;
}

TEST_F(DmpLibraryTest, ReceivedPacketsAreHandedBackOnce)
{
    // SDT takes one reference per handler before it calls them.
    auto* entries = new CSDTPacketEntry[1];
    CSDTPacket packet(nullptr, 0, entries, 1);
    packet.AddRef(1);
    library.OnPackets(0, &packet);
    // A packet another handler still holds goes back only with its last
    // reference.
    CSDTPacket shared(nullptr, 0, nullptr, 0);
    shared.AddRef(2);
    library.OnPackets(0, &shared);
    library.Shutdown();  // joins the queue thread and discards what is left
    EXPECT_EQ(sdt.releasedPackets.load(), 1);
    // AddRef(0) only reads the count: DMP gave back its one reference of the two, so the packet
    // did not go to SDT.
    EXPECT_EQ(shared.AddRef(0), 1);
    // The packet's count fell to 0 when it was handed back, so it needs a new reference before it
    // is passed in again.
    packet.AddRef(1);
    library.OnPackets(0, &packet);  // the stopped queue refuses: back at once
    EXPECT_EQ(sdt.releasedPackets.load(), 2);
    delete[] entries;
}

} // namespace

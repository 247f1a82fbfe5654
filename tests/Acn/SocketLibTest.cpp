// The socket library on real sockets, inside network namespaces that the
// tests make for themselves (see LinkedNamespaces.h).

#include "Acn/CSocketLib.h"
#include "Support/Network/LinkedNamespaces.h"
#include "Support/Network/NetNamespaceC.h"
#include "Support/ThreadMeeting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks how sockets are listed, bound, joined to groups, read by workers, closed and used for
// sending, mostly with datagrams that cross a link between two library instances. Stack a sends,
// and stack b's workers hand what arrives to a recording receiver, on which the test waits with a
// time limit. A thread must be inside a namespace when it starts a stack or creates a socket
// there; later calls by socket id are made from outside too. Receivers are kept until both stacks
// have stopped, because a worker may still call them.
constexpr uint32_t GROUP = 0xEFFF0009;  // 239.255.0.9
constexpr uint16_t ACN_PORT = 5568;

std::string Text(const CIPAddr& address)
{
    char text[CIPAddr::TEXT_SIZE];
    return address.ToString(text, true, true);
}

// Keeps what the workers hand over.
class RecordingReceiverC : public CSocketReceiver {
public:
    struct Datagram {
        int32_t socketId;
        CIPAddr sender;
        // A copy, because the library's buffer is given back before the test looks at the
        // datagram.
        std::string bytes;
    };

    // Must be the library whose sockets use this receiver, because Received gives the buffers back
    // to it.
    explicit RecordingReceiverC(CSocketLib& sockets) : m_sockets(sockets) {}

    // When set (before datagrams arrive), runs at the start of each Received.
    std::function<void(int32_t socketId, const CIPAddr& sender)> onReceived;

    // Called on a worker thread. The hook runs first and without the mutex, so it may block or
    // call the library while the test still reads the records. A datagram is therefore recorded
    // only after its hook has returned, and WaitFor cannot see it earlier.
    void Received(int32_t socketId, const CIPAddr& sender, uint8_t* buffer, uint32_t length) override
    {
        if (onReceived)
            onReceived(socketId, sender);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_datagrams.push_back({socketId, sender, std::string(reinterpret_cast<char*>(buffer), length)});
        }
        // The bytes were copied above; the buffer must not be read after this call.
        m_sockets.ReleaseBuffer(buffer, length);
        m_changed.notify_all();
    }
    void SocketClosed(int32_t socketId) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed.push_back(socketId);
        }
        m_changed.notify_all();
    }

    // Waits (bounded) until count datagrams have arrived; returns them all.
    std::vector<Datagram> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before sleeping, so datagrams that came earlier count at once.
        // After ten seconds the list is returned as it is, perhaps too short, so callers must
        // check its size.
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_datagrams.size() >= count; });
        return m_datagrams;
    }
    std::vector<int32_t> Closed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

private:
    CSocketLib& m_sockets;
    // Guards m_datagrams and m_closed, which the library's threads write and the test thread
    // reads.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Datagram> m_datagrams;
    std::vector<int32_t> m_closed;
};

// Sends text as one datagram without naming an interface. The final false keeps the socket open if
// the send fails, and an empty text makes an empty datagram.
void Send(CSocketLib& sockets, int32_t socketId, uint32_t address, uint16_t port, const std::string& text)
{
    sockets.SendTo(socketId, CIPAddr(-1, port, address), reinterpret_cast<const uint8_t*>(text.data()),
                   static_cast<uint32_t>(text.size()), false);
}

// Two stacks, one in each namespace.
class SocketLibLinked : public LinkedNamespaces {
protected:
    void SetUp() override
    {
        LinkedNamespaces::SetUp();
        // A skip or a fatal failure in the base only returns from the base's own SetUp, so it has
        // to be looked for here before the namespaces are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        {
            NetNamespaceC::EnterC inside(a);
            // Start lists the interfaces of the namespace the calling thread is in, hence the
            // separate scopes for a and b.
            ASSERT_TRUE(libA.Start(0));
        }
        {
            NetNamespaceC::EnterC inside(b);
            ASSERT_TRUE(libB.Start(0));
        }
        // With one interface on each side, the tests can use interface index 0 throughout.
        ASSERT_EQ(libA.GetInterfaceCount(), 1);
        ASSERT_EQ(libB.GetInterfaceCount(), 1);
        {
            NetNamespaceC::EnterC inside(a);
            uint16_t port = 0;
            // A null receiver makes a socket that no worker reads. Port 0 lets the system choose,
            // and the chosen port is written back; it is kept so that tests can check the sender's
            // address.
            ASSERT_TRUE(libA.CreateSocket(nullptr, 0, sendSocket, port, 1500, false));
            sendPort = port;
        }
    }
    void TearDown() override
    {
        // Both stacks must stop here. Members are destroyed in reverse order, so the receivers go
        // before the libraries, and a running worker could otherwise call a receiver that is gone.
        libA.Stop();
        libB.Stop();
    }

    // A receiving socket of stack b on port 5568.
    int32_t ReceivingSocket(CSocketReceiver* receiver, uint32_t bufferSize = 1500)
    {
        NetNamespaceC::EnterC inside(b);
        int32_t id = -1;
        uint16_t port = ACN_PORT;
        // On failure the test is marked as failed but goes on, and the caller gets the -1 set
        // above unless the call changed it.
        EXPECT_TRUE(libB.CreateSocket(receiver, 0, id, port, bufferSize, false));
        return id;
    }

    // A receiver that lives until the stacks have stopped (a late datagram
    // may still reach it while the test body ends).
    RecordingReceiverC& NewReceiver(CSocketLib& sockets)
    {
        // Each receiver is allocated on its own, so references handed out earlier stay valid when
        // the vector grows.
        receivers.push_back(std::make_unique<RecordingReceiverC>(sockets));
        return *receivers.back();
    }

    CSocketLib libA;
    CSocketLib libB;
    int32_t sendSocket = -1;
    uint16_t sendPort = 0;
    std::vector<std::unique_ptr<RecordingReceiverC>> receivers;
};

} // namespace

TEST(SocketLibInterfaces, ListsEachInterfaceWithMaskGatewayHardwareAndDefaultRoute)
{
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    NetNamespaceC space;
    // Both ends of the pair stay in this one namespace, which gives it two interfaces besides
    // loopback.
    ASSERT_TRUE(space.Run("ip link add va type veth peer name vb"));
    ASSERT_TRUE(space.Run("ip addr add 169.254.1.1/24 dev va"));
    ASSERT_TRUE(space.Run("ip addr add 169.254.2.1/24 dev vb"));
    ASSERT_TRUE(space.Run("ip link set va up && ip link set vb up"));
    // Only va gets a default route, so va should have a gateway and be the default interface,
    // while vb shows 0.0.0.0.
    ASSERT_TRUE(space.Run("ip route add default via 169.254.1.254 dev va"));

    CSocketLib sockets;
    {
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(sockets.Start(0));
    }
    ASSERT_EQ(sockets.GetInterfaceCount(), 2) << "loopback is not listed";
    std::vector<CNetworkInterfaceInfo> entries(2);
    sockets.GetInterfaces(entries.data());
    // The order of the list is not assumed: the two indexes are worked out from the adapter names.
    const int32_t va = std::strcmp(entries[0].adapterName, "va") == 0 ? 0 : 1;
    const int32_t vb = 1 - va;
    EXPECT_STREQ(entries[static_cast<size_t>(vb)].adapterName, "vb");
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(entries[static_cast<size_t>(i)].index, i);

    CNetworkInterfaceInfo entry;
    ASSERT_TRUE(sockets.GetInterface(va, entry));
    EXPECT_EQ(Text(entry.address), "169.254.1.1:0,-1");
    EXPECT_EQ(Text(entry.netmask), "255.255.255.0:0,-1");
    EXPECT_EQ(Text(entry.gateway), "169.254.1.254:0,-1");
    EXPECT_NE(std::vector<uint8_t>(entry.hardwareAddress, entry.hardwareAddress + 6), std::vector<uint8_t>(6, 0));
    ASSERT_TRUE(sockets.GetInterface(vb, entry));
    EXPECT_EQ(Text(entry.gateway), "0.0.0.0:0,-1");
    EXPECT_FALSE(sockets.GetInterface(5, entry));
    EXPECT_FALSE(sockets.GetInterface(-1, entry));
    EXPECT_EQ(sockets.GetDefaultInterface(), va);

    CIPAddr address;
    ASSERT_TRUE(sockets.GetInterfaceAddress(vb, address));
    EXPECT_EQ(Text(address), std::string("169.254.2.1:0,") + std::to_string(vb));

    // Set to the opposite of the expected answer, so the next check shows that the call writes it.
    bool usedDefault = true;
    EXPECT_EQ(sockets.FindInterface(CIPAddr::CIPAddrFromText("169.254.2.77"), usedDefault), vb);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(sockets.FindInterface(CIPAddr::CIPAddrFromText("10.1.2.3"), usedDefault), va);
    EXPECT_TRUE(usedDefault) << "no subnet matches: the default interface";

    NetNamespaceC::EnterC inside(space);
    int32_t id = -1;
    uint16_t port = 0;
    EXPECT_FALSE(sockets.CreateSocket(nullptr, 5, id, port, 1500, false)) << "interface 5 of 2";
    sockets.Stop();
    // Stop empties the interface list, so indexes obtained before it are no longer valid.
    EXPECT_EQ(sockets.GetInterfaceCount(), 0);
}

TEST(SocketLibInterfaces, StartFailsWithoutAnyInterface)
{
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    NetNamespaceC space;
    // A new namespace contains nothing but loopback, which the library does not list.
    NetNamespaceC::EnterC inside(space);
    CSocketLib sockets;
    EXPECT_FALSE(sockets.Start(0)) << "only loopback";
    // A failed start leaves no workers behind, and -1 stands for no default interface.
    EXPECT_EQ(sockets.GetWorkerCount(), 0);
    EXPECT_EQ(sockets.GetDefaultInterface(), -1);
}

TEST_F(SocketLibLinked, SystemChosenAndSharedPortsAreReportedWithTheInterface)
{
    NetNamespaceC::EnterC inside(b);
    int32_t first = -1, second = -1, chosen = -1;
    uint16_t port = ACN_PORT;
    ASSERT_TRUE(libB.CreateSocket(nullptr, 0, first, port, 1500, false));
    // The port argument is both input and output, so it is set again before each call.
    port = ACN_PORT;
    // The first socket is still bound to 5568, so this succeeds only if both sockets can share the
    // port.
    ASSERT_TRUE(libB.CreateSocket(nullptr, 0, second, port, 4000, true)) << "address reuse";
    EXPECT_NE(first, second);
    port = 0;
    ASSERT_TRUE(libB.CreateSocket(nullptr, 0, chosen, port, 1500, false));
    EXPECT_NE(port, 0);

    CIPAddr address;
    ASSERT_TRUE(libB.GetSocketAddress(chosen, address));
    EXPECT_EQ(Text(address), "169.254.77.2:" + std::to_string(port) + ",0");
    ASSERT_TRUE(libB.GetSocketInterfaceAddress(first, address));
    // The interface's address comes with port 0, whereas the socket's address above carries the
    // bound port.
    EXPECT_EQ(Text(address), "169.254.77.2:0,0");
    EXPECT_EQ(libB.GetSocketBufferSize(second), 4000u);
    // Zero means that no record has this id; later tests use it to see when a closed socket's
    // record is gone.
    EXPECT_EQ(libB.GetSocketBufferSize(999), 0u);
    EXPECT_FALSE(libB.GetSocketAddress(999, address));
}

TEST_F(SocketLibLinked, GroupsAreCountedPerSocketAndCappedAtEighteen)
{
    NetNamespaceC::EnterC inside(b);
    int32_t id = -1;
    uint16_t port = ACN_PORT;
    ASSERT_TRUE(libB.CreateSocket(nullptr, 0, id, port, 1500, false));
    const CIPAddr group(-1, ACN_PORT, GROUP);

    ASSERT_TRUE(libB.JoinGroup(id, group));
    // The socket counts its joins for each group, so this one needs its own leave, yet the system
    // sees a single membership.
    ASSERT_TRUE(libB.JoinGroup(id, group));
    EXPECT_EQ(GroupUsers(b, GROUP), 1) << "joining twice makes one system membership";
    bool stillJoined = false;
    EXPECT_TRUE(libB.LeaveGroup(id, group, stillJoined));
    EXPECT_TRUE(stillJoined);
    EXPECT_EQ(GroupUsers(b, GROUP), 1) << "one leave of two keeps the membership";
    EXPECT_TRUE(libB.LeaveGroup(id, group, stillJoined));
    EXPECT_FALSE(stillJoined);
    EXPECT_EQ(GroupUsers(b, GROUP), 0);

    const CIPAddr other(-1, ACN_PORT, GROUP + 1);
    ASSERT_TRUE(libB.JoinGroup(id, group));
    ASSERT_TRUE(libB.JoinGroup(id, other));
    // This was the only join of group, yet the flag comes back true: it tells whether the socket
    // holds any group at all, not whether it still holds this one.
    EXPECT_TRUE(libB.LeaveGroup(id, group, stillJoined));
    EXPECT_TRUE(stillJoined) << "the other group is still held";
    EXPECT_TRUE(libB.LeaveGroup(id, other, stillJoined));
    EXPECT_FALSE(stillJoined);

    // Takes the groups from GROUP to GROUP + 17. Both earlier groups were left above, so all 18
    // places are free at the start.
    for (uint32_t i = 0; i < 18; ++i)
        ASSERT_TRUE(libB.JoinGroup(id, CIPAddr(-1, ACN_PORT, GROUP + i))) << i;
    const CIPAddr nineteenth(-1, ACN_PORT, GROUP + 18);
    EXPECT_FALSE(libB.CanJoin(id, nineteenth));
    EXPECT_FALSE(libB.JoinGroup(id, nineteenth));
    EXPECT_EQ(GroupUsers(b, GROUP + 18), 0);
    // A group already held needs no new place, so the limit does not stop it.
    EXPECT_TRUE(libB.CanJoin(id, group));
    EXPECT_TRUE(libB.JoinGroup(id, group)) << "another join of one of the 18";

    EXPECT_FALSE(libB.JoinGroup(id, CIPAddr(-1, ACN_PORT, ADDRESS_A))) << "not a multicast address";
    EXPECT_FALSE(libB.JoinGroup(999, group));
    EXPECT_FALSE(libB.LeaveGroup(999, group, stillJoined));
    // The last successful leave set this to false, so the true was written by the failed call. A
    // false return must be checked before the flag is used.
    EXPECT_TRUE(stillJoined);

    // Closing the socket drops every membership it held.
    libB.DestroySocket(id);
    // GROUP had been joined twice by now, and closing drops the membership without any matching
    // leaves.
    EXPECT_EQ(GroupUsers(b, GROUP), 0);
    EXPECT_FALSE(libB.JoinGroup(id, group)) << "closed";
}

TEST_F(SocketLibLinked, WorkersDeliverJoinedGroupsOnlyAndNoEmptyDatagrams)
{
    RecordingReceiverC& receiver = NewReceiver(libB);
    RecordingReceiverC& neighbour = NewReceiver(libB);
    const int32_t id = ReceivingSocket(&receiver);
    ASSERT_TRUE(libB.JoinGroup(id, CIPAddr(-1, ACN_PORT, GROUP)));
    // Another socket on the same port joins another group: its datagrams
    // must not reach the first socket.
    const int32_t neighbourId = ReceivingSocket(&neighbour);
    // By default Linux may also give a socket groups that only another socket on the same port has
    // joined, so this join is what puts the separation to the test.
    ASSERT_TRUE(libB.JoinGroup(neighbourId, CIPAddr(-1, ACN_PORT, GROUP + 1)));

    Send(libA, sendSocket, GROUP, ACN_PORT, "first");
    Send(libA, sendSocket, GROUP, ACN_PORT, "");                  // empty: not delivered
    Send(libA, sendSocket, GROUP + 1, ACN_PORT, "not joined");    // the neighbour's group only
    Send(libA, sendSocket, GROUP, ACN_PORT, "last");

    // "last" is sent after the empty datagram and the neighbour's, so if either had been delivered
    // it would normally stand before "last" and spoil the checks below.
    const std::vector<RecordingReceiverC::Datagram> got = receiver.WaitFor(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].bytes, "first");
    EXPECT_EQ(got[1].bytes, "last");
    for (const auto& datagram : got) {
        EXPECT_EQ(datagram.socketId, id);
        EXPECT_EQ(Text(datagram.sender), "169.254.77.1:" + std::to_string(sendPort) + ",0");
    }
    EXPECT_TRUE(receiver.Closed().empty());
    const auto neighbours = neighbour.WaitFor(1);
    ASSERT_GE(neighbours.size(), 1u);
    EXPECT_EQ(neighbours[0].bytes, "not joined");
}

TEST_F(SocketLibLinked, DatagramLargerThanTheBufferIsDroppedAndTheSocketGoesOn)
{
    RecordingReceiverC& small = NewReceiver(libB);
    RecordingReceiverC& large = NewReceiver(libB);
    // The size asked for is 100, but the library receives into at least 1500 bytes, so the big
    // datagram has to exceed 1500 and not just 100.
    const int32_t smallId = ReceivingSocket(&small, 100);
    const int32_t largeId = ReceivingSocket(&large, 4000);
    ASSERT_TRUE(libB.JoinGroup(smallId, CIPAddr(-1, ACN_PORT, GROUP)));
    // Both sockets are bound to the same port and joined to the same group, so each gets its own
    // copy of every datagram.
    ASSERT_TRUE(libB.JoinGroup(largeId, CIPAddr(-1, ACN_PORT, GROUP)));

    const std::string big(2000, 'x');  // above the 1500-byte floor, below 4000
    Send(libA, sendSocket, GROUP, ACN_PORT, big);
    Send(libA, sendSocket, GROUP, ACN_PORT, "after");
    const auto gotLarge = large.WaitFor(2);
    ASSERT_EQ(gotLarge.size(), 2u);
    EXPECT_EQ(gotLarge[0].bytes, big);
    // The first datagram recorded here is already "after": the big one was neither cut short and
    // delivered nor taken as a reason to close the socket.
    const auto gotSmall = small.WaitFor(1);
    ASSERT_EQ(gotSmall.size(), 1u);
    EXPECT_EQ(gotSmall[0].bytes, "after");
    // One drop and not two, since the large socket had room for the same datagram.
    EXPECT_EQ(libB.GetOversizeDropCount(), 1u);
    EXPECT_TRUE(small.Closed().empty());
}

TEST_F(SocketLibLinked, FailedSendClosesTheSocketOnceAndTellsTheReceiverOnce)
{
    RecordingReceiverC& receiver = NewReceiver(libA);
    int32_t id = -1;
    {
        NetNamespaceC::EnterC inside(a);
        uint16_t port = 0;
        ASSERT_TRUE(libA.CreateSocket(&receiver, 0, id, port, 1500, false));
    }
    // A UDP length field holds at most 65535, so the system refuses this send at once and the
    // failure does not depend on the link.
    const std::vector<uint8_t> tooBig(70000, 0);  // larger than any UDP datagram
    const CIPAddr destination(-1, ACN_PORT, GROUP);
    libA.SendTo(id, destination, tooBig.data(), static_cast<uint32_t>(tooBig.size()), false);
    EXPECT_TRUE(receiver.Closed().empty()) << "without close on failure the socket stays";
    libA.SendTo(id, destination, tooBig.data(), static_cast<uint32_t>(tooBig.size()), true);
    // The socket is already closed here, so this second failure must not be reported again.
    libA.SendTo(id, destination, tooBig.data(), static_cast<uint32_t>(tooBig.size()), true);
    // Read without waiting: the receiver has been told by the time SendTo returns.
    EXPECT_EQ(receiver.Closed(), std::vector<int32_t>{id});
    EXPECT_FALSE(libA.JoinGroup(id, destination)) << "the socket is closed";
}

TEST_F(SocketLibLinked, DestroyedReceivingSocketIsDeletedByItsWorkerAndHearsNothingMore)
{
    RecordingReceiverC& receiver = NewReceiver(libB);
    const int32_t id = ReceivingSocket(&receiver);
    ASSERT_TRUE(libB.JoinGroup(id, CIPAddr(-1, ACN_PORT, GROUP)));
    Send(libA, sendSocket, GROUP, ACN_PORT, "before");
    ASSERT_EQ(receiver.WaitFor(1).size(), 1u);

    // This closes the socket but leaves its record to the worker, whose receive then fails and
    // deletes it. That happens on another thread, hence the bounded wait below.
    libB.DestroySocket(id);
    EXPECT_TRUE(WaitUntil([&] { return libB.GetSocketBufferSize(id) == 0; }))
        << "the failed receive deletes the closed record";

    RecordingReceiverC& next = NewReceiver(libB);
    const int32_t nextId = ReceivingSocket(&next);
    // The new socket gets a new id although the old record is gone, so a stale id does not lead to
    // the new socket.
    EXPECT_NE(nextId, id);
    ASSERT_TRUE(libB.JoinGroup(nextId, CIPAddr(-1, ACN_PORT, GROUP)));
    Send(libA, sendSocket, GROUP, ACN_PORT, "after");
    ASSERT_EQ(next.WaitFor(1).size(), 1u);
    // One datagram is already recorded, so this returns at once. "after" has reached the new
    // socket by now, and a second entry here would mean that the old one was still being served.
    EXPECT_EQ(receiver.WaitFor(1).size(), 1u) << "nothing reaches the destroyed socket's receiver";
    EXPECT_TRUE(receiver.Closed().empty()) << "destroying does not tell the receiver";
}

TEST_F(SocketLibLinked, ReceiveNowReadsASendOnlySocketAndDestroyEndsAWaitingReceive)
{
    int32_t id = -1;
    {
        NetNamespaceC::EnterC inside(b);
        uint16_t port = ACN_PORT;
        // Without a receiver no worker reads this socket, so the test can take the datagrams
        // itself through ReceiveNow.
        ASSERT_TRUE(libB.CreateSocket(nullptr, 0, id, port, 1500, true));
    }
    ASSERT_TRUE(libB.JoinGroup(id, CIPAddr(-1, ACN_PORT, GROUP)));
    Send(libA, sendSocket, GROUP, ACN_PORT, "");
    Send(libA, sendSocket, GROUP, ACN_PORT, "hello");

    uint8_t buffer[1500];
    CIPAddr sender;
    // Unlike the workers, ReceiveNow does report an empty datagram, so 0 is a valid length and
    // only -1 means failure.
    EXPECT_EQ(libB.ReceiveNow(id, sender, buffer, sizeof buffer), 0) << "the empty datagram";
    ASSERT_EQ(libB.ReceiveNow(id, sender, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "hello");
    EXPECT_EQ(Text(sender), "169.254.77.1:" + std::to_string(sendPort) + ",0");

    // Starts as a value that is neither a failure nor an empty datagram, so the check below shows
    // that the thread set it. It is read only after the join.
    int32_t result = 1;
    std::thread waiting([&] {
        // The thread has its own buffer and sender address, because the test thread goes on using
        // the outer ones.
        uint8_t own[1500];
        CIPAddr from;
        result = libB.ReceiveNow(id, from, own, sizeof own);
    });
    // Whether the receive is already blocked or not, destroying ends it.
    libB.DestroySocket(id);
    // If destroying did not wake the blocked receive, the test would hang here.
    waiting.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(libB.ReceiveNow(id, sender, buffer, sizeof buffer), -1);
    // There is no worker to delete the record, so the first destroy only closes the socket and the
    // second removes the record.
    EXPECT_EQ(libB.GetSocketBufferSize(id), 1500u) << "a send-only record waits for a second destroy";
    libB.DestroySocket(id);
    EXPECT_EQ(libB.GetSocketBufferSize(id), 0u);
}

TEST_F(SocketLibLinked, GatheredSendJoinsTheChainIntoOneUnicastDatagram)
{
    RecordingReceiverC& receiver = NewReceiver(libB);
    const int32_t id = ReceivingSocket(&receiver);
    const uint8_t one[] = {'a', 'b'};
    const uint8_t two[] = {'c'};
    const uint8_t three[] = {'d', 'e', 'f'};
    // Built from last to first because each link points to the next. The pieces of 2, 1 and 3
    // bytes arrive as one datagram of 6 bytes, "abcdef".
    CSendBufferLink third{three, 3, nullptr};
    CSendBufferLink second{two, 1, &third};
    CSendBufferLink first{one, 2, &second};
    // Sent to b's own address, so the receiving socket needs no group join.
    libA.SendGathered(sendSocket, CIPAddr(-1, ACN_PORT, ADDRESS_B), &first, false);
    const auto got = receiver.WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].socketId, id);
    EXPECT_EQ(got[0].bytes, "abcdef");
}

TEST_F(SocketLibLinked, ReceiverRepliesFromItsCallbackWhileAnotherThreadCreatesAndDestroysSockets)
{
    constexpr int ROUNDS = 20;
    // a's socket that asks and hears the replies.
    RecordingReceiverC& asker = NewReceiver(libA);
    int32_t askId = -1;
    {
        NetNamespaceC::EnterC inside(a);
        uint16_t port = 0;
        ASSERT_TRUE(libA.CreateSocket(&asker, 0, askId, port, 1500, false));
    }
    std::mutex mutex;
    std::condition_variable progressed;
    int churned = 0;
    bool stuck = false;
    AcnTest::LatchC replying;
    // b's receiver replies from inside its callback, once per round of the
    // other thread's socket churn (which needs the table's write lock).
    RecordingReceiverC& replier = NewReceiver(libB);
    // Runs on b's worker thread. After reply number round it waits until the other thread has
    // finished more than round rounds: after reply 0 it needs churned to be 1. The callback can
    // therefore finish only if sockets can be created and destroyed while it runs.
    replier.onReceived = [&](int32_t socketId, const CIPAddr& sender) {
        for (int round = 0; round < ROUNDS; ++round) {
            Send(libB, socketId, sender.GetIPv4(), sender.GetPort(), "reply " + std::to_string(round));
            replying.Open();
            std::unique_lock<std::mutex> lock(mutex);
            // The time limit turns a deadlock into a failed check: the callback gives up and
            // returns, which lets the other thread go on.
            if (!progressed.wait_for(lock, std::chrono::seconds(10), [&] { return churned > round; })) {
                stuck = true;  // the churn waits for this callback to leave the library
                return;
            }
        }
    };
    const int32_t replyId = ReceivingSocket(&replier);
    std::thread churn([&] {
        // Waits for the first reply, so the callback is certainly running when the first socket is
        // created.
        if (!replying.Wait())
            return;
        NetNamespaceC::EnterC inside(b);
        for (int round = 0; round < ROUNDS; ++round) {
            int32_t id = -1;
            uint16_t port = 0;
            EXPECT_TRUE(libB.CreateSocket(nullptr, 0, id, port, 1500, round % 2 == 0));
            libB.DestroySocket(id);
            // These sockets have no receiver, so the second destroy is needed to remove the
            // record.
            libB.DestroySocket(id);
            // Held to the end of the round, so the counter changes under the same mutex as the
            // callback's check and no wake-up is lost.
            std::lock_guard<std::mutex> lock(mutex);
            ++churned;
            progressed.notify_all();
        }
    });
    Send(libA, askId, ADDRESS_B, ACN_PORT, "ask");
    churn.join();
    EXPECT_FALSE(stuck);
    EXPECT_EQ(asker.WaitFor(ROUNDS).size(), static_cast<size_t>(ROUNDS));
    // The question is recorded only after the hook has returned, so this also waits for the
    // callback to end.
    EXPECT_EQ(replier.WaitFor(1).at(0).socketId, replyId);
}

TEST_F(SocketLibLinked, CallbackMayDestroyItsOwnSocketAndADestroyElsewhereWaitsForTheCall)
{
    const CIPAddr group(-1, ACN_PORT, GROUP);
    // A receiver that ends its own socket and opens another from its callback.
    RecordingReceiverC& selfEnding = NewReceiver(libB);
    // Written on the worker thread and read by the test thread.
    std::atomic<int32_t> opened{-1};
    selfEnding.onReceived = [&](int32_t socketId, const CIPAddr&) {
        // Called from the socket's own callback, this must not wait for that callback to finish,
        // or the worker would wait for itself.
        libB.DestroySocket(socketId);
        int32_t id = -1;
        uint16_t port = 0;
        if (libB.CreateSocket(nullptr, 0, id, port, 1500, true))
            opened = id;
    };
    const int32_t selfId = ReceivingSocket(&selfEnding);
    ASSERT_TRUE(libB.JoinGroup(selfId, group));
    Send(libA, sendSocket, GROUP, ACN_PORT, "end yourself");
    // Received continues after the hook, so the datagram is recorded and its buffer given back
    // although the socket is already closed.
    ASSERT_EQ(selfEnding.WaitFor(1).size(), 1u);
    EXPECT_TRUE(WaitUntil([&] { return libB.GetSocketBufferSize(selfId) == 0; })) << "deleted by its worker";
    // The new id must be higher than the old one, which also fails if no socket was created and
    // the value is still -1.
    EXPECT_GT(opened.load(), selfId);

    // Another thread's destroy returns only after the running callback.
    RecordingReceiverC& slow = NewReceiver(libB);
    // entered tells the test that the callback is running, and release keeps it there until the
    // test has looked at the destroy.
    AcnTest::LatchC entered, release;
    std::atomic<bool> callbackDone{false};
    slow.onReceived = [&](int32_t, const CIPAddr&) {
        entered.Open();
        EXPECT_TRUE(release.Wait());
        callbackDone = true;
    };
    const int32_t slowId = ReceivingSocket(&slow);
    ASSERT_TRUE(libB.JoinGroup(slowId, group));
    Send(libA, sendSocket, GROUP, ACN_PORT, "hold on");
    ASSERT_TRUE(entered.Wait());
    // Stays -1 until the destroy returns, then becomes 1 if the callback had finished by then and
    // 0 if it had not.
    std::atomic<int> doneAtReturn{-1};
    std::thread destroyer([&] {
        libB.DestroySocket(slowId);
        doneAtReturn = callbackDone.load() ? 1 : 0;
    });
    // Closed: the destroy is past its locked part and must now wait.
    EXPECT_TRUE(WaitUntil([&] { return !libB.CanJoin(slowId, group); }));
    // The callback is still held by release, so a value other than -1 would mean that the destroy
    // returned too early.
    EXPECT_EQ(doneAtReturn.load(), -1);
    release.Open();
    destroyer.join();
    EXPECT_EQ(doneAtReturn.load(), 1);
}

TEST_F(SocketLibLinked, SendsOnAChokedLinkAreDroppedAndCountedInsteadOfBlocking)
{
    // A link slower than a modem, with a queue long enough to hold whatever
    // the socket's send buffer lets through: the buffer fills and stays full.
    ASSERT_TRUE(a.Run("tc qdisc add dev veth0 root tbf rate 64kbit burst 2kb limit 10mb"));
    RecordingReceiverC& receiver = NewReceiver(libA);
    int32_t id = -1;
    {
        NetNamespaceC::EnterC inside(a);
        uint16_t port = 0;
        ASSERT_TRUE(libA.CreateSocket(&receiver, 0, id, port, 1500, false));
    }
    const std::vector<uint8_t> payload(1000, 0x5A);
    // All 100 entries point to the same 1000 bytes, so payload must outlive the sending thread.
    std::vector<CSocketLib::DatagramC> batch(100, {CIPAddr(-1, ACN_PORT, GROUP), payload.data(), 1000});
    CSocketLib::SendCountsC total;
    AcnTest::LatchC done;
    // The sends run on their own thread so that the test can notice a blocked one after 20
    // seconds, instead of hanging with it.
    std::thread sender([&] {
        for (int pass = 0; pass < 20; ++pass) {
            const CSocketLib::SendCountsC counts = libA.SendMany(id, batch.data(), 100);
            total.sent += counts.sent;
            total.dropped += counts.dropped;
            total.failed += counts.failed;
            // Asks for the socket to be closed on failure, so the checks below also show that a
            // lack of room is not treated as one. This datagram is left out of total.
            libA.SendTo(id, CIPAddr(-1, ACN_PORT, GROUP), payload.data(), 1000, true);
        }
        done.Open();
    });
    const bool finished = done.Wait(std::chrono::seconds(20));
    EXPECT_TRUE(finished) << "a send blocked";
    if (!finished)
        a.Run("tc qdisc del dev veth0 root");  // frees the queue, so that a blocked send returns
    sender.join();

    EXPECT_GT(total.sent, 0u);
    EXPECT_GT(total.dropped, 1000u) << "most of 2000 datagrams find no room";
    // 20 passes of 100 datagrams make 2000, and each is counted once, as sent or as dropped.
    EXPECT_EQ(total.sent + total.dropped, 2000u);
    EXPECT_EQ(total.failed, 0u);
    EXPECT_EQ(libA.GetSendFailureCount(), 0u);
    // At least, not equal: the library's own count also includes the single sends that found no
    // room.
    EXPECT_GE(libA.GetSendDropCount(), total.dropped);
    EXPECT_TRUE(receiver.Closed().empty()) << "no room is no failure: the socket stays open";
    EXPECT_TRUE(libA.CanJoin(id, CIPAddr(-1, ACN_PORT, GROUP)));
}

TEST_F(SocketLibLinked, SendManyDeliversInOrderAndCountsWhatFails)
{
    RecordingReceiverC& receiver = NewReceiver(libB);
    const int32_t id = ReceivingSocket(&receiver);
    ASSERT_TRUE(libB.JoinGroup(id, CIPAddr(-1, ACN_PORT, GROUP)));
    std::vector<std::string> texts;
    std::vector<CSocketLib::DatagramC> batch;
    for (int i = 0; i < 150; ++i)  // more than one system call's worth
        texts.push_back("datagram " + std::to_string(i));
    const std::vector<uint8_t> tooBig(70000, 0);
    // The batch keeps bare pointers into texts, so all the strings must be in place first. A
    // growing vector moves its strings, and short ones usually hold their bytes inside the object
    // itself.
    for (int i = 0; i < 150; ++i) {
        batch.push_back({CIPAddr(-1, ACN_PORT, GROUP), reinterpret_cast<const uint8_t*>(texts[i].data()),
                         static_cast<uint32_t>(texts[i].size())});
        // Goes in right after "datagram 70", which makes a batch of 151 entries. The 79 texts
        // behind it must still be sent.
        if (i == 70)
            batch.push_back({CIPAddr(-1, ACN_PORT, GROUP), tooBig.data(), 70000});  // refused, then go on
    }
    const CSocketLib::SendCountsC counts = libA.SendMany(sendSocket, batch.data(), static_cast<uint32_t>(batch.size()));
    EXPECT_EQ(counts.sent, 150u);
    EXPECT_EQ(counts.failed, 1u);
    // The system's error for a message that is too long, kept from the one refused entry.
    EXPECT_EQ(counts.lastError, EMSGSIZE);
    const auto got = receiver.WaitFor(150);
    ASSERT_EQ(got.size(), 150u);
    // Compared by position, so a lost, repeated or swapped datagram shows up as a mismatch.
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].bytes, texts[i]);

    // The count covers all three entries given and not just one failed call, so the counts still
    // add up to the size of the batch.
    const CSocketLib::SendCountsC unknown = libA.SendMany(999, batch.data(), 3);
    EXPECT_EQ(unknown.failed, 3u) << "an unknown socket fails the batch";
}

// Two whole stacks (socket library, multicast allocator, discovery over
// SLP, SDT and a protocol handler of the test's), each in a network
// namespace of its own: they find each other, A leads a session and adds
// B, data goes both ways, A removes B, B leaves, and B falls silent. A
// capture of the link decoded by tshark's ACN dissector shows the
// handshake in its order.

#include "Support/Network/ChildProcessC.h"
#include "Support/Network/SlpLinkedNamespaces.h"
#include "Support/Network/TsharkDecoder.h"
#include "Acn/CSocketLib.h"
#include "Acn/Discovery/Discovery.h"
#include "Acn/MulticastAlloc.h"
#include "Acn/Sdt/SdtDiscoveryAdapter.h"
#include "Platform/UdpSocketC.h"
#include "SdtStackPairC.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <net/if.h>

#include <fstream>
#include <thread>

namespace {

// Runs two complete protocol stacks against each other and checks one session's life from both
// ends. StartStack brings a stack up inside its own network namespace. Once discovery has paired
// the two, the test alternates between an SDT call on one side and Drive, which keeps both SDT
// libraries running until the listeners, the handlers or SDT's own state show the effect. The
// steps build on each other, since each re-adding of B relies on the previous departure having
// finished. At the end the captured packets, reduced to tagged lines, are compared with the
// expected handshake.
const CID CID_A = CID::CIDFromText("A0A0A0A0-1111-2222-3333-444444444444");
const CID CID_B = CID::CIDFromText("B0B0B0B0-1111-2222-3333-444444444444");

// Holds one side of the conversation. Members are destroyed in reverse order of declaration, so
// the listener and handler go before sdt. The destructor body therefore stops sdt first, while the
// objects it was given pointers to still exist.
struct NetworkStackC {
    explicit NetworkStackC(const char* name) : name(name) {}
    ~NetworkStackC()
    {
        // Stops from the top layer down: SDT was started with pointers to the discovery adapter,
        // the allocator and the sockets, and both discovery and the allocator were started on the
        // sockets.
        sdt.Stop();
        // Still null when StartStack gave up before it created the discovery object.
        if (discovery != nullptr)
            discovery->Stop();
        multicast.Stop();
        sockets.Stop();
    }

    std::string name;
    // Time for discovery moves only when the test calls Advance, whereas Drive measures its limits
    // on the real steady clock.
    Platform::FakeClockC discoveryClock{7000};
    CSocketLib sockets;
    MulticastAlloc multicast;
    RecordingLogC log;
    std::unique_ptr<Discovery> discovery;
    std::unique_ptr<SdtDiscoveryAdapter> adapter;
    CSDT sdt;
    AnsweringListenerC listener;
    CollectingHandlerC handler;
    // These three stay -1 until known: StartStack fills the interface and the component, and the
    // peer handle comes from discovery once the other side has been found.
    int32_t interfaceIndex = -1;
    int32_t component = -1;
    int32_t peer = -1;
};

class SdtSessionsLinked : public SlpLinkedNamespaces {
protected:
    // Starts the layers bottom up, each receiving pointers to those below. A failed ASSERT returns
    // from this helper alone, so the caller has to check HasFatalFailure before going on.
    void StartStack(NetworkStackC& stack, NetNamespaceC& space, const CID& cid, uint32_t address)
    {
        // Held for the whole function, because a socket belongs to the namespace its creating
        // thread is in at that moment.
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(stack.sockets.Start(0));
        bool usedDefault = false;
        stack.interfaceIndex = stack.sockets.FindInterface(CIPAddr(-1, 0, address), usedDefault);
        ASSERT_GE(stack.interfaceIndex, 0);
        ASSERT_TRUE(stack.multicast.Start(&stack.log, &stack.sockets, 0, 0));
        stack.discovery = std::make_unique<Discovery>(stack.discoveryClock);
        ASSERT_TRUE(stack.discovery->Start(&stack.log, nullptr, &stack.sockets, nullptr, 0, "ACN-DEFAULT",
                                           DiscoverySearchMode::FULL, true, 0, -1));
        stack.adapter = std::make_unique<SdtDiscoveryAdapter>(*stack.discovery);
        SdtStartOptions options;
        options.log = &stack.log;
        options.multicast = &stack.multicast;
        options.discovery = stack.adapter.get();
        options.sockets = &stack.sockets;
        // Points at the single index as an array of one, matching the count of 1 below.
        options.interfaces = &stack.interfaceIndex;
        options.interfaceCount = 1;
        ASSERT_TRUE(stack.sdt.Start(options));
        stack.listener.sdt = &stack.sdt;
        // Makes B answer A's RemoveMember by leaving, which the removal step of the test waits
        // for.
        stack.listener.leaveOnDisconnect = true;
        stack.handler.sdt = &stack.sdt;
        // Listener and handler are in place before the component exists, so no call about it can
        // come too early.
        stack.sdt.SetSessionListener(&stack.listener, 1);
        stack.sdt.SetProtocolHandler(SDT_PROTOCOL_TEST, &stack.handler);
        TestDiscoveryRecord record;
        std::snprintf(record.fctn, sizeof record.fctn, "%s", stack.name.c_str());
        ASSERT_TRUE(stack.sdt.CreateComponent(cid, stack.interfaceIndex, SDT_PROTOCOL_TEST, &record, stack.component));
    }

    // Ticks both libraries every 20 ms (asking every led session for ACKs
    // every 4 s) and runs the listeners' answers, until done holds. Each
    // stack's calls run in its namespace, as they may make sockets.
    bool Drive(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        // The condition is tested before the deadline and before any work. If it already holds,
        // Drive returns true without a single tick, so a condition left true by an earlier step
        // would wait for nothing.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            for (NetworkStackC* stack : {&stackA, &stackB}) {
                // A library call may make a socket: in the stack's namespace.
                NetNamespaceC::EnterC inside(stack == &stackA ? a : b);
                stack->listener.RunActions();
                if (std::chrono::steady_clock::now() > m_nextAcks)
                    for (const CSessionID& session : stack->listener.Led())
                        stack->sdt.RequestAcks(nullptr, 0, session);
                stack->sdt.Tick();
            }
            // Moved on only after both stacks had their turn. Inside the loop, A's turn would push
            // the time 4 s ahead and B would then find nothing due.
            if (std::chrono::steady_clock::now() > m_nextAcks)
                m_nextAcks = std::chrono::steady_clock::now() + std::chrono::seconds(4);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    static bool Has(AnsweringListenerC& listener, const std::string& call)
    {
        // Keeps the list in a local variable so that begin and end belong to the same container.
        // The match is on the whole text, and a call stays findable until Take empties the record.
        const std::vector<std::string> calls = listener.Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Declared before the stacks and therefore destroyed after them.
    TempVekRoot root;
    NetworkStackC stackA{"Console A"};
    NetworkStackC stackB{"Console B"};

private:
    std::chrono::steady_clock::time_point m_nextAcks = std::chrono::steady_clock::now();
};

// The SDT vectors and associations tshark showed, one entry per line, each
// tagged with the side that sent it ("A:SDT Vector: Join (4)").
std::vector<std::string> CapturedSdtLines(const std::string& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    std::string side;
    for (std::string line; std::getline(in, line);) {
        // Strips the indentation of the decoded tree, so the prefix tests below work at any
        // nesting depth.
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        line = line.substr(first);
        if (line.rfind("Internet Protocol Version 4, Src: ", 0) == 0)
            side = line.find("Src: 169.254.77.1,") != std::string::npos ? "A:" : "B:";
        else if (line.rfind("SDT Vector: ", 0) == 0 || line.rfind("Association: ", 0) == 0 ||
                 line.rfind("Reason Code: ", 0) == 0)
            lines.push_back(side + line);
    }
    return lines;
}

// Gives decimal and four-digit hex as in the decoded lines: 40 becomes "40 (0x0028)". The longest
// result, "65535 (0xffff)", fits the buffer easily.
std::string Number16(uint16_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u (0x%04x)", value, value);
    return text;
}

} // namespace

TEST_F(SdtSessionsLinked, SessionsBetweenTwoConsolesAsTheWireShowsThem)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    const std::string capture = root.Path() + "/sdt.txt";
    ChildProcessC tshark;
    // The capture runs before either stack starts, so the first JOIN cannot be missed.
    const std::string why = StartCapture(tshark, "udp and not port 427 and not port 428 or udp port 9", capture);
    ASSERT_TRUE(why.empty()) << why;

    StartStack(stackA, a, CID_A, ADDRESS_A);
    StartStack(stackB, b, CID_B, ADDRESS_B);
    ASSERT_FALSE(HasFatalFailure());
    for (NetworkStackC* stack : {&stackA, &stackB}) {
        // Drive ticks SDT only, so discovery gets its push here, after its fake clock has moved
        // on.
        stack->discoveryClock.Advance(201);
        stack->discovery->Tick();
    }
    const uint16_t protocols[] = {SDT_PROTOCOL_TEST};
    // The order matters: && evaluates left to right, so FindHandle has filled in each peer before
    // FindAddress uses it.
    ASSERT_TRUE(WaitUntil([&] {
        CIPAddr address;
        return stackA.discovery->FindHandle(CID_B, stackA.peer) && stackB.discovery->FindHandle(CID_A, stackB.peer) &&
               stackA.discovery->FindAddress(stackA.peer, stackA.interfaceIndex, protocols, 1, address) &&
               stackB.discovery->FindAddress(stackB.peer, stackB.interfaceIndex, protocols, 1, address);
    })) << "the consoles did not find each other";

    // A leads a session on a group and adds B.
    SdtSessionOptions options;
    options.addressMode = 1;
    options.params = {5, false, 20, 0, 50};
    options.shareable = true;
    CSessionID session;
    ASSERT_TRUE(stackA.sdt.CreateSession(stackA.component, stackA.interfaceIndex, SDT_PROTOCOL_TEST, session, options));
    const std::string number = std::to_string(session.Number());
    // Success here only means the handshake was begun; the listener's "connected" call reports its
    // end.
    ASSERT_TRUE(stackA.sdt.AddMember(stackA.peer, session));
    ASSERT_TRUE(Drive([&] { return Has(stackA.listener, "connected " + number); }))
        << "A saw: " << testing::PrintToString(stackA.listener.Calls())
        << "; B saw: " << testing::PrintToString(stackB.listener.Calls()) << "\nA logged "
        << testing::PrintToString(stackA.log.Texts()) << "\nB logged " << testing::PrintToString(stackB.log.Texts())
        << "\ncapture " << testing::PrintToString(CapturedSdtLines(capture));
    // The same session as B names it: the leader is B's handle for A and the interface is B's own
    // index, while the number is the one A allocated.
    const CSessionID atB(stackB.peer, stackB.interfaceIndex, SDT_PROTOCOL_TEST, session.Number());
    ASSERT_TRUE(stackB.sdt.IsConnected(stackB.component, atB));

    // Data both ways.
    const uint8_t down[] = {'d', 'o', 'w', 'n'};
    const uint8_t up[] = {'u', 'p'};
    SdtSendOptions flush;
    flush.flushAfter = true;
    ASSERT_TRUE(stackA.sdt.Send(stackA.component, session, -1, down, sizeof down, flush));
    ASSERT_TRUE(stackB.sdt.Send(stackB.component, atB, -1, up, sizeof up, flush));
    // Waits for both directions at once, as the at(0) calls below would throw on an empty list.
    ASSERT_TRUE(Drive([&] { return !stackA.handler.Packets().empty() && !stackB.handler.Packets().empty(); }));
    const CollectingHandlerC::Entry atBEntry = stackB.handler.Packets().at(0).at(0);
    EXPECT_EQ(atBEntry.session, atB);
    EXPECT_EQ(atBEntry.data, std::vector<uint8_t>(down, down + sizeof down));
    const CollectingHandlerC::Entry atAEntry = stackA.handler.Packets().at(0).at(0);
    EXPECT_EQ(atAEntry.session, session);
    EXPECT_EQ(atAEntry.data, std::vector<uint8_t>(up, up + sizeof up));

    // A removes B (B's listener then leaves the session).
    stackA.sdt.RemoveMember(stackA.peer, session);
    // B's departure shows in two stages: first the session is no longer connected, then the
    // backlog of -1 shows that B is no longer a member of the channel.
    ASSERT_TRUE(Drive([&] { return !stackB.sdt.IsConnected(stackB.component, atB); }));
    ASSERT_TRUE(Drive([&] { return stackB.sdt.GetMemberBacklog(stackB.component, atB) == -1; }))
        << "B's member leaves A's channel";

    // Added again, B leaves by itself.
    stackA.listener.Take();
    ASSERT_TRUE(stackA.sdt.AddMember(stackA.peer, session));
    ASSERT_TRUE(Drive([&] { return Has(stackA.listener, "connected " + number); }));
    // A hears of this twice: "left" with the 5 given here when B disconnects, then "left" with 6
    // when B leaves the channel.
    stackB.sdt.LeaveSession(stackB.component, atB, 5);
    ASSERT_TRUE(Drive([&] { return Has(stackA.listener, "left " + number + " 6"); }));
    EXPECT_EQ(stackA.listener.Take(),
              (std::vector<std::string>{"connected " + number, "left " + number + " 5", "left " + number + " 6"}));
    stackA.sdt.RemoveMember(stackA.peer, session);

    // Added once more, then B falls silent: its sockets go without a word.
    ASSERT_TRUE(Drive([&] { return stackB.sdt.GetMemberBacklog(stackB.component, atB) == -1; }));
    // Take above has emptied A's record again, so the "connected" awaited next can only come from
    // this joining.
    ASSERT_TRUE(stackA.sdt.AddMember(stackA.peer, session));
    ASSERT_TRUE(Drive([&] { return Has(stackA.listener, "connected " + number); }));
    std::vector<int32_t> ids(8, -1);
    // Collects up to four sockets of each kind in one array, the second batch directly behind the
    // first. With 2 and 1 found, entries 0 to 2 are destroyed and the rest stay -1.
    const int32_t standard = stackB.sdt.GetSockets(true, ids.data(), 4);
    const int32_t receive = stackB.sdt.GetSockets(false, ids.data() + standard, 4);
    for (int32_t i = 0; i < standard + receive; ++i)
        stackB.sockets.DestroySocket(ids[static_cast<size_t>(i)]);
    // Asks for ACKs at once instead of waiting for Drive's next 4 s turn. B can no longer answer,
    // and A must report it as "lost", not "left".
    stackA.sdt.RequestAcks(nullptr, 0, session);
    ASSERT_TRUE(Drive([&] { return Has(stackA.listener, "lost " + number); }, std::chrono::seconds(15)));

    tshark.Stop();
    const std::vector<std::string> lines = CapturedSdtLines(capture);
    const std::string association = "Association: " + Number16(session.Number());
    // Both sides acknowledge before the CONNECT, in either order.
    const auto connect = std::find(lines.begin(), lines.end(), "A:SDT Vector: Connect (9)");
    // If no CONNECT was captured, the range runs to the end of the list and these counts prove
    // little, but the ordered check below requires that line too.
    EXPECT_GE(std::count(lines.begin(), connect, "A:SDT Vector: Ack (14)"), 1);
    EXPECT_GE(std::count(lines.begin(), connect, "B:SDT Vector: Ack (14)"), 1);
    // The ACKs are left out of this list because their order between the two sides is not fixed.
    TsharkDecoder::ExpectLinesInOrder(
        lines, {"A:SDT Vector: Join (4)", "B:SDT Vector: Join Accept (6)", "B:SDT Vector: Join (4)",
                "A:SDT Vector: Join Accept (6)", "A:SDT Vector: Connect (9)", "B:" + association,
                "B:SDT Vector: Connect Accept (10)",
                // RemoveMember: DISCONNECT, then LEAVE.
                "A:SDT Vector: Disconnect (12)", "A:SDT Vector: Leave (7)",
                // B's LeaveSession: DISCONNECTING, then LEAVING 6.
                "B:SDT Vector: Disconnecting (13)", "B:SDT Vector: Leaving (8)"});
}

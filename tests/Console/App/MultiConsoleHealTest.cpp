// A multi-console group that heals: master M, backup B and client C, headless
// consoles each in a network namespace of its own on one bridge, meet the
// faults of a theatre network one after the other. Each case ends when
// commands flow both ways between M and C again, within 30 s of the fault's
// end, with equal levels on every console. The cases share the consoles and
// run in this order:
// - the three consoles start at once (the first sync of B and C race for the
//   master);
// - a sync that asks for confirmation, declined, aborted and confirmed;
// - C's switch port down for 20 s, then up;
// - 300 SDT datagrams from fresh component ids at M, after which C starts
//   again as a console M never saw;
// - a flood of random and mutated SLP, SDT/DMP and streaming ACN datagrams
//   at every port and group the consoles use (FLOOD_TIME; the soak runs it
//   longer and again by hand: --gtest_filter=MultiConsoleHeal.*Flood*
//   --gtest_repeat=10, VEK_FLOOD_SECONDS=60).

#include "DatagramFloodC.h"
#include "ShowTransferConsolesFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace ShowTransferTest;

namespace {

using ClockT = std::chrono::steady_clock;
using std::chrono::seconds;

// From the end of a fault until commands flow both ways again.
constexpr seconds HEAL_LIMIT{30};
constexpr const char* SHOW = "Heal.zod";
// The level typed on C while its link is cut, and what C logs when it
// refuses to pass a command on.
constexpr int TYPED_IN_CUT = 37;
constexpr const char* NOT_SENT = "log: MultiConsole: no link to the master, input not sent";
// C's port on the bridge (members are numbered from 0: M, B, C).
constexpr const char* PORT_C = "veth2";
// The address the test sends from, on the bridge.
constexpr const char* STRANGER_ADDRESS = "169.254.78.9/16";
constexpr const char* ADDRESS_M = "169.254.78.1";

// An SDT datagram (preamble, one root PDU of the SDT protocol) from the
// component cid, with a PDU of an unknown vector inside.
std::vector<std::uint8_t> StrangerDatagram(const std::uint8_t (&cid)[16])
{
    std::vector<std::uint8_t> datagram = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
    const std::uint16_t rootLength = 2 + 4 + 16 + 3;
    datagram.push_back(static_cast<std::uint8_t>(0x70 | (rootLength >> 8)));
    datagram.push_back(static_cast<std::uint8_t>(rootLength & 0xFF));
    datagram.insert(datagram.end(), {0, 0, 0, 1});
    datagram.insert(datagram.end(), cid, cid + 16);
    datagram.insert(datagram.end(), {0x70, 0x03, 0xEE});
    return datagram;
}

// The flood: datagrams per second and how long (VEK_FLOOD_SECONDS sets it).
constexpr int FLOOD_RATE = 20000;
constexpr seconds FLOOD_TIME{12};

// Sends each datagram to every port of address, from inside the space.
bool SendTo(NetNamespaceC& space, const std::string& address, const std::set<std::uint16_t>& ports,
            const std::vector<std::vector<std::uint8_t>>& datagrams)
{
    NetNamespaceC::EnterC inside(space);
    if (!inside.Entered())
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    for (const std::vector<std::uint8_t>& datagram : datagrams) {
        for (const std::uint16_t port : ports) {
            to.sin_port = htons(port);
            ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
    }
    ::close(fd);
    return true;
}

class HealGroupC : public ConsoleGroupC {
public:
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Join());
        ASSERT_GT(WriteTransferTestShow(M.Archive() + SHOW, "Heal", 600, 200, 11), 0u);
        // M holds the show when it starts again (its working files).
        ASSERT_NO_FATAL_FAILURE(StartMaster(SHOW));
        const int status = M.Quit();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // All three at once.
        ASSERT_TRUE(M.Start(&spaceM, M.Root()));
        ASSERT_TRUE(B.Start(&spaceB, B.Root()));
        ASSERT_TRUE(C.Start(&spaceC, C.Root()));
        for (HeadlessConsoleC* console : {&M, &B, &C})
            ASSERT_NE(console->WaitFor("ready", console->StartedAt(), LONG_WAIT), console->NONE) << console->Name();
        ASSERT_NO_FATAL_FAILURE(Following(B));
        ASSERT_NO_FATAL_FAILURE(Following(C));
    }

    // Commands typed on C reach M and B, and commands typed on M reach B
    // and C, by the deadline; the levels differ from the ones set before.
    void FlowBothWays(ClockT::time_point deadline)
    {
        ++m_round;
        const std::vector<HeadlessConsoleC*> members = {&M, &B, &C};
        EXPECT_TRUE(TypedEverywhere(C, members, 10 + m_round, deadline)) << "C to M: " << LevelsText(members);
        EXPECT_TRUE(TypedEverywhere(M, members, 60 + m_round, deadline)) << "M to C: " << LevelsText(members);
    }

private:
    int m_round = 0;
};

class MultiConsoleHeal : public SharedConsolesTest<HealGroupC> {};

} // namespace

// Started together, B and C each asked M for its show; whichever M took
// second still followed the first command (its queue ran).
TEST_F(MultiConsoleHeal, ConsolesStartedTogetherFollowEveryCommand)
{
    Group().FlowBothWays(ClockT::now() + HEAL_LIMIT);
}

// C syncs again: M asks for confirmation, which the headless console gives
// as the dialog would. Declined or aborted, C goes on following M; confirmed,
// it fetches the show.
TEST_F(MultiConsoleHeal, APromptedSyncIsAnsweredBothWaysAndAborted)
{
    HeadlessConsoleC& C = Group().C;
    for (const char* answer : {"decline-sync", "abort-sync", "confirm-sync"}) {
        const std::size_t from = C.Mark();
        ASSERT_TRUE(C.Command("sync")) << answer;
        ASSERT_NE(C.WaitFor("log: CLIENT: Master requires sync confirmation", from, LONG_WAIT), C.NONE) << answer;
        ASSERT_TRUE(C.Command(answer)) << answer;
        if (std::string(answer) == "confirm-sync")
            ASSERT_NE(C.WaitFor("log: USER: load of show from master completed", from, LONG_WAIT), C.NONE);
        ASSERT_NE(C.WaitFor(INACTIVE, from, LONG_WAIT), C.NONE) << answer;
        EXPECT_EQ(C.Ask("confirm-sync", "error:"), "error: no sync waits for confirmation") << answer;
        Group().FlowBothWays(ClockT::now() + HEAL_LIMIT);
    }
}

// C's switch port goes down for 20 s (C and M lose each other) and comes
// back: the link returns and commands flow both ways without a restart. A
// command typed on C meanwhile reaches M after the heal or is refused with a
// message on C (never taken and dropped). C
// tries its master again as soon as its discovery finds M again (the retry
// delays, grown while the port was down, would wait up to 30 s more).
TEST_F(MultiConsoleHeal, ACutLinkHeals)
{
    HealGroupC& group = Group();
    const std::size_t from = group.C.Mark();
    const ClockT::time_point down = ClockT::now();
    ASSERT_TRUE(group.hub.Run(std::string("ip link set ") + PORT_C + " down"));
    ASSERT_NE(group.C.WaitFor("log: USER: lost connection to master", from, LONG_WAIT), group.C.NONE);
    // A command typed on C while its link is down.
    const std::size_t typed = group.C.Mark();
    group.C.Command("keys Chan 1 Thru 12 @ " + std::to_string(TYPED_IN_CUT) + " Enter");
    std::this_thread::sleep_until(down + seconds(20));
    ASSERT_TRUE(group.hub.Run(std::string("ip link set ") + PORT_C + " up"));
    const ClockT::time_point up = ClockT::now();
    // It reaches M after the heal, or C said it did not send it.
    std::map<int, int> typedLevels;
    for (int channel = 1; channel <= 12; ++channel)
        typedLevels[channel] = TYPED_IN_CUT;
    bool reached = false;
    bool refused = false;
    while (!reached && !refused && ClockT::now() < up + HEAL_LIMIT) {
        refused = group.C.Find(NOT_SENT, typed) != group.C.NONE;
        reached = group.M.Levels(1, 12) == typedLevels;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(reached || refused) << "a command typed on C during the cut was dropped unsaid";
    group.FlowBothWays(up + HEAL_LIMIT);
}

// 300 SDT datagrams from components nobody ever saw reach M; then C starts
// again as a console M never saw (a new component id). M admits it as fast
// as without the strangers.
TEST_F(MultiConsoleHeal, StrangersDoNotCrowdOutAConsole)
{
    HealGroupC& group = Group();
    HeadlessConsoleC& C = group.C;
    HeadlessConsoleC& M = group.M;
    const int status = C.Quit();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    C.SetIni("ACN", "CID", "C2C2C2C2-1111-4222-8333-444444444444");

    ASSERT_TRUE(group.hub.Run(std::string("ip addr replace ") + STRANGER_ADDRESS + " dev br0"));
    const std::set<std::uint16_t> ports = FloodTest::UdpPorts(group.spaceM);
    ASSERT_FALSE(ports.empty());
    std::mt19937 random(69);
    std::vector<std::vector<std::uint8_t>> datagrams;
    for (int stranger = 0; stranger < 300; ++stranger) {
        std::uint8_t cid[16];
        for (std::uint8_t& octet : cid)
            octet = static_cast<std::uint8_t>(random());
        datagrams.push_back(StrangerDatagram(cid));
    }
    const std::size_t fromM = M.Mark();
    ASSERT_TRUE(SendTo(group.hub, ADDRESS_M, ports, datagrams));
    const ClockT::time_point burst = ClockT::now();

    ASSERT_TRUE(C.StartReady(&group.spaceC, C.Root()));
    const std::size_t linked = C.WaitFor("log: USER: connected to master", C.StartedAt(), LONG_WAIT);
    ASSERT_NE(linked, C.NONE);
    EXPECT_LT(C.Line(linked).at, burst + HEAL_LIMIT) << "C linked too late after the burst";
    ASSERT_NO_FATAL_FAILURE(group.Following(C));
    group.FlowBothWays(C.Line(linked).at + HEAL_LIMIT);
    EXPECT_EQ(M.Find("not an admitted console", fromM), M.NONE);
}

// Every port and group the three consoles use gets random and mutated SLP,
// SDT/DMP and streaming ACN datagrams, FLOOD_RATE a second, some with the
// consoles' own component ids. Afterwards the links come back (or never
// went) and commands flow both ways.
TEST_F(MultiConsoleHeal, AFloodOfDatagramsLeavesTheLinksAlive)
{
    HealGroupC& group = Group();
    ASSERT_TRUE(group.hub.Run(std::string("ip addr replace ") + STRANGER_ADDRESS + " dev br0"));
    group.hub.Run("ip route replace 224.0.0.0/4 dev br0");
    const std::vector<FloodTest::TargetS> targets = FloodTest::Targets(
        {{&group.spaceM, "169.254.78.1"}, {&group.spaceB, "169.254.78.2"}, {&group.spaceC, "169.254.78.3"}});
    ASSERT_FALSE(targets.empty());
    const seconds length = FloodTest::FloodLength(FLOOD_TIME);
    FloodTest::DatagramFloodC flood({group.M.Ini("ACN", "CID"), group.B.Ini("ACN", "CID"), group.C.Ini("ACN", "CID")},
                                    1969);
    const std::size_t fromB = group.B.Mark();
    const std::size_t fromC = group.C.Mark();
    const ClockT::time_point start = ClockT::now();
    const long sent = flood.Flood(group.hub, targets, FLOOD_RATE, length);
    const double took = std::chrono::duration<double>(ClockT::now() - start).count();
    std::printf("flood: %ld datagrams in %.1f s (%.0f a second) at %zu targets\n", sent, took, sent / took,
                targets.size());
    const ClockT::time_point end = ClockT::now();
    group.FlowBothWays(end + HEAL_LIMIT);
    int lost = 0;
    for (const HeadlessConsoleC* console : {&group.B, &group.C}) {
        const std::vector<std::string> lines = console->Lines();
        for (std::size_t i = console == &group.B ? fromB : fromC; i < lines.size(); ++i)
            lost += lines[i].find("log: USER: lost connection to master") != std::string::npos ? 1 : 0;
    }
    std::printf("flood: B and C lost their master %d times in all\n", lost);
}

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

#include "ShowTransferConsolesFixture.h"

#include "Acn/Ids/CID.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace ShowTransferTest;

namespace {

using ClockT = std::chrono::steady_clock;
using std::chrono::seconds;

// From the end of a fault until commands flow both ways again.
constexpr seconds HEAL_LIMIT{30};
// How long one typed command may take to show everywhere before it is
// typed again (a command typed while the link is still down is lost).
constexpr seconds RETYPE_AFTER{6};
constexpr const char* SHOW = "Heal.zod";
// C's port on the bridge (members are numbered from 0: M, B, C).
constexpr const char* PORT_C = "veth2";
// The address the test sends from, on the bridge.
constexpr const char* STRANGER_ADDRESS = "169.254.78.9/16";
constexpr const char* ADDRESS_M = "169.254.78.1";

// The UDP ports bound in the namespace (what "ss" lists).
std::set<std::uint16_t> UdpPorts(NetNamespaceC& space)
{
    std::set<std::uint16_t> ports;
    std::istringstream lines(space.Output("ss -Hnlu"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string state, receive, send, local;
        if (!(words >> state >> receive >> send >> local))
            continue;
        const std::size_t colon = local.rfind(':');
        if (colon != std::string::npos)
            ports.insert(static_cast<std::uint16_t>(std::stoul(local.substr(colon + 1))));
    }
    return ports;
}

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
constexpr std::uint16_t SLP_PORT = 427;

// The multicast groups joined in the space ("ip maddr" of its veth0).
std::vector<std::string> Groups(NetNamespaceC& space)
{
    std::vector<std::string> groups;
    std::istringstream lines(space.Output("ip -4 maddr show dev veth0"));
    std::string word;
    while (lines >> word) {
        if (word == "inet" && (lines >> word))
            groups.push_back(word);
    }
    return groups;
}

// Random and mutated datagrams of the three kinds the consoles hear.
class FloodC {
public:
    FloodC(std::vector<std::string> cids, std::uint32_t seed) : m_random(seed)
    {
        for (const std::string& text : cids) {
            const CID cid = CID::CIDFromText(text.c_str());
            std::array<std::uint8_t, 16> octets{};
            std::memcpy(octets.data(), cid.Bytes(), 16);
            m_cids.push_back(octets);
        }
    }

    std::vector<std::uint8_t> Next()
    {
        switch (Below(4)) {
        case 0: return Slp();
        case 1: return Mutated(Sdt());
        case 2: return Streaming();
        default: return Mutated(Sdt(), 1 + Below(8));
        }
    }

private:
    std::uint32_t Below(std::uint32_t bound) { return m_random() % bound; }
    std::uint8_t Octet() { return static_cast<std::uint8_t>(m_random()); }

    void Cid(std::vector<std::uint8_t>& out)
    {
        // Mostly strangers, now and then a console's own component id.
        if (!m_cids.empty() && Below(8) == 0) {
            const auto& cid = m_cids[Below(static_cast<std::uint32_t>(m_cids.size()))];
            out.insert(out.end(), cid.begin(), cid.end());
            return;
        }
        for (int i = 0; i < 16; ++i)
            out.push_back(Octet());
    }

    // Preamble and a root PDU of the protocol around body.
    std::vector<std::uint8_t> Root(std::uint32_t protocol, const std::vector<std::uint8_t>& body)
    {
        std::vector<std::uint8_t> out = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
        const auto length = static_cast<std::uint16_t>(2 + 4 + 16 + body.size());
        out.push_back(static_cast<std::uint8_t>(0x70 | ((length >> 8) & 0x0F)));
        out.push_back(static_cast<std::uint8_t>(length));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(protocol >> shift));
        Cid(out);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    // An SDT PDU of any vector with a few fields (a JOIN, a wrapper, a
    // NAK, ...), some of them with a console's CID inside.
    std::vector<std::uint8_t> Sdt()
    {
        std::vector<std::uint8_t> body;
        const std::size_t fields = 4 + Below(60);
        const auto length = static_cast<std::uint16_t>(3 + fields);
        body.push_back(static_cast<std::uint8_t>(0x70 | ((length >> 8) & 0x0F)));
        body.push_back(static_cast<std::uint8_t>(length));
        body.push_back(static_cast<std::uint8_t>(1 + Below(17)));
        if (fields >= 16 && Below(2) == 0) {
            Cid(body);
            for (std::size_t i = 16; i < fields; ++i)
                body.push_back(Below(4) == 0 ? Octet() : 0);
        } else {
            for (std::size_t i = 0; i < fields; ++i)
                body.push_back(Octet());
        }
        return Root(1, body);
    }

    std::vector<std::uint8_t> Streaming()
    {
        std::vector<std::uint8_t> body(77 + Below(512));
        for (std::uint8_t& octet : body)
            octet = Octet();
        body[0] = static_cast<std::uint8_t>(0x70 | ((body.size() >> 8) & 0x0F));
        body[1] = static_cast<std::uint8_t>(body.size());
        return Root(4, body);
    }

    // An SLP v2 header (any function) and a random rest, its length field
    // right or wrong.
    std::vector<std::uint8_t> Slp()
    {
        std::vector<std::uint8_t> out(16 + Below(200));
        for (std::uint8_t& octet : out)
            octet = Octet();
        out[0] = 2;
        out[1] = static_cast<std::uint8_t>(1 + Below(11));
        if (Below(2) == 0) {
            out[2] = 0;
            out[3] = static_cast<std::uint8_t>(out.size() >> 8);
            out[4] = static_cast<std::uint8_t>(out.size());
        }
        out[12] = 0;
        out[13] = 2;
        out[14] = 'e';
        out[15] = 'n';
        return out;
    }

    std::vector<std::uint8_t> Mutated(std::vector<std::uint8_t> datagram, std::uint32_t flips = 0)
    {
        for (std::uint32_t i = 0; i < flips; ++i)
            datagram[Below(static_cast<std::uint32_t>(datagram.size()))] ^= static_cast<std::uint8_t>(1u << Below(8));
        if (Below(16) == 0)
            datagram.resize(Below(static_cast<std::uint32_t>(datagram.size()) + 1));
        return datagram;
    }

    std::mt19937 m_random;
    std::vector<std::array<std::uint8_t, 16>> m_cids;
};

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

    // Types "Chan 1 Thru 12 @ level" on the console until every console
    // shows the level on channels 1 to 12, or the deadline passes.
    bool Everywhere(HeadlessConsoleC& at, int level, ClockT::time_point deadline)
    {
        for (auto& [channel, value] : m_levels)
            value = level;
        const std::string keys = "keys Chan 1 Thru 12 @ " + std::to_string(level) + " Enter";
        while (ClockT::now() < deadline) {
            if (!at.Command(keys, seconds(20)))
                return false;
            const ClockT::time_point retype = std::min(deadline, ClockT::now() + RETYPE_AFTER);
            while (ClockT::now() < retype) {
                if (M.Levels(1, 12) == m_levels && B.Levels(1, 12) == m_levels && C.Levels(1, 12) == m_levels)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        }
        return false;
    }

    // Commands typed on C reach M and B, and commands typed on M reach B
    // and C, by the deadline; the levels differ from the ones set before.
    void FlowBothWays(ClockT::time_point deadline)
    {
        ++m_round;
        EXPECT_TRUE(Everywhere(C, 10 + m_round, deadline)) << "C to M: " << Levels();
        EXPECT_TRUE(Everywhere(M, 60 + m_round, deadline)) << "M to C: " << Levels();
    }

    std::string Levels()
    {
        std::string text;
        for (HeadlessConsoleC* console : {&M, &B, &C}) {
            text += console->Name() + ":";
            for (const auto& [channel, level] : console->Levels(1, 12))
                text += " " + std::to_string(channel) + "=" + std::to_string(level);
            text += "\n";
        }
        return text;
    }

private:
    std::map<int, int> m_levels = [] {
        std::map<int, int> levels;
        for (int channel = 1; channel <= 12; ++channel)
            levels[channel] = 0;
        return levels;
    }();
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
// back: the link returns and commands flow both ways without a restart. C
// tries its master again as soon as its discovery finds M again (the retry
// delays, grown while the port was down, would wait up to 30 s more).
TEST_F(MultiConsoleHeal, ACutLinkHeals)
{
    HealGroupC& group = Group();
    const std::size_t from = group.C.Mark();
    const ClockT::time_point down = ClockT::now();
    ASSERT_TRUE(group.hub.Run(std::string("ip link set ") + PORT_C + " down"));
    ASSERT_NE(group.C.WaitFor("log: USER: lost connection to master", from, LONG_WAIT), group.C.NONE);
    std::this_thread::sleep_until(down + seconds(20));
    ASSERT_TRUE(group.hub.Run(std::string("ip link set ") + PORT_C + " up"));
    const ClockT::time_point up = ClockT::now();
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
    const std::set<std::uint16_t> ports = UdpPorts(group.spaceM);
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
    struct TargetS {
        std::string address;
        std::uint16_t port;
    };
    std::vector<TargetS> targets;
    const std::vector<std::pair<NetNamespaceC*, std::string>> consoles = {
        {&group.spaceM, "169.254.78.1"}, {&group.spaceB, "169.254.78.2"}, {&group.spaceC, "169.254.78.3"}};
    std::set<std::string> groups;
    std::set<std::uint16_t> allPorts = {SLP_PORT};
    for (const auto& [space, address] : consoles) {
        for (const std::uint16_t port : UdpPorts(*space)) {
            targets.push_back({address, port});
            allPorts.insert(port);
        }
        for (const std::string& joined : Groups(*space))
            groups.insert(joined);
    }
    for (const std::string& joined : groups) {
        for (const std::uint16_t port : allPorts)
            targets.push_back({joined, port});
    }
    ASSERT_FALSE(targets.empty());
    const char* setting = std::getenv("VEK_FLOOD_SECONDS");
    const seconds length = setting != nullptr ? seconds(std::atoi(setting)) : FLOOD_TIME;
    FloodC flood({group.M.Ini("ACN", "CID"), group.B.Ini("ACN", "CID"), group.C.Ini("ACN", "CID")}, 1969);
    const std::size_t fromB = group.B.Mark();
    const std::size_t fromC = group.C.Mark();

    {
        NetNamespaceC::EnterC inside(group.hub);
        ASSERT_TRUE(inside.Entered());
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        const int loop = 0;
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
        std::mt19937 pick(7);
        const ClockT::time_point start = ClockT::now();
        long sent = 0;
        while (ClockT::now() - start < length) {
            // Batches on a schedule: FLOOD_RATE a second on average.
            for (int i = 0; i < 200; ++i) {
                const TargetS& target = targets[pick() % targets.size()];
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(target.port);
                ::inet_pton(AF_INET, target.address.c_str(), &to.sin_addr);
                const std::vector<std::uint8_t> datagram = flood.Next();
                ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            }
            sent += 200;
            std::this_thread::sleep_until(start + std::chrono::microseconds(sent * 1000000 / FLOOD_RATE));
        }
        ::close(fd);
        const double took = std::chrono::duration<double>(ClockT::now() - start).count();
        std::printf("flood: %ld datagrams in %.1f s (%.0f a second) at %zu targets\n", sent, took, sent / took,
                    targets.size());
    }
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

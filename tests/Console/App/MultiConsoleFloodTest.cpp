// A multi-console group under a flood of datagrams, in two shapes, each
// console headless in a network namespace of its own on one bridge:
// - master M and client C (MultiConsoleFloodMasterClient);
// - M, a backup B that takes control by itself when it loses M, and C
//   (MultiConsoleFloodWithBackup).
// First the bridge is listened to for a few seconds while a command goes
// round, so that the flood holds mutated copies of the group's own SLP, SDT
// and DMP datagrams (with M's component id and service URL) besides random
// ones; then every port and group the consoles use gets FLOOD_RATE
// datagrams a second for FLOOD_TIME (VEK_FLOOD_SECONDS for the soak:
// --gtest_filter='MultiConsoleFlood*' --gtest_repeat=10
// VEK_FLOOD_SECONDS=60). Within HEAL_LIMIT of the flood's end commands
// typed on C reach the console in control (M, or B when it took control)
// and commands typed there reach C, with equal levels on every console.
// Each flood case prints "heal: <seconds>" from the flood's end until both
// ways went through. With the backup, a last case takes M's port down until
// B took control: every console then follows B.

#include "DatagramFloodC.h"
#include "ShowTransferConsolesFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace ShowTransferTest;

namespace {

using ClockT = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr seconds HEAL_LIMIT{30};
constexpr int FLOOD_RATE = 16000;
constexpr seconds FLOOD_TIME{12};
// How long the bridge is listened to for the group's own datagrams: longer
// than one discovery search cycle (10 s), so that SLP searches and answers
// are among them.
constexpr std::chrono::milliseconds RECORD_TIME{12000};
constexpr const char* SHOW = "Flood.zod";
constexpr const char* STRANGER_ADDRESS = "169.254.78.9/16";
constexpr const char* ADDRESS_M = "169.254.78.1";
constexpr const char* ADDRESS_B = "169.254.78.2";
constexpr const char* ADDRESS_C = "169.254.78.3";
// What a backup logs when it takes control and when it gives it back.
constexpr const char* ACTIVATED = "log: ACTIVATE Backup";
constexpr const char* DEACTIVATED = "log: DEACTIVATE Backup";
// M's port on the bridge (members are numbered from 0: M, B, C).
constexpr const char* PORT_M = "veth0";
// How long M's port stays down: B loses M and takes control.
constexpr seconds CUT_TIME{15};

// A port of the bridge taken down, up again when the guard goes (an
// assertion that ends the case early included).
class PortDownC {
public:
    PortDownC(NetNamespaceC& hub, std::string port) : m_hub(hub), m_port(std::move(port))
    {
        m_down = m_hub.Run("ip link set " + m_port + " down");
    }
    ~PortDownC() { Up(); }
    PortDownC(const PortDownC&) = delete;
    PortDownC& operator=(const PortDownC&) = delete;

    bool IsDown() const { return m_down; }
    bool Up()
    {
        if (m_down && m_hub.Run("ip link set " + m_port + " up"))
            m_down = false;
        return !m_down;
    }

private:
    NetNamespaceC& m_hub;
    std::string m_port;
    bool m_down = false;
};

// A group of M and C, and B when WithBackupT is true (switching by itself).
template <bool WithBackupT> class FloodGroupC : public ConsoleGroupC {
public:
    FloodGroupC()
    {
        if (WithBackupT)
            B.SetIni("MultiConsole", "AutoSwitch", "1");
    }

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Join());
        ASSERT_GT(WriteTransferTestShow(M.Archive() + SHOW, "Flood", 300, 100, 106), 0u);
        ASSERT_NO_FATAL_FAILURE(StartMaster(SHOW));
        if (WithBackupT)
            ASSERT_NO_FATAL_FAILURE(StartFollower(B));
        ASSERT_NO_FATAL_FAILURE(StartFollower(C));
    }

    std::vector<HeadlessConsoleC*> Members()
    {
        if (WithBackupT)
            return {&M, &B, &C};
        return {&M, &C};
    }

    // B when its last word was taking control, else M.
    HeadlessConsoleC& InControl()
    {
        if (!WithBackupT)
            return M;
        bool active = false;
        for (const std::string& line : B.Lines()) {
            if (line.find(ACTIVATED) != std::string::npos)
                active = true;
            else if (line.find(DEACTIVATED) != std::string::npos)
                active = false;
        }
        return active ? B : M;
    }

    // Commands typed on C reach the console in control and the rest, and
    // commands typed there reach C, by the deadline.
    void FlowBothWays(ClockT::time_point deadline)
    {
        ++m_round;
        const std::vector<HeadlessConsoleC*> members = Members();
        EXPECT_TRUE(TypedEverywhere(C, members, 10 + m_round, deadline)) << "C to the console in control:\n"
                                                                         << LevelsText(members);
        HeadlessConsoleC& leader = InControl();
        EXPECT_TRUE(TypedEverywhere(leader, members, 60 + m_round, deadline))
            << leader.Name() << " (in control) to C:\n"
            << LevelsText(members);
    }

    // Listens to the bridge while a command goes round, floods, and checks
    // the heal.
    void FloodAndHeal(std::uint32_t seed)
    {
        ASSERT_TRUE(hub.Run(std::string("ip addr replace ") + STRANGER_ADDRESS + " dev br0"));
        hub.Run("ip route replace 224.0.0.0/4 dev br0");
        std::vector<std::pair<NetNamespaceC*, std::string>> consoles = {{&spaceM, ADDRESS_M}, {&spaceC, ADDRESS_C}};
        std::vector<std::string> cids = {M.Ini("ACN", "CID"), C.Ini("ACN", "CID")};
        if (WithBackupT) {
            consoles.push_back({&spaceB, ADDRESS_B});
            cids.push_back(B.Ini("ACN", "CID"));
        }
        const std::vector<FloodTest::TargetS> targets = FloodTest::Targets(consoles);
        ASSERT_FALSE(targets.empty());
        FloodTest::DatagramFloodC flood(cids, seed);
        bool recorded = false;
        std::thread listener([&] { recorded = flood.Record(hub, "br0", RECORD_TIME); });
        FlowBothWays(ClockT::now() + HEAL_LIMIT);
        listener.join();
        ASSERT_TRUE(recorded);
        ASSERT_GT(flood.Recorded(), 0u);
        ASSERT_GT(flood.RecordedSlp(), 0u) << "no SLP datagram of the group was heard";

        const std::size_t fromC = C.Mark();
        const ClockT::time_point start = ClockT::now();
        const long sent = flood.Flood(hub, targets, FLOOD_RATE, FloodTest::FloodLength(FLOOD_TIME));
        const ClockT::time_point end = ClockT::now();
        const double took = std::chrono::duration<double>(end - start).count();
        std::printf("flood: %ld datagrams in %.1f s (%.0f a second) at %zu targets, %zu recorded datagrams\n", sent,
                    took, static_cast<double>(sent) / took, targets.size(), flood.Recorded());
        FlowBothWays(end + HEAL_LIMIT);
        const double heal = std::chrono::duration<double>(ClockT::now() - end).count();
        int lost = 0;
        const std::vector<std::string> lines = C.Lines();
        for (std::size_t i = fromC; i < lines.size(); ++i)
            lost += lines[i].find("log: USER: lost connection to master") != std::string::npos ? 1 : 0;
        std::printf("heal: %.1f s after the flood (%s in control; C lost its master %d times)\n", heal,
                    InControl().Name().c_str(), lost);
    }

private:
    int m_round = 0;
};

class MultiConsoleFloodMasterClient : public SharedConsolesTest<FloodGroupC<false>> {};
class MultiConsoleFloodWithBackup : public SharedConsolesTest<FloodGroupC<true>> {};

} // namespace

// C joins M again after the flood, for as long as it lost it, and commands
// flow both ways.
TEST_F(MultiConsoleFloodMasterClient, TheClientJoinsItsMasterAgainAfterAFlood) { Group().FloodAndHeal(106); }

// Whether B took control during the flood or not, C follows the console in
// control afterwards and commands flow both ways; M follows too.
TEST_F(MultiConsoleFloodWithBackup, TheClientFollowsTheConsoleInControlAfterAFlood) { Group().FloodAndHeal(1060); }

// M's port goes down: B loses M and takes control. When the port returns B
// tells M, which stands down; C does not stay with a master that is not in
// control: C and M follow B, and commands flow both ways between C and B
// with equal levels on all three.
TEST_F(MultiConsoleFloodWithBackup, WhenTheBackupTakesControlEveryConsoleFollowsIt)
{
    FloodGroupC<true>& group = Group();
    std::size_t fromB = group.B.Mark();
    std::size_t fromC = group.C.Mark();
    std::size_t fromM = group.M.Mark();
    ClockT::time_point up = ClockT::now();
    if (&group.InControl() == &group.B) {
        // The flood of an earlier case made B take control: the group
        // followed it then (or does now).
        std::printf("B took control in an earlier case\n");
        fromB = fromC = fromM = 0;
    } else {
        PortDownC down(group.hub, PORT_M);
        ASSERT_TRUE(down.IsDown());
        const ClockT::time_point cut = ClockT::now();
        ASSERT_NE(group.B.WaitFor(ACTIVATED, fromB, LONG_WAIT), group.B.NONE);
        std::this_thread::sleep_until(cut + CUT_TIME);
        ASSERT_TRUE(down.Up());
        up = ClockT::now();
    }
    ASSERT_EQ(&group.InControl(), &group.B);
    group.FlowBothWays(up + HEAL_LIMIT);
    EXPECT_NE(group.C.Find("log: CLIENT: following the backup in control", fromC), group.C.NONE);
    EXPECT_NE(group.M.WaitFor("log: MASTER: stood down, following the backup in control", fromM, HEAL_LIMIT),
              group.M.NONE);
    std::printf("role change: commands flowed %.1f s after M's port came back\n",
                std::chrono::duration<double>(ClockT::now() - up).count());
}

// A group of master M, backup B (taking control by itself) and client C,
// each headless in a network namespace of its own on one bridge, gets single
// forged datagrams: copies of one of C's SDT datagrams recorded on the
// bridge, each with the root layer's sender CID replaced by one of the
// group's own CIDs, sent once to every UDP port a console bound. Then M is
// killed. B takes control, C follows B and syncs, and a command typed on C
// reaches B within TYPED_LIMIT. One run of consoles holds every forged CID
// (a table): B's multi-console CID (the service B creates when it takes
// control) at B's ports, C's and M's CIDs at B's and C's ports. A console
// drops a datagram that claims one of its own CIDs and logs the claim once
// for the sender.
//
// Along the way no console refuses what its master sends: a follower's
// first sync and the sync from B in control log no refused command and no
// refused show name, and a command typed on C right after it linked to B is
// never refused for want of a link.

#include "DatagramFloodC.h"
#include "ShowTransferConsolesFixture.h"

#include "Acn/Ids/CID.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace ShowTransferTest;

namespace {

using ClockT = std::chrono::steady_clock;
using std::chrono::seconds;

constexpr const char* SHOW = "Forged.zod";
constexpr const char* STRANGER_ADDRESS = "169.254.78.9/16";
constexpr const char* STRANGER_HOST = "169.254.78.9";
constexpr const char* ADDRESS_B = "169.254.78.2";
constexpr const char* ADDRESS_C = "169.254.78.3";
// How long the bridge is listened to while a command goes round.
constexpr std::chrono::milliseconds RECORD_TIME{6000};
// From the first typing on C (synced with B) until B shows the level.
constexpr seconds TYPED_LIMIT{10};
constexpr const char* ACTIVATED = "log: ACTIVATE Backup";
// Where the root layer of an ACN datagram holds its protocol and its
// sender's CID.
constexpr std::size_t ROOT_VECTOR_AT = 18;
constexpr std::size_t ROOT_CID_AT = 22;
constexpr std::uint8_t SDT_PROTOCOL[4] = {0, 0, 0, 1};
// What the consoles must never log on the way.
const char* const REFUSALS[] = {
    "Refused multi-console command",
    "show name from master refused",
    "Couldn't register that protocol in discovery",
};
constexpr const char* NO_LINK = "log: MultiConsole: no link to the master, input not sent";

std::vector<std::uint8_t> CidBytes(const std::string& text)
{
    const CID cid = CID::CIDFromText(text.c_str());
    return std::vector<std::uint8_t>(cid.Bytes(), cid.Bytes() + CID::BYTES);
}

// One recorded SDT datagram whose root layer names sender.
std::vector<std::uint8_t> SdtDatagramOf(const FloodTest::DatagramFloodC& recording, const std::string& sender)
{
    const std::vector<std::uint8_t> cid = CidBytes(sender);
    for (const FloodTest::DatagramFloodC::DatagramS& sample : recording.Samples()) {
        const std::vector<std::uint8_t>& bytes = sample.bytes;
        if (bytes.size() > ROOT_CID_AT + CID::BYTES &&
            std::memcmp(bytes.data() + ROOT_VECTOR_AT, SDT_PROTOCOL, sizeof SDT_PROTOCOL) == 0 &&
            std::equal(cid.begin(), cid.end(), bytes.begin() + ROOT_CID_AT))
            return bytes;
    }
    return {};
}

// Sends the datagram once to every port of address, from inside space.
bool SendOnce(NetNamespaceC& space, const std::string& address, const std::set<std::uint16_t>& ports,
              const std::vector<std::uint8_t>& datagram)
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
    for (const std::uint16_t port : ports) {
        to.sin_port = htons(port);
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
    return true;
}

class ForgedGroupC : public ConsoleGroupC {
public:
    ForgedGroupC() { B.SetIni("MultiConsole", "AutoSwitch", "1"); }

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Join());
        ASSERT_GT(WriteTransferTestShow(M.Archive() + SHOW, "Forged", 300, 100, 146), 0u);
        ASSERT_NO_FATAL_FAILURE(StartMaster(SHOW));
        ASSERT_NO_FATAL_FAILURE(StartFollower(B));
        ASSERT_NO_FATAL_FAILURE(StartFollower(C));
    }

    // Lines of console from on that hold one of the refusals.
    static std::vector<std::string> Refusals(const HeadlessConsoleC& console, std::size_t from = 0)
    {
        std::vector<std::string> found;
        const std::vector<std::string> lines = console.Lines();
        for (std::size_t i = from; i < lines.size(); ++i) {
            for (const char* refusal : REFUSALS) {
                if (lines[i].find(refusal) != std::string::npos)
                    found.push_back(console.Name() + ": " + lines[i]);
            }
        }
        return found;
    }
};

class MultiConsoleForgedCid : public SharedConsolesTest<ForgedGroupC> {};

} // namespace

TEST_F(MultiConsoleForgedCid, OneForgedDatagramPerCidCannotStrandTheGroupWhenTheMasterDies)
{
    ForgedGroupC& group = Group();
    HeadlessConsoleC& B = group.B;
    HeadlessConsoleC& C = group.C;
    // The first syncs of B and C took the master's show without a refusal.
    EXPECT_EQ(ForgedGroupC::Refusals(B), std::vector<std::string>{});
    EXPECT_EQ(ForgedGroupC::Refusals(C), std::vector<std::string>{});

    // One of C's SDT datagrams, recorded while a command goes round.
    ASSERT_TRUE(group.hub.Run(std::string("ip addr replace ") + STRANGER_ADDRESS + " dev br0"));
    FloodTest::DatagramFloodC recording({}, 146);
    bool recorded = false;
    std::thread listener([&] { recorded = recording.Record(group.hub, "br0", RECORD_TIME); });
    EXPECT_TRUE(ForgedGroupC::TypedEverywhere(C, {&group.M, &B, &C}, 21, ClockT::now() + seconds(30)));
    listener.join();
    ASSERT_TRUE(recorded);
    const std::vector<std::uint8_t> original = SdtDatagramOf(recording, C.Ini("ACN", "CID"));
    ASSERT_FALSE(original.empty()) << "no SDT datagram of C among " << recording.Recorded();

    const std::set<std::uint16_t> portsB = FloodTest::UdpPorts(group.spaceB);
    const std::set<std::uint16_t> portsC = FloodTest::UdpPorts(group.spaceC);
    ASSERT_FALSE(portsB.empty());
    ASSERT_FALSE(portsC.empty());
    struct ForgedCase {
        const char* name;
        std::string cid;
        bool atC;
    };
    const ForgedCase cases[] = {
        {"B's multi-console CID", B.Ini("MultiConsole", "IAmAMasterCID"), false},
        {"C's component CID", C.Ini("ACN", "CID"), true},
        {"C's multi-console CID", C.Ini("MultiConsole", "IAmAMasterCID"), true},
        {"M's component CID", group.M.Ini("ACN", "CID"), true},
        {"M's multi-console CID", group.M.Ini("MultiConsole", "IAmAMasterCID"), true},
    };
    for (const ForgedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(CidBytes(c.cid).size(), CID::BYTES);
        ASSERT_FALSE(CID::CIDFromText(c.cid.c_str()).IsNull());
        std::vector<std::uint8_t> forged = original;
        const std::vector<std::uint8_t> cid = CidBytes(c.cid);
        std::copy(cid.begin(), cid.end(), forged.begin() + ROOT_CID_AT);
        ASSERT_TRUE(SendOnce(group.hub, ADDRESS_B, portsB, forged));
        if (c.atC)
            ASSERT_TRUE(SendOnce(group.hub, ADDRESS_C, portsC, forged));
    }

    // Each console logged the claims of its own CIDs once for the sender.
    auto claims = [](const HeadlessConsoleC& console) {
        const std::vector<std::string> lines = console.Lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(std::string("is this console's, claimed by ") + STRANGER_HOST) != std::string::npos;
        });
    };
    for (HeadlessConsoleC* console : {&B, &C}) {
        EXPECT_NE(console->WaitFor(std::string("claimed by ") + STRANGER_HOST, 0, seconds(10)), console->NONE)
            << console->Name();
        EXPECT_EQ(claims(*console), 1) << console->Name();
    }

    // M dies without a word; B takes control and C follows it.
    const std::size_t fromB = B.Mark();
    const std::size_t fromC = C.Mark();
    group.M.Kill();
    ASSERT_NE(B.WaitFor(ACTIVATED, fromB, LONG_WAIT), B.NONE);
    const std::size_t following = C.WaitFor("log: CLIENT: following the backup in control", fromC, LONG_WAIT);
    ASSERT_NE(following, C.NONE);
    const std::size_t linked = C.WaitFor("log: USER: connected to master", following, LONG_WAIT);
    ASSERT_NE(linked, C.NONE);
    // Typed at once, while C's sync from B is pending: sent, or held for the
    // show, never refused for want of a link.
    const std::size_t typed = C.Mark();
    ASSERT_TRUE(C.Command("keys Chan 13 @ 44 Enter"));
    const std::size_t synced = C.WaitForAny({"log: USER: load of show from master completed",
                                             "log: Show Transfer Failed", "log: USER: lost connection to master"},
                                            linked, LONG_WAIT);
    ASSERT_NE(synced, C.NONE);
    ASSERT_NE(C.Line(synced).text.find("completed"), std::string::npos) << C.Line(synced).text;
    EXPECT_EQ(C.Find(NO_LINK, typed), C.NONE) << "refused for want of a link while linked";

    // A command typed on C reaches B.
    EXPECT_TRUE(ForgedGroupC::TypedEverywhere(C, {&B, &C}, 57, ClockT::now() + TYPED_LIMIT))
        << ForgedGroupC::LevelsText({&B, &C});
    // B's take-over and C's sync from B refused nothing.
    EXPECT_EQ(ForgedGroupC::Refusals(B, fromB), std::vector<std::string>{});
    EXPECT_EQ(ForgedGroupC::Refusals(C, fromC), std::vector<std::string>{});
}

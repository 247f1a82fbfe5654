// Two consoles, each in a network namespace of its own, each announcing one
// DMP component: one discovery cycle each finds the other. The cycle runs on
// a hand-moved clock; the SLP traffic is real and stays on the test's link.
// A capture of it is decoded by tshark's srvloc dissector.

#include "Support/Network/ChildProcessC.h"
#include "Support/Network/SlpLinkedNamespaces.h"
#include "../RecordingLogC.h"
#include "Acn/CSocketLib.h"
#include "Acn/Discovery/Discovery.h"
#include "Acn/Discovery/DiscoveryAttributes.h"
#include "DiscoveryFakes.h"
#include "Platform/FakeClockC.h"
#include "Platform/Slp/SlpProperties.h"
#include "Platform/UdpSocketC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <net/if.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Defined ahead of ATTRIBUTES_A, whose initialiser reads them: objects in one source file are
// initialised in the order of their definitions.
const CID CID_A = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const CID CID_B = CID::CIDFromText("11111111-2222-3333-4444-555555555555");
const char* const DCID = "6BA7B810-9DAD-11D1-80B4-00C04FD430C8";

// The buffer ends with the call, so the text is returned as a std::string that owns its copy.
std::string Text(const CID& cid)
{
    char text[CID::TEXT_SIZE];
    return cid.ToString(text);
}

std::string Url(const CID& cid)
{
    char url[ACN_SERVICE_URL_SIZE];
    BuildServiceUrl(cid, url);
    return url;
}

// What console A announces (its function text needs escaping).
const std::string ATTRIBUTES_A = "(cid=" + Text(CID_A) +
                                 "),(acn-fctn=Desk_ [main]),(acn-uacn=Console A),(acn-services=esta.dmp),"
                                 "(csl-esta.dmp=esta.sdt/169.254.77.1:5568;esta.dmp/cd:" +
                                 DCID + "),(device-description=$:tftp://169.254.77.1/$.ddl)";

// One console with all it needs. Members are destroyed in reverse order, so discovery must stay
// declared after the clock, sockets, log and events that it is given by reference or pointer.
struct StackC {
    Platform::FakeClockC clock{7000};
    CSocketLib sockets;
    RecordingLogC log;
    EventLogC events;
    std::unique_ptr<Discovery> discovery;
    int32_t handle = -1;

    // Discovery stops first because it was handed a pointer to the sockets. It is null if
    // StartStack gave up before creating it.
    ~StackC()
    {
        if (discovery != nullptr)
            discovery->Stop();
        sockets.Stop();
    }

    bool Logged(const std::string& text)
    {
        for (const RecordingLogC::Line& line : log.Lines()) {
            if (line.text == text)
                return true;
        }
        return false;
    }
    bool LoggedPart(const std::string& part)
    {
        for (const RecordingLogC::Line& line : log.Lines()) {
            if (line.text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    // Polled while events may still arrive from real traffic; Peek returns a copy, so the loop is
    // not disturbed by them.
    bool Discovered(const CID& cid)
    {
        for (const EventLogC::Event& event : events.Peek()) {
            if (event.what == "discovered" && event.cid == cid)
                return true;
        }
        return false;
    }
};

class DiscoveryLinked : public SlpLinkedNamespaces {
protected:
    // An ASSERT in here returns from this method alone, so callers have to look at
    // HasFatalFailure() before they use the stack.
    void StartStack(StackC& stack, NetNamespaceC& space, const CID& cid, uint32_t address,
                    const DmpDiscoveryRecord& record)
    {
        // A Linux socket belongs to the network namespace it was created in, so both the socket
        // library and discovery are started inside this scope.
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(stack.sockets.Start(0));
        // The address registered below names interface 0, which is certain to be the console's
        // link only when there is exactly one.
        ASSERT_EQ(stack.sockets.GetInterfaceCount(), 1);
        stack.discovery = std::make_unique<Discovery>(stack.clock);
        ASSERT_TRUE(stack.discovery->Start(&stack.log, nullptr, &stack.sockets, nullptr, 0, "ACN-DEFAULT",
                                           DiscoverySearchMode::FULL, true, 0, -1))
            << stack.log.Lines().back().text;
        // Added before the registration, so that no event of this stack can go by without a
        // listener.
        ASSERT_TRUE(stack.discovery->AddListener(&stack.events, DISCOVERY_PROTOCOL_DMP, 1));
        ASSERT_TRUE(stack.discovery->RegisterLocal(cid, CIPAddr(0, 5568, address), DISCOVERY_PROTOCOL_DMP, &record,
                                                   stack.handle));
    }

    // Both consoles up, then one discovery cycle each (due 200 ms after
    // their registration).
    void RunOneCycleEach()
    {
        // Comma and parentheses are reserved in an SLP attribute list, so "Desk, (main)" is
        // expected to travel, and to arrive, as "Desk_ [main]".
        StartStack(consoleA, a, CID_A, ADDRESS_A, DmpRecord("Desk, (main)", "Console A", true, DCID));
        StartStack(consoleB, b, CID_B, ADDRESS_B, DmpRecord("B", "Console B", true));
        // Without this check a failed start would go on to call Tick() through a null discovery.
        if (HasFatalFailure())
            return;
        for (StackC* stack : {&consoleA, &consoleB}) {
            // One millisecond past the 200 ms delay: the clock goes from 7000 to 7201. Nothing
            // moves it afterwards, so a test sees the effect of this single Tick().
            stack->clock.Advance(201);
            stack->discovery->Tick();
        }
    }

    // Declared ahead of the consoles, so it exists before them and is destroyed after them.
    TempVekRoot root;
    StackC consoleA;
    StackC consoleB;
};

} // namespace

TEST_F(DiscoveryLinked, EachConsoleDiscoversTheOtherWithinOneCycle)
{
    RunOneCycleEach();
    ASSERT_FALSE(HasFatalFailure());
    // The replies come over a real link in their own time, so the test polls for them. As the
    // hand-moved clocks stand still meanwhile, a second cycle cannot be what makes this pass.
    ASSERT_TRUE(WaitUntil([&] { return consoleA.Discovered(CID_B) && consoleB.Discovered(CID_A); }))
        << "A saw: " << consoleA.events.Names() << "; B saw: " << consoleB.events.Names();

    // at(0) has an element, since the wait above ended with B having logged at least one event.
    const EventLogC::Event seenByB = consoleB.events.Peek().at(0);
    EXPECT_EQ(seenByB.protocol, DISCOVERY_PROTOCOL_DMP);
    EXPECT_EQ(seenByB.address, CIPAddr(0, 5568, ADDRESS_A));
    // B's own component has a local handle with the top bit set, so A, as the first remote
    // component, gets handle 0.
    EXPECT_TRUE(consoleB.Logged("Add: CID " + Text(CID_A) + " discovered at handle 0x0"));
    EXPECT_TRUE(consoleB.LoggedPart("Got Service URL: " + Url(CID_A)));
    // Log lines are cut at 256 characters; the whole text is checked by the
    // record below and by the capture test.
    EXPECT_TRUE(consoleB.LoggedPart("Got Attr string: " + ATTRIBUTES_A.substr(0, 200)));

    int32_t handle = -1;
    ASSERT_TRUE(consoleB.discovery->FindHandle(CID_A, handle));
    void* data = nullptr;
    // The data handed out is given back with FreeProtocolData under the same protocol. The checks
    // in between are EXPECTs, so a mismatch still reaches that call.
    ASSERT_TRUE(consoleB.discovery->GetProtocolData(handle, DISCOVERY_PROTOCOL_DMP, data));
    const auto* record = static_cast<DmpDiscoveryRecord*>(data);
    EXPECT_STREQ(record->fctn, "Desk_ [main]");
    EXPECT_STREQ(record->uacn, "Console A");
    EXPECT_NE(record->controller, 0);
    EXPECT_EQ(record->dcid, CUUID::CUUIDFromText(DCID));
    EXPECT_STREQ(record->deviceDescription, "$:tftp://169.254.77.1/$.ddl");
    consoleB.discovery->FreeProtocolData(DISCOVERY_PROTOCOL_DMP, data);

    // A sees B with B's null DCID; each heard its own announcement too,
    // which changed nothing and was no CID clash.
    const EventLogC::Event seenByA = consoleA.events.Peek().at(0);
    EXPECT_EQ(seenByA.cid, CID_B);
    EXPECT_EQ(seenByA.address, CIPAddr(0, 5568, ADDRESS_B));
    EXPECT_EQ(consoleA.events.Names(), "discovered");
    for (StackC* stack : {&consoleA, &consoleB})
        EXPECT_FALSE(stack->LoggedPart("CID clash"));
}

TEST_F(DiscoveryLinked, TsharkDecodesTheCapturedSlpTraffic)
{
    // The shell's "command -v" gives 0 when the tool is found. On CI its absence is a failure, so
    // the check cannot vanish unnoticed; elsewhere the test is skipped.
    if (std::system("command -v tshark >/dev/null 2>&1") != 0) {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true") {
            FAIL() << "tshark is not installed (tools/install-deps installs it)";
        }
        GTEST_SKIP() << "tshark not installed";
    }
    const std::string output = root.Path() + "/slp.txt";
    ChildProcessC tshark;
    {
        // The child process inherits the namespace it is started in, which is how tshark gets to
        // see console A's veth0.
        NetNamespaceC::EnterC inside(a);
        // The order of the -e options sets the row indices used below: 0 port, 1 destination, 2
        // version, 3 function, 4 service type, 5 scope, 6 responder list, 7 URL, 8 lifetime, 9
        // requested URL, 10 attribute list, 11 malformed. With -l the output is flushed after each
        // packet, so rows can be read while the capture runs.
        ASSERT_TRUE(tshark.Start({"tshark", "-i", "veth0", "-l", "-f", "udp port 427 or udp port 428", "-T", "fields",
                                  "-E", "separator=|", "-e", "udp.dstport", "-e", "ip.dst", "-e", "srvloc.version", "-e",
                                  "srvloc.function", "-e", "srvloc.srvreq.srvtypelist", "-e", "srvloc.srvreq.scopelist",
                                  "-e", "srvloc.srvreq.prlist", "-e", "srvloc.url.url", "-e", "srvloc.url.lifetime",
                                  "-e", "srvloc.attrreq.url", "-e", "srvloc.attrrply.attrlist", "-e", "_ws.malformed"},
                                 output));
    }
    // Reads the whole file again at each call, so a later call also sees the packets captured
    // since.
    auto rows = [&] {
        std::vector<std::vector<std::string>> found;
        std::ifstream file(output);
        for (std::string line; std::getline(file, line);) {
            std::vector<std::string> fields;
            std::istringstream in(line);
            for (std::string field; std::getline(in, field, '|');)
                fields.push_back(field);
            // std::getline yields no field after a final separator, so a row that ends in an empty
            // column comes out short. Padding to twelve keeps row[11] valid.
            fields.resize(12);
            found.push_back(fields);
        }
        return found;
    };
    // Probes to port 428 until the capture shows one: then it is running.
    Platform::UdpSocketC probe;
    {
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(probe.Open("veth0", static_cast<int>(if_nametoindex("veth0")), ADDRESS_A, 0, 1));
    }
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Discovery runs a single cycle, and packets sent before tshark listens would be lost
            // for good. Port 428 passes the capture filter but is not SLP's port, so probes can be
            // told from the real traffic.
            probe.SendTo(ADDRESS_B, 428, "probe", 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !rows().empty();
        },
        std::chrono::seconds(30)))
        << "tshark shows no capture: " << tshark.ErrorText();

    RunOneCycleEach();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil([&] { return consoleA.Discovered(CID_B) && consoleB.Discovered(CID_A); }));
    auto hasRow = [&](const std::function<bool(const std::vector<std::string>&)>& wanted) {
        for (const std::vector<std::string>& row : rows()) {
            if (wanted(row))
                return true;
        }
        return false;
    };
    // The last reply (B's attributes to A) is in the capture before it stops.
    EXPECT_TRUE(WaitUntil([&] {
        // Function 7 is the attribute reply, and the destination is console A.
        return hasRow([](const std::vector<std::string>& r) { return r[3] == "7" && r[1] == "169.254.77.1"; });
    }));
    // Stopped before the final reading, so the rows checked from here on no longer change.
    tshark.Stop();

    const std::vector<std::vector<std::string>> all = rows();
    int slpRows = 0;
    for (const std::vector<std::string>& row : all) {
        if (row[0] == "428")
            continue;
        ++slpRows;
        EXPECT_EQ(row[2], "2") << "version";
        EXPECT_EQ(row[11], "") << "malformed packet";
    }
    // Four kinds of message (service request and reply, attribute request and reply) for each of
    // two consoles make 2 x 4 = 8; repeated requests add to that.
    EXPECT_GE(slpRows, 8);
    // Requests: by multicast to port 427, for the type in the scope; repeats
    // list the responders.
    EXPECT_TRUE(hasRow([](const std::vector<std::string>& r) {
        return r[3] == "1" && r[0] == "427" && r[1] == "239.255.255.253" && r[4] == "service:acn.esta" &&
               r[5] == "ACN-DEFAULT" && r[6].empty();
    }));
    EXPECT_TRUE(hasRow([](const std::vector<std::string>& r) {
        return r[3] == "1" && r[1] == "239.255.255.253" && r[6].find("169.254.77.2") != std::string::npos;
    }));
    // Replies by unicast: B's URL with a lifetime of at most 120 seconds.
    EXPECT_TRUE(hasRow([&](const std::vector<std::string>& r) {
        // The lifetime is tested for being non-empty first because std::stoi throws on an empty
        // string.
        return r[3] == "2" && r[1] == "169.254.77.1" && r[7] == Url(CID_B) && !r[8].empty() && std::stoi(r[8]) <= 120;
    }));
    EXPECT_TRUE(hasRow([&](const std::vector<std::string>& r) {
        return r[3] == "6" && r[1] == "239.255.255.253" && r[9] == Url(CID_A);
    }));
    EXPECT_TRUE(hasRow([&](const std::vector<std::string>& r) {
        // Compares the whole attribute text, where the log check in the other test can see only
        // its first 200 characters.
        return r[3] == "7" && r[1] == "169.254.77.2" && r[10] == ATTRIBUTES_A;
    }));
}

// Does not use the linked fixture, so it makes the namespace check and its own set-up here.
TEST(DiscoveryAlone, WithoutAnIPv4InterfaceStartFailsAndSaysSo)
{
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    TempVekRoot root;
    Platform::SlpProperties::Reload();
    NetNamespaceC empty;
    // Checked before entering, since there is nothing to enter if the namespace could not be made.
    ASSERT_TRUE(empty.IsValid()) << empty.Why();
    NetNamespaceC::EnterC inside(empty);
    // One interface, without an IPv4 address; the real SLP client.
    SubnetSocketLibC sockets({0});
    Platform::FakeClockC clock;
    RecordingLogC log;
    Discovery discovery(clock);
    EXPECT_FALSE(discovery.Start(&log, nullptr, &sockets, nullptr, 0, "ACN-DEFAULT", DiscoverySearchMode::FULL, true,
                                 0, -1));
    std::vector<std::string> lines;
    for (const RecordingLogC::Line& line : log.Lines())
        lines.push_back(line.text);
    // Guards the index below: size() is unsigned, so with a single line size() - 2 would wrap to a
    // huge number.
    ASSERT_GE(lines.size(), 2u);
    // The order matters: the clean-up logs first and the reason comes last. StartStack relies on
    // this when it prints the last log line as the cause of a failed start.
    EXPECT_EQ(lines[lines.size() - 2], "Discovery Stopped");
    EXPECT_EQ(lines.back(), "Couldn't start Discovery because I couldn't create an SLP handle");
}

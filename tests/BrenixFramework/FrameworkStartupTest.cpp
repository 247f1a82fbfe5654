// Start-up and shut-down of the framework over fake ACN libraries: the
// settings of vek.ini, what starts, what a failure releases, the shut-down's
// order and that no listener call follows it.

#include "FrameworkRigC.h"
#include "Support/Fakes/RecordingWyre2LineC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::string Ini(const char* section, const char* key)
{
    return Platform::GetPrivateProfileString(section, key, "<missing>", "vek.ini");
}

void SetIni(const char* section, const char* key, const char* value)
{
    Platform::WritePrivateProfileString(section, key, value, "vek.ini");
}

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(FrameworkStartupTest, PrioritiesAreCutToTheirRangeAndWrittenBack)
{
    struct Case {
        const char* section;
        const char* stored;
        std::uint8_t used;
    };
    const Case cases[] = {
        {"ACN", "0", 1},   {"ACN", "250", 200}, {"ACN", "300", 44}, {"ACN", "150", 150},
        {"Wyre2", "0", 1}, {"Wyre2", "25", 20}, {"Wyre2", "7", 7},
    };
    FrameworkRigC rig;
    for (const Case& c : cases) {
        // Nothing starts: only the settings are read.
        SetIni("ACN", "Enable", "0");
        SetIni("Wyre2", "Enable", "0");
        SetIni(c.section, "Priority", c.stored);
        auto framework = rig.Make();
        EXPECT_FALSE(framework->Startup(nullptr, "Desk", {}));
        const std::uint8_t used = std::string(c.section) == "ACN" ? framework->getACNPriority(false)
                                                                   : framework->getWyre2Priority(false);
        EXPECT_EQ(used, c.used) << c.section << " " << c.stored;
        EXPECT_EQ(Ini(c.section, "Priority"), std::to_string(c.used)) << c.section << " " << c.stored;
    }
    // Missing settings become explicit.
    FrameworkRigC fresh;
    fresh.failing = "sockets";
    fresh.Make()->Startup(nullptr, "Desk", {});
    EXPECT_EQ(Ini("ACN", "Enable"), "1");
    EXPECT_EQ(Ini("ACN", "Priority"), "100");
    EXPECT_EQ(Ini("Wyre2", "Enable"), "1");
    EXPECT_EQ(Ini("Wyre2", "Priority"), "10");
}

TEST(FrameworkStartupTest, WhatStartsFollowsTheSwitchesAndTheFileKeepsItsValues)
{
    FrameworkRigC rig;
    SetIni("Wyre2", "Enable", "0");

    // Forced on while the file says off.
    SetIni("ACN", "Enable", "0");
    IBrenixACNFrameworkC::StartupOptionsC forced;
    forced.forceAcn = true;
    auto framework = rig.Make();
    EXPECT_TRUE(framework->Startup(nullptr, "Desk", forced));
    EXPECT_TRUE(framework->isACNEnabled());
    EXPECT_EQ(Ini("ACN", "Enable"), "0");
    framework->Shutdown(nullptr);

    // Not allowed while the file says on.
    SetIni("ACN", "Enable", "1");
    IBrenixACNFrameworkC::StartupOptionsC notAllowed;
    notAllowed.acnAllowed = false;
    framework = rig.Make();
    EXPECT_FALSE(framework->Startup(nullptr, "Desk", notAllowed));
    EXPECT_FALSE(framework->isACNEnabled());
    EXPECT_FALSE(framework->isStarted());
    EXPECT_EQ(framework->ACN().GetSocketLib(), nullptr);
    EXPECT_EQ(Ini("ACN", "Enable"), "1");

    // Both off.
    SetIni("ACN", "Enable", "0");
    framework = rig.Make();
    EXPECT_FALSE(framework->Startup(nullptr, "Desk", {}));
    EXPECT_FALSE(framework->isStarted());
}

TEST(FrameworkStartupTest, ARunningStartMakesTheComponentTheListenerAndTheLimits)
{
    FrameworkRigC rig;
    rig.interfaceAddresses = {0x0A000001, 0x0A010001};
    auto framework = rig.Started(true);
    ASSERT_TRUE(framework->isStarted());
    const auto calls = rig.listener.Calls();
    // The version lines come first.
    ASSERT_GE(calls.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].rfind(std::string("log 8 4 Libraries|") + FrameworkRigC::CID_TEXT + "|", 0), 0u)
            << calls[i];
    }
    EXPECT_TRUE(calls[0].find("Tamb Common Library ") != std::string::npos);
    EXPECT_TRUE(calls[3].find("ACN Library ") != std::string::npos);

    // The console's component on every interface, one handle.
    EXPECT_EQ(rig.dmp->components, (std::vector<std::string>{"Qel Desk on 0", "Qel Desk on 1"}));
    EXPECT_EQ(framework->getLocalComponent(), static_cast<int>(0x80000001u));
    const auto ids = framework->InterfaceIds();
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(rig.discovery->listeners, (std::vector<std::string>{"add 1", "replay 1"}));
    int32_t nakSpan = 0;
    int32_t queue = 0;
    framework->ACN().GetConnect()->GetReciprocalLimits(nakSpan, queue);
    EXPECT_EQ(nakSpan, -1);
    EXPECT_EQ(queue, -1);
    // Streaming on: the output exists (a patch is taken).
    EXPECT_FALSE(framework->setStreamingPatch(nullptr, 100));
    // The older line is off in the file: not tried.
    EXPECT_FALSE(Contains(calls, "Wyre2"));
    framework->Shutdown(nullptr);

    // Streaming off: no universe output.
    auto quiet = rig.Started(false);
    EXPECT_TRUE(quiet->isStarted());
    EXPECT_TRUE(quiet->setStreamingPatch(nullptr, 100));
    EXPECT_EQ(quiet->setStreamingLevels(1, 1, reinterpret_cast<const std::uint8_t*>("\x10")), 1);
    quiet->Shutdown(nullptr);
}

TEST(FrameworkStartupTest, AFailedStepReleasesWhatTheEarlierOnesMade)
{
    // Each step of the ACN start in turn; the lines logged (the libraries'
    // own and the framework's).
    struct Case {
        const char* failing;
        bool librariesStarted;
        std::vector<std::string> logged;
    };
    const std::string acnFailed = "log 8 4 ACN|<cid>|ACN Startup Failed";
    const std::string library = "log 4 1 BrenixFramework|<cid>|";
    const Case cases[] = {
        {"adapter", false, {}},
        {"sockets", false, {library + "CDefaultACN: Couldn't start Socket library", acnFailed}},
        {"dmp", false, {library + "CDefaultACN: Couldn't start DMP library", acnFailed}},
        {"proxy", true, {library + "CDMPProxy: Unable to allocate internal buffer of 1440 bytes"}},
        {"interfaces", true, {}},
        {"interface ids", true, {}},
        {"component", true, {}},
    };
    const std::string cid = FrameworkRigC::CID_TEXT;
    for (const Case& c : cases) {
        FrameworkRigC rig;
        rig.failing = c.failing;
        rig.interfaceAddresses = {0x0A000001, 0x0A010001};
        SetIni("Wyre2", "Enable", "1");
        auto framework = rig.Make();
        EXPECT_FALSE(framework->Startup(nullptr, "Desk", {})) << c.failing;
        EXPECT_FALSE(framework->isStarted()) << c.failing;
        EXPECT_EQ(framework->getLocalComponent(), -1) << c.failing;
        // The step failed where it should: the libraries ran before it or not.
        EXPECT_EQ(rig.dmp != nullptr, c.librariesStarted) << c.failing;
        // Every library is stopped again; adapter, proxy and records are gone.
        EXPECT_EQ(framework->ACN().GetSocketLib(), nullptr) << c.failing;
        EXPECT_EQ(framework->ACN().GetDMP(), nullptr) << c.failing;
        EXPECT_EQ(framework->ACN().TickThreadCount(), 0u) << c.failing;
        EXPECT_EQ(framework->DiscoveryAdapter(), nullptr) << c.failing;
        EXPECT_EQ(framework->DMPProxy(), nullptr) << c.failing;
        EXPECT_TRUE(framework->InterfaceIds().empty()) << c.failing;
        EXPECT_EQ(rig.interfaceMemory.outstanding, 0u) << c.failing;
        // Only the failing step's lines; the older line is not tried after
        // a failed ACN start.
        std::vector<std::string> lines;
        for (const std::string& call : rig.listener.Calls())
            if (call.rfind("log 8 4 Libraries|", 0) != 0)
                lines.push_back(call);
        std::vector<std::string> expected = c.logged;
        for (std::string& line : expected)
            line.replace(line.find("<cid>"), 5, cid);
        EXPECT_EQ(lines, expected) << c.failing;
        EXPECT_FALSE(framework->Shutdown(nullptr));
    }

    // The same steps succeed when nothing fails, and a shut-down frees the records.
    FrameworkRigC rig;
    rig.interfaceAddresses = {0x0A000001, 0x0A010001};
    auto framework = rig.Started();
    ASSERT_TRUE(framework->isStarted());
    EXPECT_NE(framework->DiscoveryAdapter(), nullptr);
    EXPECT_NE(framework->DMPProxy(), nullptr);
    EXPECT_EQ(rig.interfaceMemory.allocations, 2);
    EXPECT_GT(rig.interfaceMemory.outstanding, 0u);
    framework->Shutdown(nullptr);
    EXPECT_EQ(framework->DiscoveryAdapter(), nullptr);
    EXPECT_EQ(framework->DMPProxy(), nullptr);
    EXPECT_EQ(rig.interfaceMemory.outstanding, 0u);
}

TEST(FrameworkStartupTest, ShutdownTakesEverythingDownInOrderAndNoListenerCallFollows)
{
    FrameworkRigC rig;
    RecordingWyre2LineC line;
    SetIni("Wyre2", "Enable", "1");
    SetIni("ACN", "Streaming", "1");
    auto framework = rig.Make();
    framework->SetWyre2Line(&line);
    ASSERT_TRUE(framework->Startup(nullptr, "Desk", {}));
    ASSERT_TRUE(framework->Output().hasWyre2Node());
    const CID other = CID::NewCID();
    rig.discovery->AddComponent(7, other, "Qel", "Other", CUUID());
    framework->Callbacks().OnDiscovered(0, 1, 7, other, CIPAddr(), nullptr);
    ASSERT_TRUE(Contains(rig.listener.Calls(), "online Qel Other"));
    RecordingFrameworkListenerC progress;
    const std::size_t before = rig.listener.Calls().size();

    EXPECT_FALSE(framework->Shutdown(&progress));
    const std::string prefix = "log 8 4 IBrenixACNFramework||";
    std::vector<std::string> expected;
    for (const char* step : {"Services", "Wyre2", "Streaming ACN", "Sessions", "ACN", "Subscriptions"}) {
        expected.push_back(prefix + step + " Shutdown...");
        expected.push_back(prefix + step + " Shutdown Complete");
    }
    EXPECT_EQ(progress.Calls(), expected);
    EXPECT_FALSE(framework->isStarted());
    EXPECT_EQ(framework->getLocalComponent(), -1);
    EXPECT_EQ(framework->getCIDText(), nullptr);
    EXPECT_EQ(framework->ACN().GetSDT(), nullptr);
    EXPECT_FALSE(framework->Output().hasWyre2Node());
    EXPECT_EQ(line.live, 0);

    // Late events of the libraries reach nobody.
    framework->updateServiceLists(BrenixFrameworkC::EVENT_ONLINE, 8, CID::NewCID(), nullptr, nullptr);
    framework->logMessage(0, 0, 3, 2, "late");
    EXPECT_EQ(rig.listener.Calls().size(), before);
}

// An older line whose node cannot start is a warning that says why (when
// the line knows); the console runs on without it.
TEST(FrameworkStartupTest, AnOlderLineThatCannotStartIsAWarningWithItsReason)
{
    struct ReasonedLineC : RecordingWyre2LineC {
        std::string reason;
        std::string StartFailure() const override { return reason; }
    };
    for (const std::string& reason : {std::string("no network adapter with an IPv4 address"), std::string()}) {
        FrameworkRigC rig;
        ReasonedLineC line;
        line.failing = {"node start"};
        line.reason = reason;
        SetIni("Wyre2", "Enable", "1");
        auto framework = rig.Make();
        framework->SetWyre2Line(&line);
        EXPECT_TRUE(framework->Startup(nullptr, "Desk", {})) << "ACN runs on";
        EXPECT_FALSE(framework->isWyre2Enabled());
        const std::string expected = "log 8 2 Wyre2|" + std::string(FrameworkRigC::CID_TEXT) +
                                     "|Wyre2 Startup Failed - Wyre2 Disabled" + (reason.empty() ? "" : ": " + reason);
        EXPECT_TRUE(Contains(rig.listener.Calls(), expected)) << expected;
        framework->Shutdown(nullptr);
    }
}

// A line the framework keeps outlives the node and services it made, also
// when the framework goes without a shut-down.
TEST(FrameworkStartupTest, AKeptLineOutlivesWhatItMade)
{
    struct KeptLineC : RecordingWyre2LineC {
        explicit KeptLineC(int& liveAtEnd) : m_liveAtEnd(liveAtEnd) {}
        ~KeptLineC() override { m_liveAtEnd = live; }
        int& m_liveAtEnd;
    };
    int liveAtEnd = -1;
    FrameworkRigC rig;
    SetIni("Wyre2", "Enable", "1");
    auto framework = rig.Make();
    framework->SetWyre2Line(std::make_unique<KeptLineC>(liveAtEnd));
    ASSERT_TRUE(framework->Startup(nullptr, "Desk", {}));
    ASSERT_TRUE(framework->Output().hasWyre2Node());
    framework.reset();
    EXPECT_EQ(liveAtEnd, 0);
}

} // namespace

namespace {

// What the DMP library below saw; outlives the library (freed by the stop).
struct LeaveProbeC {
    CThreadedACNConnect* connect = nullptr;
    std::atomic<bool> shuttingDown{false};
    std::atomic<int> removedRunning{0};
    std::atomic<int> removedDuringShutdown{0};
    std::atomic<bool> refused{false};
};

// Waits (bounded) for done; true once it holds.
template <typename Done>
bool WaitFor(Done done)
{
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

const CSessionID PEER_SESSION(0x0000002A, 0, CACNConnect::PROTOCOL_DMP, 9);
constexpr int32_t LOCAL_MEMBER = 5;

// A DMP library that, once its shut-down begins, has a peer's leave request
// arrive at the connection manager (as the SDT library's thread may at any
// time) and waits until the manager has refused it or brought it in. A leave
// that reaches the library then met its shut-down.
class LeaveDuringShutdownDmpC : public RigDmpC {
public:
    explicit LeaveDuringShutdownDmpC(LeaveProbeC& probe) : m_probe(probe) {}

    void RemoveMemberSession(const CSessionID& session, int32_t member) override
    {
        (m_probe.shuttingDown.load() ? m_probe.removedDuringShutdown : m_probe.removedRunning).fetch_add(1);
        RigDmpC::RemoveMemberSession(session, member);
    }
    void Shutdown() override
    {
        if (m_probe.shuttingDown.exchange(true) || m_probe.connect == nullptr)
            return;
        CThreadedACNConnect& connect = *m_probe.connect;
        const size_t discarded = connect.DiscardedEventCount();
        connect.OnDisconnectRequest(0, LOCAL_MEMBER, PEER_SESSION);
        m_probe.refused = WaitFor([&] {
            return connect.DiscardedEventCount() != discarded || m_probe.removedDuringShutdown.load() != 0;
        }) && m_probe.removedDuringShutdown.load() == 0;
    }

private:
    LeaveProbeC& m_probe;
};

} // namespace

TEST(FrameworkStartupTest, APeersLeaveArrivingDuringShutdownNeverReachesTheDMPLibraryShuttingDown)
{
    FrameworkRigC rig;
    SetIni("Wyre2", "Enable", "0");
    SetIni("ACN", "Streaming", "0");
    LeaveProbeC probe;
    ACNLibraryMakers makers = rig.Makers();
    makers.dmp = [&probe]() -> std::unique_ptr<IDMPLibrary> {
        return std::make_unique<LeaveDuringShutdownDmpC>(probe);
    };
    auto framework = std::make_unique<BrenixFrameworkC>(&rig.listener, FrameworkRigC::CID_TEXT, true, makers,
                                                        &rig.interfaceMemory);
    ASSERT_TRUE(framework->Startup(nullptr, "Desk", {}));
    probe.connect = framework->ACN().GetConnect();
    ASSERT_NE(probe.connect, nullptr);

    // While the stack runs the same leave goes through the framework's
    // handler into the library: the route is live.
    probe.connect->OnDisconnectRequest(0, LOCAL_MEMBER, PEER_SESSION);
    ASSERT_TRUE(WaitFor([&] { return probe.removedRunning.load() == 1; }));

    framework->Shutdown(nullptr);
    EXPECT_TRUE(probe.shuttingDown.load());
    EXPECT_EQ(probe.removedDuringShutdown.load(), 0);
    EXPECT_TRUE(probe.refused.load());
}

// The discovery object on a clock moved by hand, with an SLP client that
// stands in for the network: when the cycle searches, registers and renews,
// how a remote component ages out and comes back, what local changes
// register, and how start and stop fail or finish.

#include "../RecordingLogC.h"
#include "Acn/Discovery/Discovery.h"
#include "Acn/Discovery/DiscoveryAttributes.h"
#include "DiscoveryFakes.h"
#include "FakeSlpC.h"

#include "Acn/Discovery/AttributeAsksC.h"
#include "Platform/FakeClockC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <atomic>
#include <thread>

namespace {

const CID LOCAL = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const CID REMOTE = CID::CIDFromText("11111111-2222-3333-4444-555555555555");
// The clock starts away from zero, so the expected times are written as offsets from START.
constexpr uint32_t START = 50000;
constexpr uint32_t LOCAL_A = 0x0A650102;  // 10.101.1.2
constexpr uint32_t LOCAL_B = 0xC0A8010A;  // 192.168.1.10

// Keys of the fake network and the expected registrations use the same builder as the discovery
// itself, so they match character for character.
std::string Url(const CID& cid)
{
    char url[ACN_SERVICE_URL_SIZE];
    BuildServiceUrl(cid, url);
    return url;
}

std::string CidText(const CID& cid)
{
    char text[CID::TEXT_SIZE];
    return cid.ToString(text);
}

// This answer has no device description, so a component has to be accepted without one.
const std::string REMOTE_ATTRIBUTES = "(cid=11111111-2222-3333-4444-555555555555),(acn-fctn=Desk),(acn-uacn=Two),"
                                      "(acn-services=esta.dmp),(csl-esta.dmp=esta.sdt/10.101.7.7:5568;esta.dmp/c)";

// The work-queue thread runs for real: wait (bounded) for what it does.
bool WaitUntil(const std::function<bool()>& done)
{
    // The limit is measured on the real clock, because the fake one only moves when a test moves
    // it and would never run out here.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the time limit, so it is evaluated at least once; a false
    // result means ten seconds went by without it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Fixture whose tests play the discovery thread: they move the fake clock and call Tick
// themselves, while the work queue runs on a real thread. What Tick or a call does directly can be
// checked at once, but queued work needs WaitUntil or Idle first.
class DiscoveryCycleTest : public ::testing::Test {
protected:
    void SetUp() override { clock.Set(START); }

    // The listener is added only after a successful start. A false result leaves none behind, so
    // tests of a failing start see log lines but no events.
    bool Start(DiscoverySearchMode mode = DiscoverySearchMode::FULL, bool localAgent = true)
    {
        if (!discovery.Start(&log, nullptr, &sockets, nullptr, 0, "ACN-DEFAULT", mode, localAgent, 0, -1))
            return false;
        discovery.AddListener(&events, DISCOVERY_PROTOCOL_ALL, 3);
        return true;
    }

    // Ticks every millisecond up to and including time t.
    void RunUntil(uint32_t t)
    {
        // The difference is taken as a signed number, so the comparison also holds when the
        // millisecond counter wraps, and a time already past runs no tick. The clock moves before
        // the tick, which makes t itself the last one ticked.
        while (static_cast<int32_t>(t - clock.Milliseconds()) > 0) {
            clock.Advance(1);
            discovery.Tick();
        }
    }

    std::vector<uint32_t> Searches()
    {
        // The work-queue thread uses the fake client too, so its lists are copied under the mutex
        // and tests compare the copy.
        std::lock_guard<std::mutex> lock(slp.mutex);
        return slp.searches;
    }

    std::vector<FakeSlpC::Registration> Regs()
    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        return slp.regs;
    }

    // Runs one cycle after another (10,001 ms apart) until a listener
    // event arrives; the number of cycles run.
    int CyclesUntilAnEvent()
    {
        // An event still waiting from before would end the loop after one cycle, so callers must
        // Take the earlier ones first. The step is 10,001 ms because a cycle is due only when more
        // than 10,000 have passed.
        for (int cycles = 1; cycles <= 1000; ++cycles) {
            clock.Advance(10001);
            discovery.Tick();
            if (!events.Peek().empty())
                return cycles;
        }
        // Reached after 1000 cycles without an event, about 10,000 seconds of fake time.
        return -1;
    }

    bool Logged(const std::string& text)
    {
        for (const RecordingLogC::Line& line : log.Lines()) {
            if (line.text == text)
                return true;
        }
        return false;
    }

    // No work item waits any more (one may still be running).
    bool Idle()
    {
        return WaitUntil([&] { return discovery.PendingWork() == 0; });
    }

    // The order of these members matters: the client and the discovery are built with the clock,
    // and members are destroyed in reverse, so the discovery goes before the client, log, sockets
    // and listener it was given.
    Platform::FakeClockC clock;
    FakeSlpC slp{clock};
    RecordingLogC log;
    SubnetSocketLibC sockets{{LOCAL_A, LOCAL_B}};
    EventLogC events;
    Discovery discovery{clock, &slp};
};

DmpDiscoveryRecord ConsoleRecord()
{
    return DmpRecord("Console", "Desk 1", true);
}

} // namespace

TEST_F(DiscoveryCycleTest, CycleRunsAfter20MsThenEvery10SecondsAnd200MsAfterARegistration)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(slp.interfaceList, "10.101.1.2,192.168.1.10");
    // Every period here must be exceeded, not just reached: nothing happens at 20 ms and the first
    // search comes at 21. The same extra millisecond gives the 10,001 and 201 below.
    RunUntil(START + 20);
    EXPECT_TRUE(Searches().empty());
    RunUntil(START + 21);
    EXPECT_EQ(Searches(), std::vector<uint32_t>{START + 21});
    EXPECT_EQ(slp.searchScopes, "ACN-DEFAULT");
    RunUntil(START + 21 + 10001);
    EXPECT_EQ(Searches().size(), 2u);
    EXPECT_EQ(Searches().back(), START + 21 + 10001);

    // The last search was at 10,022, so the next would have come at 20,023; the registration
    // brings it forward to 15,201.
    RunUntil(START + 15000);
    int32_t handle = -1;
    const DmpDiscoveryRecord record = ConsoleRecord();
    ASSERT_TRUE(discovery.RegisterLocal(LOCAL, CIPAddr(0, 5568, LOCAL_A), DISCOVERY_PROTOCOL_DMP, &record, handle));
    // Handles of local components have the top bit set, while those of remote ones count from 0.
    EXPECT_EQ(handle, static_cast<int32_t>(0x80000000));
    RunUntil(START + 15201);
    EXPECT_EQ(Searches().back(), START + 15201);
    RunUntil(START + 15201 + 10001);
    // Later cycles count from the one brought forward, not from the old rhythm.
    EXPECT_EQ(Searches().back(), START + 15201 + 10001);

    // The registration: the URL, 120 seconds, the attribute text; renewed
    // by the first cycle after 90 seconds.
    std::vector<FakeSlpC::Registration> regs = Regs();
    ASSERT_EQ(regs.size(), 1u);
    // The registration goes out inside RegisterLocal and does not wait for the next cycle.
    EXPECT_EQ(regs[0].time, START + 15000);
    EXPECT_EQ(regs[0].url, "service:acn.esta:///3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    EXPECT_EQ(regs[0].lifetime, 120);
    EXPECT_EQ(regs[0].attributes,
              "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-fctn=Console),(acn-uacn=Desk 1),"
              "(acn-services=esta.dmp),(csl-esta.dmp=esta.sdt/10.101.1.2:5568;esta.dmp/c),"
              "(device-description=$:tftp://10.101.1.2/$.ddl)");
    RunUntil(START + 15000 + 90000);
    EXPECT_EQ(Regs().size(), 1u);
    // Eight cycles after 15,201 the registration is 80,209 ms old, after nine it is 90,210, so the
    // ninth is the first past 90,000. That leaves the renewal well inside the lifetime of 120
    // seconds.
    RunUntil(START + 15201 + 9 * 10001);
    regs = Regs();
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[1].time, START + 15201 + 9 * 10001);
    RunUntil(regs[1].time + 90000 + 10001);
    EXPECT_EQ(Regs().size(), 3u);
    // Counted from the renewal, nine cycles are 90,009 ms and eight only 80,008, so the distance
    // is again nine.
    EXPECT_EQ(Regs()[2].time - regs[1].time, 9u * 10001u);
}

TEST_F(DiscoveryCycleTest, TickingOnlyWhenDueRunsEveryCycleOnTimeAndARegistrationWakesTheTick)
{
    int wakes = 0;
    discovery.SetTickWake([&] { ++wakes; });
    EXPECT_FALSE(discovery.TickDueInMs()) << "stopped: nothing to tick";
    ASSERT_TRUE(Start());
    // At least one wake is required and no exact number, since only the tick's owner being told
    // about the start matters.
    EXPECT_GE(wakes, 1);
    // Ticks exactly when the library says it is due, up to time t.
    const auto tickWhenDue = [&](uint32_t t) {
        for (;;) {
            const std::optional<uint32_t> due = discovery.TickDueInMs();
            ASSERT_TRUE(due);
            // A due time of 0 would not move the clock, and the loop would never end.
            ASSERT_GT(*due, 0u) << "a due cycle runs on the tick that finds it due";
            // The next cycle lies beyond t, so the clock goes to t without a tick.
            if (static_cast<int32_t>(clock.Milliseconds() + *due - t) > 0) {
                clock.Set(t);
                return;
            }
            clock.Advance(*due);
            discovery.Tick();
        }
    };
    // The same times as a tick every millisecond gives.
    tickWhenDue(START + 21 + 10001);
    EXPECT_EQ(Searches(), (std::vector<uint32_t>{START + 21, START + 21 + 10001}));
    tickWhenDue(START + 15000);
    const int wakesBefore = wakes;
    int32_t handle = -1;
    const DmpDiscoveryRecord record = ConsoleRecord();
    ASSERT_TRUE(discovery.RegisterLocal(LOCAL, CIPAddr(0, 5568, LOCAL_A), DISCOVERY_PROTOCOL_DMP, &record, handle));
    EXPECT_EQ(wakes, wakesBefore + 1) << "the cycle was brought in";
    // The 200 ms after a registration plus the one that exceeds them.
    EXPECT_EQ(discovery.TickDueInMs(), 201u);
    tickWhenDue(START + 15201 + 9 * 10001);
    // Two searches before the registration, at 21 and 10,022, and ten from 15,201 on, counting
    // both ends of the nine intervals.
    EXPECT_EQ(Searches().size(), 12u);
    EXPECT_EQ(Searches()[2], START + 15201);
    EXPECT_EQ(Searches().back(), START + 15201 + 9 * 10001);
    ASSERT_EQ(Regs().size(), 2u);
    EXPECT_EQ(Regs()[1].time, START + 15201 + 9 * 10001) << "the renewal on its cycle";

    discovery.Stop();
    EXPECT_FALSE(discovery.TickDueInMs());
}

TEST_F(DiscoveryCycleTest, RemoteComponentAgesOutAndIsFoundAgain)
{
    ASSERT_TRUE(Start());
    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        slp.network[Url(REMOTE)] = REMOTE_ATTRIBUTES;
    }
    RunUntil(START + 21);
    // The search runs in the tick, but the answer is handled on the work-queue thread, so the
    // event arrives some real time later.
    ASSERT_TRUE(WaitUntil([&] { return events.Names() == "discovered"; })) << events.Names();
    const EventLogC::Event found = events.Take().at(0);
    EXPECT_EQ(found.cid, REMOTE);
    EXPECT_EQ(found.protocol, DISCOVERY_PROTOCOL_DMP);
    EXPECT_EQ(found.address, CIPAddr(0, 5568, 0x0A650707));
    EXPECT_EQ(found.fctn, "Desk");
    EXPECT_TRUE(Logged("hndl 0x5a Got Service URL: " + Url(REMOTE)));
    EXPECT_TRUE(Logged("hndl 0x5a Got Attr string: " + REMOTE_ATTRIBUTES));

    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        slp.network.clear();
    }
    uint32_t now = START + 21;
    for (int cycle = 1; cycle <= 4; ++cycle) {
        // The work of one cycle must be finished before the next, or a late answer could blur
        // which cycle caused the event.
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(events.Peek().empty()) << "cycle " << cycle;
        now += 10001;
        RunUntil(now);
    }
    std::vector<EventLogC::Event> seen = events.Take();
    // Three cycles without an answer pass silently and the fourth reports the component, 40,004 ms
    // after it was found. No wait is needed, since the tick itself decides this.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "inactive");
    EXPECT_TRUE(seen[0].wasDiscovered);

    // Expired by the first cycle more than 1,800,000 ms after going
    // inactive, removed by the first one more than 300,000 ms after that.
    const int cyclesToExpiry = CyclesUntilAnEvent();
    EXPECT_EQ(cyclesToExpiry, 180);  // 180 x 10,001 ms is the first past 1,800,000
    EXPECT_EQ(events.Names(), "expired");
    // Emptied so that the next count stops at the removal and not at this event.
    events.Take();
    // 30 x 10,001 is 300,030 ms, while 29 cycles give only 290,029.
    EXPECT_EQ(CyclesUntilAnEvent(), 30);
    EXPECT_EQ(events.Names(), "removed");
    int32_t handle = -1;
    EXPECT_FALSE(discovery.FindHandle(REMOTE, handle));

    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        slp.network[Url(REMOTE)] = REMOTE_ATTRIBUTES;
    }
    clock.Advance(10001);
    discovery.Tick();
    // The removal was not taken from the log, so both names are expected, in this order.
    ASSERT_TRUE(WaitUntil([&] { return events.Names() == "removed discovered"; })) << events.Names();
    EXPECT_TRUE(Logged("Add: CID " + CidText(REMOTE) + " discovered at handle 0x0"));
}

TEST_F(DiscoveryCycleTest, LocalChangesRegisterAgainAndTheLastEntryDeregisters)
{
    ASSERT_TRUE(Start());
    const DmpDiscoveryRecord record = ConsoleRecord();
    int32_t handle = -1;
    ASSERT_TRUE(discovery.RegisterLocal(LOCAL, CIPAddr(0, 5568, LOCAL_A), DISCOVERY_PROTOCOL_DMP, &record, handle));
    // The same CID at another address joins the existing component, so one handle serves for both
    // removals below.
    ASSERT_TRUE(discovery.RegisterLocal(LOCAL, CIPAddr(1, 5568, LOCAL_B), DISCOVERY_PROTOCOL_DMP, &record, handle));
    // The entry added last is listed first.
    EXPECT_NE(Regs().back().attributes.find(
                  "(csl-esta.dmp=esta.sdt/192.168.1.10:5568;esta.dmp/c,esta.sdt/10.101.1.2:5568;esta.dmp/c)"),
              std::string::npos);

    ASSERT_TRUE(discovery.Remove(handle, DISCOVERY_PROTOCOL_DMP, 1, true));
    // Unlike RegisterLocal, Remove leaves the new registration to the work queue, so the third one
    // has to be waited for.
    ASSERT_TRUE(WaitUntil([&] { return Regs().size() == 3; }));
    EXPECT_NE(Regs().back().attributes.find("(csl-esta.dmp=esta.sdt/10.101.1.2:5568;esta.dmp/c)"), std::string::npos);

    ASSERT_TRUE(discovery.Remove(handle, DISCOVERY_PROTOCOL_DMP, 0, true));
    ASSERT_TRUE(Idle());
    int32_t found = -1;
    EXPECT_FALSE(discovery.FindHandle(LOCAL, found));
    // Held to the end of the test, because the lines below read the client's members directly.
    std::lock_guard<std::mutex> lock(slp.mutex);
    EXPECT_TRUE(slp.registered.empty());
    EXPECT_EQ(slp.deregs.back(), Url(LOCAL));
}

TEST_F(DiscoveryCycleTest, ARegistrationAndItsRemovalNeverWaitForASearchInProgress)
{
    ASSERT_TRUE(Start());
    // Set before the thread starts, so that the very first search is already held.
    slp.holdSearches = true;
    // The cycle's first search waits for the network on the discovery thread.
    std::thread cycle([this] { RunUntil(START + DiscoveryEngine::FIRST_CYCLE_MS + 1); });
    ASSERT_TRUE(WaitUntil([this] { return slp.searching.load(); }));

    // The console names its service meanwhile, then withdraws it.
    std::atomic<bool> done{false};
    // The calls run on a thread of their own, so if they did block, the test would time out in
    // WaitUntil and could still release the search.
    std::thread caller([this, &done] {
        const DmpDiscoveryRecord record = ConsoleRecord();
        int32_t handle = -1;
        if (discovery.RegisterLocal(LOCAL, CIPAddr(0, 5568, LOCAL_A), DISCOVERY_PROTOCOL_DMP, &record, handle))
            discovery.Remove(handle, DISCOVERY_PROTOCOL_DMP, 0, true);
        done = true;
    });
    const bool finishedDuringSearch = WaitUntil([&done] { return done.load(); });
    // Read before the search is released; only then does it show that the calls finished while the
    // search was still going on.
    const bool stillSearching = slp.searching.load();
    // The release has to come before the joins, since the cycle thread cannot end while its search
    // is held. The results are checked after both threads are gone.
    slp.holdSearches = false;
    caller.join();
    cycle.join();
    EXPECT_TRUE(finishedDuringSearch) << "the registration waited for the search";
    EXPECT_TRUE(stillSearching);
    ASSERT_FALSE(Regs().empty());
    EXPECT_EQ(Regs().front().url, Url(LOCAL));
    // The withdrawal is queued, so it may reach the client only after Remove has returned.
    ASSERT_TRUE(WaitUntil([this] {
        std::lock_guard<std::mutex> lock(slp.mutex);
        return !slp.deregs.empty();
    }));
}

TEST_F(DiscoveryCycleTest, InactiveLocalComponentsAreWithdrawn)
{
    ASSERT_TRUE(Start());
    const DmpDiscoveryRecord record = ConsoleRecord();
    int32_t handle = -1;
    ASSERT_TRUE(discovery.RegisterLocal(LOCAL, CIPAddr(0, 5568, LOCAL_A), DISCOVERY_PROTOCOL_DMP, &record, handle));
    ASSERT_TRUE(discovery.RegisterLocal(LOCAL, CIPAddr(1, 5568, LOCAL_B), DISCOVERY_PROTOCOL_DMP, &record, handle));
    // One entry: registered again without it.
    ASSERT_TRUE(discovery.SetInactive(handle, 1, DISCOVERY_PROTOCOL_DMP, true));
    ASSERT_TRUE(WaitUntil([&] { return Regs().size() == 3; }));
    EXPECT_EQ(Regs().back().attributes.find("192.168.1.10"), std::string::npos);
    // All: deregistered at once, nothing registered by the next cycles.
    ASSERT_TRUE(discovery.SetInactive(handle, -1, DISCOVERY_PROTOCOL_ALL, true));
    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        EXPECT_TRUE(slp.registered.empty());
    }
    // Long enough to pass the cycle that would have renewed the registration after 90 seconds.
    RunUntil(START + 100000);
    EXPECT_EQ(Regs().size(), 3u);
    EXPECT_FALSE(discovery.SetInactive(0x80000009, 0, DISCOVERY_PROTOCOL_DMP, true));
}

TEST_F(DiscoveryCycleTest, InternalOnlyComponentIsNeverRegistered)
{
    ASSERT_TRUE(Start());
    // The internal protocol's data is handed over as a plain int32_t and not as a record
    // structure.
    const int32_t zero = 0;
    int32_t handle = -1;
    ASSERT_TRUE(discovery.RegisterLocal(LOCAL, CIPAddr(0, 5568, LOCAL_A), DISCOVERY_PROTOCOL_INTERNAL, &zero, handle));
    // Covers the registration delay and two renewal periods, so neither path may announce the
    // component.
    RunUntil(START + 200000);
    EXPECT_TRUE(Regs().empty());
    EXPECT_TRUE(discovery.HasProtocol(handle, DISCOVERY_PROTOCOL_INTERNAL));
}

TEST_F(DiscoveryCycleTest, FailedRegistrationTakesTheComponentOutAgain)
{
    ASSERT_TRUE(Start());
    // Set after the start, so only the registration fails. Because it is made inside
    // RegisterLocal, the caller gets the failure as the return value.
    slp.regResult = SLP_INTERNAL_SYSTEM_ERROR;
    const DmpDiscoveryRecord record = ConsoleRecord();
    int32_t handle = -1;
    EXPECT_FALSE(discovery.RegisterLocal(LOCAL, CIPAddr(0, 5568, LOCAL_A), DISCOVERY_PROTOCOL_DMP, &record, handle));
    EXPECT_TRUE(Logged("Discovery InternalRegister: SLPReg Failed!!"));
    int32_t found = -1;
    // The entry had been added before the registration was tried, so a failure must take it out
    // again.
    EXPECT_FALSE(discovery.FindHandle(LOCAL, found));
}

TEST_F(DiscoveryCycleTest, ManualAndPermanentComponentsAreAskedForTheirAttributes)
{
    ASSERT_TRUE(Start());
    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        slp.network[Url(REMOTE)] = REMOTE_ATTRIBUTES;
    }
    int32_t handle = -1;
    // No tick runs in this test, so the attributes can only come from the request that adding the
    // component makes, not from a search.
    ASSERT_TRUE(discovery.AddManual(REMOTE, CIPAddr(0, 5568, 0x0A650707), handle));
    EXPECT_TRUE(Logged("Add: CID " + CidText(REMOTE) + " manually added at handle 0x0"));
    // The internal entry reaches no listener; the DMP entry its answer brings does.
    ASSERT_TRUE(WaitUntil([&] { return events.Names() == "discovered"; })) << events.Names();
    EXPECT_TRUE(discovery.HasProtocol(handle, DISCOVERY_PROTOCOL_DMP));
    uint32_t count = 0;
    ASSERT_TRUE(discovery.CountComponents(DiscoveryKind::REMOTE, DISCOVERY_PROTOCOL_ALL, count));
    // The internal entry and the DMP entry share the CID and therefore count as one component.
    EXPECT_EQ(count, 1u);
    void* record = nullptr;
    ASSERT_TRUE(discovery.GetProtocolData(handle, DISCOVERY_PROTOCOL_DMP, record));
    EXPECT_STREQ(static_cast<DmpDiscoveryRecord*>(record)->uacn, "Two");
    // Data from GetProtocolData has to be handed back, with the protocol it was asked for.
    discovery.FreeProtocolData(DISCOVERY_PROTOCOL_DMP, record);
}

// A burst of senders that nobody answers for: at most a bounded number of
// them is asked for its attributes (one log line for the drops), and the
// discovery thread is free again after those.
TEST_F(DiscoveryCycleTest, ABurstOfHeardComponentsIsAskedForBoundedly)
{
    // The first request waits until the whole burst has arrived.
    slp.holdSilent = true;
    ASSERT_TRUE(Start());
    for (int number = 1; number <= 300; ++number) {
        // Twelve digits fill the last group of the CID, so each number gives a distinct CID of
        // valid length, and the last one ends in 000000000300.
        char text[40];
        std::snprintf(text, sizeof text, "77777777-0000-0000-0000-%012d", number);
        int32_t handle = -1;
        ASSERT_TRUE(discovery.AddManual(CID::CIDFromText(text), CIPAddr(0, 5568, 0x0A650707), handle));
    }
    slp.holdSilent = false;
    ASSERT_TRUE(Idle());
    // An empty queue does not mean that its last item is done, hence the second wait. It also
    // shows that the newest component is still asked when others were dropped.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(slp.mutex);
        return !slp.attributeRequests.empty() &&
               slp.attributeRequests.back().find("000000000300") != std::string::npos;
    }));
    std::size_t asked = 0;
    {
        std::lock_guard<std::mutex> lock(slp.mutex);
        asked = slp.attributeRequests.size();
    }
    // One request is already under way while it is held, and at most MAX_WAITING more stand behind
    // it.
    EXPECT_LE(asked, AttributeAsksC::MAX_WAITING + 1);
    int drops = 0;
    for (const RecordingLogC::Line& line : log.Lines())
        drops += line.text.find("those only heard are not asked") != std::string::npos ? 1 : 0;
    EXPECT_EQ(drops, 1);
}

TEST_F(DiscoveryCycleTest, StartAndStop)
{
    slp.failOpen = true;
    EXPECT_FALSE(Start());
    std::vector<std::string> texts;
    for (const RecordingLogC::Line& line : log.Lines())
        texts.push_back(line.text);
    // The whole log is compared in order: the client's reason, the stop that the failed start runs
    // through, then the message about the handle.
    EXPECT_EQ(texts, (std::vector<std::string>{"SLP: cannot open UDP port 427: permission denied", "Discovery Stopped",
                                              "Couldn't start Discovery because I couldn't create an SLP handle"}));
    EXPECT_FALSE(discovery.WriteSlpConf(true, true));

    slp.failOpen = false;
    ASSERT_TRUE(Start(DiscoverySearchMode::FULL, true));
    // A start while running is refused and leaves the running session alone; the property is not
    // read again, and the handle is closed only once below.
    EXPECT_FALSE(Start());
    EXPECT_EQ(slp.propertiesRead, std::vector<std::string>{"net.slp.isDA"});
    EXPECT_EQ(slp.unicastAgent, "");
    discovery.Stop();
    // The second stop does nothing, so the handle is closed once.
    discovery.Stop();
    EXPECT_EQ(slp.closes, 1);

    slp.isDA = "TRUE";
    ASSERT_TRUE(Start(DiscoverySearchMode::NONE, true));
    // The local agent is addressed directly only when the property says TRUE; the start before
    // this one left the address empty.
    EXPECT_EQ(slp.unicastAgent, "127.0.0.1");
    RunUntil(START + 30000);
    // Search mode NONE stays silent through a time in which about three cycles would have run.
    EXPECT_TRUE(Searches().empty());
    discovery.Stop();
}

TEST_F(DiscoveryCycleTest, SlpConfGetsTheRunningScopesAndInterfaces)
{
    TempVekRoot root;
    const std::string conf = root.Mapped("C:\\WINDOWS\\slp.conf");
    TempVekRoot::WriteFile(conf, "# kept\nnet.slp.useScopes = DEFAULT\n");
    // Refused while stopped, and the file stays as it was: the .old copy checked at the end still
    // holds the first content.
    EXPECT_FALSE(discovery.WriteSlpConf(true, true));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(discovery.WriteSlpConf(true, true));
    // The existing scopes line is changed in its place, the comment is kept, and the interfaces
    // line, which was not there, is added at the end.
    EXPECT_EQ(TempVekRoot::ReadFile(conf),
              "# kept\nnet.slp.useScopes = ACN-DEFAULT\nnet.slp.interfaces = 10.101.1.2,192.168.1.10\n");
    EXPECT_EQ(TempVekRoot::ReadFile(conf + ".old"), "# kept\nnet.slp.useScopes = DEFAULT\n");
}

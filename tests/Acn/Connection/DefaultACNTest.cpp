// The owner of the ACN stack: start and stop orders, failures at each step,
// the tick threads and the factories, over libraries that journal their
// starts and stops.

#include "../RecordingLogC.h"
#include "Acn/Connection/CDefaultACN.h"
#include "../Dmp/DmpProxyFakes.h"
#include "ConnectFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

// What the libraries of one test did, in order.
class JournalC {
public:
    // The mutex lets a library journal from one thread while the test reads from another. Entries
    // stand in the order in which the calls got the lock.
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(entry);
    }
    // Returns a copy made under the lock, so a caller can compare or index it while later entries
    // are still being added.
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// The start result is fixed when the object is made. The entry is written before that result is
// returned, so a start that fails still leaves its entry in the journal.
class JournalSocketsC : public CSocketLib {
public:
    JournalSocketsC(JournalC& journal, bool start) : m_journal(journal), m_start(start) {}
    bool Start(int32_t) override
    {
        m_journal.Add("sockets start");
        return m_start;
    }
    void Stop() override { m_journal.Add("sockets stop"); }

private:
    JournalC& m_journal;
    bool m_start;
};

class JournalMulticastC : public IMulticastAlloc {
public:
    JournalMulticastC(JournalC& journal, bool start) : m_journal(journal), m_start(start) {}
    // Gives out no address. These tests only look at when the allocator starts and stops.
    bool Allocate(CIPAddr&, const CID&, int32_t) override { return false; }
    bool Start(CACNLog*, CSocketLib*, uint32_t, uint32_t) override
    {
        m_journal.Add("multicast start");
        return m_start;
    }
    bool Stop() override
    {
        m_journal.Add("multicast stop");
        return true;
    }

private:
    JournalC& m_journal;
    bool m_start;
};

class JournalServerC : public CStreamingACNServer {
public:
    JournalServerC(JournalC& journal, bool start) : m_journal(journal), m_start(start) {}
    bool Start(CSocketLib*) override
    {
        m_journal.Add("streaming server start");
        return m_start;
    }
    void Stop() override { m_journal.Add("streaming server stop"); }

private:
    JournalC& m_journal;
    bool m_start;
};

class JournalDiscoveryC : public ConnectDiscoveryC {
public:
    JournalDiscoveryC(JournalC& journal, bool start) : m_journal(journal), m_start(start) {}
    // The scopes become part of the entry. Options() sets none, so the ACN-DEFAULT in FULL_START
    // checks the scope that reaches discovery when the caller names none.
    bool Start(CACNLog*, void*, CSocketLib*, const int32_t*, uint32_t, const char* scopes, DiscoverySearchMode,
               bool, int32_t, int32_t) override
    {
        m_journal.Add(std::string("discovery start ") + scopes);
        return m_start;
    }
    void Stop() override { m_journal.Add("discovery stop"); }
    void Tick() override { ++ticks; }
    // The entry holds the protocol and the context, so a test can check which registration
    // arrived. The result comes from acceptListener and not from m_start, so registering can fail
    // after discovery itself has started.
    bool AddListener(IDiscoveryListener*, uint16_t protocol, uint32_t context) override
    {
        m_journal.Add("discovery listener " + std::to_string(protocol) + " " + std::to_string(context));
        return acceptListener;
    }
    void ReplayToListener(IDiscoveryListener*, uint16_t, uint32_t) override { m_journal.Add("discovery replay"); }

    // Atomic because the tick threads count it up while the test thread polls it.
    std::atomic<int> ticks{0};
    bool acceptListener = true;

private:
    JournalC& m_journal;
    bool m_start;
};

class JournalSdtC : public ConnectSdtC {
public:
    JournalSdtC(JournalC& journal, bool start) : m_journal(journal), m_start(start) {}
    bool Start(const SdtStartOptions&) override
    {
        m_journal.Add("sdt start");
        return m_start;
    }
    void Stop() override { m_journal.Add("sdt stop"); }
    void Tick() override { ++ticks; }
    // The connection manager in these tests is the real one and writes no journal. It sets itself
    // as the session listener when it starts and sets null when it stops, so this call marks both
    // moments. The base class still gets the listener and keeps working as the fake SDT.
    bool SetSessionListener(ISDTSessionListener* listener, uint32_t context) override
    {
        m_journal.Add(listener == nullptr ? "connect stop" : "connect start");
        return ConnectSdtC::SetSessionListener(listener, context);
    }

    std::atomic<int> ticks{0};

private:
    JournalC& m_journal;
    bool m_start;
};

class JournalDmpC : public ConnectDmpC {
public:
    JournalDmpC(JournalC& journal, bool start) : m_journal(journal), m_start(start) {}
    bool Start(CACNLog*, void*, IDiscovery*, ISDT*, int32_t, int32_t) override
    {
        m_journal.Add("dmp start");
        return m_start;
    }
    void Shutdown() override { m_journal.Add("dmp stop"); }

private:
    JournalC& m_journal;
    bool m_start;
};

// The owner's own lines (the libraries log their starts and stops too).
std::vector<std::string> OwnerLines(RecordingLogC& log)
{
    std::vector<std::string> lines;
    // rfind with position 0 can only match at the start of the text, so this is a prefix test. A
    // line such as "CACNConnect Stopped" is left out.
    for (const std::string& text : log.Texts())
        if (text.rfind("CDefaultACN", 0) == 0)
            lines.push_back(text);
    return lines;
}

// Which step fails and how: its maker gives null, or its start fails.
enum class Failure { NONE, NO_OBJECT, NO_START };

// Builds an owner's libraries from journaling fakes and keeps what the tests inspect. Each test
// makes its owner as a local, so the owner and its libraries are gone before the journal, log and
// handler they refer to.
class DefaultACNFixture : public ::testing::Test {
protected:
    // The makers, each failing as failures says for its step name.
    ACNLibraryMakers Makers(const std::string& failing = "", Failure how = Failure::NONE)
    {
        // Both helpers are true for every step but the failing one, and only one of them is false
        // for that one. With failing "sdt" and NO_START, exists("sdt") is true and starts("sdt")
        // is false, so the library is made and its Start returns false.
        auto starts = [=](const std::string& step) { return step != failing || how != Failure::NO_START; };
        auto exists = [=](const std::string& step) { return step != failing || how != Failure::NO_OBJECT; };
        ACNLibraryMakers makers;
        // The makers run after this method has returned, so the two helpers are captured by value.
        // Only the fixture is captured by pointer.
        makers.sockets = [=, this]() -> std::unique_ptr<CSocketLib> {
            return exists("sockets") ? std::make_unique<JournalSocketsC>(journal, starts("sockets")) : nullptr;
        };
        makers.multicast = [=, this]() -> std::unique_ptr<IMulticastAlloc> {
            return exists("multicast") ? std::make_unique<JournalMulticastC>(journal, starts("multicast")) : nullptr;
        };
        makers.streamingServer = [=, this]() -> std::unique_ptr<CStreamingACNServer> {
            return exists("server") ? std::make_unique<JournalServerC>(journal, starts("server")) : nullptr;
        };
        // There is no streaming client in any of these tests, and a start succeeds without one.
        makers.streamingClient = [] { return nullptr; };
        makers.discovery = [=, this]() -> std::unique_ptr<IDiscovery> {
            if (!exists("discovery"))
                return nullptr;
            auto made = std::make_unique<JournalDiscoveryC>(journal, starts("discovery"));
            // "listener" is a step without a maker of its own. It makes discovery refuse the
            // listener while its Start still succeeds.
            made->acceptListener = starts("listener");
            // The owner gets the object and the fixture keeps a plain pointer to read the ticks.
            // Use it only while the owner still holds the library.
            discovery = made.get();
            return made;
        };
        makers.sdt = [=, this]() -> std::unique_ptr<ISDT> {
            if (!exists("sdt"))
                return nullptr;
            auto made = std::make_unique<JournalSdtC>(journal, starts("sdt"));
            sdt = made.get();
            return made;
        };
        makers.dmp = [=, this]() -> std::unique_ptr<IDMPLibrary> {
            return exists("dmp") ? std::make_unique<JournalDmpC>(journal, starts("dmp")) : nullptr;
        };
        // This step can fail only with NO_OBJECT. NO_START changes nothing here, because the real
        // manager takes no start result.
        makers.connect = [=]() -> std::unique_ptr<CThreadedACNConnect> {
            return exists("connect") ? std::make_unique<CThreadedACNConnect>() : nullptr;
        };
        makers.beginTimerPeriod = [this] {
            journal.Add("timer begin");
            return true;
        };
        makers.endTimerPeriod = [this] { journal.Add("timer end"); };
        return makers;
    }

    // Sets no discovery listener, which is why FULL_START has no listener entry. A test that wants
    // one adds it to the returned options.
    ACNStartOptions Options()
    {
        ACNStartOptions options;
        options.log = &log;
        options.connectionHandler = &notify;
        return options;
    }

    JournalC journal;
    RecordingLogC log;
    RecordingNotifyC notify;
    JournalDiscoveryC* discovery = nullptr;
    JournalSdtC* sdt = nullptr;
};

// The positions matter: the failure test takes prefixes of this list and looks up each library's
// index in it, from timer at 0 to connect at 7.
const std::vector<std::string> FULL_START = {"timer begin",     "sockets start",          "multicast start",
                                             "streaming server start", "discovery start ACN-DEFAULT", "sdt start",
                                             "dmp start",       "connect start"};
// Not simply the start order reversed: the streaming server started fourth but stops first. The
// others follow in reverse, with the timer period last.
const std::vector<std::string> FULL_STOP = {"streaming server stop", "connect stop",   "dmp stop",
                                            "sdt stop",              "discovery stop", "multicast stop",
                                            "sockets stop",          "timer end"};

TEST_F(DefaultACNFixture, TheFrameworksSwitchesStartEverythingInOrderWithThreeTickThreads)
{
    CDefaultACN owner(Makers());
    ASSERT_TRUE(owner.Start(Options()));
    EXPECT_EQ(journal.Entries(), FULL_START);
    EXPECT_EQ(owner.TickThreadCount(), 3u);
    EXPECT_EQ(owner.GetStreamingClient(), nullptr);
    ASSERT_NE(owner.GetStreamingServer(), nullptr);
    // The tick threads tick SDT and discovery.
    for (int wait = 0; wait < 1000 && (sdt->ticks < 2 || discovery->ticks < 2); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits at most 1000 times 10 ms, about ten seconds. Two ticks each show that
    // the threads repeat their work and do not tick just once.
    EXPECT_GE(sdt->ticks, 2);
    EXPECT_GE(discovery->ticks, 2);
    // The handler is the manager's default handler.
    owner.GetConnect()->OnInterfaceDown(0, 6);
    // The event is handled on the manager's own thread, so the line has to be waited for before it
    // is compared.
    ASSERT_TRUE(notify.WaitFor(1));
    EXPECT_EQ(notify.Lines(), std::vector<std::string>{"InterfaceDown 6"});

    // Drops the start entries, so the comparison below sees the stop order alone.
    journal.Clear();
    owner.Stop();
    EXPECT_EQ(journal.Entries(), FULL_STOP);
    EXPECT_EQ(owner.TickThreadCount(), 0u);
    EXPECT_EQ(owner.GetSDT(), nullptr);
    EXPECT_TRUE(log.Texts().empty() || log.Texts().back() == "CACNConnect Stopped");
}

// Runs each step through both ways of failing and works out the expected journal from FULL_START
// and FULL_STOP, so a change to either list carries over to every case.
TEST_F(DefaultACNFixture, AFailingStepLogsItsLineAloneAndStopsWhatStartedInStopOrder)
{
    struct Case {
        std::string step;
        std::string line;
        size_t started;  // entries of FULL_START that ran, the failing one included
    };
    const Case cases[] = {
        {"sockets", "CDefaultACN: Couldn't start Socket library", 2},
        {"multicast", "CDefaultACN: Couldn't start MulticastAlloc library", 3},
        {"server", "CDefaultACN: Couldn't start streaming ACN server library", 4},
        {"discovery", "CDefaultACN: Couldn't start Discovery library", 5},
        {"sdt", "CDefaultACN: Couldn't start SDT library", 6},
        {"dmp", "CDefaultACN: Couldn't start DMP library", 7},
    };
    for (const Case& c : cases) {
        for (const Failure how : {Failure::NO_START, Failure::NO_OBJECT}) {
            SCOPED_TRACE(c.step + (how == Failure::NO_START ? " start" : " object"));
            journal.Clear();
            // A fresh log for each run, so that the check below proves the failing step logs
            // exactly one owner line.
            RecordingLogC failures;
            CDefaultACN owner(Makers(c.step, how));
            ACNStartOptions options = Options();
            options.log = &failures;
            EXPECT_FALSE(owner.Start(options));
            // A failing Start still journals its entry, but a library that was never made cannot.
            // For "sdt" that gives six entries up to "sdt start" with NO_START, and five up to the
            // discovery start with NO_OBJECT.
            const size_t started = how == Failure::NO_START ? c.started : c.started - 1;
            std::vector<std::string> expected(FULL_START.begin(), FULL_START.begin() + static_cast<long>(started));
            // Each started (or made) library stops, in the stop order.
            const size_t made = c.started - 1;  // libraries before the failing one, timer excluded
            for (const std::string& stop : FULL_STOP) {
                // Cuts off the last word to get the library's name: "streaming server stop"
                // becomes "streaming server", which is also how its start entry begins.
                const std::string library = stop.substr(0, stop.rfind(' '));
                const auto position =
                    std::find_if(FULL_START.begin(), FULL_START.end(), [&](const std::string& start) {
                        return start.rfind(library, 0) == 0;
                    });
                const auto index = static_cast<size_t>(position - FULL_START.begin());
                // The value of made is also the failing step's index in FULL_START. For "sdt" it
                // is 5: server (3), discovery (4), multicast (2) and sockets (1) stop, while
                // connect (7) and dmp (6) do not. SDT itself (5) stops only with NO_START, since a
                // library whose start failed is stopped too.
                if (stop == "timer end" || index < made || (index == made && how == Failure::NO_START))
                    expected.push_back(stop);
            }
            EXPECT_EQ(journal.Entries(), expected);
            EXPECT_EQ(OwnerLines(failures), std::vector<std::string>{c.line});
            // After a failed start the owner holds no libraries, just as after Stop.
            EXPECT_EQ(owner.GetSocketLib(), nullptr);
            EXPECT_EQ(owner.TickThreadCount(), 0u);
        }
    }
}

TEST_F(DefaultACNFixture, LaterFailuresOfTheManagerListenerAndTickThreads)
{
    {
        CDefaultACN owner(Makers("connect", Failure::NO_OBJECT));
        EXPECT_FALSE(owner.Start(Options()));
        EXPECT_EQ(OwnerLines(log), std::vector<std::string>{"CDefaultACN: Couldn't start CACNConnect"});
    }
    {
        journal.Clear();
        // The fixture's log already holds the owner line of the block above, so this block records
        // into its own.
        RecordingLogC failures;
        CDefaultACN owner(Makers("listener", Failure::NO_START));
        EventLogListenerC listener;
        ACNStartOptions options = Options();
        options.log = &failures;
        options.discoveryListener = &listener;
        options.listenerContext = 9;
        EXPECT_FALSE(owner.Start(options));
        EXPECT_EQ(OwnerLines(failures), std::vector<std::string>{"CDefaultACN: Couldn't Register discovery callback"});
        // Entries 0 to 4 are the timer, sockets, multicast, streaming server and discovery. Index
        // 5 shows that the listener is registered right after discovery starts and before SDT
        // does, with protocol 1 and the context 9 set above.
        EXPECT_EQ(journal.Entries()[5], "discovery listener 1 9");
    }
    {
        journal.Clear();
        RecordingLogC failures;
        CDefaultACN owner(Makers());
        int made = 0;
        owner.TickThreads().SetThreadMaker([&](std::thread& thread, std::function<void()> body) {
            // The first thread is already running when the second one fails, so the owner has to
            // end a live thread as well as report the error.
            if (++made == 2)
                return false;
            thread = std::thread(std::move(body));
            return true;
        });
        ACNStartOptions options = Options();
        options.log = &failures;
        EXPECT_FALSE(owner.Start(options));
        EXPECT_EQ(OwnerLines(failures), std::vector<std::string>{"CDefaultACN: Couldn't start the Tick threads"});
        EXPECT_EQ(owner.TickThreadCount(), 0u);
        const auto entries = journal.Entries();
        // By now every library had started, so the whole stop list must follow the start entries.
        // The last eight entries are exactly the length of FULL_STOP.
        EXPECT_EQ(std::vector<std::string>(entries.end() - 8, entries.end()), FULL_STOP);
    }
}

TEST_F(DefaultACNFixture, StopWithoutStartOnlyEndsTheTimerPeriod)
{
    CDefaultACN owner(Makers());
    owner.Stop();
    // The period is ended even though it was never begun, and no library is touched.
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"timer end"});
    EXPECT_EQ(owner.CreateDMPProxy(nullptr, nullptr, 0, true), nullptr);
}

TEST_F(DefaultACNFixture, TheFactoriesMakeObjectsBoundToTheStack)
{
    CDefaultACN owner(Makers());
    ASSERT_TRUE(owner.Start(Options()));
    RecordingDmpCallbackC callback;
    TableProtocolC protocol;
    // A proxy needs a callback: even with the stack running, null for it gives no proxy.
    EXPECT_EQ(owner.CreateDMPProxy(nullptr, &protocol, 0, true), nullptr);
    CDMPProxy* proxy = owner.CreateDMPProxy(&callback, &protocol, 0, true);
    ASSERT_NE(proxy, nullptr);
    ReleaseACNObject(proxy);
    // Releasing null is allowed. The cast gives the null a pointer type.
    ReleaseACNObject(static_cast<CDMPProxy*>(nullptr));

    EventLogListenerC target;
    CQueuedDiscoveryListener* queued = owner.CreateDiscoveryListener(target, 0);
    ASSERT_NE(queued, nullptr);
    DmpDiscoveryRecord record;
    std::snprintf(record.fctn, sizeof record.fctn, "%s", "desk");
    queued->OnDiscovered(4, DISCOVERY_PROTOCOL_DMP, 12, CID(), CIPAddr(), &record);
    queued->OnRemoved(4, DISCOVERY_PROTOCOL_TEST, 12, CID(), CIPAddr(), nullptr, true);
    record.fctn[0] = 0;  // the queue kept its own copy
    ASSERT_TRUE(target.WaitFor(2));
    // Each line shows the first three arguments of the call, with the protocol as a number. Then
    // comes the record's text, or "-" for the null record of the removal, whose last 1 is the true
    // passed to OnRemoved.
    EXPECT_EQ(target.Lines(), (std::vector<std::string>{"Discovered 4 1 12 desk", "Removed 4 2 12 - 1"}));
    // The target was called on the queue's thread and not on the one that raised the events.
    EXPECT_NE(target.thread, std::this_thread::get_id());
    ReleaseACNObject(queued);
    owner.Stop();
}

TEST_F(DefaultACNFixture, AFactoryWhoseAllocationFailsGivesNull)
{
    ACNLibraryMakers makers = Makers();
    // Only these two makers are replaced, so the stack itself starts normally and the failures
    // show up in the factories alone.
    makers.discoveryListener = [](IDiscoveryListener&) { return nullptr; };
    makers.dmpProxyBuffer = [](size_t) { return nullptr; };
    CDefaultACN owner(std::move(makers));
    ASSERT_TRUE(owner.Start(Options()));
    RecordingDmpCallbackC callback;
    TableProtocolC protocol;
    EXPECT_EQ(owner.CreateDMPProxy(&callback, &protocol, 0, true), nullptr);
    const auto texts = log.Texts();
    // Searches all the lines, because the libraries write to the same log and this one need not be
    // the last.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "CDMPProxy: Unable to allocate internal buffer of 1440 bytes"),
              texts.end());
    EventLogListenerC target;
    EXPECT_EQ(owner.CreateDiscoveryListener(target, 0), nullptr);
    owner.Stop();
}

} // namespace

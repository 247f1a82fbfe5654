// A show-control gateway and a console end to end, each over the whole ACN
// stack in a network namespace of its own. The gateway is a framework
// component of the gateway class in a child process (this test program
// again, running the peer test below): it announces SMPTE stream 3, MIDI IN
// 4 and MIDI OUT 1 to whoever subscribes, sends a MIDI Show Control go on
// MIDI IN and time code on SMPTE once they are subscribed, and prints the
// raw MIDI the console writes to it. The console is the framework with the
// show-control engine: its registry makes the gateway's client, the engine's
// tick connects the streams its MSC handler and its time-code list want,
// the MSC go becomes a console command, a reported cue go goes back out as
// MSC, the time code fires the list's events in order, and killing the
// gateway loses its streams. tshark checks the DMP messages on the wire.
// Skipped without network namespaces (a failure in CI).

#include "../NetworkPeerHelpers.h"
#include "../RecordingFrameworkListenerC.h"
#include "GatewayPeer.h"
#include "GatewayShowScenes.h"
#include "ShowControlFakes.h"

#include "Support/Network/ChildProcessC.h"
#include "Support/Network/SlpLinkedNamespaces.h"
#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/ShowControl/FrameworkGatewaysC.h"
#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "BrenixFramework/ShowControl/ShowControlClientC.h"
#include "Support/PeerTools.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr const char* CID_CONSOLE = "C0C0C0C0-5555-6666-7777-888888888888";

// The engine's gateway input, passing everything on and keeping the kinds
// whose streams were lost.
class LossRecordingInputC : public IShowControlInputC {
public:
    explicit LossRecordingInputC(IShowControlInputC& engine) : m_engine(engine) {}
    void StreamFound(std::int32_t gateway, std::int32_t stream, std::int32_t kind) override
    {
        m_engine.StreamFound(gateway, stream, kind);
    }
    void StreamLost(std::int32_t gateway, std::int32_t stream, std::int32_t kind) override
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_lost.insert(kind);
        }
        m_engine.StreamLost(gateway, stream, kind);
    }
    void TimeCodeReceived(std::int32_t gateway, std::int32_t stream, std::int32_t kind, std::uint32_t value) override
    {
        m_engine.TimeCodeReceived(gateway, stream, kind, value);
    }
    void MidiReceived(std::int32_t gateway, std::int32_t stream, std::int32_t kind, int length,
                      const std::uint8_t* data) override
    {
        m_engine.MidiReceived(gateway, stream, kind, length, data);
    }
    std::set<std::int32_t> Lost()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lost;
    }

private:
    IShowControlInputC& m_engine;
    std::mutex m_lock;
    std::set<std::int32_t> m_lost;
};

class ShowControlGatewayNetwork : public SlpLinkedNamespaces {
protected:
    // Starts the gateway in namespace b, in a child process; true once it is up.
    bool StartGateway(ChildProcessC& peer)
    {
        NetNamespaceC::EnterC inside(b);
        return GatewayPeer::Start(peer, "ShowControlGatewayPeer.RunsAsTheGateway");
    }
    bool Logged(const std::string& text)
    {
        const auto calls = listener.Calls();
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.ends_with("|" + text); });
    }
    // Ticks the engine every 10 ms until cond holds or the limit passes.
    bool TickUntil(const std::function<bool()>& cond, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            engine->Tick();
            if (cond())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Whether the gateway's client has the stream kind connected (read
    // under the framework lock).
    bool ClientConnected(int kind)
    {
        bool connected = false;
        ServiceDefListC* list = framework->lockServiceList(ServiceDefC::KIND_SHOW_CONTROL, "test");
        for (const ServiceDefC* d : *list)
            if (ShowControlClientC* client = ShowControlClientC::Of(*d))
                connected = connected || client->IsConnected(kind);
        framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "test");
        return connected;
    }
    void TearDown() override
    {
        if (framework != nullptr && framework->isStarted()) {
            NetNamespaceC::EnterC inside(a);
            framework->Shutdown(nullptr);
        }
        SlpLinkedNamespaces::TearDown();
    }

    // Destroyed in reverse: the engine's input, the engine, its way to the
    // clients, the framework (shut down by TearDown), the show.
    TempVekRoot root;
    RecordingFrameworkListenerC listener;
    FakeShowMessageSinkC messages;
    FakeShowCtrlCallbackC callback;
    std::unique_ptr<ShowUnderTestC> show;
    std::unique_ptr<BrenixFrameworkC> framework;
    std::unique_ptr<FrameworkGatewaysC> gateways;
    std::unique_ptr<ShowControlC> engine;
    std::unique_ptr<LossRecordingInputC> input;
};

} // namespace

// The gateway, run only as the child of the test below.
TEST(ShowControlGatewayPeer, RunsAsTheGateway)
{
    if (!GatewayPeer::Switched()) {
        GTEST_SKIP() << "runs only as the gateway process of ShowControlGatewayNetwork";
    }
    GatewayPeer::Run();
}

TEST_F(ShowControlGatewayNetwork, TheConsoleFollowsAGatewaysMidiShowControlAndTimeCode)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    ChildProcessC tshark;
    const std::string captured = root.Path() + "/acn.txt";
    ASSERT_EQ(StartCapture(tshark, "udp and not port 427 and not port 428 or udp port 9", captured), "");

    FillCommandKeywords();
    show = std::make_unique<ShowUnderTestC>();
    EnableGatewayMsc(*show);
    {
        NetNamespaceC::EnterC inside(a);
        NetworkOnly();
        framework = std::make_unique<BrenixFrameworkC>(&listener, CID_CONSOLE, true);
        framework->setShowControlClientMaker(ShowControlClientC::Make);
        gateways = std::make_unique<FrameworkGatewaysC>(*framework);
        engine = std::make_unique<ShowControlC>(gateways.get(), *show, &messages);
        engine->SetCallback(&callback);
        input = std::make_unique<LossRecordingInputC>(*engine->InputInterface());
        framework->m_pShowControlSink = input.get();
        ASSERT_TRUE(framework->Startup(nullptr, "Console", {}));
    }
    ChildProcessC peer;
    ASSERT_TRUE(StartGateway(peer)) << peer.ErrorText();
    NetNamespaceC::EnterC inside(a);

    // The registry makes the gateway's client; the client learns the streams.
    ASSERT_TRUE(AcnTest::WaitUntil(
        [&] {
            return Logged("ShowControl: found SMPTE stream #3") && Logged("ShowControl: found MIDI IN stream #4") &&
                   Logged("ShowControl: found MIDI OUT stream #1");
        },
        std::chrono::seconds(90)))
        << testing::PrintToString(listener.Calls()) << peer.ErrorText();
    EXPECT_TRUE(Logged("ShowControl: Connected to a showcontrol gateway"));
    // The next tick connects MIDI RAW IN 4 and MIDI RAW OUT 1 for MSC.
    engine->Tick();
    EXPECT_TRUE(ClientConnected(2));
    EXPECT_TRUE(ClientConnected(3));
    EXPECT_FALSE(ClientConnected(0));
    EXPECT_TRUE(Logged("ShowControl: connect to MIDI RAW IN"));
    EXPECT_TRUE(Logged("ShowControl: connect to MIDI RAW OUT"));

    // The gateway's MSC go becomes the console's command.
    ASSERT_TRUE(peer.WaitForError("gateway subscribed 201C0012", std::chrono::milliseconds(30000)))
        << peer.ErrorText();
    ASSERT_TRUE(peer.WaitForError("gateway sent 201C0012", std::chrono::milliseconds(30000))) << peer.ErrorText();
    ASSERT_TRUE(TickUntil([&] { return !callback.commands.empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(callback.commands,
              (std::vector<std::vector<std::string>>{{"Go", "num:-1", "Cue", "num:2", "num:52500", "\r"}}));

    // A reported go of cue 5.25 in list 2 goes out as MSC.
    engine->ReportAction(IShowControlC::ACTION_CUE, TObjectId(52500, 2, -1), 1, true);
    EXPECT_TRUE(peer.WaitForError("gateway heard midi F0 7F 01 02 01 01 35 2E 32 35 00 32 F7",
                                  std::chrono::milliseconds(30000)))
        << peer.ErrorText();

    // A time-code list on SMPTE 3: its tick subscribes to the stream's data,
    // and the gateway's time code fires the list's events, cue goes, in time
    // order.
    AddSmpteList(*show, true);
    callback.commands.clear();
    engine->Tick();
    EXPECT_TRUE(ClientConnected(0));
    EXPECT_TRUE(Logged("ShowControl: connect to SMPTE"));
    EXPECT_TRUE(peer.WaitForError("gateway subscribed 023C0005", std::chrono::milliseconds(30000)))
        << peer.ErrorText();
    ASSERT_TRUE(TickUntil([&] { return callback.commands.size() >= 3; }, std::chrono::seconds(30)))
        << peer.ErrorText() << testing::PrintToString(callback.commands);
    EXPECT_EQ(callback.commands, SmpteListCommands(true));

    // The gateway dies: its four stream kinds are lost.
    peer.Stop();
    EXPECT_TRUE(TickUntil([&] { return input->Lost() == std::set<std::int32_t>{0, 1, 2, 3}; }, std::chrono::seconds(60)))
        << testing::PrintToString(listener.Calls());
    engine->Tick();
    EXPECT_TRUE(engine->Gateways().empty());
    EXPECT_TRUE(Logged("ShowControl: Lost a showcontrol gateway"));

    framework->Shutdown(nullptr);
    tshark.Stop();
    std::ifstream file(captured);
    std::stringstream text;
    text << file.rdbuf();
    const std::string decoded = text.str();
    for (const char* line : {"DMP Vector: Subscribe (7)", "DMP Vector: Subscribe Accept (12)", "DMP Vector: Event (4)",
                             "DMP Vector: Set Property (2)", "DMP Vector: Get Property (1)",
                             "DMP Vector: Get Property Fail (9)"}) {
        EXPECT_NE(decoded.find(line), std::string::npos) << line;
    }
}

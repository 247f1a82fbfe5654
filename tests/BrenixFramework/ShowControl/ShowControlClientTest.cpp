// The show-control gateway client on a recording framework: stream numbers
// found and lost, connects and disconnects, raw MIDI out, the bad values it
// drops; and the whole road from the gateway's properties through the
// engine back to the gateway.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "BrenixFramework/ShowControl/FrameworkGatewaysC.h"
#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "BrenixFramework/ShowControl/ShowControlClientC.h"
#include "GatewayShowScenes.h"
#include "ShowControlFakes.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "Support/ShowUnderTestC.h"
#include "Text/CommandKeywords.h"

namespace {

// Eight upper-case hex digits with leading zeros, the form in which the expected call strings
// below are written.
std::string Address(const CDMPAddress& address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address.address));
    return text;
}

// Records the property calls and log lines ("subscribe 201C0012",
// "unsubscribe ...", "get ...", "set 20120013 F0 ...", "commit", "log ...")
// and hands out one show-control service list holding the gateway.
class RecordingFrameworkC : public OfflineFrameworkC {
public:
    RecordingFrameworkC() : OfflineFrameworkC(nullptr, "A0010203-0405-0607-0809-0A0B0C0D0EAF", true) {}

    // The attempt is recorded even when it is refused. Returning false for an address in
    // refuseSubscribe is how a test plays a gateway that turns the subscription down.
    bool Notification(int component, int, const CDMPAddress& address, bool subscribe) override
    {
        calls.push_back((subscribe ? "subscribe " : "unsubscribe ") + Address(address) + Component(component));
        // Counted only while the service list is locked, which lets a test tell calls made through
        // the locked list from direct ones.
        callsUnderLock += held > 0 ? 1 : 0;
        return refuseSubscribe.count(address.address) == 0;
    }
    int Commit() override
    {
        calls.emplace_back("commit");
        return 0;
    }
    // Only notes the request and delivers nothing. A test supplies the answer itself by calling
    // Receive with the property's value.
    int GetPropertyValue(int component, const CDMPAddress& address) override
    {
        calls.push_back("get " + Address(address) + Component(component));
        return 0;
    }
    int SetPropertyValue(int component, const CDMPAddress& address, int dataType, std::uint32_t length,
                         const std::uint8_t* data, int flags) override
    {
        // Hex puts a space before each byte, so the pieces join up as "set 20120013 type 12 flags
        // 1 F0 7F 01 F7".
        calls.push_back("set " + Address(address) + Component(component) + " type " + std::to_string(dataType) +
                        " flags " + std::to_string(flags) + FakeShowControlGatewaysC::Hex(data, static_cast<int>(length)));
        callsUnderLock += held > 0 ? 1 : 0;
        return 0;
    }
    void logMessage(int, int, std::uint32_t category, std::uint32_t severity, const char* text) override
    {
        // Checked on each line logged, so any test in which the client logs also guards the
        // category and the severity.
        EXPECT_EQ(category, 3u);
        EXPECT_EQ(severity, 2u);
        calls.push_back(std::string("log ") + text);
    }
    // Locking and unlocking share this one call, told apart by the kind. Each lock that returned
    // the list needs one unlock; a null result took no lock and must not be released.
    ServiceDefListC* lockServiceList(int kind, const char*) override
    {
        if (kind == UNLOCK_SERVICE_LIST) {
            --held;
            return nullptr;
        }
        if (kind != ServiceDefC::KIND_SHOW_CONTROL)
            return nullptr;
        // Unlike held, which goes back to 0 when the locks are balanced, locks only grows and
        // shows that the list was used at all.
        ++held;
        ++locks;
        return &lists;
    }

    // Calls without the log lines.
    std::vector<std::string> PropertyCalls() const
    {
        // Commits stay in, since the tests also check when changes are flushed.
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.rfind("log ", 0) != 0)
                out.push_back(call);
        return out;
    }
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.rfind("log ", 0) == 0)
                out.push_back(call.substr(4));
        return out;
    }

    // Property calls and log lines share one list, so a test can check how they interleave and not
    // merely that both happened.
    std::vector<std::string> calls;
    // Addresses whose subscription is turned down; empty by default, so everything is accepted.
    std::set<std::uint32_t> refuseSubscribe;
    ServiceDefListC lists;
    // Locks taken and not yet released. It must be 0 again after each step of the engine, or a
    // path left the list locked.
    int held = 0;
    int locks = 0;
    // Subscriptions and writes made while the show-control list was locked.
    int callsUnderLock = 0;

private:
    // Component 42 is the fixture's gateway and is left out to keep the expectations short. A call
    // to another component gets a suffix such as " at 7" and so fails the comparison.
    static std::string Component(int component) { return component == 42 ? "" : " at " + std::to_string(component); }
};

// Records what the client tells the engine.
class RecordingInputC : public IShowControlInputC {
public:
    // The three numbers are gateway, stream and kind, so "found 7 4 1" is stream 4 of kind 1 at
    // gateway 7. Kinds 0 to 3 are SMPTE, MIDI IN, raw MIDI IN and raw MIDI OUT.
    void StreamFound(std::int32_t gateway, std::int32_t stream, std::int32_t kind) override
    {
        heard.push_back("found " + std::to_string(gateway) + " " + std::to_string(stream) + " " + std::to_string(kind));
    }
    void StreamLost(std::int32_t gateway, std::int32_t stream, std::int32_t kind) override
    {
        heard.push_back("lost " + std::to_string(gateway) + " " + std::to_string(stream) + " " + std::to_string(kind));
    }
    // Leaves out the gateway and prints the value as eight hex digits, which makes the byte order
    // of the received code visible.
    void TimeCodeReceived(std::int32_t, std::int32_t stream, std::int32_t kind, std::uint32_t value) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "time %d %d %08X", static_cast<int>(stream), static_cast<int>(kind),
                      static_cast<unsigned>(value));
        heard.emplace_back(text);
    }
    void MidiReceived(std::int32_t, std::int32_t stream, std::int32_t kind, int length, const std::uint8_t* data) override
    {
        heard.push_back("midi " + std::to_string(stream) + " " + std::to_string(kind) +
                        FakeShowControlGatewaysC::Hex(data, length));
    }
    std::vector<std::string> heard;
};

class ShowControlClientTest : public ::testing::Test {
protected:
    ShowControlClientTest()
    {
        // The two handles differ on purpose: 7 is what the engine is told, 42 is where property
        // calls go, so mixing them up shows in the recorded strings. They are set after the client
        // was built, which therefore has to read them through its pointer when it needs them.
        gateway.m_Handle = 7;
        gateway.m_ComponentHandle = 42;
        gateway.m_Kind = ServiceDefC::KIND_SHOW_CONTROL;
        framework.m_pShowControlSink = &input;
    }

    // Plays the framework delivering a property value to the client.
    void Receive(std::uint32_t address, std::vector<std::uint8_t> value)
    {
        client.PropertyReceived(address, static_cast<std::uint32_t>(value.size()), value.data());
    }

    // The client below is built with pointers to the framework and the gateway, so both are
    // declared before it and outlive it.
    RecordingFrameworkC framework;
    ServiceDefC gateway;
    RecordingInputC input;
    ShowControlClientC client{&framework, &gateway};
};

// Each of the three stream-number properties is subscribed to and also read once, and a single
// commit at the end covers them all.
TEST_F(ShowControlClientTest, AConnectedGatewayIsAskedForItsStreamNumbers)
{
    client.SetGatewayConnected(true);
    EXPECT_EQ(framework.PropertyCalls(),
              (std::vector<std::string>{"subscribe 00AE000A", "get 00AE000A", "subscribe 00AE0010", "get 00AE0010",
                                        "subscribe 00AE0011", "get 00AE0011", "commit"}));
    EXPECT_EQ(framework.LogLines(), std::vector<std::string>{"ShowControl: Connected to a showcontrol gateway"});
}

TEST_F(ShowControlClientTest, StreamNumbersAreAnnouncedOnceAndAMidiInChangeMovesBothKinds)
{
    Receive(ShowControlClientC::PROPERTY_SMPTE_STREAM, {3});
    Receive(ShowControlClientC::PROPERTY_SMPTE_STREAM, {3}); // unchanged: nothing
    Receive(ShowControlClientC::PROPERTY_MIDI_IN_STREAM, {4});
    // The largest one-byte number has to stay distinct from "no stream", which is -1 and not 255.
    Receive(ShowControlClientC::PROPERTY_MIDI_OUT_STREAM, {255}); // a valid number
    // The one MIDI IN number serves two kinds, the plain data (1) and the raw data (2), so it is
    // announced twice.
    EXPECT_EQ(input.heard, (std::vector<std::string>{"found 7 3 0", "found 7 4 1", "found 7 4 2", "found 7 255 3"}));
    EXPECT_EQ(client.StreamNumber(3), 255);

    // Both kinds are connected first so that the change of number has subscriptions to take down.
    ASSERT_TRUE(client.ConnectStream(1));
    ASSERT_TRUE(client.ConnectStream(2));
    input.heard.clear();
    framework.calls.clear();
    Receive(ShowControlClientC::PROPERTY_MIDI_IN_STREAM, {6});
    EXPECT_EQ(input.heard, (std::vector<std::string>{"lost 7 4 1", "lost 7 4 2", "found 7 6 1", "found 7 6 2"}));
    // The order matters: both old subscriptions are dropped before stream 4 is reported lost and
    // stream 6 found. The kinds end up unconnected, and nothing subscribes again until someone
    // calls ConnectStream.
    EXPECT_EQ(framework.calls,
              (std::vector<std::string>{"unsubscribe 023C000B", "commit", "log ShowControl: disconnect from MIDI IN",
                                        "unsubscribe 201C0012", "commit",
                                        "log ShowControl: disconnect from MIDI RAW IN",
                                        "log ShowControl: lost MIDI IN stream #4",
                                        "log ShowControl: found MIDI IN stream #6", "commit"}));
    EXPECT_FALSE(client.IsConnected(1));
    EXPECT_FALSE(client.IsConnected(2));
}

// Kinds 0 to 2 each have a data property to subscribe to. Kind 3 has none: connecting it just
// opens the way for SendRawMidi, so its row holds a log line and no commit.
TEST_F(ShowControlClientTest, ConnectingSubscribesToTheKindsDataAndRawOutOnlyEnablesSending)
{
    const std::uint8_t bytes[] = {0xF0, 0x7F, 0x01, 0xF7};
    // Sending is refused as long as kind 3 is not connected, even though the client has a gateway.
    EXPECT_FALSE(client.SendRawMidi(sizeof bytes, bytes));
    struct Case {
        int kind;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, {"subscribe 023C0005", "commit", "log ShowControl: connect to SMPTE"}},
        {1, {"subscribe 023C000B", "commit", "log ShowControl: connect to MIDI IN"}},
        {2, {"subscribe 201C0012", "commit", "log ShowControl: connect to MIDI RAW IN"}},
        {3, {"log ShowControl: connect to MIDI RAW OUT"}},
    };
    for (const Case& c : cases) {
        framework.calls.clear();
        EXPECT_TRUE(client.ConnectStream(c.kind));
        EXPECT_TRUE(client.ConnectStream(c.kind)); // connected already: nothing more
        EXPECT_EQ(framework.calls, c.calls) << c.kind;
    }
    // Valid kinds run from 0 to 3; the first value on either side is refused.
    EXPECT_FALSE(client.ConnectStream(4));
    EXPECT_FALSE(client.ConnectStream(-1));

    framework.calls.clear();
    EXPECT_TRUE(client.SendRawMidi(sizeof bytes, bytes));
    EXPECT_EQ(framework.PropertyCalls(), (std::vector<std::string>{"set 20120013 type 12 flags 1 F0 7F 01 F7", "commit"}));
    EXPECT_FALSE(client.SendRawMidi(0, bytes));

    framework.calls.clear();
    EXPECT_TRUE(client.DisconnectStream(3));
    // Disconnecting twice succeeds as well, but the single log line below shows that the second
    // call did nothing.
    EXPECT_TRUE(client.DisconnectStream(3));
    EXPECT_EQ(framework.calls, std::vector<std::string>{"log ShowControl: disconnect from MIDI RAW OUT"});
    EXPECT_FALSE(client.SendRawMidi(sizeof bytes, bytes));

    // With no gateway there is no component to address, so both calls fail instead of reaching the
    // framework.
    ShowControlClientC orphan(&framework, nullptr);
    EXPECT_FALSE(orphan.ConnectStream(0));
    EXPECT_FALSE(orphan.DisconnectStream(0));
}

// The client may mark a kind connected only once the framework accepted the subscription. If it
// did so earlier, the retry at the end would return true without asking again.
TEST_F(ShowControlClientTest, ARefusedSubscriptionLeavesTheKindUnconnected)
{
    framework.refuseSubscribe.insert(ShowControlClientC::PROPERTY_SMPTE_DATA);
    EXPECT_FALSE(client.ConnectStream(0));
    EXPECT_FALSE(client.IsConnected(0));
    framework.refuseSubscribe.clear();
    EXPECT_TRUE(client.ConnectStream(0));
}

TEST_F(ShowControlClientTest, ValuesAreHandedOnAndValuesOfTheWrongLengthDropped)
{
    Receive(ShowControlClientC::PROPERTY_SMPTE_STREAM, {3});
    Receive(ShowControlClientC::PROPERTY_MIDI_IN_STREAM, {4});
    // Forgets the announcements of the two stream numbers, which are needed only so that the data
    // below carries streams 3 and 4.
    input.heard.clear();
    framework.calls.clear();
    Receive(ShowControlClientC::PROPERTY_SMPTE_DATA, {0x01, 0x02, 0x03, 0x04});
    Receive(ShowControlClientC::PROPERTY_MIDI_IN_DATA, {0x17, 0x3B, 0x3B, 0x1D});
    Receive(ShowControlClientC::PROPERTY_MIDI_RAW_IN_DATA, {0xF0, 0x7F, 0xF7});
    // An address the client does not know; it leads to nothing in the engine's record.
    Receive(0x12345678, {1});
    // Time code must be four bytes and a stream number exactly one, so three bytes, two bytes and
    // none at all are each dropped. The first of the four code bytes ends up highest: 01 02 03 04
    // becomes 01020304.
    Receive(ShowControlClientC::PROPERTY_SMPTE_DATA, {0x01, 0x02, 0x03});
    Receive(ShowControlClientC::PROPERTY_SMPTE_STREAM, {3, 0});
    Receive(ShowControlClientC::PROPERTY_MIDI_OUT_STREAM, {});
    EXPECT_EQ(input.heard, (std::vector<std::string>{"time 3 0 01020304", "time 4 1 173B3B1D", "midi 4 2 F0 7F F7"}));
    EXPECT_EQ(framework.PropertyCalls(), (std::vector<std::string>{"commit", "commit", "commit"}));
    EXPECT_EQ(framework.LogLines().size(), 3u);
}

// All four kinds are reported lost, also those that never had a number, which carry -1. The SMPTE
// report still names stream 3, so the number is cleared only after it was reported.
TEST_F(ShowControlClientTest, LosingTheGatewayReportsEveryKindLost)
{
    Receive(ShowControlClientC::PROPERTY_SMPTE_STREAM, {3});
    ASSERT_TRUE(client.ConnectStream(0));
    input.heard.clear();
    framework.calls.clear();
    client.SetGatewayConnected(false);
    EXPECT_EQ(input.heard, (std::vector<std::string>{"lost 7 3 0", "lost 7 -1 1", "lost 7 -1 2", "lost 7 -1 3"}));
    EXPECT_EQ(framework.LogLines(), (std::vector<std::string>{"ShowControl: Lost a showcontrol gateway",
                                                               "ShowControl: disconnect from SMPTE"}));
    EXPECT_EQ(client.StreamNumber(0), ShowControlClientC::NO_STREAM);

    // Without a sink nothing is heard, and a client with no framework does
    // nothing at all.
    framework.m_pShowControlSink = nullptr;
    // The sink was taken away after the client was built, so the client has to look it up on the
    // framework each time and cope with finding none.
    input.heard.clear();
    Receive(ShowControlClientC::PROPERTY_SMPTE_STREAM, {5});
    EXPECT_TRUE(input.heard.empty());
    // The number is kept even though nobody was told of it.
    EXPECT_EQ(client.StreamNumber(0), 5);
}

// Renews what is already wanted without changing any state: the connected raw input is subscribed
// again, while raw output has no property to renew. No connect lines are logged, as no kind newly
// connects.
TEST_F(ShowControlClientTest, ResubscribingRenewsTheNumbersAndTheConnectedData)
{
    ASSERT_TRUE(client.ConnectStream(2));
    ASSERT_TRUE(client.ConnectStream(3));
    framework.calls.clear();
    EXPECT_EQ(client.Resubscribe(), 0);
    EXPECT_EQ(framework.PropertyCalls(),
              (std::vector<std::string>{"subscribe 00AE000A", "get 00AE000A", "subscribe 00AE0010", "get 00AE0010",
                                        "subscribe 00AE0011", "get 00AE0011", "subscribe 201C0012", "commit"}));
    EXPECT_TRUE(framework.LogLines().empty());
}

// The gateway's properties reach the engine through the client; the
// engine's tick connects what the MSC handler wants through the framework
// (under its lock); received MSC becomes a console command; a reported cue
// go goes out to the gateway; losing the gateway drops its streams.
TEST_F(ShowControlClientTest, TheRoadFromTheGatewayThroughTheEngineAndBack)
{
    FillCommandKeywords();
    ShowUnderTestC show;
    FakeShowMessageSinkC messages;
    FakeShowCtrlCallbackC callback;
    FrameworkGatewaysC gateways(framework);
    ShowControlC engine(&gateways, show, &messages);
    engine.SetCallback(&callback);
    // Puts the real engine in place of the fixture's recorder, so what the client receives now
    // goes to the engine.
    framework.m_pShowControlSink = engine.InputInterface();
    // Set before the next line copies the gateway into the service list, because the engine side
    // finds the client through that listed copy.
    gateway.m_pObject = static_cast<IShowControlGatewayClientC*>(&client);
    framework.lists.push_back(new ServiceDefC(gateway));

    EnableGatewayMsc(show);

    client.SetGatewayConnected(true);
    Receive(ShowControlClientC::PROPERTY_SMPTE_STREAM, {3});
    Receive(ShowControlClientC::PROPERTY_MIDI_IN_STREAM, {4});
    Receive(ShowControlClientC::PROPERTY_MIDI_OUT_STREAM, {1});
    const std::vector<std::string> logged = framework.LogLines();
    EXPECT_EQ(logged.front(), "ShowControl: Connected to a showcontrol gateway");
    EXPECT_NE(std::find(logged.begin(), logged.end(), "ShowControl: found SMPTE stream #3"), logged.end());

    // Clears the subscriptions for the stream numbers, leaving only what the tick itself asks for.
    framework.calls.clear();
    engine.Tick();
    // Raw output is connected in the same tick but needs no subscription, so it shows only in
    // IsConnected. SMPTE stays unconnected although its stream was found, because no list of this
    // show uses it.
    EXPECT_EQ(framework.PropertyCalls(), (std::vector<std::string>{"subscribe 201C0012", "commit"}));
    EXPECT_TRUE(client.IsConnected(2));
    EXPECT_TRUE(client.IsConnected(3));
    EXPECT_FALSE(client.IsConnected(0));
    EXPECT_EQ(framework.held, 0);
    EXPECT_EQ(framework.callsUnderLock, 1); // the subscription, made with the list locked

    Receive(ShowControlClientC::PROPERTY_MIDI_RAW_IN_DATA,
            {0xF0, 0x7F, 0x7F, 0x02, 0x01, 0x01, 0x35, 0x2E, 0x32, 0x35, 0x00, 0x32, 0xF7});
    engine.Tick();
    // The message is go of cue 5.25 in list 2, and the cue arrives as 52500 in ten-thousandths.
    EXPECT_EQ(callback.commands,
              (std::vector<std::vector<std::string>>{{"Go", "num:-1", "Cue", "num:2", "num:52500", "\r"}}));

    framework.calls.clear();
    // Sent straight away, without a tick. The bytes after the command 01 are "5.25" in ASCII, the
    // separator 00 and "2" for the list.
    engine.ReportAction(IShowControlC::ACTION_CUE, TObjectId(52500, 2, -1), 1, true);
    EXPECT_EQ(framework.PropertyCalls(),
              (std::vector<std::string>{"set 20120013 type 12 flags 1 F0 7F 01 02 01 01 35 2E 32 35 00 32 F7", "commit"}));
    EXPECT_EQ(framework.held, 0);
    // The counter runs on from the first tick, so 2 means one more call under the lock.
    EXPECT_EQ(framework.callsUnderLock, 2); // and the MIDI write

    client.SetGatewayConnected(false);
    // The client reported the streams lost; the list of gateways is checked after the engine's
    // next tick.
    engine.Tick();
    EXPECT_TRUE(engine.Gateways().empty());
    // A gateway the framework no longer knows is skipped.
    delete framework.lists.back();
    framework.lists.pop_back();
    // Handle 7 is no longer in the list, so the lookup fails before the null data matters. The
    // check after it makes sure this early way out also releases the lock.
    EXPECT_FALSE(gateways.SendRawMidi(7, nullptr, 0));
    EXPECT_EQ(framework.held, 0);
}

} // namespace

namespace {

// Uses CreateShowControl, which is given just the framework and the show, so the link to the
// gateway clients has to be made inside it.
TEST_F(ShowControlClientTest, TheConsolesEngineReachesTheClientsThroughTheFramework)
{
    ShowUnderTestC show;
    gateway.m_pObject = static_cast<IShowControlGatewayClientC*>(&client);
    framework.lists.push_back(new ServiceDefC(gateway));
    std::unique_ptr<ShowControlC> engine = CreateShowControl(framework, show);
    framework.m_pShowControlSink = engine->InputInterface();
    Receive(ShowControlClientC::PROPERTY_MIDI_OUT_STREAM, {1});
    engine->Tick(); // the MSC handler sends on stream 1 from the start
    EXPECT_TRUE(client.IsConnected(3));
    // Shows that the connection went through the framework's service list and not around it.
    EXPECT_GT(framework.locks, 0);
    EXPECT_EQ(framework.held, 0);
    // The engine is local and is destroyed at the end of this test, before the fixture's framework
    // and client. Clearing the pointer keeps them from being left with a dead sink.
    framework.m_pShowControlSink = nullptr;
}

} // namespace

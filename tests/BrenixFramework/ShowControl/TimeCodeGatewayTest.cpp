// A time-code list end to end: the gateway's client announces its SMPTE
// stream, the engine's tick subscribes to the stream's data through the
// framework, and the time code the gateway delivers fires the list's events
// in order as console commands.

#include <gtest/gtest.h>

#include <cstdio>

#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "BrenixFramework/ShowControl/FrameworkGatewaysC.h"
#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "BrenixFramework/ShowControl/ShowControlClientC.h"
#include "BrenixFramework/ShowControl/ShowControlHandlerFactory.h"
#include "Platform/FakeClockC.h"
#include "GatewayShowScenes.h"
#include "ShowControlFakes.h"
#include "Support/ShowUnderTestC.h"
#include "Text/CommandKeywords.h"

namespace {

// Records the subscriptions ("subscribe 023C0005") and hands out the one
// show-control gateway.
class SubscriptionRecordingFrameworkC : public OfflineFrameworkC {
public:
    // Identifies itself by a fixed id, so the framework under test is the same on each run.
    SubscriptionRecordingFrameworkC() : OfflineFrameworkC(nullptr, "A0010203-0405-0607-0809-0A0B0C0D0EB0", true) {}

    bool Notification(int, int, const CDMPAddress& address, bool subscribe) override
    {
        // The longer form, "unsubscribe 023C0005", takes 20 characters and its terminator, so it
        // fits in the 32 bytes.
        char text[32];
        std::snprintf(text, sizeof text, "%s %08X", subscribe ? "subscribe" : "unsubscribe",
                      static_cast<unsigned>(address.address));
        subscriptions.emplace_back(text);
        return true;
    }
    int Commit() override { return 0; }
    int GetPropertyValue(int, const CDMPAddress&) override { return 0; }
    void logMessage(int, int, std::uint32_t, std::uint32_t, const char*) override {}
    ServiceDefListC* lockServiceList(int kind, const char*) override
    {
        // Other kinds get null, so only a caller asking for show control can find the gateway.
        return kind == ServiceDefC::KIND_SHOW_CONTROL ? &lists : nullptr;
    }

    // Grows with each notification. The test empties it before each step it checks, so an
    // expectation sees that step's calls alone.
    std::vector<std::string> subscriptions;
    ServiceDefListC lists;
};

TEST(TimeCodeGatewayTest, SmpteFromTheGatewayFiresTheListsEventsInOrder)
{
    FillCommandKeywords();
    // Declared before the engine because the handler maker keeps a reference to it; locals are
    // destroyed in reverse order, so the clock outlives the engine.
    Platform::FakeClockC clock(100);
    ShowUnderTestC show;
    FakeShowMessageSinkC messages;
    FakeShowCtrlCallbackC callback;
    SubscriptionRecordingFrameworkC framework;
    FrameworkGatewaysC gateways(framework);
    ShowControlC engine(&gateways, show, &messages);
    engine.SetCallback(&callback);
    // Installed before the list is added, so the handler made for that list runs on the fake clock
    // and not on real time.
    engine.SetHandlerMaker([&clock](std::int32_t listType, IShowControlSinkC& sink, std::int32_t list,
                                    IShowCtrlCallback* to) {
        return MakeShowControlHandlerOnClocks(listType, sink, list, to, ShowControlClocks{&clock, nullptr});
    });

    ServiceDefC gateway;
    gateway.m_Handle = 7;
    gateway.m_ComponentHandle = 42;
    gateway.m_Kind = ServiceDefC::KIND_SHOW_CONTROL;
    ShowControlClientC client(&framework, &gateway);
    gateway.m_pObject = static_cast<IShowControlGatewayClientC*>(&client);
    // The list holds a separate copy of the definition. The client pointer is set on the local one
    // first, since setting it afterwards would not reach the copy.
    framework.lists.push_back(new ServiceDefC(gateway));
    framework.m_pShowControlSink = engine.InputInterface();

    AddSmpteList(show);

    client.SetGatewayConnected(true);
    const std::uint8_t smpteStream = 3;
    client.PropertyReceived(ShowControlClientC::PROPERTY_SMPTE_STREAM, 1, &smpteStream);
    // Drops whatever the announcement itself recorded, so the next expectation shows what the tick
    // subscribes to.
    framework.subscriptions.clear();
    engine.Tick();
    EXPECT_EQ(framework.subscriptions, std::vector<std::string>{"subscribe 023C0005"});
    EXPECT_TRUE(client.IsConnected(0));

    // The gateway sends 00:00:01:00 to 00:00:03:15, half a second apart.
    for (std::uint8_t step = 0; step < 6; ++step) {
        // Two steps share a second: steps 0 and 1 give second 1, and step 5 gives 1 + 5 / 2 = 3
        // with frame 15, the last code sent.
        const std::uint8_t seconds = static_cast<std::uint8_t>(1 + step / 2);
        const std::uint8_t frames = static_cast<std::uint8_t>(step % 2 == 0 ? 0 : 15);
        const std::uint8_t code[] = {0, 0, seconds, frames};
        // Delivered before the tick, which then works with the new code. The 500 ms match the 15
        // frames between two codes at 30 frames a second.
        client.PropertyReceived(ShowControlClientC::PROPERTY_SMPTE_DATA, sizeof code, code);
        clock.Advance(500);
        engine.Tick();
    }
    EXPECT_EQ(callback.commands, SmpteListCommands());
    // The suffix speaks of the list's own clock, not of the gateway: the time still reached the
    // last code received.
    EXPECT_EQ(engine.StatusText(1), "00:00:03:15 Clock Disabled");

    // The list gone: the next tick lets go of the stream.
    show.GetShowControlList()->DeleteAll();
    show.DispatchAllChanges();
    framework.subscriptions.clear();
    engine.Tick();
    EXPECT_EQ(framework.subscriptions, std::vector<std::string>{"unsubscribe 023C0005"});
}

} // namespace

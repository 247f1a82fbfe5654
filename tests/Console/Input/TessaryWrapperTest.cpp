/*
 * Feeds scripted hardware events to TessaryWrapperC and checks what reaches the console. Events
 * arrive on the component's thread and wait in a queue until PumpCallbackMessages handles them:
 * wheels are summed and faders reduced to their latest value within one pump, while keys and
 * module changes are passed on singly. RecordingTargetsC turns the outcome into command lists, log
 * lines and call strings. In the other direction, SetFaderPosition marks a motor position and
 * PeriodicRefresh sends the whole set to the component. A fake clock supplies the time between
 * pumps.
 */
#include "Console/Input/ScriptedTessaryC.h"
#include "Console/Input/TessaryWrapperC.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// One queued command list, written as its items: "K362 N3" for key 362 and
// number 3 (an extra-flagged key is "K*20").
struct QueuedC {
    std::string items;
    // Carries more than key edges: for wheels it is the number of steps, for faders the position.
    int edge;
    bool stopsMacro;
    bool operator==(const QueuedC&) const = default;
};

std::ostream& operator<<(std::ostream& out, const QueuedC& q)
{
    return out << "{" << q.items << ", " << q.edge << ", " << q.stopsMacro << "}";
}

class RecordingTargetsC : public ISurfaceEventTargetsC {
public:
    void QueueCommands(const CommandItemListC& items, int source, int edge, int feedMode, int user,
                       bool stopsMacro) override
    {
        std::string text;
        for (const CommandItemC& item : items.Items()) {
            if (!text.empty())
                text += ' ';
            if (item.GetKind() == CommandItemC::KIND_KEY)
                text += std::string("K") + (item.GetExtra() ? "*" : "") + std::to_string(item.GetNumber());
            else
                text += "N" + std::to_string(item.GetNumber());
        }
        // These three are the same for every list queued in these tests, so they are checked here
        // and left out of QueuedC.
        EXPECT_EQ(source, 0);
        EXPECT_EQ(feedMode, 0);
        EXPECT_EQ(user, -1);
        queued.push_back({text, edge, stopsMacro});
    }
    void LogMessage(const std::string& text, const char* id) override { log.push_back(std::string(id) + " " + text); }
    void ModuleAppeared(int location, int view, int flag) override
    {
        calls.push_back("appeared " + std::to_string(location) + " " + std::to_string(view) + " " + std::to_string(flag));
    }
    void ModuleRemoved(int location, int flag) override
    {
        calls.push_back("removed " + std::to_string(location) + " " + std::to_string(flag));
    }
    void OverlayButton(int monitor, int code, int value) override
    {
        calls.push_back("overlay " + std::to_string(monitor) + " " + std::to_string(code) + " " + std::to_string(value));
    }
    void WingAppeared(int slot, int, std::int32_t handle) override
    {
        calls.push_back("wing " + std::to_string(slot) + " " + std::to_string(handle));
    }
    void WingRemoved(std::int32_t handle) override { calls.push_back("wing gone " + std::to_string(handle)); }
    void WingKey(std::int32_t handle, int key, int edge) override
    {
        calls.push_back("wing key " + std::to_string(handle) + " " + std::to_string(key) + " " + std::to_string(edge));
    }
    void WingFader(std::int32_t handle, int fader, int value) override
    {
        calls.push_back("wing fader " + std::to_string(handle) + " " + std::to_string(fader) + " " +
                        std::to_string(value));
    }

    std::vector<QueuedC> queued;
    std::vector<std::string> log;
    std::vector<std::string> calls;
};

class TessaryWrapperTest : public ::testing::Test {
protected:
    TessaryWrapperTest()
    {
        auto owned = std::make_unique<ScriptedTessaryC>();
        // Taken before ownership moves into the wrapper; the pointer is good for as long as the
        // wrapper lives.
        component = owned.get();
        wrapper = std::make_unique<TessaryWrapperC>(std::move(owned), &targets, &clock);
    }

    // Delivers the events from the component's thread, then pumps once.
    void Pump(const std::vector<HardwareEvent>& events)
    {
        component->Script(events);
        component->Deliver();
        // Without this wait the pump could find only part of the script, and a wheel's steps would
        // be split over two pumps instead of summed.
        component->WaitUntilDelivered();
        wrapper->PumpCallbackMessages();
    }

    // The parameters are ordered for the tests; the event itself starts with handle and location.
    // Handle 7 is what the wing calls report when a test gives none.
    static HardwareEvent Event(int device, int kind, int code, int value, int location = -1, int handle = 7)
    {
        return {handle, location, device, kind, code, value};
    }
    static HardwareEvent Wheel(int device, int code, int steps, bool haptic = false)
    {
        return Event(device, haptic ? HardwareEvent::EV_HAPTIC_WHEEL : HardwareEvent::EV_WHEEL, code, steps);
    }
    static HardwareEvent Pot(int device, int code, int value)
    {
        return Event(device, HardwareEvent::EV_FADERPOT, code, value);
    }

    RecordingTargetsC targets;
    Platform::FakeClockC clock;
    ScriptedTessaryC* component = nullptr;
    // Declared after the targets and the clock it points to, so it is destroyed before them.
    std::unique_ptr<TessaryWrapperC> wrapper;
};

TEST_F(TessaryWrapperTest, WheelStepsAreSummedPerWheelAndTranslatedByTheTables)
{
    struct CaseC {
        const char* name;
        std::vector<HardwareEvent> events;
        std::vector<QueuedC> expected;
    };
    // A scaled sum other than zero still gives at least one step: 4 + 4 - 1 = 7 is queued as 1. A
    // zero sum queues nothing on a scaled wheel but a list with 0 on an unscaled one. Codes 3 and
    // 4 of device 15 both end up as encoder 2, yet are summed apart. 0x1FFFF keeps only 0xFFFF,
    // which is -1 as a signed 16-bit number.
    const CaseC cases[] = {
        {"scaled sum below one step", {Wheel(9, 3, 4), Wheel(9, 3, 4), Wheel(9, 3, -1)}, {{"K362 N3", 1, false}}},
        {"scaled sum", {Wheel(28, 2, 20)}, {{"K362 N2", 2, false}}},
        {"scaled zero sum", {Wheel(9, 1, 3), Wheel(9, 1, -3)}, {}},
        {"unscaled zero sum", {Wheel(15, 2, 3), Wheel(15, 2, -3)}, {{"K362 N1", 0, false}}},
        {"codes 3 and 4 share encoder 2", {Wheel(15, 3, 1), Wheel(15, 4, 2)}, {{"K362 N2", 1, false}, {"K362 N2", 2, false}}},
        {"level wheel", {Wheel(15, 7, -13)}, {{"K217", -2, false}}},
        {"rate wheel", {Wheel(27, 1, 5)}, {{"K370", 1, false}}},
        {"other code of a fader module", {Wheel(17, 2, 5)}, {}},
        {"unlisted device kind", {Wheel(50, 1, 5)}, {}},
        {"low 16 bits are the steps", {Wheel(20, 2, 0x1FFFF)}, {{"K362 N2", -1, false}}},
        {"haptic wheels are never scaled", {Wheel(9, 4, 1, true), Wheel(17, 1, 5, true), Wheel(20, 5, 2, true)},
         {{"K401 N4", 1, false}, {"K400", 5, false}, {"K399", 2, false}}},
        {"haptic unlisted code", {Wheel(18, 2, 1, true)}, {}},
        {"wheels in order of first appearance", {Wheel(20, 2, 1), Wheel(20, 1, 1), Wheel(20, 2, 1)},
         {{"K362 N2", 2, false}, {"K362 N1", 1, false}}},
    };
    for (const CaseC& c : cases) {
        // One wrapper serves all cases and the targets only append.
        targets.queued.clear();
        Pump(c.events);
        EXPECT_EQ(targets.queued, c.expected) << c.name;
    }
}

TEST_F(TessaryWrapperTest, FaderPotsKeepTheLatestValuePerFader)
{
    // The latest value counts per device and fader: 100 then 180 gives 180, while fader 3 of
    // device 27 keeps its own 50. The -1 is replaced by the 20 after it. Device 2 passes on code 1
    // as number 0 and drops code 2, and device 35 goes to the wing call instead of a command list.
    Pump({Pot(17, 3, 100), Pot(17, 3, 180), Pot(27, 3, 50), Pot(17, 4, -1), Pot(17, 4, 20), Pot(2, 1, 77),
          Pot(2, 2, 77), Pot(35, 6, 12)});
    const std::vector<QueuedC> expected{{"K216 N3", 180, false}, {"K216 N3", 50, false},
                                        {"K216 N4", 20, false}, {"K216 N0", 77, false}};
    EXPECT_EQ(targets.queued, expected);
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"wing fader 7 6 12"}));
}

TEST_F(TessaryWrapperTest, KeysByDeviceKind)
{
    // Code 20 keeps its double tap, whereas code 21 has it turned into a plain press. Device 35
    // reports to the wing under its own handle. The unlisted device 50, the codes 805 and -3 and
    // the event kind 99 lead to nothing.
    Pump({Event(9, HardwareEvent::EV_KEY, 20, HardwareEvent::EDGE_DOUBLE_TAP),
          Event(9, HardwareEvent::EV_KEY, 21, HardwareEvent::EDGE_DOUBLE_TAP),
          Event(34, HardwareEvent::EV_KEY, 21, HardwareEvent::EDGE_UP),
          Event(35, HardwareEvent::EV_KEY, 40, HardwareEvent::EDGE_DOWN, -1, 9),
          Event(50, HardwareEvent::EV_KEY, 40, HardwareEvent::EDGE_DOWN),
          Event(9, HardwareEvent::EV_KEY, 805, HardwareEvent::EDGE_DOWN),
          Event(9, HardwareEvent::EV_KEY, -3, HardwareEvent::EDGE_DOWN), Event(9, 99, 20, 1),
          Event(9, HardwareEvent::EV_OVLY_BUTTON, 5, 1, 2), Event(9, HardwareEvent::EV_OVLY_BUTTON, 5, 1, 7)});
    const std::vector<QueuedC> expected{{"K*20", HardwareEvent::EDGE_DOUBLE_TAP, true},
                                        {"K*21", HardwareEvent::EDGE_DOWN, true},
                                        {"K*21", HardwareEvent::EDGE_UP, true}};
    EXPECT_EQ(targets.queued, expected);
    // An overlay button takes its monitor from the event's location; 2 is passed on and 7 is not.
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"wing key 9 40 2", "overlay 2 5 1"}));
    // The last event is remembered even when it led to no call.
    EXPECT_EQ(wrapper->GetLastEvent().location, 7);
    EXPECT_EQ(wrapper->QueuedEventCount(), 0u);
}

TEST_F(TessaryWrapperTest, ModuleArrivalAndRemoval)
{
    // Device-status events carry the module type in the event-kind field.
    Pump({Event(0, 14, HardwareEvent::DEVICE_DISCOVERED, 0, 3),
          Event(0, 35, HardwareEvent::DEVICE_DISCOVERED, 0, 225, 11),
          Event(0, 35, HardwareEvent::DEVICE_DISCOVERED, 0, 300, 12),
          Event(0, 35, HardwareEvent::DEVICE_DISCONNECTED, 0, 225, 11)});
    EXPECT_EQ(targets.log, (std::vector<std::string>{"101 Module Connected Type:14 Location:3",
                                                      "101 Module Connected Type:35 Location:225",
                                                      "101 Module Connected Type:35 Location:300",
                                                      "102 Module Removed Location:225"}));
    // A wing's arrival is reported by the wing call alone, with a slot derived from its location
    // (225 gives 1, 300 gives 3). Its removal is reported twice, once by location and once by
    // handle.
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"appeared 3 5 1", "wing 1 11", "wing 3 12", "removed 225 1",
                                                        "wing gone 11"}));
    EXPECT_TRUE(targets.queued.empty());
}

TEST_F(TessaryWrapperTest, PeriodicRefreshSendsAllTwelvePositionsOnceTheModuleIsThere)
{
    // Positions are indexed from 0, whereas the commands below count faders from 1, so index 4
    // goes out as code 5.
    wrapper->SetFaderPosition(4, 1000);
    wrapper->PeriodicRefresh(); // no module at -4: kept for later
    EXPECT_TRUE(component->SentCommands().empty());

    component->AddModule(HardwareEvent::LOCATION_MOTOR_FADERS, 42);
    wrapper->PeriodicRefresh();
    const auto sent = component->SentCommands();
    ASSERT_EQ(sent.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const HardwareEvent& command = sent[static_cast<std::size_t>(i)];
        EXPECT_EQ(command.moduleHandle, 42);
        EXPECT_EQ(command.location, -4);
        EXPECT_EQ(command.deviceKind, 0);
        EXPECT_EQ(command.eventKind, HardwareEvent::EV_FADERPOSITIONSET);
        EXPECT_EQ(command.code, i + 1);
        // Faders that were never set go out with the initial 255.
        const std::int32_t position = i == 4 ? 1000 : 255;
        // Only the twelfth command carries the LAST_OF_SET bit, combined with its position.
        EXPECT_EQ(command.value, i == 11 ? (position | TessaryWrapperC::LAST_OF_SET) : position) << i;
    }

    // Nothing changed: nothing sent; one change sends all twelve again.
    component->ClearSentCommands();
    wrapper->PeriodicRefresh();
    wrapper->SetFaderPosition(4, 1000); // unchanged after a send: ignored
    // Valid indexes run from 0 to 11.
    wrapper->SetFaderPosition(12, 5);   // no such fader
    wrapper->PeriodicRefresh();
    EXPECT_TRUE(component->SentCommands().empty());
    wrapper->SetFaderPosition(0, 3);
    wrapper->PeriodicRefresh();
    EXPECT_EQ(component->SentCommands().size(), 12u);
}

TEST_F(TessaryWrapperTest, SamePositionBeforeTheFirstSendStillMarks)
{
    component->AddModule(HardwareEvent::LOCATION_MOTOR_FADERS, 42);
    wrapper->PeriodicRefresh(); // the initial send
    component->ClearSentCommands();

    TessaryWrapperC fresh(std::make_unique<ScriptedTessaryC>(), &targets, &clock);
    // The cast holds because the wrapper was built with a ScriptedTessaryC just above.
    auto& freshComponent = static_cast<ScriptedTessaryC&>(fresh.GetComponent());
    fresh.SetFaderPosition(2, 255); // the stored value, but nothing was sent yet
    freshComponent.AddModule(HardwareEvent::LOCATION_MOTOR_FADERS, 43);
    fresh.PeriodicRefresh();
    EXPECT_EQ(freshComponent.SentCommands().size(), 12u);
}

TEST_F(TessaryWrapperTest, PhysicalPositionUpdatesTheMotorTargetUnlessOneWaits)
{
    // Pot code 3 is motor fader index 2. Taking over the physical position keeps the stored target
    // in line with where the fader really stands.
    Pump({Pot(17, 3, 640)});
    EXPECT_EQ(wrapper->GetFaderPosition(2), 640);
    // While this 100 is unsent, the 700 reported next must not overwrite it, or the requested move
    // would be lost.
    wrapper->SetFaderPosition(2, 100); // waits to be sent
    Pump({Pot(27, 3, 700)});
    EXPECT_EQ(wrapper->GetFaderPosition(2), 100);
    // Codes 13 and 0 would be indexes 12 and -1, outside the twelve stored positions.
    Pump({Pot(17, 13, 700), Pot(17, 0, 700)}); // no such motorised fader
    for (int i = 0; i < TessaryWrapperC::MOTOR_FADER_COUNT; ++i)
        EXPECT_NE(wrapper->GetFaderPosition(i), 700) << i;
}

TEST_F(TessaryWrapperTest, EventsQueuedByTheModuleThreadWhileThePumpRuns)
{
    // A long script delivered while the GUI thread pumps: every event is
    // handled by one of the pumps, none twice.
    std::vector<HardwareEvent> events;
    for (int i = 0; i < 500; ++i)
        events.push_back(Event(9, HardwareEvent::EV_KEY, 200 + i % 50, HardwareEvent::EDGE_DOWN));
    component->Script(events);
    component->Deliver();
    // The limit on rounds makes a lost event end in a failed check rather than an endless loop.
    // The thread yields only when a pump brought nothing new.
    for (int round = 0; round < 1000000 && targets.queued.size() < events.size(); ++round) {
        const std::size_t before = targets.queued.size();
        wrapper->PumpCallbackMessages();
        if (targets.queued.size() == before)
            std::this_thread::yield();
    }
    component->WaitUntilDelivered();
    // Picks up what arrived between the loop's last pump and the end of the delivery.
    wrapper->PumpCallbackMessages();
    // Must stop the test on a mismatch, because the loop below indexes both lists together. It
    // also checks the order: the entry at index 51 has to be key 201.
    ASSERT_EQ(targets.queued.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(targets.queued[i].items, "K*" + std::to_string(200 + i % 50));
}

TEST_F(TessaryWrapperTest, PumpIntervalComesFromTheClock)
{
    clock.Advance(62);
    wrapper->PumpCallbackMessages();
    EXPECT_EQ(wrapper->GetPumpIntervalMs(), 62u);
    clock.Advance(70);
    wrapper->PumpCallbackMessages();
    // The interval runs from the previous pump and is not a total: 70, not 62 + 70 = 132.
    EXPECT_EQ(wrapper->GetPumpIntervalMs(), 70u);
}

} // namespace

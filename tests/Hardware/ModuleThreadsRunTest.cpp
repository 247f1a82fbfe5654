// The module manager with its own threads over the simulated bus: a module is
// found and its keys arrive without anyone driving the steps, commands reach
// the module through the ring, and stopping joins every thread and closes
// every port, so that a restart opens the module again.

#include "SurfaceBenchC.h"

#include "Hardware/ModuleFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Waits (at most 10 s) for a condition that the manager's threads make true.
bool Eventually(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ModuleThreadsRun, DiscoverDeliverStopAndRestart)
{
    SurfaceBenchC bench;
    // Real time here: the manager thread pauses 20 ms between its polls.
    SimFtdiBus::ModuleC keyboard;
    const int index = bench.bus->AddModule(keyboard);
    SimFtdiBus* bus = bench.bus;
    bench.Start(ModuleManagerC::ThreadsE::RUN, &Platform::SystemClockC::Instance());
    ASSERT_TRUE(Eventually([&] { return bench.component->FindDevice(1); }));

    bench.sink.Clear();
    {
        std::vector<std::uint8_t> payload(5 + 16, 0);
        payload[5] = 0x80;
        bus->InjectFrame(index, ModuleFrame::MSG_BUTTON_STATE128, payload);
    }
    ASSERT_TRUE(Eventually([&] { return !bench.sink.Events().empty(); }));
    EXPECT_EQ(bench.sink.Events()[0].code, 5);

    ASSERT_TRUE(bench.component->SendCommand({1, -1, 0, HardwareEvent::EV_SET_ALL_LEDS, 0, 15}));
    EXPECT_TRUE(Eventually([&] { return !bus->Frames(index, ModuleFrame::MSG_SET_LED_INFO32).empty(); }));

    EXPECT_EQ(bench.Manager().Stop(), 0);
    EXPECT_FALSE(bus->IsOpen(index)) << "stop closes the ports";
    EXPECT_EQ(bench.Manager().Start(), 0);
    EXPECT_TRUE(Eventually([&] { return bus->OpenCount(index) == 2; }));
}

// With nothing attached the manager sleeps its passes in longer slices: a
// module plugged in then is still found by a later pass, and a stop in the
// middle of such a pass ends the thread.
TEST(ModuleThreadsRun, AModulePluggedInWhileNoneIsAttachedIsFoundAndStopStillEnds)
{
    SurfaceBenchC bench;
    bench.Start(ModuleManagerC::ThreadsE::RUN, &Platform::SystemClockC::Instance());
    SimFtdiBus::ModuleC keyboard;
    const int index = bench.bus->AddModule(keyboard);
    ASSERT_TRUE(Eventually([&] { return bench.component->FindDevice(1); }));
    EXPECT_TRUE(bench.bus->IsOpen(index));

    bench.bus->Unplug(index);
    ASSERT_TRUE(Eventually([&] { return !bench.component->FindDevice(1); }));
    EXPECT_EQ(bench.Manager().Stop(), 0);
    EXPECT_FALSE(bench.bus->IsOpen(index));
}

} // namespace

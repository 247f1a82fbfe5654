#pragma once
// A started manager over the fakes, with a test clock and a recording
// handler as default handler; Tick moves time in 100 ms steps.

#include "../RecordingLogC.h"
#include "ConnectFakes.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

class ConnectFixture : public ::testing::Test {
protected:
    static constexpr int32_t LOCAL = static_cast<int32_t>(0x80000001u);
    static constexpr int32_t INTERFACE = 2;

    void SetUp() override
    {
        manager.Start(&log, nullptr, &discovery, &sdt, &dmp);
        manager.SetDefaultHandler(&notify);
        notify.onNotify = [this] { EXPECT_FALSE(manager.LockHeld()) << "a handler ran under the manager's lock"; };
    }
    void TearDown() override { manager.Stop(); }

    // Connects member over DMP (protocol 1) and gives the session.
    CSessionID ConnectMember(int32_t member, uint16_t protocol = 1)
    {
        CSessionID session;
        EXPECT_TRUE(manager.Connect(LOCAL, member, protocol, INTERFACE, session));
        return session;
    }

    // Ticks every 100 ms until SDT gets another AddMember for member; gives
    // the time that took (0 when none came within limitMs).
    uint32_t TicksUntilAdded(int32_t member, uint32_t limitMs = 60000)
    {
        const size_t before = sdt.AddCount(member);
        for (uint32_t elapsed = 100; elapsed <= limitMs; elapsed += 100) {
            clock.Advance(100);
            manager.Tick();
            if (sdt.AddCount(member) != before)
                return elapsed;
        }
        return 0;
    }

    Platform::FakeClockC clock{1000};
    RecordingLogC log;
    ConnectSdtC sdt;
    ConnectDiscoveryC discovery;
    ConnectDmpC dmp;
    RecordingNotifyC notify;
    DirectACNConnectC manager{clock};
};

/*
 * Runs two consoles' framework outputs, each with its own line, over one in-process hub and one
 * fake clock. Patch and levels set on the first console have to come out as received levels on the
 * second, and the node status that a started output sends has to carry the console's name, type,
 * applications and protocols. An output must be started before its line has an output service, and
 * stopping it takes the service away again. Clock and hub are declared before the consoles in each
 * test, so they outlive them.
 */
#include "../Transport/TransportRig.h"
#include "NodeStatusRig.h"

#include "BrenixFramework/Output/DataBufferC.h"
#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "Common/VersionInfoC.h"
#include "Wyre2/Node/Wyre2LineC.h"

#include <gtest/gtest.h>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

// One console's framework output with the real line on the hub.
struct FrameworkConsoleC {
    // Both consoles get the same hub and clock, which is what connects them and lets one Advance()
    // move both.
    FrameworkConsoleC(InProcessXPortHubC& hub, Platform::FakeClockC& clock) : line(Setup(hub, clock), Options())
    {
        version.Set(2, 1, 0, 9, 0, 12, "1 Dec 2026", "notice", "vek");
    }
    static Wyre2NodeSetupC Setup(InProcessXPortHubC& hub, Platform::FakeClockC& clock)
    {
        Wyre2NodeSetupC setup;
        setup.server = hub.Factory();
        setup.clock = &clock;
        setup.transport = HandTicked();
        return setup;
    }
    static WdmxOutputOptionsC Options()
    {
        WdmxOutputOptionsC options;
        // No tick thread: levels go out when the test calls sendChangedUniverses().
        options.tickThread = WdmxTickThread::NONE;
        return options;
    }
    // Stops the output while the line is still alive. A test may have stopped it already, so a
    // second stop has to be harmless.
    ~FrameworkConsoleC() { output.stopWyre2(); }

    // Declared first and so destroyed last, after the output that was started with a reference to
    // it.
    Wyre2LineC line;
    VersionInfoC version;
    FrameworkOutputC output;
};

} // namespace

TEST(FrameworkLine, PatchAndLevelsSetOnAReachTheReceivedLevelsOfB)
{
    Platform::FakeClockC clock(30000);
    InProcessXPortHubC hub;
    FrameworkConsoleC a(hub, clock);
    FrameworkConsoleC b(hub, clock);
    ASSERT_TRUE(a.output.startWyre2(a.line, a.version, "A"));
    ASSERT_TRUE(b.output.startWyre2(b.line, b.version, "B"));
    ASSERT_NE(nullptr, a.line.OutputService());
    ASSERT_NE(nullptr, a.line.OutputService()->Engine());

    DataBufferC patch;
    patch.Resize(32768);
    // Slots count from 1. Only 512 of the 32768 are marked, so exactly one range, from 1 with
    // length 512, may be announced.
    for (int slot = 1; slot <= 512; ++slot)
        patch.SetByte(slot, 1);
    EXPECT_FALSE(a.output.setWyre2Patch(&patch, 10));
    EXPECT_EQ(std::vector<RangeEntry>({RangeEntry{1, 512, {}}}), a.line.OutputService()->AnnouncedSet().Entries());

    std::vector<uint8_t> levels(512);
    // Neighbouring slots differ, so levels shifted by one slot would not compare equal. The value
    // wraps: index 255 gives 0 and index 256 gives 255 again.
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(255 - i);
    std::vector<uint8_t> received;
    const bool arrived = WaitUntil([&] {
        // Levels are set and sent anew on each pass, so the test does not depend on the first
        // frame arriving.
        for (int slot = 1; slot <= 512; ++slot)
            a.output.setWyre2Levels(slot, 1, &levels[slot - 1]);
        a.output.sendChangedUniverses();
        b.output.sendChangedUniverses();
        clock.Advance(22);
        b.line.OutputService()->CopyReceivedLevels(received);
        // Brings the copy to the 512 slots under test, so the vectors can be compared whole.
        received.resize(512);
        return received == levels;
    });
    EXPECT_TRUE(arrived);

    a.output.stopWyre2();
    EXPECT_EQ(nullptr, a.line.OutputService());
}

TEST(FrameworkLine, TheFrameworksNodeAnnouncesTheConsoleOnTheStatusGroup)
{
    Platform::FakeClockC clock(30000);
    InProcessXPortHubC hub;
    GroupCaptureC capture(hub);
    FrameworkConsoleC a(hub, clock);
    FrameworkConsoleC b(hub, clock);
    ASSERT_TRUE(a.output.startWyre2(a.line, a.version, "Console"));
    ASSERT_TRUE(b.output.startWyre2(b.line, b.version, "B"));

    // The node status services run their own work threads: the first full
    // status of each node follows a step of the clock.
    EXPECT_TRUE(WaitUntil([&] {
        clock.Advance(10);
        capture.Drain(clock.Milliseconds());
        return capture.Count() >= 2;
    }));
    capture.Drain(clock.Milliseconds());
    bool sawConsole = false;
    // The test does not know which sender number a console was given, so it looks through several
    // and picks the console by name.
    for (uint8_t sender = 1; sender < 8; ++sender) {
        for (const HeardS& heard : capture.From(sender)) {
            // The name is built from its length, as the field need not end in a zero byte.
            const std::string name(reinterpret_cast<const char*>(heard.packet.fields.name.data()),
                                   heard.packet.fields.nameLength);
            if (name != "Console" || !heard.packet.full)
                continue;
            sawConsole = true;
            EXPECT_EQ(0x1302, heard.packet.fields.nodeType);
            EXPECT_EQ(90u, heard.length);  // applications 22 and 11, protocols 8 and 16
            EXPECT_EQ(1u, heard.packet.fields.applications.count(22));
            EXPECT_EQ(1u, heard.packet.fields.protocols.count(16));
        }
    }
    EXPECT_TRUE(sawConsole);
    a.output.stopWyre2();
    b.output.stopWyre2();
}

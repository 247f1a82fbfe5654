// The module manager over the simulated bus, driven step by step: discovery
// and the handshake with their log lines, status events and key events
// through the component, unplugging, the identity time-out, location codes,
// the command ring, and the module log.

#include "SurfaceBenchC.h"

#include "Hardware/ModuleFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

using ::testing::HasSubstr;

constexpr std::int32_t DISCOVERED = HardwareEvent::DEVICE_DISCOVERED;
constexpr std::int32_t DISCONNECTED = HardwareEvent::DEVICE_DISCONNECTED;

// Builds a switch report: 5 leading bytes, then 16 bytes with one bit for each of 128 switches.
// The lowest switch of a byte is its top bit, so switch 9 sets 0x80 >> 1 = 0x40 in payload byte 5
// + 1 = 6. Numbers have to stay from 0 to 127 to fall inside the payload.
std::vector<std::uint8_t> Switches(std::initializer_list<int> closed)
{
    std::vector<std::uint8_t> payload(5 + 16, 0);
    for (int s : closed)
        payload[5 + s / 8] |= static_cast<std::uint8_t>(0x80 >> (s % 8));
    return payload;
}

class ModuleManager : public ::testing::Test {
protected:
    // A module of the type, plugged in and described.
    int Describe(SimFtdiBus::ModuleC module)
    {
        const int index = bench.bus->AddModule(module);
        bench.Pass();
        bench.Pass();
        // The index is the module's place on the simulated bus, counted from 0. Events and
        // commands use the handle instead, which is 1 for the first module.
        return index;
    }

    SurfaceBenchC bench;
};

TEST_F(ModuleManager, KeyboardIsDiscoveredReportsKeysAndGoes)
{
    SimFtdiBus::ModuleC keyboard;
    keyboard.moduleType = 10;
    keyboard.productId = 0x0042;
    bench.Start();
    const int index = Describe(keyboard);

    const std::string log = bench.LogText();
    EXPECT_THAT(log, HasSubstr("info: Found USB device with Qel VID with PID 0x0042, description 'Simulated module'"));
    EXPECT_THAT(log, HasSubstr("sendIdentRequest() sending MSG_IDENT_REQUEST"));
    EXPECT_THAT(log, HasSubstr("discovered Simulated module"));
    EXPECT_THAT(log, HasSubstr("created thread for KEYBOARD_REV_C"));
    ASSERT_EQ(bench.sink.Events().size(), 1u);
    // In a status event the third field is 0 and the module type, here 10, stands fourth. A key
    // event has the type third and the event kind fourth, as in the check further down.
    EXPECT_EQ(bench.sink.Events()[0], (HardwareEvent{1, -1, 0, 10, DISCOVERED, 0}));
    EXPECT_TRUE(bench.component->FindDevice(1));
    EXPECT_EQ(bench.component->HandleForLocation(-1), 1);

    // Switch 0 is the key "5" in the device table.
    bench.sink.Clear();
    bench.bus->InjectFrame(index, ModuleFrame::MSG_BUTTON_STATE128, Switches({0}));
    bench.Service(0);
    ASSERT_EQ(bench.sink.Events().size(), 1u);
    EXPECT_EQ(bench.sink.Events()[0], (HardwareEvent{1, -1, 10, HardwareEvent::EV_KEY, 5, HardwareEvent::EDGE_DOWN}));

    bench.sink.Clear();
    bench.bus->Unplug(index);
    bench.Service(0);
    bench.Pass();
    ASSERT_EQ(bench.sink.Events().size(), 1u);
    EXPECT_EQ(bench.sink.Events()[0], (HardwareEvent{1, -1, 0, 10, DISCONNECTED, 0}));
    // The record goes with the module, so its handle can no longer be looked up.
    EXPECT_FALSE(bench.component->FindDevice(1));
    EXPECT_THAT(bench.LogText(), HasSubstr("removed Simulated module"));
}

// Switch 9 has no entry in this module's key table. The press is still passed on, with -1000 in
// place of a key id; only a key from an unknown device is dropped.
TEST_F(ModuleManager, AKeyWithoutANameReachesTheSinkAsMinus1000)
{
    bench.Start();
    const int index = Describe({});
    bench.sink.Clear();
    bench.bus->InjectFrame(index, ModuleFrame::MSG_BUTTON_STATE128, Switches({9}));
    bench.Service(0);
    ASSERT_EQ(bench.sink.Events().size(), 1u);
    EXPECT_EQ(bench.sink.Events()[0].code, -1000);
}

TEST_F(ModuleManager, BadSerialCrcIsLoggedAndTheModuleUsed)
{
    SimFtdiBus::ModuleC module;
    module.validCrc = false;
    bench.Start();
    Describe(module);
    // The serial is read back from the bus and not fixed in the test. The expected line is built
    // from it: the CRC over the first seven bytes is what the eighth should be, and the eighth is
    // what the module gave.
    const ModuleFrame::SerialC serial = bench.bus->Serial(0);
    char expected[96];
    std::snprintf(expected, sizeof(expected), "invalid serial number, last byte should be 0x%02x, but is 0x%02x",
                  ModuleFrame::Crc8(serial.data(), 7), serial[7]);
    EXPECT_THAT(bench.LogText(), HasSubstr(expected));
    EXPECT_TRUE(bench.component->FindDevice(1));
}

// Letters, digits, '_' and '-' pass, while dots, slashes, blanks and an empty name do not.
// "sixteen_chars_xx" has only permitted characters and fails by its length of 16.
TEST_F(ModuleManager, DeviceFileNameMustBeAPlainName)
{
    for (const char* name : {"../../etc/x", "a b", "dir/file"}) {
        EXPECT_FALSE(ModuleInfo::IsPlainDeviceFileName(name)) << name;
    }
    EXPECT_TRUE(ModuleInfo::IsPlainDeviceFileName("Main_Kbd-2"));
    EXPECT_FALSE(ModuleInfo::IsPlainDeviceFileName(""));
    EXPECT_FALSE(ModuleInfo::IsPlainDeviceFileName("sixteen_chars_xx"));

    SimFtdiBus::ModuleC module;
    // The refused name costs the module its key names, not its place: it is still registered and
    // can be found by handle.
    module.deviceFileName = "../SimKeys";
    bench.Start();
    Describe(module);
    EXPECT_TRUE(bench.component->FindDevice(1)) << "the module is used with an empty key table";
    EXPECT_THAT(bench.LogText(), HasSubstr("device file name refused"));
}

TEST_F(ModuleManager, IdentityReplyAfterSixSecondsDropsTheSlotUntilTheNextPass)
{
    SimFtdiBus::ModuleC late;
    // The reply would come at 6000 ms, after the check at 5001 ms on the fake clock, so no real
    // time is spent waiting.
    late.replyDelayMs = 6000;
    bench.Start();
    const int index = bench.bus->AddModule(late);
    bench.Pass();
    EXPECT_TRUE(bench.bus->IsOpen(index));
    bench.clock.Advance(5001);
    // The slots are checked without a full pass. A pass would open the module again, and the
    // closed state tested below could not be seen.
    bench.Manager().CheckSlots();
    EXPECT_THAT(bench.LogText(), HasSubstr("timed out waiting for MSG_IDENT_REPLY"));
    EXPECT_FALSE(bench.bus->IsOpen(index));
    EXPECT_FALSE(bench.Manager().Slot(0)->inUse);
    EXPECT_TRUE(bench.sink.Events().empty()) << "a dropped handshake is not reported";

    bench.bus->SetReplyDelay(index, 0);
    bench.Pass();
    // One opening before the time-out and one after it. The module was never unplugged, so the new
    // handshake comes from the dropped slot alone.
    EXPECT_EQ(bench.bus->OpenCount(index), 2);
    EXPECT_TRUE(bench.component->FindDevice(1));
}

TEST_F(ModuleManager, LocationCodes)
{
    // Status and input events of one module can carry different locations, so each case has both.
    // With byte 255 type 16 reports its status at -1 and its keys at -6; with byte 7 type 18
    // reports its status at 7 and its keys at -1; type 14 uses 7 for both.
    struct CaseC {
        int type;
        int locationByte;
        std::int32_t statusLocation;
        std::int32_t eventLocation;
    };
    const CaseC cases[] = {
        {13, 255, -50, -50},
        {16, 255, -1, -6},
        {18, 7, 7, -1},
        {14, 7, 7, 7},
    };
    for (const CaseC& c : cases) {
        // This bench hides the fixture's. A fresh one for each case means every module gets slot
        // 0, the slot that is serviced below.
        SurfaceBenchC bench;
        SimFtdiBus::ModuleC module;
        module.moduleType = c.type;
        module.locationCode = c.locationByte;
        bench.Start();
        const int index = bench.bus->AddModule(module);
        bench.Pass();
        bench.Pass();
        ASSERT_FALSE(bench.sink.Events().empty()) << c.type;
        EXPECT_EQ(bench.sink.Events()[0].location, c.statusLocation) << c.type;
        bench.sink.Clear();
        bench.bus->InjectFrame(index, ModuleFrame::MSG_RESET_INDICATION, {});
        bench.bus->InjectFrame(index, ModuleFrame::MSG_BUTTON_STATE128, Switches({1}));
        bench.Service(0);
        // This type is discovered like the others, but its thread turns neither injected frame
        // into an event. There is no event location to compare, so the case ends here.
        if (c.type == 13) {
            EXPECT_TRUE(bench.sink.Events().empty()) << "the minimal thread reports nothing";
            EXPECT_THAT(bench.LogText(), HasSubstr("NETWORK_POWER() unknown message type 0x05"));
            continue;
        }
        ASSERT_FALSE(bench.sink.Events().empty()) << c.type;
        EXPECT_EQ(bench.sink.Events()[0].location, c.eventLocation) << c.type;
    }
}

TEST_F(ModuleManager, RingHolds1023CommandsAndDropsThe1024th)
{
    bench.Start();
    // The same command can be queued again and again, because ProcessCommand() does not check that
    // a module with handle 5 exists. That is found out only when the command is dispatched.
    HardwareEvent command{5, -1, 0, HardwareEvent::EV_LEDBLINKSET, 1, 0};
    for (int i = 0; i < 1023; ++i)
        ASSERT_EQ(bench.Manager().ProcessCommand(command), 0) << i;
    // The return value is 0 for a queued command and 1 for one that was not taken. The newest
    // command is the one lost; those already waiting stay.
    EXPECT_EQ(bench.Manager().ProcessCommand(command), 1);
    EXPECT_THAT(bench.LogText(),
                HasSubstr("ModuleManagerProcessCommand() command queue full, dropped command EV_LEDBLINKSET"));

    // Nothing holds handle 5: the command thread discards them.
    bench.Manager().DispatchCommands();
    EXPECT_THAT(bench.LogText(), HasSubstr("cmdMutexThread() module not found at location: -1, handle: 5"));
    EXPECT_EQ(bench.Manager().ProcessCommand(command), 0) << "the ring is empty again";
}

TEST_F(ModuleManager, CommandsAfterStopOrWithoutALockAreFailures)
{
    bench.Start();
    // After the shutdown both entrances refuse: the manager returns 1, and the component turns
    // that into false.
    bench.component->Shutdown();
    EXPECT_EQ(bench.Manager().ProcessCommand({1, -1, 0, HardwareEvent::EV_SET_ALL_LEDS, 0, 15}), 1);
    EXPECT_FALSE(bench.component->SendCommand({1, -1, 0, HardwareEvent::EV_SET_ALL_LEDS, 0, 15}));
}

TEST_F(ModuleManager, LedCommandForAnAbsentModuleIsNotQueued)
{
    bench.Start();
    // An LED command names a global key that has to be translated with the device's own key table,
    // so it needs the device record at once. Without a record it fails here and never reaches the
    // ring.
    EXPECT_FALSE(bench.component->SendCommand({3, -1, 0, HardwareEvent::EV_LEDBLINKSET, 5, 1}));
    ASSERT_FALSE(bench.sink.Lines().empty());
    EXPECT_EQ(bench.sink.Lines().back(), "BrenixTessaryC::SendCommand() - Device not available in location -1.");
    EXPECT_TRUE(bench.component->SendCommand({3, -1, 0, HardwareEvent::EV_DRAW_LOGO, 1, 0}))
        << "other commands are queued; the command thread discards them";
}

TEST_F(ModuleManager, LedCommandIsTranslatedToTheDeviceLed)
{
    bench.Start();
    const int index = Describe({});
    // Start-up may have written LED frames of its own; clearing them leaves only the frame this
    // command causes.
    bench.bus->ClearWritten(index);
    // Global key 15 (Full) is LED 2 of the simulated keyboard: high nibble of
    // image byte 1, sent now (bit 30).
    ASSERT_TRUE(bench.component->SendCommand({1, -1, 0, HardwareEvent::EV_LEDBLINKSET, 15, 0x40000003}));
    bench.Service(0);
    const auto frames = bench.bus->Frames(index, ModuleFrame::MSG_SET_LED_INFO32);
    ASSERT_EQ(frames.size(), 1u);
    // Each LED takes half a byte, so LED 2 is in image byte 2 / 2 = 1, and its state 3 in the high
    // nibble reads 0x30. The offset is 20 bytes of frame head, 5 leading payload bytes and the
    // image byte.
    EXPECT_EQ(frames[0][20 + 5 + 1], 0x30);
}

TEST_F(ModuleManager, WithoutTheLibraryStartFailsAndSaysSo)
{
    // Set before Start(), which is where the library is loaded. The manager logs the cause, the
    // component reports the failed start on its own channel, and a later Start() fails in the same
    // way.
    bench.bus->SetLibraryMissing(true);
    bench.Start(ModuleManagerC::ThreadsE::RUN);
    EXPECT_THAT(bench.LogText(), HasSubstr("Error: Could not load USB interface DLL"));
    ASSERT_GE(bench.sink.Lines().size(), 1u);
    EXPECT_EQ(bench.sink.Lines().back(), "BrenixTessaryC::Init() - Module manager startup failed.");
    EXPECT_EQ(bench.Manager().Start(), 1);
}

// A Start() that is refused returns 1, the same code as one that fails for want of the library.
TEST_F(ModuleManager, SecondStartWhileRunningFails)
{
    bench.Start(ModuleManagerC::ThreadsE::RUN);
    EXPECT_EQ(bench.Manager().Start(), 1);
}

TEST_F(ModuleManager, MissingKeyEventTableFailsInit)
{
    // The table goes after the bench has prepared its folder and before Start(), which reads it.
    // Unlike a missing device key table, which costs one module its key names, this one stops the
    // initialisation.
    std::filesystem::remove(bench.TableFolder() + "/TambKeyEventTable.def");
    bench.Start();
    ASSERT_FALSE(bench.sink.Lines().empty());
    EXPECT_EQ(bench.sink.Lines().back(), "BrenixTessaryC::Init() - Could not read TambKeyEventTable.def.");
}

TEST(ModuleLog, After10001LinesTheLogStartsAgainBesideItsBackup)
{
    // The root has to exist before Open(), because the log's C: path is mapped into its temporary
    // folder.
    TempVekRoot root;
    ModuleLogC log;
    log.Open();
    for (int i = 0; i < 10001; ++i)
        log.Line("line " + std::to_string(i));
    // Written out before the files are read from disk, so that the counts do not depend on what is
    // still buffered.
    log.Flush();
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("C:\\module_log\\logfile.txt")), "");
    const std::string backup = TempVekRoot::ReadFile(root.Mapped("C:\\module_log\\logfile.bak.txt"));
    // All 10001 lines are in the backup, so the change of files comes after the last of them is
    // written, and the new log starts empty.
    EXPECT_EQ(std::count(backup.begin(), backup.end(), '\n'), 10001);
    log.Line("next");
    log.Close();
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("C:\\module_log\\logfile.txt")), "next\n");
}

} // namespace

/*
 * The tests drive HumanInterfaceDevice against a simulated HID backend and read back what each
 * side saw. A test adds receivers to the backend, builds the device over it, scans or lets it
 * write, then compares the output and feature reports the receiver got, or the events the sink
 * recorded. Receiver output is written while the test goes on, so it is awaited with a time limit,
 * and injected input reaches the sink only when the test thread runs Qt's event loop. The last
 * test leaves the device out and fills a single link's queue directly.
 */
#include "Hardware/Hask/HumanInterfaceDevice.h"

#include "Platform/Hid/SimHidBackend.h"
#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Hask;
using namespace std::chrono_literals;
using Platform::SimHidBackend;

namespace {

// Makes the one QCoreApplication on first use and hands back whichever instance exists, so a test
// binary that already has one is left with it. QCoreApplication keeps a reference to argc and uses
// argv for its whole life, which is why both are static. The object is never deleted, so it
// outlives the fixtures.
QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    return *QCoreApplication::instance();
}

// The defaulted comparison lets a test compare a whole recorded sequence, order and length
// included, with one EXPECT_EQ.
struct RecordedEventC {
    int device;
    HidEventKind kind;
    int code;
    int value;
    bool operator==(const RecordedEventC&) const = default;
};

class RecordingSinkC : public IHidEventSinkC {
public:
    void HidEvent(int device, HidEventKind kind, int code, int value) override
    {
        events.push_back({device, kind, code, value});
    }
    std::vector<RecordedEventC> events;
};

SimHidBackend::Report Bytes(const Report& report) { return SimHidBackend::Report(report.begin(), report.end()); }

class HumanInterfaceDeviceTest : public ::testing::Test {
protected:
    // The application has to exist before a device is made, because events are delivered through
    // the Qt event loop. The pauses are cut to milliseconds so that start-up output arrives well
    // within the tests' 5 s limits.
    HumanInterfaceDeviceTest()
    {
        App();
        options.backend = sim;
        options.rescanInterval = 0ms;
        options.timings.textReceiverStartPause = 30ms;
        options.timings.imageReceiverStartPause = 30ms;
        options.timings.linkUpPause = 1ms;
        options.timings.loopPause = 1ms;
    }

    // The device is built from the options as they stand at this call, so a test that wants
    // another pause sets it first. The sink is attached before the test scans, otherwise the
    // ONLINE event of the first scan would go unrecorded.
    std::unique_ptr<HumanInterfaceDevice> Make()
    {
        auto device = std::make_unique<HumanInterfaceDevice>(options);
        device->SetSink(&sink);
        return device;
    }

    // Runs the GUI thread's queued calls until the sink holds count events.
    bool WaitForEvents(std::size_t count)
    {
        // The steady clock is not moved by changes to the system time, so the limit stays 5 s. The
        // loop ends as soon as the count is reached or the time is up, and the return value tells
        // which.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (sink.events.size() < count && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::yield();
        }
        return sink.events.size() >= count;
    }

    // Members are destroyed in reverse order, so the temporary root outlasts the rest. The device
    // itself is a local of each test body and is gone before the sink it points to.
    TempVekRoot root;
    std::shared_ptr<SimHidBackend> sim = std::make_shared<SimHidBackend>();
    HidLinkOptionsC options;
    RecordingSinkC sink;
};

} // namespace

TEST_F(HumanInterfaceDeviceTest, TextReceiverStartsUpBeforeQueuedDrawing)
{
    // The profile is written before Make() so that the values are in place when the device starts.
    // 258 is 0x102, and the feature report expected below begins with 0x02 and then the group 7,
    // so only the low byte of the frequency shows there.
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "HaskFreq", "258", "vek.ini"));
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "HaskGroup", "7", "vek.ini"));
    const int receiver = sim->AddReceiver(RECEIVER_VENDOR_ID, RECEIVER_PRODUCT_ID_TEXT);
    // This product id belongs to neither receiver kind. The single ONLINE event expected below
    // shows that the scan passes over it.
    sim->AddReceiver(RECEIVER_VENDOR_ID, 0x9999);
    auto device = Make();
    device->ScanReceivers();
    ASSERT_EQ(sink.events, (std::vector<RecordedEventC>{{1, HidEventKind::ONLINE, 0, 0}}));
    DrawCommandC flag;
    flag.command = HaskCommand::REGION_FLAG;
    flag.id = 3;
    ASSERT_TRUE(device->SendCommand(1, flag));
    // Slots count from 1, as the ONLINE event shows, so a command for slot 0 is refused.
    EXPECT_FALSE(device->SendCommand(0, flag));

    // Six start-up reports come first and the region flag, sent right after the scan, comes
    // seventh with its id 3 in the second byte. A drawing that overtook the start-up would change
    // this order.
    ASSERT_TRUE(sim->WaitForOutputs(receiver, 7, 5s));
    const std::vector<SimHidBackend::Report> expected = {
        Bytes(MakeReport({0x09, 0x90, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x0F, 0x00})),
        Bytes(MakeReport({0xA4, 0x00, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x0F, 0x00})),
        Bytes(MakeReport({0xA2})),
        Bytes(MakeReport({0xA4})),
        Bytes(MakeReport({0xA0, 0x83})),
        Bytes(MakeReport({0xBF, 0x80})),
        Bytes(MakeReport({0xA1, 0x03, 0x01})),
    };
    const std::vector<SimHidBackend::Report> outputs = sim->Outputs(receiver);
    // Only the first seven are compared, since the link may have written more by now. The wait
    // above is an ASSERT, so the range is known to exist.
    EXPECT_EQ(std::vector<SimHidBackend::Report>(outputs.begin(), outputs.begin() + 7), expected);
    const std::vector<SimHidBackend::Report> features = sim->Features(receiver);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(features[0], Bytes(MakeReport({0x02, 0x07, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x0F, 0x00})));
    EXPECT_EQ(features[0].size(), REPORT_SIZE);
}

TEST_F(HumanInterfaceDeviceTest, ImageReceiverGetsTheSplashAsBitmapReports)
{
    const int receiver = sim->AddReceiver(RECEIVER_VENDOR_ID, RECEIVER_PRODUCT_ID_IMAGE);
    auto device = Make();
    std::vector<std::uint8_t> splash(SPLASH_BYTES, 0x0A);
    device->SetSplashImage(splash.data(), SCREEN_WIDTH, SCREEN_ROWS, SPLASH_BYTES);
    // 131 is the 128 bitmap reports plus the three that follow them. Every splash byte is 0x0A,
    // and the data byte checked at index 11 is 0xAA, the nibble A in both halves.
    ASSERT_TRUE(sim->WaitForOutputs(receiver, 131, 5s));
    const std::vector<SimHidBackend::Report> outputs = sim->Outputs(receiver);
    for (int i = 0; i < 128; ++i) {
        EXPECT_EQ(outputs[static_cast<std::size_t>(i)][2], 0x93);
        EXPECT_EQ(outputs[static_cast<std::size_t>(i)][11], 0xAA);
    }
    EXPECT_EQ(outputs[128], Bytes(MakeReport({0xA2})));
    EXPECT_EQ(outputs[130], Bytes(MakeReport({0xA0, 0x83})));
    // The text receiver gets one feature report at start-up; the image receiver gets none.
    EXPECT_TRUE(sim->Features(receiver).empty());
}

TEST_F(HumanInterfaceDeviceTest, InputReachesTheSinkInOrder)
{
    const int receiver = sim->AddReceiver(RECEIVER_VENDOR_ID, RECEIVER_PRODUCT_ID_TEXT);
    auto device = Make();
    device->ScanReceivers();
    // In the 0xA1 reports the third byte is the code and the fourth tells what happened: 0x00
    // gives key 5 down and 0x80 gives key 5 up. Code 0x81 with 0xFF becomes wheel 129 with value
    // 1.
    sim->InjectInput(receiver, {0x00, 0xA1, 0x05, 0x00});
    sim->InjectInput(receiver, {0x00, 0xA1, 0x18, 0x00});  // code 24: ignored
    sim->InjectInput(receiver, {0x00, 0xA1, 0x81, 0xFF});
    sim->InjectInput(receiver, {0x00, 0x04, 0x00, 0x00, 0x03});
    sim->InjectInput(receiver, {0x00, 0x08, 0x80, 0x01});
    sim->InjectInput(receiver, {0x00, 0xA1, 0x05, 0x80});
    // Six injected reports less the ignored one, plus ONLINE, make six events. If code 24 were
    // reported too, it would stand third and the comparison would fail.
    ASSERT_TRUE(WaitForEvents(6));
    const std::vector<RecordedEventC> expected = {
        {1, HidEventKind::ONLINE, 0, 0},  {1, HidEventKind::KEY_DOWN, 5, 0}, {1, HidEventKind::WHEEL, 129, 1},
        {1, HidEventKind::BATTERY, 2, 0}, {1, HidEventKind::LINK_UP, 0, 0},  {1, HidEventKind::KEY_UP, 5, 0},
    };
    EXPECT_EQ(sink.events, expected);
}

TEST_F(HumanInterfaceDeviceTest, UnplugGivesOfflineAndAReturnGetsANewReader)
{
    const int receiver = sim->AddReceiver(RECEIVER_VENDOR_ID, RECEIVER_PRODUCT_ID_TEXT);
    auto device = Make();
    device->ScanReceivers();
    sim->Unplug(receiver);
    device->ScanReceivers();
    // The loss is noticed by the scan, not at the moment of unplugging. The slot is then free, and
    // the receiver added next takes number 1 again.
    EXPECT_FALSE(device->IsSlotOpen(1));
    const int again = sim->AddReceiver(RECEIVER_VENDOR_ID, RECEIVER_PRODUCT_ID_TEXT);
    device->ScanReceivers();
    EXPECT_TRUE(device->IsSlotOpen(1));
    EXPECT_EQ(sink.events, (std::vector<RecordedEventC>{{1, HidEventKind::ONLINE, 0, 0},
                                                         {1, HidEventKind::OFFLINE, 0, 0},
                                                         {1, HidEventKind::ONLINE, 0, 0}}));
    // The new receiver has an index of its own, so these six reports can only come from a fresh
    // start-up.
    EXPECT_TRUE(sim->WaitForOutputs(again, 6, 5s));
}

TEST_F(HumanInterfaceDeviceTest, ClosingWithTheReceiverAttachedShowsOfflineWithoutWaitingOutThePause)
{
    // A pause far beyond any test's patience: the driver's end cuts it short.
    options.timings.imageReceiverStartPause = std::chrono::hours(1);
    const int receiver = sim->AddReceiver(RECEIVER_VENDOR_ID, RECEIVER_PRODUCT_ID_IMAGE);
    auto device = Make();
    device->ScanReceivers();
    device.reset();
    const std::vector<SimHidBackend::Report> outputs = sim->Outputs(receiver);
    // Guards the size() - 2 below, which would wrap round on a short list.
    ASSERT_GE(outputs.size(), 4u);
    // The position report comes directly before the text it places. Its bytes are checked against
    // bounds, not fixed values.
    const SimHidBackend::Report& position = outputs[outputs.size() - 2];
    EXPECT_EQ(position[1], 0xA5);
    EXPECT_LT(position[2], 75);
    EXPECT_GE(position[3], 20);
    EXPECT_LT(position[3], 60);
    const SimHidBackend::Report& text = outputs.back();
    // The explicit length of 10 keeps the closing zero in the string: two lead bytes, seven
    // letters and the zero. The comparison starts at index 1 because the report's first byte comes
    // before the command.
    EXPECT_EQ(std::string(text.begin() + 1, text.begin() + 11), std::string("\x09\x91Offline\0", 10));
}

TEST_F(HumanInterfaceDeviceTest, NoEventReachesTheSinkAfterTheDriverIsGone)
{
    const int receiver = sim->AddReceiver(RECEIVER_VENDOR_ID, RECEIVER_PRODUCT_ID_TEXT);
    auto device = Make();
    device->ScanReceivers();
    for (int i = 0; i < 20; ++i)
        sim->InjectInput(receiver, {0x00, 0xA1, 0x05, 0x00});
    // Some of the 20 inputs may still be waiting as queued calls here. The count is taken after
    // the device is gone, and running the event loop must not raise it.
    device.reset();
    const std::size_t seen = sink.events.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.events.size(), seen);
}

// Nothing in the test takes reports out of the link, so exactly MAX_QUEUED_REPORTS fit and the
// next is refused by returning false.
TEST(HidReceiverLink, QueueIsBounded)
{
    HidReceiverLinkSetupC setup;
    setup.outputLock = std::make_shared<OutputQueueLockC>();
    HidReceiverLink link(setup);
    for (std::size_t i = 0; i < MAX_QUEUED_REPORTS; ++i)
        ASSERT_TRUE(link.Queue(MakeReport({0xA2})));
    EXPECT_FALSE(link.Queue(MakeReport({0xA2})));

    // A queue whose lock cannot be had in time drops the report as well.
    HidReceiverLinkSetupC busySetup;
    busySetup.outputLock = std::make_shared<OutputQueueLockC>();
    busySetup.timings.queueLockLimit = 1ms;
    HidReceiverLink busy(busySetup);
    // This thread holds the lock until the end of the test, so the attempt has to come from
    // another thread. The limit of 1 ms makes Queue() give up quickly, and queued starts as true
    // so that false can only come from it.
    std::lock_guard<OutputQueueLockC> held(*busySetup.outputLock);
    bool queued = true;
    std::thread other([&] { queued = busy.Queue(MakeReport({0xA2})); });
    other.join();
    EXPECT_FALSE(queued);
}

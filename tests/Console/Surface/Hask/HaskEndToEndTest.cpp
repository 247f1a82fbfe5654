// A simulated text receiver on a console without screens: the remote's keys
// run as its own user's commands, and the level of the selected channel
// comes back into its right column.

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Surface/Hask/HaskConsoleC.h"
#include "Console/Surface/Hask/HaskManager.h"
#include "Console/Surface/Hask/HumanInterfaceManager.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Hardware/Hask/HaskReceiverIds.h"
#include "Hardware/Hask/HumanInterfaceDevice.h"
#include "HaskFakes.h"
#include "Platform/Hid/SimHidBackend.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Support/CommandEngineConsoleC.h"

#include <QEventLoop>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int TEXT_DEVICE = 1;
// Hardware key codes of the remote: 5, @, the Live page's Full, Enter.
constexpr int CODE_FIVE = 14;
constexpr int CODE_AT = 4;
constexpr int CODE_FULL = 5;
constexpr int CODE_ENTER = 20;
constexpr std::uint8_t REGION_FLAG = 0xA1;
constexpr std::uint8_t TEXT_PACKET = 0x91;
constexpr int RIGHT_COLUMN = 7;

class HaskEndToEnd : public ContextWrapperTest {
protected:
    static void SetUpTestSuite()
    {
        EnsureGuiApplication();
        ContextWrapperTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a QGuiApplication (run this suite on its own)";
        FillCommandKeywords();
        CommandHistory::Create();
        realCommandLines = true;
        wrapper = Make();
        PatchDimmers(*wrapper->GetShowDocument(), 10);
        wrapper->Initialize();
        ConsoleInputServicesC inputServices;
        inputServices.context = wrapper.get();
        processor = std::make_unique<ConsoleInputProcessorC>(inputServices);
        HaskConsoleServicesC consoleServices;
        consoleServices.wrapper = wrapper.get();
        consoleServices.input = processor.get();
        console = std::make_unique<HaskConsoleC>(consoleServices);

        receiver = sim->AddReceiver(Hask::RECEIVER_VENDOR_ID, Hask::RECEIVER_PRODUCT_ID_TEXT);
        Hask::HidLinkOptionsC link;
        link.backend = sim;
        link.rescanInterval = 0ms;
        link.timings.textReceiverStartPause = 1ms;
        link.timings.linkUpPause = 1ms;
        link.timings.loopPause = 1ms;
        HumanInterfaceManager::Create(*console, link);
    }

    void TearDown() override
    {
        HumanInterfaceManager::Shutdown();
        processor.reset();
        wrapper.reset();
        CommandHistory::Shutdown();
    }

    // Runs the GUI thread until the condition holds (or 5 s passed).
    template <typename ConditionT> bool RunUntil(ConditionT condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::yield();
        }
        return condition();
    }

    void Press(int code)
    {
        sim->InjectInput(receiver, {0x00, 0xA1, static_cast<std::uint8_t>(code), 0x00});
        sim->InjectInput(receiver, {0x00, 0xA1, static_cast<std::uint8_t>(code), 0x80});
    }

    // The texts the receiver was sent into the region, in order.
    std::vector<std::string> RegionTexts(int region) const
    {
        std::vector<std::string> texts;
        int current = -1;
        for (const auto& report : sim->Outputs(receiver)) {
            if (report[1] == REGION_FLAG)
                current = report[2];
            else if (report[2] == TEXT_PACKET && current == region && report[1] >= 1)
                texts.emplace_back(report.begin() + 3, report.begin() + 3 + (report[1] - 1));
        }
        return texts;
    }

    double ManualLevel(int channel) const
    {
        ChannelLevelListC* manual = wrapper->GetRuntime()->GetManualList();
        const ParamLevelC* entry = manual ? manual->FindEntry(channel, 1, false) : nullptr;
        return entry ? entry->GetStoredLevel() : -1.0;
    }

    std::shared_ptr<Platform::SimHidBackend> sim = std::make_shared<Platform::SimHidBackend>();
    int receiver = 0;
    std::unique_ptr<ContextWrapperC> wrapper;
    std::unique_ptr<ConsoleInputProcessorC> processor;
    std::unique_ptr<HaskConsoleC> console;
};

} // namespace

TEST_F(HaskEndToEnd, RemoteKeysSetAChannelToFullAsTheRemotesUser)
{
    HaskManager* manager = HaskManager::Existing();
    ASSERT_NE(manager, nullptr);
    HaskDevice* device = manager->Device(TEXT_DEVICE);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->UserId(), wrapper->GetOwnContext()->GetUserNumber() + 200);

    sim->InjectInput(receiver, {0x00, 0x08, 0x80, 0x01});
    ASSERT_TRUE(RunUntil([&] { return !device->ScreenAbsent(); }));
    processor->ClearQueue();
    ASSERT_EQ(device->KeyFor(CODE_FULL), 15);

    for (int code : {CODE_FIVE, CODE_AT, CODE_FULL, CODE_ENTER})
        Press(code);
    ASSERT_TRUE(RunUntil([&] { return device->LastKey() == 38; }));
    processor->ClearQueue();
    EXPECT_EQ(ManualLevel(5), 100.0);
    EXPECT_EQ(ManualLevel(4), -1.0);
    ASSERT_GT(CommandHistory::Instance()->Count(), 0u);
    EXPECT_STREQ(CommandHistory::Instance()->Newest()->GetCommandText(), "Chan 5 @ Full ");
    // The remote's user selected the channel, not the console's own.
    const ChannelLevelListC* own = wrapper->GetSelection();
    EXPECT_TRUE(own == nullptr || own->FindChannel(5) == nullptr);

    EXPECT_EQ(device->ChannelLine(), "Channel 5");
    device->Refresh({HaskDevice::KIND_EVERY_PASS});
    ASSERT_TRUE(sim->WaitForOutputs(receiver, 1, 1s));
    ASSERT_TRUE(RunUntil([&] {
        const std::vector<std::string> texts = RegionTexts(RIGHT_COLUMN);
        return !texts.empty() && texts.back() == "100%";
    }));
}

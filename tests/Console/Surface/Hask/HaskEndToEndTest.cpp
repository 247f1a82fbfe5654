// A simulated text receiver on a console without screens: the remote's keys
// run as its own user's commands, and the level of the selected channel
// comes back into its right column.

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Surface/Hask/HaskConsoleC.h"
#include "Console/Surface/Hask/HaskManager.h"
#include "Console/Surface/Hask/HumanInterfaceManager.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Hardware/Hask/HumanInterfaceDevice.h"
#include "HaskFakes.h"
#include "SimHaskRemoteC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Support/CommandEngineConsoleC.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

using Remote = SimHaskRemoteC;

// Runs the chain from a simulated remote to the command engine and back. Key codes go from the
// remote through the link to HaskDevice, then by way of HaskConsoleC and the input processor into
// the context wrapper; the resulting level returns as a text in the remote's right column. The
// link works asynchronously, so the test pumps until a condition holds before it reads a result.
// SetUp builds the chain from the engine outwards and starts the link last.
class HaskEndToEnd : public ContextWrapperTest {
protected:
    static void SetUpTestSuite()
    {
        // Has to come first: it creates an application only where none exists, so one without Gui
        // made earlier would cause every test to be skipped. The base class's function is hidden
        // by this one and must be called by name.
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
        // The services carry plain pointers. The fixture keeps ownership, so wrapper and processor
        // must live as long as they are used through them.
        ConsoleInputServicesC inputServices;
        inputServices.context = wrapper.get();
        processor = std::make_unique<ConsoleInputProcessorC>(inputServices);
        HaskConsoleServicesC consoleServices;
        consoleServices.wrapper = wrapper.get();
        consoleServices.input = processor.get();
        console = std::make_unique<HaskConsoleC>(consoleServices);

        // Started last, when everything a key press can reach is in place.
        HumanInterfaceManager::Create(*console, remote.LinkOptions());
    }

    void TearDown() override
    {
        // Takes down in reverse: first the link that delivers keys, then the processor that points
        // to the wrapper, then the wrapper. GoogleTest also runs this after a skip in SetUp, when
        // the pointers are still null.
        HumanInterfaceManager::Shutdown();
        processor.reset();
        wrapper.reset();
        CommandHistory::Shutdown();
    }

    // Gives -1 when there is no manual list or no entry for the channel, which keeps an untouched
    // channel apart from one set to 0.
    double ManualLevel(int channel) const
    {
        ChannelLevelListC* manual = wrapper->GetRuntime()->GetManualList();
        const ParamLevelC* entry = manual ? manual->FindEntry(channel, 1, false) : nullptr;
        return entry ? entry->GetStoredLevel() : -1.0;
    }

    SimHaskRemoteC remote;
    std::unique_ptr<ContextWrapperC> wrapper;
    std::unique_ptr<ConsoleInputProcessorC> processor;
    std::unique_ptr<HaskConsoleC> console;
};

} // namespace

TEST_F(HaskEndToEnd, RemoteKeysSetAChannelToFullAsTheRemotesUser)
{
    HaskManager* manager = HaskManager::Existing();
    ASSERT_NE(manager, nullptr);
    HaskDevice* device = manager->Device(Remote::TEXT_DEVICE);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->UserId(), wrapper->GetOwnContext()->GetUserNumber() + 200);

    remote.LinkUp();
    // The link's news reaches the device only while events are pumped; keys pressed before that
    // would meet a device without a screen.
    ASSERT_TRUE(Remote::PumpUntil([&] { return !device->ScreenAbsent(); }));
    processor->ClearQueue();
    // The remote sends bare codes and the current page gives them their meaning, so the mapping is
    // checked before it is relied on.
    ASSERT_EQ(device->KeyFor(Remote::CODE_FULL), Remote::KEY_FULL);

    for (int code : {Remote::CODE_FIVE, Remote::CODE_AT, Remote::CODE_FULL, Remote::CODE_ENTER})
        remote.Press(code);
    // Enter is pressed last, so once it is the last key seen, the digits and keys before it have
    // arrived too.
    ASSERT_TRUE(Remote::PumpUntil([&] { return device->LastKey() == Remote::KEY_ENTER; }));
    processor->ClearQueue();
    EXPECT_EQ(ManualLevel(5), 100.0);
    // The neighbouring channel shows that the command touched channel 5 alone and not a range.
    EXPECT_EQ(ManualLevel(4), -1.0);
    ASSERT_GT(CommandHistory::Instance()->Count(), 0u);
    EXPECT_STREQ(CommandHistory::Instance()->Newest()->GetCommandText(), "Chan 5 @ Full ");
    // The remote's user selected the channel, not the console's own.
    const ChannelLevelListC* own = wrapper->GetSelection();
    EXPECT_TRUE(own == nullptr || own->FindChannel(5) == nullptr);

    EXPECT_EQ(device->ChannelLine(), "Channel 5");
    // Reads the level and sends it out; the waits below then follow it to the simulated receiver.
    device->Refresh({HaskDevice::KIND_EVERY_PASS});
    ASSERT_TRUE(remote.sim->WaitForOutputs(remote.receiver, 1, 1s));
    ASSERT_TRUE(Remote::PumpUntil([&] {
        const std::vector<std::string> texts = remote.RegionTexts(Remote::RIGHT_COLUMN);
        return !texts.empty() && texts.back() == "100%";
    }));
}

// Keys into a console without screens, levels out of the patch manager:
// the console core on a network that starts (recorded, nothing sent), the
// patch manager made and bound as the application binds it, channels 1 to
// 12 patched as dimmers to addresses 1 to 12 and channels 13 to 24 to 513
// to 524.

#include "Console/App/ConsolePatchManager.h"
#include "PatchManager/PatchManagerC.h"
#include "tests/PatchManager/PatchManagerFakes.h"

#include "Console/Core/ContextWrapperC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"
#include "Support/TempVekRoot.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Drives typed keys through a whole console core and checks the levels that reach a recording
// framework. SetUp builds the wrapper with a fake clock and replaced services, patches 24 channels
// over two universes, and only then initializes it. Type sends keys, and StreamedAfterTicks moves
// the clock and the fade engine by hand, then reduces the recorded calls to one level per address.
// The services hold pointers into the fixture, so the wrapper has to be destroyed before the clock
// and the role.
class ConsoleOutputEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance() == nullptr) {
            // QCoreApplication keeps references to argc and argv, so they are static like the
            // application itself and live as long as it does.
            static int argc = 1;
            static char name[] = "test_PatchManager";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }

    void SetUp() override
    {
        FillCommandKeywords();
        CommandHistory::Create();
        ContextWrapperServicesC services;
        services.clock = &clock;
        services.startMutexLog = false;
        services.startFadeThread = false;
        services.makeFramework = [this](IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener) {
            auto made = std::make_unique<RecordingFrameworkC>(nullptr, listener);
            // The wrapper takes ownership; the fixture keeps a plain pointer for reading the
            // recorded calls, valid only while the wrapper lives.
            framework = made.get();
            return made;
        };
        services.createMultiConsole = [this](IBrenixACNFrameworkC&, const char*, int) -> IMultiConsoleC* {
            return &role;
        };
        // The wrapper pointer is still null while the constructor on the next line runs, so this
        // factory may be called only after that assignment, as from Initialize.
        services.makePatchManager = [this] { return MakeConsolePatchManager(*wrapper, &clock); };
        wrapper = std::make_unique<ContextWrapperC>(std::move(services));
        ShowDocumentC& show = *wrapper->GetShowDocument();
        show.GetSystemSettings()->SetNumberOfChannels(24);
        FixtureModeC mode;
        mode.m_parameters.push_back(ShowDataTest::Parameter(
            ShowDataTest::Function(1, 0, {ShowDataTest::Group({ShowDataTest::Slot("i", 0, 255, 0, 100)})}), 0));
        ShowDataTest::AddFixture(show, "dimmer", {mode});
        for (std::uint32_t channel = 1; channel <= 24; ++channel) {
            // Channels 1 to 12 keep their own number; channel 13 gives 512 + 13 - 12 = 513, the
            // first address of the second universe, and channel 24 gives 524.
            const std::uint32_t address = channel <= 12 ? channel : 512 + channel - 12;
            ShowDataTest::Patch(show, channel, "dimmer", address, address);
        }
        show.DispatchAllChanges();
        wrapper->Initialize();
    }

    void TearDown() override
    {
        // The wrapper goes first, while the command history created before it still exists.
        wrapper.reset();
        CommandHistory::Shutdown();
    }

    void Type(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys)
            ASSERT_TRUE(wrapper->SendTextCommand(key, 0)) << key;
        EXPECT_EQ(wrapper->ProcessInput(" \r ", 0), 0);
    }

    // The last streaming level sent to each address over a few fade ticks.
    std::map<int, int> StreamedAfterTicks()
    {
        // Six ticks of 22 ms move the fake clock by 132 ms; no real time passes, so the result
        // doesn't depend on the machine's speed.
        for (int tick = 0; tick < 6; ++tick) {
            clock.Advance(22);
            wrapper->TickFadeEngine();
        }
        std::map<int, int> last;
        // Later calls overwrite earlier ones, so a level passed through during a fade is dropped
        // and the final one stays.
        for (const auto& call : framework->TakeLevels(false))
            last[call.address] = call.level;
        // Without this, the next read could pick up levels from before its own keys.
        framework->levelCalls.clear();
        return last;
    }

    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    RoleC role;
    RecordingFrameworkC* framework = nullptr;
    std::unique_ptr<ContextWrapperC> wrapper;
};

} // namespace

TEST_F(ConsoleOutputEndToEnd, TypedLevelsReachThePatchedAddressesOfBothUniverses)
{
    ASSERT_NE(framework, nullptr);
    EXPECT_EQ(framework->getListener(), dynamic_cast<PatchManagerC*>(wrapper->GetPatchManager()));
    // The digits of 24 go in as two separate keys.
    Type({"Chan", "1", "Thru", "2", "4", "@", "Full"});
    std::map<int, int> streamed = StreamedAfterTicks();
    std::map<int, int> expected;
    for (int address = 1; address <= 12; ++address)
        expected[address] = 255;
    for (int address = 513; address <= 524; ++address)
        expected[address] = 255;
    // The maps must match exactly, so a missing address fails the test and so does a level sent to
    // an unpatched one.
    EXPECT_EQ(streamed, expected);
    ASSERT_FALSE(framework->patchCalls.empty());
    const auto& acn = framework->patchCalls.back();
    EXPECT_FALSE(acn.wyre2);
    EXPECT_EQ(acn.priority, 100);
    EXPECT_EQ(acn.marked.size(), 24u);

    Type({"Out"});
    streamed = StreamedAfterTicks();
    // The addresses stay and only the levels become 0. As the earlier calls were cleared, "Out"
    // has to send a 0 to each of the 24 addresses; one that merely fell silent would be missing
    // from the map.
    for (auto& [address, level] : expected)
        level = 0;
    EXPECT_EQ(streamed, expected);
}

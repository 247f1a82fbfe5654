// Keys into the console core, levels out of the engine: a standalone
// console whose users run the console's grammar over the real executors, on
// a show of ten patched dimmers.

#include "ContextWrapperFixture.h"

#include "Engine/Context/ContextC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"
#include "tests/Support/CommandEngineConsoleC.h"

namespace {

// Builds a wrapper over a ten-dimmer show for each test. SetUp fills the keyword table, creates
// the command history and sets realCommandLines before it calls Make, and patches the dimmers
// before Initialize.
class ConsoleCommandEndToEnd : public ContextWrapperTest {
protected:
    static constexpr int CHANNELS = 10;

    void SetUp() override
    {
        FillCommandKeywords();
        CommandHistory::Create();
        realCommandLines = true;
        wrapper = Make();
        PatchDimmers(*wrapper->GetShowDocument(), CHANNELS);
        wrapper->Initialize();
    }
    void TearDown() override
    {
        // The wrapper goes before the history, the reverse of SetUp, so the history singleton
        // still exists while the wrapper is being destroyed.
        wrapper.reset();
        CommandHistory::Shutdown();
    }

    // The level of channels 1..7 in a live list (-1 where it has none).
    static std::vector<double> Levels(ChannelLevelListC* list, bool output)
    {
        std::vector<double> levels;
        // Two channels past the five that the tests set are read as well, so a command that
        // reaches too far shows up. A null list gives seven times -1.
        for (int channel = 1; channel <= 7; ++channel) {
            const ParamLevelC* entry = list == nullptr ? nullptr : list->FindEntry(channel, 1, false);
            levels.push_back(entry == nullptr ? -1.0
                                              : (output ? entry->GetValue()->CurrentOutput() : entry->GetStoredLevel()));
        }
        return levels;
    }

    std::unique_ptr<ContextWrapperC> wrapper;
};

TEST_F(ConsoleCommandEndToEnd, KeysSetTheManualLevelsAndTheTickOutputsThem)
{
    // Later checks compare against this count, so they do not depend on the history starting
    // empty.
    const std::size_t before = CommandHistory::Instance()->Count();
    for (const char* key : {"Chan", "1", "Thru", "5", "@", "5", "0"})
        ASSERT_TRUE(wrapper->SendTextCommand(key, 0)) << key;
    // Keys alone only build up the line: no history entry and no manual level may appear until the
    // carriage return below.
    EXPECT_EQ(CommandHistory::Instance()->Count(), before);
    EXPECT_EQ(Levels(wrapper->GetRuntime()->GetManualList(), false), std::vector<double>(7, -1.0));

    EXPECT_EQ(wrapper->ProcessInput(" \r ", 0), 0);
    ASSERT_EQ(CommandHistory::Instance()->Count(), before + 1);
    // The separate keys 5 and 0 join into the number 50, while words are set apart by single
    // spaces.
    EXPECT_STREQ(CommandHistory::Instance()->Newest()->GetCommandText(), "Chan 1 Thru 5 @ 50 ");
    EXPECT_EQ(Levels(wrapper->GetRuntime()->GetManualList(), false),
              (std::vector<double>{50, 50, 50, 50, 50, -1, -1}));
    for (int channel = 1; channel <= 7; ++channel)
        EXPECT_EQ(wrapper->GetChannelFlag0(channel), channel <= 5) << channel;

    // The fade tick carries the levels to the rig's output.
    EXPECT_EQ(wrapper->TickFadeEngine(), 0);
    // The clock stands still unless it is moved here, so the second tick is the one that sees 100
    // ms pass.
    clock.now += 100;
    EXPECT_EQ(wrapper->TickFadeEngine(), 0);
    const std::vector<double> out = Levels(wrapper->GetLiveChannels(), true);
    // Only channels 1 to 5 are compared; the output of 6 and 7 is left open.
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 5), std::vector<double>(5, 50.0));
    EXPECT_FALSE(wrapper->GetChannelFlag2(1));
}

TEST_F(ConsoleCommandEndToEnd, AClientSendsTheTextAndTypesNothingItself)
{
    // The wrapper from SetUp is destroyed before the role changes, so the new one sees inControl
    // as false from its construction on.
    wrapper.reset();
    multiConsole.inControl = false;
    wrapper = Make(true);
    ShowDocumentC& show = *wrapper->GetShowDocument();
    show.GetSystemSettings()->SetNumberOfChannels(CHANNELS);
    wrapper->Initialize();
    wrapper->StartQueuedCommands(true); // the client's show has loaded
    EXPECT_EQ(wrapper->ProcessInput("Chan 1 @ 50 \r ", 0), 0);
    // The whole line leaves as one message, and the local manual list and selection stay
    // untouched.
    EXPECT_EQ(multiConsole.Sent().size(), 1u);
    EXPECT_EQ(Levels(wrapper->GetRuntime()->GetManualList(), false), std::vector<double>(7, -1.0));
    EXPECT_EQ(wrapper->GetSelectionCount(), 0);
}

} // namespace

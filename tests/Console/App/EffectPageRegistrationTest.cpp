// The effect editor, effect status and curve pages as the program
// registers them: made by the display factory for types 51, 73 and 87 in
// place of stand-ins, the effect editor's keys in the console's input queue.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/ConsoleEffectPagesSourceC.h"
#include "Console/App/EffectPageRegistration.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Cia/DisplayCIACurveC.h"
#include "Console/Displays/Cia/DisplayCIAEffectStatusC.h"
#include "Console/Displays/Cia/DisplayCIARCEC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/QueuedCommandC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "Controls/QGridControl.h"
#include "Engine/Live/EffectInstanceC.h"

#include <QColor>
#include <QImage>

#include <initializer_list>
#include <string>
#include <utility>

#include <memory>
#include <vector>

namespace {

// Checks the effect pages over a real console core: registration comes first, then the display
// factory makes a page by type, and the test drives that page and the effect player behind it. The
// tests share the console reached through ContextWrapperC, so a test that starts effects clears
// the player before it ends. Player calls run under the wrapper's lock, and a main pass
// (UpdataData) carries the player's state to a page.
class EffectPageRegistration : public WorkspaceFixture {
protected:
    // Hands back two views of one object: the returned pointer owns the widget, while made is a
    // plain pointer that is good as long as that owner lives. If the factory makes nothing, both
    // are null, so callers check made before using it.
    std::unique_ptr<QWidget> Make(int type, IDisplayC*& made)
    {
        QString title;
        int number = 0;
        made = workspace->GetDisplayFactory().CreateDisplay(type, nullptr, title, number, true);
        return std::unique_ptr<QWidget>(made != nullptr ? made->GetWidget() : nullptr);
    }
};

TEST_F(EffectPageRegistration, TheThreePagesAreMadeAndTheEditorsKeysReachTheInputQueue)
{
    Start();
    // Has to come before the first Make, since the factory is asked for these types right after
    // it.
    VekProgram::RegisterEffectPages(*workspace);
    IDisplayC* status = nullptr;
    auto statusOwner = Make(DT_EFFECT_STATUS, status);
    EXPECT_NE(dynamic_cast<DisplayCIAEffectStatusC*>(status), nullptr);
    IDisplayC* curve = nullptr;
    auto curveOwner = Make(DT_CURVE_EDITOR, curve);
    ASSERT_NE(dynamic_cast<DisplayCIACurveC*>(curve), nullptr);
    EXPECT_NE(dynamic_cast<DisplayCIACurveC*>(curve)->GetCurveEditor(), nullptr);

    IDisplayC* made = nullptr;
    auto owner = Make(DT_EFFECT_EDITOR, made);
    auto* page = dynamic_cast<DisplayCIARCEC*>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsWidePage());
    EXPECT_TRUE(page->IsTallPage());
    // Over the real console: no effect, empty texts.
    owner->show();
    page->DoRefresh();

    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    ASSERT_NE(processor, nullptr);
    // Drops whatever start-up and the refresh may have queued, so that the four records counted
    // below come from TrailPressed alone.
    processor->ClearQueue();
    page->TrailPressed();
    std::vector<std::string> queued;
    for (const QueuedCommandC& record : processor->QueuedCommands()) {
        // Flattens a record to "source/feedMode: items". A text item becomes the word "text" and a
        // set extra flag adds "+", so key 118 followed by a text from source 6 in feed mode 0
        // reads "6/0: 118 text".
        std::string text = std::to_string(record.source) + "/" + std::to_string(record.feedMode) + ":";
        for (const CommandItemC& item : record.items.Items())
            text += " " + (item.GetKind() == CommandItemC::KIND_TEXT ? std::string("text")
                                                                      : std::to_string(item.GetNumber())) +
                    (item.GetExtra() ? "+" : "");
        queued.push_back(text);
    }
    // Stops the test on a wrong count, because the lines below index the vector up to 3.
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0], "6/5: 38");
    // Compared from the colon on, so the source and feed mode of this record are left open.
    EXPECT_EQ(queued[1].substr(queued[1].find(':')), ": 552");
    EXPECT_EQ(queued[2], "6/0: 118 text");
    EXPECT_EQ(queued[3], "6/0: 396+");
}

TEST_F(EffectPageRegistration, TheConsolesSourceReadsTheRunningEffectsOfTheEffectPlayer)
{
    Start();
    ContextWrapperC* wrapper = ContextWrapperC::Existing();
    ASSERT_NE(wrapper, nullptr);
    ConsoleEffectPagesSourceC source;
    ASSERT_EQ(source.Lock(), wrapper->GetLock());
    // Held to the end of the test: the live effects carry pointers to an entry and a channel list,
    // which are followed below.
    ScopedTrackedLockC lock(source.Lock(), "EffectPageRegistration test");
    EffectPlayerC* player = wrapper->GetRuntime() != nullptr ? wrapper->GetRuntime()->GetEffectPlayer() : nullptr;
    ASSERT_NE(player, nullptr);
    // The empty start makes the single effect found later the one started here.
    EXPECT_TRUE(source.LiveEffects().empty());

    EffectC effect;
    effect.SetNumber(50000.0);
    effect.FindOrCreateStep(1, false, false)->SetParameterTypes({1});
    TargetEffectC settings;
    settings.SetRate(75);
    settings.SetStartCue(30000.0);
    // Two channels are passed to the start but just channel 4 goes into the settings, so the list
    // read back tells which of the two the source reports.
    ChannelLevelListC channels;
    channels.FindEntry(4, 1, true);
    channels.FindEntry(5, 1, true);
    settings.GetChannels().FindEntry(4, 1, true);
    constexpr int kPlayback = 3;
    ASSERT_NE(player->StartEffect(effect, &settings, kPlayback, 0, channels), nullptr);

    const std::vector<IEffectPagesSourceC::LiveEffectC> live = source.LiveEffects();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].number, 50000.0);
    EXPECT_FALSE(live[0].changed);
    EXPECT_EQ(live[0].playback, kPlayback);
    EXPECT_EQ(live[0].kind, effect.GetType());
    ASSERT_NE(live[0].entry, nullptr);
    EXPECT_EQ(live[0].entry->GetRate(), 75);
    // The channels the running values drive, not only those of the cue's
    // settings.
    ASSERT_NE(live[0].channels, nullptr);
    std::vector<int> channelsRun;
    for (const ChannelLevelC* record = live[0].channels->FirstRecord(); record != nullptr; record = record->Next())
        channelsRun.push_back(record->GetChannel());
    EXPECT_EQ(channelsRun, (std::vector<int>{4, 5}));
    // The settings' rate of 75 is a percentage: 75 / 100 gives a running rate of 0.75.
    EXPECT_NEAR(live[0].rate, 0.75, 1e-9);
    // No playback 3 runs a cue; no cue 5 in the show.
    EXPECT_EQ(source.PlaybackCue(kPlayback).number, -1.0);
    TargetEffectListC running;
    // Starts out non-null so that the null seen after the call proves CueEffects reset it.
    const TargetEffectListC* own = &running;
    EXPECT_FALSE(source.CueEffects(TObjectId(50000.0, 1.0, -1.0), running, own));
    EXPECT_EQ(own, nullptr);
    // The effect is a local object handed straight to the player, so looking up its number gives
    // kind 0 even while it runs.
    EXPECT_EQ(source.EffectKind(50000.0), 0);
    player->Clear();
}

// The status page as the factory makes it, over the console's running
// effects: a row each with the channel list it drives and the top bar
// titled; a start shows at the next pass, a stopped effect leaves.
TEST_F(EffectPageRegistration, TheStatusPageListsEachRunningEffectsChannelsAndFollowsStartsAndStops)
{
    Start();
    VekProgram::RegisterEffectPages(*workspace);
    IDisplayC* made = nullptr;
    auto owner = Make(DT_EFFECT_STATUS, made);
    auto* page = dynamic_cast<DisplayCIAEffectStatusC*>(made);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->windowTitle().isEmpty()) << "the factory gives CIA pages no title";
    owner->resize(1024, (4 * DisplayCIAEffectStatusC::ROW_PITCH) + DisplayCIAEffectStatusC::CAPTION_BASE + 1 +
                            page->FrameHeight());
    owner->show();
    ContextWrapperC* wrapper = ContextWrapperC::Existing();
    ASSERT_NE(wrapper, nullptr);
    EffectPlayerC* player = wrapper->GetRuntime()->GetEffectPlayer();
    // Runs one main pass, then reads rows 1 and 2 as "effect channels". The joining space is
    // always there, so an empty row reads " ".
    const auto pass = [&] {
        wrapper->UpdataData();
        return std::make_pair(page->Cell(1, DisplayCIAEffectStatusC::C_EFFECT).text.toStdString() + " " +
                                  page->Cell(1, DisplayCIAEffectStatusC::C_CHANNELS).text.toStdString(),
                              page->Cell(2, DisplayCIAEffectStatusC::C_EFFECT).text.toStdString() + " " +
                                  page->Cell(2, DisplayCIAEffectStatusC::C_CHANNELS).text.toStdString());
    };
    EXPECT_EQ(pass(), std::make_pair(std::string(" "), std::string(" ")));

    // The lock ends with the lambda, before the next pass runs. ASSERT_NE leaves just the lambda,
    // which therefore must return void; a failed start is recorded and the test goes on.
    const auto start = [&](double number, std::initializer_list<int> channels) {
        EffectC effect;
        effect.SetNumber(number);
        effect.FindOrCreateStep(1, false, false)->SetParameterTypes({1});
        ChannelLevelListC list;
        for (int channel : channels)
            list.FindEntry(channel, 1, true);
        ScopedTrackedLockC lock(wrapper->GetLock(), "EffectPageRegistration start");
        ASSERT_NE(player->StartEffect(effect, nullptr, -2, 0, list), nullptr);
    };
    start(20000.0, {1, 2, 3, 4});
    // Number 20000 is shown as 2, and the consecutive channels 1 to 4 fold into "1>4". In the next
    // start 9 and 12 have a gap and stay apart as "9 12".
    EXPECT_EQ(pass(), std::make_pair(std::string("2 1>4"), std::string(" "))) << "at the next pass";
    start(70000.0, {9, 12});
    EXPECT_EQ(pass(), std::make_pair(std::string("2 1>4"), std::string("7 9 12")));

    {
        ScopedTrackedLockC lock(wrapper->GetLock(), "EffectPageRegistration stop");
        // Picks the front instance by its values, here effect 2, started first. The exit is
        // followed by an advance and then the drop, all under one lock that the block releases
        // before the next pass.
        player->ExitEffects(-1, &player->Instances().front()->Values(), 0);
        player->Advance(1);
        player->DropFinished();
    }
    // Effect 7 moves up from row 2 to row 1, leaving no gap.
    EXPECT_EQ(pass(), std::make_pair(std::string("7 9 12"), std::string(" "))) << "the stopped effect leaves";

    // The top bar carries the title in white.
    const QImage shot = page->grab().toImage();
    // Counts pure white pixels above the grid's top edge, so white text in the rows can't pass for
    // the title.
    int white = 0;
    for (int y = 0; y < page->Grid()->geometry().top(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            white += shot.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(white, 0) << "no title in the top bar";
    ScopedTrackedLockC lock(wrapper->GetLock(), "EffectPageRegistration clear");
    player->Clear();
}

} // namespace

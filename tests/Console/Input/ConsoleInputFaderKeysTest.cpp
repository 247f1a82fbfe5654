// The fader module's keys: playback functions with the key latches, stop
// and bump buttons, fader moves, the motorised fader positions, the fader
// page key with typed pages and the rate wheel, the master keys and the
// level wheel.

#include "Console/Input/SliderManager.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "InputProcessorFixture.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"

namespace {

enum Keys {
    kGo = 62,
    kRelease = 74,
    kFreeze = 75,
    kAssert = 230,
    kAbout = 106,
    kFormat = 210,
    kArrowUp = 60,
    kSliderPosition = 216,
    kLevelWheel = 217,
    kFader1 = 322,
    kFaderAB = 332,
    kStop1 = 333,
    kBump1 = 343,
    kFaderPages = 353,
    kRateWheel = 370,
};

constexpr int kUp = ConsoleInputProcessorC::EDGE_UP;
constexpr int kDown = ConsoleInputProcessorC::EDGE_DOWN;

class FaderKeysTest : public InputProcessorFixture {
protected:
    void SetUp() override
    {
        InputProcessorFixture::SetUp();
        SliderManager::Instance()->SetPage(0);
        // Page 1: playback 3, submaster 7, submaster 12, grandmaster 1, none,
        // then submaster 20 on fader 5 (index 5 = fader 6 stays none).
        FaderPagesC& pages = *wrapper->GetShowDocument()->GetFaderPages();
        const char* entries[][2] = {{"playback", "3"},    {"submaster", "7"}, {"submaster", "12"},
                                    {"grandmaster", "1"}, {"submaster", "20"}, {"none", "0"}};
        for (int i = 0; i < 10; ++i) {
            const bool given = i < 6;
            pages.SetFader(0, i, given ? entries[i][0] : "none", given ? entries[i][1] : "0");
        }
        line->fed.clear();
    }
    void TearDown() override { SliderManager::Shutdown(); }

    // A key with a value in the edge field and a number after it.
    void Event(int key, int value, int number)
    {
        CommandItemListC list(key, false, 0);
        list.AddNumber(number, false, 0);
        processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_FACEPANEL, value, 0, -1, true);
        processor->ClearQueue();
    }
    void Value(int key, int value)
    {
        processor->QueueCommands(CommandItemListC(key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL, value, 0,
                                 -1, true);
        processor->ClearQueue();
    }
    int Page() const { return SliderManager::Instance()->m_CurrentPage; }
};

TEST_F(FaderKeysTest, PlaybackFunctionActsOnTheFadersPressedWhileItIsHeld)
{
    Key(kRelease, kDown);
    Tap(kFader1 + 0);  // playback 3
    Tap(kFader1 + 2);  // submaster 12
    Tap(kFader1 + 5);  // none: no latch
    EXPECT_TRUE(wrapper->GetKeyLatch(0));
    EXPECT_TRUE(wrapper->GetKeyLatch(2));
    EXPECT_FALSE(wrapper->GetKeyLatch(5));
    EXPECT_TRUE(line->fed.empty()) << "the fader buttons only latch while a function is held";
    Key(kRelease, kUp);
    EXPECT_EQ(line->fed, (std::vector<std::string>{"PlaybackRelease 3 ", "SubUnload 12 "}));
    for (int i = 0; i < ContextWrapperC::KEY_LATCH_COUNT; ++i) {
        EXPECT_FALSE(wrapper->GetKeyLatch(i)) << i;
    }
    EXPECT_EQ(processor->GetPendingPlaybackFunction(), -1);
}

TEST_F(FaderKeysTest, FreezeAloneFiresAndASecondFunctionIsIgnoredWhileOneIsHeld)
{
    Tap(kFreeze);
    EXPECT_EQ(line->fed, std::vector<std::string>{" Freeze "});
    line->fed.clear();

    // Assert held; Release pressed meanwhile is ignored, and its release too.
    Key(kAssert, kDown);
    Key(kRelease, kDown);
    Tap(kFader1 + 1); // submaster 7
    Tap(kFaderAB);    // the master playback's latch
    Key(kRelease, kUp);
    EXPECT_TRUE(line->fed.empty());
    Key(kAssert, kUp);
    EXPECT_EQ(line->fed, (std::vector<std::string>{"PlaybackAssert 0 ", "SubAssert 7 "}));

    // Freeze with a fader is not Freeze alone.
    line->fed.clear();
    Key(kFreeze, kDown);
    Tap(kFader1 + 0);
    Key(kFreeze, kUp);
    EXPECT_EQ(line->fed, std::vector<std::string>{"Freeze 3 "});
}

TEST_F(FaderKeysTest, StopAndBumpButtonsByTheEntryType)
{
    struct Row {
        int key;
        int edge;
        std::vector<std::string> fed;
    };
    const Row rows[] = {
        {kBump1 + 0, kDown, {"Go 3  \r "}},
        {kBump1 + 0, kUp, {}},
        {kStop1 + 0, kDown, {"PlaybackStopBack 3  \r "}},
        {kBump1 + 1, kDown, {"SubBumpDown 7  \r "}},
        {kBump1 + 1, kUp, {"SubBumpUp 7  \r "}},
        {kStop1 + 1, kDown, {}},
        {kBump1 + 5, kDown, {}},
        {kStop1 + 9, kDown, {}},
    };
    for (const Row& row : rows) {
        line->fed.clear();
        Key(row.key, row.edge);
        EXPECT_EQ(line->fed, row.fed) << row.key << " edge " << row.edge;
    }
}

TEST_F(FaderKeysTest, GrandmasterStopAndBumpTogetherGiveBlackout)
{
    Key(kStop1 + 3, kDown);
    EXPECT_TRUE(line->fed.empty());
    Key(kBump1 + 3, kDown);
    EXPECT_EQ(line->fed, std::vector<std::string>{"Blackout \r "});
    Key(kBump1 + 3, kUp);
    Key(kStop1 + 3, kUp);
    line->fed.clear();
    Key(kBump1 + 3, kDown);
    EXPECT_TRUE(line->fed.empty()) << "both released: a bump alone only holds";
}

TEST_F(FaderKeysTest, FaderMovesSendTheTargetAndThePercent)
{
    struct Row {
        int fader;
        int position;
        const char* fed; // null: nothing
    };
    const Row rows[] = {
        {2, 128, "SubMove 7  50 "},   {3, 255, "SubMove 12  100 "}, {1, 255, "PlaybackMove 3  100 "},
        {4, 0, "GrandmasterMove 1  0 "},
        {11, 51, "PlaybackMove 0  20 "}, {12, 255, "PlaybackMove -5  100 "}, {6, 100, nullptr},
        {13, 100, nullptr},            {0, 100, nullptr},
    };
    for (const Row& row : rows) {
        line->fed.clear();
        Event(kSliderPosition, row.position, row.fader);
        if (row.fed == nullptr) {
            EXPECT_TRUE(line->fed.empty()) << row.fader;
        } else {
            EXPECT_EQ(line->fed, std::vector<std::string>{row.fed}) << row.fader;
        }
    }
}

TEST_F(FaderKeysTest, MotorisedFadersFollowTheLevelsOfTheirTargets)
{
    processor->SetFaderLevelPosition(8, 20, 50);
    EXPECT_EQ(surface.positions, (std::vector<std::array<int, 2>>{{4, 127}}));
    surface.positions.clear();
    processor->SetFaderLevelPosition(7, 0, 100);
    processor->SetFaderLevelPosition(7, -5, 20);
    processor->SetFaderLevelPosition(7, 20, 100); // submaster 20 is not playback 20
    EXPECT_EQ(surface.positions, (std::vector<std::array<int, 2>>{{10, 255}, {11, 51}}));

    surface.positions.clear();
    wrapper->GetRuntime()->Pots().Subs().Get(7)->SetLevelSilently(40);
    processor->SetMotorizedSliderPositions();
    ASSERT_EQ(surface.positions.size(), 10u);
    EXPECT_EQ(surface.positions[1], (std::array<int, 2>{1, 102}));
    EXPECT_EQ(surface.positions[3], (std::array<int, 2>{3, 255})) << "grandmaster 1 starts at full";
}

TEST_F(FaderKeysTest, FaderPageKeySelectsTypedOrNextPage)
{
    Key(kFaderPages, kDown);
    EXPECT_TRUE(surface.pageKeyHeld);
    Tap(1);
    Tap(2);
    EXPECT_EQ(messageLine.texts.back(), "Fader Page 12");
    Key(kFaderPages, kUp);
    EXPECT_EQ(Page(), 11);
    EXPECT_FALSE(surface.pageKeyHeld);
    EXPECT_TRUE(line->fed.empty()) << "the digits never reach the command line";
    EXPECT_EQ(surface.commands.front(), (std::array<int, 4>{-4, ISurfaceCommandsC::EV_ENCODER_MODE_SET, 1, 15375}));
    EXPECT_EQ(surface.commands.back(), (std::array<int, 4>{-4, ISurfaceCommandsC::EV_ENCODER_MODE_SET, 1, 1355}));

    Tap(kFaderPages);
    EXPECT_EQ(Page(), 12);

    // The rate wheel steps pages while the key is held; the release does not step again.
    Key(kFaderPages, kDown);
    Value(kRateWheel, 1);
    Value(kRateWheel, 1);
    Value(kRateWheel, -3);
    surface.positions.clear();
    Key(kFaderPages, kUp);
    EXPECT_EQ(Page(), 13);
    EXPECT_EQ(surface.positions.size(), 10u) << "the motorised faders follow the stepped page";
    EXPECT_TRUE(line->fed.empty());

    SliderManager::Instance()->SetPage(0);
    Key(kFaderPages, kDown);
    Value(kRateWheel, -1);
    Key(kFaderPages, kUp);
    EXPECT_EQ(Page(), 29) << "page 1 steps back to page 30";

    // A held playback function keeps the page key from starting.
    Key(kRelease, kDown);
    Tap(kFaderPages);
    Key(kRelease, kUp);
    EXPECT_EQ(Page(), 29);
}

TEST_F(FaderKeysTest, MasterKeysAndWheelsSendTheirTexts)
{
    Key(kGo, kDown);
    Key(kGo, kUp);
    Value(kRateWheel, -4);
    Value(kLevelWheel, 1);
    Value(kLevelWheel, -1);
    Value(kLevelWheel, 5);  // accelerated: 25 / 2.5 = 10
    Value(kLevelWheel, -2); // 4 / 2.5 = 1.6: the delta itself
    EXPECT_EQ(line->fed, (std::vector<std::string>{"Go 0", "RateWheel -4", "Wheel 1 1", "Wheel 1 -1", "Wheel 1 10",
                                                   "Wheel 1 -2"}));

    // A held Format key zooms, a held arrow moves; nothing reaches the command line.
    line->fed.clear();
    Key(kFormat, kDown);
    Value(kLevelWheel, 3);
    Key(kFormat, kUp);
    Key(kArrowUp, kDown);
    Value(kLevelWheel, -2);
    Key(kArrowUp, kUp);
    EXPECT_TRUE(line->fed.empty());
    EXPECT_EQ(calls.Count("Zoom 3"), 1);
    EXPECT_EQ(calls.Count("DoArrowDown"), 1);
}

TEST_F(FaderKeysTest, AboutHeldWithAFaderButtonShowsThatTargetsPage)
{
    cia.currentType = 65;
    Key(kAbout, kDown);
    Tap(kFader1 + 1); // submaster 7
    Key(kAbout, kUp);
    EXPECT_EQ(calls.Count("CIA SetAboutTarget 10 6"), 1);
    EXPECT_EQ(calls.Count("CIA ShowDisplay 65"), 1) << "the About release opens nothing more once used";
    EXPECT_TRUE(line->fed.empty());
}

// The last command on the console user's command line: finished or being
// typed, its operation, target type and identity (number, list).
struct LastCommandC {
    bool finished;
    int operation;
    int targetType;
    double number;
    double list;
};

TEST_F(FaderKeysTest, TheLastCommandDecidesWhatAFaderButtonLoadsOrSelects)
{
    constexpr double kCue5 = 50000.0; // cue numbers in 1/10000
    FaderPotSetC& pots = wrapper->GetRuntime()->Pots();
    // Playback 3 (fader 1) runs cue 5 of list 1; playback 4 holds list 2.
    FaderStateC& playback3 = *pots.Playbacks().Get(3);
    playback3.SetItemCue(TObjectId(kCue5, 1.0, -1.0), playback3.NewItem());
    FaderStateC& playback4 = *pots.Playbacks().Get(4);
    playback4.SetItemCue(TObjectId(10000.0, 2.0, -1.0), playback4.NewItem());
    FaderPagesC& pages = *wrapper->GetShowDocument()->GetFaderPages();

    struct Row {
        LastCommandC command;
        int fader; // 0 playback 3, 1 submaster 7
        std::vector<std::string> fed;
        const char* entryAfter; // the fader's entry afterwards: "type target"
    };
    const Row rows[] = {
        // a cue list that playback 4 holds: the fader shows playback 4
        {{true, 0, 1, -1.0, 2.0}, 0, {}, "playback 4"},
        {{true, 0, 1, -1.0, 2.0}, 1, {}, "playback 4"},
        // a cue list no playback holds: the fader's playback loads it
        {{true, 0, 1, -1.0, 7.0}, 0, {"LoadCue 3 "}, "playback 3"},
        {{true, 0, 1, -1.0, 7.0}, 1, {}, "submaster 7"},
        // a cue: the playback loads it
        {{true, 0, 1, 80000.0, 1.0}, 0, {"LoadCue 3 "}, "playback 3"},
        // a submaster: the fader shows it
        {{true, 0, 2, 9.0, -1.0}, 0, {}, "submaster 9"},
        // Record typed without a target: the next cue after the current one
        {{false, 1, 1, -1.0, -1.0}, 0, {" Cue 6  \r  "}, "playback 3"},
        // otherwise the fader selects what it shows
        {{false, 0, 0, -1.0, -1.0}, 0, {" Cue 5  \r  "}, "playback 3"},
        {{false, 1, 1, -1.0, -1.0}, 1, {" Sub 7  \r  "}, "submaster 7"},
        {{true, 0, 3, 4.0, -1.0}, 1, {" Sub 7  \r  "}, "submaster 7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entryAfter);
        pages.SetFader(0, 0, "playback", "3");
        pages.SetFader(0, 1, "submaster", "7");
        line->inProgress = true;
        line->finished = row.command.finished;
        line->command.Action().Fields().operation = row.command.operation;
        line->command.Action().Fields().targetType = row.command.targetType;
        line->command.Action().ReplaceTarget(TObjectId(row.command.number, row.command.list, -1.0));
        line->fed.clear();
        Tap(kFader1 + row.fader);
        EXPECT_EQ(line->fed, row.fed);
        const FaderConfigC& entry = *pages.GetFader(0, row.fader);
        EXPECT_EQ(std::string(entry.GetTypeName()) + " " + entry.GetTargetText(), row.entryAfter);
    }
}

TEST_F(FaderKeysTest, FaderABLoadsTheMasterFromTheLastCommand)
{
    FaderStateC& master = *wrapper->GetRuntime()->Pots().Playbacks().Get(0);
    FaderStateC& playback4 = *wrapper->GetRuntime()->Pots().Playbacks().Get(4);
    playback4.SetItemCue(TObjectId(10000.0, 2.0, -1.0), playback4.NewItem());
    line->inProgress = true;
    line->finished = true;
    line->command.Action().Fields().targetType = 0; // a cue list chosen for the master
    line->command.Action().ReplaceTarget(TObjectId(-1.0, 7.0, -1.0));
    Tap(kFaderAB);
    EXPECT_EQ(line->fed, std::vector<std::string>{"LoadCue 0 "});
    line->fed.clear();
    line->command.Action().ReplaceTarget(TObjectId(-1.0, 2.0, -1.0)); // held by playback 4: nothing
    Tap(kFaderAB);
    EXPECT_TRUE(line->fed.empty());
    line->command.Action().Fields().targetType = 2; // a submaster means nothing to the master
    line->command.Action().ReplaceTarget(TObjectId(9.0, -1.0, -1.0));
    Tap(kFaderAB);
    EXPECT_TRUE(line->fed.empty());
    master.SetItemCue(TObjectId(30000.0, 1.0, -1.0), master.NewItem());
    Tap(kFaderAB); // the master selects its current cue
    EXPECT_EQ(line->fed, std::vector<std::string>{" Cue 3  \r  "});
}

} // namespace

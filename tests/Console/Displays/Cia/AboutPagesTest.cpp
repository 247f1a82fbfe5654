// The About pages of channels, cues, effects, output addresses and
// palettes or presets, over a real show: the texts each refresh builds,
// what stays when data goes, and the buttons of the channel page.

#include "tests/Console/Displays/Cia/AboutShowFixture.h"

#include "Console/Displays/Cia/AboutTexts.h"
#include "Console/Displays/Cia/DisplayCIAAboutC.h"
#include "Console/Displays/Cia/DisplayCIAChannelAboutC.h"
#include "Console/Displays/Cia/DisplayCIACueAboutC.h"
#include "Console/Displays/Cia/DisplayCIAEffectAboutC.h"
#include "Console/Displays/Cia/DisplayCIAFixtureAboutC.h"
#include "Console/Displays/Cia/DisplayCIAPaletteAboutC.h"
#include "Console/Displays/Base/AppHelpers.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <gtest/gtest.h>

namespace {

// ---- Channel --------------------------------------------------------------------

class ChannelAboutTest : public AboutShowTest {
protected:
    // Makes a page over the test's own data and shows it, but refreshes nothing on behalf of the
    // test: each one sets its selection first and then calls DoRefresh().
    void SetUp() override
    {
        AboutShowTest::SetUp();
        // A skip in the base ends only the base's SetUp(), so it has to be asked for here before
        // the page is built.
        if (IsSkipped())
            return;
        page = std::make_unique<DisplayCIAChannelAboutC>(nullptr, &data);
        Shown(*page);
    }
    void TearDown() override
    {
        // The page goes first because the base's TearDown() takes away what it reads.
        page.reset();
        AboutShowTest::TearDown();
    }
    void Select(int channel)
    {
        // Cleared first, so that the channel is the only one in the selection and not added to the
        // one before.
        context.lastSelection.Clear();
        context.lastSelection.FindChannel(channel, true);
    }
    std::unique_ptr<DisplayCIAChannelAboutC> page;
};

TEST_F(ChannelAboutTest, CountsTheCuesAndListsThatHoldTheChannel)
{
    MakeCue(1, 2, {7});
    MakeCue(1, 3, {8});
    MakeCue(3, 4.5, {7});
    Select(7);
    page->DoRefresh();
    const ChannelAboutTexts& texts = page->Texts();
    EXPECT_EQ(texts.m_Channel, "7");
    EXPECT_EQ(texts.m_FirstUsed, "Q 1/2");
    EXPECT_EQ(texts.m_LastUsed, "Q 3/4.5");
    // Two of the three cues hold channel 7, one in list 1 and one in list 3. Cue 1/3 holds only
    // channel 8 and must not count.
    EXPECT_EQ(texts.m_NumOfCues, "2");
    EXPECT_EQ(texts.m_NumOfCueLists, "2");
    // The last use is the most recent move, the use before it the preceding.
    EXPECT_TRUE(page->MovesLine().startsWith("Most Recent Move: Q 3/4.5"));
    // Only the two ends of the line are checked, which leaves the spacing between them free.
    EXPECT_TRUE(page->MovesLine().endsWith("Preceding Move: Q 1/2"));

    // A channel no cue holds empties the uses, even after one with cues.
    Select(9);
    page->DoRefresh();
    EXPECT_EQ(page->Texts().m_FirstUsed, "");
    EXPECT_EQ(page->Texts().m_LastUsed, "");
    EXPECT_EQ(page->Texts().m_NumOfCues, "0");
    EXPECT_EQ(page->Texts().m_NumOfCueLists, "0");
    // Without a use the caption stays, with nothing after it.
    EXPECT_TRUE(page->MovesLine().endsWith("Preceding Move: "));

    // An empty selection keeps what the page describes.
    context.lastSelection.Clear();
    page->DoRefresh();
    // Still 9, the channel of the last refresh that had a selection.
    EXPECT_EQ(page->Texts().m_Channel, "9");
}

TEST_F(ChannelAboutTest, PatchInfoOfAnEntryAndOfAnUnpatchedChannel)
{
    AddSpot();
    PatchDefC& entry = Patch(5, 101, 103);
    // Only the pan is inverted, so the two halves of the text checked below must differ.
    entry.SetInvertPan(true);
    entry.SetSwapPanTilt(true);
    entry.SetLabel("SL boom");
    entry.SetProportion(80);
    entry.SetCurve(N(5));
    entry.SetFixtureType(CUUID::CUUIDFromText(SPOT_KEY));
    Select(5);
    page->DoRefresh();
    const ChannelAboutTexts& texts = page->Texts();
    EXPECT_EQ(texts.m_Label, "SL boom");
    EXPECT_EQ(texts.m_FixtureType, "Vek Spot 300");
    EXPECT_EQ(texts.m_AddressRange, "101 - 103");
    EXPECT_EQ(texts.m_ProportionalLevel, "80");
    // The curve is stored in the form N(5) gives and shown as the plain number 5.
    EXPECT_EQ(texts.m_Curve, "5");
    EXPECT_EQ(texts.m_Swap, "ON");
    EXPECT_EQ(texts.m_InvertPanTilt, "Invert Pan: ON  Invert Tilt: OFF");

    // Channel 6 has no patch entry, so every text left from channel 5 has to go.
    Select(6);
    page->DoRefresh();
    EXPECT_EQ(page->Texts().m_Label, "");
    EXPECT_EQ(page->Texts().m_FixtureType, "");
    EXPECT_EQ(page->Texts().m_AddressRange, "");
    // Empty and not "OFF": that word is kept for a patched channel whose swap is not set, as the
    // end of this test shows.
    EXPECT_EQ(page->Texts().m_Swap, "");

    // An entry without a curve shows none.
    Patch(6, 200, 200);
    // The selection is still channel 6, so the new entry alone makes the difference.
    page->DoRefresh();
    EXPECT_EQ(page->Texts().m_Curve, "");
    EXPECT_EQ(page->Texts().m_Swap, "OFF");
}

TEST_F(ChannelAboutTest, LiveRowsNameTheParametersAndDrawAtMostSixteen)
{
    context.Live(4, 11, 40.0);
    context.Live(4, 1, 75.0);
    Select(4);
    page->DoRefresh();
    ASSERT_EQ(page->Texts().m_ParameterRows.size(), 2U);
    QStringList names;
    for (const ChannelAboutRow& row : page->Texts().m_ParameterRows)
        names << row.m_Name;
    // Looks for the names anywhere, as the order of the rows is no part of this check. Parameter
    // 11 was set before parameter 1 on purpose of neither coming first by rule.
    EXPECT_TRUE(names.contains("Color Wheel 1")) << names.join(",").toStdString();
    EXPECT_TRUE(names.contains("Intensity"));

    // Parameters 100 to 119 add 20 rows to the two already there, making 22. All of them stay in
    // the texts, and only the drawing stops at MAX_DRAWN_ROWS.
    for (int parameter = 100; parameter < 120; ++parameter)
        context.Live(4, parameter, 10.0);
    page->DoRefresh();
    EXPECT_EQ(page->Texts().m_ParameterRows.size(), 22U);
    EXPECT_EQ(page->DrawnRowCount(), DisplayCIAChannelAboutC::MAX_DRAWN_ROWS);

    // A channel the live state does not hold has no rows.
    Select(30);
    page->DoRefresh();
    EXPECT_TRUE(page->Texts().m_ParameterRows.empty());
}

TEST_F(ChannelAboutTest, ButtonsSwitchViewsQueueTheOpenPatchKeyAndOpenLampControls)
{
    EXPECT_EQ(page->GetView(), DisplayCIAChannelAboutC::VIEW_CURRENT);
    EXPECT_FALSE(page->Button(DisplayCIAChannelAboutC::BUTTON_EDIT_PATCH)->isVisible());
    // The signal is emitted directly, so no mouse event or position is involved. View buttons act
    // on the press, while the edit and advanced buttons act on the release.
    Q_EMIT page->Button(DisplayCIAChannelAboutC::BUTTON_PATCH)->pressed();
    EXPECT_EQ(page->GetView(), DisplayCIAChannelAboutC::VIEW_PATCH);
    SoftSelectButtonC* edit = page->Button(DisplayCIAChannelAboutC::BUTTON_EDIT_PATCH);
    ASSERT_TRUE(edit->isVisible());
    // The button's top edge is at 289 - 60 = 229, measured from the page height.
    EXPECT_EQ(edit->geometry(), QRect(15, 289 - 60, 78, 48));

    // A press alone must queue nothing; the key goes out once, on the release.
    Q_EMIT edit->pressed();
    EXPECT_TRUE(context.queued.empty());
    Q_EMIT edit->released();
    ASSERT_EQ(context.queued.size(), 1U);
    EXPECT_EQ(context.queued[0], "kind 6: 405");

    Q_EMIT page->Button(DisplayCIAChannelAboutC::BUTTON_BACKGROUND)->pressed();
    EXPECT_EQ(page->GetView(), DisplayCIAChannelAboutC::VIEW_BACKGROUND);
    // The edit button belongs to the patch view and goes away with it.
    EXPECT_FALSE(edit->isVisible());

    Q_EMIT page->Button(DisplayCIAChannelAboutC::BUTTON_ADVANCED)->released();
    EXPECT_EQ(data.shownDisplays, std::vector<int>{0x53});
    // The left edge at 560 - 78 = 482 puts the button flush with the right side of the page. Its
    // top is 48 + 3 * 48 = 192, three button heights below the first place.
    EXPECT_EQ(page->Button(DisplayCIAChannelAboutC::BUTTON_ADVANCED)->geometry(), QRect(560 - 78, 48 + 3 * 48, 78, 48));
}

// ---- Cue ------------------------------------------------------------------------

class CueAboutTest : public AboutShowTest {
protected:
    void SetUp() override
    {
        AboutShowTest::SetUp();
        if (IsSkipped())
            return;
        // This page needs the data object to learn on which playback a cue stands and how far it
        // has come.
        page = std::make_unique<DisplayCIACueAboutC>(nullptr, &data);
        Shown(*page);
    }
    void TearDown() override
    {
        page.reset();
        AboutShowTest::TearDown();
    }
    // The constants are plain ints, so the cast to the array's index type is kept in one place.
    QString Text(int index) const { return page->Texts().m_Texts[static_cast<std::size_t>(index)]; }
    std::unique_ptr<DisplayCIACueAboutC> page;
};

TEST_F(CueAboutTest, RunningPendingAndUnmappedPlaybacks)
{
    MakeCue(1, 5, {1, 2}).GetBasePart()->GetTiming().SetSpareInt(10000);
    data.PutCue(Cue(1, 5), 3, false, 40);
    // The place counts from 0 and the text from 1: page 1, slider 3 reads "Page 2, Slider 4".
    data.faders[{IAboutDataC::FADER_PLAYBACK, 3}] = AboutFaderPlaceC{1, 3};
    page->SetTarget(Cue(1, 5));
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_PLAYBACK), "Running On Playback 3, Page 2, Slider 4");
    // At level 40 of 10000 ms, 60 percent is left, which makes 6000 ms.
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_REMAINING), FormatTimeQString(6000) + " Remaining");

    // The playback keeps its number but has no fader place any more, so the text says unmapped.
    data.faders.clear();
    MakeCue(1, 6);
    // No level is passed, so hasFader stays false and no remaining time can be worked out.
    data.PutCue(Cue(1, 6), 3, false);
    page->SetTarget(Cue(1, 6));
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_PLAYBACK), "Running On Playback 3, Unmapped");
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_REMAINING), "");

    MakeCue(1, 7);
    // Playback 0 is the master playback. The level of 50 must not bring up a remaining time,
    // because the cue is only pending.
    data.PutCue(Cue(1, 7), 0, true, 50);
    page->SetTarget(Cue(1, 7));
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_PLAYBACK), "Pending On Master Playback");
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_REMAINING), "");
}

TEST_F(CueAboutTest, OwnTimeOnTheMasterAtFortyPercentLeavesSixSeconds)
{
    TargetC& cue = MakeCue(2, 1, {3});
    // The cue's own time is the timing record's value of slot 0.
    cue.GetBasePart()->GetTiming().SetSpareInt(10000);
    data.PutCue(Cue(2, 1), 0, false, 40);
    page->SetTarget(Cue(2, 1));
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_PLAYBACK), "Running On Master Playback");
    // On the master playback the line is the time alone, without the word that follows it for a
    // numbered playback.
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_REMAINING), FormatTimeQString(6000));
}

TEST_F(CueAboutTest, CueTextsAndEmptyLines)
{
    TargetC& cue = MakeCue(1, 5, {3, 1, 12});
    cue.SetLabel("Sunrise");
    cue.SetHold(true);
    // Without a loop count the whole loop line is empty, caption included.
    cue.ResetLoopCount();
    page->SetTarget(Cue(1, 5));
    EXPECT_EQ(page->Title(), "Cue 5");
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_MOVES), "Num of Moves: 3");
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_LABEL), "Sunrise");
    EXPECT_TRUE(Text(DisplayCIACueAboutC::TEXT_FLAGS).contains("Hold"));
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_LOOP), "");
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_CURVE), "");
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_RATE), "Rate: 100%");
    // The channels stand in the order they were given to MakeCue(), not sorted, each followed by a
    // space.
    EXPECT_EQ(page->Texts().m_Last, "Channels: 3 1 12 ");

    // Curve 5 and a loop count show.
    cue.GetBasePart()->SetValue(N(5));
    cue.SetLoopCount(2);
    // Goes to another target and back, because setting the target the page already has would not
    // refresh it and the changes above would stay unseen.
    page->SetTarget(Cue(1, 6));
    page->SetTarget(Cue(1, 5));
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_CURVE), "Curve: 5");
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_LOOP), "Loop: 2");
}

TEST_F(CueAboutTest, TheSameTargetDoesNotRefreshAndAVanishedCueKeepsItsTexts)
{
    MakeCue(1, 5, {2});
    page->SetTarget(Cue(1, 5));
    // The count is compared with its own earlier value, so refreshes made on the way here do not
    // matter.
    const int refreshes = page->RefreshCount();
    page->SetTarget(Cue(1, 5));
    EXPECT_EQ(page->RefreshCount(), refreshes);

    // First and last number are the same, so just cue 5 is deleted.
    showData.FindCueList(1, false)->DeleteRange(N(5), N(5));
    // Stops the test if the cue is still there, since the checks after it would then prove
    // nothing.
    ASSERT_EQ(showData.FindCue(Cue(1, 5), false), nullptr);
    // A different target makes the page refresh, which the higher count confirms. No cue 5.5
    // exists, so the texts built for cue 5 stay.
    page->SetTarget(Cue(1, 5.5));
    EXPECT_EQ(page->Texts().m_Last, "Channels: 2 ");
    EXPECT_GT(page->RefreshCount(), refreshes);
}

TEST_F(CueAboutTest, EffectsThatRunAtTheCueAndItsFollowTime)
{
    showData.FindEffect(N(2), true);
    showData.FindEffect(N(7), true);
    TargetC& start = MakeCue(4, 1, {1, 2});
    MakeCue(4, 2, {5});
    // Found without creating it, as the two cues above already made list 4.
    CueListC* list = showData.FindCueList(4, false);
    // Effect 7 is assigned before effect 2, yet the page names them as "2 7", by number and not by
    // order of assignment.
    list->SetEffectAt(&start, N(7), LevelTemplateC(1, 1));
    list->SetEffectAt(&start, N(2), LevelTemplateC(2, 1));
    TargetRefC* follow = start.GetReferences().Add();
    follow->SetKind(TargetRefC::KIND_FOLLOW_HANG);
    // In milliseconds: 1500 is shown as 1.5.
    follow->SetValue(1500);
    // The effects started in cue 1 still run in cue 2.
    page->SetTarget(Cue(4, 2));
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_EFFECTS), "Effects: 2 7 ");
    page->SetTarget(Cue(4, 1));
    EXPECT_EQ(Text(DisplayCIACueAboutC::TEXT_FOLLOW), "Follow:1.5");
}

// Needs no show or services, so it runs without a fixture.
TEST(CueAboutTime, TextsOfMilliseconds)
{
    // Zeros at the end of the fraction are dropped, while 1050 keeps its inner zero as 1.05. From
    // a minute on the seconds take two digits: 65000 ms is 65 seconds, shown as 1:05. A time of
    // 59990 ms stays 59.99 and is not rounded up to a minute, and -3 stands for a manual time.
    const std::pair<int, const char*> cases[] = {{2000, "2"}, {1500, "1.5"}, {1050, "1.05"}, {65000, "1:05"},
                                                 {-3, "Man"}, {0, "0"},     {59990, "59.99"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(AboutTexts::CueTime(ms), text) << ms;
}

// ---- Effect ---------------------------------------------------------------------

class EffectAboutTest : public AboutShowTest {
protected:
    void SetUp() override
    {
        AboutShowTest::SetUp();
        if (IsSkipped())
            return;
        // This page takes no data object; what it shows comes from the show itself.
        page = std::make_unique<DisplayCIAEffectAboutC>(nullptr);
        Shown(*page);
    }
    void TearDown() override
    {
        page.reset();
        AboutShowTest::TearDown();
    }
    QString Text(int index) const { return page->Texts().m_Texts[static_cast<std::size_t>(index)]; }
    // Creates the channel's entry for parameter 1 if needed and has it run the effect, which is
    // one of the two ways a cue can use an effect here.
    static void Run(TargetC& cue, int channel, double effect) { cue.GetLevels().FindEntry(channel, 1, true)->SetEffect(effect); }
    std::unique_ptr<DisplayCIAEffectAboutC> page;
};

TEST_F(EffectAboutTest, CuesThatUseTheEffectCountOnceEach)
{
    EffectC* effect = showData.FindEffect(N(2), true);
    effect->SetLabel("Wave");
    // Channel 12 is added before channel 3, but the page lists them in ascending order.
    effect->Levels().FindEntry(12, 1, true);
    effect->Levels().FindEntry(3, 1, true);
    effect->FindOrCreateStep(1, true, false)->SetSize(60.0);
    TargetC& a = MakeCue(1, 3);
    // Two channels of this cue run the effect, and the cue still counts once. With b and c that
    // makes three, while cue 2/8 holds a channel without the effect.
    Run(a, 1, N(2));
    Run(a, 2, N(2));
    TargetC& b = MakeCue(2, 7);
    Run(b, 4, N(2));
    MakeCue(2, 8, {4});
    // A cue that starts the effect through the list's effect assignments.
    TargetC& c = MakeCue(3, 1, {9});
    // No level of this cue names the effect, so the last cue reads 3/1 only if the assignments of
    // the list are searched as well.
    showData.FindCueList(3, false)->SetEffectAt(&c, N(2), LevelTemplateC(9, 1));
    // -1 means that no effect was chosen yet.
    EXPECT_EQ(page->GetEffectNumber(), -1.0);
    page->SetEffectNumber(N(2));
    page->DoRefresh();
    EXPECT_EQ(page->Title(), "Effect 2: Wave");
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_FIRST_CUE), "First Cue: 1/3");
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_LAST_CUE), "Last Cue: 3/1");
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_CUE_COUNT), "Num Of Cues: 3");
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_SCALE), "Scale: 60");
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_CHANNELS), "Channels: 3 12 ");

    // Unchanged data: no repaint.
    const int repaints = page->RepaintCount();
    // Builds the same texts again, so the page has nothing new to draw and the count must stand
    // still.
    page->DoRefresh();
    EXPECT_EQ(page->RepaintCount(), repaints);

    // An unknown number empties every text.
    page->SetEffectNumber(N(9));
    page->DoRefresh();
    for (const QString& text : page->Texts().m_Texts)
        EXPECT_EQ(text, "");
}

TEST_F(EffectAboutTest, AnUnusedEffectWithoutStepsHasNoScaleAndNoCues)
{
    // The steps are cleared because the scale is read from a step; without one its whole line is
    // empty.
    showData.FindEffect(N(4), true)->Steps().DeleteAll();
    page->SetEffectNumber(N(4));
    page->DoRefresh();
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_SCALE), "");
    // Unlike the scale, the cue lines keep their captions when there is nothing to name.
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_FIRST_CUE), "First Cue: ");
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_LAST_CUE), "Last Cue: ");
    EXPECT_EQ(Text(DisplayCIAEffectAboutC::TEXT_CUE_COUNT), "Num Of Cues: 0");
}

// ---- Fixture --------------------------------------------------------------------

class FixtureAboutTest : public AboutShowTest {
protected:
    void SetUp() override
    {
        AboutShowTest::SetUp();
        if (IsSkipped())
            return;
        // The output level and the source of a level come from the data object, the patch entry
        // from the show.
        page = std::make_unique<DisplayCIAFixtureAboutC>(nullptr, &data);
        Shown(*page);
    }
    void TearDown() override
    {
        page.reset();
        AboutShowTest::TearDown();
    }
    QString Text(int index) const { return page->Texts().m_Texts[static_cast<std::size_t>(index)]; }
    std::unique_ptr<DisplayCIAFixtureAboutC> page;
};

TEST_F(FixtureAboutTest, AnUnpatchedAddress)
{
    page->SetAddress(17);
    page->DoRefresh();
    EXPECT_EQ(page->Title(), "Dimmer 17   Unpatched");
    // Walks the constants as a range, both ends included, so it relies on their order.
    for (int index = DisplayCIAFixtureAboutC::TEXT_CHANNEL; index <= DisplayCIAFixtureAboutC::TEXT_SOURCE; ++index)
        EXPECT_EQ(Text(index), "") << index;
}

TEST_F(FixtureAboutTest, TheSlotOfAPatchedSpot)
{
    AddSpot();
    PatchDefC& entry = Patch(5, 101, 103);
    entry.SetFixtureType(CUUID::CUUIDFromText(SPOT_KEY));
    entry.SetSwapPanTilt(true);
    // Channel 5, parameter 3 is what address 102, the second of the entry's three, stands for: the
    // tilt. The live source on the next line is entered under the same pair, so both texts must
    // appear for this address.
    context.park.FindEntry(5, 3, true);
    data.liveSources[{5, 3}] = AboutLevelSourceC{DisplayCIAFixtureAboutC::SOURCE_SUBMASTER, 4};
    data.outputLevels[102] = 200;
    page->SetAddress(102);
    page->DoRefresh();
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_CHANNEL), "Channel 5");
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_PARAMETERS), "Parameters: Tilt ");
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_SPARE), "");
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_PARKED), "Parked");
    // The submaster number appears as the data gives it, with nothing added, unlike the page and
    // slider of a fader place.
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_SOURCE), "Source: Sub 4");
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_OUTPUT), "Output: 200");
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_PROPORTION), "Proportion: 100%");
    // The two leading spaces are part of the text; with no flag set they are all that is left of
    // it.
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_FLAGS), "  Swapped");
    // The entry has no label, so the title ends in the spaces that would come before one.
    EXPECT_TRUE(page->Title().endsWith("   ")) << page->Title().toStdString();

    // Unchanged data: no repaint.
    const int repaints = page->RepaintCount();
    page->DoRefresh();
    EXPECT_EQ(page->RepaintCount(), repaints);
}

TEST_F(FixtureAboutTest, ATypeTheLibraryLacksAndNoFramework)
{
    PatchDefC& entry = Patch(8, 40, 41);
    // No fixture type has this key, so the parameter line keeps its caption and names nothing,
    // while the channel and the other patch texts still appear.
    entry.SetFixtureType(CUUID::CUUIDFromText("00000000-1111-2222-3333-444444444444"));
    page->SetAddress(40);
    page->DoRefresh();
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_PARAMETERS), "Parameters: ");
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_FLAGS), "  ");
    // The test set no level for the address, and the data's answer of -1 is shown as it is.
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_OUTPUT), "Output: -1");
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_PARKED), "");
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_SOURCE), "");

    // Hidden, the page keeps its texts.
    page->hide();
    // Address 17 is unpatched, so a refresh that went through would empty the channel text. That
    // it still says channel 8 shows that a hidden page does not rebuild its texts.
    page->SetAddress(17);
    page->DoRefresh();
    EXPECT_EQ(Text(DisplayCIAFixtureAboutC::TEXT_CHANNEL), "Channel 8");
}

// ---- Palette and preset ------------------------------------------------------------

class PaletteAboutTest : public AboutShowTest {
protected:
    void SetUp() override
    {
        AboutShowTest::SetUp();
        if (IsSkipped())
            return;
        // Built without a data object, since the texts come from the show's palettes, presets and
        // cues.
        page = std::make_unique<DisplayCIAPaletteAboutC>(nullptr);
        Shown(*page);
    }
    void TearDown() override
    {
        page.reset();
        AboutShowTest::TearDown();
    }
    QString Text(int index) const { return page->Texts().m_Texts[static_cast<std::size_t>(index)]; }
    std::unique_ptr<DisplayCIAPaletteAboutC> page;
};

TEST_F(PaletteAboutTest, AnUnusedPaletteShowsZerosAndBareSlashes)
{
    // The list part of the id goes with the kind set below: 1 for an intensity palette here, 3 for
    // a colour palette in the next test.
    const TObjectId id(N(3), 1.0, -1.0);
    PaletteC* palette = showData.FindPalette(id, true);
    palette->SetLabel("Warm");
    palette->GetLevels().FindEntry(1, 1, true)->SetLevel(60.0);
    page->SetKind(DisplayCIAPaletteAboutC::KIND_INTENSITY);
    page->SetTarget(id);
    page->DoRefresh();
    EXPECT_EQ(page->Title(), "Intensity Palette 3   Warm");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_CUES), "Num Of Cues: 0");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_PRESETS), "Num of Presets: 0");
    // Counts the palette's own entries, of which there is one.
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_MOVES), "Num of Moves: 1");
    // Without a cue both halves of list/cue are empty and only the slash is left; the effect page
    // leaves such a line blank after the caption.
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_FIRST_CUE), "First Cue: /");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_LAST_CUE), "Last Cue: /");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_CUE_LISTS), "Num of Cue Lists: 0");
}

TEST_F(PaletteAboutTest, ReferringCuesAndPresets)
{
    const TObjectId id(N(1), 3.0, -1.0);
    showData.FindPalette(id, true);
    TargetC& first = MakeCue(2, 4);
    // Two channels of the same cue refer to the palette, and the cue counts once. With cue 5/9.5
    // that makes two cues in two lists.
    Refer(first, 1, LevelDataC::REF_PALETTE, id);
    Refer(first, 2, LevelDataC::REF_PALETTE, id);
    TargetC& last = MakeCue(5, 9.5);
    Refer(last, 1, LevelDataC::REF_PALETTE, id);
    // Comes after the last referring cue but holds no reference, so the last cue must still read
    // 5/9.5.
    MakeCue(5, 10, {1});
    PresetC* preset = showData.FindPreset(N(1), true);
    LevelDataC ref;
    // Makes the level a reference to the palette instead of a plain value, which is what counts
    // the preset as a user of it.
    ref.SetSource(LevelDataC::REF_PALETTE, id);
    preset->GetLevels().FindEntry(1, 11, true)->SetLevelData(&ref);
    page->SetKind(DisplayCIAPaletteAboutC::KIND_COLOUR);
    page->SetTarget(id);
    page->DoRefresh();
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_CUES), "Num Of Cues: 2");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_PRESETS), "Num of Presets: 1");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_FIRST_CUE), "First Cue: 2/4");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_LAST_CUE), "Last Cue: 5/9.5");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_CUE_LISTS), "Num of Cue Lists: 2");
}

TEST_F(PaletteAboutTest, APresetDrawsNoRowsAtFortyAndSixtyAndKindFiveDrawsNothing)
{
    PresetC* preset = showData.FindPreset(N(7), true);
    preset->SetLabel("Look");
    TargetC& cue = MakeCue(1, 1);
    // The same id, with -1 for the list, is used for the reference and for the page's target; the
    // two have to match for the cue to be found.
    Refer(cue, 1, LevelDataC::REF_PRESET, TObjectId(N(7), -1.0, -1.0));
    page->SetKind(DisplayCIAPaletteAboutC::KIND_PRESET);
    page->SetTarget(TObjectId(N(7), -1.0, -1.0));
    page->DoRefresh();
    EXPECT_EQ(page->Title(), "Preset 7   Look");
    // A preset leaves the cue count empty, although the cue that uses it is found and named on the
    // next line.
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_CUES), "");
    EXPECT_EQ(Text(DisplayCIAPaletteAboutC::TEXT_FIRST_CUE), "First Cue: 1/1");
    // Each row is a height and the index of the text drawn there. For a preset the places at 40
    // and 60 stay free and no index below TEXT_MOVES is used.
    for (const auto& [y, index] : page->Rows()) {
        EXPECT_NE(y, 40);
        EXPECT_NE(y, 60);
        EXPECT_GE(index, DisplayCIAPaletteAboutC::TEXT_MOVES);
    }

    // Kind 5 is neither a palette kind nor the preset. The target stays set, so the empty title,
    // rows and texts come from the kind alone.
    page->SetKind(5);
    page->DoRefresh();
    EXPECT_TRUE(page->Title().isEmpty());
    EXPECT_TRUE(page->Rows().empty());
    for (const QString& text : page->Texts().m_Texts)
        EXPECT_EQ(text, "");
    const QImage shot = page->grab().toImage();
    // An empty row list does not show what was painted, so two points are compared with the plain
    // background colour.
    EXPECT_EQ(shot.pixelColor(20, 12), QColor(15, 25, 35));
    EXPECT_EQ(shot.pixelColor(100, 45), QColor(15, 25, 35));
}

} // namespace

namespace {

// ---- The container hands its data to the pages --------------------------------------

class AboutContainerPagesTest : public AboutShowTest {};

TEST_F(AboutContainerPagesTest, PagesReadTheContainersData)
{
    MakeCue(1, 5, {2});
    data.PutCue(Cue(1, 5), 0, true);
    Patch(3, 10, 10);
    data.outputLevels[10] = 77;
    // A local object, so it is gone before the fixture takes down the show and the data it reads.
    DisplayCIAAboutC about(nullptr, &data);
    about.resize(560, 289);
    about.show();
    // Lets the events of showing the container arrive before a page is asked for.
    QCoreApplication::processEvents();

    about.ShowAboutFor(DisplayCIAAboutC::PAGE_CUE, N(5), 1.0);
    EXPECT_EQ(about.GetCurrentPage(), DisplayCIAAboutC::PAGE_CUE);
    // The text is there without a refresh by hand, as the cue page refreshes when it gets a new
    // target. The fixture page below needs its DoRefresh().
    EXPECT_EQ(about.CuePage().Texts().m_Texts[DisplayCIACueAboutC::TEXT_PLAYBACK], "Pending On Master Playback");

    // For this page the number is the plain output address 10, not a value made by N().
    about.ShowAboutFor(DisplayCIAAboutC::PAGE_FIXTURE, 10, -1.0);
    about.FixturePage().DoRefresh();
    EXPECT_EQ(about.FixturePage().Texts().m_Texts[DisplayCIAFixtureAboutC::TEXT_OUTPUT], "Output: 77");

    // The channel page is not the current one, but its signal still reaches the data object the
    // container was given, which records the display type.
    Q_EMIT about.ChannelPage().Button(DisplayCIAChannelAboutC::BUTTON_ADVANCED)->released();
    EXPECT_EQ(data.shownDisplays, std::vector<int>{DisplayCIAChannelAboutC::LAMP_CONTROLS_TYPE});
}

} // namespace

// The desk settings page: the store it starts from and writes, the face
// panel's sounds, wheel ticks and Reset, the keypad and print sub-pages,
// the display switches and monitor offsets, and the record defaults'
// commands and value texts.

#include "tests/Console/Displays/Cia/SetupPagesFixture.h"

#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Controls/SliderControlC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

#include <memory>

namespace {

using Page = DisplayCIADeskSettingsC;
using E = DeskSettingE;

// Each test builds the page itself through Make, so it can first put values in the ini file, the
// workspace or the user's record for the page to start from. From then on the tests drive the page
// through its own controls and sub-page slots, and compare what reaches the store, the ini text
// and the recorded surface messages, sounds and commands. Checks of visibility also need show(),
// because a Qt child of a hidden window is never visible.
class DeskSettingsPageTest : public SetupPagesTest {
protected:
    // The page goes before the base fixture's own teardown, so it does not outlive anything
    // released there.
    void TearDown() override
    {
        page.reset();
        SetupPagesTest::TearDown();
    }
    void Make()
    {
        page = std::make_unique<Page>(nullptr, DeskServices());
        page->resize(1000, 289);
    }
    // Stands in for a drag: the position is set first and the signal emitted by hand, so the
    // page's handler finds the new value when it runs.
    static void Move(SliderControlC& slider, int shown)
    {
        slider.SetPosition(shown);
        Q_EMIT slider.SliderMoved();
    }
    // Comparing "all visible" with "any visible" catches a mix: if only one slider were shown, all
    // would be false and any true, and the check fails. The answer is also false while the page
    // itself is hidden, so callers show the page first.
    bool SoundControlsShown() const
    {
        bool all = page->ErrorTest()->isVisible() && page->AdvisoryTest()->isVisible();
        bool any = page->ErrorTest()->isVisible() || page->AdvisoryTest()->isVisible();
        for (int i = 0; i < Page::SOUND_SLIDERS; ++i) {
            all = all && page->SoundSlider(i)->isVisible();
            any = any || page->SoundSlider(i)->isVisible();
        }
        EXPECT_EQ(all, any) << "the four sliders and both tests go together";
        return all;
    }

    std::unique_ptr<Page> page;
};

TEST_F(DeskSettingsPageTest, AFreshConsoleShowsTheStartValuesAndWritesNothing)
{
    Make();
    EXPECT_EQ(page->GetDisplayType(), -1);
    EXPECT_EQ(page->CurrentSubPage(), Page::RECORD_DEFAULTS);
    EXPECT_TRUE(page->Tab(0)->IsSelected());
    // Listed by slider index, so the order must match the page's sound slider constants.
    const int sounds[] = {0, 250, 0, 250};
    for (int i = 0; i < Page::SOUND_SLIDERS; ++i)
        EXPECT_EQ(page->SoundSlider(i)->ShownValue(), sounds[i]) << i;
    EXPECT_EQ(page->WheelSlider(Page::WHEEL_TICKS)->ShownValue(), 150);
    EXPECT_EQ(page->WheelSlider(Page::WHEEL_TICKS)->ValueText().toStdString(), "150 ticks");
    EXPECT_EQ(page->WheelSlider(Page::WHEEL_ACC)->ShownValue(), 250);
    EXPECT_EQ(page->WheelSlider(Page::ENCODER_ACC)->ShownValue(), 75);
    EXPECT_EQ(page->RepeatSlider(0)->ShownValue(), 500);
    EXPECT_EQ(page->RepeatSlider(1)->ShownValue(), 100);
    // The flag is inverted: 1 means the sounds are off. The button names what a press will do, not
    // the present state, hence "Turn Sounds On".
    EXPECT_EQ(store.BeepsOff(), 1);
    EXPECT_EQ(store.Get(E::Orient), 0);
    EXPECT_EQ(store.Get(E::PaperSize), 0);
    EXPECT_EQ(page->SoundsOnOff()->Text().toStdString(), "Turn Sounds On");
    // Setting the sliders to their start values must not pass through the path that stores a move,
    // or merely opening the page would fill the ini file.
    EXPECT_EQ(Ini(), "") << "nothing is written until the operator changes a value";
    EXPECT_TRUE(surface.sent.empty());
    // The sliders' shared look.
    const SliderControlC& slider = *page->OffsetSlider(0);
    EXPECT_EQ(slider.m_handleHeight, 40);
    EXPECT_FALSE(slider.m_ticks);
    EXPECT_EQ(slider.m_outlineColor, QColor(199, 139, 7));
    EXPECT_EQ(slider.m_upperColor, QColor(15, 25, 35));
}

TEST_F(DeskSettingsPageTest, TheTicksSliderWritesAndSendsEachMoveAndResetRestoresTheWheel)
{
    Make();
    Move(*page->WheelSlider(Page::WHEEL_TICKS), 200);
    EXPECT_EQ(store.LevelWheelTicks(), 200);
    EXPECT_NE(Ini().find("Level Wheel Ticks=200"), std::string::npos) << Ini();
    using Sent = SetupRecordingSurfaceC::SentC;
    // The last number is the tick count plus 1280: 200 gives 1480 here, and the 150 restored by
    // Reset gives 1430 below.
    EXPECT_EQ(surface.sent, (std::vector<Sent>{{-1, 20, 1, 1480}}));
    // The same position again. The page does not compare with the stored value before it sends.
    Move(*page->WheelSlider(Page::WHEEL_TICKS), 200);
    EXPECT_EQ(surface.sent.size(), 2u) << "every move sends";
    // Both acceleration factors are stored, but the count of sent messages stays at 2.
    Move(*page->WheelSlider(Page::ENCODER_ACC), 300);
    Move(*page->WheelSlider(Page::WHEEL_ACC), 600);
    EXPECT_EQ(store.EncoderAccFactor(), 300);
    EXPECT_EQ(store.LevelWheelAccFactor(), 600);
    EXPECT_EQ(surface.sent.size(), 2u) << "the factors are not sent";

    surface.sent.clear();
    // Three sliders go back to their start values, yet only one message is sent, the one for the
    // ticks.
    Click(*page->EncoderResetButton());
    EXPECT_EQ(surface.sent, (std::vector<Sent>{{-1, 20, 1, 1430}}));
    EXPECT_EQ(page->WheelSlider(Page::WHEEL_TICKS)->ShownValue(), 150);
    EXPECT_EQ(page->WheelSlider(Page::ENCODER_ACC)->ShownValue(), 75);
    EXPECT_EQ(page->WheelSlider(Page::WHEEL_ACC)->ShownValue(), 250);
    const std::string ini = Ini();
    for (const char* line : {"Level Wheel Ticks=150", "Encoder Acc. Factor=75", "Level Wheel Acc. Factor=250"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
}

TEST_F(DeskSettingsPageTest, ResetWritesTheWheelKeysEvenWhenUnchanged)
{
    Make();
    // The wheel values are already at their start values here, and the press still sends 150 +
    // 1280 = 1430.
    Click(*page->EncoderResetButton());
    EXPECT_EQ(surface.sent.size(), 1u);
    EXPECT_EQ(surface.sent.front().value, 1430);
    // A second store, read from the file after the last press. The page's own store holds 150
    // throughout, so it could not show whether the 99 put in the file was replaced.
    DeskSettingsC readBack;
    PutIni("Level Wheel Ticks", "99"); // whatever the file held is replaced again
    Click(*page->EncoderResetButton());
    readBack.ReadAll();
    EXPECT_EQ(readBack.LevelWheelTicks(), 150);
    EXPECT_NE(Ini().find("Encoder Acc. Factor=75"), std::string::npos);
}

TEST_F(DeskSettingsPageTest, TheOnOffButtonShowsOrHidesTheSoundControls)
{
    Make();
    page->show();
    page->DoFacePanel();
    // With the sounds off only their sliders and test buttons go. The button that brings them back
    // and the wheel Reset stay visible.
    EXPECT_FALSE(SoundControlsShown());
    EXPECT_TRUE(page->SoundsOnOff()->isVisible());
    EXPECT_TRUE(page->EncoderResetButton()->isVisible());
    for (int i = 0; i < Page::PANEL_TOGGLES; ++i)
        EXPECT_FALSE(page->PanelToggle(i)->isVisible()) << "the face-panel toggles never show";

    // One press has to change four things together: the stored flag, the button's text, the
    // visibility of the controls and the ini file. The second press takes the first three back.
    Click(*page->SoundsOnOff());
    EXPECT_EQ(store.BeepsOff(), 0);
    EXPECT_EQ(page->SoundsOnOff()->Text().toStdString(), "Turn Sounds Off");
    EXPECT_TRUE(SoundControlsShown());
    EXPECT_NE(Ini().find("BeepsOff=0"), std::string::npos);

    Click(*page->SoundsOnOff());
    EXPECT_EQ(store.BeepsOff(), 1);
    EXPECT_EQ(page->SoundsOnOff()->Text().toStdString(), "Turn Sounds On");
    EXPECT_FALSE(SoundControlsShown());
}

TEST_F(DeskSettingsPageTest, SoundSlidersAndTestsRaiseTheirRequests)
{
    Make();
    // The sounds are still off at this point, since BeepsOff starts at 1, and the page is not
    // shown. The requests are raised all the same, so the page itself does not filter them by the
    // flag.
    Move(*page->SoundSlider(Page::ERROR_FREQ), 880);
    Move(*page->SoundSlider(Page::ADVISORY_LENGTH), 400);
    Click(*page->ErrorTest());
    Click(*page->AdvisoryTest());
    // The order follows the four actions. Moving an error slider raises a beep and moving an
    // advisory slider raises an advisory, each naming the handler that asked for it.
    EXPECT_EQ(sounds.raised, (std::vector<std::string>{"beep DisplayCIADeskSettingsC SliderMoved",
                                                       "advisory DisplayCIADeskSettingsC SliderMoved4",
                                                       "beep DisplayCIADeskSettingsC TestSound",
                                                       "advisory DisplayCIADeskSettingsC TestAdvisory"}));
    EXPECT_EQ(store.BeepFrequency(), 880);
    EXPECT_EQ(store.AdvisorySpan(), 400);
    EXPECT_NE(Ini().find("ErrorMessageBeepFreq=880"), std::string::npos);
    EXPECT_NE(Ini().find("AdvisoryMessageBeepLength=400"), std::string::npos);
}

TEST_F(DeskSettingsPageTest, ValuesOutOfRangeInTheIniAreBroughtIntoRangeBeforeUse)
{
    // The values go in before Make, because the page takes its start values from the store while
    // it is built. The ticks are cut from 300 to the upper limit of 255, and the delay is raised
    // from 0 to the lower limit of 1.
    PutIni("Level Wheel Ticks", "300");
    PutIni("BeepsOff", "7");
    PutIni("AutoRepeat Delay", "0");
    Make();
    EXPECT_EQ(store.LevelWheelTicks(), 255);
    EXPECT_EQ(page->WheelSlider(Page::WHEEL_TICKS)->ShownValue(), 255);
    EXPECT_EQ(store.AutoRepeatDelay(), 1);
    EXPECT_EQ(page->SoundsOnOff()->Text().toStdString(), "Turn Sounds On");
    // The press must give 0 and not some other value worked out from the 7, otherwise the operator
    // would have to press twice.
    Click(*page->SoundsOnOff());
    EXPECT_EQ(store.BeepsOff(), 0) << "an odd value counts as off; the first press turns the sounds on";
}

TEST_F(DeskSettingsPageTest, RepeatSlidersStoreMillisecondsFromOne)
{
    Make();
    page->show();
    page->DoFacePanelKeys();
    EXPECT_TRUE(page->RepeatSlider(0)->isVisible());
    EXPECT_FALSE(page->WheelSlider(0)->isVisible());
    // Position 0 is stored as 1, while 1000 is stored unchanged, so only the bottom end is
    // adjusted.
    Move(*page->RepeatSlider(Page::REPEAT_DELAY), 0);
    EXPECT_EQ(store.AutoRepeatDelay(), 1) << "the bottom of the slider is 1 ms";
    Move(*page->RepeatSlider(Page::REPEAT_SPEED), 1000);
    EXPECT_EQ(store.AutoRepeatSpeed(), 1000);
    EXPECT_NE(Ini().find("AutoRepeat Delay=1"), std::string::npos);
    EXPECT_NE(Ini().find("AutoRepeat Speed=1000"), std::string::npos);
}

TEST_F(DeskSettingsPageTest, PrintButtonsSelectOneOrientationAndOnePaper)
{
    // Neither number belongs to a button. The page must then leave all buttons unselected and not
    // fall back to a default choice.
    PutIni("PaperSize", "7");
    PutIni("Orient", "2");
    Make();
    page->show();
    page->DoPrinting();
    for (int i = 0; i < Page::PRINT_BUTTONS; ++i) {
        EXPECT_TRUE(page->PrintButton(i)->isVisible()) << i;
        EXPECT_FALSE(page->PrintButton(i)->IsSelected()) << "Orient 2, PaperSize 7: nothing chosen " << i;
    }
    Click(*page->PrintButton(Page::ELEVEN_BY_SEVENTEEN));
    EXPECT_NE(Ini().find("PaperSize=1"), std::string::npos) << Ini();
    EXPECT_TRUE(page->PrintButton(Page::ELEVEN_BY_SEVENTEEN)->IsSelected());
    // Paper and orientation are two separate groups: a press clears the other button of its own
    // group. Choosing A4 here takes the selection away from the 11 by 17 button.
    Click(*page->PrintButton(Page::A4));
    EXPECT_FALSE(page->PrintButton(Page::ELEVEN_BY_SEVENTEEN)->IsSelected());
    EXPECT_TRUE(page->PrintButton(Page::A4)->IsSelected());
    Click(*page->PrintButton(Page::LANDSCAPE));
    EXPECT_EQ(store.Get(E::Orient), 1);
    EXPECT_TRUE(page->PrintButton(Page::LANDSCAPE)->IsSelected());
    EXPECT_FALSE(page->PrintButton(Page::PORTRAIT)->IsSelected());
    EXPECT_NE(Ini().find("Orient=1"), std::string::npos);
}

TEST_F(DeskSettingsPageTest, DefaultControlsResetTheCommandLineAndQueueTheirKeys)
{
    Make();
    page->show();
    EXPECT_EQ(page->DefaultControl(0)->geometry(), QRect(138, 34, 140, 48));
    EXPECT_EQ(page->DefaultControl(0)->GetSubText().toStdString(), "Auto Playback");
    // One press and the command text it must queue. In the rows that end in 38, the Enter follows
    // at once; the others queue no Enter of their own.
    struct Case {
        int control;
        const char* queued;
    } const cases[] = {
        {0, "kind 6: 535=1 38"},  // Auto Playback, Enter
        {8, "kind 6: 539=1 38"},  // Auto Save: a key without a command keyword
        {9, "kind 6: 540=1 38"},  // System Blocks
        {21, "kind 6: 544=1"},    // Auto Save Interval
        {4, "kind 6: 537=1 509"}, // Back Time Focus
        {27, "kind 6: 546=1"},    // Highlite
        {33, "kind 6: 23=1 511"}, // Sneak Beam
        {35, "kind 6: 105=1"},    // Minus %
    };
    for (const Case& c : cases) {
        // Cleared before the sub-page is opened, so the comparison below also shows that opening a
        // sub-page queues nothing.
        context.queued.clear();
        // The controls are numbered through both sub-pages. Those from RECORD_CONTROLS on belong
        // to manual control, and their sub-page is opened before the click.
        if (c.control >= Page::RECORD_CONTROLS)
            page->DoManualControl();
        else
            page->DoRecordDefaults();
        Click(*page->DefaultControl(c.control));
        EXPECT_EQ(context.queued, (std::vector<std::string>{"reset", c.queued})) << c.control;
    }
    context.queued.clear();
    // These two slots are called directly. Each puts its own reset in front, so the second command
    // does not build on what the first left on the command line.
    page->DoMode();
    page->DoBacklight();
    EXPECT_EQ(context.queued, (std::vector<std::string>{"reset", "kind 6: 547=1 38", "reset", "kind 6: 550=1"}));
}

TEST_F(DeskSettingsPageTest, ValueTextsFollowTheUsersRecordWhileShown)
{
    UserSettingsC* user = showData.settings.FindUserSettings(1.0, true);
    ASSERT_NE(user, nullptr);
    // Times are given in milliseconds and shown in seconds: 61000 becomes 1:01, 2500 becomes 2.5
    // and 1234 becomes 1.23 with two decimals. The negative value -3 is shown as the word Man.
    user->GetFourthDefaultTime().SetSlot(61000, -1, 1, false); // back time Up
    user->GetFourthDefaultTime().SetSlot(2500, -1, 2, false);
    user->GetGoToCueTime().SetSlot(2000, -1, 1, false);
    user->GetFifthDefaultTime().SetSlot(1234, -1, 1, false); // assert time Up
    user->GetFirstDefaultTime().SetSlot(-3, -1, 1, false);   // manual time Up
    user->SetAutoPlaybackOnRecord(true);
    Make();
    // Labels only until the first refresh.
    for (int i = 0; i < Page::DEFAULT_CONTROLS; ++i)
        EXPECT_EQ(page->DefaultControl(i)->GetText().toStdString(), "") << i;
    // Hidden: a settings change is not followed.
    notifier.Notify(Page::KIND_SETTINGS);
    Dispatch();
    EXPECT_EQ(page->DefaultControl(0)->GetText().toStdString(), "");
    // No notification is sent this time. Showing the page is enough for the next Dispatch to fill
    // the texts, which is how a page catches up on changes it missed while hidden.
    page->show();
    Dispatch();
    EXPECT_EQ(page->DefaultControl(0)->GetText().toStdString(), "Enabled");
    EXPECT_EQ(page->DefaultControl(1)->GetText().toStdString(), "Tracking Mode");
    EXPECT_EQ(page->DefaultControl(2)->GetText().toStdString(), "1:01");
    EXPECT_EQ(page->DefaultControl(3)->GetText().toStdString(), "2.5");
    EXPECT_EQ(page->DefaultControl(10)->GetText().toStdString(), "2");
    EXPECT_EQ(page->DefaultControl(15)->GetText().toStdString(), "1.23");
    // Trimmed, so blanks around the word do not matter to the comparison.
    EXPECT_EQ(page->DefaultControl(22)->GetText().trimmed().toStdString(), "Man");
    EXPECT_EQ(page->DefaultControl(8)->GetText().toStdString(), "Disabled") << "auto save, a system value";
    EXPECT_EQ(page->DefaultControl(21)->GetText().toStdString(), "30") << "auto save interval";
    EXPECT_EQ(page->DefaultControl(28)->GetText().toStdString(), "100") << "level";
    // Shown: a change is followed.
    user->SetCueOnlyMode(true);
    notifier.Notify(Page::KIND_SETTINGS);
    Dispatch();
    EXPECT_EQ(page->DefaultControl(1)->GetText().toStdString(), "Cue Only Mode");
    // A refresh changes texts only. None of the buttons may end up looking pressed because of it.
    for (int i = 0; i < Page::DEFAULT_CONTROLS; ++i)
        EXPECT_EQ(page->DefaultControl(i)->GetValue(), CIASelectionControlC::UNSELECTED) << i;
}

TEST_F(DeskSettingsPageTest, AUserWithoutARecordLeavesTheTexts)
{
    // Set before the page is built. Show and Dispatch are the same steps that fill the text for a
    // user with a record, so the empty text comes from the missing record alone.
    userNumber = -1.0;
    Make();
    page->show();
    Dispatch();
    EXPECT_EQ(page->DefaultControl(0)->GetText().toStdString(), "");
}

TEST_F(DeskSettingsPageTest, DisplayTogglesReadTheWorkspaceWhenOpened)
{
    Make();
    page->show();
    // Set after the page was built and shown, so the texts below can only come from the read in
    // DoDisplays.
    deskWorkspace.switches = {true, false, true};
    page->DoDisplays();
    EXPECT_EQ(page->DisplayToggle(Page::HIGH_CONTRAST)->GetText().toStdString(), "Enabled");
    EXPECT_EQ(page->DisplayToggle(Page::REFERENCE_LABELS)->GetText().toStdString(), "Disabled");
    EXPECT_EQ(page->DisplayToggle(Page::GROUP_BY_5)->GetText().toStdString(), "Enabled");
    Click(*page->DisplayToggle(Page::REFERENCE_LABELS));
    Click(*page->DisplayToggle(Page::GROUP_BY_5));
    // Each call carries the switch's index and its new value as text: switch 1 was off and becomes
    // "1", switch 2 was on and becomes "0". Switch 0 was not pressed and must not be written
    // again.
    EXPECT_EQ(deskWorkspace.setCalls, (std::vector<std::pair<int, std::string>>{{1, "1"}, {2, "0"}}));
    EXPECT_EQ(page->DisplayToggle(Page::REFERENCE_LABELS)->GetText().toStdString(), "Enabled");
    EXPECT_EQ(page->DisplayToggle(Page::GROUP_BY_5)->GetText().toStdString(), "Disabled");
    // Changed elsewhere, then opened again.
    deskWorkspace.switches = {false, false, false};
    page->DoDisplays();
    EXPECT_EQ(page->DisplayToggle(Page::HIGH_CONTRAST)->GetText().toStdString(), "Disabled");
}

TEST_F(DeskSettingsPageTest, OffsetSlidersEditTheirMonitorsRecordOncePerChange)
{
    // Each entry is the monitor's number followed by its x and y offsets. Sliders 0 and 1 edit x
    // and y of the primary monitor.
    deskWorkspace.monitors = {{0, 30, 70}, {2, 50, 50}};
    Make();
    EXPECT_EQ(page->OffsetSlider(0)->ShownValue(), 30) << "read from the record";
    EXPECT_EQ(page->OffsetSlider(1)->ShownValue(), 70);
    // Reset asks for 50 everywhere. Only 30 to 50 and 70 to 50 are real changes, so the count is 2
    // and not 4.
    Click(*page->OffsetsResetButton());
    EXPECT_EQ(deskWorkspace.changes, 2) << "only the two offsets that changed";
    EXPECT_EQ(deskWorkspace.monitors[0].x, 50);
    EXPECT_EQ(deskWorkspace.monitors[0].y, 50);
    Click(*page->OffsetsResetButton());
    EXPECT_EQ(deskWorkspace.changes, 2) << "all at 50 already: no notification";

    // Primary and slider monitor are one: sliders 0 and 2 edit one record.
    deskWorkspace.slider = 0;
    Move(*page->OffsetSlider(0), 20);
    Move(*page->OffsetSlider(2), 80);
    // The record went from 50 to 20 and then to 80. Both moves changed it, which brings the count
    // of changes from 2 to 4. Slider 0 keeps showing its own last position, although the record no
    // longer holds it.
    EXPECT_EQ(deskWorkspace.monitors[0].x, 80) << "the last one moved wins";
    EXPECT_EQ(deskWorkspace.monitors[1].x, 50);
    EXPECT_EQ(page->OffsetSlider(0)->ShownValue(), 20) << "the sliders do not follow each other";
    EXPECT_EQ(deskWorkspace.changes, 4);

    // A monitor without a record: the slider has no effect.
    deskWorkspace.slider = 9;
    // No record carries the number 9, so the move finds nothing to edit and must neither add a
    // record nor notify.
    Move(*page->OffsetSlider(3), 10);
    EXPECT_EQ(deskWorkspace.changes, 4);
}

TEST_F(DeskSettingsPageTest, AnotherPageAfterOneWasDestroyedKeepsItsAxisCaptions)
{
    Make();
    // The captions are reached through the class and not through a page, so they are shared.
    // Destroying the first page must not take them away from the next one.
    page.reset();
    Make();
    const auto& captions = Page::AxisCaptions();
    EXPECT_EQ(captions[0].toStdString(), "Horizontal");
    EXPECT_EQ(captions[3].toStdString(), "Vertical");
    page->show();
    page->DoDisplays();
    // Lets pending events run before the page is painted by grab, with the sub-page that was just
    // opened. The check is only that painting yields an image.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->grab().isNull());
}

} // namespace

// The setup commands through the console's grammar in setup mode: switches
// that complete at once, numbers with their defaults and limits, timing
// parts of the user's moves and of the show's cues, and that a value set
// to what it already is reports nothing.
#include <gtest/gtest.h>

#include "CommandLine/SetupStateC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

namespace {

// Types whole setup commands into a console grammar and reads their effect from the show's system
// settings and the user's settings, not from the parsed command. TypeFresh clears the command line
// but not the settings, so later steps in a test start from values that earlier ones left. A
// result of 0 means the text was accepted, and 7 is the refusal seen here. The counting observer
// serves the last test, where DispatchChanges delivers the pending notifications.
class CountingObserverC : public ChangeSetC::ChangeObserverC {
public:
    void OnDataChanged(double, double, int) override { ++calls; }
    int calls = 0;
};

class SetupState : public ::testing::Test {
protected:
    // Setup words depend on this current target, so it is set before a test types anything.
    SetupState() { f.Context().SetCurrentTarget(TargetType::SETUP, TObjectId(), nullptr); }
    SystemSettingsC& Settings() { return *f.show.GetSystemSettings(); }
    UserSettingsC& User() { return *f.Context().GetUserSettings(); }
    std::int32_t TypeFresh(const char* text)
    {
        line.Clear();
        return f.Type({text});
    }

    // Must stay declared ahead of the line reference, which is initialised from it.
    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(SetupState, SwitchesToggleAndCompleteAtOnce)
{
    // The starting value is read rather than assumed, so the test holds whatever the default is.
    const bool automark = Settings().GetAutoMark();
    EXPECT_EQ(TypeFresh("AutoMark "), 0);
    EXPECT_EQ(Settings().GetAutoMark(), !automark);
    EXPECT_EQ(f.Executions(), 1);
    EXPECT_EQ(TypeFresh("AutoMark "), 0);
    EXPECT_EQ(Settings().GetAutoMark(), automark);

    const bool confirm = User().GetRecordConfirm();
    // If Enter ran the switch a second time, the value would be back at its start and the next
    // check would fail.
    EXPECT_EQ(TypeFresh("RecordConfirm \r"), 0);
    EXPECT_EQ(User().GetRecordConfirm(), !confirm);
}

TEST_F(SetupState, NumbersWithDefaultsAndLimits)
{
    EXPECT_EQ(TypeFresh("NumOfChannels \r"), 0);
    EXPECT_EQ(Settings().GetNumberOfChannels(), SystemSettingsC::DEFAULT_CHANNELS);
    EXPECT_EQ(TypeFresh("NumOfChannels 300 \r"), 0);
    EXPECT_EQ(Settings().GetNumberOfChannels(), 300);

    struct CaseC {
        const char* typed;
        std::int32_t result;
    };
    // 128 and 127 lie one above the highest accepted transmit and receive channels, 127 and 126.
    // Level needs a number, whereas NumOfChannels falls back to its default on a bare Enter.
    const CaseC refused[] = {
        {"TransmitChan 128 ", 7}, {"ReceiveChan 127 ", 7}, {"Contrast ", 7}, {"Level \r", 7}, {"Int ", 7},
    };
    for (const CaseC& c : refused)
        EXPECT_EQ(TypeFresh(c.typed), c.result) << c.typed;

    EXPECT_EQ(TypeFresh("TransmitChan 127 \r"), 0);
    EXPECT_EQ(Settings().GetMscTransmitChannel(), 127);
    EXPECT_EQ(TypeFresh("ReceiveChan 126 \r"), 0);
    EXPECT_EQ(Settings().GetMscReceiveChannel(), 126);
    // A bare Enter stores 0 instead of keeping the 126 set just before.
    EXPECT_EQ(TypeFresh("ReceiveChan \r"), 0);
    EXPECT_EQ(Settings().GetMscReceiveChannel(), 0);
    EXPECT_EQ(TypeFresh("Level 80 \r"), 0);
    EXPECT_EQ(User().GetLevel(), 80);

    // Both ends of the range count: 3, 4 and 5 give three ids.
    EXPECT_EQ(TypeFresh("MSC_ACN_Receive_Ids 3 Thru 5 \r"), 0);
    EXPECT_EQ(Settings().GetMscReceiveIds().Count(), 3u);
    EXPECT_EQ(TypeFresh("MSC_ACN_Receive_Ids \r"), 0);
    EXPECT_TRUE(Settings().GetMscReceiveIds().IsEmpty());
}

TEST_F(SetupState, TimesGoToTheTimingPartsOfTheirScope)
{
    // Times are typed in seconds and stored in milliseconds, so 3 becomes 3000.
    EXPECT_EQ(TypeFresh("BackTime Focus 3 \r"), 0);
    EXPECT_EQ(User().GetFourthDefaultTime().GetSlot(PartTimingC::SLOT_FOCUS)->GetTime(), 3000);
    EXPECT_EQ(TypeFresh("BackTime Focus @ \r"), 0);
    EXPECT_EQ(User().GetFourthDefaultTime().GetSlot(PartTimingC::SLOT_FOCUS)->GetTime(), SetupStateC::TIME_MANUAL);

    // The 2 is the time, not the end of a range: an open Thru gives 2000 to every slot, which the
    // loop checks from 1 up.
    EXPECT_EQ(TypeFresh("Sneak Color Thru 2 \r"), 0);
    for (int slot = 1; slot <= PartTimingC::SLOT_COUNT; ++slot)
        EXPECT_EQ(User().GetSneakTime().GetSlot(slot)->GetTime(), 2000) << slot;

    // With Cue in front the time goes to the show's settings; the same kind of word alone, as
    // below, goes to the user's.
    EXPECT_EQ(TypeFresh("Cue IntensityUp 4 \r"), 0);
    EXPECT_EQ(Settings().GetDefaultCueTime().GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 4000);
    EXPECT_EQ(TypeFresh("IntensityDown 6 \r"), 0);
    EXPECT_EQ(User().GetFirstDefaultTime().GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 6000);
    // The last two digits are seconds: 100 is 1 minute 00, or 60000 ms.
    EXPECT_EQ(TypeFresh("AutoSaveTime 100 \r"), 0);
    EXPECT_EQ(Settings().GetAutoSaveTime(), 60000);
}

TEST_F(SetupState, AValueSetToWhatItIsReportsNothing)
{
    // Puts the channel at a known 5, so that the same command further down changes nothing.
    EXPECT_EQ(TypeFresh("TransmitChan 5 \r"), 0);
    CountingObserverC observer;
    Settings().AddObserver(&observer);
    // Flushes the change just made, and the reset after it keeps that call out of the count.
    Settings().DispatchChanges();
    observer.calls = 0;

    EXPECT_EQ(TypeFresh("TransmitChan 5 \r"), 0);
    Settings().DispatchChanges();
    EXPECT_EQ(observer.calls, 0);

    EXPECT_EQ(TypeFresh("TransmitChan 6 \r"), 0);
    Settings().DispatchChanges();
    EXPECT_EQ(observer.calls, 1);
    // The observer is a local that dies before the fixture's settings do, so it must be taken off
    // the list first.
    Settings().RemoveObserver(&observer);
}

} // namespace

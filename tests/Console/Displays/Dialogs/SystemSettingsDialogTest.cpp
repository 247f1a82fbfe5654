// The system settings dialog: the fields show the show's values (a shared
// user reads its base user's record), Ok writes only what changed, all five
// timing slots of a changed time, and every bad field is refused by name
// with nothing written.

#include "Common/TrackedMutexC.h"
#include "Console/Displays/Dialogs/DialogSystemSettingsC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps one settings object per test, filled with known values, and collects the refusal texts a
// dialog gives.
class SystemSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "another suite made a plain core application";
        settings.SetNumberOfChannels(512);
        settings.GetDefaultCueTime().SetSlot(3000, -1, 0, false);
        // The beam slot gets a time of its own, so an Ok that rewrote every slot with the 3000
        // shown in the field would be noticed.
        settings.GetDefaultCueTime().SetSlot(7000, -1, PartTimingC::SLOT_BEAM, false);
        settings.SetAutoMark(false);
        // The values go into the record of user 1, while Open uses user 101 by default. The fields
        // can match only if the dialog reads the base user's record.
        user = settings.FindUserSettings(1, true);
        user->GetSneakTime().SetSlot(2000, -1, 0, false);
        user->GetGoToCueTime().SetSlot(1000, -1, 0, false);
        user->SetCueOnlyMode(true);
        user->SetAutoPlaybackOnRecord(false);
        settings.SetModes(true, false);
        // Clears the changes made during setup. HasPendingChanges in the tests then reports only
        // what the dialog did.
        settings.DispatchChanges();
    }

    // Opens the dialog on the fixture's settings and shows it. The source's callbacks and lock
    // point into the fixture, so the dialog must not outlive the test.
    std::unique_ptr<DialogSystemSettingsC> Open(int userNumber = 101)
    {
        SystemSettingsSourceC source;
        source.settings = [this] { return &settings; };
        source.user = userNumber;
        source.lock = &lock;
        // Takes the place of a message shown to the user: the text is collected and the test runs
        // on without waiting.
        source.refuse = [this](QWidget*, const QString& text) { refusals.append(text); };
        auto dialog = std::make_unique<DialogSystemSettingsC>(nullptr, std::move(source));
        dialog->show();
        return dialog;
    }

    // Looks a field up by its object name, so these names must stay in step with the dialog. An
    // unknown name gives null, which the callers do not check for.
    static QLineEdit* Edit(QDialog& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name); }
    static QComboBox* Combo(QDialog& dialog, const char* name) { return dialog.findChild<QComboBox*>(name); }
    // Slots are numbered from 1 here, up to and including SLOT_COUNT.
    static int SlotTime(const PartTimingC& timing, int slot) { return timing.GetSlot(slot)->GetTime(); }

    SystemSettingsC settings;
    // Points at the record obtained from settings. The fixture does not delete it.
    UserSettingsC* user = nullptr;
    TrackedMutexC lock{"Context"};
    QStringList refusals;
};

TEST_F(SystemSettingsDialog, FieldsShowTheShowsValues)
{
    auto dialog = Open(101);
    EXPECT_EQ(dialog->windowTitle(), "System Settings");
    EXPECT_EQ(dialog->size(), QSize(245, 240));
    EXPECT_EQ(Edit(*dialog, "numOfChans")->text(), "512");
    // The slots differ, 7000 for beam against 3000, and the field must show the general time.
    EXPECT_EQ(Edit(*dialog, "defaultCueTime")->text(), "3000");
    EXPECT_EQ(Edit(*dialog, "defaultSneakTime")->text(), "2000");
    EXPECT_EQ(Edit(*dialog, "defaultGoToCueTime")->text(), "1000");
    EXPECT_EQ(Combo(*dialog, "cueOnlyMode")->currentIndex(), DialogSystemSettingsC::INDEX_ENABLED);
    EXPECT_EQ(Combo(*dialog, "autoPlaybackOnRecord")->currentIndex(), DialogSystemSettingsC::INDEX_DISABLED);
    EXPECT_EQ(Combo(*dialog, "autoMark")->currentIndex(), DialogSystemSettingsC::INDEX_DISABLED);
    EXPECT_EQ(Combo(*dialog, "autoMark")->itemText(1), "Disabled");
    SaveGalleryShot(*dialog, QStringLiteral("dialog-system-settings.png"));
}

TEST_F(SystemSettingsDialog, OkWithNothingChangedMarksNothing)
{
    auto dialog = Open();
    // Setting the value already shown must not count as a change. What matters is the value, not
    // that the field was touched.
    Edit(*dialog, "numOfChans")->setText(QStringLiteral("512"));
    Combo(*dialog, "autoMark")->setCurrentIndex(DialogSystemSettingsC::INDEX_DISABLED);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // An Ok that wrote equal values back would be caught here if it marked the settings as
    // changed.
    EXPECT_FALSE(settings.HasPendingChanges());
    // Untouched times keep their slots' own values.
    EXPECT_EQ(SlotTime(settings.GetDefaultCueTime(), PartTimingC::SLOT_BEAM), 7000);
}

TEST_F(SystemSettingsDialog, OkWritesChangedFields)
{
    auto dialog = Open();
    Edit(*dialog, "numOfChans")->setText(QStringLiteral("1000"));
    Edit(*dialog, "defaultCueTime")->setText(QStringLiteral("5"));
    // Zero is a valid time, unlike an empty field or a negative entry.
    Edit(*dialog, "defaultSneakTime")->setText(QStringLiteral("0"));
    Combo(*dialog, "cueOnlyMode")->setCurrentIndex(DialogSystemSettingsC::INDEX_DISABLED);
    Combo(*dialog, "autoMark")->setCurrentIndex(DialogSystemSettingsC::INDEX_ENABLED);
    dialog->accept();
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join('|').toStdString();
    EXPECT_EQ(settings.GetNumberOfChannels(), 1000);
    // A changed time replaces every slot, so the beam slot's own 7000 is gone as well.
    for (int slot = 1; slot <= PartTimingC::SLOT_COUNT; ++slot)
        EXPECT_EQ(SlotTime(settings.GetDefaultCueTime(), slot), 5) << slot;
    EXPECT_EQ(SlotTime(user->GetSneakTime(), 1), 0);
    // The go-to-cue time and the auto playback choice were left alone and must keep their values
    // from SetUp.
    EXPECT_EQ(SlotTime(user->GetGoToCueTime(), 1), 1000);
    EXPECT_FALSE(user->GetCueOnlyMode());
    EXPECT_FALSE(user->GetAutoPlaybackOnRecord());
    EXPECT_TRUE(settings.GetAutoMark());
    EXPECT_TRUE(settings.HasPendingChanges());
    // The unnamed dialog lives until the end of this statement, so its field can still be read.
    // Opening anew shows that the written value is read back.
    EXPECT_EQ(Edit(*Open(), "defaultCueTime")->text(), "5");
}

TEST_F(SystemSettingsDialog, BadFieldsAreRefusedByName)
{
    struct CaseC {
        const char* field;
        const char* text;
        const char* label;
    };
    // The entries cover empty and non-numeric text, both sides of the channel range, a negative
    // time, a number too large for a 32-bit int, and a fraction.
    const CaseC cases[] = {
        {"numOfChans", "", "Number of Channels"},
        {"numOfChans", "abc", "Number of Channels"},
        {"numOfChans", "0", "Number of Channels"},
        {"numOfChans", "5001", "Number of Channels"},
        {"defaultCueTime", "-5", "Default Cue Time"},
        {"defaultSneakTime", "99999999999", "Default Sneak Time"},
        {"defaultGoToCueTime", "1.5", "Default Go To Cue Time"},
        {"defaultGoToCueTime", "", "Default Go To Cue Time"},
    };
    for (const CaseC& test : cases) {
        refusals.clear();
        auto dialog = Open();
        // A good change goes along with every bad field. It must be held back too, which shows
        // that all fields are checked before anything is written.
        Combo(*dialog, "autoMark")->setCurrentIndex(DialogSystemSettingsC::INDEX_ENABLED);
        Edit(*dialog, test.field)->setText(QString::fromLatin1(test.text));
        dialog->accept();
        // Exactly one refusal per Ok, and its text starts with the name of the bad field.
        ASSERT_EQ(refusals.size(), 1) << test.text;
        EXPECT_TRUE(refusals.front().startsWith(QString::fromLatin1(test.label))) << refusals.front().toStdString();
        // After a refusal the dialog stays open, so the user can correct the entry.
        EXPECT_TRUE(dialog->isVisible()) << test.text;
        EXPECT_FALSE(settings.GetAutoMark()) << test.text;
        EXPECT_EQ(settings.GetNumberOfChannels(), 512);
        // Because nothing was written or marked, the next case starts from the same settings.
        EXPECT_FALSE(settings.HasPendingChanges()) << test.text;
    }
}

TEST_F(SystemSettingsDialog, ANegativeValueShownPassesUnchanged)
{
    // A stored time can be negative although typing one is refused, as with -5 above. Ok must let
    // the value through when the field still shows what was loaded.
    user->GetSneakTime().SetSlot(-3, -1, 0, false);
    // Clears the change just made, so the dialog opens on settings with nothing pending.
    settings.DispatchChanges();
    auto dialog = Open();
    EXPECT_EQ(Edit(*dialog, "defaultSneakTime")->text(), "-3");
    dialog->accept();
    EXPECT_TRUE(refusals.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace

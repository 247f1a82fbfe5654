// The fader page configuration dialog over a fake page store: opening,
// typing numbers, the question before edits are lost and its two answers,
// the ranges checked on OK, paging round the 30 pages, entries in other
// capitals, and the "none" columns that stay none.

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Common/TrackedMutexC.h"
#include "Console/Displays/Dialogs/DialogSliderConfigurationC.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A key pressed on the dialog, as the keyboard would send it.
void PressKey(QWidget& widget, int key)
{
    // No text goes with the event, so the digits are recognised by key code alone.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

using Dialog = DialogSliderConfigurationC;

// The lock is held (by the test's thread): another thread cannot take it.
bool IsHeld(TrackedMutexC& lock)
{
    bool taken = false;
    // The attempt is made from a second thread because the test's own thread may be the holder. If
    // the probe gets the lock it gives it back, so the check leaves the lock as it was.
    std::thread probe([&lock, &taken] {
        taken = lock.TryLockUnrecorded();
        if (taken)
            lock.UnlockUnrecorded();
    });
    // Waiting for the probe to end comes before reading taken, which would otherwise be a data
    // race.
    probe.join();
    return !taken;
}

// Pages live in a map keyed by page and fader, both counted from 0. Writes go into the same map,
// so a dialog opened later on the same store reads what an earlier one saved.
class FakePageStoreC : public ISliderPageStoreC {
public:
    void Read(int page, int fader, QString& type, QString& target) const override
    {
        const auto it = entries.find({page, fader});
        // An entry the test did not set falls back to the base class's reading, which is how pages
        // other than the first are answered until something is written there.
        if (it == entries.end()) {
            ISliderPageStoreC::Read(page, fader, type, target);
            return;
        }
        type = it->second.first;
        target = it->second.second;
    }
    TrackedMutexC* Lock() const override { return &lock; }
    void Write(int page, int fader, const QString& type, const QString& target) override
    {
        // One write without the lock turns this false for good. It starts as true, so it says
        // something only together with a check that writes took place.
        heldWhileWriting = heldWhileWriting && IsHeld(lock);
        // The form is "page/fader type target". An empty target leaves a space at the end, as in
        // "0/5 none ".
        writes.push_back(std::to_string(page) + "/" + std::to_string(fader) + " " + type.toStdString() + " " +
                         target.toStdString());
        entries[{page, fader}] = {type, target};
    }
    void MoveMotorFaders() override { ++motorMoves; }
    void NotifyPagesChanged() override { ++notifies; }
    void ShowMessage(const QString& text) override { message = text; }

    std::map<std::pair<int, int>, std::pair<QString, QString>> entries;
    // Mutable because Lock is const but hands out a pointer through which the lock can be changed.
    mutable TrackedMutexC lock{"test context"};
    std::vector<std::string> writes;
    bool heldWhileWriting = true;
    int motorMoves = 0;
    int notifies = 0;
    QString message;
};

class SliderConfigurationDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        store = std::make_shared<FakePageStoreC>();
        // Page 0 starts with playbacks 1 to 10 on columns 0 to 9, so a column's target is its
        // index plus one unless a test changes it.
        for (int k = 0; k < Dialog::COLUMNS; ++k)
            store->entries[{0, k}] = {QStringLiteral("playback"), QString::number(k + 1)};
    }

    // Takes digits only. Qt's digit key codes are consecutive, so '5' becomes Qt::Key_0 + 5.
    static void Type(Dialog& dialog, const char* keys)
    {
        for (const char* key = keys; *key != '\0'; ++key)
            PressKey(dialog, Qt::Key_0 + (*key - '0'));
    }
    // Emits the button's pressed signal directly, so no mouse event or visible dialog is needed.
    static void Choose(Dialog& dialog, int kind, int column) { Q_EMIT dialog.KindButton(kind, column).pressed(); }

    std::shared_ptr<FakePageStoreC> store;
};

TEST_F(SliderConfigurationDialogTest, OpensOnPageOneWithColumnOneSelected)
{
    Dialog dialog(nullptr, store);
    // Pages and columns count from 0 in the code; the numbers shown to the user count from 1.
    EXPECT_EQ(dialog.Page(), 0);
    EXPECT_EQ(dialog.SelectedColumn(), 0);
    EXPECT_TRUE(dialog.MapButton(0).IsSelected());
    EXPECT_FALSE(dialog.IsConfirming());
    EXPECT_TRUE(dialog.OkButton().isHidden());
    EXPECT_EQ(dialog.CancelButton().Text(), "Close");
    EXPECT_TRUE(dialog.KindButton(Dialog::KIND_PLAYBACK, 0).IsSelected());
    EXPECT_EQ(dialog.MapButton(3).BottomText(), "4");
    EXPECT_EQ(dialog.MapButton(3).UpperText(), "Mapped To");
}

TEST_F(SliderConfigurationDialogTest, TypedDigitsMakeTheNumber)
{
    Dialog dialog(nullptr, store);
    Type(dialog, "405");
    // Column 0 was loaded with 1, so the first digit starts a new number and is not appended to
    // the loaded one.
    EXPECT_EQ(dialog.Target(0), 405);
    Type(dialog, "6");
    EXPECT_EQ(dialog.Target(0), 405) << "a fourth digit is ignored";
    PressKey(dialog, Qt::Key_Backspace);
    PressKey(dialog, Qt::Key_Backspace);
    // Backspace takes the last digit each time: 405, 40, 4.
    EXPECT_EQ(dialog.Target(0), 4);
    EXPECT_EQ(dialog.MapButton(0).BottomText(), "4");
    PressKey(dialog, Qt::Key_Right);
    EXPECT_EQ(dialog.SelectedColumn(), 1);
    Type(dialog, "07");
    EXPECT_EQ(dialog.Target(1), 7) << "no leading zero";
    PressKey(dialog, Qt::Key_Left);
    PressKey(dialog, Qt::Key_Left);
    // From column 1 two steps left go to 0 and then round to the last column, 9.
    EXPECT_EQ(dialog.SelectedColumn(), 9);
}

TEST_F(SliderConfigurationDialogTest, NumbersOutOfRangeAreReportedAndNothingIsSaved)
{
    struct Case {
        int kind;
        const char* digits;
        const char* message;
    } cases[] = {{Dialog::KIND_PLAYBACK, "31", "Invalid map for slider 3. Please enter a value between 1 and 30."},
                 {Dialog::KIND_GRANDMASTER, "4", "Invalid map for slider 3. Please enter a value between 1 and 3."},
                 {Dialog::KIND_SUBMASTER, "301",
                  "Invalid map for slider 3. Please enter a value between 1 and 300."}};
    // Each number lies just past the limit of its kind. Nothing gets saved, so every round opens
    // on the same page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        Dialog dialog(nullptr, store);
        PressKey(dialog, Qt::Key_Right);
        // Two steps right select column 2, where the digits go. The message counts from 1 and
        // calls it slider 3.
        PressKey(dialog, Qt::Key_Right);
        Choose(dialog, c.kind, 2);
        Type(dialog, c.digits);
        dialog.Ok();
        EXPECT_TRUE(dialog.IsConfirming());
        EXPECT_FALSE(dialog.OkButton().isHidden());
        EXPECT_EQ(dialog.CancelButton().Text(), "Cancel");
        EXPECT_EQ(store->message, "Do you want to save changes to the current page? OK/Cancel");
        // The first Ok only raises the question. The second one answers it, and the ranges are
        // checked then.
        dialog.Ok();
        EXPECT_EQ(store->message, c.message);
        EXPECT_FALSE(dialog.IsConfirming());
        EXPECT_TRUE(dialog.OkButton().isHidden());
        // Columns 0 and 1 hold good numbers and come before the bad one, yet they are not written
        // either: the whole page is checked before the first write.
        EXPECT_TRUE(store->writes.empty());
        EXPECT_EQ(dialog.Page(), 0);
        EXPECT_EQ(dialog.Target(2), QString::fromLatin1(c.digits).toInt()) << "the edits stay";
    }
}

TEST_F(SliderConfigurationDialogTest, PagingAsksBeforeEditsAreLost)
{
    Dialog dialog(nullptr, store);
    dialog.PageUp();
    EXPECT_EQ(dialog.Page(), 1) << "no edits: no question";
    dialog.PageDown();
    EXPECT_EQ(dialog.Page(), 0);

    Choose(dialog, Dialog::KIND_SUBMASTER, 4);
    dialog.PageUp();
    EXPECT_TRUE(dialog.IsConfirming());
    EXPECT_EQ(dialog.Page(), 0);
    Type(dialog, "9");
    EXPECT_EQ(dialog.Target(0), 1) << "digits are ignored while the question is up";
    dialog.Cancel();
    EXPECT_FALSE(dialog.IsConfirming());
    EXPECT_EQ(dialog.Page(), 1) << "Cancel drops the edits and moves on";
    EXPECT_TRUE(store->writes.empty());
    // Answering the question also clears its text from the message line.
    EXPECT_EQ(store->message, QString());

    dialog.PageDown();
    EXPECT_EQ(dialog.Page(), 0);
    // Page 0 is read from the store again, so the dropped kind is back to playback.
    EXPECT_EQ(dialog.Kind(4), Dialog::KIND_PLAYBACK);
    Choose(dialog, Dialog::KIND_SUBMASTER, 4);
    PressKey(dialog, Qt::Key_Down); // the next page
    ASSERT_TRUE(dialog.IsConfirming());
    dialog.Ok();
    EXPECT_EQ(dialog.Page(), 1) << "OK saves and moves on";
    // A save writes all ten columns, not just the edited one.
    ASSERT_EQ(store->writes.size(), 10u);
    // Only the kind was changed, so column 4 keeps its target 5.
    EXPECT_EQ(store->writes[4], "0/4 submaster 5");
    EXPECT_EQ(store->writes[0], "0/0 playback 1");
    EXPECT_TRUE(store->heldWhileWriting) << "the page is written under the context lock";
    // The faders are moved and the change is announced once for the whole page, not once per
    // column.
    EXPECT_EQ(store->motorMoves, 1);
    EXPECT_EQ(store->notifies, 1);
}

TEST_F(SliderConfigurationDialogTest, PagesWrapRound)
{
    Dialog dialog(nullptr, store);
    dialog.PageDown();
    EXPECT_EQ(dialog.Page(), 29);
    dialog.PageUp();
    EXPECT_EQ(dialog.Page(), 0);
    // The arrow keys run opposite to the method names: Key_Up goes to the lower page number, while
    // PageUp goes to the higher one.
    PressKey(dialog, Qt::Key_Up); // the previous page
    EXPECT_EQ(dialog.Page(), 29);
}

TEST_F(SliderConfigurationDialogTest, CloseWithoutEditsAtOnceWithEditsAfterTheQuestion)
{
    {
        Dialog dialog(nullptr, store);
        dialog.Cancel();
        // Closing an unedited dialog through Cancel still ends with Accepted, so the result does
        // not tell whether anything was saved.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    Dialog dialog(nullptr, store);
    Choose(dialog, Dialog::KIND_GRANDMASTER, 0);
    // Escape takes the same way as Cancel and raises the question when there are edits.
    PressKey(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.IsConfirming());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The second Cancel answers the question: the edits are dropped and the close that was held up
    // goes through.
    dialog.Cancel();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(store->writes.empty());
}

TEST_F(SliderConfigurationDialogTest, TypeNamesInOtherCapitalsLoadButAreSavedInLowerCase)
{
    store->entries[{0, 0}] = {QStringLiteral("Playback"), QStringLiteral("3")};
    store->entries[{0, 1}] = {QStringLiteral("GRANDMASTER"), QStringLiteral("2")};
    Dialog dialog(nullptr, store);
    EXPECT_EQ(dialog.Kind(0), Dialog::KIND_PLAYBACK);
    EXPECT_EQ(dialog.Kind(1), Dialog::KIND_GRANDMASTER);
    dialog.PageUp();
    // No column was edited. Kinds are recognised whatever their capitals, but the check for
    // changes compares the written names, so "Playback" against "playback" counts as a change.
    ASSERT_TRUE(dialog.IsConfirming()) << "the names differ from the stored ones";
    dialog.Ok();
    ASSERT_EQ(store->writes.size(), 10u);
    EXPECT_EQ(store->writes[0], "0/0 playback 3");
    EXPECT_EQ(store->writes[1], "0/1 grandmaster 2");
}

TEST_F(SliderConfigurationDialogTest, UnassignedColumnsStayNoneUntilAKindIsChosen)
{
    // Two forms of an unassigned column: one with target "0" and one with an empty target. Both
    // must load as none and not count as edits.
    store->entries[{0, 5}] = {QStringLiteral("none"), QStringLiteral("0")};
    store->entries[{0, 6}] = {QStringLiteral("none"), QString()};
    Dialog dialog(nullptr, store);
    EXPECT_EQ(dialog.Kind(5), Dialog::KIND_NONE);
    for (int kind : {Dialog::KIND_SUBMASTER, Dialog::KIND_PLAYBACK, Dialog::KIND_GRANDMASTER})
        EXPECT_FALSE(dialog.KindButton(kind, 5).IsSelected());
    dialog.PageUp();
    EXPECT_EQ(dialog.Page(), 1) << "an untouched page with none columns is unchanged";
    dialog.PageDown();

    // Column 0 is a playback already, so the real edit is the number 12 typed next.
    Choose(dialog, Dialog::KIND_PLAYBACK, 0); // an edit elsewhere on the page
    Type(dialog, "12");
    dialog.Ok();
    // The first Ok asks, the second saves and closes the dialog.
    dialog.Ok();
    ASSERT_EQ(store->writes.size(), 10u) << store->message.toStdString();
    EXPECT_EQ(store->writes[0], "0/0 playback 12");
    // Saving the page writes both none columns with an empty target, so the stored "0" is not
    // kept.
    EXPECT_EQ(store->writes[5], "0/5 none ");
    EXPECT_EQ(store->writes[6], "0/6 none ");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A new dialog reads the page just saved. Choosing a kind is what takes a column out of none.
    Dialog again(nullptr, store);
    Choose(again, Dialog::KIND_SUBMASTER, 5);
    EXPECT_EQ(again.Kind(5), Dialog::KIND_SUBMASTER);
    EXPECT_TRUE(again.KindButton(Dialog::KIND_SUBMASTER, 5).IsSelected());
}

} // namespace

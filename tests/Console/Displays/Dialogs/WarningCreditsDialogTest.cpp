// The start-up notice (border, heading and body by release type, its keys
// and button) and the credits (their lines, the pause, the scroll to the
// sheet's end, the stop on hiding), and the input processor's dialogs.

#include "Console/Displays/Base/CreditLines.h"
#include "Console/Displays/Dialogs/ConsoleDialogsC.h"
#include "Console/Displays/Dialogs/DialogCreditsC.h"
#include "Console/Displays/Dialogs/DialogWarningMessageC.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// The dialogs are widgets and need a QApplication, so the tests are skipped when the process has
// another kind of application object.
class WarningCreditsDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "another suite made a plain core application";
    }
    // Sends a press without its release. Delivery is synchronous, so visibility and result can be
    // checked straight afterwards.
    static void Press(QDialog& dialog, int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &event);
    }
};

// The version text is fixed because the body check looks for exactly this string between blank
// lines.
WarningFactsC Facts(int releaseType, bool networking)
{
    WarningFactsC facts;
    facts.releaseType = releaseType;
    facts.versionText = QStringLiteral("1.2.0.3.0.41");
    facts.networking = networking;
    return facts;
}

TEST_F(WarningCreditsDialogs, WarningBorderAndTextsFollowTheReleaseType)
{
    struct CaseC {
        int releaseType;
        bool networking;
        QColor border;
        const char* heading;
        const char* network;
        const char* shot;
    };
    const CaseC cases[] = {
        {0, true, QColor(180, 0, 0), "INTERNAL USE ONLY", "Networking ON", "dialog-warning-internal.png"},
        {3, false, QColor(0, 128, 0), "Beta Software", "Networking OFF", "dialog-warning-beta.png"},
    };
    for (const CaseC& test : cases) {
        DialogWarningMessageC dialog(nullptr, Facts(test.releaseType, test.networking), [] { return false; });
        dialog.resize(400, 300);
        dialog.show();
        // Lets the events that showing the dialog has posted run before the picture is taken.
        QCoreApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        // Samples the left edge at half height and the bottom edge at x = 200, one pixel for each
        // border line.
        for (int line = 0; line < DialogWarningMessageC::BORDER_LINES; ++line) {
            EXPECT_EQ(shot.pixelColor(line, 150), test.border) << line;
            EXPECT_EQ(shot.pixelColor(200, shot.height() - 1 - line), test.border) << line;
        }
        // The first pixel past the border must differ, which fixes the left border's thickness
        // from the inside as well.
        EXPECT_NE(shot.pixelColor(DialogWarningMessageC::BORDER_LINES, 150), test.border);
        EXPECT_EQ(dialog.HeadingText(), test.heading);
        const QString body = dialog.BodyText();
        EXPECT_TRUE(body.contains("\n\nVersion: 1.2.0.3.0.41\n\n")) << body.toStdString();
        EXPECT_TRUE(body.endsWith(test.network)) << body.toStdString();
        // The right edge is the inclusive coordinate 399, so the button starts at 399 / 2 - 50 =
        // 149 after integer division, and at 299 - 60 = 239 from the top.
        EXPECT_EQ(dialog.Button().x(), (0 + 399) / 2 - 50);
        EXPECT_EQ(dialog.Button().y(), 299 - 60);
        SaveGalleryShot(dialog, QString::fromLatin1(test.shot));
    }
}

TEST_F(WarningCreditsDialogs, WarningKeysAndButton)
{
    bool scrollLock = false;
    // The dialog asks for the scroll lock when a key arrives, not at construction, so changing the
    // captured variable later takes effect.
    DialogWarningMessageC dialog(nullptr, Facts(0, false), [&scrollLock] { return scrollLock; });
    dialog.show();
    // Without scroll lock F6 leaves the notice open; with it, the same key accepts.
    Press(dialog, Qt::Key_F6);
    EXPECT_TRUE(dialog.isVisible());
    scrollLock = true;
    Press(dialog, Qt::Key_F6);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    dialog.show();
    Press(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    dialog.show();
    // The previous result was Accepted, so Rejected here must come from this close.
    dialog.DoClose();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(WarningCreditsDialogs, CreditsHaveHeadingsAfterEmptyLines)
{
    // The loop below indexes the line table up to this count, so a different count ends the test
    // first.
    ASSERT_EQ(CREDIT_LINE_COUNT, 59);
    EXPECT_TRUE(DialogCreditsC::IsHeading(0));
    for (int line = 1; line < CREDIT_LINE_COUNT; ++line)
        EXPECT_EQ(DialogCreditsC::IsHeading(line), CREDIT_LINES[line - 1][0] == '\0') << line;
    DialogCreditsC dialog(nullptr, [] { return false; });
    const QImage sheet = dialog.Sheet().toImage();
    EXPECT_EQ(sheet.size(), QSize(350, 1500));
    EXPECT_EQ(sheet.pixelColor(349, 1499), QColor(15, 25, 35));
}

TEST_F(WarningCreditsDialogs, CreditsPauseThenScrollToTheEnd)
{
    DialogCreditsC dialog(nullptr, [] { return false; });
    dialog.resize(350, 400);
    dialog.show();
    ASSERT_TRUE(dialog.IsRunning());
    // The pause uses up exactly PAUSE_TICKS ticks with the offset at 0; the tick after it makes
    // the first step of 2.
    for (int tick = 0; tick < DialogCreditsC::PAUSE_TICKS; ++tick)
        dialog.Tick();
    EXPECT_EQ(dialog.Offset(), 0);
    dialog.Tick();
    EXPECT_EQ(dialog.Offset(), 2);
    // A view of 400 rows reaches the sheet's last row, 1499, at offset 1499 - 399 = 1100. The
    // scroll stops once it has passed that, by at most one step of 2.
    const int last = 1499 - (400 - 1);
    int ticks = 1;
    // The tick limit keeps a scroll that fails to stop from hanging the test. At 2 a tick, offset
    // 1102 takes 551 ticks, well below 1000.
    while (dialog.IsRunning() && ticks < 1000) {
        dialog.Tick();
        ++ticks;
    }
    EXPECT_FALSE(dialog.IsRunning());
    EXPECT_GT(dialog.Offset(), last);
    EXPECT_LE(dialog.Offset(), last + 2);
    SaveGalleryShot(dialog, QStringLiteral("dialog-credits.png"));

    // Hiding both stops the scroll and rewinds it, so the next showing starts from the top.
    // Closing with Return stops it too.
    dialog.hide();
    EXPECT_EQ(dialog.Offset(), 0);
    EXPECT_FALSE(dialog.IsRunning());
    dialog.show();
    EXPECT_TRUE(dialog.IsRunning());
    Press(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsRunning());
}

TEST_F(WarningCreditsDialogs, TallCreditsStopRightAfterThePause)
{
    DialogCreditsC dialog(nullptr, [] { return false; });
    // The view is taller than the 1500-row sheet, so the end offset is 1499 - 1599 = -100 and is
    // already passed at 0. The pause still runs in full before the stop.
    dialog.resize(350, 1600);
    dialog.show();
    for (int tick = 0; tick < DialogCreditsC::PAUSE_TICKS; ++tick)
        dialog.Tick();
    EXPECT_TRUE(dialog.IsRunning());
    dialog.Tick();
    EXPECT_FALSE(dialog.IsRunning());
}

TEST_F(WarningCreditsDialogs, DialogsRunInModalModeOverTheCia)
{
    std::vector<std::string> calls;
    ConsoleDialogsServicesC services;
    services.ciaRect = [] { return QRect(10, 20, 400, 300); };
    services.modal = [&calls](bool on) { calls.push_back(on ? "modal on" : "modal off"); };
    // Stands in for the modal loop: it notes the dialog's class and width and returns at once. The
    // width must be the 400 of the rectangle supplied above.
    services.exec = [&calls](QDialog& dialog) {
        calls.push_back(dialog.metaObject()->className());
        calls.push_back(std::to_string(dialog.width()));
        return 0;
    };
    ConsoleDialogsC dialogs(services);
    dialogs.RunCredits();
    // A final release shows no notice and does not touch modal mode, so this call leaves no entry
    // in the expected list.
    dialogs.RunStartupWarning(Facts(WarningFactsC::RELEASE_FINAL, true));
    dialogs.RunStartupWarning(Facts(3, true));
    const std::vector<std::string> expected = {"modal on",  "DialogCreditsC",        "400", "modal off",
                                               "modal on",  "DialogWarningMessageC", "400", "modal off"};
    EXPECT_EQ(calls, expected);
}

// The key that closes a dialog (Return accepting a name) is released over
// the console after the dialog has gone: the release must not reach the
// console, where it would be the console key's release (Enter runs the
// command line). A key pressed afterwards is the console's again.
TEST_F(WarningCreditsDialogs, KeysPressedIntoADialogAreNotReleasedOntoTheConsole)
{
    // Plays the console window and keeps the key releases that reach it.
    class ReleasesC : public QWidget {
    public:
        std::vector<int> released;

    protected:
        void keyReleaseEvent(QKeyEvent* event) override { released.push_back(event->key()); }
    } console;
    const auto send = [](QWidget& to, QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&to, &event);
    };
    ConsoleDialogsServicesC services;
    // Plays a user inside the dialog: A is pressed and released there, while Return is pressed and
    // still held when the dialog returns.
    services.exec = [&](QDialog& dialog) {
        send(dialog, QEvent::KeyPress, Qt::Key_A);
        send(dialog, QEvent::KeyRelease, Qt::Key_A);    // typed into the dialog
        send(dialog, QEvent::KeyPress, Qt::Key_Return); // closes it
        return static_cast<int>(QDialog::Accepted);
    };
    ConsoleDialogsC dialogs(services);
    std::string entered;
    dialogs.RunEditLabel("Name:", entered);
    send(console, QEvent::KeyRelease, Qt::Key_Return);
    // The message calls front() on the vector, which is fine because it is evaluated just when the
    // check fails, and then the vector has an element.
    EXPECT_TRUE(console.released.empty()) << console.released.front();
    // A new press ends the suppression for Return, so its release arrives. A gets through without
    // a new press, because its release was already seen inside the dialog.
    send(console, QEvent::KeyPress, Qt::Key_Return);
    send(console, QEvent::KeyRelease, Qt::Key_Return);
    send(console, QEvent::KeyRelease, Qt::Key_A);
    EXPECT_EQ(console.released, (std::vector<int>{Qt::Key_Return, Qt::Key_A}));
}

} // namespace

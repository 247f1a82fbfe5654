// Home: the arrow keys over the two columns, the shutdown question with
// "No" focused, and the mode buttons locked while the console runs.

#include "tests/XPE/Qel_Launch/ShellFixture.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Bye.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/Home.h"

#include <QStackedWidget>
#include <QTimer>

namespace {

// Drives the Home page inside a shown shell window with synthetic keys and clicks, then reads back
// the focus, the current page, the stored start mode and the recorded exit requests. SetUp builds
// the window before each test and leaves the page in a shared pointer. A test that opens the
// shutdown question must arm the answer first, because the dialog runs modally and the answer has
// to come from a timer inside its event loop.
class HomePage : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ShowWindow();
        window->ShowHome();
        home = window->HomePage();
    }

    void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // Answers the next modal dialog, once it runs, with the key on its
    // focused button (or a click on "Yes").
    void AnswerNextDialog(Qt::Key key, bool clickYes = false)
    {
        // As a child of the page, the timer goes away with it even if no dialog ever appears.
        auto* watch = new QTimer(home);
        watch->setInterval(5);
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, key, clickYes] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // Until a shown dialog is the active modal widget, the timer keeps running and looks
            // again 5 ms later.
            if (dialog == nullptr || !dialog->isVisible())
                return;
            // Stopped before the answer is sent, so that no later tick can answer a second time;
            // deleteLater because this code runs in the timer's own signal.
            watch->stop();
            watch->deleteLater();
            // The dialog's focus widget: what keys reach once it is active.
            auto* focused = qobject_cast<Button*>(dialog->focusWidget());
            // "(none)" keeps a dialog without a focused button apart from one not answered yet,
            // for which the string stays empty.
            answeredFocus = focused != nullptr ? focused->text() : QString("(none)");
            if (clickYes) {
                for (Button* button : dialog->findChildren<Button*>()) {
                    if (button->text() == "Yes")
                        button->click();
                }
            } else {
                QTest::keyClick(dialog->focusWidget(), key);
            }
        });
        watch->start();
    }

    Home* home = nullptr;
    QString answeredFocus;
};

TEST_F(HomePage, ArrowKeysWalkTheTwoColumnsAndStopAtTheEdges)
{
    struct StepC {
        int from; // -1: no button focused
        Qt::Key key;
        int to;
    };
    // The left column is MASTER, CLIENT, OFFLINE from the top. SETTINGS stands beside CLIENT and
    // SHUTDOWN beside OFFLINE, so Right from OFFLINE lands on SHUTDOWN. With no button focused,
    // Left and Down both go to MASTER.
    const StepC steps[] = {
        {Home::MASTER, Qt::Key_Down, Home::CLIENT},
        {Home::CLIENT, Qt::Key_Down, Home::OFFLINE},
        {Home::OFFLINE, Qt::Key_Down, Home::OFFLINE},
        {Home::OFFLINE, Qt::Key_Right, Home::SHUTDOWN},
        {Home::BACKUP, Qt::Key_Right, Home::BACKUP},
        {Home::SETTINGS, Qt::Key_Left, Home::CLIENT},
        {Home::MASTER, Qt::Key_Up, Home::MASTER},
        {Home::SHUTDOWN, Qt::Key_Up, Home::SETTINGS},
        {-1, Qt::Key_Left, Home::MASTER},
        {-1, Qt::Key_Down, Home::MASTER},
    };
    for (const StepC& step : steps) {
        if (step.from >= 0) {
            home->ButtonAt(step.from)->setFocus(Qt::TabFocusReason);
        } else {
            home->setFocus(Qt::TabFocusReason);
        }
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(home->FocusIndex(), step.to) << "from " << step.from << " key " << step.key;
    }
}

TEST_F(HomePage, ReturnOnTheShutdownQuestionPowersNothingOff)
{
    home->ButtonAt(Home::SHUTDOWN)->setFocus(Qt::TabFocusReason);
    AnswerNextDialog(Qt::Key_Return);
    Press(Qt::Key_Return);
    // The key press clicks after its visible 100 ms press; the dialog then runs.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !answeredFocus.isEmpty(); }));
    // The focus text is stored before the key is sent, so the first wait can end with the dialog
    // still open; the checks below need it closed.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(answeredFocus, "No");
    EXPECT_TRUE(launch.plain.ExitRequests().empty());
    EXPECT_EQ(window->Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
}

TEST_F(HomePage, YesShowsPoweringOffAndAsksForPowerOff)
{
    AnswerNextDialog(Qt::Key_unknown, true);
    // Returns only once the dialog is answered, so the results can be checked without waiting.
    home->shutdown();
    EXPECT_EQ(window->Pages()->currentIndex(), VekShellWindow::PAGE_BYE);
    EXPECT_EQ(window->ByePage()->Text(), "Powering Off...");
    EXPECT_EQ(launch.plain.ExitRequests(), std::vector<int>{8});
}

TEST_F(HomePage, WhileTheConsoleRunsOnlySettingsAndShutdownWork)
{
    window->SetVekRunning(true);
    // Relies on the button order: the mode buttons are numbered below SETTINGS.
    for (int i = 0; i < Home::BUTTON_COUNT; ++i)
        EXPECT_EQ(home->ButtonAt(i)->isEnabled(), i >= Home::SETTINGS) << i;
    window->SetVekRunning(false);
    for (int i = 0; i < Home::BUTTON_COUNT; ++i)
        EXPECT_TRUE(home->ButtonAt(i)->isEnabled()) << i;
}

TEST_F(HomePage, AModeButtonStoresTheModeAndMarksIt)
{
    struct CaseC {
        int button;
        int storedMode;
    };
    for (const CaseC c :
         {CaseC{Home::CLIENT, VekShellWindow::MODE_CLIENT}, CaseC{Home::OFFLINE, VekShellWindow::MODE_OFFLINE},
          CaseC{Home::BACKUP, VekShellWindow::MODE_BACKUP}, CaseC{Home::MASTER, VekShellWindow::MODE_MASTER}}) {
        home->ButtonAt(c.button)->click();
        EXPECT_EQ(settings.GetStartMode(), c.storedMode);
        for (int i = 0; i < Home::BUTTON_COUNT; ++i)
            EXPECT_EQ(home->ButtonAt(i)->m_Highlighted, i == c.button) << c.button << " " << i;
    }
    // 6 matches no mode button, so every highlight is cleared.
    home->MarkMode(6);
    for (int i = 0; i < Home::BUTTON_COUNT; ++i)
        EXPECT_FALSE(home->ButtonAt(i)->m_Highlighted);
    home->ButtonAt(Home::SETTINGS)->click();
    EXPECT_EQ(window->Pages()->currentIndex(), VekShellWindow::PAGE_SETTINGS);
}

} // namespace

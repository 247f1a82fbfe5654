#include "tests/Console/Input/InputProcessorFixture.h"
#include "Console/Workspace/FocusWidgetKeySinkC.h"
#include "Console/Workspace/QtKeyboardModifiersC.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

#include <cstdlib>

// Fontconfig keeps its configuration cache to the end of the process (the
// line edit's font comes from it), and on the xcb platform (tools/screenshots
// runs the workspace gallery) D-Bus keeps its connection data; not leaks of
// ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace {

using P = ConsoleInputProcessorC;

// The input processor on a real widget: a focused line edit in an
// offscreen window.
class KeyboardQt : public InputProcessorFixture {
protected:
    static void SetUpTestSuite()
    {
        EnsureWorkspaceApplication();
        InputProcessorFixture::SetUpTestSuite();
    }

    void SetUp() override
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            GTEST_SKIP() << "needs a QApplication (run this suite on its own)";
        }
        focusSink = &sink;
        InputProcessorFixture::SetUp();
    }

    FocusWidgetKeySinkC sink;
};

TEST_F(KeyboardQt, ModalConsoleKeysTypeIntoTheFocusedLineEdit)
{
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &edit);

    workspace.modal = 1;
    Tap(7);
    Tap(39); // the point
    Tap(5);
    EXPECT_EQ(edit.text(), "7.5");
    Tap(36); // _CLEAR_CMD is Backspace
    EXPECT_EQ(edit.text(), "7.");
    Tap(62); // Go is swallowed
    EXPECT_EQ(edit.text(), "7.");
    EXPECT_TRUE(line->fed.empty()) << "nothing reached the command line";

    // Out of modal mode the same key goes to the command line again.
    workspace.modal = 0;
    Tap(7);
    EXPECT_EQ(edit.text(), "7.");
    EXPECT_EQ(line->fed, std::vector<std::string>{"7"});
}

TEST_F(KeyboardQt, WithoutAFocusWidgetNothingIsTyped)
{
    workspace.modal = 1;
    Tap(7);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(line->fed.empty());
}

TEST(QtKeyboardModifiers, NothingHeldAndScrollLockOffWithoutADisplay)
{
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    QtKeyboardModifiersC modifiers;
    EXPECT_FALSE(modifiers.HasDisplay());
    EXPECT_FALSE(modifiers.IsScrollLockOn());
    if (!saved.isEmpty()) {
        qputenv("DISPLAY", saved);
    }
}

TEST(QtKeyboardModifiers, WithoutAnIndicatorEachScrollLockPressReachingAWindowFlipsTheToggle)
{
    if (!EnsureWorkspaceApplication()) {
        GTEST_SKIP() << "needs a QApplication (run this suite on its own)";
    }
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    QtKeyboardModifiersC modifiers;
    QWindow window;
    QWidget widget;
    struct Row {
        const char* name;
        QObject* target;
        bool autoRepeat;
        bool on; // after the press
    };
    const Row rows[] = {
        {"a press turns it on", &window, false, true},
        {"the key's own repeat changes nothing", &window, true, true},
        {"the copy a widget gets while the press propagates does not count", &widget, false, true},
        {"the next press turns it off", &window, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_ScrollLock, Qt::NoModifier, QString(), row.autoRepeat);
        QCoreApplication::sendEvent(row.target, &press);
        EXPECT_EQ(modifiers.IsScrollLockOn(), row.on);
    }
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&window, &other);
    EXPECT_FALSE(modifiers.IsScrollLockOn()) << "other keys leave it";
    if (!saved.isEmpty()) {
        qputenv("DISPLAY", saved);
    }
}

} // namespace

// The shell's window with its real settings page on an X screen: run by
// QelLaunchXvfb in a child process on a virtual screen with no window
// manager (skipped on any other platform). A question asked on the settings
// page stands in the middle of the page; full-screen pictures of the
// face-panel tab and of the question go into the gallery.

#include "tests/XPE/Qel_Launch/ShellFixture.h"

#include "Platform/KeyboardLayout.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/DravoLabel.h"
#include "XPE/Qel_Launch/Logo.h"
#include "XPE/Qel_Launch/Settings.h"
#include "XPE/Qel_Launch/SettingsPageC.h"
#include "XPE/Qel_Launch/ShellAsk.h"

#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <algorithm>

// After gtest and Qt: Xlib's macros (None, Bool, Status) clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "Support/X/XWindowQueries.h"

namespace {

// Brings up the whole shell window on a live X server and judges it by what that server reports,
// not by Qt's own idea of the geometry. The fixture opens its own connection to the display, and
// OnScreen and ShootScreen ask it for places and pixels. The test shows the window, lets the logo
// and the labels settle, then asks a modal question. That call blocks, so a timer started
// beforehand measures, photographs and rejects the dialog from within its event loop.
constexpr int LIMIT_MS = 60000;
constexpr int POLL_MS = 20;

class ShellOnXScreen : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Gives null when no X server can be reached; the test then skips itself and TearDown has
        // nothing to close.
        display = XOpenDisplay(nullptr);
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        if (display != nullptr)
            XCloseDisplay(display);
    }

    // Where the X server has the native window (x, y, width, height).
    QRect OnScreen(WId id)
    {
        const XWindowQueries::PlaceS place = XWindowQueries::Place(display, static_cast<Window>(id));
        return {place.x, place.y, place.width, place.height};
    }

    // The whole screen as the X server shows it.
    void ShootScreen(const QString& name)
    {
        QCoreApplication::processEvents();
        XSync(display, False);
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(image, nullptr);
        QImage shot(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            // XGetPixel gives no alpha, so the OR makes the pixel opaque: 0x282828 becomes
            // 0xFF282828.
            for (int x = 0; x < width; ++x)
                shot.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000U);
        }
        XDestroyImage(image);
        SaveGalleryShot(shot, name);
    }

    Display* display = nullptr;
};

TEST_F(ShellOnXScreen, AQuestionOnTheSettingsPageStandsInTheMiddleOfThePage)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || display == nullptr)
        GTEST_SKIP() << "QelLaunchXvfb runs this on a virtual X screen";
    Platform::RecordingKeyboardLayoutC layouts;
    SettingsPageC pages(layouts, false, {});
    ShellServicesC services;
    services.launch = &launch;
    services.settings = &pages;
    services.taskKeys = &taskKeys;
    window = std::make_unique<VekShellWindow>(false, nullptr, services);
    window->Initialize(true);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                       DisplayHeight(display, DefaultScreen(display)));
    EXPECT_EQ(OnScreen(window->winId()), screen) << "the window covers the screen";

    window->ShowPage(VekShellWindow::PAGE_SETTINGS);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->LogoWidget()->IsAnimating(); }, LIMIT_MS));
    QCoreApplication::processEvents();
    Settings& page = *pages.Page();
    page.onDravoTab();
    const QList<DravoLabel*> labels = page.findChildren<DravoLabel*>();
    ASSERT_EQ(labels.size(), 20);
    // The check lets labels without text pass and would pass an empty list too, hence the count of
    // 20 above and the demand below that at least one label has text.
    EXPECT_TRUE(QTest::qWaitFor(
        [&labels] {
            return std::all_of(labels.begin(), labels.end(), [](const DravoLabel* label) {
                return !label->text().isEmpty() ? label->width() >= label->sizeHint().width() : true;
            });
        },
        LIMIT_MS))
        << "every face-panel label as wide as its text";
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [](const DravoLabel* label) { return !label->text().isEmpty(); }));
    ShootScreen("shell-e2e-settings-dravo.png");

    QRect asked;
    QTimer poll;
    poll.setInterval(POLL_MS);
    // A dialog counts only once its native window is exposed; until then there is nothing on the
    // screen to measure, and the handler waits for the next tick.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->windowHandle() == nullptr || !dialog->windowHandle()->isExposed())
            return;
        // Stopped first, because ShootScreen runs processEvents and a further tick would enter
        // this handler again.
        poll.stop();
        asked = OnScreen(dialog->winId());
        ShootScreen("shell-e2e-question.png");
        // Ends the dialog, so that AskWithDialog returns.
        dialog->reject();
    });
    poll.start();
    AskWithDialog(&page, "Invalid Device Name",
                  "The device name \"a b\" is an invalid system name.\n\nWould you like to enter a valid system "
                  "name now?",
                  DIALOG_YES_NO, false);
    // The page is a child widget, so its place on the screen is the window's corner plus its
    // offset within the window.
    const QRect pageOnScreen(OnScreen(window->winId()).topLeft() + page.mapTo(window.get(), QPoint(0, 0)), page.size());
    ASSERT_TRUE(asked.isValid()) << "the question was shown";
    EXPECT_TRUE(pageOnScreen.contains(asked)) << "within the page";
    // Allows a pixel of rounding on each axis: centres apart by (1, 1) give 2.
    EXPECT_LE((asked.center() - pageOnScreen.center()).manhattanLength(), 2)
        << "question at " << asked.x() << "," << asked.y() << " " << asked.width() << "x" << asked.height()
        << ", page at " << pageOnScreen.x() << "," << pageOnScreen.y() << " " << pageOnScreen.width() << "x"
        << pageOnScreen.height();
    // The window belongs to the fixture and would outlive the pages and layouts it was given,
    // which are locals of this test.
    window->ReleaseResources();
    window.reset();
}

} // namespace

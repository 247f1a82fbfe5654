// The shell's gallery: the window on Welcome counting, on Home with a
// marked mode and the modes locked, on Bye, and the dialogs and a text box
// over it. tools/screenshots shoots it on a virtual X server.

#include "tests/XPE/Qel_Launch/ShellFixture.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/Home.h"
#include "XPE/Qel_Launch/Logo.h"
#include "XPE/Qel_Launch/TextBox.h"
#include "XPE/Qel_Launch/Welcome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Draws the shell's widgets in the test's own process and saves each picture to the gallery
// folder. A test brings the widget into the wanted state, takes the picture through Shoot, and
// checks only a colour or a width; the pictures themselves are compared with nothing.
class ShellGallery : public ShellFixture {
protected:
    // Handles the waiting events first, so that layout, focus and repaint requests from the calls
    // before are in the picture. The widget draws itself into the image, so nothing lying over it
    // on the screen can show.
    QImage Shoot(QWidget& widget)
    {
        QCoreApplication::processEvents();
        return widget.grab().toImage();
    }
};

TEST_F(ShellGallery, Pages)
{
    VekShellWindow& shell = ShowWindow();
    shell.resize(QGuiApplication::primaryScreen()->geometry().size());
    shell.WelcomePage()->ShowCountDown(21);
    SaveGalleryShot(Shoot(shell), "shell-welcome.png");

    // The mode goes into the settings before UpdateHomeMode, which takes no argument and so has to
    // find it there.
    settings.SetStartMode(VekShellWindow::MODE_CLIENT);
    shell.UpdateHomeMode();
    shell.SetVekRunning(true);
    shell.ShowHome();
    // The focus goes to Settings here because the modes are locked while vek runs, and Qt gives no
    // focus to a disabled button. Master can take it further down, once SetVekRunning(false) has
    // unlocked the modes.
    shell.HomePage()->ButtonAt(Home::SETTINGS)->setFocus(Qt::TabFocusReason);
    SaveGalleryShot(Shoot(shell), "shell-home-running.png");
    shell.SetVekRunning(false);
    shell.HomePage()->ButtonAt(Home::MASTER)->setFocus(Qt::TabFocusReason);
    SaveGalleryShot(Shoot(shell), "shell-home.png");

    shell.ShowBye(0);
    const QImage bye = Shoot(shell);
    SaveGalleryShot(bye, "shell-bye.png");
    EXPECT_EQ(bye.pixelColor(5, 5), QColor(30, 30, 30)) << "the window's ground";
}

TEST_F(ShellGallery, Dialogs)
{
    VekShellWindow& shell = ShowWindow();
    // The console's screen, whatever the test platform's is.
    Graphics::ContentArea = VekShellWindow::ComputeContentArea({1920, 1080}, shell.LogoWidget()->width());
    struct ShotC {
        const char* file;
        QString title;
        QString message;
        int set;
    };
    const ShotC shots[] = {
        {"shell-dialog-shutdown.png", "Shutdown?", "Are you sure your want to power down your console?", DIALOG_YES_NO},
        {"shell-dialog-overwrite.png", "File Exists",
         "The file \"Spring Gala.zod\" already exists on the drive. Do you want to overwrite it?", DIALOG_OVERWRITE},
        {"shell-dialog-backup.png", "Backup Shows",
         "Back up only the latest version of each show file, or every version?", DIALOG_LATEST_EVERYTHING},
        {"shell-dialog-long.png", "Save Logs",
         QString("The logs and crash dumps were copied to the removable drive. ").repeated(5), DIALOG_OK},
    };
    // Each dialog is a child of the shell but lives on the stack, so it is gone before the next
    // one opens. The last message repeats its sentence five times to press against the width
    // limit.
    for (const ShotC& shot : shots) {
        Dialog dialog(shot.title, shot.message, shot.set, &shell, true);
        dialog.show();
        QCoreApplication::processEvents();
        const QImage image = Shoot(dialog);
        SaveGalleryShot(image, shot.file);
        // The image's width counts device pixels and MaximumWidth logical ones, hence the factor:
        // at a ratio of 2 a dialog 600 wide gives an image 1200 wide.
        EXPECT_LE(image.width(), Dialog::MaximumWidth() * image.devicePixelRatio());
        dialog.close();
    }
}

TEST_F(ShellGallery, TextBoxes)
{
    // No shell window is built in this test, so it creates the graphics itself; the fixture's
    // TearDown destroys them.
    Graphics::Create();
    QWidget panel;
    panel.setAutoFillBackground(true);
    panel.resize(520, 230);
    auto* group = new Group("Network", &panel);
    auto* grid = new QVBoxLayout(group);
    grid->setContentsMargins(24, 30, 24, 24);
    const auto addRow = [&](const QString& label, TextBox* box) {
        auto* row = new QHBoxLayout();
        auto* caption = new QLabel(label, group);
        caption->setMinimumWidth(120);
        row->addWidget(caption);
        row->addWidget(box);
        row->addStretch();
        grid->addLayout(row);
    };
    auto* address = new TextBox(group, 2, 15);
    address->setText("10.101.50.101");
    addRow("IP Address", address);
    auto* archive = new TextBox(group, 0, 0);
    archive->setText("D:\\ShowArchive\\Spring Gala 2008\\Rehearsal\\Act Two\\");
    addRow("Show Archive", archive);
    auto* end = new TextBox(group, 0, 0);
    // Set before the text, on a box with the same long path as the one above, so that the two rows
    // show the two ways to cut it.
    end->setShowEnd(true);
    end->setText("D:\\ShowArchive\\Spring Gala 2008\\Rehearsal\\Act Two\\");
    addRow("(its end)", end);
    auto* off = new TextBox(group, 0, 0);
    off->setText("Console 2");
    off->setEnabled(false);
    addRow("Disabled", off);
    auto* outer = new QVBoxLayout(&panel);
    outer->addWidget(group);
    panel.show();
    SaveGalleryShot(Shoot(panel), "shell-textbox.png");
    // Read after the shot, when the layout has run: the long path widens the box up to the limit
    // and no further.
    EXPECT_EQ(archive->width(), TextBox::MAX_WIDTH);
}

} // namespace

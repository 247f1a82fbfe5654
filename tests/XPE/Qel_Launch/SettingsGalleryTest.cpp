// Gallery of the settings page, the on-screen keyboard (modes 0 and 1,
// Shift latched) and the drive, export and overwrite dialogs.

#include "ShellFixture.h"

#include "Controls/KeyboardMap.h"
#include "Platform/RecordingNetworkConfigC.h"
#include "Platform/RecordingServiceManagerC.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/DravoLabel.h"
#include "XPE/Qel_Launch/ExportFilesDialog.h"
#include "XPE/Qel_Launch/Keyboard.h"
#include "XPE/Qel_Launch/LearnNetworkDialog.h"
#include "XPE/Qel_Launch/Logo.h"
#include "XPE/Qel_Launch/MaintenanceTab.h"
#include "XPE/Qel_Launch/NetworkTab.h"
#include "XPE/Qel_Launch/SelectDriveDialog.h"
#include "XPE/Qel_Launch/Settings.h"

#include <QFile>

namespace {

// Builds the shell's pages, dialogs and keyboard with fixed data, renders each to an image and
// saves it under a fixed name for viewing. Most tests open the shell window first, construct the
// widget on top of it, show it and pass it through Shoot. The dialogs also depend on the shared
// Graphics::ContentArea, which is set before they are built. A few checks go beyond the pictures:
// the title bar must differ from the panel, and tabs and labels must fit on small screens.
class SettingsGallery : public ShellFixture {
protected:
    QImage Shoot(QWidget& widget)
    {
        // Pending layout and paint events are handled first, so the grab shows the current state
        // and geometry read afterwards is settled.
        QCoreApplication::processEvents();
        return widget.grab().toImage();
    }
};

TEST_F(SettingsGallery, PageAndTabs)
{
    VekShellWindow& shell = ShowWindow();
    Settings page(shell, false);
    page.resize(900, 460);
    page.show();
    const QImage startUp = Shoot(page);
    SaveGalleryShot(startUp, "shell-settings-startup.png");
    // Compares one pixel by the top left corner with one near the middle of the 900 x 460 page. A
    // page drawn in a single colour, or not at all, would make them equal.
    EXPECT_NE(startUp.pixelColor(2, 2), startUp.pixelColor(450, 300)) << "title bar over the panel";
    page.onDravoTab();
    SaveGalleryShot(Shoot(page), "shell-settings-dravo.png");
    page.hide();
}

// On the lower half of a 1024 x 768 and a 1280 x 1024 screen the tab
// buttons never overlap and every face-panel label is at least as wide as
// its text (the panel scrolls instead).
TEST_F(SettingsGallery, FitsTheSmallerScreens)
{
    VekShellWindow& shell = ShowWindow();
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024)}) {
        const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
        Settings page(shell, false);
        // The page gets the size the shell would give it on that screen, which also depends on the
        // width of the logo.
        page.resize(VekShellWindow::ComputeContentArea(screen, shell.LogoWidget()->width()).size());
        page.show();
        page.onDravoTab();
        const QList<DravoLabel*> labels = page.findChildren<DravoLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        // The same long text goes into all the labels, so the width check below does not depend on
        // whichever captions the panel happens to have.
        for (DravoLabel* label : labels)
            label->setText(QStringLiteral("PlaybackStopBack"));
        // Has to come before the measurements, because Shoot processes the events that lay the
        // page out again after the new size and texts.
        const QImage shot = Shoot(page);
        SaveGalleryShot(shot, QString::fromStdString("shell-settings-dravo-" + size + ".png"));
        for (int a = 0; a < Settings::TAB_COUNT; ++a) {
            const QRect first = page.TabButton(a)->geometry();
            EXPECT_TRUE(page.rect().contains(first)) << size << " tab " << a;
            // Starting at a + 1 compares each pair of buttons once and never a button with itself.
            for (int b = a + 1; b < Settings::TAB_COUNT; ++b)
                EXPECT_FALSE(first.intersects(page.TabButton(b)->geometry())) << size << " tabs " << a << " " << b;
        }
        // The text is measured with the label's own font, so the check holds for whichever font
        // size the page has chosen.
        for (DravoLabel* label : labels)
            EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text())) << size;
        page.hide();
    }
}

TEST_F(SettingsGallery, NetworkAndMaintenanceTabsAndLearnDialog)
{
    VekShellWindow& shell = ShowWindow();
    // The fakes are declared before the page, which is given pointers to them, so they are
    // destroyed after it. Their states are filled in before the page is built.
    Platform::RecordingServiceManagerC services(recorder);
    services.states["QEL DHCP Service"] = {true, true, true};
    services.states["QEL Time Service (SNTP)"] = {true, true, true};
    services.states["QEL TFTP Service"] = {true, false, false};
    Platform::RecordingNetworkConfigC network(recorder);
    network.adapter = {"eth0", true, false, "10.101.1.20", "255.255.0.0", "10.101.0.1"};
    Settings::ServicesC pageServices;
    pageServices.serviceManager = &services;
    pageServices.network = &network;
    Settings page(shell, false, pageServices);
    page.resize(900, 760);
    page.show();
    page.onNetworkTab();
    SaveGalleryShot(Shoot(page), "shell-settings-network.png");
    VekProcessInfoC vek{4242};
    // The process info is passed by address, so it is a named local that lives as long as the page
    // does.
    page.SetVekRunning(true, &vek);
    page.onMaintenanceTab();
    SaveGalleryShot(Shoot(page), "shell-settings-maintenance.png");
    page.hide();

    // The content area is shared, and a settings page puts its own frame there when shown. It is
    // set again here so that the dialog is laid out for a 1920 x 1080 screen.
    Graphics::ContentArea = VekShellWindow::ComputeContentArea({1920, 1080}, shell.LogoWidget()->width());
    LearnNetworkDialog learn("QEL DHCP Service", nullptr, &shell, {});
    learn.Reset();
    // Moves the spinner by hand, so the picture shows it under way without waiting for a timer.
    learn.AdvanceSpinner();
    learn.show();
    SaveGalleryShot(Shoot(learn), "shell-learn-network.png");
    learn.hide();
}

TEST_F(SettingsGallery, Keyboard)
{
    // This test opens no shell window, so it sets up the shared graphics itself before building a
    // keyboard.
    Graphics::Create();
    QFile file(QStringLiteral(VEK_SOURCE_DIR "/Controls/data/1033.keys"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    KeyboardMap map;
    ASSERT_TRUE(map.LoadDocument(file.readAll()));
    // Each mode gets a new keyboard, so neither the typed text nor the latched Shift carries over
    // to the next picture.
    for (int mode : {MODE_TEXT, MODE_DIGITS}) {
        Keyboard keyboard("Console 2", nullptr, mode, 0, false, &map);
        keyboard.DoAction(Keyboard::ACTION_CHARACTER, mode == MODE_TEXT ? "Stage" : "12");
        keyboard.DoAction(Keyboard::ACTION_SHIFT);
        // The keyboard is never shown, so it is brought to its preferred size explicitly before it
        // is grabbed.
        keyboard.adjustSize();
        SaveGalleryShot(Shoot(keyboard), QStringLiteral("shell-keyboard-mode%1.png").arg(mode));
    }
}

TEST_F(SettingsGallery, DriveExportAndOverwrite)
{
    VekShellWindow& shell = ShowWindow();
    Graphics::ContentArea = VekShellWindow::ComputeContentArea({1920, 1080}, shell.LogoWidget()->width());
    // The sizes are 7 x 1024 x 1024 x 1024 bytes, exactly 7 GiB, and 1024 x 1024 + 1 bytes, just
    // over 1 MiB, so the list shows both an even and an uneven value. Both dialogs get the address
    // of this vector, so it must outlive them.
    const std::vector<ShellDriveC> drives = {{"E:\\", 7516192768ULL}, {"F:\\", 1048577}};
    SelectDriveDialog select("Select Drive", "Save the face-panel buttons to:", &shell, &drives);
    select.show();
    SaveGalleryShot(Shoot(select), "shell-select-drive.png");
    select.hide();

    const std::string log = root.Mapped("D:\\VekAsserts.txt");
    // Real files of 3000 and 20 bytes are written first, so that the logs handed to the export
    // dialog exist on the mapped drive.
    TempVekRoot::WriteFile(log, std::string(3000, 'x'));
    TempVekRoot::WriteFile(root.Mapped("D:\\log.txt"), std::string(20, 'x'));
    ExportFilesDialog::ServicesC services;
    services.drives = &drives;
    ExportFilesDialog exportDialog("Save Logs", "Save to drive:", {}, {},
                                   {{log, {}}, {root.Mapped("D:\\log.txt"), {}}}, &shell, services);
    exportDialog.show();
    SaveGalleryShot(Shoot(exportDialog), "shell-export-files.png");
    exportDialog.hide();

    // The question is built directly with sample paths, so no export has to run into an existing
    // file to get its picture.
    Dialog overwrite("Overwrite", "Overwrite existing file:\n\nE:\\1.log.txt\n\nwith:\n\nD:\\log.txt ?",
                     DIALOG_OVERWRITE, &shell, true);
    overwrite.show();
    SaveGalleryShot(Shoot(overwrite), "shell-export-overwrite.png");
    overwrite.hide();
}

} // namespace

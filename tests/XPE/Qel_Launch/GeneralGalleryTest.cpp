// Gallery of the settings page's general tab and of the monitor
// arrangement of the six-device console (one monitor placed, one selected,
// one without settings).

#include "ShellFixture.h"

#include "Platform/Desktop/RecordingPrinterProviderC.h"
#include "Platform/Desktop/RecordingTimeZoneProviderC.h"
#include "Platform/RecordingDisplayConfigC.h"
#include "Platform/RecordingHostIdentityC.h"
#include "XPE/Qel_Launch/Monitor.h"
#include "XPE/Qel_Launch/MonitorDialog.h"
#include "XPE/Qel_Launch/Settings.h"

namespace {

// Draws the general tab and the monitor arrangement from recorded platform data and saves a
// picture of each for the gallery. The checks on the pictures are coarse, enough to notice a blank
// or far too small one. Each provider is filled before the widget that reads it is built.
class GeneralGallery : public ShellFixture {
protected:
    QImage Shoot(QWidget& widget)
    {
        // Lets pending show and layout events run first, so that the picture has the final
        // geometry.
        QCoreApplication::processEvents();
        return widget.grab().toImage();
    }
};

TEST_F(GeneralGallery, GeneralTabAndSixDeviceArrangement)
{
    VekShellWindow& shell = ShowWindow();
    Platform::RecordingHostIdentityC host(recorder, "VEK-CONSOLE");
    Platform::RecordingTimeZoneProviderC zones(recorder);
    zones.current = "Europe/Berlin";
    Platform::RecordingPrinterProviderC printers(recorder);
    printers.printers = {{"Office", "printhost"}, {"Local", ""}};
    printers.defaultPrinter = "Local";
    // Gives the language list a translation to show beside the built-in entry.
    TempVekRoot::WriteFile(program + "1031.shell.qm", "qm");
    Settings::ServicesC pageServices;
    pageServices.general.host = &host;
    pageServices.general.localClock = &clock;
    pageServices.general.timeZones = &zones;
    pageServices.general.printers = &printers;
    Settings page(shell, true, pageServices);
    page.resize(900, 900);
    page.onGeneralTab();
    page.show();
    const QImage tab = Shoot(page);
    SaveGalleryShot(tab, "shell-settings-general.png");
    // An evenly filled, empty picture would have the same colour at both points.
    EXPECT_NE(tab.pixelColor(2, 2), tab.pixelColor(450, 300));
    page.hide();

    Platform::RecordingDisplayConfigC displays(recorder);
    for (int device = 0; device < 6; ++device) {
        Platform::DisplayOutputC output;
        output.name = "OUT-" + std::to_string(device);
        output.connected = true;
        output.attached = device != 5;
        output.width = 1280;
        output.height = 1024;
        // Device 2 alone gets an origin of its own, up and left of zero; the others share one
        // position. Device 5 is connected but not attached.
        output.x = device == 2 ? -640 : 20000;
        output.y = device == 2 ? -1024 : 0;
        displays.outputs.push_back(output);
    }
    MonitorDialog dialog(MonitorDialog::ServicesC{&displays, {}, nullptr});
    dialog.onMonitorSelected(1);
    dialog.show();
    const QImage arrangement = Shoot(dialog);
    SaveGalleryShot(arrangement, "shell-monitor-arrangement.png");
    EXPECT_EQ(dialog.Tile(4)->m_Label, "1");
    EXPECT_GT(arrangement.width(), 3 * dialog.Tile(0)->width());
    dialog.hide();
}

} // namespace

// The About pages with data, written to the build tree (gallery/about_*.png)
// for the developer to look at: a submaster, a playback, a grandmaster and
// the System page.

#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Displays/Cia/AboutFakes.h"

#include "Console/Displays/Cia/DisplayCIASubAboutC.h"
#include "Console/Displays/Cia/DisplayCIASystemAboutC.h"

#include "Support/GalleryUnderTsan.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace {

// Fills the sub page with one fader after another and the System page with its texts, saving a
// picture of each. The only check is that enough bright pixels were drawn, so the look itself is
// left to the eye.
class AboutGallery : public DisplayServicesTest {
protected:
    void SetUp() override
    {
        // The skip returns from here before the base sets anything up.
        if (kGalleryUnderTsan)
            GTEST_SKIP() << "the gallery is for the eye; Qt paints on threads the sanitizer cannot see";
        DisplayServicesTest::SetUp();
    }
    static void Save(QWidget& page, const char* name)
    {
        // Lets posted events reach the page before its picture is taken.
        QCoreApplication::processEvents();
        const QImage shot = page.grab().toImage();
        QDir().mkpath(VEK_GALLERY_DIR);
        // A failed save ends only this method; the test goes on to the next page.
        ASSERT_TRUE(shot.save(QString(VEK_GALLERY_DIR) + "/" + name));
        // Text was drawn over the background.
        int lit = 0;
        // Gray values run from 0 to 255. A pixel counts when it is above 90, and more than 100 of
        // them must be found, so a page left at a dark background fails.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                lit += qGray(shot.pixel(x, y)) > 90 ? 1 : 0;
        EXPECT_GT(lit, 100) << name;
    }
};

TEST_F(AboutGallery, FaderAndSystemPages)
{
    FakeAboutDataC data;
    AboutSubmasterC sub;
    sub.level = 65;
    sub.inhibitive = true;
    sub.independent = true;
    sub.times = {QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("Man")};
    data.submasters[3] = sub;
    // The fader places are entered under numbers from 1 while the submasters are indexed from 0,
    // so index 3 has its place under 4. Grandmaster 0 has its place under 1 in the same way.
    data.faders[{IAboutDataC::FADER_SUBMASTER, 4}] = AboutFaderPlaceC{0, 3};
    AboutPlaybackC playback;
    playback.list = 1;
    playback.currentCue = QStringLiteral("12");
    playback.pendingCue = 130000;
    data.playbacks[0] = playback;
    data.grandmasterLevels[0] = 100;
    data.faders[{IAboutDataC::FADER_GRANDMASTER, 1}] = AboutFaderPlaceC{0, 9};

    DisplayCIASubAboutC page(nullptr, &data);
    page.resize(560, 289);
    page.SetFader(DisplayCIASubAboutC::KIND_SUBMASTER, 3);
    // Called directly, as no notifier passes run in this test.
    page.DoRefresh();
    Save(page, "about_submaster.png");
    page.SetFader(DisplayCIASubAboutC::KIND_PLAYBACK, 0);
    page.DoRefresh();
    Save(page, "about_playback.png");
    page.SetFader(DisplayCIASubAboutC::KIND_GRANDMASTER, 0);
    page.DoRefresh();
    Save(page, "about_grandmaster.png");

    DisplayCIASystemAboutC system(nullptr, &data);
    system.resize(560, 289);
    // The System page is handed its texts here and is saved without a refresh.
    system.SetInfo({QStringLiteral("Vek"), QStringLiteral("1.2.0.9.0.41"), QStringLiteral("Version 1.2 Patch 0.9"),
                    QStringLiteral("Copyright the Vek developers. All rights reserved."), QStringLiteral("Dec 16 2026")});
    Save(system, "about_system.png");
}

} // namespace

// Two workspace areas side by side, each with 20 display tabs (the strip
// scrolls), one active and one inactive, with their message lines and, on
// the area that is not primary, the command line: gallery/workspace-area.png.

#include "tests/Console/Workspace/FakeDisplayWidgetC.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QTabControl.h"
#include "Support/GalleryUnderTsan.h"

#include <QDir>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A label line as the message and command lines stand in for them here.
QWidget* Line(const QString& text, const QColor& ground)
{
    auto* line = new QLabel(text);
    line->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, QColor(165, 155, 170));
    line->setPalette(palette);
    line->setFont(QFont("Arial", 11));
    line->setIndent(8);
    return line;
}

class WorkspaceAreaGallery : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef VEK_GALLERY_UNDER_TSAN
        // Qt scales large pixmaps on its own pooled threads, whose
        // synchronisation the uninstrumented Qt libraries hide from the
        // sanitizer; the picture is for the eye only.
        GTEST_SKIP() << "no pictures under ThreadSanitizer";
#endif
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }
};

TEST_F(WorkspaceAreaGallery, TwentyTabsActiveAndInactive)
{
    const char* titles[] = {"Live",      "Playback Status", "Cue List Index", "Patch",     "Groups",
                            "Effects",   "Submasters",      "Presets",        "Snapshots", "Curves",
                            "Macros",    "Diagnostics",     "Color Picker",   "Park",      "Show Control",
                            "Magic Sheet", "Fader Summary", "Encoders",       "Keyboard",  "Expand"};
    QWidget screen;
    screen.resize(1600, 420);
    std::unique_ptr<WorkspaceAreaC> areas[2];
    for (int i = 0; i < 2; ++i) {
        WorkspaceAreaServicesC services;
        services.makeMessageLine = [] { return Line("Cue 12 fading  3.0 s", QColor(20, 28, 38)); };
        services.makeCommandLine = [] { return Line("LIVE: Chan 1 Thru 24 At Full", QColor(28, 22, 10)); };
        areas[i] = std::make_unique<WorkspaceAreaC>(i, i == 0, services);
        WorkspaceAreaC& area = *areas[i];
        area.setParent(&screen);
        area.setGeometry(i * 805, 0, 795, 420);
        area.ShowTabs(QRect(0, 0, 795, 420));
        QTabControl* tabs = area.GetTabControl();
        for (int t = 0; t < 20; ++t) {
            auto* display = new FakeDisplayWidgetC(t == 0 ? 11 : 20 + t, tabs, titles[t]);
            display->setAutoFillBackground(true);
            QPalette palette;
            palette.setColor(QPalette::Window, QColor(8, 12, 18));
            display->setPalette(palette);
            auto* caption = new QLabel(QString("%1 display").arg(titles[t]), display);
            caption->setStyleSheet("color: rgb(165,155,170); font: 14px 'Arial';");
            caption->move(16, 16);
            area.AddDisplay(display);
            ASSERT_EQ(tabs->AddTab(t, QString("%1. %2").arg(t + 1).arg(titles[t]), display), t);
        }
        area.SelectTab(i == 0 ? 0 : 5);
        area.SetTabControlActive(i == 1);
    }
    screen.show();
    QCoreApplication::processEvents();
    QDir().mkpath(VEK_GALLERY_DIR);
    ASSERT_TRUE(screen.grab().save(QString(VEK_GALLERY_DIR) + "/workspace-area.png"));
}

} // namespace

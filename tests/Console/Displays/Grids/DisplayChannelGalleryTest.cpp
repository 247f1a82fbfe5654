// The channel display in each of its kinds, with and without the command
// line, and the CIA's selection controls in each look, written to the build
// tree (gallery/channel_display_*.png, gallery/cia_selection_controls.png)
// for the developer to look at.

#include "tests/Console/Displays/Grids/DisplayChannelFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Support/GalleryUnderTsan.h"

#include <QDir>
#include <QImage>

namespace {

// The pictures are meant for the eye, so these tests check little themselves beyond loading the
// parameter sets.
class DisplayChannelGallery : public DisplayChannelTest {
protected:
    void SetUp() override
    {
        // The skip returns from this SetUp before the base one runs, so no display is made.
        // TearDown still runs and resets an empty pointer.
        if (kGalleryUnderTsan)
            GTEST_SKIP() << "the gallery is for the eye; Qt paints on threads the sanitizer cannot see";
        DisplayChannelTest::SetUp();
    }

    void Save(QWidget& widget, const QString& name) { SaveGalleryShot(widget, name); }
};

TEST_F(DisplayChannelGallery, EveryKind)
{
    struct ShotC {
        int mode;
        int kind;
        int format;
        const char* name;
    };
    // Between them the rows use formats 0 to 4 and 6. Each row gives two pictures, for example
    // channel_display_live_table.png and channel_display_live_table_nocmd.png.
    const ShotC shots[] = {
        {MODE_LIVE, 4, 0, "live_channel"},
        {MODE_LIVE, 5, 2, "live_table"},
        {MODE_LIVE, 25, 6, "live_table_packed"},
        {MODE_BLIND_CUE, 1, 1, "blind_channel"},
        {MODE_BLIND_CUE, 2, 0, "blind_spreadsheet"},
        {MODE_BLIND_CUE, 3, 3, "blind_table"},
        {MODE_BLIND_CUE, 24, 4, "blind_table_packed"},
    };
    show.cueOnly = false;
    ASSERT_TRUE(display->LoadParameterSets({"1 2 3 ", "1 2 3 11 20 ", "1 11 12 ", "1 ", "", "", "", "1 "}));
    for (const ShotC& shot : shots) {
        // The mode goes first, because a mode change can swap the kind for its live or blind twin
        // and would undo a kind set earlier.
        ChangeMode(shot.mode);
        display->SetKind(shot.kind);
        display->SetFormat(shot.format);
        for (bool commandLine : {true, false}) {
            display->SetCommandLineVisible(commandLine);
            Save(*display,
                 QStringLiteral("channel_display_%1%2.png").arg(QLatin1String(shot.name), commandLine ? "" : "_nocmd"));
        }
    }
    // A magic sheet in place of the grid, in cue-only mode.
    show.cueOnly = true;
    // The last shot left kind 24, which live mode turns into 25. Kind 4 is set next so that a
    // single toggle reaches the first magic sheet.
    ChangeMode(MODE_LIVE);
    display->SetKind(4);
    display->ToggleViewMode();
    Save(*display, QStringLiteral("channel_display_magic_sheet.png"));
}

TEST_F(DisplayChannelGallery, SelectionControls)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, Qt::black);
    panel.setPalette(palette);
    panel.resize(560, 150);
    struct ControlC {
        bool alternate;
        int state;
        bool tall;
        const char* caption;
        const char* value;
    };
    const ControlC controls[] = {
        {false, 1, false, "Beep", "Off"},
        {false, 0, false, "Beep", "On"},
        {true, 1, false, "Orient", "Portrait"},
        {true, 0, false, "Paper", "A4"},
        {false, 1, false, "Repeat", "After a long hold"},
        {false, 0, true, "Notes", "Moving light on the balcony rail, gel L201"},
        {true, 1, true, "Entry", "Fade in from the last step"},
    };
    int x = 8;
    for (const ControlC& c : controls) {
        // The panel is the parent, so Qt deletes the control together with it.
        auto* control = new CIASelectionControlC(&panel, c.alternate);
        control->SetSubText(QString::fromLatin1(c.caption));
        control->SetText(QString::fromLatin1(c.value));
        control->SetValue(c.state);
        control->m_Tall = c.tall;
        control->m_WrapText = c.tall;
        // Controls 72 wide at a step of 78 leave gaps of 6. The seventh starts at 8 + 6 * 78 = 476
        // and ends at 548, inside the panel's 560; a tall one ends at 130 of 150.
        control->setGeometry(x, 10, 72, c.tall ? 120 : 50);
        x += 78;
    }
    // Children added before their parent is shown appear with it, so the panel is shown last.
    panel.show();
    Save(panel, QStringLiteral("cia_selection_controls.png"));
}

} // namespace

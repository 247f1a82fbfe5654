// Renders every soft-select button look and a workspace-style tab control
// with 20 tabs (scroll buttons, active and inactive) and writes them to the
// build tree (gallery/buttons.png, gallery/tabs.png) to look at.
#include "QtAppFixture.h"

#include "Controls/ControlsPalette.h"
#include "Controls/QTabControl.h"
#include "Controls/SoftSelectButtonC.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {

using namespace ControlsPalette;

// It has no members of its own: each test builds its own window on the stack, so the tests share
// no widgets and can run alone or in any order.
class ButtonTabGallery : public QtAppFixture {};

// Draws a disc with a ring inside it on a clear ground. A QPixmap needs a running GUI application,
// so call this from within a test body, as the style functions below do, and never from a static
// initialiser.
QPixmap Icon()
{
    QPixmap icon(32, 32);
    // A new pixmap's pixels are undefined, so it is cleared before the painter opens on it.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(230, 200, 90));
    p.setPen(QPen(QColor(120, 90, 20), 2));
    // The 2-pixel pen straddles the outline: the circle spans 4 to 28, so its stroke reaches about
    // 3 to 29 and stays within the 32 pixels.
    p.drawEllipse(QRectF(4, 4, 24, 24));
    // Without a brush the inner circle is only an outline and the disc's fill stays visible inside
    // it.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(11, 11, 10, 10));
    return icon;
}

// An ASSERT in a helper leaves only the helper, which must return void for it. A failed save
// therefore marks the test as failed, but the caller goes on with its next line.
void SaveShot(QWidget& widget, const QString& name)
{
    QDir().mkpath(VEK_GALLERY_DIR);
    ASSERT_TRUE(widget.grab().save(QString(VEK_GALLERY_DIR) + "/" + name));
}

TEST_F(ButtonTabGallery, EveryButtonLook)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, kGround);
    window.setPalette(palette);
    window.resize(760, 330);
    // One row of the tables below. The style is a plain function pointer, so the lambdas there
    // cannot capture anything.
    struct Cell {
        const char* upper;
        const char* text;
        const char* bottom;
        const char* corner;
        void (*style)(SoftSelectButtonC&);
    };
    const Cell cells[] = {
        {"", "Record", "", "", [](SoftSelectButtonC&) {}},
        {"Cue", "Go To", "", "", [](SoftSelectButtonC& b) { b.SetSelectable(true); b.SetSelected(true); }},
        {"", "Block", "", "", [](SoftSelectButtonC& b) { b.SetMarkable(true); b.SetMarked(true); }},
        {"", "Pressed", "", "", [](SoftSelectButtonC& b) { b.SetPressedLook(true); }},
        {"Page 2", "Effects", "Sub", "12", [](SoftSelectButtonC&) {}},
        {"", "Red", "", "", [](SoftSelectButtonC& b) { b.SetFaceColor(QColor(200, 30, 30)); }},
        {"", "Flat", "", "", [](SoftSelectButtonC& b) { b.SetFlat(true); }},
        {"", "Flat sel", "", "", [](SoftSelectButtonC& b) { b.SetFlat(true); b.SetSelectable(true); b.SetSelected(true); }},
        {"", "", "", "3", [](SoftSelectButtonC& b) { b.SetPixmap(Icon(), QRect(0, 0, -1, -1), true); }},
        {"", "Gobo", "", "", [](SoftSelectButtonC& b) { b.SetPixmap(Icon(), QRect(8, 8, 20, 20), false); }},
        {"", "Long label that wraps", "", "", [](SoftSelectButtonC& b) { b.m_wordWrap = true; }},
        {"", "Corner", "", "99", [](SoftSelectButtonC& b) { b.SetCornerTextColor(kAmber); }},
    };
    int index = 0;
    for (const Cell& cell : cells) {
        auto* button = new SoftSelectButtonC(&window);
        // Six to a row: index 7 gives column 1, row 1, so x = 134 and y = 74. The twelve cells end
        // at y = 130; a thirteenth would start a row at y = 138 and run into the info buttons at y
        // = 150.
        button->setGeometry(10 + (index % 6) * 124, 10 + (index / 6) * 64, 116, 56);
        button->SetUpperText(cell.upper);
        button->SetText(cell.text);
        button->SetBottomText(cell.bottom);
        button->SetCornerText(cell.corner);
        // Runs after the texts are set, so a style acts on a button that already has its labels.
        cell.style(*button);
        ++index;
    }
    // The info style: normal with a face colour, marked, selected, flat,
    // with an icon, with an upper text and a wrapping main text.
    const Cell info[] = {
        {"", "Intens", "", "", [](SoftSelectButtonC& b) { b.SetFaceColor(QColor(30, 60, 110)); }},
        {"", "Focus", "", "", [](SoftSelectButtonC& b) { b.SetMarkable(true); b.SetMarked(true); }},
        {"", "Color", "", "", [](SoftSelectButtonC& b) { b.SetSelectable(true); b.SetSelected(true); }},
        {"", "Flat", "", "", [](SoftSelectButtonC& b) { b.SetFlat(true); b.SetFaceColor(QColor(40, 80, 50)); }},
        {"", "", "Gobo 3", "7", [](SoftSelectButtonC& b) { b.SetPixmap(Icon(), QRect(4, 4, 10, 10), false); }},
        {"Pal 4", "Warm", "", "", [](SoftSelectButtonC&) {}},
        {"", "A long palette name", "", "", [](SoftSelectButtonC&) {}},
    };
    index = 0;
    for (const Cell& cell : info) {
        auto* button = new SoftSelectButtonC(&window);
        // A single row without wrapping: the seventh button ends at x = 730 in the 760-pixel
        // window, and an eighth would be cut off.
        button->setGeometry(10 + index * 104, 150, 96, 92);
        button->SetInfoStyle(true);
        button->SetUpperText(cell.upper);
        button->SetText(cell.text);
        button->SetBottomText(cell.bottom);
        button->SetCornerText(cell.corner);
        cell.style(*button);
        ++index;
    }
    // Small buttons as the slider's up and down buttons use them.
    for (int i = 0; i < 4; ++i) {
        auto* button = new SoftSelectButtonC(&window);
        button->setGeometry(10 + i * 60, 260, 52, 36);
        button->SetText(i % 2 == 0 ? "Up" : "Down");
        // The four are a plain Up, a plain Down, a selectable but unselected Up and a selected
        // Down.
        button->SetSelectable(i >= 2);
        button->SetSelected(i == 3);
    }
    window.show();
    // A window that is not exposed in time ends the test here, before an image is written.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SaveShot(window, "buttons.png");
}

TEST_F(ButtonTabGallery, AreaWithTwentyTabs)
{
    QWidget window;
    window.resize(900, 420);
    // The loop below counts to 20 by hand, so its limit must change together with this list.
    const char* titles[] = {"Live",      "Playback Status", "Cue List Index", "Patch",   "Groups",
                            "Effects",   "Submasters",      "Presets",        "Snapshots", "Curves",
                            "Macros",    "Diagnostics",     "Color Picker",   "Park",    "Show Control",
                            "Magic Sheet", "Fader Summary", "Encoders",       "Keyboard", "Expand"};
    // The first pass makes the inactive control at the top, the second the active one from y = 210
    // to 415.
    for (int active = 0; active < 2; ++active) {
        auto* tabs = new QTabControl(&window);
        tabs->m_tabsAtBottom = true;
        tabs->setGeometry(0, active * 210, 900, 205);
        ASSERT_TRUE(tabs->LoadSkin(":/images/tabcontroldci/", true));
        auto* message = new QLabel("  Message line", tabs);
        message->setStyleSheet("background: rgb(20,28,38); color: rgb(165,155,170);");
        message->resize(10, 32);
        tabs->SetTopWidget(message);
        for (int i = 0; i < 20; ++i) {
            auto* page = new QLabel(QString("  %1 page").arg(titles[i]), tabs);
            page->setStyleSheet("background: rgb(8,12,18); color: rgb(165,155,170);");
            // The returned number must equal i, because the next call uses i to address the same
            // tab.
            ASSERT_EQ(tabs->AddTab(i, QString("%1. %2").arg(i + 1).arg(titles[i]), page), i);
            tabs->SetTabValue(i, i + 1);
        }
        tabs->SetCurrentTab(active == 1 ? 7 : 2);
        tabs->SetActive(active == 1);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SaveShot(window, "tabs.png");
    // The active strip's ends four times over, to check the pixels.
    const QImage shot = window.grab().toImage();
    // The lower control ends at y = 415, so rows 380 to 414 are its bottom 35. Scaling 300 x 35 to
    // 1200 x 140 without smoothing turns each pixel into a 4 x 4 block. The crop counts image
    // pixels and so expects a device pixel ratio of 1. SaveShot has to come first, as it creates
    // the directory.
    ASSERT_TRUE(shot.copy(0, 380, 300, 35).scaled(1200, 140).save(QString(VEK_GALLERY_DIR) + "/tabs-left-x4.png"));
    ASSERT_TRUE(shot.copy(700, 380, 200, 35).scaled(800, 140).save(QString(VEK_GALLERY_DIR) + "/tabs-right-x4.png"));
}

} // namespace

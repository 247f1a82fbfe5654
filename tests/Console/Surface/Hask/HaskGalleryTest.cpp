// The image receiver's screen as the remote shows it, assembled from the
// bitmaps the model sends, written to the build tree (gallery/
// hask-remote.png, four times the remote's 128 x 64 pixels) for the
// developer to look at: the frame the receiver draws, then every bitmap.
// tools/screenshots runs it on a real X platform.

#include "Console/Core/BlinkPhaseC.h"
#include "Console/Surface/Hask/HaskDevice.h"
#include "HaskFakes.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int SCREEN_WIDTH = 128;
constexpr int SCREEN_HEIGHT = 64;
constexpr int GALLERY_SCALE = 4;
constexpr int GREY_STEP = 17;  // 16 grey levels onto 0..255

// The remote's screen: each bitmap command paints its rectangle; a bitmap
// that would reach outside the screen or whose data does not match its
// size is counted, not painted.
struct ReceiverScreenC {
    QImage pixels{SCREEN_WIDTH, SCREEN_HEIGHT, QImage::Format_Grayscale8};
    int refused = 0;

    ReceiverScreenC() { pixels.fill(0); }

    // The receiver draws the frame commands itself (white, one pixel). Drawn
    // pixel by pixel: a painter would start Qt's own painting threads.
    void Frame(const DrawnC& drawn)
    {
        const int x1 = (drawn.command.a >> 8) & 0xFF;
        const int y1 = drawn.command.a & 0xFF;
        const int x2 = (drawn.command.b >> 8) & 0xFF;
        const int y2 = drawn.command.b & 0xFF;
        if (drawn.command.command == Hask::HaskCommand::BOX) {
            // b is the width and height here.
            const int right = x1 + x2 - 1;
            const int bottom = y1 + y2 - 1;
            Line(x1, y1, right, y1);
            Line(x1, bottom, right, bottom);
            Line(x1, y1, x1, bottom);
            Line(right, y1, right, bottom);
        } else {
            Line(x1, y1, x2, y2);
        }
    }

    void Line(int x1, int y1, int x2, int y2)
    {
        const int dx = std::abs(x2 - x1);
        const int dy = -std::abs(y2 - y1);
        const int sx = x1 < x2 ? 1 : -1;
        const int sy = y1 < y2 ? 1 : -1;
        for (int error = dx + dy;;) {
            if (pixels.valid(x1, y1))
                pixels.setPixel(x1, y1, qRgb(255, 255, 255));
            if (x1 == x2 && y1 == y2)
                break;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x1 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y1 += sy;
            }
        }
    }

    // Each pixel as a square of the scale's side.
    QImage Enlarged(int scale) const
    {
        QImage large(pixels.width() * scale, pixels.height() * scale, QImage::Format_Grayscale8);
        for (int y = 0; y < large.height(); ++y)
            for (int x = 0; x < large.width(); ++x)
                large.setPixel(x, y, pixels.pixel(x / scale, y / scale));
        return large;
    }

    void Apply(const DrawnC& drawn)
    {
        if (drawn.command.command == Hask::HaskCommand::BOX || drawn.command.command == Hask::HaskCommand::LINE) {
            Frame(drawn);
            return;
        }
        if (drawn.command.command != Hask::HaskCommand::BITMAP)
            return;
        const int x = (drawn.command.a >> 8) & 0xFF;
        const int y = drawn.command.a & 0xFF;
        const int width = (drawn.command.b >> 8) & 0xFF;
        const int height = drawn.command.b & 0xFF;
        if (x + width > SCREEN_WIDTH || y + height > SCREEN_HEIGHT ||
            drawn.data.size() != static_cast<std::size_t>(width * height)) {
            ++refused;
            return;
        }
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const int grey = drawn.data[static_cast<std::size_t>(row * width + column)] & 0x0F;
                pixels.setPixel(x + column, y + row, qRgb(grey * GREY_STEP, grey * GREY_STEP, grey * GREY_STEP));
            }
    }

    // Pixels lit in the rectangle.
    int Ink(const QRect& area) const
    {
        int lit = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                lit += qGray(pixels.pixel(x, y)) > 0 ? 1 : 0;
        return lit;
    }
};

TEST(HaskGallery, ImageReceiverScreenWithASelectionAndItsLevel)
{
    if (!EnsureGuiApplication())
        GTEST_SKIP() << "needs a QGuiApplication (run this suite on its own)";
    FakeHaskConsoleC console;
    BlinkPhaseC blink;
    console.blink = &blink;
    HaskChannelPatchC spot;
    spot.patched = true;
    spot.startAddress = 20;
    spot.endAddress = 35;
    spot.typeName = "Spot";
    console.patch = {{1, spot}};
    console.selected = {1};
    console.levels = {{1, 75}};
    console.line.prefix = "LIVE:";
    console.line.commandText = "Chan 1 @ 75";

    RecordingDrawTargetC draw;
    HaskDevice device(0, console, draw);
    device.ParserChanged();
    const QRect commandLine(0, 21, 128, 10);
    ReceiverScreenC typing;
    for (const DrawnC& drawn : draw.sent)
        typing.Apply(drawn);
    // Enter: the command is complete and its tick (six pixels) stands after it.
    console.line.complete = true;
    device.ParserChanged();
    device.SetBattery(5);
    device.Refresh({HaskDevice::KIND_EVERY_PASS});

    ReceiverScreenC screen;
    for (const DrawnC& drawn : draw.sent)
        screen.Apply(drawn);
    EXPECT_EQ(screen.refused, 0);
    // Ink in the lower row of soft keys, the top and second lines, and the
    // right column with the level.
    EXPECT_GT(screen.Ink(QRect(0, 52, 128, 12)), 20);
    EXPECT_GT(screen.Ink(QRect(0, 0, 86, 22)), 20);
    EXPECT_GT(screen.Ink(QRect(86, 0, 42, 52)), 10);
    EXPECT_EQ(screen.Ink(commandLine), typing.Ink(commandLine) + 6);

    const QString folder = QString::fromLatin1(VEK_GALLERY_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(screen.Enlarged(GALLERY_SCALE).save(folder + "/hask-remote.png"));
}

} // namespace

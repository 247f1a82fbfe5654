/*
 * Paints the remote's pictures pixel by pixel and turns a finished picture into a flat array of
 * grey steps. Splash draws over the image that Background returns, so both have the receiver's
 * screen size, and its colours are chosen so that ToGrey gets the same 16 steps back.
 */
#include "Console/Surface/Hask/HaskImages.h"

#include "Hardware/Hask/HaskReceiverIds.h"

#include <QColor>

namespace HaskImages {

namespace {
constexpr int ICON_WIDTH = 6;
constexpr int ICON_HEIGHT = 8;
constexpr int GREY_SHIFT = 4;
} // namespace

QImage Background()
{
    QImage image(Hask::SCREEN_WIDTH, Hask::SCREEN_ROWS, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage CompleteIcon()
{
    // A tick: down from the left, then up to the right.
    QImage icon(ICON_WIDTH, ICON_HEIGHT, QImage::Format_RGB32);
    icon.fill(Qt::black);
    const int points[][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 5}, {4, 3}, {5, 1}};
    for (const auto& point : points)
        icon.setPixel(point[0], point[1], qRgb(255, 255, 255));
    return icon;
}

QImage Splash()
{
    // A frame and a diagonal band of grey steps.
    QImage image = Background();
    for (int x = 0; x < Hask::SCREEN_WIDTH; ++x)
        for (int y = 0; y < Hask::SCREEN_ROWS; ++y) {
            const bool frame = x == 0 || y == 0 || x == Hask::SCREEN_WIDTH - 1 || y == Hask::SCREEN_ROWS - 1;
            // The frame takes the brightest step, 15; inside it the step rises by one every 12
            // pixels of x + y, so (100, 50) gives 150 / 12 = 12.
            const int grey = frame ? 15 : ((x + y) / 12) % 16;
            // Factor 17 spreads steps 0 to 15 over 0 to 255 and survives ToGrey's shift: 12 * 17 =
            // 204, and 204 >> 4 = 12.
            image.setPixel(x, y, qRgb(grey * 17, grey * 17, grey * 17));
        }
    return image;
}

std::vector<unsigned char> ToGrey(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    std::vector<unsigned char> grey;
    grey.reserve(static_cast<std::size_t>(pixels.width()) * static_cast<std::size_t>(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            grey.push_back(static_cast<unsigned char>(qBlue(pixels.pixel(x, y)) >> GREY_SHIFT));
    return grey;
}

} // namespace HaskImages

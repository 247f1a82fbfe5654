#pragma once
// The remote's pictures: its screen background, the command-complete icon
// and the splash image. They are drawn here rather than read from files:
// placeholders of the receivers' geometry (128 x 64, 16 grey levels) until
// the artwork exists. Images are 32-bit; painting them needs no
// QGuiApplication, drawing text on them does.

#include <QImage>

#include <vector>

namespace HaskImages {

QImage Background();
QImage CompleteIcon();
QImage Splash();
// One byte a pixel, rows one after another: the blue component of each
// pixel shifted right by 4 bits (grey 0 to 15).
std::vector<unsigned char> ToGrey(const QImage& image);

} // namespace HaskImages

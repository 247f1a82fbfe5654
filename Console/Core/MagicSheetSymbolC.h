#pragma once
// A channel symbol style of the magic sheets: two skin images of three
// frames side by side (the first for channel 0 and intensity-only
// channels, the second for channels with further parameters), five text
// rectangles relative to the symbol's top-left (the channel number, then
// the four rows of live data), its name in the style table and three fonts
// (number, row, small). The core keeps what the screens need to draw it;
// the images themselves are the screens' (Console/Displays/MagicSheets),
// which check that their frames have the sizes given here. One style
// exists: "Default" (MakeDefault). GUI thread.

#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <memory>

struct MagicSheetFontC {
    QString family;
    int points = 0;
    bool bold = false;
};

class MagicSheetSymbolC {
public:
    static constexpr int TEXT_RECT_COUNT = 5;
    static constexpr int FRAME_COUNT = 3;
    // The frames of the console's own images (all three frames side by
    // side make the image).
    static constexpr QSize CONVENTIONAL_FRAME{56, 80};
    static constexpr QSize MOVING_FRAME{56, 110};

    static std::unique_ptr<MagicSheetSymbolC> MakeDefault();

    QString name;
    std::array<QRect, TEXT_RECT_COUNT> textRects;
    QString firstImage;
    QString secondImage;
    // The whole images' sizes (three frames wide).
    QSize firstImageSize;
    QSize secondImageSize;
    // Magenta: the images' transparent colour.
    unsigned maskRgb = 0xFF00FF;
    MagicSheetFontC numberFont;
    MagicSheetFontC rowFont;
    MagicSheetFontC smallFont;
};

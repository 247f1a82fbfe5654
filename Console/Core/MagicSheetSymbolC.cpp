/*
 * Builds the built-in symbol style by filling every field except the mask colour, which keeps its
 * in-class default, and passes ownership to the caller. The text rectangles use QRect's two-corner
 * form, which includes both corners, so x from 0 to 55 spans the 56 pixels of a frame.
 */
#include "Console/Core/MagicSheetSymbolC.h"

#include "Console/Core/MagicSheetTexts.h"

namespace {
constexpr int SYMBOL_NUMBER_POINTS = 12;
constexpr int SYMBOL_ROW_POINTS = 9;
constexpr int SYMBOL_SMALL_POINTS = 7;
} // namespace

std::unique_ptr<MagicSheetSymbolC> MagicSheetSymbolC::MakeDefault()
{
    auto symbol = std::make_unique<MagicSheetSymbolC>();
    symbol->name = MagicSheetTexts::DEFAULT_SYMBOL;
    symbol->numberFont = {MagicSheetTexts::DEFAULT_FONT, SYMBOL_NUMBER_POINTS, true};
    symbol->rowFont = {MagicSheetTexts::DEFAULT_FONT, SYMBOL_ROW_POINTS, false};
    symbol->smallFont = {MagicSheetTexts::DEFAULT_FONT, SYMBOL_SMALL_POINTS, false};
    symbol->firstImage = QStringLiteral(":/images/magicsheets/convlight.png");
    symbol->secondImage = QStringLiteral(":/images/magicsheets/movinglight.png");
    // Only the width is multiplied, as the frames stand side by side: 56 * 3 gives 168 by 80 here
    // and 168 by 110 for the second image.
    symbol->firstImageSize = QSize(CONVENTIONAL_FRAME.width() * FRAME_COUNT, CONVENTIONAL_FRAME.height());
    symbol->secondImageSize = QSize(MOVING_FRAME.width() * FRAME_COUNT, MOVING_FRAME.height());
    // (left, top, right, bottom)
    symbol->textRects = {QRect(QPoint(0, 8), QPoint(55, 21)), QRect(QPoint(0, 28), QPoint(55, 42)),
                         QRect(QPoint(0, 49), QPoint(55, 61)), QRect(QPoint(0, 62), QPoint(55, 74)),
                         QRect(QPoint(0, 75), QPoint(55, 87))};
    return symbol;
}

#pragma once
// The channel symbols' skin images of the magic sheet styles, loaded once
// per view from the style's resource paths (three frames, no borders,
// magenta transparent). GUI thread.

#include "Controls/SkinPixmapC.h"

#include <QString>

#include <map>
#include <memory>

class MagicSheetSymbolC;

class MagicSheetSkinsC {
public:
    // The style's first (conventional) or second (moving light) image;
    // empty when it cannot be loaded or there is no style.
    const SkinPixmapC& Image(const MagicSheetSymbolC* symbol, bool second);
    // The image's frame size (an empty image: the style's own size).
    QSize FrameSize(const MagicSheetSymbolC* symbol, bool second);

private:
    std::map<QString, std::unique_ptr<SkinPixmapC>> m_images;
    SkinPixmapC m_empty;
};

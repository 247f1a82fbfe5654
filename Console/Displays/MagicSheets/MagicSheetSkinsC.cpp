/*
 * Loads symbol images on first use and keeps them by path, so later draws reuse the same pixmap.
 * FrameSize goes through Image and falls back to the symbol's stated size when the image is empty.
 */
#include "Console/Displays/MagicSheets/MagicSheetSkinsC.h"

#include "Console/Core/MagicSheetSymbolC.h"
#include "Console/Displays/MagicSheets/MagicSheetResources.h"

const SkinPixmapC& MagicSheetSkinsC::Image(const MagicSheetSymbolC* symbol, bool second)
{
    if (symbol == nullptr)
        return m_empty;
    // The compiled-in images must be registered before the first load.
    InitMagicSheetResources();
    const QString& path = second ? symbol->secondImage : symbol->firstImage;
    auto found = m_images.find(path);
    if (found == m_images.end()) {
        auto image = std::make_unique<SkinPixmapC>();
        image->Load(path, MagicSheetSymbolC::FRAME_COUNT, 0, 0, 0, 0, QColor::fromRgb(symbol->maskRgb));
        // A failed load is kept too, so it is not tried again.
        found = m_images.emplace(path, std::move(image)).first;
    }
    return *found->second;
}

QSize MagicSheetSkinsC::FrameSize(const MagicSheetSymbolC* symbol, bool second)
{
    if (symbol == nullptr)
        return {};
    const SkinPixmapC& image = Image(symbol, second);
    if (!image.IsEmpty())
        return {image.FrameWidth(), image.Pixmap().height()};
    const QSize whole = second ? symbol->secondImageSize : symbol->firstImageSize;
    return {whole.width() / MagicSheetSymbolC::FRAME_COUNT, whole.height()};
}

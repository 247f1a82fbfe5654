#pragma once
// A channel symbol of a magic sheet: a console channel shown in a style's
// image with its number and, in the live view, its levels. Its size comes
// from the image drawn (the first image for channel 0 and intensity-only
// channels, else the second): made with a style it takes the first image's
// frame; loaded from the file it stays empty (never hit) until the screens
// first draw it (SetFrameSize). The style is the list's, not owned.
// GUI thread.

#include "Console/Core/MagicSheetItemC.h"

class MagicSheetChannelC : public MagicSheetItemC {
public:
    static constexpr int ROW_CHANNEL = FIRST_OWN_ROW;

    // At (x, y) with the channel and the style (null: none, empty).
    MagicSheetChannelC(QPoint at = QPoint(), int channel = 0, const MagicSheetSymbolC* symbol = nullptr);

    KindC Kind() const override { return KindC::CHANNEL; }
    bool HitTest(QPoint point) const override { return m_rect.contains(point); }
    bool IsDecoration() const override { return false; }
    void SetSymbol(const MagicSheetSymbolC* symbol) override { m_symbol = symbol; }
    void FillProperties(MagicSheetPropertiesC& rows) const override;
    void SetProperty(int row, const QString& text) override;
    void Serialise(bool load, QDomDocument& document, QDomElement& element,
                   const MagicSheetSymbolTableC& symbols) override;

    int Channel() const { return m_channel; }
    void SetChannel(int channel) { m_channel = channel; }
    const MagicSheetSymbolC* Symbol() const { return m_symbol; }
    // The drawn frame's size: right and bottom follow from the top-left.
    void SetFrameSize(QSize frame);

private:
    int m_channel;
    const MagicSheetSymbolC* m_symbol;
};

#pragma once
// A rectangle of a magic sheet, framed (transparent fill, the default) or
// filled. Hit only on its frame band: from 2 pixels outside to 4 inside.
// A stretch keeps it normalised (corners swapped when it turned over).
// GUI thread.

#include "Console/Core/MagicSheetItemC.h"

class MagicSheetBoxC : public MagicSheetItemC {
public:
    static constexpr int DEFAULT_SIZE = 100;
    static constexpr int HIT_OUTSIDE = 2;
    static constexpr int HIT_INSIDE = 4;
    // The fill colour that leaves the inside see-through.
    static constexpr std::uint32_t TRANSPARENT_FILL = 0xFF000000;

    // 100 x 100 from (x, y).
    explicit MagicSheetBoxC(QPoint at = QPoint());

    KindC Kind() const override { return KindC::BOX; }
    bool HitTest(QPoint point) const override;
    void SetSelectColor(std::uint32_t rgb) override { m_selectColor = rgb; }
    void SetColor(std::uint32_t rgb) override { m_color = rgb; }
    void SetFillColor(std::uint32_t rgb) override { m_fill = rgb; }
    void StretchH(int step) override;
    void StretchV(int step) override;
    void FillProperties(MagicSheetPropertiesC& rows) const override;
    void Serialise(bool load, QDomDocument& document, QDomElement& element,
                   const MagicSheetSymbolTableC& symbols) override;

    std::uint32_t FillColor() const { return m_fill; }
    bool IsTransparent() const { return m_fill == TRANSPARENT_FILL; }

private:
    std::uint32_t m_fill = TRANSPARENT_FILL;
};

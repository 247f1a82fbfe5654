#pragma once
// A straight line of a magic sheet from its rectangle's top-left to its
// bottom-right corner (it may slope, and a stretch may flip it: the corners
// are never reordered). Hit within 3 pixels of the rectangle. GUI thread.

#include "Console/Core/MagicSheetItemC.h"

class MagicSheetLineC : public MagicSheetItemC {
public:
    static constexpr int DEFAULT_WIDTH = 100;
    static constexpr int DEFAULT_HEIGHT = 0;
    static constexpr int HIT_MARGIN = 3;

    // Width 100, height 0 from (x, y).
    explicit MagicSheetLineC(QPoint at = QPoint());

    KindC Kind() const override { return KindC::LINE; }
    bool HitTest(QPoint point) const override;
    void SetSelectColor(std::uint32_t rgb) override { m_selectColor = rgb; }
    void SetColor(std::uint32_t rgb) override { m_color = rgb; }
    void StretchH(int step) override;
    void StretchV(int step) override;
    void FillProperties(MagicSheetPropertiesC& rows) const override;
    void Serialise(bool load, QDomDocument& document, QDomElement& element,
                   const MagicSheetSymbolTableC& symbols) override;
};

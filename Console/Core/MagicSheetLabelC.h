#pragma once
// A text label of a magic sheet: one line of text centred in its
// rectangle, which is the text's width by the font's line height as the
// text metrics measure them. The font is always the family "Arial" at a
// point size of 6 to 50 (an edited size is held to that range too). Its
// rectangle follows a new text or size only at the next Resize or load.
// GUI thread.

#include "Console/Core/MagicSheetItemC.h"

class IMagicSheetTextMetricsC;

class MagicSheetLabelC : public MagicSheetItemC {
public:
    static constexpr int DEFAULT_POINTS = 10;
    static constexpr int MIN_POINTS = 6;
    static constexpr int MAX_POINTS = 50;
    static constexpr int ROW_NAME = FIRST_OWN_ROW;
    static constexpr int ROW_FONT_HEIGHT = FIRST_OWN_ROW + 3;

    // "Label" at 10 points from (x, y), measured by the metrics (null: the
    // estimate).
    explicit MagicSheetLabelC(QPoint at = QPoint(), const IMagicSheetTextMetricsC* metrics = nullptr);

    KindC Kind() const override { return KindC::LABEL; }
    bool HitTest(QPoint point) const override { return m_rect.contains(point); }
    void SetSelectColor(std::uint32_t rgb) override { m_selectColor = rgb; }
    void SetColor(std::uint32_t rgb) override { m_color = rgb; }
    void SetText(const QString& text) override { m_text = text; }
    void Resize(int step) override;
    void FillProperties(MagicSheetPropertiesC& rows) const override;
    void SetProperty(int row, const QString& text) override;
    void Serialise(bool load, QDomDocument& document, QDomElement& element,
                   const MagicSheetSymbolTableC& symbols) override;

    const QString& Text() const { return m_text; }
    const QString& FontFamily() const { return m_family; }
    int Points() const { return m_points; }
    // Measures with the metrics from now on and takes their size (null: the
    // estimate).
    void SetMetrics(const IMagicSheetTextMetricsC* metrics);

private:
    void Measure();

    const IMagicSheetTextMetricsC* m_metrics;
    QString m_family;
    int m_points = DEFAULT_POINTS;
    QString m_text;
};

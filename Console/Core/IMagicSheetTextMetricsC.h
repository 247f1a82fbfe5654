#pragma once
// How wide and how tall a magic sheet label's text is in its font: the
// label's rectangle is the text's width by the font's line height. The
// screens hand in the font metrics of the toolkit (the magic sheet
// display library's FontTextMetricsC); the core has no fonts of its own and
// estimates (EstimatedTextMetricsC). Stateless implementations; GUI thread.

#include <QSize>
#include <QString>

class IMagicSheetTextMetricsC {
public:
    virtual ~IMagicSheetTextMetricsC() = default;
    // The width of the text and the line height of the font (family, size
    // in points, normal weight, not italic).
    virtual QSize TextSize(const QString& text, const QString& family, int points) const = 0;
};

// An estimate without fonts: the console without screens keeps its labels'
// rectangles near their drawn size.
class EstimatedTextMetricsC : public IMagicSheetTextMetricsC {
public:
    static const EstimatedTextMetricsC& Instance();
    QSize TextSize(const QString& text, const QString& family, int points) const override;
};

#include "Console/Core/IMagicSheetTextMetricsC.h"

namespace {
// A point is 4/3 pixel at 96 dpi; an average glyph is about 0.55 em wide
// and a line about 1.2 em tall.
constexpr int PIXELS_PER_THREE_POINTS = 4;
constexpr int GLYPH_WIDTH_PERCENT = 55;
constexpr int LINE_HEIGHT_PERCENT = 120;
constexpr int ESTIMATE_PERCENT = 100;
} // namespace

const EstimatedTextMetricsC& EstimatedTextMetricsC::Instance()
{
    static const EstimatedTextMetricsC metrics;
    return metrics;
}

QSize EstimatedTextMetricsC::TextSize(const QString& text, const QString& family, int points) const
{
    (void)family;
    const long long em = static_cast<long long>(points) * PIXELS_PER_THREE_POINTS / 3;
    const long long width = em * GLYPH_WIDTH_PERCENT * text.size() / ESTIMATE_PERCENT;
    const long long height = em * LINE_HEIGHT_PERCENT / ESTIMATE_PERCENT;
    constexpr long long LIMIT = 1 << 20;
    return {static_cast<int>(width < LIMIT ? width : LIMIT), static_cast<int>(height < LIMIT ? height : LIMIT)};
}

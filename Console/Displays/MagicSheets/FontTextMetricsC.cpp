/*
 * Measures a label's text with a font built anew on each call, so one shared instance serves every
 * caller.
 */
#include "Console/Displays/MagicSheets/FontTextMetricsC.h"

#include <QFont>
#include <QFontMetrics>

const FontTextMetricsC& FontTextMetricsC::Instance()
{
    static const FontTextMetricsC metrics;
    return metrics;
}

QSize FontTextMetricsC::TextSize(const QString& text, const QString& family, int points) const
{
    QFont font(family);
    // Qt rejects a point size of zero or less, so such a size is measured as 1.
    font.setPointSize(points > 0 ? points : 1);
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

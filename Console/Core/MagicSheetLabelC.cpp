/*
 * Keeps a text label's text, point size and rectangle, and moves them to and from the property
 * grid and XML. The rectangle's size comes from Measure, which asks the metrics for the current
 * text, family and points. The constructor, SetMetrics and Resize call it, and a load reaches it
 * through Resize.
 */
#include "Console/Core/MagicSheetLabelC.h"

#include "Console/Core/IMagicSheetTextMetricsC.h"
#include "Console/Core/MagicSheetTexts.h"

#include <algorithm>

MagicSheetLabelC::MagicSheetLabelC(QPoint at, const IMagicSheetTextMetricsC* metrics)
    : m_metrics(metrics != nullptr ? metrics : &EstimatedTextMetricsC::Instance()),
      m_family(MagicSheetTexts::DEFAULT_FONT), m_text(MagicSheetTexts::DEFAULT_LABEL)
{
    m_rect.moveTopLeft(at);
    Measure();
}

void MagicSheetLabelC::Measure()
{
    const QSize size = m_metrics->TextSize(m_text, m_family, m_points);
    // Setting the size keeps the top-left corner, so a label grows to the right and downwards.
    m_rect.setSize(size);
}

void MagicSheetLabelC::SetMetrics(const IMagicSheetTextMetricsC* metrics)
{
    m_metrics = metrics != nullptr ? metrics : &EstimatedTextMetricsC::Instance();
    Measure();
}

void MagicSheetLabelC::Resize(int step)
{
    // Only the direction of the step counts: a step of 25 adds one point, just as a step of 1
    // does.
    const int sign = (step > 0) - (step < 0);
    const int points = sign + m_points;
    if (points < MIN_POINTS)
        m_points = MIN_POINTS;
    else
        m_points = std::min(points, MAX_POINTS);
    Measure();
}

void MagicSheetLabelC::FillProperties(MagicSheetPropertiesC& rows) const
{
    using namespace MagicSheetTexts;
    MagicSheetItemC::FillProperties(rows);
    rows[ROW_NAME] = {NAME, m_text, true};
    rows[FIRST_OWN_ROW + 1] = {FOREGROUND_COLOR, QString(), false};
    rows[FIRST_OWN_ROW + 2] = {FONT_FAMILY_ROW, m_family, false};
    rows[ROW_FONT_HEIGHT] = {FONT_HEIGHT_ROW, QString::number(m_points), true};
}

void MagicSheetLabelC::SetProperty(int row, const QString& text)
{
    if (row == ROW_NAME) {
        m_text = text;
    } else if (row == ROW_FONT_HEIGHT) {
        // A typed size is held to what Resize allows.
        m_points = std::clamp(text.trimmed().toInt(), MIN_POINTS, MAX_POINTS);
    }
}

void MagicSheetLabelC::Serialise(bool load, QDomDocument& document, QDomElement& element,
                                 const MagicSheetSymbolTableC& symbols)
{
    (void)symbols;
    using namespace MagicSheetTexts;
    if (load) {
        m_rect.moveTopLeft(QPoint(ClampCoordinate(ReadInt(element, X, 0)), ClampCoordinate(ReadInt(element, Y, 0))));
        m_text = ReadText(element, LABEL_TEXT, DEFAULT_LABEL);
        m_points = ReadInt(element, FONT_HEIGHT, DEFAULT_POINTS);
        // A zero step leaves the size as read but applies the range, so 200 from the file becomes
        // 50. It also measures the text just loaded, so it must come after both reads.
        Resize(0);
        return;
    }
    QDomElement item = document.createElement(ITEM);
    AppendChild(document, item, TYPE, TYPE_LABEL);
    AppendChild(document, item, X, QString::number(m_rect.left()));
    AppendChild(document, item, Y, QString::number(m_rect.top()));
    AppendChild(document, item, LABEL_TEXT, m_text);
    // Colour and font family are written as fixed values, and the load above does not read them
    // back.
    AppendChild(document, item, FOREGROUND, COLOR_INDEX_FOREGROUND);
    AppendChild(document, item, FONT_FAMILY, FONT_INDEX);
    AppendChild(document, item, FONT_HEIGHT, QString::number(m_points));
    element.appendChild(item);
}

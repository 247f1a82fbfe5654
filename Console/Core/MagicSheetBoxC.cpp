#include "Console/Core/MagicSheetBoxC.h"

#include "Console/Core/MagicSheetTexts.h"

MagicSheetBoxC::MagicSheetBoxC(QPoint at)
{
    m_rect = QRect(at, QSize(DEFAULT_SIZE, DEFAULT_SIZE));
}

bool MagicSheetBoxC::HitTest(QPoint point) const
{
    const QRect outer = m_rect.adjusted(-HIT_OUTSIDE, -HIT_OUTSIDE, HIT_OUTSIDE, HIT_OUTSIDE);
    const QRect inner = m_rect.adjusted(HIT_INSIDE, HIT_INSIDE, -HIT_INSIDE, -HIT_INSIDE);
    const bool inOuter = point.x() >= outer.left() && point.x() <= outer.right() && point.y() >= outer.top() &&
                         point.y() <= outer.bottom();
    const bool inInner = point.x() >= inner.left() && point.x() <= inner.right() && point.y() >= inner.top() &&
                         point.y() <= inner.bottom();
    return inOuter && !inInner;
}

void MagicSheetBoxC::StretchH(int step)
{
    m_rect.setLeft(m_rect.left() - step);
    m_rect.setRight(m_rect.right() + step);
    m_rect = m_rect.normalized();
    ReportChange();
}

void MagicSheetBoxC::StretchV(int step)
{
    m_rect.setTop(m_rect.top() - step);
    m_rect.setBottom(m_rect.bottom() + step);
    m_rect = m_rect.normalized();
    ReportChange();
}

void MagicSheetBoxC::FillProperties(MagicSheetPropertiesC& rows) const
{
    MagicSheetItemC::FillProperties(rows);
    rows[FIRST_OWN_ROW].name = MagicSheetTexts::FOREGROUND_COLOR;
    rows[FIRST_OWN_ROW + 1].name = MagicSheetTexts::BACKGROUND_COLOR;
}

void MagicSheetBoxC::Serialise(bool load, QDomDocument& document, QDomElement& element,
                               const MagicSheetSymbolTableC& symbols)
{
    (void)symbols;
    using namespace MagicSheetTexts;
    if (load) {
        const long long x = ClampCoordinate(ReadInt(element, X, 0));
        const long long y = ClampCoordinate(ReadInt(element, Y, 0));
        const long long width = ClampCoordinate(ReadInt(element, WIDTH, DEFAULT_SIZE));
        const long long height = ClampCoordinate(ReadInt(element, HEIGHT, DEFAULT_SIZE));
        m_rect.setCoords(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width - 1),
                         static_cast<int>(y + height - 1));
        return;
    }
    QDomElement item = document.createElement(ITEM);
    AppendChild(document, item, TYPE, TYPE_BOX);
    AppendChild(document, item, X, QString::number(m_rect.left()));
    AppendChild(document, item, Y, QString::number(m_rect.top()));
    AppendChild(document, item, WIDTH, QString::number(m_rect.width()));
    AppendChild(document, item, HEIGHT, QString::number(m_rect.height()));
    AppendChild(document, item, FOREGROUND, COLOR_INDEX_FOREGROUND);
    AppendChild(document, item, BACKGROUND, COLOR_INDEX_BACKGROUND);
    element.appendChild(item);
}

/*
 * Implements a sheet rectangle whose geometry lives in m_rect: hit testing, stretching and saving
 * all work from it. The constructor sets a default square at the given point, and loading replaces
 * it with the stored rectangle. Both stretches move two opposite edges and then report the change.
 */
#include "Console/Core/MagicSheetBoxC.h"

#include "Console/Core/MagicSheetTexts.h"

MagicSheetBoxC::MagicSheetBoxC(QPoint at)
{
    m_rect = QRect(at, QSize(DEFAULT_SIZE, DEFAULT_SIZE));
}

bool MagicSheetBoxC::HitTest(QPoint point) const
{
    // QRect's right() is left + width - 1, so a box at 0 of width 100 has outer edges -2 and 101
    // and inner edges 4 and 95. At 8 pixels or less in either direction the inner rectangle is
    // empty and the whole outer one hits.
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
    // A step of -60 turns edges 0 and 99 into 60 and 39, which have to be swapped.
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
        ReadRect(element, DEFAULT_SIZE, DEFAULT_SIZE);
        return;
    }
    QDomElement item = document.createElement(ITEM);
    AppendChild(document, item, TYPE, TYPE_BOX);
    AppendRect(document, item);
    AppendChild(document, item, FOREGROUND, COLOR_INDEX_FOREGROUND);
    AppendChild(document, item, BACKGROUND, COLOR_INDEX_BACKGROUND);
    element.appendChild(item);
}

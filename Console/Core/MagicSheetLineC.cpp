/*
 * Implements the line item: its default rectangle, hit test, stretching, grid row and XML form.
 * The rectangle is the whole state of its geometry, and both stretches report through the base
 * class.
 */
#include "Console/Core/MagicSheetLineC.h"

#include "Console/Core/MagicSheetTexts.h"

MagicSheetLineC::MagicSheetLineC(QPoint at)
{
    m_rect = QRect(at, QSize(DEFAULT_WIDTH, DEFAULT_HEIGHT));
}

bool MagicSheetLineC::HitTest(QPoint point) const
{
    // A default line at (0, 0) has top 0 and bottom -1, so it is hit from y -3 to 2 and from x -3
    // to 102.
    return point.x() >= m_rect.left() - HIT_MARGIN && point.x() <= m_rect.right() + HIT_MARGIN &&
           point.y() >= m_rect.top() - HIT_MARGIN && point.y() <= m_rect.bottom() + HIT_MARGIN;
}

void MagicSheetLineC::StretchH(int step)
{
    // Both ends move, so the width changes by twice the step: 0 to 99 with step 5 becomes -5 to
    // 104, width 110. A negative step shrinks the line.
    m_rect.setLeft(m_rect.left() - step);
    m_rect.setRight(m_rect.right() + step);
    ReportChange();
}

void MagicSheetLineC::StretchV(int step)
{
    m_rect.setTop(m_rect.top() - step);
    m_rect.setBottom(m_rect.bottom() + step);
    ReportChange();
}

void MagicSheetLineC::FillProperties(MagicSheetPropertiesC& rows) const
{
    MagicSheetItemC::FillProperties(rows);
    // Only the name is set; the base call has left the value empty and the row not editable.
    rows[FIRST_OWN_ROW].name = MagicSheetTexts::FOREGROUND_COLOR;
}

void MagicSheetLineC::Serialise(bool load, QDomDocument& document, QDomElement& element,
                                const MagicSheetSymbolTableC& symbols)
{
    (void)symbols;
    using namespace MagicSheetTexts;
    if (load) {
        ReadRect(element, DEFAULT_WIDTH, DEFAULT_HEIGHT);
        return;
    }
    QDomElement item = document.createElement(ITEM);
    AppendChild(document, item, TYPE, TYPE_LINE);
    AppendRect(document, item);
    AppendChild(document, item, FOREGROUND, COLOR_INDEX_FOREGROUND);
    element.appendChild(item);
}

/*
 * Supplies the behaviour that the kinds of sheet item share. The kinds build on it when filling
 * the property grid and when reading or writing their XML, through helpers that treat each value
 * as a child element holding text. Numbers from a file pass through ReadInt and then
 * ClampCoordinate before they become a rectangle. A move changes the rectangle first and then
 * tells the sheet, if one is set.
 */
#include "Console/Core/MagicSheetItemC.h"

#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetTexts.h"

bool MagicSheetItemC::HitTest(QPoint point) const
{
    (void)point;
    return false;
}

void MagicSheetItemC::FillProperties(MagicSheetPropertiesC& rows) const
{
    rows[1].value = QString::number(m_rect.left());
    rows[2].value = QString::number(m_rect.top());
    rows[3].value = QString::number(m_rect.width());
    rows[4].value = QString::number(m_rect.height());
    // The rows may still hold another item's entries, so the own rows are blanked here. An
    // override must therefore call this first and fill its rows afterwards.
    for (std::size_t row = FIRST_OWN_ROW; row < rows.size(); ++row)
        rows[row] = MagicSheetPropertyC{};
}

void MagicSheetItemC::Serialise(bool load, QDomDocument& document, QDomElement& element,
                                const MagicSheetSymbolTableC& symbols)
{
    (void)load;
    (void)document;
    (void)element;
    (void)symbols;
}

void MagicSheetItemC::MoveBy(int dx, int dy)
{
    m_rect.translate(dx, dy);
    ReportChange();
}

void MagicSheetItemC::ReportChange()
{
    if (m_sheet != nullptr)
        m_sheet->ReportChange();
}

void MagicSheetItemC::ReadRect(const QDomElement& element, int defaultWidth, int defaultHeight)
{
    using namespace MagicSheetTexts;
    const long long x = ClampCoordinate(ReadInt(element, X, 0));
    const long long y = ClampCoordinate(ReadInt(element, Y, 0));
    const long long width = ClampCoordinate(ReadInt(element, WIDTH, defaultWidth));
    const long long height = ClampCoordinate(ReadInt(element, HEIGHT, defaultHeight));
    // The corners are inclusive: x 10 with width 100 gives right 109, and width 0 gives right 9.
    // With both values at the limit the sum is 1999999, which an int holds.
    m_rect.setCoords(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width - 1),
                     static_cast<int>(y + height - 1));
}

void MagicSheetItemC::AppendRect(QDomDocument& document, QDomElement& item) const
{
    using namespace MagicSheetTexts;
    AppendChild(document, item, X, QString::number(m_rect.left()));
    AppendChild(document, item, Y, QString::number(m_rect.top()));
    AppendChild(document, item, WIDTH, QString::number(m_rect.width()));
    AppendChild(document, item, HEIGHT, QString::number(m_rect.height()));
}

int MagicSheetItemC::ClampCoordinate(long long value)
{
    if (value > COORDINATE_LIMIT)
        return COORDINATE_LIMIT;
    if (value < -COORDINATE_LIMIT)
        return -COORDINATE_LIMIT;
    return static_cast<int>(value);
}

int MagicSheetItemC::ReadInt(const QDomElement& item, const QString& name, int missing, bool* found)
{
    const QDomElement child = item.firstChildElement(name);
    if (found != nullptr)
        *found = !child.isNull();
    // Only an absent child yields the caller's default. A child that is there but is not a decimal
    // int, such as "abc", reads as 0.
    if (child.isNull())
        return missing;
    bool ok = false;
    const int value = child.text().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString MagicSheetItemC::ReadText(const QDomElement& item, const QString& name, const QString& missing)
{
    const QDomElement child = item.firstChildElement(name);
    // A child that is present but empty gives an empty text, not the default.
    return child.isNull() ? missing : child.text();
}

void MagicSheetItemC::AppendChild(QDomDocument& document, QDomElement& item, const QString& name,
                                  const QString& text)
{
    QDomElement child = document.createElement(name);
    child.appendChild(document.createTextNode(text));
    item.appendChild(child);
}

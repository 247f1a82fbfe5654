/*
 * Holds a channel number and a borrowed style pointer, and edits, loads and saves them. A style
 * found on load belongs to the caller's symbol table, so its entry must outlive the item's use of
 * it. Loading resets the size to empty, and SetFrameSize gives it one again.
 */
#include "Console/Core/MagicSheetChannelC.h"

#include "Console/Core/MagicSheetSymbolC.h"
#include "Console/Core/MagicSheetTexts.h"

MagicSheetChannelC::MagicSheetChannelC(QPoint at, int channel, const MagicSheetSymbolC* symbol)
    : m_channel(channel), m_symbol(symbol)
{
    m_rect = QRect(at, QSize(0, 0));
    // The image holds its frames side by side, so one frame is the width divided by FRAME_COUNT
    // and the full height.
    if (symbol != nullptr)
        SetFrameSize(QSize(symbol->firstImageSize.width() / MagicSheetSymbolC::FRAME_COUNT,
                           symbol->firstImageSize.height()));
}

void MagicSheetChannelC::SetFrameSize(QSize frame)
{
    m_rect.setSize(frame);
}

void MagicSheetChannelC::FillProperties(MagicSheetPropertiesC& rows) const
{
    using namespace MagicSheetTexts;
    MagicSheetItemC::FillProperties(rows);
    rows[ROW_CHANNEL] = {CHANNEL_NUMBER_ROW, QString::number(m_channel), true};
    rows[FIRST_OWN_ROW + 1] = {SYMBOL_ROW, m_symbol != nullptr ? m_symbol->name : QString(), false};
}

void MagicSheetChannelC::SetProperty(int row, const QString& text)
{
    // Text that is not a whole number gives channel 0, since toInt returns 0 on failure; " 12 "
    // gives 12.
    if (row == ROW_CHANNEL)
        m_channel = text.trimmed().toInt();
}

void MagicSheetChannelC::Serialise(bool load, QDomDocument& document, QDomElement& element,
                                   const MagicSheetSymbolTableC& symbols)
{
    using namespace MagicSheetTexts;
    if (load) {
        m_rect = QRect(QPoint(ClampCoordinate(ReadInt(element, X, 0)), ClampCoordinate(ReadInt(element, Y, 0))),
                       QSize(0, 0));
        m_channel = ReadInt(element, CHANNEL_NUMBER, 0);
        auto found = symbols.find(ReadText(element, SYMBOL, DEFAULT_SYMBOL));
        // A name missing from the table falls back to the default style; if that is missing too,
        // the item has no style.
        if (found == symbols.end())
            found = symbols.find(DEFAULT_SYMBOL);
        m_symbol = found != symbols.end() ? found->second.get() : nullptr;
        return;
    }
    QDomElement item = document.createElement(ITEM);
    AppendChild(document, item, TYPE, TYPE_CHANNEL);
    AppendChild(document, item, X, QString::number(m_rect.left()));
    AppendChild(document, item, Y, QString::number(m_rect.top()));
    AppendChild(document, item, CHANNEL_NUMBER, QString::number(m_channel));
    // An item without a style is saved under the default name, so a later load looks that style
    // up.
    AppendChild(document, item, SYMBOL, m_symbol != nullptr ? m_symbol->name : DEFAULT_SYMBOL);
    element.appendChild(item);
}

/*
 * Draws magic sheet items with the painter it is given, placing each at its own rectangle moved by
 * the caller's origin. DrawSheet walks the sheet and hands the items to DrawItem, which draws
 * decoration itself and passes channel symbols on to DrawChannel. DrawLive is called separately
 * with a record of prepared rows and colours, so it reads no show data. Both symbol paths take the
 * image from the shared skins and set the item's frame size from it before they ask for the item's
 * rectangle.
 */
#include "Console/Displays/MagicSheets/MagicSheetPainterC.h"

#include "Console/Core/MagicSheetBoxC.h"
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetLabelC.h"
#include "Console/Core/MagicSheetSymbolC.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveRecordC.h"
#include "Console/Displays/MagicSheets/MagicSheetSkinsC.h"

#include <QPainter>
#include <QPolygon>

namespace {
// The live rows' places (pixels from the symbol's top-left).
constexpr int ROW0_FILL_TOP = 29;
constexpr int ROW0_FILL_BOTTOM = 41;
constexpr int ROW0_TEXT_TOP = 28;
constexpr int ROW0_TEXT_BOTTOM = 42;
// Rows 1 to 3 add this step times their index to the tops and bottoms below, so row 1 fills 50 to
// 60, row 2 fills 63 to 73 and row 3 fills 76 to 86.
constexpr int ROW_STEP = 13;
constexpr int ROW_FILL_TOP = 37;
constexpr int ROW_FILL_BOTTOM = 47;
constexpr int ROW_TEXT_TOP = 36;
constexpr int ROW_TEXT_BOTTOM = 48;
constexpr int ROW_INSET = 4;
constexpr int MARKER_LEFT = 10;
constexpr int MARKER_SIZE = 6;
constexpr int LOWER_LEFT = 43;
constexpr int LOWER_RIGHT = 52;
constexpr int LOWER_TOP = 96;
constexpr int LOWER_BOTTOM = 108;
// With two rows the last fill ends at 60, so the indicator moves up from 96 to 65.
constexpr int LOWER_TOP_INTENSITY = 65;
constexpr int LOWER_BOTTOM_INTENSITY = 77;
// Row 0 uses the number font below 4 characters; 4 to 7 characters take the row font in any row,
// and longer text the small font.
constexpr int SHORT_TEXT = 4;
constexpr int LONG_TEXT = 7;
// Frame indices into the symbol's image strip.
constexpr int FRAME_NORMAL = 0;
constexpr int FRAME_LAST_SELECTION = 1;
constexpr int FRAME_SELECTION = 2;
const QColor ROW_PANEL(15, 25, 35);
// The two row backgrounds that DrawLive takes over; any other background leaves the row's default
// fill.
const QColor ROW_MARKED_A(100, 60, 75);
const QColor ROW_MARKED_B(70, 60, 105);
const QString LOWER_TEXT = QStringLiteral("t");

QColor Rgb(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

QRect Shifted(const QRect& rect, QPoint origin)
{
    return rect.translated(origin);
}
} // namespace

MagicSheetPainterC::MagicSheetPainterC(MagicSheetSkinsC& skins, std::function<bool(int)> intensityOnly)
    : m_skins(skins), m_intensityOnly(std::move(intensityOnly))
{
}

QFont MagicSheetPainterC::Font(const MagicSheetFontC& font)
{
    QFont result(font.family);
    // Qt rejects a point size of 0 or less, so such a size becomes 1.
    result.setPointSize(font.points > 0 ? font.points : 1);
    result.setBold(font.bold);
    return result;
}

void MagicSheetPainterC::DrawItem(QPainter& painter, MagicSheetItemC& item, QPoint origin, bool selected) const
{
    const QColor colour = Rgb(selected ? item.SelectColor() : item.Color());
    const QRect rect = Shifted(item.Rect(), origin);
    // Pen, brush, font and render hints set for one item must not reach the next, so they are
    // saved here and restored after the switch.
    painter.save();
    switch (item.Kind()) {
    case MagicSheetItemC::KindC::LINE:
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colour, PEN_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        painter.drawLine(QPoint(rect.left(), rect.top()), QPoint(rect.right(), rect.bottom()));
        break;
    case MagicSheetItemC::KindC::BOX: {
        const auto& box = static_cast<const MagicSheetBoxC&>(item);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colour, PEN_WIDTH, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // A transparent box draws its outline alone, and the items drawn before it show through.
        if (box.IsTransparent()) {
            painter.setBackgroundMode(Qt::TransparentMode);
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBrush(Rgb(box.FillColor()));
        }
        painter.drawRect(rect);
        break;
    }
    case MagicSheetItemC::KindC::LABEL: {
        const auto& label = static_cast<const MagicSheetLabelC&>(item);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setPen(colour);
        QFont font(label.FontFamily());
        font.setPointSize(label.Points() > 0 ? label.Points() : 1);
        painter.setFont(font);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, label.Text());
        break;
    }
    case MagicSheetItemC::KindC::CHANNEL:
        DrawChannel(painter, static_cast<MagicSheetChannelC&>(item), origin, selected);
        break;
    }
    painter.restore();
}

void MagicSheetPainterC::DrawChannel(QPainter& painter, MagicSheetChannelC& item, QPoint origin, bool selected) const
{
    const MagicSheetSymbolC* symbol = item.Symbol();
    if (symbol == nullptr)
        return;
    // Channel 0, a symbol without a number yet, takes the first image. With no function set, any
    // other channel takes the second.
    const bool second = item.Channel() != 0 && !(m_intensityOnly && m_intensityOnly(item.Channel()));
    // The rectangle below depends on this size, so the order must stay.
    item.SetFrameSize(m_skins.FrameSize(symbol, second));
    const QRect rect = Shifted(item.Rect(), origin);
    m_skins.Image(symbol, second).Paint(&painter, rect, selected ? FRAME_LAST_SELECTION : FRAME_NORMAL);
    painter.setFont(Font(symbol->numberFont));
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(symbol->textRects[0].translated(rect.topLeft()), Qt::AlignCenter, QString::number(item.Channel()));
}

void MagicSheetPainterC::DrawSheet(QPainter& painter, MagicSheetC& sheet, QPoint origin, bool edit) const
{
    // Two passes keep the channel symbols above the decoration, whatever the item order.
    for (const auto& item : sheet.Items()) {
        if (item->IsDecoration())
            DrawItem(painter, *item, origin, item.get() == sheet.Selected());
    }
    // Outside edit mode the caller draws the channels with DrawLive, on top of what is drawn here.
    if (!edit)
        return;
    for (const auto& item : sheet.Items()) {
        if (!item->IsDecoration())
            DrawItem(painter, *item, origin, item.get() == sheet.Selected());
    }
}

QRect MagicSheetPainterC::LowerIndicator(const QRect& symbol, bool intensityOnly)
{
    const int x1 = symbol.left();
    const int y1 = symbol.top();
    // Both corners are inclusive: a symbol at (100, 50) with all rows gives (143, 146) to (152,
    // 158), which is 10 by 13 pixels.
    return intensityOnly ? QRect(QPoint(x1 + LOWER_LEFT, y1 + LOWER_TOP_INTENSITY),
                                 QPoint(x1 + LOWER_RIGHT, y1 + LOWER_BOTTOM_INTENSITY))
                         : QRect(QPoint(x1 + LOWER_LEFT, y1 + LOWER_TOP), QPoint(x1 + LOWER_RIGHT, y1 + LOWER_BOTTOM));
}

// The returned rectangle tells the caller which area to update; it is empty when the item has no
// symbol, and nothing is drawn then.
QRect MagicSheetPainterC::DrawLive(QPainter& painter, MagicSheetChannelC& item, QPoint origin,
                                   const MagicSheetLiveRecordC& record) const
{
    const MagicSheetSymbolC* symbol = item.Symbol();
    if (symbol == nullptr)
        return {};
    // The choice comes from the record and not from m_intensityOnly, so the image agrees with the
    // number of rows drawn below.
    const bool second = item.Channel() != 0 && !record.intensityOnly;
    item.SetFrameSize(m_skins.FrameSize(symbol, second));
    const QRect rect = Shifted(item.Rect(), origin);
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    // A channel in both selections shows the last selection's frame.
    const int frame = record.inLastSelection ? FRAME_LAST_SELECTION
                      : record.inSelection   ? FRAME_SELECTION
                                             : FRAME_NORMAL;
    m_skins.Image(symbol, second).Paint(&painter, rect, frame);
    painter.setFont(Font(symbol->numberFont));
    painter.setPen(record.numberColour);
    painter.drawText(symbol->textRects[0].translated(rect.topLeft()), Qt::AlignCenter, QString::number(item.Channel()));

    for (int index = 0; index < MagicSheetLiveRecordC::ROW_COUNT; ++index) {
        // An intensity-only symbol has room for rows 0 and 1 only.
        if (record.intensityOnly && index >= 2)
            continue;
        const MagicSheetRowC& row = record.rows[static_cast<std::size_t>(index)];
        QColor fill = index == 0 ? QColor(Qt::black) : ROW_PANEL;
        if (row.background == ROW_MARKED_A || row.background == ROW_MARKED_B)
            fill = row.background;
        QColor pen = row.textColour;
        // Black text in the lower rows takes the panel colour, so it disappears on an unmarked
        // panel.
        if (index > 0 && pen == QColor(Qt::black))
            pen = ROW_PANEL;
        const int length = static_cast<int>(row.text.size());
        QFont font = Font(symbol->rowFont);
        if (length > LONG_TEXT)
            font = Font(symbol->smallFont);
        else if (length < SHORT_TEXT && index == 0)
            font = Font(symbol->numberFont);
        // Row 0 has places of its own; the others are stepped. With y1 = 200, row 2 fills 263 to
        // 273 and its text box is 262 to 274, one pixel more at each end.
        const int fillTop = index == 0 ? y1 + ROW0_FILL_TOP : y1 + ROW_STEP * index + ROW_FILL_TOP;
        const int fillBottom = index == 0 ? y1 + ROW0_FILL_BOTTOM : y1 + ROW_STEP * index + ROW_FILL_BOTTOM;
        const int textTop = index == 0 ? y1 + ROW0_TEXT_TOP : y1 + ROW_STEP * index + ROW_TEXT_TOP;
        const int textBottom = index == 0 ? y1 + ROW0_TEXT_BOTTOM : y1 + ROW_STEP * index + ROW_TEXT_BOTTOM;
        painter.fillRect(QRect(QPoint(x1 + ROW_INSET, fillTop), QPoint(x2 - ROW_INSET, fillBottom)), fill);
        painter.setFont(font);
        painter.setPen(pen);
        painter.drawText(QRect(QPoint(x1, textTop), QPoint(x2, textBottom)), Qt::AlignCenter, row.text);
        if (row.marker) {
            painter.setPen(row.markerColour);
            painter.setBrush(row.markerColour);
            // A filled triangle in the row's upper right corner, its right edge level with the end
            // of the fill.
            painter.drawPolygon(QPolygon({QPoint(x2 - MARKER_LEFT, fillTop), QPoint(x2 - ROW_INSET, fillTop),
                                          QPoint(x2 - ROW_INSET, fillTop + MARKER_SIZE)}));
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.setFont(Font(symbol->smallFont));
    // The letter is drawn in either case; without a time or delay it takes the panel colour
    // instead of white.
    painter.setPen(record.lowerMark ? QColor(Qt::white) : ROW_PANEL);
    const QRect lower = LowerIndicator(rect, record.intensityOnly);
    painter.drawText(lower, Qt::AlignCenter, LOWER_TEXT);
    painter.restore();
    return rect;
}

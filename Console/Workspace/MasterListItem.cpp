/*
 * Draws one selectable row as a button whose text sits in a centred pill. The owner sets the text,
 * the enabled state and the two flags; each flag change requests a repaint, and paintEvent derives
 * the whole look from them. A click is passed on as selected with the row number fixed at
 * construction, leaving the selection itself to the owner.
 */
#include "Console/Workspace/MasterListItem.h"

#include "Console/Workspace/MultiConsoleLook.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// Room around the text inside the pill, in pixels.
constexpr int PILL_PADDING_X = 14;
constexpr int PILL_PADDING_Y = 3;
} // namespace

MasterListItem::MasterListItem(QWidget* parent, int row) : QAbstractButton(parent), m_row(row)
{
    setFont(MultiConsoleLook::Font(MultiConsoleLook::kSmallPoints));
    connect(this, &QAbstractButton::clicked, this, &MasterListItem::onClicked);
}

void MasterListItem::SetSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void MasterListItem::SetStruck(bool struck)
{
    if (m_struck != struck) {
        m_struck = struck;
        update();
    }
}

void MasterListItem::onClicked() { Q_EMIT selected(m_row); }

void MasterListItem::paintEvent(QPaintEvent*)
{
    if (!isEnabled())
        return;
    using namespace MultiConsoleLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont textFont = font();
    textFont.setStrikeOut(m_struck);
    painter.setFont(textFont);
    const QFontMetrics metrics(textFont);
    const int textWidth = metrics.horizontalAdvance(text());
    const int pillHeight = std::min(height() - 2, metrics.height() + 2 * PILL_PADDING_Y);
    // The pill height is added because the two rounded ends use up half of it each: text 100 wide
    // in a pill 22 high gives 100 + 28 + 22 = 150, capped so the outline stays inside the widget.
    const int pillWidth = std::min(width() - 2, textWidth + 2 * PILL_PADDING_X + pillHeight);
    const QRectF pill((width() - pillWidth) / 2.0, (height() - pillHeight) / 2.0, pillWidth, pillHeight);
    QPainterPath shape;
    shape.addRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
    painter.setPen(QPen(kOutline, 1.0));
    painter.setBrush(m_selected ? QBrush(kText) : QBrush(Qt::NoBrush));
    painter.drawPath(shape);
    QColor ink = kText;
    if (m_selected)
        ink = m_struck ? kStruckSelected : kBackground;
    else if (m_struck)
        ink = kStruckText;
    painter.setPen(ink);
    painter.drawText(pill, Qt::AlignCenter, text());
}

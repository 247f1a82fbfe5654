/*
 * Paints one tile from its public fields and reports a click as its slot id. The owner swaps
 * device, label and active flag between tiles and calls update() itself, while slot id and
 * position are const, so a tile is a fixed place and the device in it moves.
 */
#include "XPE/Qel_Launch/Monitor.h"

#include "XPE/Qel_Launch/Graphics.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int FONT_HEIGHT_PARTS = 3;
constexpr int DEFAULT_TILE = 64;

} // namespace

Monitor::Monitor(int device, const QString& label, int slotId, int x, int y, QWidget* parent)
    : QPushButton(parent), m_Device(device), m_Label(label), m_SlotId(slotId), m_X(x), m_Y(y)
{
    const QPixmap* picture = Graphics::Find(Graphics::TEXTURE_MONITOR);
    const QSize size = picture != nullptr ? picture->size() : QSize(DEFAULT_TILE, DEFAULT_TILE);
    setFixedSize(size);
    QFont bold = font();
    bold.setBold(true);
    // setPixelSize needs at least 1; the default 64-pixel tile gives 21.
    bold.setPixelSize(std::max(1, size.height() / FONT_HEIGHT_PARTS));
    setFont(bold);
    connect(this, &QPushButton::clicked, this, &Monitor::onClick);
}

void Monitor::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (m_Device < 0) {
        painter.fillRect(rect(), QColor(0, 0, 0, EMPTY_ALPHA));
        return;
    }
    if (const QPixmap* picture = Graphics::Find(Graphics::TEXTURE_MONITOR))
        painter.drawPixmap(0, 0, *picture);
    if (!m_Active) {
        painter.fillRect(rect(), QColor(0, 0, 0, INACTIVE_ALPHA));
        painter.setPen(QPen(QColor(255, 0, 0, CROSS_ALPHA), CROSS_PEN));
        painter.drawLine(CROSS_INSET, CROSS_INSET, width() - CROSS_FAR, height() - CROSS_FAR);
        painter.drawLine(width() - CROSS_FAR, CROSS_INSET, CROSS_INSET, height() - CROSS_FAR);
    }
    if (m_Selected) {
        painter.setPen(QPen(QColor::fromRgb(FRAME_COLOUR), 1));
        painter.setBrush(Qt::NoBrush);
        // Nested one-pixel frames. drawRect with this pen paints one pixel past the size, so on a
        // 64-pixel tile the corners 0 and 62 cover pixels 0 to 63.
        for (int line = 0; line < FRAME_LINES; ++line)
            painter.drawRect(QRect(QPoint(line, line), QPoint(width() - 2 - line, height() - 2 - line)));
    }
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(rect().translated(1, 1), Qt::AlignCenter, m_Label);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_Label);
}

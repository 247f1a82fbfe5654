/*
 * Paints a clickable text label and sizes it to its text. A new text, least width or font calls
 * updateGeometry, so the layout asks sizeHint again and gets a size worked out from the present
 * text and font, not a stored one. Painting fills, writes and frames that area, and key presses go
 * to ClickOnActivationKey.
 */
#include "XPE/Qel_Launch/DravoLabel.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/ShellPainting.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

DravoLabel::DravoLabel(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DravoLabel::setText(const QString& text)
{
    // QAbstractButton::setText is not virtual, so a call through a base pointer bypasses this
    // method and its geometry update.
    QAbstractButton::setText(text);
    updateGeometry();
    update();
}

void DravoLabel::SetLeastWidth(int width)
{
    m_leastWidth = width;
    updateGeometry();
}

QSize DravoLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {std::max(m_leastWidth, metrics.horizontalAdvance(text()) + EXTRA_WIDTH), metrics.height() + EXTRA_HEIGHT};
}

void DravoLabel::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void DravoLabel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(BACKGROUND));
    painter.setPen(Qt::white);
    QRect area = rect();
    if (isDown())
        area.translate(PRESSED_SHIFT, PRESSED_SHIFT);
    painter.drawText(area, Qt::AlignCenter, text());
    const QRect frame = ShellPainting::FaceFrame(*this);
    if (hasFocus()) {
        ShellPainting::DrawFocusFrame(painter, frame, QColor(FRAME_COLOUR));
    } else {
        painter.setPen(QColor(FRAME_COLOUR));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    }
}

void DravoLabel::keyPressEvent(QKeyEvent* event) { ClickOnActivationKey(*this, *event); }

/*
 * Shows text turned on its side by painting it flat into a pixmap and rotating that. The
 * constructor, a changed text and a font change all go through Render, which rebuilds the pixmap
 * from the stored text and colours.
 */
#include "Console/Workspace/VerticalLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

namespace {
constexpr qreal READ_UPWARDS = 270.0;
}

VerticalLabel::VerticalLabel(const QString& text, QWidget* parent, const QColor& textColor,
                             const QColor& backgroundColor, Qt::WindowFlags flags)
    : QLabel(parent, flags),
      m_text(text),
      m_textColor(textColor),
      m_backgroundColor(backgroundColor)
{
    Render();
}

void VerticalLabel::SetVerticalText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Render();
}

void VerticalLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Render();
}

void VerticalLabel::Render()
{
    const QFontMetrics metrics(font());
    // Empty text has no width; the minimum of 1 keeps the pixmap paintable.
    const int width = qMax(1, metrics.horizontalAdvance(m_text));
    const int height = qMax(1, metrics.height());
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels and painted in logical ones, so text stays sharp on scaled
    // screens.
    QPixmap flat(QSize(width, height) * ratio);
    flat.setDevicePixelRatio(ratio);
    flat.fill(m_backgroundColor);
    {
        // The inner scope ends the painter before the pixmap is read for turning.
        QPainter painter(&flat);
        painter.setFont(font());
        painter.setPen(m_textColor);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.drawText(QRect(0, 0, width, height), Qt::AlignLeft | Qt::AlignTop, m_text);
    }
    QPixmap turned = flat.transformed(QTransform().rotate(READ_UPWARDS));
    turned.setDevicePixelRatio(ratio);
    setPixmap(turned);
}

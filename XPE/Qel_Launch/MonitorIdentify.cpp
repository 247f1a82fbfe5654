/*
 * Draws a label first in the shadow colour and then in the letter colour, and cuts the window down
 * to those pixels with a mask made from the same picture.
 */
#include "XPE/Qel_Launch/MonitorIdentify.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

MonitorIdentify::MonitorIdentify(const QString& label, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_label(label), m_hide(new QTimer(this))
{
    QFont large = font();
    large.setPointSize(POINT_SIZE);
    setFont(large);
    const QFontMetrics metrics(large);
    setFixedSize(metrics.horizontalAdvance(m_label) + 2, metrics.height() + 2);
    m_hide->setSingleShot(true);
    connect(m_hide, &QTimer::timeout, this, &QWidget::hide);
    // Needs the font and the fixed size set above, since Picture uses both. The shadow is not pure
    // black, so the mask keeps it.
    setMask(Picture().createMaskFromColor(Qt::black));
}

QPixmap MonitorIdentify::Picture() const
{
    QPixmap picture(size());
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setFont(font());
    painter.setPen(QColor::fromRgb(SHADOW_COLOUR));
    painter.drawText(picture.rect().translated(SHADOW, SHADOW), Qt::AlignCenter, m_label);
    painter.setPen(QColor::fromRgb(LETTER_COLOUR));
    painter.drawText(picture.rect(), Qt::AlignCenter, m_label);
    return picture;
}

void MonitorIdentify::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Picture());
}

void MonitorIdentify::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ++m_shows;
    // Starting a running timer begins the full time again, so a window hidden and shown again is
    // not cut short.
    m_hide->start(SHOWN_MS);
}

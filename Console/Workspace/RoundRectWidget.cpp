/*
 * Paints a rounded, antialiased box from two colours and a radius that are fixed at construction.
 */
#include "Console/Workspace/RoundRectWidget.h"

#include <QPainter>

#include <algorithm>

RoundRectWidget::RoundRectWidget(QWidget* parent, QColor outline, QColor fill, int radius)
    : QWidget(parent), m_outline(outline), m_fill(fill), m_radius(radius)
{
}

void RoundRectWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // With height 20, a radius of 16 is cut to 10.
    const double radius = std::min<double>(m_radius, height() / 2.0);
    painter.setPen(QPen(m_outline, 1.0));
    painter.setBrush(m_fill);
    // The half-pixel inset keeps the one-pixel outline inside the widget; on the bare rectangle
    // its outer half would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

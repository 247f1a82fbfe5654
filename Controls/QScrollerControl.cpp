/*
 * Turns vertical drags with the left button into signed pixel distances and steps an image to
 * match. The press sets the reference m_lastY, and each reported move advances it.
 */
#include "Controls/QScrollerControl.h"

#include "Controls/ControlsResources.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

QScrollerControl::QScrollerControl(QWidget* parent) : QWidget(parent)
{
    InitControlsResources();
    m_skin.Load(kSkinFile, kFrameCount, 0, 0, 0, 0);
}

void QScrollerControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if ((event->buttons() & Qt::LeftButton) != 0) {
        m_lastY = event->position().toPoint().y();
    }
}

void QScrollerControl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint pointer = event->position().toPoint();
    // A move outside the widget leaves m_lastY alone, so the next one inside reports the whole
    // distance since.
    if ((event->buttons() & Qt::LeftButton) == 0 || !rect().contains(pointer)) {
        return;
    }
    const int moved = pointer.y() - m_lastY;
    // Smaller moves add up: two single pixels downwards are reported together as 2.
    if (moved == 0 || std::abs(moved) < m_stepThreshold) {
        return;
    }
    m_lastY = pointer.y();
    // Up turns the wheel one image on, down one image back.
    m_frame = moved < 0 ? (m_frame + 1) % kFrameCount : (m_frame + kFrameCount - 1) % kFrameCount;
    Q_EMIT positionChanged(moved);
    update();
}

void QScrollerControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_skin.Paint(&painter, rect(), m_frame);
}

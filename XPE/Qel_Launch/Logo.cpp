/*
 * Draws one texture scaled to the widget's width and animates that width with a repeating timer.
 * animate() stores a mode and onResizeTimer() turns it into a target on each tick, so a new mode
 * takes effect in mid-run. Each size change also emits resized().
 */
#include "XPE/Qel_Launch/Logo.h"

#include "XPE/Qel_Launch/Graphics.h"

#include <QPainter>

#include <cmath>

Logo::Logo(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    if (const QPixmap* texture = Graphics::Find(Graphics::TEXTURE_LOGO)) {
        setFixedSize(texture->size());
        m_aspect = static_cast<double>(texture->height()) / texture->width();
        m_fullWidth = texture->width();
    } else {
        setFixedSize(0, 0);
    }
    m_timer.setInterval(TICK_MS);
    connect(&m_timer, &QTimer::timeout, this, &Logo::onResizeTimer);
}

void Logo::animate(int mode)
{
    m_mode = mode;
    if (!m_timer.isActive())
        m_timer.start();
}

void Logo::onResizeTimer()
{
    int target = 0;
    if (m_mode == MODE_SHRINK) {
        target = SHRUNK_WIDTH;
    } else if (m_mode == MODE_GROW && m_fullWidth >= 0) {
        target = m_fullWidth;
    } else {
        m_timer.stop();
        return;
    }
    const double next = width() + STEP * (target - width());
    // The snap ends the run: when growing, a width 2 pixels short would gain 0.8, the cast below
    // would drop it, and the timer would never stop. From 400 to 120 the first step gives 288.
    if (std::fabs(next - target) <= SNAP) {
        setFixedWidth(target);
        m_mode = MODE_IDLE;
        m_timer.stop();
    } else {
        setFixedWidth(static_cast<int>(next));
    }
}

void Logo::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    Q_EMIT resized();
}

void Logo::paintEvent(QPaintEvent* /*event*/)
{
    const QPixmap* texture = Graphics::Find(Graphics::TEXTURE_LOGO);
    if (texture == nullptr)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int h = static_cast<int>(width() * m_aspect);
    const int top = static_cast<int>((height() - h) / 2.0);
    painter.drawPixmap(QRect(0, top, width(), h), *texture);
}

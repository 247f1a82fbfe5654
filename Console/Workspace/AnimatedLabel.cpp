/*
 * Paints a text whose trailing dots change at every timer tick. SetText fixes the size once and
 * restarts the cycle; onAnimate composes the string and paintEvent draws it, so a repaint does not
 * move the dots on.
 */
#include "Console/Workspace/AnimatedLabel.h"

#include "Console/Workspace/MultiConsoleLook.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

AnimatedLabel::AnimatedLabel(QWidget* parent) : QWidget(parent)
{
    setFont(MultiConsoleLook::Font(MultiConsoleLook::kLargePoints));
    connect(&m_timer, &QTimer::timeout, this, &AnimatedLabel::onAnimate);
}

void AnimatedLabel::SetText(const QString& text)
{
    const QFontMetrics metrics(font());
    const QStringList lines = (text + QString(MAX_DOTS + 1, QLatin1Char('.'))).split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int height = static_cast<int>(lines.size()) * metrics.height() + metrics.ascent() + metrics.descent();
    setFixedSize(width, height);
    m_text = text;
    m_dots = 0;
    onAnimate();
}

void AnimatedLabel::onAnimate()
{
    m_shown = m_text + QString(m_dots, QLatin1Char('.'));
    // m_dots holds the count for the next tick, so the shown counts run 0, 1, 2, 3, 4 and then 0
    // again.
    m_dots = m_dots >= MAX_DOTS ? 0 : m_dots + 1;
    update();
}

void AnimatedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_shown);
}

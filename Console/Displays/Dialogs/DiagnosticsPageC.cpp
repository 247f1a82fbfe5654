/*
 * Fills the three panels first and then draws the provider's lines one below the other. The lines
 * are fetched again at each paint, so a repaint is all that new values need.
 */
#include "Console/Displays/Dialogs/DiagnosticsPageC.h"

#include <QColor>
#include <QPainter>

#include <utility>

namespace {

const QColor PAGE_PANEL(15, 25, 35);

} // namespace

DiagnosticsPageC::DiagnosticsPageC(QWidget* parent, LinesF lines) : QWidget(parent), m_Lines(std::move(lines))
{
    setAutoFillBackground(true);
}

QRect DiagnosticsPageC::LineRect(int index)
{
    return {LINES_LEFT, LINES_TOP + index * LINE_STEP, LINE_WIDTH, LINE_HEIGHT};
}

QStringList DiagnosticsPageC::Lines() const { return m_Lines ? m_Lines() : QStringList(); }

void DiagnosticsPageC::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(CommandPanel(), PAGE_PANEL);
    painter.fillRect(TimingPanel(), PAGE_PANEL);
    painter.fillRect(EventPanel(), PAGE_PANEL);
    int index = 0;
    for (const QString& line : Lines())
        painter.drawText(LineRect(index++), Qt::AlignLeft, line);
}

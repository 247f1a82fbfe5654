#include "Console/Displays/Grids/GridCueListC.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

const QColor kStripFill(15, 25, 35);
const QColor kStripLine(60, 66, 82);

} // namespace

GridCueListC::GridCueListC(QWidget* parent) : DisplayC(parent) {}

void GridCueListC::RefreshElement()
{
    m_RefreshPending = false;
    ++m_RefreshCount;
    update();
}

void GridCueListC::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    painter.fillRect(rect().adjusted(0, 2, 0, 0), kStripFill);
    painter.setPen(kStripLine);
    painter.drawRect(rect().adjusted(0, 2, -1, -1));
}

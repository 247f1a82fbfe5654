#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"

#include "Console/Displays/Grids/GridHeadPainter.h"

#include <QPaintEvent>
#include <QPainter>

GridPreviewSpreadsheetC::GridPreviewSpreadsheetC(QWidget* parent) : DisplayC(parent) {}

void GridPreviewSpreadsheetC::Rebuild(const std::set<int>& parameters)
{
    m_Parameters = parameters;
    ++m_RebuildCount;
    update();
}

void GridPreviewSpreadsheetC::RefreshElement()
{
    m_RefreshPending = false;
    update();
}

void GridPreviewSpreadsheetC::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    PaintGridHeads(painter, event->rect(), width(), QStringLiteral("Cue"), m_Parameters);
}

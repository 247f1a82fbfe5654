#include "Console/Displays/Grids/GridParamDisplayC.h"

#include "Console/Displays/Grids/GridHeadPainter.h"

#include <QPaintEvent>
#include <QPainter>

GridParamDisplayC::GridParamDisplayC(QWidget* parent) : DisplayC(parent) {}

void GridParamDisplayC::SetSummaryMode(bool packed)
{
    m_SummaryMode = packed;
    update();
}

void GridParamDisplayC::ResetRows(const std::set<int>& parameters)
{
    m_Parameters = parameters;
    m_ResetRowCache = true;
    update();
}

void GridParamDisplayC::SetHidden(int category, bool hidden)
{
    if (category < 0 || category >= CATEGORY_GROUPS) {
        return;
    }
    m_Hidden[static_cast<std::size_t>(category)] = hidden;
    for (ParamColumnC& column : m_Columns) {
        column.hidden[static_cast<std::size_t>(category)] = hidden;
    }
}

void GridParamDisplayC::SetAltView1(bool on)
{
    m_AltView1 = on;
    for (ParamColumnC& column : m_Columns) {
        column.altView1 = on;
    }
}

void GridParamDisplayC::SetAltView2(bool on)
{
    m_AltView2 = on;
    for (ParamColumnC& column : m_Columns) {
        column.altView2 = on;
    }
}

void GridParamDisplayC::RefreshElement()
{
    m_RefreshPending = false;
    update();
}

void GridParamDisplayC::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    PaintGridHeads(painter, event->rect(), width(), QStringLiteral("Chan"), m_Parameters);
}

#include "Console/Displays/Grids/ChannelArrayC.h"

#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Controls/ControlFonts.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kPanel(15, 25, 35);
const QColor kFrame(60, 66, 82);
const QColor kNumber(165, 155, 170);
constexpr int kFirstRowTop = 2;

} // namespace

ChannelArrayC::ChannelArrayC(QWidget* parent, bool highContrast, int flags)
    : DisplayC(parent), m_HighContrast(highContrast)
{
    (void)flags;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int ChannelArrayC::GetVertCount() const { return DisplayServicesC::Show().ChannelCount(); }

void ChannelArrayC::Relayout(int width, int height)
{
    (void)height;
    m_CellWidth = width;
    m_CellHeight = width * (m_Condensed ? SHORT_HEIGHT : TALL_HEIGHT) / DESIGN_WIDTH;
    const int pitch = m_CellWidth + GAP;
    const int w = this->width();
    m_Columns = std::max(1, w / pitch);
    m_Margin = (w % pitch) / 2 + GAP;
    m_Rows = 0;
    const int bottom = this->height() - 1;
    for (int top = kFirstRowTop; top < bottom - m_CellHeight; top += m_CellHeight + ROW_GAP) {
        ++m_Rows;
    }
    m_Rows = std::max(1, m_Rows);
    update();
}

void ChannelArrayC::SetCondensed(bool condensed)
{
    if (condensed == m_Condensed) {
        return;
    }
    SetFixedGrid(false);
    m_Condensed = condensed;
    Relayout(m_CellWidth, m_CellHeight);
    RefreshElement();
}

void ChannelArrayC::SetLiveFlexiIndex(int index)
{
    SetFixedGrid(false);
    m_LiveFlexiIndex = index;
}

void ChannelArrayC::SetBlindFlexiIndex(int index)
{
    SetFixedGrid(false);
    m_BlindFlexiIndex = index;
}

void ChannelArrayC::RefreshElement()
{
    m_RefreshPending = false;
    update();
}

void ChannelArrayC::Zoom(int steps)
{
    SetFixedGrid(false);
    Relayout(std::clamp(m_CellWidth + ZOOM_STEP * steps, MIN_WIDTH, MAX_WIDTH), m_CellHeight);
}

void ChannelArrayC::SetHighContrast(bool on)
{
    SetFixedGrid(false);
    m_HighContrast = on;
    Relayout(m_CellWidth, m_CellHeight);
}

void ChannelArrayC::SetGroupBy5(bool on)
{
    SetFixedGrid(false);
    m_GroupBy5 = on;
    Relayout(m_CellWidth, m_CellHeight);
}

void ChannelArrayC::SetFixedGrid(bool on)
{
    if (on == m_FixedGrid) {
        return;
    }
    m_FixedGrid = on;
    if (on) {
        m_SavedWidth = m_CellWidth;
        m_SavedHeight = m_CellHeight;
        Relayout(COMPACT_WIDTH, m_CellHeight);
    } else {
        Relayout(m_SavedWidth, m_SavedHeight);
    }
}

void ChannelArrayC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    Relayout(m_CellWidth, m_CellHeight);
}

void ChannelArrayC::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    painter.setFont(ControlFont(QStringLiteral("Arial"), m_CellWidth > DESIGN_WIDTH ? 24 : 12, QFont::Bold));
    const int channels = GetVertCount();
    int channel = m_TopIndex + 1;
    for (int row = 0; row < m_Rows; ++row) {
        const int y = kFirstRowTop + row * (m_CellHeight + ROW_GAP);
        for (int column = 0; column < m_Columns && channel <= channels; ++column, ++channel) {
            const QRect cell(m_Margin + column * (m_CellWidth + GAP), y, m_CellWidth, m_CellHeight);
            painter.fillRect(cell, kPanel);
            painter.setPen(kFrame);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(kNumber);
            painter.drawText(cell.adjusted(2, 1, -2, 0), Qt::AlignHCenter | Qt::AlignTop, QString::number(channel));
        }
    }
}

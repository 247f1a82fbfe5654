/*
 * Shows the group grid under a painted band that names its current view. The view is held in the
 * grid's m_AltView flag: SetNumericView writes it, refreshes the grid and schedules a repaint, and
 * GetViewLabel reads it back when the band is painted.
 */
#include "Console/Displays/Lists/DisplayGroupsC.h"

#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kGroupTexts = 9;
constexpr int kTextNumericView = 124;
constexpr int kTextOrderedView = 125;
const QColor kLabelColour(10, 130, 255);

} // namespace

DisplayGroupsC::DisplayGroupsC(QWidget* parent)
    : ListDisplayC(parent, IdentityC{TYPE, 9, 109, {20, 23}, RoutingC{true, true}, GROUP_LABEL_BAND, false},
                   GridCueListC::KIND_GROUPS)
{
}

QString DisplayGroupsC::GetViewLabel() const
{
    return GetText(kGroupTexts, m_Grid->m_AltView ? kTextNumericView : kTextOrderedView);
}

void DisplayGroupsC::ToggleViewMode() { SetNumericView(!m_Grid->m_AltView); }

void DisplayGroupsC::SetNumericView(bool on)
{
    m_Grid->m_AltView = on;
    m_Grid->RefreshElement();
    update();
}

void DisplayGroupsC::paintEvent(QPaintEvent* event)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPixmap buffer(size());
    QPainter painter(&buffer);
    painter.fillRect(event->rect(), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kLabelColour);
    // A QRect built from two points includes both corners, hence the -1: a top margin of 20 gives
    // rows 0 to 19.
    const QRect band(QPoint(m_Margins.m_left, 0), QPoint(width() - m_Margins.m_right - 1, m_Margins.m_top - 1));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, GetViewLabel());
    painter.end();
    QPainter screen(this);
    // Only the event's rectangle was cleared in the buffer and the rest is uninitialised, so
    // exactly that rectangle is copied.
    screen.drawPixmap(event->rect(), buffer, event->rect());
}

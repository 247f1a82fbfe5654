/*
 * Keeps a copy of the lines and repaints the whole panel from it, drawing off screen first and
 * then copying the finished picture to the widget.
 */
#include "Console/Workspace/CIATextPanelC.h"

#include "Console/Displays/Base/AppHelpers.h"

#include <QPainter>
#include <QPixmap>

namespace {
constexpr int kFontSize = 9;
constexpr int kWeightNormal = 1;
constexpr int kFamilyCourier = 1;
constexpr int kStretch100 = 1;
} // namespace

CIATextPanelC::CIATextPanelC(QWidget* parent) : QWidget(parent) {}

void CIATextPanelC::SetLines(const std::array<QString, CIAChangeTableC::LINES>& lines)
{
    m_lines = lines;
    update();
}

void CIATextPanelC::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPixmap buffer(size());
    buffer.fill(Qt::black);
    {
        // The inner block ends this painter before the buffer is drawn below; a pixmap should not
        // be drawn while it is still being painted on.
        QPainter painter(&buffer);
        painter.setPen(Qt::white);
        if (const QFont* font = GetAppFont(kFontSize, kWeightNormal, kFamilyCourier, kStretch100))
            painter.setFont(*font);
        for (int i = 0; i < CIAChangeTableC::LINES; ++i) {
            const QRect box(0, LINE_HEIGHT * i, width(), LINE_HEIGHT);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m_lines[static_cast<std::size_t>(i)]);
        }
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

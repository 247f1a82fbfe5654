/*
 * Fills the widget with the panel colour, then draws its text through a turned painter.
 */
#include "Console/Displays/MagicSheets/MagicSheetCaptionC.h"

#include <QPainter>

namespace {
const QColor CAPTION_PANEL(59, 54, 69);
constexpr int QUARTER_TURNS_270 = 270;
} // namespace

MagicSheetCaptionC::MagicSheetCaptionC(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {}

void MagicSheetCaptionC::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), CAPTION_PANEL);
    painter.setPen(Qt::white);
    // With the origin at the bottom left, the turn makes x run upwards, so the text rectangle
    // swaps width and height.
    painter.translate(0, height());
    painter.rotate(QUARTER_TURNS_270);
    painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, m_text);
}

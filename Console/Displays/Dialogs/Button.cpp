/*
 * Paints the key from its images and text, pressed when either the real button state or the
 * simulated flag says so. FakeClick sets that flag and a timer clears it; both repaint.
 */
#include "Console/Displays/Dialogs/Button.h"

#include "Controls/ControlFonts.h"

#include <QPainter>
#include <QTimer>

namespace {
const QColor KEY_TEXT(199, 139, 7);
constexpr int TEXT_POINTS = 12;
constexpr int PRESSED_SHIFT = 2;
} // namespace

Button::Button(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void Button::FakeClick(int milliseconds)
{
    m_FakeDown = true;
    update();
    // With this as the receiver, Qt drops the call if the button is destroyed first.
    QTimer::singleShot(milliseconds, this, &Button::finishFakeClick);
}

void Button::finishFakeClick()
{
    m_FakeDown = false;
    update();
}

void Button::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    const QRect area = rect().adjusted(0, 0, -1, -1);
    const bool pressed = isDown() || m_FakeDown;
    m_Images.DrawBody(p, QRect(0, 0, area.width(), area.height()), pressed);
    p.setFont(ControlFont(QStringLiteral("Arial"), TEXT_POINTS, QFont::Bold));
    p.setPen(KEY_TEXT);
    p.setBackgroundMode(Qt::TransparentMode);
    // The text moves 2 pixels right and down with the pressed image.
    const QRect textRect = pressed ? area.translated(PRESSED_SHIFT, PRESSED_SHIFT) : area;
    p.drawText(textRect, Qt::AlignCenter, text());
}

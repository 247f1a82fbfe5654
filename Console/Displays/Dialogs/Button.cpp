#include "Console/Displays/Dialogs/Button.h"

#include "Controls/ControlFonts.h"
#include "Controls/ControlsResources.h"

#include <QPainter>
#include <QTimer>

namespace {
const QColor KEY_TEXT(199, 139, 7);
constexpr int TEXT_POINTS = 12;
constexpr int PRESSED_SHIFT = 2;
constexpr int PERCENT = 100;
} // namespace

Button::Button(QWidget* parent) : QPushButton(parent)
{
    InitControlsResources();
    m_Left.load(QStringLiteral(":/images/keyboard/left.png"));
    m_Middle.load(QStringLiteral(":/images/keyboard/mid.png"));
    m_Right.load(QStringLiteral(":/images/keyboard/right.png"));
    m_LeftPressed.load(QStringLiteral(":/images/keyboard/leftalt.png"));
    m_MiddlePressed.load(QStringLiteral(":/images/keyboard/midalt.png"));
    m_RightPressed.load(QStringLiteral(":/images/keyboard/rightalt.png"));
    setFocusPolicy(Qt::TabFocus);
}

void Button::FakeClick(int milliseconds)
{
    m_FakeDown = true;
    update();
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
    const int w = area.width();
    const int h = area.height();
    const bool pressed = isDown() || m_FakeDown;
    const QPixmap& left = pressed ? m_LeftPressed : m_Left;
    const QPixmap& middle = pressed ? m_MiddlePressed : m_Middle;
    const QPixmap& right = pressed ? m_RightPressed : m_Right;
    if (!left.isNull() && left.height() > 0) {
        const int e = (h * PERCENT / left.height()) * left.width() / PERCENT;
        p.drawPixmap(QRect(0, 0, e, h), left);
        if (2 * e < w)
            p.drawPixmap(QRect(e, 0, w - 2 * e, h), middle);
        p.drawPixmap(QRect(w - e, 0, e, h), right);
    }
    p.setFont(ControlFont(QStringLiteral("Arial"), TEXT_POINTS, QFont::Bold));
    p.setPen(KEY_TEXT);
    p.setBackgroundMode(Qt::TransparentMode);
    const QRect textRect = pressed ? area.translated(PRESSED_SHIFT, PRESSED_SHIFT) : area;
    p.drawText(textRect, Qt::AlignCenter, text());
}

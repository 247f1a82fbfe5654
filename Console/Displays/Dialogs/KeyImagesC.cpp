/*
 * Loads the six key images once and draws each key body from three of them, scaled to the key's
 * rectangle at every call.
 */
#include "Console/Displays/Dialogs/KeyImagesC.h"

#include "Controls/ControlsResources.h"

#include <QPainter>
#include <QRect>

namespace {
constexpr int CAP_SCALE_PERCENT = 100;
} // namespace

KeyImagesC::KeyImagesC()
{
    InitControlsResources();
    m_Left.load(QStringLiteral(":/images/keyboard/left.png"));
    m_Middle.load(QStringLiteral(":/images/keyboard/mid.png"));
    m_Right.load(QStringLiteral(":/images/keyboard/right.png"));
    m_LeftPressed.load(QStringLiteral(":/images/keyboard/leftalt.png"));
    m_MiddlePressed.load(QStringLiteral(":/images/keyboard/midalt.png"));
    m_RightPressed.load(QStringLiteral(":/images/keyboard/rightalt.png"));
}

void KeyImagesC::DrawBody(QPainter& painter, const QRect& key, bool pressed) const
{
    const QPixmap& left = pressed ? m_LeftPressed : m_Left;
    const QPixmap& middle = pressed ? m_MiddlePressed : m_Middle;
    const QPixmap& right = pressed ? m_RightPressed : m_Right;
    // Without a left cap nothing is drawn; the test also keeps the division below from a zero
    // height.
    if (left.isNull() || left.height() <= 0)
        return;
    const int w = key.width();
    const int h = key.height();
    // Whole-number percent scaling, rounded down at each division. A key 48 high with a cap 64
    // high and 20 wide gives 48 * 100 / 64 = 75, then 75 * 20 / 100 = 15 pixels.
    const int e = (h * CAP_SCALE_PERCENT / left.height()) * left.width() / CAP_SCALE_PERCENT;
    painter.drawPixmap(QRect(key.left(), key.top(), e, h), left);
    if (2 * e < w)
        painter.drawPixmap(QRect(key.left() + e, key.top(), w - 2 * e, h), middle);
    painter.drawPixmap(QRect(key.left() + w - e, key.top(), e, h), right);
}

#pragma once
// The on-screen keys' skin: a left cap, a middle stretched between the caps
// and a right cap (":/images/keyboard/left.png", "mid.png", "right.png")
// and their pressed forms ("leftalt.png", "midalt.png", "rightalt.png").
// A key body is the caps scaled to the key's height in the left cap's
// aspect ratio, the middle only when the key is wider than two caps. Shared
// by the PC keyboard's Button and the virtual console keypad. GUI thread.

#include <QPixmap>

class QPainter;
class QRect;

class KeyImagesC {
public:
    // Loads the six images (a missing one stays null and is not drawn).
    KeyImagesC();

    void DrawBody(QPainter& painter, const QRect& key, bool pressed) const;

private:
    QPixmap m_Left;
    QPixmap m_Middle;
    QPixmap m_Right;
    QPixmap m_LeftPressed;
    QPixmap m_MiddlePressed;
    QPixmap m_RightPressed;
};

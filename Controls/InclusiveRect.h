#pragma once

#include <QRect>

// The rectangle of the inclusive corners (left, top) and (right, bottom).
inline QRect InclusiveRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

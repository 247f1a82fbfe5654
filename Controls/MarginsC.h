#pragma once

#include <QRect>

// Four insets (left, right, top, bottom) of a rectangle: cell margins of
// the grid and of the display base.
class MarginsC {
public:
    MarginsC() = default;
    MarginsC(int left, int right, int top, int bottom);
    virtual ~MarginsC() = default;

    void Assign(const MarginsC& other);

    // The rectangle shrunk by the four insets.
    QRect Shrink(const QRect& rect) const;

    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
};

/*
 * Stores four insets and applies them to rectangles.
 */
#include "Controls/MarginsC.h"

MarginsC::MarginsC(int left, int right, int top, int bottom)
    : m_left(left), m_right(right), m_top(top), m_bottom(bottom)
{
}

void MarginsC::Assign(const MarginsC& other)
{
    m_left = other.m_left;
    m_right = other.m_right;
    m_top = other.m_top;
    m_bottom = other.m_bottom;
}

QRect MarginsC::Shrink(const QRect& rect) const
{
    // adjusted adds to each edge, so right and bottom are negated to move inward.
    return rect.adjusted(m_left, m_top, -m_right, -m_bottom);
}

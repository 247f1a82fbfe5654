/*
 * Divides its area between two child widgets with a bar that the user can drag. m_position is the
 * first side's extent, counted from the margin, and SideRect, BarRect and GrabArea all derive from
 * it. ApplyPosition limits it, places the children and signals a correction. A drag moves only the
 * drawn bar m_dragBar; the release hands its place to SetPosition, which lays out the sides.
 */
#include "Controls/QSplitterControl.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

QSplitterControl::QSplitterControl(QWidget* parent) : QWidget(parent)
{
    // Moves must arrive without a button held, so that UpdateCursor can react to hovering.
    setAttribute(Qt::WA_MouseTracking);
}

int QSplitterControl::SetWidget(QWidget* widget, SplitterSide side)
{
    // The widget must already be a child of the splitter, because SideRect gives its geometry in
    // splitter coordinates.
    if (widget == nullptr || widget->parentWidget() != this) {
        return kWidgetRefused;
    }
    QPointer<QWidget>& slot = side == SplitterSide::First ? m_first : m_second;
    // A replaced widget is only hidden; it remains a child of the splitter.
    if (slot != nullptr && slot != widget) {
        slot->hide();
    }
    slot = widget;
    widget->setGeometry(SideRect(side));
    widget->show();
    return 0;
}

void QSplitterControl::SetPosition(int position)
{
    m_position = position;
    // While hidden, the position is stored as given, because limiting it to a size that is not
    // final could lose it. A later ApplyPosition, such as the one in resizeEvent, limits it.
    if (isVisible()) {
        ApplyPosition(false);
        update();
    }
}

void QSplitterControl::SetRange(int minimum, int secondMinimum)
{
    m_minimum = minimum;
    m_secondMinimum = secondMinimum;
    if (isVisible()) {
        ApplyPosition(false);
        update();
    }
}

// The largest first side that leaves the second its minimum: width 400, margins of 5, second
// minimum 100 and bar 6 give 284. The result can be negative in a small splitter.
int QSplitterControl::GetMaxPosition() const
{
    const MarginsC& m = m_margins;
    return IsSideBySide() ? width() - m.m_left - m.m_right - m_secondMinimum - m_barThickness
                          : height() - m.m_top - m.m_bottom - m_secondMinimum - m_barThickness;
}

void QSplitterControl::ApplyPosition(bool notify)
{
    // The minimum wins over the maximum: a splitter too small for both
    // minimums keeps the first side's instead of a negative position.
    const int position = std::max(m_minimum, std::min(m_position, GetMaxPosition()));
    // A corrected position is signalled even when notify is false, so that the owner learns it
    // differs from the one requested.
    const bool clamped = position != m_position;
    // Must be stored before the children are placed, since SideRect reads it.
    m_position = position;
    if (m_first != nullptr) {
        m_first->setGeometry(SideRect(SplitterSide::First));
    }
    if (m_second != nullptr) {
        m_second->setGeometry(SideRect(SplitterSide::Second));
    }
    if (notify || clamped) {
        Q_EMIT positionChanged(m_position);
    }
}

// Inclusive corners as the layout is written; a side squeezed below
// nothing gets an empty rectangle.
QRect QSplitterControl::SideRect(SplitterSide side) const
{
    const MarginsC& m = m_margins;
    const int W = width();
    const int H = height();
    const int p = m_position;
    const int b = m_barThickness;
    QRect area;
    if (IsSideBySide()) {
        // With width 400, side margins of 5, position 100 and bar 6, the first side covers 5 to
        // 104, the bar 105 to 110 and the second side 111 to 394.
        area = side == SplitterSide::First
                   ? QRect(QPoint(m.m_left, m.m_top), QPoint(m.m_left + p - 1, H - 1 - m.m_bottom))
                   : QRect(QPoint(m.m_left + p + b, m.m_top), QPoint(W - 1 - m.m_right, H - 1 - m.m_bottom));
    } else {
        area = side == SplitterSide::First
                   ? QRect(QPoint(m.m_left, m.m_top), QPoint(W - 1 - m.m_right, m.m_top + p - 1))
                   : QRect(QPoint(m.m_left, m.m_top + p + b), QPoint(W - 1 - m.m_right, H - 1 - m.m_bottom));
    }
    return QRect(area.topLeft(), QSize(std::max(0, area.width()), std::max(0, area.height())));
}

QRect QSplitterControl::BarRect() const
{
    const MarginsC& m = m_margins;
    const int p = m_position;
    const int b = m_barThickness;
    return IsSideBySide()
               ? QRect(QPoint(m.m_left + p, m.m_top), QPoint(m.m_left + p + b - 1, height() - 1 - m.m_bottom))
               : QRect(QPoint(m.m_left, m.m_top + p), QPoint(width() - 1 - m.m_right, m.m_top + p + b - 1));
}

// Unlike BarRect, this reaches across the margins at both ends of the bar, so it can be grabbed
// there too.
QRect QSplitterControl::GrabArea() const
{
    const int along = (IsSideBySide() ? m_margins.m_left : m_margins.m_top) + m_position;
    return IsSideBySide() ? QRect(along, 0, m_barThickness, height()) : QRect(0, along, width(), m_barThickness);
}

void QSplitterControl::UpdateCursor(QPoint point)
{
    if (m_movable && GrabArea().contains(point)) {
        setCursor(IsSideBySide() ? Qt::SplitHCursor : Qt::SplitVCursor);
        // The grab is taken while hovering, because the children beside the bar would otherwise
        // receive the next move. With it, the move that leaves the bar still arrives here and
        // restores the arrow.
        grabMouse();
    } else {
        setCursor(Qt::ArrowCursor);
        // Only the splitter's own grab is released.
        if (mouseGrabber() == this) {
            releaseMouse();
        }
    }
}

void QSplitterControl::SetOrientation(SplitterOrientation orientation)
{
    m_orientation = orientation;
    // The number is kept but now counts along the other axis, so it has to be limited anew.
    ApplyPosition(false);
    update();
}

void QSplitterControl::SetBarThickness(int thickness)
{
    m_barThickness = std::max(0, thickness);
    ApplyPosition(false);
    update();
}

void QSplitterControl::SetMargins(const MarginsC& margins)
{
    m_margins.Assign(margins);
    ApplyPosition(false);
    update();
}

void QSplitterControl::SetColors(const QColor& background, const QColor& bar)
{
    m_backgroundColor = background;
    m_barColor = bar;
    update();
}

void QSplitterControl::SetMovable(bool movable)
{
    m_movable = movable;
    update();
}

void QSplitterControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint pointer = event->position().toPoint();
    if (m_movable && GrabArea().contains(pointer)) {
        m_dragging = true;
        const MarginsC& m = m_margins;
        // The bar's leading edge may go from the first side's minimum to
        // where the second side keeps its own; a splitter too small for
        // both stops at the first.
        if (IsSideBySide()) {
            const int from = m.m_left + m_minimum;
            const int to = std::max(from, width() - 1 - (m.m_right + m_secondMinimum));
            m_dragLimits = QRect(QPoint(from, 0), QPoint(to, height() - 1));
        } else {
            const int from = m.m_top + m_minimum;
            const int to = std::max(from, height() - 1 - (m.m_bottom + m_secondMinimum));
            m_dragLimits = QRect(QPoint(0, from), QPoint(width() - 1, to));
        }
        // Starting from the bar's current place makes a click without movement end at the same
        // position.
        m_dragBar = BarRect();
        update();
    }
    QWidget::mousePressEvent(event);
}

void QSplitterControl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint pointer = event->position().toPoint();
    if (!m_dragging) {
        UpdateCursor(pointer);
        return;
    }
    // The limits span the whole widget across the travel, so only the direction of travel is
    // narrowed to the two minimums.
    const QPoint clamped(std::clamp(pointer.x(), m_dragLimits.left(), m_dragLimits.right()),
                         std::clamp(pointer.y(), m_dragLimits.top(), m_dragLimits.bottom()));
    if (clamped != pointer) {
        // The pointer itself is set back, so it cannot run ahead of the bar.
        QCursor::setPos(mapToGlobal(clamped));
    }
    if (IsSideBySide()) {
        m_dragBar.moveLeft(clamped.x());
    } else {
        m_dragBar.moveTop(clamped.y());
    }
    update();
}

void QSplitterControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging) {
        m_dragging = false;
        UpdateCursor(event->position().toPoint());
        // The bar's edge is in widget coordinates while the position starts at the margin, hence
        // the subtraction.
        SetPosition(IsSideBySide() ? m_dragBar.left() - m_margins.m_left : m_dragBar.top() - m_margins.m_top);
        // Sent on each release that ends a drag, even without movement. When SetPosition had to
        // correct the position, this is the second signal.
        Q_EMIT positionChanged(m_position);
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void QSplitterControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Shrinking can lower m_position for good; growing again does not bring the earlier value
    // back.
    ApplyPosition(false);
}

void QSplitterControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const MarginsC& m = m_margins;
    const int W = width();
    const int H = height();
    // A side is filled only when it has no widget; an occupied one is left to its child.
    if (m_first == nullptr) {
        painter.fillRect(SideRect(SplitterSide::First), m_backgroundColor);
    }
    painter.fillRect(QRect(0, 0, W, m.m_top), m_backgroundColor);
    painter.fillRect(QRect(0, H - m.m_bottom, W, m.m_bottom), m_backgroundColor);
    painter.fillRect(QRect(0, 0, m.m_left, H), m_backgroundColor);
    painter.fillRect(QRect(W - m.m_right, 0, m.m_right, H), m_backgroundColor);
    if (m_dragging) {
        painter.fillRect(m_dragBar, QBrush(Qt::black, Qt::Dense4Pattern));
    } else {
        const QRect bar = BarRect();
        // A fixed bar stays in the background colour; only a movable one gets the inner strip.
        painter.fillRect(bar, m_backgroundColor);
        if (m_movable) {
            const QRect inner = IsSideBySide() ? bar.adjusted(0, kBarInnerInset, 0, -kBarInnerInset)
                                               : bar.adjusted(kBarInnerInset, 0, -kBarInnerInset, 0);
            painter.fillRect(inner, m_barColor);
        }
    }
    if (m_second == nullptr) {
        painter.fillRect(SideRect(SplitterSide::Second), m_backgroundColor);
    }
}

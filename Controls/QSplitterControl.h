#pragma once

#include "Controls/ControlsTypes.h"
#include "Controls/MarginsC.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

// Divides its area, inside its margins, between two child widgets with a
// bar the operator drags: stacked (first above second) or side by side
// (first left of second). The position is the size of the first side; it
// stays between the minimum and the largest position that leaves the second
// side its own minimum, and survives resizes. positionChanged(position) is
// emitted when a drag ends and when applying the position clamps it.
// GUI thread only.
class QSplitterControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultBarThickness = 6;
    static constexpr int kBarInnerInset = 2; // the bar colour stops this far from its ends
    static constexpr int kWidgetRefused = -2;

    explicit QSplitterControl(QWidget* parent = nullptr);

    // 0, or kWidgetRefused for a null widget or one that is not a child of
    // the splitter (nothing changes then). The widget that held the side
    // before is hidden.
    int SetWidget(QWidget* widget, SplitterSide side);
    // Stores the position; a visible splitter applies it at once, a hidden
    // one at its next resize.
    void SetPosition(int position);
    void SetRange(int minimum, int secondMinimum);
    int GetMaxPosition() const;
    // Clamps the position and places both widgets; emits positionChanged
    // when notify is set or the position was clamped.
    void ApplyPosition(bool notify);
    // The split cursor (and the mouse grabbed, to follow it off the
    // splitter) over the bar of a movable splitter, the arrow elsewhere.
    void UpdateCursor(QPoint point);

    void SetOrientation(SplitterOrientation orientation);
    void SetBarThickness(int thickness);
    void SetMargins(const MarginsC& margins);
    void SetColors(const QColor& background, const QColor& bar);
    void SetMovable(bool movable);

    int Position() const { return m_position; }
    bool IsDragging() const { return m_dragging; }
    QRect DragBar() const { return m_dragBar; }
    QRect BarRect() const;
    QRect SideRect(SplitterSide side) const;

Q_SIGNALS:
    void positionChanged(int position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool IsSideBySide() const { return m_orientation == SplitterOrientation::SideBySide; }
    // The bar across the whole splitter, where the pointer grabs it.
    QRect GrabArea() const;

    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    int m_barThickness = kDefaultBarThickness;
    int m_position = 0;
    int m_minimum = 0;
    int m_secondMinimum = 0;
    QColor m_backgroundColor = Qt::black;
    QColor m_barColor = Qt::black;
    MarginsC m_margins;
    bool m_movable = true;
    SplitterOrientation m_orientation = SplitterOrientation::Stacked;
    bool m_dragging = false;
    QRect m_dragLimits;
    QRect m_dragBar;
};

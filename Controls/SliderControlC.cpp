/*
 * Turns button steps, drags and double clicks into a value from 0 to m_maximum and paints the
 * fader at that value. User input and SetPosition both go through ApplyValue, which clamps, stores
 * and repaints, while only the input handlers emit SliderMoved. GetHandleRect derives the handle's
 * place from m_value, and painting, repainting and grabbing all rely on it. A drag lasts from Grab
 * to the mouse release, with m_grabOffset tying the pointer to the handle's top.
 */
#include "Controls/SliderControlC.h"

#include "Controls/ControlsResources.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SliderControlC::SliderControlC(QWidget* parent)
    : QWidget(parent), m_upButton(this), m_downButton(this)
{
    // Must run before the loads, whose ":/" paths name Qt resources.
    InitControlsResources();
    m_upArrow.load(kUpArrowFile);
    m_downArrow.load(kDownArrowFile);
    m_handle.load(kHandleFile);
    for (auto [button, icon] : {std::pair{&m_upButton, &m_upArrow}, std::pair{&m_downButton, &m_downArrow}}) {
        button->SetPixmap(*icon, QRect(), false); // placed automatically, texts hidden
        button->SetIconShown(true);
        button->SetAutoRepeat(true);
        button->SetAutoRepeatInterval(kRepeatMs);
    }
    // Connected to pressed, so a step happens when the button goes down and not when it is let go.
    connect(&m_upButton, &SoftSelectButtonC::pressed, this, &SliderControlC::UpButtonClick);
    connect(&m_downButton, &SoftSelectButtonC::pressed, this, &SliderControlC::DownButtonClick);
}

int SliderControlC::DragSpan() const
{
    return m_maximum > 0 ? height() - 2 * m_buttonHeight - m_handleHeight : 0;
}

QRect SliderControlC::GetHandleRect() const
{
    // With a height of 296 and the default sizes, travel is 197 and the top is 231 at value 0.
    // Value 50 of 100 subtracts 197 * 50 / 100 = 98 and gives 133. Multiplying first keeps the
    // integer division from dropping the fraction too early.
    const int travel = height() - 2 * m_buttonHeight - m_handleHeight - 3;
    int top = height() - 1 - m_buttonHeight - m_handleHeight;
    if (m_maximum > 0 && travel > 0) {
        top -= travel * m_value / m_maximum;
    }
    return QRect(0, top, width(), m_handleHeight);
}

bool SliderControlC::ApplyValue(int value)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    value = std::clamp(value, 0, std::max(0, m_maximum));
    if (value == m_value) {
        return false;
    }
    // Taken before m_value changes, because GetHandleRect reads it. The union then covers the old
    // and the new place.
    const QRect before = GetHandleRect();
    m_value = value;
    update(before.united(GetHandleRect()));
    return true;
}

void SliderControlC::SetPosition(int shownValue)
{
    ApplyValue(shownValue - m_offset);
}

void SliderControlC::SetUnit(const QString& unit)
{
    if (unit != m_unit) {
        m_unit = unit;
        update();
    }
}

void SliderControlC::UpButtonClick()
{
    // The members are public, so the value may lie above the maximum here. It is pulled back
    // without a signal.
    if (m_value >= m_maximum) {
        m_value = std::max(0, m_maximum);
        return;
    }
    ApplyValue(m_value + 1);
    Q_EMIT SliderMoved();
}

void SliderControlC::DownButtonClick()
{
    if (m_value <= 0) {
        m_value = 0;
        return;
    }
    ApplyValue(m_value - 1);
    Q_EMIT SliderMoved();
}

void SliderControlC::Grab(QPoint pointer, int grabOffset)
{
    m_grabbed = true;
    // Keeps move and release events coming when the pointer leaves the control. mouseReleaseEvent
    // gives the mouse back.
    grabMouse();
    m_pressPosition = pointer;
    m_grabOffset = grabOffset;
}

void SliderControlC::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const QPoint pointer = event->position().toPoint();
    // A press on a visible button that still arrives here must not start a drag.
    for (const SoftSelectButtonC* button : {&m_upButton, &m_downButton}) {
        if (button->isVisible() && button->geometry().contains(pointer)) {
            return;
        }
    }
    // The offset makes pointer y plus offset equal the handle's top, so a press does not move the
    // handle. A top of 133 pressed at y = 140 gives -7.
    Grab(pointer, GetHandleRect().top() - pointer.y());
}

void SliderControlC::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const int span = DragSpan();
    if (!m_grabbed || span <= 0) {
        return;
    }
    const QPoint pointer = event->position().toPoint();
    const int H = height();
    // Rows above the lowest place, scaled to the value. At height 296 the span is 200, so a handle
    // top of 132 gives (232 - 132) * 100 / 200 = 50. ApplyValue clamps pointers beyond either end.
    ApplyValue((H - m_buttonHeight - m_handleHeight - (pointer.y() + m_grabOffset)) * m_maximum / span);
    Q_EMIT SliderMoved(); // on every move, also when the value stays
    m_pressPosition = pointer;
}

void SliderControlC::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (m_grabbed) {
        releaseMouse();
        m_grabbed = false;
    }
}

// The handle's centre jumps to the pointer and the drag goes on from there.
void SliderControlC::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pointer = event->position().toPoint();
    const int span = DragSpan();
    if (span <= 0) {
        return;
    }
    Grab(pointer, -(m_handleHeight / 2));
    // Measured from the top of the track instead: at height 296 a pointer at y = 148 gives 100 -
    // (148 - 16 - 32) * 100 / 200 = 50.
    ApplyValue(m_maximum - (pointer.y() - m_handleHeight / 2 - m_buttonHeight) * m_maximum / span);
    update();
    Q_EMIT SliderMoved();
}

void SliderControlC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The buttons are placed only here, so a changed m_buttonHeight reaches them at the next
    // resize.
    m_upButton.setGeometry(0, 0, width(), m_buttonHeight);
    m_downButton.setGeometry(0, height() - m_buttonHeight, width(), m_buttonHeight);
}

void SliderControlC::paintEvent(QPaintEvent* event)
{
    if (m_backBuffer.size() != size()) {
        m_backBuffer = QPixmap(size());
    }
    m_backBuffer.fill(Qt::black);
    const int W = width();
    const int H = height();
    const int m = m_buttonHeight;
    const int h = m_handleHeight;
    // The inner block that follows ends the painter on the buffer before the buffer is drawn to
    // the screen.
    const QRect handle = GetHandleRect();
    {
        QPainter p(&m_backBuffer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(m_outlineColor);
        p.setBackgroundMode(Qt::TransparentMode);
        // Track rectangles by inclusive corners; the pen runs through pixel
        // centres so that the outlines stay one pixel wide.
        auto box = [&](int left, int top, int right, int bottom, const QColor& fill) {
            p.setBrush(fill);
            p.drawRect(QRectF(left + 0.5, top + 0.5, right - left, bottom - top));
        };
        // The upper box runs down behind the handle. The lower box is drawn over its end, and the
        // handle, drawn later, hides the seam.
        box(kTrackInset, m, W - 1 - kTrackInset, m + handle.top(), m_upperColor);
        box(kTrackInset, handle.bottom() - 1, W - 1 - kTrackInset, H - m - 2, m_lowerColor);
        p.setBrush(Qt::NoBrush);
        if (m_ticks && m_maximum > 0) {
            auto tick = [&](int row) { p.drawLine(QLineF(1.5, row + 0.5, W - 1.5, row + 0.5)); };
            // A step below 1 would never end: only the line at the top of the scale.
            for (int d = m_maximum; d > 0 && m_tickStep > 0; d -= m_tickStep) {
                tick(m + h / 2 + (H - 2 * m - h) * d / m_maximum);
            }
            tick(m + h / 2);
        }
        p.drawPixmap(handle, m_handle);
        if (m_showValue) {
            p.setPen(m_textColor);
            p.setFont(m_font);
            p.drawText(handle, Qt::AlignCenter | Qt::TextSingleLine, ValueText());
        }
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), m_backBuffer, event->rect());
}

#pragma once

#include "Controls/SoftSelectButtonC.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

// The on-screen vertical fader: a track with a draggable handle between an
// up button at the top and a down button at the bottom (both repeating
// while held), a tick scale and the value written on the handle with a
// unit. The value runs from 0 to the maximum; owners show and set it with
// an offset (shown = value + offset). SliderMoved() reports the operator's
// moves only. Owners configure it by setting the public members after
// construction. A maximum below 1, or a control too low for its buttons and
// handle, draws the handle at the bottom and ignores drags. GUI thread only.
class SliderControlC : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRepeatMs = 15;
    static constexpr int kTrackInset = 8; // columns left free beside the track
    static constexpr const char* kUpArrowFile = ":/images/slidercontrol/uparrow.png";
    static constexpr const char* kDownArrowFile = ":/images/slidercontrol/downarrow.png";
    static constexpr const char* kHandleFile = ":/images/slidercontrol/handle.png";

    explicit SliderControlC(QWidget* parent = nullptr);

    // Sets the shown value: value = shown - offset, clamped to 0..maximum.
    // No signal; repaints only the handle's old and new place.
    void SetPosition(int shownValue);
    void SetUnit(const QString& unit);
    QRect GetHandleRect() const;
    int ShownValue() const { return m_value + m_offset; }
    // The text on the handle, e.g. "75%".
    QString ValueText() const { return QString::number(ShownValue()) + m_unit; }

    SoftSelectButtonC m_upButton;
    SoftSelectButtonC m_downButton;
    QPixmap m_upArrow;
    QPixmap m_downArrow;
    QPixmap m_handle;
    bool m_showValue = true;
    int m_value = 0;
    QColor m_upperColor{165, 155, 170};
    QColor m_lowerColor{199, 139, 7};
    int m_maximum = 100;
    int m_handleHeight = 32;
    QColor m_textColor = Qt::white;
    bool m_grabbed = false;
    bool m_ticks = true;
    int m_tickStep = 10;
    QColor m_outlineColor = Qt::black;
    QPoint m_pressPosition;
    int m_grabOffset = 0;
    int m_buttonHeight = 32;
    QFont m_font{"Arial", 8, QFont::Normal};
    QString m_unit = "%";
    int m_offset = 0;

Q_SIGNALS:
    void SliderMoved();

public Q_SLOTS:
    void UpButtonClick();
    void DownButtonClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Rows the handle's top can travel over; 0 or less when the control is
    // too low, or the maximum too small, to move the handle at all.
    int DragSpan() const;
    // Stores an internal value (clamped), repainting the handle's old and
    // new place; false when it was already the value.
    bool ApplyValue(int value);
    void Grab(QPoint pointer, int grabOffset);

    QPixmap m_backBuffer;
};

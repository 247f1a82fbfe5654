#pragma once

#include "Controls/ControlsTypes.h"
#include "Controls/SkinPixmapC.h"

#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>

// The console's skinned scroll bar: arrow buttons at both ends, a track and
// a thumb (vertical or horizontal), or a plain textured square for the
// corner between two bars. Keeps a value from the minimum to maximum -
// page + 1; a press on a button steps by one, on the track by a page, and
// the thumb can be dragged. positionChanged() is emitted for the user's
// moves only, never from the setters. The owner reads Value(), Minimum(),
// Maximum() and PageStep() directly. A held button or track steps at the
// press, again after 300 ms and then every 150 ms; the stepping pauses while
// the pointer is off the pressed part. GUI thread only.
class QScrollBarControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStyleVertical = 1;
    static constexpr int kStyleHorizontal = 2;
    static constexpr int kStyleSizeGrip = 4;
    static constexpr const char* kDefaultSkinFolder = ":/images/scrollbarcontrol/";
    static constexpr int kFirstRepeatMs = 300;
    static constexpr int kRepeatMs = 150;

    // The parts of the bar, as HitTest reports them.
    enum Part { None = 0, FirstButton = 1, TrackBefore = 2, Thumb = 3, TrackAfter = 4, SecondButton = 5 };

    explicit QScrollBarControl(QWidget* parent = nullptr);

    // Loads the skin set of the style (1 vertical, 2 horizontal, 4 size
    // grip) from the folder; an empty folder empties the skins. A failed
    // load empties all skins (the bar still works, drawn blank).
    bool LoadSkin(const QString& folder, int style);
    void ClearSkin();

    // Store the value unchanged (no clamping, no signal) and lay out.
    void SetValue(int value, RepaintMode repaint);
    void SetRange(int minimum, int maximum, RepaintMode repaint);
    void SetPageStep(int page, RepaintMode repaint);

    void UpdateLayout();
    int HitTest(QPoint point) const;

    int Value() const { return m_value; }
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    int PageStep() const { return m_page; }
    int Style() const { return m_style; }
    QRect PartRect(Part part) const;
    int PressedPart() const { return m_pressedPart; }
    bool IsRepeating() const { return m_repeating; }
    // The delay of the pending repeat, or -1 when none is pending.
    int PendingRepeatMs() const { return m_repeatTimer.isActive() ? m_repeatTimer.interval() : -1; }

public Q_SLOTS:
    // One repeat step: a held button or track steps again, a held thumb
    // reports the value it stands for. Does nothing unless repeating.
    void onTimer();

Q_SIGNALS:
    void positionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Skin { FirstFace, SecondFace, ThumbFace, Track, FirstArrow, SecondArrow, SkinCount };

    bool IsVertical() const { return (m_style & kStyleVertical) != 0 && (m_style & kStyleSizeGrip) == 0; }
    int LastValue() const { return m_maximum - std::max(m_page, 1) + 1; }
    bool HasRange() const { return m_maximum >= m_minimum; }
    void LayoutAlong(int length, int breadth, int minThumb);
    void Press(QPoint pointer);
    void StepPressedPart();
    void StartRepeat(int milliseconds);
    void DragThumbTo(QPoint pointer);
    void ReportThumbValue();

    bool m_repeating = false;
    bool m_dragging = false;
    int m_pressedPart = None;
    std::array<SkinPixmapC, SkinCount> m_skins;
    QPixmap m_backBuffer;
    std::array<QRect, 6> m_parts{};
    int m_minimum = 0;
    int m_maximum = 0;
    int m_page = 1;
    int m_value = 0;
    int m_style = kStyleVertical;
    QPoint m_pressPosition;
    QRect m_thumbAtPress;
    QRect m_lastThumb;
    int m_thumbTravelStart = 0;
    int m_thumbTravelEnd = 0;
    int m_lastEmittedValue = -1;
    QTimer m_repeatTimer;
};

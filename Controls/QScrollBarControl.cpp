/*
 * Draws and drives a scroll bar whose parts are rectangles worked out from range, page and value.
 * UpdateLayout fills m_parts, and HitTest, Press, the pointer moves and paintEvent all work from
 * them. A press on a button or track steps the value, emits positionChanged() and arms a one-shot
 * timer whose onTimer goes on stepping. A press on the thumb starts a drag, during which
 * DragThumbTo places the thumb and ReportThumbValue turns its place back into a value. The release
 * ends either mode and lays the bar out from the value again.
 */
#include "Controls/QScrollBarControl.h"

#include "Controls/ControlsPalette.h"
#include "Controls/ControlsResources.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
// A track shorter than this minimum shows no thumb at all, see LayoutAlong.
constexpr int kMinVerticalThumb = 14;
constexpr int kMinHorizontalThumb = 8;
constexpr int kArrowInset = 2;

// One skin image: its frame count, the four border widths handed to SkinPixmapC::Load, and whether
// magenta is passed as its mask colour.
struct SkinFileC {
    const char* stem; // digit appended after "sb_vert" / "sb_horz"
    int frames, left, right, top, bottom;
    bool masked;
    SkinBrushes brushes;
};
// The rows must stay in the order of the Skin enum, because LoadSkin uses one index for both the
// row and the m_skins slot. Two frames each are needed, as paintEvent asks for frame 0 (released)
// or 1 (held).
constexpr SkinFileC kSkinFiles[] = {
    {"0", 2, 1, 1, 1, 1, false, SkinBrushes::None},
    {"1", 2, 1, 1, 1, 1, false, SkinBrushes::None},
    {"2", 2, 7, 6, 7, 6, false, SkinBrushes::None},
    {"3", 2, 0, 0, 0, 0, false, SkinBrushes::PerFrame},
    {"4", 2, 0, 0, 0, 0, true, SkinBrushes::None},
    {"5", 2, 0, 0, 0, 0, true, SkinBrushes::None},
};
} // namespace

QScrollBarControl::QScrollBarControl(QWidget* parent) : QWidget(parent)
{
    InitControlsResources();
    // paintEvent covers the whole widget from its back buffer, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Each step arms the timer anew, which lets the first delay differ from the later ones.
    m_repeatTimer.setSingleShot(true);
    connect(&m_repeatTimer, &QTimer::timeout, this, &QScrollBarControl::onTimer);
    LoadSkin(kDefaultSkinFolder, kStyleVertical);
}

void QScrollBarControl::ClearSkin()
{
    for (SkinPixmapC& skin : m_skins) {
        skin.Clear();
    }
}

bool QScrollBarControl::LoadSkin(const QString& folder, int style)
{
    // This path returns before the style is stored, so style and layout stay as they were, and no
    // repaint is asked for here.
    if (folder.isEmpty()) {
        ClearSkin();
        return true;
    }
    if ((style & (kStyleVertical | kStyleHorizontal | kStyleSizeGrip)) == 0) {
        return false;
    }
    // The style is taken over before loading, so it also holds after a failed load and the blank
    // bar is laid out for it.
    m_style = style;
    ClearSkin();
    QString dir = folder;
    if (!dir.endsWith('/')) {
        dir += '/';
    }
    bool ok = true;
    if ((style & kStyleSizeGrip) != 0) {
        // The size grip has a single image, kept in the FirstFace slot where paintEvent looks for
        // it.
        ok = m_skins[FirstFace].Load(dir + "sb_size0.png", 1, 0, 0, 0, 0, Qt::transparent,
                                     SkinBrushes::PerFrame);
    } else {
        const QString prefix = dir + ((style & kStyleHorizontal) != 0 ? "sb_horz" : "sb_vert");
        for (int i = 0; i < SkinCount && ok; ++i) {
            const SkinFileC& file = kSkinFiles[i];
            ok = m_skins[static_cast<size_t>(i)].Load(
                prefix + file.stem + ".png", file.frames, file.left, file.right, file.top, file.bottom,
                file.masked ? ControlsPalette::kMagenta : QColor(Qt::transparent), file.brushes);
        }
    }
    if (!ok) {
        ClearSkin();
    }
    UpdateLayout();
    update();
    return ok;
}

void QScrollBarControl::SetValue(int value, RepaintMode repaint)
{
    m_value = value;
    UpdateLayout();
    // The mode governs only the repaint: the layout is already done, so outside a drag HitTest
    // matches the new value at once.
    if (repaint == RepaintMode::Now) {
        update();
    }
}

void QScrollBarControl::SetRange(int minimum, int maximum, RepaintMode repaint)
{
    m_minimum = minimum;
    m_maximum = maximum;
    UpdateLayout();
    if (repaint == RepaintMode::Now) {
        update();
    }
}

void QScrollBarControl::SetPageStep(int page, RepaintMode repaint)
{
    m_page = page;
    UpdateLayout();
    if (repaint == RepaintMode::Now) {
        update();
    }
}

QRect QScrollBarControl::PartRect(Part part) const
{
    return m_parts[static_cast<size_t>(part)];
}

// Lays the parts out along the bar in (along, across) coordinates and maps
// them to the widget: along = y for a vertical bar, x for a horizontal one.
void QScrollBarControl::LayoutAlong(int length, int breadth, int minThumb)
{
    const bool vertical = IsVertical();
    // Both ends are inclusive, so a span whose end is one below its start is empty. That is how
    // TrackBefore vanishes when the thumb touches the first button.
    auto span = [&](int from, int to) {
        return vertical ? QRect(QPoint(0, from), QPoint(breadth - 1, to))
                        : QRect(QPoint(from, 0), QPoint(to, breadth - 1));
    };
    if (length > 2 * breadth) {
        m_parts[FirstButton] = span(0, breadth - 1);
        m_parts[SecondButton] = span(length - breadth, length - 1);
        const int track = length - 2 * breadth;
        // Pixels per value, with both range ends counted; the lower bound of 1 avoids dividing by
        // zero for an empty range. A bar 200 long and 20 broad with range 0 to 79 has a track of
        // 160 and scale 2. Page 10 then gives a thumb of 20, and value 30 puts it at 80 to 99.
        const double scale = double(track) / double(std::max(1, m_maximum - m_minimum + 1));
        // An empty range (maximum below minimum) has nothing to scroll: no thumb.
        int thumb = track < minThumb || !HasRange() ? 0 : std::max(minThumb, int(scale * std::max(m_page, 1)));
        thumb = std::min(thumb, track);
        int start = breadth + int((m_value - m_minimum) * scale);
        int end = start + thumb - 1;
        const int lastPixel = length - breadth - 1;
        // A thumb enlarged to the minimum length, or a value beyond the last one, could run into
        // the second button, so it is pushed back.
        if (end > lastPixel) {
            start -= end - lastPixel;
            end = lastPixel;
        }
        // At the last value the thumb must touch the end of the track; rounding down in the scale
        // could otherwise leave a gap.
        if (m_value + std::max(m_page, 1) - 1 == m_maximum && thumb > 0) {
            end = lastPixel;
            start = end - thumb + 1;
        }
        start = std::max(start, breadth);
        m_parts[Thumb] = thumb > 0 ? span(start, end) : QRect();
        // Without a thumb the whole track counts as TrackBefore, so a press on it steps back by a
        // page.
        m_parts[TrackBefore] = thumb > 0 ? span(breadth, start - 1) : span(breadth, lastPixel);
        m_parts[TrackAfter] = thumb > 0 ? span(end + 1, lastPixel) : QRect();
    } else if (vertical && length > breadth) {
        const int c = breadth / 2;
        m_parts[FirstButton] = span(0, c - 1);
        m_parts[SecondButton] = span(length - c, length - 1);
        m_parts[TrackBefore] = span(c, c + length / 2 - 1);
        m_parts[TrackAfter] = span(length / 2, length - c - 1);
    } else {
        // The buttons share the length equally and there is no track. With an odd length the last
        // pixel belongs to no part: 9 pixels give 0 to 3 and 4 to 7.
        m_parts[FirstButton] = span(0, length / 2 - 1);
        m_parts[SecondButton] = span(length / 2, 2 * (length / 2) - 1);
    }
}

void QScrollBarControl::UpdateLayout()
{
    // While dragging, the thumb follows the pointer and not the value. Laying out here, for
    // instance after a setter called from a positionChanged() handler, would pull it away; the
    // release catches up.
    if (m_dragging) {
        return;
    }
    // Parts the current layout does not set must be null, so that they are never hit.
    m_parts.fill(QRect());
    if ((m_style & kStyleSizeGrip) != 0) {
        m_parts[FirstButton] = rect();
        return;
    }
    if (IsVertical()) {
        LayoutAlong(height(), width(), kMinVerticalThumb);
    } else {
        LayoutAlong(width(), height(), kMinHorizontalThumb);
    }
}

int QScrollBarControl::HitTest(QPoint point) const
{
    if ((m_style & kStyleSizeGrip) != 0) {
        return None;
    }
    for (int part : {FirstButton, TrackBefore, Thumb, TrackAfter, SecondButton}) {
        if (m_parts[static_cast<size_t>(part)].contains(point)) {
            return part;
        }
    }
    return None;
}

void QScrollBarControl::StartRepeat(int milliseconds)
{
    m_repeatTimer.start(milliseconds);
}

// Steps the value as the pressed button or track asks. The value never
// steps below the minimum, also when the page is longer than the range.
void QScrollBarControl::StepPressedPart()
{
    const int page = std::max(m_page, 1);
    switch (m_pressedPart) {
    case FirstButton: m_value = std::max(m_minimum, m_value - 1); break;
    case TrackBefore: m_value = std::max(m_minimum, m_value - page); break;
    // With range 0 to 79 and page 10 the last value is 70, so a page step from 65 stops there.
    // With page 100 the last value is -20, and the outer max holds the value at the minimum.
    case TrackAfter: m_value = std::max(m_minimum, std::min(m_value + page, LastValue())); break;
    case SecondButton: m_value = std::max(m_minimum, std::min(m_value + 1, LastValue())); break;
    default: break;
    }
}

void QScrollBarControl::Press(QPoint pointer)
{
    if ((m_style & kStyleSizeGrip) != 0) {
        return;
    }
    m_pressPosition = pointer;
    // The drag is measured from this rectangle and the press position, so both stay fixed until
    // the next press.
    m_thumbAtPress = m_parts[Thumb];
    m_lastThumb = m_parts[Thumb];
    m_lastEmittedValue = -1;
    m_repeating = false;
    m_pressedPart = HitTest(pointer);
    if (IsVertical()) {
        // The limits for the thumb's leading edge: with buttons at 0 to 19 and 180 to 199 and a
        // thumb of 20, it travels from 20 to 160.
        m_thumbTravelStart = m_parts[FirstButton].bottom() + 1;
        m_thumbTravelEnd = m_parts[SecondButton].top() - m_thumbAtPress.height();
    } else {
        m_thumbTravelStart = m_parts[FirstButton].right() + 1;
        m_thumbTravelEnd = m_parts[SecondButton].left() - m_thumbAtPress.width();
    }
    switch (m_pressedPart) {
    case FirstButton:
    case TrackBefore:
    case TrackAfter:
    case SecondButton:
        StepPressedPart();
        m_repeating = true;
        StartRepeat(kFirstRepeatMs);
        Q_EMIT positionChanged(); // also when the value is already at its end
        UpdateLayout();
        update();
        break;
    case Thumb:
        m_dragging = true;
        // A held thumb counts as repeating although it does not step: onTimer reports nothing
        // without this flag, and paintEvent uses it to show the pressed frame.
        m_repeating = true;
        StartRepeat(kRepeatMs);
        update();
        break;
    default: break;
    }
}

void QScrollBarControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    Press(event->position().toPoint());
}

// The base handler passes the double click on to the press handler; the
// press logic then runs once more, so a double click on a button steps twice.
void QScrollBarControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    Press(event->position().toPoint());
}

void QScrollBarControl::onTimer()
{
    // A timeout that arrives after the repeat was paused or ended must not step or arm the timer
    // again.
    if (!m_repeating) {
        return;
    }
    if (m_pressedPart == Thumb) {
        ReportThumbValue();
    } else if (m_pressedPart != None) {
        StepPressedPart();
        Q_EMIT positionChanged();
        UpdateLayout();
        update();
    }
    StartRepeat(kRepeatMs);
}

// The value the dragged thumb stands for, by the same formula along both
// directions, so that the far end of the travel is maximum - page + 1.
void QScrollBarControl::ReportThumbValue()
{
    const QRect& thumb = m_parts[Thumb];
    // A thumb that has not moved, or that fills the whole track and has no
    // travel, keeps the value.
    const int travel = m_thumbTravelEnd - m_thumbTravelStart;
    if (thumb == m_thumbAtPress || travel <= 0) {
        return;
    }
    const int start = IsVertical() ? thumb.top() : thumb.left();
    // Multiplying before dividing keeps the precision. With travel 20 to 160, minimum 0 and last
    // value 70, a thumb at 90 gives 70 * 70 / 140 = 35, and one at 160 gives exactly 70.
    const int value =
        std::min(m_minimum + (start - m_thumbTravelStart) * (LastValue() - m_minimum) / travel, LastValue());
    m_value = value;
    // The timer calls this also while the thumb rests, so a value is reported only when it differs
    // from the last one reported.
    if (value != m_lastEmittedValue) {
        m_lastEmittedValue = value;
        Q_EMIT positionChanged();
    }
}

void QScrollBarControl::DragThumbTo(QPoint pointer)
{
    const bool vertical = IsVertical();
    const int along = vertical ? pointer.y() - m_pressPosition.y() : pointer.x() - m_pressPosition.x();
    const int startAtPress = vertical ? m_thumbAtPress.top() : m_thumbAtPress.left();
    // The upper limit is raised to the lower one where needed, because std::clamp requires ordered
    // bounds.
    const int start =
        std::clamp(startAtPress + along, m_thumbTravelStart, std::max(m_thumbTravelStart, m_thumbTravelEnd));
    QRect thumb = m_thumbAtPress;
    if (vertical) {
        thumb.moveTop(start);
        // The tracks are fitted around the thumb by hand, since UpdateLayout does nothing during a
        // drag.
        m_parts[TrackBefore].setBottom(start - 1);
        m_parts[TrackAfter].setTop(thumb.bottom() + 1);
    } else {
        thumb.moveLeft(start);
        m_parts[TrackBefore].setRight(start - 1);
        m_parts[TrackAfter].setLeft(thumb.right() + 1);
    }
    m_parts[Thumb] = thumb;
    if (thumb != m_lastThumb) {
        // Called directly so that a movement is reported at once; it also restarts the repeat
        // delay.
        onTimer();
        update();
        m_lastThumb = thumb;
    }
}

void QScrollBarControl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint pointer = event->position().toPoint();
    switch (m_pressedPart) {
    case Thumb: DragThumbTo(pointer); break;
    case FirstButton:
    case TrackBefore:
    case TrackAfter:
    case SecondButton: {
        const bool onPart = m_parts[static_cast<size_t>(m_pressedPart)].contains(pointer);
        if (!onPart && m_repeating) {
            m_repeating = false;
            m_repeatTimer.stop();
            update();
        } else if (onPart && !m_repeating) {
            // Coming back to the part does not step at once; the next step follows after the
            // shorter repeat delay.
            m_repeating = true;
            StartRepeat(kRepeatMs);
            update();
        }
        break;
    }
    default: break;
    }
}

void QScrollBarControl::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    m_pressedPart = None;
    m_repeating = false;
    m_repeatTimer.stop();
    // This must be cleared before UpdateLayout, which otherwise returns early. The thumb then
    // settles from the pointer's pixel to the place of its value.
    m_dragging = false;
    UpdateLayout();
    update();
}

void QScrollBarControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateLayout();
}

void QScrollBarControl::paintEvent(QPaintEvent*)
{
    if (m_backBuffer.size() != size()) {
        m_backBuffer = QPixmap(size());
    }
    // The ground colour remains visible wherever a skin is empty.
    m_backBuffer.fill(ControlsPalette::kGround);
    {
        // The inner block ends this painter before the pixmap is drawn to the widget.
        QPainter painter(&m_backBuffer);
        if ((m_style & kStyleSizeGrip) != 0) {
            m_skins[FirstFace].Paint(&painter, rect(), 0);
        } else {
            // A held part shows pressed while it repeats; a button or track
            // the pointer has left shows released until it comes back.
            auto frame = [this](int part) { return m_pressedPart == part && m_repeating ? 1 : 0; };
            m_skins[FirstFace].Paint(&painter, m_parts[FirstButton], frame(FirstButton));
            m_skins[FirstArrow].PaintCentered(
                &painter, m_parts[FirstButton].adjusted(kArrowInset, kArrowInset, -kArrowInset, -kArrowInset),
                frame(FirstButton));
            m_skins[Track].Paint(&painter, m_parts[TrackBefore], frame(TrackBefore));
            m_skins[ThumbFace].Paint(&painter, m_parts[Thumb], frame(Thumb));
            m_skins[Track].Paint(&painter, m_parts[TrackAfter], frame(TrackAfter));
            m_skins[SecondFace].Paint(&painter, m_parts[SecondButton], frame(SecondButton));
            m_skins[SecondArrow].PaintCentered(
                &painter,
                m_parts[SecondButton].adjusted(kArrowInset, kArrowInset, -kArrowInset, -kArrowInset),
                frame(SecondButton));
        }
    }
    QPainter(this).drawPixmap(0, 0, m_backBuffer);
}

#include "Controls/QScrollBarControl.h"

#include "Controls/ControlsPalette.h"
#include "Controls/ControlsResources.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kMinVerticalThumb = 14;
constexpr int kMinHorizontalThumb = 8;
constexpr int kArrowInset = 2;

struct SkinFileC {
    const char* stem; // digit appended after "sb_vert" / "sb_horz"
    int frames, left, right, top, bottom;
    bool masked;
    SkinBrushes brushes;
};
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
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    if (folder.isEmpty()) {
        ClearSkin();
        return true;
    }
    if ((style & (kStyleVertical | kStyleHorizontal | kStyleSizeGrip)) == 0) {
        return false;
    }
    m_style = style;
    ClearSkin();
    QString dir = folder;
    if (!dir.endsWith('/')) {
        dir += '/';
    }
    bool ok = true;
    if ((style & kStyleSizeGrip) != 0) {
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
    auto span = [&](int from, int to) {
        return vertical ? QRect(QPoint(0, from), QPoint(breadth - 1, to))
                        : QRect(QPoint(from, 0), QPoint(to, breadth - 1));
    };
    if (length > 2 * breadth) {
        m_parts[FirstButton] = span(0, breadth - 1);
        m_parts[SecondButton] = span(length - breadth, length - 1);
        const int track = length - 2 * breadth;
        const double scale = double(track) / double(std::max(1, m_maximum - m_minimum + 1));
        int thumb = track < minThumb ? 0 : std::max(minThumb, int(scale * std::max(m_page, 1)));
        thumb = std::min(thumb, track);
        int start = breadth + int((m_value - m_minimum) * scale);
        int end = start + thumb - 1;
        const int lastPixel = length - breadth - 1;
        if (end > lastPixel) {
            start -= end - lastPixel;
            end = lastPixel;
        }
        if (m_value + std::max(m_page, 1) - 1 == m_maximum && thumb > 0) {
            end = lastPixel;
            start = end - thumb + 1;
        }
        start = std::max(start, breadth);
        m_parts[Thumb] = thumb > 0 ? span(start, end) : QRect();
        m_parts[TrackBefore] = thumb > 0 ? span(breadth, start - 1) : span(breadth, lastPixel);
        m_parts[TrackAfter] = thumb > 0 ? span(end + 1, lastPixel) : QRect();
    } else if (vertical && length > breadth) {
        const int c = breadth / 2;
        m_parts[FirstButton] = span(0, c - 1);
        m_parts[SecondButton] = span(length - c, length - 1);
        m_parts[TrackBefore] = span(c, c + length / 2 - 1);
        m_parts[TrackAfter] = span(length / 2, length - c - 1);
    } else {
        m_parts[FirstButton] = span(0, length / 2 - 1);
        m_parts[SecondButton] = span(length / 2, 2 * (length / 2) - 1);
    }
}

void QScrollBarControl::UpdateLayout()
{
    if (m_dragging) {
        return;
    }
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

void QScrollBarControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if ((m_style & kStyleSizeGrip) != 0) {
        return;
    }
    m_pressPosition = event->position().toPoint();
    m_thumbAtPress = m_parts[Thumb];
    m_pressedPart = HitTest(m_pressPosition);
    switch (m_pressedPart) {
    case FirstButton: m_value = std::max(m_minimum, m_value - 1); break;
    case TrackBefore: m_value = std::max(m_minimum, m_value - std::max(m_page, 1)); break;
    case TrackAfter: m_value = std::min(m_value + std::max(m_page, 1), LastValue()); break;
    case SecondButton: m_value = std::min(m_value + 1, LastValue()); break;
    case Thumb: m_dragging = true; update(); return;
    default: return;
    }
    Q_EMIT positionChanged();
    UpdateLayout();
    update();
}

void QScrollBarControl::DragThumbTo(QPoint pointer)
{
    const bool vertical = IsVertical();
    const int along = vertical ? pointer.y() - m_pressPosition.y() : pointer.x() - m_pressPosition.x();
    const int breadth = vertical ? width() : height();
    const int thumbLength = vertical ? m_thumbAtPress.height() : m_thumbAtPress.width();
    const int travelStart = breadth;
    const int travelEnd = (vertical ? height() : width()) - breadth - thumbLength;
    const int startAtPress = vertical ? m_thumbAtPress.top() : m_thumbAtPress.left();
    const int start = std::clamp(startAtPress + along, travelStart, std::max(travelStart, travelEnd));
    QRect thumb = m_thumbAtPress;
    if (vertical) {
        thumb.moveTop(start);
        m_parts[TrackBefore].setBottom(start - 1);
        m_parts[TrackAfter].setTop(thumb.bottom() + 1);
    } else {
        thumb.moveLeft(start);
        m_parts[TrackBefore].setRight(start - 1);
        m_parts[TrackAfter].setLeft(thumb.right() + 1);
    }
    m_parts[Thumb] = thumb;
    // A thumb that fills the whole track has no travel: the value stays.
    const int travel = travelEnd - travelStart;
    if (travel <= 0) {
        return;
    }
    const int value = std::min(m_minimum + (start - travelStart) * (LastValue() - m_minimum) / travel,
                               LastValue());
    if (value != m_value) {
        m_value = value;
        Q_EMIT positionChanged();
    }
    update();
}

void QScrollBarControl::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_dragging) {
        DragThumbTo(event->position().toPoint());
    }
}

void QScrollBarControl::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    m_pressedPart = None;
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
    m_backBuffer.fill(ControlsPalette::kGround);
    {
        QPainter painter(&m_backBuffer);
        if ((m_style & kStyleSizeGrip) != 0) {
            m_skins[FirstFace].Paint(&painter, rect(), 0);
        } else {
            auto frame = [this](int part) { return m_pressedPart == part ? 1 : 0; };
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

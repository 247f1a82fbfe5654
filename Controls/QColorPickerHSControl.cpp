#include "Controls/QColorPickerHSControl.h"

#include "Controls/ControlsResources.h"
#include "Controls/RepaintAreasC.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
constexpr double kRadiansToDegrees = 57.29577950560105;
constexpr double kDegreesToRadians = 0.017453292522222223;
constexpr int kWedges = 360;
constexpr int kFull = 255;
constexpr int kThird = 120;
constexpr int kSaturationScale = 100;
constexpr int kRadiusPerRingStep = 50;
constexpr int kMaxRingStep = 4;
const QColor kMarkerMask(255, 0, 255);
const char* const kMarkerPath = ":/images/colorpickercontrol/circle.png";

// The hue of wedge i, from the RGB ramp red -> green -> blue -> red.
int WedgeHue(int i)
{
    QColor rgb;
    if (i < kThird) {
        const int e = i * 256 / kThird;
        rgb = QColor(kFull - e, e, 0);
    } else if (i < 2 * kThird) {
        const int e = (i - kThird) * 256 / kThird;
        rgb = QColor(0, std::clamp(kFull - e, 0, kFull), std::clamp(e, 0, kFull));
    } else {
        const int e = (i - 2 * kThird) * 256 / kThird;
        rgb = QColor(std::clamp(e, 0, kFull), 0, std::clamp(kFull - e, 0, kFull));
    }
    return rgb.hsvHue();
}

int Trunc(double value)
{
    return static_cast<int>(std::trunc(value));
}

// The arcsine of a press in degrees. A hair off a whole degree is that
// degree: straight left of the centre the conversion gives 89.99999999,
// which truncation would turn into hue 359 instead of 360.
double ArcsineDegrees(double ratio)
{
    constexpr double kSnap = 1e-6;
    const double degrees = std::asin(ratio) * kRadiansToDegrees;
    const double whole = std::round(degrees);
    return std::abs(degrees - whole) < kSnap ? whole : degrees;
}
// atan2 in degrees, 0 to 360, within a thousandth of a degree: a polynomial
// in place of the library's, which costs most of a wheel's build.
double ApproxDegrees(double y, double x)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kC1 = -0.0464964749;
    constexpr double kC3 = 0.15931422;
    constexpr double kC5 = -0.327622764;
    const double ax = std::abs(x);
    const double ay = std::abs(y);
    const double big = std::max(ax, ay);
    if (big == 0.0) {
        return 0.0;
    }
    const double a = std::min(ax, ay) / big;
    const double s = a * a;
    double r = ((kC1 * s + kC3) * s + kC5) * s * a + a;
    if (ay > ax) {
        r = kPi / 2 - r;
    }
    if (x < 0.0) {
        r = kPi - r;
    }
    if (y < 0.0) {
        r = 2 * kPi - r;
    }
    return r * kRadiansToDegrees;
}

// The edges of one ring's wedges: edge i runs from the apex to the ring's
// rim at i degrees, given here as the direction from that rim point back
// to the apex (the apex may lie a pixel off the rings' centre).
struct RingEdgesC {
    std::array<double, kWedges + 1> x{};
    std::array<double, kWedges + 1> y{};
};

// The wedge of a ring that holds the direction (ux, uy) from a pixel to
// the apex: the last wedge i whose first edge the direction has passed
// (the later of two covering wedges lies on top). An estimate from the
// angle, walked to the exact edges.
int WedgeAt(double ux, double uy, const RingEdgesC& edges)
{
    auto after = [&](int edge) {
        const auto e = static_cast<std::size_t>(edge);
        return edges.x[e] * uy - edges.y[e] * ux >= 0.0;
    };
    int wedge = std::clamp(static_cast<int>(ApproxDegrees(uy, ux)), 0, kWedges - 1);
    for (int steps = 0; steps < kWedges && !after(wedge); ++steps) {
        wedge = wedge == 0 ? kWedges - 1 : wedge - 1;
    }
    for (int steps = 0; steps < kWedges && after(wedge + 1); ++steps) {
        wedge = wedge + 1 == kWedges ? 0 : wedge + 1;
    }
    return wedge;
}
} // namespace

QColorPickerHSControl::QColorPickerHSControl(QWidget* parent)
    : QWidget(parent)
{
    InitControlsResources();
    const QImage marker(kMarkerPath);
    if (!marker.isNull()) {
        m_marker = QPixmap::fromImage(marker);
        m_marker.setMask(m_marker.createMaskFromColor(kMarkerMask));
    }
}

void QColorPickerHSControl::SetHueSat(int hue, int saturation)
{
    m_hue = hue;
    m_saturation = saturation;
}

void QColorPickerHSControl::GetHueSat(int& hue, int& saturation) const
{
    hue = m_hue;
    saturation = m_saturation;
}

void QColorPickerHSControl::SetBrightness(int brightness)
{
    brightness = std::clamp(brightness, 0, kFull);
    if (brightness == m_brightness) {
        return;
    }
    m_brightness = brightness;
    Redraw(true);
}

void QColorPickerHSControl::SetMarkLimit(int limit)
{
    m_markLimit = (limit < 0 || limit > kMaxMarks) ? kMaxMarks : limit;
}

void QColorPickerHSControl::ClearMarks()
{
    m_markCount = 0;
    m_outline = QPainterPath();
}

void QColorPickerHSControl::AddMark(int ownerValue, int hue, int saturation, const GamutTableC* gamut)
{
    if (m_markCount >= std::min(m_markLimit, kMaxMarks)) {
        return;
    }
    m_marks[static_cast<std::size_t>(m_markCount++)] = MarkC{ownerValue, hue, saturation};
    if (gamut == nullptr) {
        return;
    }
    const bool first = m_outline.isEmpty();
    for (std::size_t i = 0; i < gamut->size(); ++i) {
        const double reach = (*gamut)[i].saturation;
        m_minimumSaturation[i] = first ? reach : std::min(m_minimumSaturation[i], reach);
    }
    const int left = m_square.left();
    const int top = m_square.top();
    const int radius = Radius();
    QPolygonF points;
    points.reserve(kGamutEntries);
    for (std::size_t i = 0; i < gamut->size(); ++i) {
        const double angle = ((*gamut)[i].angle - 90.0) * kDegreesToRadians;
        const double reach = radius * m_minimumSaturation[i];
        points << QPointF(left + radius + Trunc(reach * std::sin(angle)), top + radius - Trunc(reach * std::cos(angle)));
    }
    QPainterPath outline;
    outline.addPolygon(points);
    outline.closeSubpath();
    m_outline = outline;
}

int QColorPickerHSControl::RingStep(int radius)
{
    return std::clamp(radius / kRadiusPerRingStep, 1, kMaxRingStep);
}

QPoint QColorPickerHSControl::MarkerCorner(int hue, int saturation) const
{
    const int radius = Radius();
    const double reach = static_cast<double>(radius * saturation) * 0.01;
    const double angle = (hue + 1) * kDegreesToRadians;
    return QPoint(m_square.left() + Trunc(radius - reach * std::cos(angle)) - kMarkerOffset,
                  m_square.top() + Trunc(radius - reach * std::sin(angle)) - kMarkerOffset);
}

void QColorPickerHSControl::ComputeSquare()
{
    const int w = width();
    const int h = height();
    m_square = w < h ? QRect(0, (h - w) / 2, w, w) : QRect((w - h) / 2, 0, h, h);
}

// Needs m_square for the current size. The wheel is 360 wedges of two
// degrees from the apex, each overlapping the next, in concentric rings
// whose saturation falls in steps toward the centre (each ring lies over
// the larger one before it). Computed per pixel rather than painted wedge
// by wedge, so that a new wheel is ready within a frame: a pixel (sampled
// at its centre) takes the innermost ring that holds it and the last wedge
// that covers its angle from the apex.
void QColorPickerHSControl::BuildWheel(QPixmap& target) const
{
    const int size = m_square.width();
    const int radius = size / 2;
    QImage image(target.size(), QImage::Format_RGB32);
    image.fill(m_background);
    if (radius <= 0 || image.isNull()) {
        target = QPixmap::fromImage(image);
        return;
    }
    const int step = RingStep(radius);
    const int rings = (radius + step - 1) / step;
    std::vector<QRgb> colours(static_cast<std::size_t>(rings) * kWedges);
    for (int i = 0; i < kWedges; ++i) {
        const int hue = WedgeHue(i);
        for (int ring = 0; ring < rings; ++ring) {
            const int ringSaturation = (kFull * radius - kFull * ring * step) / radius;
            colours[static_cast<std::size_t>(ring * kWedges + i)] = QColor::fromHsv(hue, ringSaturation, kFull).rgb();
        }
    }
    // The wedges meet on a whole pixel; the rings share the square's centre.
    const double apexX = m_square.left() + (size - 1) / 2;
    const double apexY = m_square.top() + (m_square.height() - 1) / 2;
    const double centreX = m_square.left() + radius;
    const double centreY = m_square.top() + radius;
    std::vector<RingEdgesC> edges(static_cast<std::size_t>(rings));
    for (int i = 0; i <= kWedges; ++i) {
        const double cosine = std::cos(i * kDegreesToRadians);
        const double sine = std::sin(i * kDegreesToRadians);
        for (int ring = 0; ring < rings; ++ring) {
            const double reach = radius - ring * step;
            RingEdgesC& edge = edges[static_cast<std::size_t>(ring)];
            edge.x[static_cast<std::size_t>(i)] = reach * cosine - (centreX - apexX);
            edge.y[static_cast<std::size_t>(i)] = reach * sine - (centreY - apexY);
        }
    }
    const double limit = double(radius) * double(radius);
    const int firstRow = std::max(0, m_square.top());
    const int lastRow = std::min(image.height() - 1, m_square.top() + size - 1);
    const int firstColumn = std::max(0, m_square.left());
    const int lastColumn = std::min(image.width() - 1, m_square.left() + size - 1);
    constexpr double kHalfPixel = 0.5;
    for (int y = firstRow; y <= lastRow; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double py = y + kHalfPixel;
        const double dy = py - centreY;
        for (int x = firstColumn; x <= lastColumn; ++x) {
            const double px = x + kHalfPixel;
            const double dx = px - centreX;
            const double distance2 = dx * dx + dy * dy;
            if (distance2 > limit) {
                continue;
            }
            const int ring = std::min(rings - 1, static_cast<int>((radius - std::sqrt(distance2)) / step));
            const int wedge = WedgeAt(apexX - px, apexY - py, edges[static_cast<std::size_t>(ring)]);
            line[x] = colours[static_cast<std::size_t>(ring * kWedges + wedge)];
        }
    }
    target = QPixmap::fromImage(image);
}

// From the cached wheel: dims it, draws the outline, keeps the unmarked
// picture and draws every marker; repaints the whole widget.
void QColorPickerHSControl::ComposeFromWheel()
{
    {
        QPainter painter(&m_shown);
        painter.drawPixmap(0, 0, m_wheel);
        painter.fillRect(m_shown.rect(), QColor(0, 0, 0, kFull - m_brightness));
        painter.setPen(QPen());
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(m_outline);
    }
    m_unmarked = m_shown.copy();
    {
        QPainter painter(&m_shown);
        for (int i = 0; i < m_markCount; ++i) {
            const MarkC& mark = m_marks[static_cast<std::size_t>(i)];
            painter.drawPixmap(MarkerCorner(mark.hue, mark.saturation), m_marker);
        }
    }
    update();
    m_drawnOutline = m_outline;
}

QRect QColorPickerHSControl::MarkerArea(QPoint corner) const
{
    return QRect(corner, m_marker.isNull() ? QSize(1, 1) : m_marker.size());
}

void QColorPickerHSControl::Redraw(bool full)
{
    if (full) {
        ComputeSquare();
        if (m_shown.size() != size()) {
            m_shown = QPixmap(size());
            BuildWheel(m_shown);
            m_wheel = m_shown.copy();
        }
        ComposeFromWheel();
    } else if (m_shown.isNull()) {
        // Nothing drawn yet: the first resize draws everything.
    } else if (m_outline != m_drawnOutline) {
        ComposeFromWheel();
    } else {
        QPainter painter(&m_shown);
        RepaintAreasC areas;
        for (int i = 0; i < m_previousMarkCount; ++i) {
            const MarkC& mark = m_previousMarks[static_cast<std::size_t>(i)];
            const QPoint corner = MarkerCorner(mark.hue, mark.saturation);
            painter.drawPixmap(corner, m_unmarked, QRect(corner, m_marker.size()));
            areas.Add(MarkerArea(corner));
        }
        for (int i = 0; i < m_markCount; ++i) {
            const MarkC& mark = m_marks[static_cast<std::size_t>(i)];
            const QPoint corner = MarkerCorner(mark.hue, mark.saturation);
            painter.drawPixmap(corner, m_marker);
            areas.Add(MarkerArea(corner));
        }
        areas.Schedule(*this);
    }
    std::copy_n(m_marks.begin(), m_markCount, m_previousMarks.begin());
    m_previousMarkCount = m_markCount;
}

void QColorPickerHSControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawPixmap(event->rect(), m_shown, event->rect());
}

void QColorPickerHSControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() == 0 || event->size().height() == 0) {
        return;
    }
    m_drawnOutline = QPainterPath();
    Redraw(true);
    Q_EMIT notify(NOTIFY_RESIZED);
}

void QColorPickerHSControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const Qt::MouseButtons buttons = event->buttons() | event->button();
    if ((buttons & Qt::LeftButton) == 0) {
        if ((buttons & Qt::RightButton) != 0) {
            Q_EMIT notify(NOTIFY_PRESSED);
        }
        return;
    }
    Q_EMIT notify(NOTIFY_PRESSED);
    const QPoint pos = event->position().toPoint();
    const double halfWidth = m_square.width() / 2.0;
    const double halfHeight = m_square.height() / 2.0;
    if (halfWidth <= 0.0 || halfHeight <= 0.0) {
        return;
    }
    const double ex = (pos.x() + 0.5 - (m_square.left() + halfWidth)) / halfWidth;
    const double ey = (pos.y() + 0.5 - (m_square.top() + halfHeight)) / halfHeight;
    if (ex * ex + ey * ey > 1.0) {
        return;
    }
    const int dx = pos.x() - (m_square.left() + m_square.right()) / 2;
    const int dy = pos.y() - (m_square.top() + m_square.bottom()) / 2;
    const double r = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    int hue = 0;
    if (r > 0.0) {
        const double a = ArcsineDegrees(dx / r);
        if (dx >= 0 && dy >= 0) {
            hue = 180 - Trunc(a - 90.0);
        } else if (dx >= 0) {
            hue = Trunc(a) + 90;
        } else if (dy < 0) {
            hue = Trunc(a + 90.0);
        } else {
            hue = 270 - Trunc(a);
        }
    }
    m_hue = hue;
    m_saturation = Trunc(r) * 2 * kSaturationScale / m_square.width();
    Q_EMIT notify(NOTIFY_PICKED);
}

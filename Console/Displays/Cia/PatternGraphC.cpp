/*
 * Holds a pattern as points in a unit square, y growing downwards, and carries them between the
 * show's step list, the screen and the operator's drawing. Layout sets the cell count that the
 * pixel conversions rest on, so it comes before any press. Load fills the points until
 * StartEditing freezes them; Press and DragTo then add points, Apply writes them into a step, and
 * EndEditing lets Load take over again. A time curve uses x as the share of the total time, a
 * shape uses it as a second coordinate.
 */
#include "Console/Displays/Cia/PatternGraphC.h"

#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDegreesPerRadian = 57.29577950560105;
constexpr double kStraightAngle = 180.0;
// A coordinate of exactly 1 is lowered by this before it becomes a pixel.
constexpr double kEdgeInset = 0.000001;
constexpr int kValueCoordinate = 0;
constexpr int kAcrossCoordinate = 1;

// A total of 0 is replaced by the default because Load divides by the result.
double TotalTimeOf(const StepListC& pattern)
{
    const std::int32_t total = pattern.GetTotalTime();
    return total == 0 ? PatternGraphC::kDefaultTotalTime : total;
}

} // namespace

int PatternGraphC::CellsPerSide(int controlWidth, int controlHeight)
{
    const int room = std::min(controlWidth, controlHeight - kStripHeight);
    if (room <= 0) {
        return 0;
    }
    const int cells = room / kGridStep;
    // An odd count loses one cell, 7 becoming 6, so that equal halves lie on both sides of the
    // centre.
    return cells - cells % 2;
}

void PatternGraphC::Layout(int controlWidth, int controlHeight)
{
    m_cells = CellsPerSide(controlWidth, controlHeight);
}

QPoint PatternGraphC::PixelOf(const PointC& point) const
{
    // With a side of 200, a coordinate of 1 would give pixel 200, just past the last one; lowered,
    // it gives 199.
    const double x = point.x == 1.0 ? point.x - kEdgeInset : point.x;
    const double y = point.y == 1.0 ? point.y - kEdgeInset : point.y;
    return QPoint(static_cast<int>(x * Side()), static_cast<int>(y * Side()));
}

bool PatternGraphC::Load(StepListC& pattern)
{
    bool changed = false;
    const bool curveShown = pattern.GetFirstFlag();
    const bool timeCurve = pattern.GetDimensionCount() != kShapeDimensions;
    if (curveShown != m_curveShown || timeCurve != m_timeCurve) {
        m_curveShown = curveShown;
        m_timeCurve = timeCurve;
        changed = true;
    }
    // The two flags above follow the pattern even during editing, but the points being drawn must
    // not be overwritten.
    if (m_editing) {
        return changed;
    }
    const double total = TotalTimeOf(pattern);
    const int count = static_cast<int>(pattern.PointCount());
    std::vector<PointC> points;
    points.reserve(static_cast<std::size_t>(count));
    double running = 0.0;
    for (int number = 1; number <= count; ++number) {
        const StepPointC* action = pattern.FindOrCreate(number, true, false);
        if (action == nullptr) {
            continue;
        }
        // Values from -1 to 1 become y from 1 to 0, so high values lie at the top: 0.5 gives 0.25.
        const double y = 1.0 - (action->GetCoordinate(kValueCoordinate) + 1.0) / 2.0;
        running += action->GetInTime() / total;
        const double x = m_timeCurve ? running : (action->GetCoordinate(kAcrossCoordinate) + 1.0) / 2.0;
        points.push_back({x, y});
        // A dwell adds a second point at the same height. With a total of 1000, an in time of 200
        // and a dwell of 300 give points at x 0.2 and 0.5.
        if (m_timeCurve && action->GetDwellTime() != 0.0) {
            running += action->GetDwellTime() / total;
            points.push_back({running, y});
        }
    }
    if (points != m_points) {
        m_points = std::move(points);
        changed = true;
    }
    return changed;
}

// The loaded points stay, so drawing continues from them unless they were cleared before.
void PatternGraphC::StartEditing(StepListC* pattern)
{
    m_editing = true;
    m_editedPattern = pattern;
}

void PatternGraphC::EndEditing(EndMode mode)
{
    m_editing = false;
    m_dragging = false;
    m_editedPattern = nullptr;
    if (mode == EndMode::ClearPoints) {
        m_points.clear();
    }
}

bool PatternGraphC::Press(QPoint position)
{
    if (m_cells <= 0 || !Square().contains(position)) {
        return false;
    }
    // Puts the last drawn position more than a grid step outside, so that DragTo's distance test
    // lets the first point through. The result tells that the press hit the square, even when
    // DragTo adds nothing, as outside editing.
    m_lastDrawn = QPoint(-kGridStep - 1, -kGridStep - 1);
    m_dragging = true;
    DragTo(position);
    return true;
}

QPoint PatternGraphC::Clamp(QPoint position, bool* wasOutside) const
{
    const QRect square = Square();
    // An empty QRect has its right edge left of its left edge; std::max keeps the bounds in the
    // order std::clamp requires.
    const QPoint clamped(std::clamp(position.x(), square.left(), std::max(square.left(), square.right())),
                         std::clamp(position.y(), square.top(), std::max(square.top(), square.bottom())));
    if (wasOutside != nullptr) {
        *wasOutside = clamped != position;
    }
    return clamped;
}

bool PatternGraphC::DragTo(QPoint position)
{
    if (!m_editing || !m_dragging || m_cells <= 0) {
        return false;
    }
    const QPoint at = Clamp(position, nullptr);
    if (m_points.size() >= static_cast<std::size_t>(kMaxPoints)) {
        return false;
    }
    // Integer division gives 0 below one grid step, so the pointer must move a full step on at
    // least one axis before a point is added.
    if (std::abs(at.x() - m_lastDrawn.x()) / kGridStep == 0 && std::abs(at.y() - m_lastDrawn.y()) / kGridStep == 0) {
        return false;
    }
    const double side = Side();
    // Time cannot run backwards: a column left of the last point is refused, and the same column
    // replaces that point.
    if (m_timeCurve && !m_points.empty()) {
        const int lastColumn = static_cast<int>(side * m_points.back().x) / kGridStep;
        const int column = at.x() / kGridStep;
        if (column < lastColumn) {
            return false;
        }
        if (column == lastColumn) {
            m_points.pop_back();
        }
    }
    m_points.push_back({at.x() / side, at.y() / side});
    m_lastDrawn = at;
    return true;
}

bool PatternGraphC::ArrowAngle(double* degrees) const
{
    if (m_points.size() < 2) {
        return false;
    }
    const double dx = m_points[1].x - m_points[0].x;
    const double dy = m_points[1].y - m_points[0].y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Coincident points (a pattern may hold them) give no direction.
    if (!(length > 0.0)) {
        return false;
    }
    // Degrees run clockwise from straight up, from the first point to the second. Upward lines use
    // the arcsine directly, the others its supplement: up is 0, right 90, down 180 and left 270,
    // while up-left gives negative angles. The clamp keeps rounding from pushing the ratio past 1,
    // where asin has no result.
    double angle = std::asin(std::clamp(dx / length, -1.0, 1.0)) * kDegreesPerRadian;
    if (dy >= 0.0) {
        angle = kStraightAngle - angle;
    }
    if (degrees != nullptr) {
        *degrees = angle;
    }
    return true;
}

// Rebuilds the pattern of the given step, which need not be the one handed to StartEditing. Size
// and total time are read before the old points are cleared.
void PatternGraphC::Apply(EffectStepC& step) const
{
    StepListC& pattern = step.Pattern();
    const bool relative = pattern.IsRelative();
    const double size = step.GetSize();
    const double total = TotalTimeOf(pattern);
    pattern.ClearPoints();
    double scale = total;
    if (!m_points.empty() && m_points.back().x != 0.0) {
        // Stretches the drawing so that its last point ends at the total time: x 0.2 and 0.8 with
        // a total of 1000 give a scale of 1250 and in times of 250 and 750. A last x of 0 keeps
        // the plain total, avoiding a division by zero.
        scale = total / m_points.back().x;
    }
    const int count = static_cast<int>(m_points.size());
    double previousX = 0.0;
    for (int i = 0; i < count; ++i) {
        const PointC& point = m_points[static_cast<std::size_t>(i)];
        StepPointC* action = pattern.FindOrCreate(i + 1, true, false);
        if (action == nullptr) {
            continue;
        }
        if (m_timeCurve) {
            // In times are the gaps between points, so a dwell that Load drew as two points comes
            // back as two actions.
            action->SetInTime((point.x - previousX) * scale);
            previousX = point.x;
        } else {
            action->SetCoordinate(kAcrossCoordinate, relative ? 2.0 * point.x - 1.0 : point.x * size);
            action->SetInTime(total / count);
            action->SetDwellTime(0.0);
        }
        // Relative patterns get the inverse of Load's mapping, y 0.25 giving 0.5; others run from
        // 0 to size, so y 0.25 with size 200 gives 150.
        action->SetCoordinate(kValueCoordinate, relative ? 1.0 - 2.0 * point.y : (1.0 - point.y) * size);
        action->SetOnKind(0);
    }
    if (m_timeCurve) {
        const int dimensions = pattern.GetDimensionCount();
        // Dimension 0 was filled above; the others repeat it, evenly shifted: with three
        // dimensions by 1/3 and 2/3.
        for (int d = 1; d < dimensions; ++d) {
            pattern.CopyShifted(d, static_cast<double>(d) / dimensions);
        }
    } else {
        pattern.SetCycleTime(static_cast<std::int32_t>(total));
    }
    pattern.TotalTime();
}

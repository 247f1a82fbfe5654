// The built-in shapes of StepListC and the operations that write them.
#include "ShowDataObjects/Objects/StepListC.h"

#include <cmath>

#include "Text/TextCatalogueC.h"

namespace {

// 2 x 3.1416 / 256, held in single precision as the shapes always were.
constexpr float SHAPE_STEP_F = 0.02454375f;
// The same rounded pi that SHAPE_STEP_F was worked out from, so i * PI_APPROX / 128 is the angle
// of i shape steps, here in double precision.
constexpr double PI_APPROX = 3.1416;
constexpr int LABEL_CAPACITY = 64;

// Category 10 text of each shape's name.
int ShapeTextIndex(std::int32_t shape)
{
    switch (shape) {
    case StepListC::SHAPE_CIRCLE:
    case StepListC::SHAPE_FIGURE_EIGHT:
        return 77; // "Circle"
    case StepListC::SHAPE_SQUARE:
        return 78; // "Square"
    case StepListC::SHAPE_STEP:
        return 47; // "Step"
    case StepListC::SHAPE_SAW_TOOTH:
        return 93; // "Saw Tooth"
    case StepListC::SHAPE_RAMP:
        return 91; // "Ramp"
    case StepListC::SHAPE_MARK_ON:
        return 94; // "Mark On"
    case StepListC::SHAPE_ON_DWELL_OFF:
        return 95; // "OnDwellOff"
    case StepListC::SHAPE_SPIRAL:
        return 82; // "Spiral"
    case StepListC::SHAPE_TANGENT:
        return 96; // "Tangent"
    default:
        return 97; // "Fade"
    }
}

} // namespace

// Rebuilds the list from nothing: the full run of points is made first, ApplyShape then writes the
// coordinates, and the label, the trimming and the cycle time follow. Existing points are lost,
// and the list is left relative.
void StepListC::SetShape(std::int32_t shape)
{
    EditBatch batch(*this);
    SetRelative(true);
    m_points.Clear();
    // Starts from one dimension; ApplyShape raises this to two for the shapes that also move in y.
    SetDimensionCount(1);
    // New points after the clear are plain points; copying each from the one
    // before would change nothing.
    const bool copyPrevious = m_points.IsCopyPrevious();
    m_points.SetCopyPrevious(false);
    FindOrCreate(SHAPE_POINT_COUNT, true, false);
    for (int n = 1; n < SHAPE_POINT_COUNT; ++n)
        FindOrCreate(n, true, false); // already made when the list fills by itself
    m_points.SetCopyPrevious(copyPrevious);

    ApplyShape(shape);
    char label[LABEL_CAPACITY];
    SetLabel(GetText8(SHAPE_TEXT_CATEGORY, ShapeTextIndex(shape), label, LABEL_CAPACITY));

    // ApplyShape gives the square five corner points, so for it points 6 up to the last are
    // deleted again; the other shapes keep the full run.
    const int keep = shape == SHAPE_SQUARE ? 5 : SHAPE_POINT_COUNT;
    if (keep < SHAPE_POINT_COUNT)
        m_points.DeleteRange(keep + 1.0, SHAPE_POINT_COUNT);
    SetCycleTime(DEFAULT_TOTAL_TIME);
    NotifyOwner();
}

// Writes x, and y on request, to point n and marks it plain. With setY false the point's second
// coordinate stays as it was, which the figure eight relies on because it fills y first. If no
// point can be had, nothing happens.
void StepListC::SetPointValue(double n, double x, bool setY, double y)
{
    StepPointC* point = m_points.FindOrCreate(n, true);
    if (point == nullptr)
        return;
    point->SetCoordinate(0, x);
    if (setY)
        point->SetCoordinate(1, y);
    point->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
}

// A number without a point reads as 0.0, so callers can't tell a missing point from one that lies
// at zero.
double StepListC::XOf(double n) const
{
    const StepPointC* point = FindPoint(n);
    return point != nullptr ? point->GetCoordinate(0) : 0.0;
}

// Overwrites coordinates in place and does not clear the list, so SetShape has to prepare the
// points first. A shape without its own case gets a single sine wave.
void StepListC::ApplyShape(std::int32_t shape)
{
    const double w = static_cast<double>(SHAPE_STEP_F);
    const int count = SHAPE_POINT_COUNT;
    switch (shape) {
    case SHAPE_CIRCLE:
        SetDimensionCount(2);
        // Y runs a quarter turn ahead of x: with 256 points, i = 0 gives about (0, 1) and i = 64
        // about (1, 0). The remainder brings the angle back to the start of the table for the last
        // quarter.
        for (int i = 0; i < count; ++i)
            SetPointValue(i + 1, std::sin(i * w), true, std::sin(((i + 64) % count) * w));
        break;
    case SHAPE_SQUARE: {
        SetDimensionCount(2);
        static const double corners[5][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        for (int n = 1; n <= 5; ++n)
            SetPointValue(n, corners[n - 1][0], true, corners[n - 1][1]);
        break;
    }
    case SHAPE_STEP:
        for (int i = 0; i < count; ++i)
            SetPointValue(i + 1, i < 128 ? 1.0 : -1.0, false, 0.0);
        break;
    case SHAPE_SAW_TOOTH:
        // Climbs, falls and climbs again without a jump: n = 1 gives 0, 65 gives 1, 129 gives 0,
        // 193 gives -1, and 256 gives -1/64, one step short of the start.
        for (int n = 1; n <= count; ++n) {
            double x = 0.0;
            if (n <= 64)
                x = (n - 1) / 64.0;
            else if (n <= 192)
                x = 1.0 - (n - 65) / 64.0;
            else
                x = (n - 193) / 64.0 - 1.0;
            SetPointValue(n, x, true, 0.0);
        }
        break;
    case SHAPE_RAMP:
        Ramp(-1.0, 1.0, count, 1);
        break;
    case SHAPE_FIGURE_EIGHT:
        SetDimensionCount(2);
        for (int n = 1; n <= count; ++n) {
            // Sets y directly, since SetPointValue would write x as well.
            if (StepPointC* point = m_points.FindOrCreate(n, true)) {
                point->SetCoordinate(1, std::sin(((n + 63) % count) * w));
                point->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
            }
        }
        // The doubled angle takes x through a full period in 128 points while y needs 256 for its
        // own, and this makes the two loops. The next loop reads these points back, so they must
        // be written first.
        for (int n = 1; n <= 128; ++n)
            SetPointValue(n, std::sin((n - 1) * 2.0 * w), false, 0.0);
        for (int k = 0; k < 128; ++k)
            SetPointValue(129 + k, XOf(k), false, 0.0);
        break;
    case SHAPE_MARK_ON:
        for (int n = 1; n <= count; ++n)
            SetPointValue(n, n >= 18 && n <= 192 ? 0.99 : 0.0, true, 0.0);
        break;
    case SHAPE_ON_DWELL_OFF:
        // The pieces join because Ramp stops one step short of its end value: the first writes
        // 0.99 to point 100, and the second starts there and overwrites it with 1.0.
        Ramp(0.0, 1.0, 100, 1);
        Ramp(1.0, 1.0, 56, 100);
        Ramp(1.0, 0.0, 100, 156);
        break;
    case SHAPE_SPIRAL:
        for (int i = 0; i < count; ++i)
            SetPointValue(i + 1, std::sin(i * PI_APPROX / 128.0) * std::sin(i * PI_APPROX / 16.0), true, 0.0);
        break;
    case SHAPE_TANGENT: {
        // Each part below reads points written by the part before it, so the order matters. The
        // tangent reaches about 0.94 at point 57, and the ramp carries it on towards 1.0 at point
        // 65.
        for (int n = 1; n <= 57; ++n)
            SetPointValue(n, std::tan((n - 1) * PI_APPROX / 128.0) * 0.1875, true, 0.0);
        Ramp(XOf(57), 1.0, 8, 57);
        SetPointValue(65, 1.0, true, 0.0);
        int next = 66;
        // Mirrors the rise: point 66 takes x from 64, and so on to point 128, which takes it from
        // 2. That leaves next at 129, where the negated copy of points 1 to 128 begins.
        for (int k = 64; k >= 2; --k)
            SetPointValue(next++, XOf(k), true, 0.0);
        for (int m = next; m <= count; ++m)
            SetPointValue(m, -XOf(m - 128), true, 0.0);
        break;
    }
    default:
        for (int i = 0; i < count; ++i)
            SetPointValue(i + 1, std::sin(i * w), false, 0.0);
        break;
    }
}

// Spreads count values from "from" towards "to" over consecutive numbers starting at first. The
// end value itself is not written: 0 to 1 in 4 points gives 0, 0.25, 0.5, 0.75. Y is set to zero.
void StepListC::Ramp(double from, double to, std::int32_t count, std::int32_t first)
{
    if (count <= 0)
        return;
    EditBatch batch(*this);
    const double step = (to - from) / count;
    for (std::int32_t k = 0; k < count; ++k) {
        const double n = static_cast<double>(first) + k;
        // Numbers below zero are skipped but still use up their step: with first = -2 and that
        // same ramp, points 0 and 1 get 0.5 and 0.75.
        if (n < 0.0)
            continue;
        StepPointC* point = FindOrCreate(n, true, false);
        if (point == nullptr)
            continue;
        point->SetCoordinate(0, from + k * step);
        point->SetCoordinate(1, 0.0);
        point->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
    }
}

// Copies each point's x into the given coordinate of a point further along. With points 1 to 256
// and a fraction of 0.25, the first x goes to point 64, the 193rd to point 256 and the 194th wraps
// to point 1.
void StepListC::CopyShifted(std::int32_t coordinate, double fraction)
{
    if (coordinate < 0 || coordinate >= MAX_DIMENSIONS)
        return;
    EditBatch batch(*this);
    if (coordinate + 1 > m_dimensionCount)
        SetDimensionCount(coordinate + 1);
    const double n = static_cast<double>(m_points.Count());
    // The walk only meets points on whole numbers: a start of n x fraction
    // that is not whole (0.33 of 256 points) is rounded to the nearest one.
    double t = std::round(n * fraction);
    std::vector<StepPointC*> points;
    for (const auto& entry : m_points.Objects())
        points.push_back(static_cast<StepPointC*>(entry.second));
    for (StepPointC* p : points) {
        if (t > n)
            t = 1.0;
        // A number without a point is passed over, but t still moves on, so the later points keep
        // their shift.
        if (StepPointC* target = FindPoint(t)) {
            target->SetCoordinate(coordinate, p->GetCoordinate(0));
            target->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
        }
        t += 1.0;
    }
}

#pragma once
// The graph of a relative effect pattern, apart from its widget: the points
// the pattern editor shows and the operator draws, the drawing square, how
// a drag records points, how the points are read from a pattern and how
// Apply writes them back.
//
// A point is (x, y), both fractions of the drawing square: x grows to the
// right, y downwards, 0 at the top left edge and 1 at the far edge. A time
// curve (a pattern of one or three dimensions) runs x along the cycle and
// y over the pattern's value 0; a shape (two dimensions) draws value 1
// across and value 0 down. Relative values run from -1 to 1.
//
// Viewing: the points follow the pattern (Load). Editing: the points are
// the operator's and Load leaves them alone. No lock of its own: Load and
// Apply read and write show data, so their callers hold the context lock.

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class EffectStepC;
class StepListC;

class PatternGraphC {
public:
    struct PointC {
        double x = 0.0;
        double y = 0.0;
        bool operator==(const PointC& other) const { return x == other.x && y == other.y; }
    };

    static constexpr int kGridStep = 10;
    static constexpr int kMaxPoints = 256;
    // The button strip below the square.
    static constexpr int kStripHeight = 36;
    // A pattern's total time of 0 counts as this wherever it divides.
    static constexpr int kDefaultTotalTime = 5000;
    static constexpr int kShapeDimensions = 2;

    // ---- the square ---------------------------------------------------------------
    // Cells per side for a control of the size: the smaller of the width and
    // the height above the strip, in whole cells, lowered to an even count.
    static int CellsPerSide(int controlWidth, int controlHeight);
    // Recomputes the square for the control's size (at every paint).
    void Layout(int controlWidth, int controlHeight);
    int Side() const { return m_cells * kGridStep; }
    int Cells() const { return m_cells; }
    // (0, 0) to (side - 1, side - 1); empty before the first layout.
    QRect Square() const { return QRect(0, 0, Side(), Side()); }
    // A point's pixel in the square: x x side and y x side cut to integers,
    // a coordinate of exactly 1 lowered first so it stays inside.
    QPoint PixelOf(const PointC& point) const;

    // ---- the points -----------------------------------------------------------------
    const std::vector<PointC>& Points() const { return m_points; }
    void SetPoints(std::vector<PointC> points) { m_points = std::move(points); }
    void ClearPoints() { m_points.clear(); }
    bool IsTimeCurve() const { return m_timeCurve; }
    bool IsCurveShown() const { return m_curveShown; }

    // Reads the pattern's flags and, unless editing, its points; true when
    // anything the graph shows changed. Missing actions up to the count are
    // made (the pattern numbers them without gaps).
    bool Load(StepListC& pattern);

    // ---- editing ----------------------------------------------------------------------
    bool IsEditing() const { return m_editing; }
    const StepListC* EditedPattern() const { return m_editedPattern; }
    // The points stay: a drag adds to them.
    void StartEditing(StepListC* pattern);
    // Leaves editing; with clearPoints the points go too.
    enum class EndMode { KeepPoints, ClearPoints };
    void EndEditing(EndMode mode);

    // ---- drawing with the mouse -------------------------------------------------------
    bool IsDragging() const { return m_dragging; }
    QPoint LastDrawn() const { return m_lastDrawn; }
    // A press inside the square (edges included, after a layout) starts a
    // drag and records its point; true when it started one.
    bool Press(QPoint position);
    void Release() { m_dragging = false; }
    // The position moved into the square; wasOutside tells the caller to
    // move the mouse pointer there.
    QPoint Clamp(QPoint position, bool* wasOutside) const;
    // A move while editing and dragging: the clamped position is recorded
    // unless 256 points are there, it lies within one grid step of the last
    // drawn point both ways, or (time curve) it is a whole column left of
    // the last point; in the last point's column it replaces that point.
    // True when a point was recorded.
    bool DragTo(QPoint position);

    // ---- the start arrow -----------------------------------------------------------------
    // The arrowhead's rotation in degrees, pointing from the first point to
    // the second; false (no arrow) with fewer than two points or when the
    // first two coincide.
    bool ArrowAngle(double* degrees) const;

    // ---- Apply ---------------------------------------------------------------------------
    // Replaces the step's pattern actions by the points: a time curve keeps
    // the pattern's total time with the last point at its end (further
    // dimensions copied shifted from value 0); a shape spreads the total
    // time over its path. The pattern's total time is then the sum of its
    // actions. Needs the context lock held.
    void Apply(EffectStepC& step) const;

private:
    std::vector<PointC> m_points;
    int m_cells = 0;
    bool m_curveShown = false;
    bool m_timeCurve = false;
    bool m_editing = false;
    bool m_dragging = false;
    StepListC* m_editedPattern = nullptr;
    QPoint m_lastDrawn;
};

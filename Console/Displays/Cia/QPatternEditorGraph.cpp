// The graph mode of QPatternEditorControl: refresh, drawing and the
// Edit, Apply, Restore and Clear buttons.

#include "Console/Displays/Cia/QPatternEditorControl.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Cia/PatternEditorTexts.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>

#include <cmath>
#include <iterator>

namespace {

// The pens and sizes that DrawStartArrow and DrawGraph paint with; sizes are in pixels, the font
// size in points.
const QColor kGridLines(81, 81, 132);
const QColor kAxes(128, 128, 255);
const QColor kCurve(0, 0, 255);
const QColor kEditedSegment(190, 40, 30);
const QColor kArrow(0, 192, 0);
const QColor kLabel(192, 192, 255);
constexpr int kCurveWidth = 6;
constexpr int kArrowSize = 20;
constexpr int kArrowPenWidth = 4;
constexpr int kAxisFontSize = 11;
constexpr int kLabelHeight = 15;
constexpr int kLabelInset = 4; // from the end of the axis
constexpr int kLabelPad = 2;   // the backing beyond the text, left and right
// Alpha 190 of 255, so the curve still shows faintly through the backing.
const QColor kLabelBacking(0, 0, 0, 190);
constexpr double kYLabelTurn = 270.0;

// The green arrowhead at the first point, turned to point towards the
// second: drawn in its own 20 x 20 box, turned about the box's centre and
// shrunk so that the turned box fits the 20 x 20 square centred on the
// point. Drawn as lines rather than as a turned and scaled picture, so that
// it stays sharp at every angle.
void DrawStartArrow(QPainter& p, QPoint first, double degrees)
{
    const double radians = qDegreesToRadians(degrees);
    // A square turned by an angle needs a box |cos| + |sin| times its side: 1 at 0 degrees, about
    // 1.414 at 45, where the arrow therefore shrinks to about 0.707, pen width included.
    const double fit = 1.0 / (std::abs(std::cos(radians)) + std::abs(std::sin(radians)));
    const double half = kArrowSize / 2.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The arrow's points pass through these calls last one first: the box centre (10, 10) goes to
    // the origin, then come the turn, the shrinking and the move to the point. Without the last
    // shift it would turn about its corner.
    p.translate(first);
    p.scale(fit, fit);
    p.rotate(degrees);
    p.translate(-half, -half);
    p.setPen(QPen(kArrow, kArrowPenWidth));
    // The tip is at (10, 0), so 0 degrees points up and 90 points right; (10, 8) is the notch in
    // the base.
    const QLineF lines[] = {{0, 20, 10, 0}, {10, 0, 20, 20}, {20, 20, 10, 8}, {10, 8, 0, 20}};
    p.drawLines(lines, int(std::size(lines)));
    p.restore();
}

} // namespace

// Switches to graph mode if needed, loads the step's pattern and renews the labels. Returns true
// when an edit was ended, the mode switched, Load reported a change or a label differs from
// before.
bool QPatternEditorControl::RefreshGraph(EffectC& effect, EffectStepC& step)
{
    StepListC& pattern = step.Pattern();
    bool changed = false;
    // An edit belongs to the pattern it was started on; once the current step has another pattern,
    // it ends before that one is loaded.
    if (m_graph.IsEditing() && m_graph.EditedPattern() != &pattern) {
        m_graph.EndEditing(PatternGraphC::EndMode::ClearPoints);
        changed = true;
    }
    if (m_mode != MODE_GRAPH) {
        m_mode = MODE_GRAPH;
        m_grid.hide();
        changed = true;
    }
    // Load stands first in the "or" so that it runs even when changed is already true.
    changed = m_graph.Load(pattern) || changed;
    const QString x = m_xLabel;
    const QString y = m_yLabel;
    SetAxisLabels(effect, step);
    return changed || x != m_xLabel || y != m_yLabel;
}

// Focus and colour effects have two fixed axes; other types plot a value over time, named after
// the first of the step's parameter types, or with the intensity text when there is no type,
// context or name.
void QPatternEditorControl::SetAxisLabels(EffectC& effect, const EffectStepC& step)
{
    switch (effect.GetType()) {
    case EffectC::TYPE_FOCUS:
        m_xLabel = GetText(PATTERN_TEXT_CATEGORY, TEXT_PAN);
        m_yLabel = GetText(PATTERN_TEXT_CATEGORY, TEXT_TILT);
        return;
    case EffectC::TYPE_COLOR:
        m_xLabel = GetText(PATTERN_TEXT_CATEGORY, TEXT_SATURATION);
        m_yLabel = GetText(PATTERN_TEXT_CATEGORY, TEXT_HUE);
        return;
    default: break;
    }
    m_xLabel = GetText(PATTERN_TEXT_CATEGORY, TEXT_TIME);
    QString name;
    if (!step.GetParameterTypes().empty() && m_services.context != nullptr) {
        name = m_services.context->ParameterName(*step.GetParameterTypes().begin());
    }
    m_yLabel = name.isEmpty() ? GetText(PATTERN_TEXT_CATEGORY, TEXT_INTENSITY) : name.toUpper();
}

// Builds the whole picture in m_graphPixmap, then copies it to the target's top left corner. Later
// layers cover earlier ones: grid, axes, curve, arrow, labels.
void QPatternEditorControl::DrawGraph(QPainter& target)
{
    m_graph.Layout(width(), height());
    const int side = m_graph.Side();
    if (side <= 0) {
        return;
    }
    // The pixmap is kept while the side stays the same; the black fill below wipes the last
    // picture.
    if (m_graphPixmap.size() != QSize(side, side)) {
        m_graphPixmap = QPixmap(side, side);
    }
    // The middle pixel, rounded down: 200 for a side of 401, 199 for 400.
    const int centre = (side - 1) / 2;
    QPainter p(&m_graphPixmap);
    p.fillRect(0, 0, side, side, Qt::black);
    p.setPen(QPen(kGridLines, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.drawLine(0, 0, side, 0);
    p.drawLine(0, 0, 0, side);
    // Grid lines are counted outwards from the centre, so the axes always fall on the grid
    // whatever the side.
    for (int k = 1; k <= side / (2 * PatternGraphC::kGridStep); ++k) {
        const int d = PatternGraphC::kGridStep * k;
        p.drawLine(0, centre - d, side, centre - d);
        p.drawLine(0, centre + d, side, centre + d);
        p.drawLine(centre - d, 0, centre - d, side);
        p.drawLine(centre + d, 0, centre + d, side);
    }
    p.setPen(QPen(kAxes, 1));
    p.drawLine(0, centre, side, centre);
    p.drawLine(centre, 0, centre, side);

    const auto& points = m_graph.Points();
    if (m_graph.IsCurveShown() && points.size() >= 2) {
        p.setRenderHint(QPainter::Antialiasing, true);
        // Starting at the last point closes the shape: points A, B, C give the lines C-A, A-B and
        // B-C. A time curve instead enters at the left edge at the last point's height, as if the
        // previous cycle ran on.
        QPoint from = m_graph.PixelOf(points.back());
        if (m_graph.IsTimeCurve()) {
            from.setX(0);
        }
        // While editing, only the first line drawn, the one leading into the first point, is red;
        // the pen turns blue after it.
        QPen pen(m_graph.IsEditing() ? kEditedSegment : kCurve, kCurveWidth, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        for (const PatternGraphC::PointC& point : points) {
            const QPoint to = m_graph.PixelOf(point);
            p.setPen(pen);
            p.drawLine(from, to);
            pen.setColor(kCurve);
            from = to;
        }
        double angle = 0.0;
        if (m_graph.ArrowAngle(&angle)) {
            DrawStartArrow(p, m_graph.PixelOf(points.front()), angle);
        }
    }

    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font(QStringLiteral("Arial"), kAxisFontSize);
    font.setWeight(QFont::Bold);
    // Each label a little in from the end of its axis (whole, not cut by
    // the edge), on a dark backing that keeps it legible where the curve or
    // the start arrow passes.
    const QRect labelRect(QPoint(0, centre - kLabelHeight), QPoint(side - 1 - kLabelInset, centre - 1));
    // The font is set before boundingRect, which measures with the painter's current font. An
    // empty text gets no backing, as the padding alone would leave a dark bar 4 pixels wide.
    const auto drawLabel = [&labelRect, &font](QPainter& painter, const QString& text) {
        painter.setFont(font);
        const QRect drawn = painter.boundingRect(labelRect, Qt::AlignRight | Qt::AlignVCenter, text);
        if (!text.isEmpty()) {
            painter.fillRect(drawn.adjusted(-kLabelPad, 0, kLabelPad, 0), kLabelBacking);
        }
        painter.setPen(kLabel);
        painter.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, text);
    };
    drawLabel(p, m_xLabel);
    // The Y label is drawn like the X label, at the right above the horizontal axis, on a
    // transparent picture of its own. Turning that by 270 degrees brings it to the top, left of
    // the vertical axis, reading upwards.
    QPixmap yLabel(side, side);
    yLabel.fill(Qt::transparent);
    {
        // The block ends this painter before the pixmap is read for the turn.
        QPainter y(&yLabel);
        y.setRenderHint(QPainter::TextAntialiasing, true);
        drawLabel(y, m_yLabel);
    }
    p.drawPixmap(0, 0, yLabel.transformed(QTransform().rotate(kYLabelTurn)));
    p.end();
    target.drawPixmap(QRect(0, 0, side, side), m_graphPixmap);
}

// Button 0 starts an edit or, during one, applies it; 1 ends the edit without writing the pattern;
// 2 clears the points and lets the edit go on. Other buttons do nothing here.
void QPatternEditorControl::DoGraphButton(int button)
{
    if (m_services.context == nullptr) {
        return;
    }
    // Held until the end, so it covers ApplyGraph too, which takes no lock itself.
    ScopedTrackedLockC guard(m_services.context->Lock(), "QPatternEditorControl DoSlotSelection");
    switch (button) {
    case 0:
        if (m_graph.IsEditing()) {
            ApplyGraph();
        } else if (EffectC* effect = m_services.context->CurrentEffect(); effect != nullptr && !effect->IsStepBased()) {
            if (EffectStepC* step = CurrentStep(*effect)) {
                m_graph.StartEditing(&step->Pattern());
            }
        }
        break;
    case 1:
        if (m_graph.IsEditing()) {
            m_graph.EndEditing(PatternGraphC::EndMode::KeepPoints);
        }
        break;
    case 2:
        if (m_graph.IsEditing()) {
            m_graph.ClearPoints();
        }
        break;
    default: break;
    }
}

// Called only from DoGraphButton, which has checked the context for null and holds its lock. The
// edit ends even when no effect or step is left to write to.
void QPatternEditorControl::ApplyGraph()
{
    m_graph.EndEditing(PatternGraphC::EndMode::KeepPoints);
    EffectC* effect = m_services.context->CurrentEffect();
    if (effect == nullptr) {
        return;
    }
    EffectStepC* step = CurrentStep(*effect);
    if (step == nullptr) {
        return;
    }
    // The pattern is written first, so that the live effect's refresh and the sent step follow the
    // new data.
    m_graph.Apply(*step);
    m_services.context->RefreshLiveEffect(effect);
    m_services.context->SendEffectStep(static_cast<int>(TruncateToInt32(effect->GetNumber())),
                                       static_cast<int>(TruncateToInt32(step->GetNumber())));
}

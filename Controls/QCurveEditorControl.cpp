/*
 * Shows the current curve as a table of outputs above a graph and a row of buttons, and turns
 * presses, drags and arrow keys into commands. Edits are not written to the curve here: they leave
 * as entries through Queue, and the display follows when the data source's change callback runs
 * DoRefresh. LookUpCurrentCurve keeps m_curveNumber, which the table and dragging read, in step
 * with the source. resizeEvent works out the geometry that painting and hit testing share, and
 * paintEvent draws everything into a back buffer first.
 */
#include "Controls/QCurveEditorControl.h"

#include "Controls/ControlCommandListC.h"
#include "Controls/ControlFonts.h"
#include "Controls/ControlsResources.h"
#include "Controls/ICurveEditorDataC.h"
#include "Controls/IControlCommandQueueC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCurveTextCategory = 7;
constexpr int kTextControlInput = 11;
constexpr int kTextInput = 12;
constexpr int kTextOutput = 13;
constexpr int kTextEdit = 14;
constexpr int kTextStepped = 15;
constexpr int kTextInterpolated = 16;
constexpr int kTextClear = 17;

constexpr int kLevelStep = 5;
constexpr int kMaxLevel = 100;
constexpr int kSnapReach = 5;
constexpr int kGraphColumns = 40; // a vertical grid line every 2.5 %
constexpr int kGraphRows = 20;    // a horizontal grid line every 5 %
constexpr int kLabelSpace = 32;   // below the graph, for the level labels
constexpr int kTableColumnSpare = 26;
constexpr int kTableBorder = 3;
constexpr int kOutputRowLine = 2;
constexpr int kCurvePen = 2;
constexpr int kPointPen = 6;

const QColor kFrameColour(80, 74, 94);
const QColor kTitleColour(199, 139, 7);
const QColor kRowLineColour(30, 30, 30);
const QColor kSelectedBackground(140, 96, 4);
const QColor kDerivedOutputColour(165, 155, 170);
const QColor kGridLineColour(81, 81, 132);
const QColor kGraphEdgeColour(128, 128, 255);
const QColor kCurveColour(180, 0, 0);
const QColor kSelectedPointColour(219, 159, 27);
const QColor kPointColour(190, 40, 30);
const QColor kAxisTitleColour(205, 195, 210);
const QColor kDividerShadow(8, 8, 12);
const QColor kDividerLight(64, 60, 78);

// Holds the context lock through the data source for one scope.
class ContextHoldC {
public:
    // A null data source is allowed: locking and unlocking are then both skipped.
    ContextHoldC(ICurveEditorDataC* data, const char* ownerLabel) : m_data(data)
    {
        if (m_data != nullptr) {
            m_data->LockContext(ownerLabel);
        }
    }
    ~ContextHoldC()
    {
        if (m_data != nullptr) {
            m_data->UnlockContext();
        }
    }
    // A copy would unlock the context a second time when it went out of scope, so copying is ruled
    // out.
    ContextHoldC(const ContextHoldC&) = delete;
    ContextHoldC& operator=(const ContextHoldC&) = delete;

private:
    ICurveEditorDataC* m_data;
};

QString CurveText(int index) { return TextCatalogueC::Instance()->GetText(kCurveTextCategory, index); }

} // namespace

// The table is a member that also has this widget as its Qt parent. Members are destroyed before
// the QWidget base deletes its children, so the table is not deleted twice.
QCurveEditorControl::QCurveEditorControl(QWidget* parent, ICurveEditorDataC* data, IControlCommandQueueC* queue)
    : QWidget(parent),
      m_data(data),
      m_queue(queue),
      m_table(this)
{
    InitControlsResources();
    m_tabImage = QPixmap(kTabSkin);
    m_editText = CurveText(kTextEdit);
    m_steppedText = CurveText(kTextStepped);
    m_interpolatedText = CurveText(kTextInterpolated);
    m_clearText = CurveText(kTextClear);
    m_inputAxisTitle = CurveText(kTextControlInput);
    m_outputAxisTitle = CurveText(kTextOutput);
    m_inputRowTitle = CurveText(kTextInput);
    m_outputRowTitle = CurveText(kTextOutput);

    m_table.SetBorder(kTableBorder, kFrameColour);
    m_table.SetBackgroundColor(Qt::black);
    m_table.SetTextColor(Qt::white);
    m_table.SetDefaultRowHeight(kTableRowHeight);
    m_table.SetRowsEndAtLastColumn(true);
    m_table.SetColumnsEndAtLastRow(true);
    m_table.SetDefaultColumnLine(1, kFrameColour, ColumnLineSide::Left);
    m_table.SetDefaultColumnLine(0, kFrameColour, ColumnLineSide::Right);
    m_table.SetDefaultRowLine(1, kRowLineColour, RowLineSide::Bottom);
    m_table.SetStaticLayout(true);
    m_tableFont = m_table.AddFont(new QFont(ControlFont("Arial", 10, QFont::Bold)));

    setMouseTracking(false);
    setAutoFillBackground(true);
    if (m_data != nullptr) {
        // The callback captures this, so it must not outlive the widget; the destructor replaces
        // it with an empty one.
        m_data->WatchChanges([this] { DoRefresh(); });
    }
    connect(&m_table, &QGridControl::notify, this, &QCurveEditorControl::gridNotify);
}

QCurveEditorControl::~QCurveEditorControl()
{
    // The data source is called here, so it has to live at least as long as this widget.
    if (m_data != nullptr) {
        m_data->WatchChanges({});
    }
}

// Cuts the fraction off rather than rounding: 49.9 gives "49". From 100 up it gives "FF". Negative
// values and NaN give "0", and NaN has to be caught before the conversion to int, which is
// undefined for it.
QString QCurveEditorControl::OutputText(double value)
{
    if (value >= kMaxLevel) {
        return QStringLiteral("FF");
    }
    if (value < 0 || std::isnan(value)) {
        return QStringLiteral("0");
    }
    return QString::number(int(value));
}

// Pads the levels 1 to 9 to two digits for the command text: 5 gives "05", while 0 stays "0" and
// 100 stays "100".
QString QCurveEditorControl::LevelText(int level)
{
    if (level >= 1 && level <= 9) {
        return QStringLiteral("0%1").arg(level);
    }
    return QString::number(level);
}

// An area number outside the button range gives an empty rectangle instead of reading past the
// array.
QRect QCurveEditorControl::ButtonRect(int area) const
{
    if (area < 0 || area >= kButtonCount) {
        return {};
    }
    return m_buttonAreas[std::size_t(area)];
}

// ---- current curve and refresh ---------------------------------------------------------------

int QCurveEditorControl::LookUpCurrentCurve()
{
    // Curve 0 stands for no curve, and a missing data source counts as that. Going to 0 neither
    // refreshes nor ends edit mode, but the next curve then counts as new, even if it is the same
    // one as before.
    const int curve = m_data != nullptr ? m_data->CurrentCurve() : 0;
    if (curve == 0) {
        m_curveNumber = 0;
    } else if (curve != m_curveNumber) {
        // The number is stored before Refresh, because FillTable reads m_curveNumber and would
        // otherwise show the old curve.
        m_curveNumber = curve;
        m_editMode = false;
        Refresh();
    }
    return curve;
}

void QCurveEditorControl::DoRefresh()
{
    // Changes that arrive while the widget is hidden are skipped; showEvent calls this again, so
    // the display catches up then.
    if (!isVisible()) {
        return;
    }
    // Kept before the lookup, which overwrites m_curveNumber. Going from curve 3 to 5 refreshes
    // inside the lookup; staying at 3, or going from 3 to 0, needs the call below.
    const int shown = m_curveNumber;
    const int curve = LookUpCurrentCurve();
    if (curve == 0 || curve == shown) {
        Refresh(); // a new curve has refreshed already
    }
}

void QCurveEditorControl::Refresh()
{
    if (!isVisible()) {
        return;
    }
    FillTable();
    m_table.Redraw(GridRedrawMode::Full);
    // Only schedules the repaint of the graph and buttons; the table is a widget of its own and
    // was redrawn by the line above.
    update();
}

// ---- the table -------------------------------------------------------------------------------

void QCurveEditorControl::BuildTable()
{
    // Updates stay off until the table is complete, so that no half-built state is drawn.
    m_table.SetUpdatesEnabled(false);
    m_table.DeleteAllRows();
    const int innerWidth = m_table.rect().right();
    // The width is shared out as if there were two more level columns. The title column then takes
    // what is left, which is two shares plus the remainder of the division. Both are held at 0 or
    // more for a very narrow widget.
    m_levelColumnWidth = std::max(0, (innerWidth - 2 - kTableColumnSpare) / (kLevelColumns + 2));
    m_firstColumnWidth = std::max(0, innerWidth - kLevelColumns * m_levelColumnWidth - 2 - kTableColumnSpare);
    constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
    const QColor unset(Qt::transparent);
    m_table.InsertColumn(0, m_firstColumnWidth, 0, kCentred, unset, unset, -1);
    for (int column = 1; column <= kLevelColumns; ++column) {
        const int width = m_levelColumnWidth + (column == kLevelColumns ? kExtraWidth : 0);
        m_table.InsertColumn(column, width, 0, kCentred, unset, unset, -1);
    }
    m_table.SetColumnLine(0, 0, kFrameColour, ColumnLineSide::Left);
    m_table.InsertRow(0, kTableRowHeight, -1, unset, kTitleColour, m_tableFont);
    m_table.InsertRow(1, kTableRowHeight, -1, unset, Qt::white, m_tableFont);
    m_table.SetCellTextColor(1, 0, kTitleColour);
    m_table.SetRowLine(0, kOutputRowLine, kFrameColour, RowLineSide::Bottom);
    m_table.SetCellText(0, 0, m_inputRowTitle);
    m_table.SetCellText(1, 0, m_outputRowTitle);
    for (int column = 1; column <= kLevelColumns; ++column) {
        // Level column n stands for the input 5 * (n - 1), so column 1 is 0 and column 4 is 15.
        // FillTable and gridNotify use the same rule and must change with it.
        m_table.SetCellText(0, column, QString::number(kLevelStep * (column - 1)));
    }
    m_table.SetUpdatesEnabled(true);
}

void QCurveEditorControl::FillTable()
{
    const int curve = m_curveNumber;
    for (int column = 1; column <= kLevelColumns; ++column) {
        // Without a curve the output cells are emptied and made transparent, which also removes a
        // selection background left from the previous curve.
        if (curve == 0 || m_data == nullptr) {
            m_table.SetCellText(1, column, QString());
            m_table.SetCellTextColor(1, column, Qt::transparent);
            m_table.SetCellBackgroundColor(1, column, Qt::transparent);
            continue;
        }
        const int level = kLevelStep * (column - 1);
        m_table.SetCellBackgroundColor(1, column, m_data->IsSelected(level) ? kSelectedBackground : QColor(Qt::black));
        double value = 0.0;
        // PointAt tells whether the curve has a point of its own at this level and fills in its
        // output. Other levels show the evaluated output in a dimmer colour, so that real points
        // stand out.
        if (m_data->PointAt(curve, level, value)) {
            m_table.SetCellTextColor(1, column, Qt::white);
        } else {
            m_table.SetCellTextColor(1, column, kDerivedOutputColour);
            value = m_data->Evaluate(curve, level);
        }
        m_table.SetCellText(1, column, OutputText(value));
    }
}

void QCurveEditorControl::gridNotify(unsigned int code, int hitResult, int row, int column, QWidget* editor)
{
    Q_UNUSED(row);
    Q_UNUSED(editor);
    if (code != QGridControl::kNotifyPress || hitResult == QGridControl::kHitNothing) {
        return;
    }
    // Held to the end of the method, so the curve lookup and both queued lists fall under one
    // lock.
    ContextHoldC hold(m_data, "QCurveEditorControl gridNotify");
    LookUpCurrentCurve();
    QString text;
    // A press on column 4 gives "15" followed by the at keyword; a press on the title column gives
    // the keyword alone. No enter is added, unlike in Drag, so the entry stays open.
    if (column >= 1 && column <= kLevelColumns) {
        text = LevelText(kLevelStep * (column - 1));
    }
    text += QString::fromUtf8(CommandKeyword(KW_AT_SIGN));
    QueueReset();
    ControlCommandListC items;
    items.AddText(text.toUtf8().constData());
    Queue(items);
}

// ---- commands --------------------------------------------------------------------------------

void QCurveEditorControl::Queue(const ControlCommandListC& items)
{
    // The entries of this class all pass through here, so a missing queue turns every edit into a
    // no-op, and an empty list is never queued.
    if (m_queue == nullptr || items.IsEmpty()) {
        return;
    }
    ControlQueueOptionsC options;
    options.source = kSourceDisplayEditor;
    options.edge = -1;
    options.executionMode = kExecutionMode;
    options.user = -1;
    options.keyClick = true;
    m_queue->QueueCommands(items, options);
}

// The reset goes out as a list of its own, so callers must queue it before the entry it is meant
// to precede.
void QCurveEditorControl::QueueReset() { QueueKeys({KEY_RESET_COMMAND}); }

void QCurveEditorControl::QueueKeys(std::initializer_list<int> keys)
{
    ControlCommandListC items;
    for (int key : keys) {
        items.AddKey(key);
    }
    Queue(items);
}

void QCurveEditorControl::OnButton(int area)
{
    switch (area) {
    case AREA_EDIT:
        // Edit mode lasts until the widget is hidden or LookUpCurrentCurve meets a new curve.
        m_editMode = true;
        break;
    case AREA_INTERPOLATION:
        // This button carries no caption outside edit mode, so a press on it is ignored then.
        if (!m_editMode) {
            return;
        }
        QueueReset();
        QueueKeys({KEY_INTERPOLATE, KEY_ENTER});
        break;
    case AREA_CLEAR:
        QueueReset();
        QueueKeys({KEY_CLEAR, KEY_ENTER});
        break;
    default:
        return;
    }
    update();
}

// Returns false only for Up or Down with no selected level; keys that do nothing here, and the
// case of no curve, return true.
bool QCurveEditorControl::OnKeyDown(int qtKey)
{
    int curve = 0;
    {
        ContextHoldC hold(m_data, "QCurveEditorControl OnKeyDown");
        curve = LookUpCurrentCurve();
    }
    if (curve == 0) {
        return true;
    }
    // m_data cannot be null from here on, because LookUpCurrentCurve gives 0 without it.
    const int first = m_data->FirstSelected();
    switch (qtKey) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (first == -1) {
            return false;
        }
        // The entry names no level and so depends on the existing selection, which is why -1 was
        // turned away above.
        QueueKeys({KEY_AT, qtKey == Qt::Key_Up ? KEY_PLUS : KEY_MINUS, KEY_DIGIT_0, KEY_DIGIT_1, KEY_ENTER});
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // With nothing selected, either key starts at level 0. Otherwise the data source picks the
        // neighbour, and the last argument is true for the one to the right.
        const int level = first == -1 ? 0 : m_data->NeighbourLevel(curve, first, qtKey == Qt::Key_Right);
        QueueReset();
        ControlCommandListC items;
        items.AddNumber(level);
        items.AddKey(KEY_ENTER);
        Queue(items);
        return true;
    }
    default:
        return true;
    }
}

// ---- mouse -----------------------------------------------------------------------------------

void QCurveEditorControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    // The drag area ends above the button strip, so one press cannot both switch edit mode on and
    // set a point.
    for (int area = 0; area < kButtonCount; ++area) {
        if (m_buttonAreas[std::size_t(area)].contains(point)) {
            OnButton(area);
            break;
        }
    }
    if (m_editMode && m_dragRect.contains(point)) {
        Drag(point);
    }
}

void QCurveEditorControl::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is off, so moves arrive only while a button is held. Each move inside the
    // graph queues a complete entry of its own.
    const QPoint point = event->position().toPoint();
    if (m_editMode && m_dragRect.contains(point)) {
        Drag(point);
    }
}

int QCurveEditorControl::SnapInput(int curve, int input) const
{
    double output = 0.0;
    // Only the answer of PointAt matters here; output is just the place it needs to write to.
    const auto hasPoint = [&](int level) {
        return curve != 0 && m_data != nullptr && level >= 0 && m_data->PointAt(curve, level, output);
    };
    // Searches outward from the input. At each distance an existing point beats a multiple of 5,
    // and the higher level beats the lower. Without points 7 goes to 5 and 8 goes to 10; with a
    // point at 8, 7 goes to 8. An input of 5 stays 5 even with a point at 6, since distance 0 is
    // tried first.
    for (int i = 0; i < kSnapReach; ++i) {
        if (hasPoint(input + i)) {
            return input + i;
        }
        if (hasPoint(input - i)) {
            return input - i;
        }
        if ((input + i) % kLevelStep == 0) {
            return input + i;
        }
        if ((input - i) % kLevelStep == 0) {
            return input - i;
        }
    }
    return input;
}

void QCurveEditorControl::Drag(QPoint position)
{
    // An empty graph would make both divisions below divide by zero.
    if (m_graph.width <= 0 || m_graph.height <= 0) {
        return;
    }
    const int x = position.x() - m_dragRect.left();
    // With a graph 400 pixels wide, one percent is 4 pixels: x = 30 gives 7.5, cut to 7, and then
    // snaps to 5 if no point is nearer.
    const int input = SnapInput(m_curveNumber, int(x / (m_graph.width * 0.01)));
    const int fromBottom = m_dragRect.bottom() - position.y();
    const double unit = m_graph.height * 0.01;
    int output = int(fromBottom / unit);
    // Rounds to the nearest percent. In a graph 200 pixels high the top pixel is 199 from the
    // bottom, which the division cuts to 99; 199 reaches int(2 * 99.5), so it becomes 100. Without
    // this step, full output could not be reached there.
    if (fromBottom >= int(unit * (output + 0.5))) {
        ++output;
    }
    // A result outside 0 to 100 is dropped, not clamped, so nothing is queued for it.
    if (input < 0 || input > kMaxLevel || output < 0 || output > kMaxLevel) {
        return;
    }
    const QString text = LevelText(input) + QString::fromUtf8(CommandKeyword(KW_AT_SIGN)) + LevelText(output) +
                         QString::fromUtf8(CommandKeyword(KW_ENTER));
    QueueReset();
    ControlCommandListC items;
    items.AddText(text.toUtf8().constData());
    Queue(items);
}

// ---- layout and painting ---------------------------------------------------------------------

QCurveEditorControl::GraphGeometryC QCurveEditorControl::ComputeGraph() const
{
    // Reads the column widths that BuildTable stores, so it has to run after it.
    GraphGeometryC graph;
    const int innerWidth = width() - 2 * kBarWidth;
    const int innerHeight = height() - kTableHeight - kStripHeight - kBarWidth;
    const int across = innerWidth - 1 - m_levelColumnWidth - m_firstColumnWidth;
    // Whole-pixel steps keep the grid lines evenly spaced. With 415 pixels across, the step is 10
    // and the graph 400 wide, and half of the 15 left over goes in front of it. A widget that is
    // too small gives a step and a size of 0, which Drag and PaintAll check for.
    graph.stepX = std::max(0, across / kGraphColumns);
    graph.width = kGraphColumns * graph.stepX;
    graph.left = kBarWidth + m_levelColumnWidth / 2 + m_firstColumnWidth + (across - graph.width) / 2;
    graph.stepY = std::max(0, (innerHeight - kLabelSpace) / kGraphRows);
    graph.height = kGraphRows * graph.stepY;
    graph.top = kTableHeight + innerHeight - kLabelSpace - graph.height;
    return graph;
}

void QCurveEditorControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The order counts here: BuildTable measures the table's new size, and ComputeGraph needs the
    // column widths that come out of it. The rectangle is given by two corners, both of which
    // belong to it.
    m_table.setGeometry(QRect(QPoint(0, 0), QPoint(width() - 2, kTableHeight - 1)));
    BuildTable();
    FillTable();
    m_table.Redraw(GridRedrawMode::Full);
    const int w = width();
    const int h = height();
    for (int area = 0; area < kButtonCount; ++area) {
        m_buttonAreas[std::size_t(area)] = QRect(kButtonWidth * area, h - kStripHeight, kButtonWidth, kStripHeight);
    }
    m_leftBar = QRect(0, 0, kBarWidth, h - kStripHeight);
    m_rightBar = QRect(w - kBarWidth, 0, kBarWidth, h - kStripHeight);
    // Lies over the top of the button strip, so PaintAll has to fill it after drawing the strip
    // image.
    m_bottomBar = QRect(0, h - kStripHeight, w, kBarWidth);
    m_innerArea = QRect(QPoint(kBarWidth, kTableHeight), QPoint(w - kBarWidth - 1, h - kStripHeight - 1));
    m_graph = ComputeGraph();
    m_dragRect = QRect(m_graph.left, m_graph.top, m_graph.width, m_graph.height);
}

void QCurveEditorControl::showEvent(QShowEvent* event)
{
    DoRefresh();
    QWidget::showEvent(event);
}

void QCurveEditorControl::hideEvent(QHideEvent* event)
{
    m_editMode = false;
    QWidget::hideEvent(event);
}

void QCurveEditorControl::paintEvent(QPaintEvent* event)
{
    // A curve change first noticed here refreshes the table and schedules one more paint. That
    // paint finds the number unchanged, so the repainting does not go on.
    const int curve = LookUpCurrentCurve();
    PaintAll(curve);
    QPainter painter(this);
    // The whole picture is composed each time, but only the exposed part is copied to the screen.
    painter.drawPixmap(event->rect(), m_backBuffer, event->rect());
}

void QCurveEditorControl::PaintGraphImage(int curve)
{
    const QSize size(m_graph.width, m_graph.height);
    if (m_graphImage.size() != size) {
        m_graphImage = QPixmap(size);
    }
    m_graphImage.fill(Qt::black);
    QPainter painter(&m_graphImage);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kGridLineColour, 1));
    // The step is at least 1 here, because PaintAll returns before this call when the graph is
    // empty. A step of 0 would never end the loop.
    for (int x = 0; x <= m_graph.width; x += m_graph.stepX) {
        painter.drawLine(x, 0, x, m_graph.height - 1);
    }
    for (int y = 0; y <= m_graph.height; y += m_graph.stepY) {
        painter.drawLine(0, y, m_graph.width - 1, y);
    }
    painter.setPen(QPen(kGraphEdgeColour, 1));
    painter.drawRect(0, 0, m_graph.width - 1, m_graph.height - 1);
    // Without a curve the image keeps its empty grid.
    if (curve == 0 || m_data == nullptr) {
        return;
    }
    const std::vector<CurvePointValueC> points = m_data->Points(curve);
    std::vector<QPoint> places;
    places.reserve(points.size());
    for (const CurvePointValueC& point : points) {
        // Keeps the end points inside the image: at a width of 400, input 0 moves from 0 to 1 and
        // input 100 from 400 to 399. The inner max keeps the upper bound from falling below the
        // lower one, which std::clamp does not allow.
        const int x = std::clamp(int(point.input * m_graph.width * 0.01), 1, std::max(1, m_graph.width - 1));
        // Image rows count downward, so output 100 lies at row 0, and output 0 moves up one row to
        // the last one.
        const int y = std::min(int(m_graph.height - point.output * m_graph.height * 0.01), m_graph.height - 1);
        places.emplace_back(x, y);
    }
    QPainterPath path;
    if (!places.empty()) {
        path.moveTo(places.front());
    }
    const bool interpolated = m_data->IsInterpolated(curve);
    for (std::size_t i = 1; i < places.size(); ++i) {
        // A stepped curve holds the previous output up to the next input and then jumps. From (1,
        // 199) to (200, 0) the line passes through (200, 199). Points are joined in the order the
        // data source returns them.
        if (!interpolated) {
            path.lineTo(places[i].x(), places[i - 1].y());
        }
        path.lineTo(places[i]);
    }
    painter.setPen(QPen(kCurveColour, kCurvePen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    // Drawn after the line so that the dots lie on top. places and points have the same order and
    // length, so one index serves both.
    for (std::size_t i = 0; i < places.size(); ++i) {
        const bool selected = m_data->IsSelected(int(points[i].input));
        painter.setPen(QPen(selected ? kSelectedPointColour : kPointColour, kPointPen, Qt::SolidLine, Qt::RoundCap));
        painter.drawPoint(places[i]);
    }
}

void QCurveEditorControl::PaintLabels(QPainter& painter) const
{
    const int sx = m_graph.stepX;
    const int sy = m_graph.stepY;
    const int left = m_graph.left;
    const int top = m_graph.top;
    painter.setFont(ControlFont("Arial", 8));
    painter.setPen(kGraphEdgeColour);
    constexpr int kLabels = 10;
    for (int k = 0; k <= kLabels; ++k) {
        // A label stands at every second row line, which is every 10 %: k = 3 is six rows down and
        // reads 70. The top one reads "FF", as full output does in the table.
        const int y = top + k * 2 * sy;
        const QRect place(left - kLabelWidth - kLabelOffset, y - sy / 2, kLabelWidth, sy);
        const QString text = k == 0 ? QStringLiteral("FF") : QString::number(kMaxLevel - 10 * k);
        painter.drawText(place, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    for (int j = 0; j <= kLabels; ++j) {
        // Four grid columns make 10 %, so j = 3 stands at column 12 and reads 30.
        const int x = left + j * 4 * sx;
        QRect place(x - 2 * sx, top + m_graph.height + kLabelOffset, 4 * sx, sy);
        if (j == kLabels) {
            // The last label has three digits and gets extra room on both sides.
            place.adjust(-kLabelGap, 0, kLabelGap, 0);
        }
        painter.drawText(place, Qt::AlignCenter | Qt::TextSingleLine, QString::number(10 * j));
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(ControlFont("Arial", 9));
    painter.setPen(kAxisTitleColour);
    const QRect outputPlace(QPoint(kBarWidth, top - sy / 2),
                            QPoint(left - kLabelWidth - kLabelOffset - 1, top + m_graph.height - sy / 2 + sy - 1));
    painter.drawText(outputPlace, Qt::AlignCenter | Qt::TextSingleLine, m_outputAxisTitle);
    const int stripTop = height() - kStripHeight - 1;
    const QRect inputPlace(QPoint(left - 2 * sx, stripTop - kLabelGap - sy),
                           QPoint(left + m_graph.width + 2 * sx - 1, stripTop - kLabelGap - 1));
    painter.drawText(inputPlace, Qt::AlignCenter | Qt::TextSingleLine, m_inputAxisTitle);
}

// A sunken line at the right edge of each button area, so that the areas
// read as keys on the stretched band.
void QCurveEditorControl::PaintAreaDividers(QPainter& painter) const
{
    constexpr int kInset = 6;
    for (const QRect& area : m_buttonAreas) {
        // right() is the last pixel inside the area, so the light line beside it falls on the
        // first pixel of the next area.
        const int x = area.right();
        painter.fillRect(QRect(x, area.top() + kInset, 1, area.height() - 2 * kInset), kDividerShadow);
        painter.fillRect(QRect(x + 1, area.top() + kInset, 1, area.height() - 2 * kInset), kDividerLight);
    }
}

void QCurveEditorControl::PaintAll(int curve)
{
    const int w = width();
    const int h = height();
    if (m_backBuffer.size() != size()) {
        m_backBuffer = QPixmap(size());
    }
    m_backBuffer.fill(Qt::black);
    QPainter painter(&m_backBuffer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.drawPixmap(QRect(0, h - kStripHeight - 1, w, kStripHeight), m_tabImage);
    PaintAreaDividers(painter);
    if (curve != 0 && m_data != nullptr) {
        painter.setFont(ControlFont("Arial", 11));
        painter.setPen(Qt::white);
        constexpr int kCentred = Qt::AlignCenter | Qt::TextSingleLine;
        if (!m_editMode) {
            painter.drawText(m_buttonAreas[AREA_EDIT], kCentred, m_editText);
        } else {
            const bool interpolated = m_data->IsInterpolated(curve);
            // The caption names the mode a press would switch to, not the present one: an
            // interpolated curve shows the stepped text.
            painter.drawText(m_buttonAreas[AREA_INTERPOLATION], kCentred,
                             interpolated ? m_steppedText : m_interpolatedText);
            painter.drawText(m_buttonAreas[AREA_CLEAR], kCentred, m_clearText);
        }
    }
    // The bars and the black inner area are filled after the strip image, because they cover parts
    // of what is already drawn.
    painter.fillRect(m_leftBar, kFrameColour);
    painter.fillRect(m_rightBar, kFrameColour);
    painter.fillRect(m_bottomBar, kFrameColour);
    painter.fillRect(m_innerArea, Qt::black);
    // In a widget too small for a graph, the frame and buttons are still painted.
    if (m_graph.width <= 0 || m_graph.height <= 0) {
        return;
    }
    PaintGraphImage(curve);
    painter.drawPixmap(m_graph.left, m_graph.top, m_graphImage);
    PaintLabels(painter);
}

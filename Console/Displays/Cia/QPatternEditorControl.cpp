/*
 * Shows an effect's steps, the actions of its current step, or the graph of a relative pattern in
 * one widget, and turns grid clicks and keys into console commands. DoRefresh picks the mode from
 * the effect while it holds the context lock; m_mode then decides what painting, the buttons, the
 * mouse and the keys do. On entering a grid mode the order is mode, PlaceGrid, SetupGrid, fill,
 * because each step uses what the one before it set. Grid input goes to the command queue as text
 * or keys, and a later refresh shows what the data then holds.
 */
#include "Console/Displays/Cia/QPatternEditorControl.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Cia/PatternEditorTexts.h"
#include "Controls/ControlsResources.h"
#include "Controls/IControlCommandQueueC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"
#include "Text/TimeText.h"

#include <QFontMetrics>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kLineColor(80, 74, 94);
const QColor kHeadingText(199, 139, 7);
const QColor kHighlight(140, 96, 4);
const QColor kPlainText(165, 155, 170);
constexpr int kGridBorder = 3;
constexpr int kDefaultRowHeight = 24;
constexpr int kHeadingLineWidth = 2;
// The three -1 values go to the row and column calls wherever a row or column names no height,
// alignment or font of its own.
constexpr int kDefaultHeight = -1;
constexpr int kDefaultAlignment = -1;
constexpr int kDefaultFont = -1;
constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
// The rows before this one are headings, so the item at place i of the shown window sits in row
// kFirstItemRow + i.
constexpr int kFirstItemRow = PatternGridGeometryC::kHeadingRows;
constexpr int kTextLimit = 100;
constexpr int kColumnMargins = 2;
constexpr int kGridFontSize = 10;
constexpr int kLabelFontSize = 11;
constexpr int kSmallestLabelSize = 7;
constexpr int kLabelPadding = 6;


// The effect attribute keys and their columns in the two grids.
struct AttributeColumnC {
    int key;
    // In both column fields 0 means that the attribute has no column of its own in that grid:
    // column 0 holds the step or action number and has no keyword.
    int stepColumn;
    int actionColumn;
};
// The same key can sit in different places in the two grids: 426 is column 5 among the steps and
// column 2 among the actions, while 460 gives 1 and 0.
constexpr AttributeColumnC kAttributeColumns[] = {
    {460, 1, 0}, // Chan
    {461, 2, 0}, // Parameters
    {431, 3, 0}, // StepTime
    {427, 4, 0}, // InTime
    {426, 5, 2}, // Dwell
    {428, 6, 0}, // DecayTime
    {429, 7, 0}, // OnState
    {430, 8, 0}, // OffState
    {18, 0, 1},  // Time
    {457, 0, 3}, // Value
};

// The step grid's column keywords (columns 1 to 8) and the action grid's
// (1 to 3).
constexpr CommandKeywordId kStepColumnKeywords[] = {KW_Chan,   KW_Parameters, KW_StepTime, KW_InTime,
                                                    KW_Dwell,  KW_DecayTime,  KW_OnState,  KW_OffState};
// The keyword of column c is at index c - 1 here and in the step table, so the order must match
// the columns SetupGrid makes.
constexpr CommandKeywordId kActionColumnKeywords[] = {KW_Time, KW_Dwell, KW_Value};

QString Keyword(CommandKeywordId id)
{
    return CommandKeywordText(id);
}

QString CatalogueText(int index)
{
    return GetText(PATTERN_TEXT_CATEGORY, index);
}

int Whole(double number)
{
    return static_cast<int>(TruncateToInt32(number));
}

// The buffer starts zeroed, so it reads as an empty string if the formatter writes nothing.
QString TimeText(double ms)
{
    char buffer[kTextLimit] = {};
    FormatTimeText(buffer, Whole(ms), kTextLimit, false);
    return QString::fromUtf8(buffer);
}

// A range of selected numbers as command text: "E Word F Thru L" or
// "E Word F".
QString RangeText(const QString& effect, CommandKeywordId word, int first, int last)
{
    QString text = effect + ' ' + Keyword(word) + ' ' + QString::number(first);
    // A last number at or below the first adds no range: first 2 and last 5 give "E Action 2 Thru
    // 5", first 1 and last 0 give "E Action 1". Callers rely on this when they raise the first
    // number to 1 but pass the last one on unchanged.
    if (first < last) {
        text += ' ' + Keyword(KW_Thru) + ' ' + QString::number(last);
    }
    return text;
}

// The context lock for one piece of work; nothing is held without one.
class ContextGuardC {
public:
    // The lock lasts as long as the guard object, so pointers to effects, steps and actions must
    // not be used after its scope ends. A null context is accepted, which lets SendCommandHeader
    // build the guard before it tests the pointer.
    ContextGuardC(IPatternEditorContextC* context, const char* ownerLabel)
        : m_lock(context != nullptr ? context->Lock() : nullptr, ownerLabel)
    {
    }

private:
    ScopedTrackedLockC m_lock;
};

} // namespace

// The grid is set up hidden and stays so until DoRefresh finds a grid mode; its columns and rows
// are made later by SetupGrid. Without a notifier the control is simply not registered.
QPatternEditorControl::QPatternEditorControl(QWidget* parent, const PatternEditorServicesC& services)
    : QWidget(parent)
    , DataObserverC(1)
    , m_services(services)
    , m_grid(this)
{
    setObjectName(QStringLiteral("QPatternEditorControl"));
    InitControlsResources();
    m_stripImage.load(QStringLiteral(":/images/cia/cianotab.png"));
    m_grid.hide();
    m_grid.SetUpdatesEnabled(false);
    m_grid.SetBorder(kGridBorder, kLineColor);
    m_grid.SetBackgroundColor(Qt::black);
    m_grid.SetTextColor(Qt::white);
    m_grid.SetDefaultRowHeight(kDefaultRowHeight);
    m_grid.SetColumnsEndAtLastRow(false);
    m_grid.SetRowsEndAtLastColumn(false);
    m_grid.SetDefaultColumnLine(1, kLineColor, ColumnLineSide::Left);
    m_grid.SetDefaultColumnLine(0, kLineColor, ColumnLineSide::Right);
    m_grid.SetDefaultRowLine(1, Qt::transparent, RowLineSide::Bottom);
    m_grid.SetStaticLayout(true);
    m_grid.AddMargins(new MarginsC(4, 2, 0, 0));
    m_grid.AddMargins(new MarginsC(2, 2, 0, 0));
    m_grid.AddMargins(new MarginsC(0, 2, 0, 0));
    auto* bold = new QFont(QStringLiteral("Arial"), kGridFontSize);
    bold->setWeight(QFont::Bold);
    // The result of AddFont is kept because SetupGrid makes the heading rows anew each time and
    // has to give them this font again.
    m_boldFont = m_grid.AddFont(bold);
    m_grid.SetUpdatesEnabled(true);

    // Without tracking, Qt sends move events only while a button is down, and mouseMoveEvent could
    // not show the cross cursor over the square before a drag starts.
    setMouseTracking(true);
    setAutoFillBackground(true);
    if (m_services.notifier != nullptr) {
        m_services.notifier->Register(this, DataNotifierC::EVERY_PASS);
    }
    connect(&m_grid, &QGridControl::notify, this, &QPatternEditorControl::gridNotify);
}

QPatternEditorControl::~QPatternEditorControl()
{
    // The notifier must not go on calling a control that is gone, so the registration ends before
    // the members are destroyed.
    if (DataNotifierC* notifier = RegisteredWith()) {
        notifier->Unregister(this);
    }
}

// ---- the pass -------------------------------------------------------------------------------

void QPatternEditorControl::DoRefresh()
{
    // A hidden control does no work and takes no lock. The effect and step pointers fetched below
    // are used only while the guard lives.
    if (!isVisible() || m_services.context == nullptr) {
        return;
    }
    ContextGuardC guard(m_services.context, "QPatternEditorControl DoRefresh");
    EffectC* effect = m_services.context->CurrentEffect();
    if (effect == nullptr) {
        return;
    }
    bool modeChanged = false;
    if (effect->IsStepBased()) {
        // A step-based effect has no graph, so an edit begun on a relative pattern ends here and
        // its points are dropped.
        if (m_graph.IsEditing()) {
            m_graph.EndEditing(PatternGraphC::EndMode::ClearPoints);
        }
        // The grid is rebuilt only on entering the mode; later passes just refill it. m_mode has
        // to be set first because SetupGrid chooses its columns by it, and PlaceGrid has to come
        // before SetupGrid, which counts the rows from the grid's height.
        if (m_mode != MODE_STEP_GRID) {
            setCursor(Qt::ArrowCursor);
            m_mode = MODE_STEP_GRID;
            PlaceGrid(width());
            SetupGrid();
            m_grid.show();
            modeChanged = true;
        }
        FillStepGrid(*effect);
    } else {
        EffectStepC* step = CurrentStep(*effect);
        if (step == nullptr) {
            return;
        }
        // A relative pattern belongs to the graph and returns before the grid redraw below. A
        // repaint is requested only when RefreshGraph returns true.
        if (step->Pattern().IsRelative()) {
            if (RefreshGraph(*effect, *step)) {
                update();
            }
            return;
        }
        if (m_graph.IsEditing()) {
            m_graph.EndEditing(PatternGraphC::EndMode::ClearPoints);
        }
        if (m_mode != MODE_ACTION_GRID) {
            setCursor(Qt::ArrowCursor);
            m_mode = MODE_ACTION_GRID;
            PlaceGrid(kActionGridWidth);
            SetupGrid();
            m_grid.show();
            modeChanged = true;
        }
        FillActionGrid(step->Pattern());
    }
    // After a rebuild the whole grid is drawn; a plain refill needs only the incremental redraw.
    // The control itself is repainted on a mode change because the button labels depend on the
    // mode.
    m_grid.Redraw(modeChanged ? GridRedrawMode::Full : GridRedrawMode::Incremental);
    if (modeChanged) {
        update();
    }
}

// The target's part, cut to a whole number, is the step: 3.7 gives 3. A part below 1 falls back to
// the effect's first step, and an effect without steps gives -1, which the callers catch by
// testing for a number above 0.
double QPatternEditorControl::CurrentStepNumber(const EffectC& effect)
{
    const double part = std::trunc(m_services.context->CurrentTarget().part);
    if (part > 0.0) {
        return part;
    }
    return effect.Steps().IsEmpty() ? -1.0 : effect.Steps().FirstNumber();
}

// The result is null when there is no current step number or no step is found for it, so DoRefresh
// and OnKeyDown test it before use.
EffectStepC* QPatternEditorControl::CurrentStep(EffectC& effect)
{
    const double number = CurrentStepNumber(effect);
    return number > 0.0 ? effect.FindOrCreateStep(number, false, false) : nullptr;
}

// The column of the context's current attribute serves twice: the fill methods highlight its cell,
// and the arrow keys start from it. An attribute that is not in the table, or a missing context,
// gives 0, the number column.
int QPatternEditorControl::AttributeColumn(Mode mode)
{
    const int key = m_services.context != nullptr ? m_services.context->CurrentAttribute() : -1;
    for (const AttributeColumnC& entry : kAttributeColumns) {
        if (entry.key == key) {
            return mode == MODE_STEP_GRID ? entry.stepColumn : entry.actionColumn;
        }
    }
    return 0;
}

// ---- grids ----------------------------------------------------------------------------------

void QPatternEditorControl::PlaceGrid(int width)
{
    // Negative sizes are raised to 0, so a control lower than the button strip gets a grid of
    // height 0 instead of an invalid rectangle.
    m_grid.setGeometry(0, 0, std::max(width, 0), std::max(height() - kStripHeight, 0));
}

// Rebuilds the grid from nothing for the current mode: columns, heading rows, then as many empty
// item rows as the height allows. It writes no item texts, so a fill has to follow. Outside the
// two grid modes it changes nothing.
void QPatternEditorControl::SetupGrid()
{
    if (m_mode != MODE_STEP_GRID && m_mode != MODE_ACTION_GRID) {
        return;
    }
    // Updates stay off until the structure is complete. A return added between here and the end
    // would leave them off.
    m_grid.SetUpdatesEnabled(false);
    // The column row goes with the rows: the columns are made afresh.
    m_grid.DeleteAllRows();
    // An entry's place in the tables below is its column number, and the heading texts, the
    // keyword tables and the fill methods all count on that order.
    struct ColumnC {
        int width;
        int stretch;
        int alignment;
    };
    static constexpr ColumnC kStepColumns[] = {{50, 0, kCentred}, {10, 100, kDefaultAlignment}, {50, 0, kCentred},
                                               {50, 0, kCentred}, {50, 0, kCentred},             {50, 0, kCentred},
                                               {50, 0, kCentred}, {70, 0, kCentred},             {70, 0, kCentred}};
    static constexpr ColumnC kActionColumns[] = {
        {100, 0, kCentred}, {100, 0, kCentred}, {100, 0, kCentred}, {100, 100, kCentred}};
    const bool steps = m_mode == MODE_STEP_GRID;
    const ColumnC* columns = steps ? kStepColumns : kActionColumns;
    const int columnCount = steps ? int(std::size(kStepColumns)) : int(std::size(kActionColumns));
    for (int c = 0; c < columnCount; ++c) {
        m_grid.InsertColumn(c, columns[c].width, columns[c].stretch, columns[c].alignment, Qt::transparent,
                            Qt::transparent, kDefaultFont);
        m_grid.SetColumnMargins(c, kColumnMargins);
    }
    m_grid.SetColumnLine(0, 0, kLineColor, ColumnLineSide::Left);

    for (int row = 0; row < kFirstItemRow; ++row) {
        m_grid.InsertRow(row, kDefaultHeight, kDefaultAlignment, Qt::transparent, Qt::transparent, kDefaultFont);
        m_grid.SetRowFont(row, m_boldFont);
        m_grid.SetRowTextColor(row, kHeadingText);
    }
    m_grid.SetRowLine(0, 0, kLineColor, RowLineSide::Bottom);
    m_grid.SetRowLine(1, kHeadingLineWidth, kLineColor, RowLineSide::Bottom);
    if (steps) {
        // The two arrays are the upper and lower heading rows, and 0 leaves the upper cell blank.
        // Column 3 reads TEXT_STEP above TEXT_TIME, while column 1 has only TEXT_CHANNELS in the
        // lower row.
        const int first[] = {0, 0, 0, TEXT_STEP, TEXT_IN, TEXT_DWELL, TEXT_DECAY, TEXT_ON, TEXT_OFF};
        const int second[] = {TEXT_STEP, TEXT_CHANNELS, TEXT_PARAM, TEXT_TIME, TEXT_TIME,
                              TEXT_TIME, TEXT_TIME,     TEXT_STATE, TEXT_STATE};
        for (int c = 0; c < columnCount; ++c) {
            m_grid.SetCellText(0, c, first[c] != 0 ? CatalogueText(first[c]) : QString());
            m_grid.SetCellText(1, c, CatalogueText(second[c]));
        }
    } else {
        const int second[] = {TEXT_ACTION, TEXT_TIME, TEXT_DWELL, TEXT_LEVEL};
        for (int c = 0; c < columnCount; ++c) {
            m_grid.SetCellText(1, c, CatalogueText(second[c]));
        }
    }

    // The row count follows from the height PlaceGrid has set. m_itemRows keeps it for the fill
    // loops, for the choice of the first shown item and for the page keys.
    const PatternGridGeometryC::RowsC rows = PatternGridGeometryC::RowsForGridHeight(m_grid.height());
    m_itemRows = rows.itemRows;
    // When no rows fit, the heading rows made above are removed as well.
    if (!rows.HasRows()) {
        m_grid.DeleteAllRows();
    } else {
        m_grid.SetRowHeight(0, rows.firstHeadingHeight);
        m_grid.SetRowHeight(1, rows.secondHeadingHeight);
        for (int i = 0; i < m_itemRows; ++i) {
            m_grid.InsertRow(kFirstItemRow + i, kDefaultHeight, kDefaultAlignment, Qt::transparent, Qt::transparent,
                             kDefaultFont);
        }
    }
    m_grid.SetUpdatesEnabled(true);
}

// Takes away texts and cell colours alike, since a row is reused for another item as the list
// scrolls and would otherwise keep the highlight of the item before.
void QPatternEditorControl::ClearRows(int firstRow, int count)
{
    for (int row = firstRow; row < firstRow + count; ++row) {
        for (int c = 0; c < m_grid.GetColumnCount(); ++c) {
            m_grid.SetCellText(row, c, QString());
            m_grid.SetCellBackgroundColor(row, c, Qt::transparent);
            m_grid.SetCellTextColor(row, c, Qt::transparent);
        }
    }
}

// Only the cell in the given column gets the highlight background; the rest of the row is marked
// by its white text. The plain case does not reset a background, so ClearRows has to run on the
// row first, as both fill methods do.
void QPatternEditorControl::HighlightRow(int row, bool highlighted, int column)
{
    if (highlighted) {
        m_grid.SetCellBackgroundColor(row, column, kHighlight);
        m_grid.SetRowTextColor(row, Qt::white);
    } else {
        m_grid.SetRowTextColor(row, kPlainText);
    }
}

// Walks the effect's steps from m_firstItem, one for each item row. FirstShownItem works out that
// start from the previous one and the place of the current step, so m_firstItem carries the scroll
// position from one refresh to the next.
void QPatternEditorControl::FillStepGrid(EffectC& effect)
{
    const double current = CurrentStepNumber(effect);
    const PatternSelectionC selection = m_services.context->SelectedSteps();
    // The selection counts only if the current step is part of it; otherwise the current step
    // alone is highlighted.
    const bool useSelection = current > 0.0 && selection.Contains(current);
    const auto& steps = effect.Steps().Objects();
    int anchor = PatternGridGeometryC::kNoAnchor;
    if (current > 0.0) {
        const auto found = steps.find(current);
        // The anchor is a place in the list, not a step number: with steps 1, 2 and 5 and step 5
        // current it is 2. A current step that is not in the list gives kAnchorNotFound, which is
        // kept apart from kNoAnchor for no current step at all.
        anchor = found == steps.end() ? PatternGridGeometryC::kAnchorNotFound
                                      : int(std::distance(steps.begin(), found));
    }
    m_firstItem = PatternGridGeometryC::FirstShownItem(int(steps.size()), anchor, m_itemRows, m_firstItem);
    const int column = AttributeColumn(MODE_STEP_GRID);
    auto it = steps.begin();
    // The start is limited to the list's size, so the iterator goes no further than end() even if
    // steps were deleted since the last refresh.
    std::advance(it, std::min<std::size_t>(std::size_t(m_firstItem), steps.size()));
    for (int row = kFirstItemRow; row < m_itemRows + kFirstItemRow; ++row) {
        // Clearing comes before the end test so that rows past the last step lose what they showed
        // earlier.
        ClearRows(row, 1);
        if (it == steps.end()) {
            continue;
        }
        auto* step = static_cast<EffectStepC*>(it->second);
        const double number = it->first;
        ++it;
        HighlightRow(row, number == current || (useSelection && selection.Contains(number)), column);
        m_grid.SetCellText(row, 0, QString::number(Whole(number)));
        char channels[kTextLimit] = {};
        FormatChannelList(channels, &step->Channels(), kTextLimit, false);
        m_grid.SetCellText(row, 1, QString::fromUtf8(channels));
        QString parameters;
        for (const std::int32_t type : step->GetParameterTypes()) {
            const QString name = m_services.context->ParameterName(type);
            if (!name.isEmpty()) {
                parameters += ' ' + name;
            }
        }
        parameters.replace('^', ' ').replace('_', ' ');
        m_grid.SetCellText(row, 2, parameters);
        StepListC& pattern = step->Pattern();
        // Action 1 supplies the in time, the dwell and the On level; action 2 supplies the Off
        // level, and its in time is shown as the decay time. Either pointer may be null, and its
        // cells then stay blank.
        StepPointC* on = pattern.FindOrCreate(1, true, false);
        StepPointC* off = pattern.FindOrCreate(2, true, false);
        m_grid.SetCellText(row, 3, TimeText(step->GetStepTime()));
        m_grid.SetCellText(row, 4, on != nullptr ? TimeText(on->GetInTime()) : QString());
        m_grid.SetCellText(row, 5, on != nullptr ? TimeText(on->GetDwellTime()) : QString());
        m_grid.SetCellText(row, 6, off != nullptr ? TimeText(off->GetInTime()) : QString());
        const StepPointC* levels[] = {on, off};
        for (int i = 0; i < 2; ++i) {
            const StepPointC* action = levels[i];
            if (action == nullptr) {
                continue;
            }
            // A reference name takes the place of the number; the level is worked out only when
            // the name is empty.
            QString text = m_services.context->ReferenceName(*action);
            if (text.isEmpty()) {
                // A relative value is a share of the step's size: 0.5 with a size of 40 gives 20,
                // and an R is added below. Other values are multiplied by 1 and so shown as
                // stored.
                const double level = action->GetCoordinate(0) * (pattern.IsRelative() ? step->GetSize() : 1.0);
                char buffer[kTextLimit] = {};
                FormatLevelNumber(buffer, kTextLimit, level, false);
                text = QString::fromUtf8(buffer);
                if (pattern.IsRelative()) {
                    text += 'R';
                }
            }
            m_grid.SetCellText(row, 7 + i, text);
        }
    }
}

// Actions are numbered from 1 without regard to the scroll position: with m_firstItem at 4 the
// first item row shows action 5. Rows past the count, and numbers for which no action is found,
// stay cleared.
void QPatternEditorControl::FillActionGrid(StepListC& pattern)
{
    const PatternSelectionC selection = m_services.context->SelectedActions();
    const int count = int(pattern.PointCount());
    int anchor = PatternGridGeometryC::kNoAnchor;
    if (!selection.IsEmpty()) {
        anchor = PatternGridGeometryC::kAnchorNotFound;
        const double first = selection.First();
        // Only a whole number from 1 to the count can name an action: with five actions a first
        // selected number of 3 gives anchor 2, while 2.5 or 6 leaves kAnchorNotFound.
        if (first >= 1.0 && first <= count && first == std::trunc(first)) {
            anchor = Whole(first) - 1;
        }
    }
    m_firstItem = PatternGridGeometryC::FirstShownItem(count, anchor, m_itemRows, m_firstItem);
    const int column = AttributeColumn(MODE_ACTION_GRID);
    for (int row = kFirstItemRow; row < m_itemRows + kFirstItemRow; ++row) {
        ClearRows(row, 1);
        const int number = m_firstItem + (row - kFirstItemRow) + 1;
        if (number > count) {
            continue;
        }
        const StepPointC* action = pattern.FindPoint(number);
        if (action == nullptr) {
            continue;
        }
        HighlightRow(row, selection.Contains(number), column);
        m_grid.SetCellText(row, 0, QString::number(number));
        m_grid.SetCellText(row, 1, TimeText(action->GetInTime()));
        m_grid.SetCellText(row, 2, TimeText(action->GetDwellTime()));
        QString level = m_services.context->ReferenceName(*action);
        if (level.isEmpty()) {
            char buffer[kTextLimit] = {};
            FormatLevelNumber(buffer, kTextLimit, action->GetCoordinate(0), false);
            level = QString::fromUtf8(buffer);
        }
        m_grid.SetCellText(row, 3, level);
    }
}

// ---- commands -------------------------------------------------------------------------------

QString QPatternEditorControl::EffectText(const EffectC* effect) const
{
    // Without an effect the result is just the keyword and a space, so gridNotify can pass on the
    // context's pointer untested.
    QString text = Keyword(KW_Effect) + ' ';
    if (effect != nullptr) {
        // Effect numbers are stored scaled; the numbered form shows them.
        char number[kTextLimit] = {};
        FormatObjectNumber(number, kTextLimit, effect->GetNumber(), true);
        text += QString::fromUtf8(number);
    }
    return text;
}

// A column outside the table, 0 included, gives an empty text instead of a read past the array.
QString QPatternEditorControl::StepKeyword(int column) const
{
    return column >= 1 && column <= int(std::size(kStepColumnKeywords)) ? Keyword(kStepColumnKeywords[column - 1])
                                                                         : QString();
}

QString QPatternEditorControl::ActionKeyword(int column) const
{
    return column >= 1 && column <= int(std::size(kActionColumnKeywords))
               ? Keyword(kActionColumnKeywords[column - 1])
               : QString();
}

void QPatternEditorControl::QueueReset()
{
    QueueKey(KEY_RESET_COMMAND, 0);
}

// The reset goes out before the text, and it goes out even when the text is empty, so a call with
// an empty text and withReset only clears the command. Calls without it add to what was queued
// before, as DoSlotSelection does with its keyword.
void QPatternEditorControl::QueueText(const QString& text, bool withReset)
{
    if (withReset) {
        QueueReset();
    }
    if (m_services.commands == nullptr || text.isEmpty()) {
        return;
    }
    ControlCommandListC list;
    list.AddText(text.toUtf8().constData());
    ControlQueueOptionsC options;
    options.source = QUEUE_SOURCE;
    m_services.commands->QueueCommands(list, options);
}

void QPatternEditorControl::QueueKey(int key, int executionMode)
{
    if (m_services.commands == nullptr) {
        return;
    }
    ControlCommandListC list;
    list.AddKey(key);
    ControlQueueOptionsC options;
    options.source = QUEUE_SOURCE;
    options.executionMode = executionMode;
    m_services.commands->QueueCommands(list, options);
}

// Turns a press on a cell into the start of a command: the effect, the step or action of the row,
// then the keyword of the column. The text ends in a space so that more can be added to it. The
// lock covers the reading of the effect and the selection.
void QPatternEditorControl::gridNotify(uint code, int nHitTest, int nRow, int nCol, QWidget* /*pEditWnd*/)
{
    if (code != QGridControl::kNotifyPress || nHitTest == QGridControl::kHitNothing || m_services.context == nullptr) {
        return;
    }
    ContextGuardC guard(m_services.context, "QPatternEditorControl gridNotify");
    const EffectC* effect = m_services.context->CurrentEffect();
    QString start = EffectText(effect);
    QString text;
    if (m_mode == MODE_STEP_GRID) {
        if (nRow >= kFirstItemRow) {
            QString number;
            // The number is read back from the cell, so the command names the item the operator
            // saw there even if the data has changed since. An empty row queues nothing, not even
            // the reset.
            m_grid.GetCellText(nRow, 0, number);
            if (number.isEmpty()) {
                return;
            }
            text = start + ' ' + Keyword(KW_Step) + ' ' + number + ' ';
            if (nCol >= 1) {
                text += ' ' + StepKeyword(nCol) + ' ';
            }
        } else {
            // A heading in the step grid addresses step 1. In column 0 the text stays empty, and
            // QueueText then queues only the reset.
            start += ' ' + Keyword(KW_Step) + " 1 ";
            if (nCol >= 1) {
                text = start + StepKeyword(nCol) + ' ';
            }
        }
    } else if (m_mode == MODE_ACTION_GRID) {
        if (nRow >= kFirstItemRow) {
            QString number;
            m_grid.GetCellText(nRow, 0, number);
            if (number.isEmpty()) {
                return;
            }
            text = start + ' ' + Keyword(KW_Action) + ' ' + number + ' ';
            if (nCol >= 1) {
                text += ' ' + ActionKeyword(nCol) + ' ';
            }
        } else {
            const PatternSelectionC selection = m_services.context->SelectedActions();
            // A heading in the action grid addresses the whole selection: with actions 2 to 4
            // selected, the dwell heading sends the effect, then Action 2 Thru 4 and the Dwell
            // keyword. The heading of column 0 sends only the Action keyword.
            const int first = std::max(Whole(selection.First()), 1);
            const int last = Whole(selection.Last());
            start = RangeText(start, KW_Action, first, last);
            text = nCol >= 1 ? start + ' ' + ActionKeyword(nCol) + ' ' : Keyword(KW_Action) + ' ';
        }
    } else {
        return;
    }
    QueueText(text, true);
}

// Moves the selection by sending a command, not by changing it here. The new position is worked
// out from the context's selection and current attribute, and the grid shows it once a refresh
// finds them changed.
void QPatternEditorControl::OnKeyDown(int qtKey)
{
    if (m_services.context == nullptr) {
        return;
    }
    ContextGuardC guard(m_services.context, "QPatternEditorControl OnKeyDown");
    EffectC* effect = m_services.context->CurrentEffect();
    if (effect == nullptr) {
        return;
    }
    // This Enter is queued ahead of the movement for whatever key arrives, and outside the grid
    // modes it is all that is sent.
    QueueKey(KEY_ENTER, EXECUTION_ARROW_ENTER);
    if (m_mode != MODE_STEP_GRID && m_mode != MODE_ACTION_GRID) {
        return;
    }
    const bool steps = m_mode == MODE_STEP_GRID;
    int last = 0;
    PatternSelectionC selection;
    if (steps) {
        selection = m_services.context->SelectedSteps();
        last = int(effect->Steps().Count());
    } else {
        EffectStepC* step = CurrentStep(*effect);
        if (step == nullptr) {
            return;
        }
        selection = m_services.context->SelectedActions();
        last = int(step->Pattern().PointCount());
    }
    const CommandKeywordId word = steps ? KW_Step : KW_Action;
    int column = AttributeColumn(m_mode);
    int first = std::max(Whole(selection.First()), 1);
    const int lastSelected = Whole(selection.Last());
    const QString effectText = EffectText(effect);
    QString text;
    switch (qtKey) {
    case Qt::Key_Up:
        first = first >= 2 ? first - 1 : 1;
        text = RangeText(effectText, word, first, first);
        break;
    case Qt::Key_Down:
        text = RangeText(effectText, word, first + 1, first + 1);
        break;
    case Qt::Key_PageUp:
        // A page is the number of item rows: with 8 rows, Page Up goes from 12 to 4, and from 5 it
        // stops at 1.
        first = std::max(first - m_itemRows, 1);
        text = RangeText(effectText, word, first, first);
        break;
    case Qt::Key_PageDown:
        // Page Down is held to the number of items: from 12 with 8 rows and 15 items it goes to
        // 15.
        first = std::min(first + m_itemRows, last);
        text = RangeText(effectText, word, first, first);
        break;
    default:
        // Left and Right change the column and keep the whole selected range, unlike the keys
        // above, which reduce it to one item. Other keys send the same range with the column
        // unchanged.
        if (qtKey == Qt::Key_Left) {
            column = steps ? PatternGridGeometryC::StepColumnLeft(column) : std::max(column - 1, 0);
        } else if (qtKey == Qt::Key_Right) {
            column = steps ? PatternGridGeometryC::StepColumnRight(column)
                           : std::min(column + 1, PatternGridGeometryC::kActionGridLastColumn);
        }
        text = RangeText(effectText, word, first, lastSelected);
        break;
    }
    // The range is written twice around the Enter keyword: the first makes the selection, the
    // second opens the next command, to which the column's keyword is added. Column 0 has no
    // keyword, so the text then ends with the range.
    text = text + ' ' + Keyword(KW_ENTER) + ' ' + text;
    if (column != 0) {
        text += ' ' + (steps ? StepKeyword(column) : ActionKeyword(column)) + ' ';
    }
    QueueText(text, true);
}

// Queues the reset and the text naming the target, onto which DoSlotSelection adds a keyword.
// selectionFlag is set for the first button, whose keyword is itself Step or Action, so the header
// must not already end in a number of that kind.
void QPatternEditorControl::SendCommandHeader(bool selectionFlag)
{
    ContextGuardC guard(m_services.context, "QPatternEditorControl SendCommandHeader");
    if (m_services.context == nullptr || !m_services.context->HasContext()) {
        return;
    }
    TObjectId target = m_services.context->CurrentTarget();
    bool withList = !m_services.context->TargetListIsEmpty();
    // For a new step selection the part is set to -1 and the list is left out, so the old step
    // does not appear in the header. For the other buttons a target with neither a list nor a part
    // is taken as part 1.
    if (selectionFlag && target.part > 0.0 && m_mode != MODE_ACTION_GRID) {
        target.part = -1.0;
        withList = false;
    } else if (!selectionFlag && !withList && target.part <= 0.0) {
        target.part = 1.0;
    }
    QString header =
        QString::fromUtf8(m_services.context->TargetCommandText(target, withList, kHeaderLimit).c_str());
    if (m_mode == MODE_ACTION_GRID && !selectionFlag) {
        const PatternSelectionC selection = m_services.context->SelectedActions();
        header = RangeText(header, KW_Action, std::max(Whole(selection.First()), 1), Whole(selection.Last())) + ' ';
        header.truncate(kHeaderLimit);
    }
    // One character is kept free for the space added below, so the queued header has at most
    // kHeaderLimit characters.
    header.truncate(kHeaderLimit - 1);
    QueueText(header + ' ', true);
}

// Carries out a button by its place in the strip, whose meaning depends on the mode just as its
// label in paintEvent does: the two must be changed together. In the graph DoGraphButton takes
// over, and with no mode there is only a repaint.
void QPatternEditorControl::DoSlotSelection(int button)
{
    if (m_mode == MODE_GRAPH) {
        DoGraphButton(button);
        update();
        return;
    }
    if (m_mode == MODE_NONE) {
        update();
        return;
    }
    const bool steps = m_mode == MODE_STEP_GRID;
    CommandKeywordId word = KW_Step;
    bool known = true;
    switch (button) {
    case 0: word = steps ? KW_Step : KW_Action; break;
    case 1: word = KW_Time; break;
    case 2: word = steps ? KW_OnState : KW_Dwell; break;
    case 3: word = KW_Delete; break;
    // Insert and move are sent as bare keys; clearing known keeps the header and keyword below
    // from following them.
    case 4: QueueKey(KEY_INSERT, 0); known = false; break;
    case 5: QueueKey(KEY_MOVE_TO, 0); known = false; break;
    default: known = false; break;
    }
    if (known) {
        // The header has to go first because it carries the reset; the keyword is queued without
        // one, or it would wipe out the header.
        SendCommandHeader(button == 0);
        QueueText(Keyword(word) + ' ', false);
    }
    update();
}

// ---- events ---------------------------------------------------------------------------------

void QPatternEditorControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new height means a new row count, so the grid is rebuilt on every resize. Its item rows
    // stay empty until the next DoRefresh fills them. In the graph mode SetupGrid returns at once.
    PlaceGrid(m_mode == MODE_STEP_GRID ? width() - 1 : kResizedGridWidth);
    SetupGrid();
    m_grid.Redraw(GridRedrawMode::Full);
}

void QPatternEditorControl::hideEvent(QHideEvent* event)
{
    // Hiding ends an edit without applying it. The points are kept for now, but as editing is
    // over, the next Load takes them from the pattern again.
    if (m_graph.IsEditing()) {
        m_graph.EndEditing(PatternGraphC::EndMode::KeepPoints);
    }
    QWidget::hideEvent(event);
}

// Draws everything into a buffer of the control's size and then copies it to the screen. The
// button rectangles are set here too, and mousePressEvent uses them, so a press is matched against
// the strip as last painted.
void QPatternEditorControl::paintEvent(QPaintEvent* event)
{
    if (m_buffer.size() != size()) {
        m_buffer = QPixmap(size());
    }
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[static_cast<std::size_t>(i)] = QRect(i * kButtonWidth, height() - kStripHeight, kButtonWidth,
                                                       kStripHeight);
    }
    {
        // The inner block ends this painter before the buffer is copied to the widget below.
        QPainter painter(&m_buffer);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // A newly made QPixmap has undefined contents, so the whole area is filled before anything
        // else is drawn.
        painter.fillRect(rect(), Qt::black);
        const QRect strip(0, height() - kStripHeight, width(), kStripHeight);
        if (!m_stripImage.isNull()) {
            painter.drawPixmap(strip, m_stripImage);
        }
        // A label of 0 means a button without text. While the graph is only viewed the first
        // button alone has one; during an edit there are three.
        std::array<int, kButtonCount> labels{};
        switch (m_mode) {
        case MODE_STEP_GRID:
            labels = {TEXT_STEP, TEXT_TIME, TEXT_ON_OFF, TEXT_DELETE, TEXT_INSERT_BEFORE, TEXT_MOVE_TO};
            break;
        case MODE_ACTION_GRID:
            labels = {TEXT_ACTION, TEXT_IN_TIME, TEXT_DWELL_TIME, TEXT_DELETE, TEXT_INSERT_BEFORE, TEXT_MOVE_TO};
            break;
        case MODE_GRAPH:
            if (m_graph.IsEditing()) {
                labels = {TEXT_APPLY, TEXT_RESTORE, TEXT_CLEAR, 0, 0, 0};
            } else {
                labels = {TEXT_EDIT, 0, 0, 0, 0, 0};
            }
            break;
        case MODE_NONE: break;
        }
        for (int i = 0; i < kButtonCount; ++i) {
            if (labels[static_cast<std::size_t>(i)] == 0) {
                continue;
            }
            const QRect button = m_buttons[static_cast<std::size_t>(i)];
            // A label wider than its button is drawn smaller, never cut.
            const QString label = CatalogueText(labels[static_cast<std::size_t>(i)]);
            // The size starts at 11 points and drops by one until the label fits the button's
            // width less the padding, or 7 points are reached.
            QFont font(QStringLiteral("Arial"), kLabelFontSize);
            while (font.pointSize() > kSmallestLabelSize &&
                   QFontMetrics(font).horizontalAdvance(label) > button.width() - kLabelPadding) {
                font.setPointSize(font.pointSize() - 1);
            }
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(button, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, label);
        }
        if (m_mode == MODE_GRAPH) {
            DrawGraph(painter);
        }
    }
    QPainter widget(this);
    // Only the exposed part is copied; the buffer and the widget have the same size, so one
    // rectangle serves for both.
    widget.drawPixmap(event->rect(), m_buffer, event->rect());
}

// The buttons are tested before the graph, so a press on the strip cannot start a drag.
void QPatternEditorControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    for (int i = 0; i < kButtonCount; ++i) {
        if (m_buttons[static_cast<std::size_t>(i)].contains(position)) {
            DoSlotSelection(i);
            return;
        }
    }
    if (m_mode == MODE_GRAPH && m_graph.Press(position)) {
        update();
    }
}

// The release ends the drag but keeps its points and the edit, so the next press adds to them.
void QPatternEditorControl::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    if (m_mode == MODE_GRAPH) {
        m_graph.Release();
        update();
    }
}

// Matters only in the graph: it sets the cursor while the mouse hovers and records points during a
// drag.
void QPatternEditorControl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mode != MODE_GRAPH) {
        return;
    }
    const QPoint position = event->position().toPoint();
    if (!m_graph.IsEditing()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (!m_graph.IsDragging()) {
        setCursor(m_graph.Square().contains(position) ? Qt::CrossCursor : Qt::ArrowCursor);
        return;
    }
    bool outside = false;
    const QPoint clamped = m_graph.Clamp(position, &outside);
    // A drag that leaves the square goes on along its edge: the pointer is put back to the nearest
    // allowed place, and that same position is offered to DragTo, so the drawn curve and the
    // pointer stay together.
    if (outside) {
        QCursor::setPos(mapToGlobal(clamped));
    }
    if (m_graph.DragTo(clamped)) {
        update();
    }
}

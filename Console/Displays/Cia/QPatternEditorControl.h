#pragma once
// The editing area of the effect page: it always shows the effect the
// console user's command context targets and, of it, the current step.
//
// Modes, chosen afresh on every main-loop pass (DoRefresh):
// - step grid (3): a step-based effect; a grid of its steps;
// - action grid (4): the current step's pattern holds absolute levels; a
//   grid of the pattern's actions;
// - graph (1): the pattern is relative; drawn as a time curve or a closed
//   shape that the operator can redraw with the mouse (PatternGraphC).
// Mode 0 until the first effect shows.
//
// In the grid modes the control changes no show data (filling the step grid
// may make a step's missing action 1 or 2): presses on cells, the arrow
// keys and the six buttons of the strip below become command-line text,
// queued after the key that resets the command line, as if the operator had
// typed it. Only the graph's Apply writes the pattern itself.
//
// GUI thread. DoRefresh, OnKeyDown, gridNotify and the graph's buttons hold
// the context lock while they read show data; commands are only queued.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/IKeyItemC.h"
#include "Console/Displays/Cia/IPatternEditorContextC.h"
#include "Console/Displays/Cia/PatternGraphC.h"
#include "Controls/ControlCommandListC.h"
#include "Controls/PatternGridGeometryC.h"
#include "Controls/QGridControl.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

class DataNotifierC;
class EffectC;
class EffectStepC;
class IControlCommandQueueC;
class StepListC;

// What the owning page hands the control; each may be null (nothing is read,
// queued or registered then). None is owned.
struct PatternEditorServicesC {
    IPatternEditorContextC* context = nullptr;
    IControlCommandQueueC* commands = nullptr;
    DataNotifierC* notifier = nullptr;
};

class QPatternEditorControl : public QWidget, public DataObserverC, public IKeyItemC {
    Q_OBJECT
public:
    enum Mode { MODE_NONE = 0, MODE_GRAPH = 1, MODE_STEP_GRID = 3, MODE_ACTION_GRID = 4 };
    static constexpr int kButtonCount = 6;
    static constexpr int kButtonWidth = 76;
    static constexpr int kStripHeight = PatternGraphC::kStripHeight;
    static constexpr int kActionGridWidth = 406;
    static constexpr int kResizedGridWidth = 400;
    // Console key ids the control queues.
    static constexpr int KEY_ENTER = 38;
    static constexpr int KEY_INSERT = 280;
    static constexpr int KEY_MOVE_TO = 168;
    static constexpr int KEY_RESET_COMMAND = 552;
    // The display editors' queue source, and the execution mode of the
    // Enter the arrow keys queue.
    static constexpr int QUEUE_SOURCE = 6;
    static constexpr int EXECUTION_ARROW_ENTER = 5;
    // The header's length limit.
    static constexpr int kHeaderLimit = 99;

    QPatternEditorControl(QWidget* parent, const PatternEditorServicesC& services);
    ~QPatternEditorControl() override;

    // Every main-loop pass.
    void DoRefresh() override;
    // The workspace's arrow keys while the control is visible.
    void OnKeyDown(int qtKey);
    bool HandleItemKey(int qtKey) override
    {
        OnKeyDown(qtKey);
        return true;
    }
    // A strip button (0..5) pressed, or the effect page's own buttons.
    void DoSlotSelection(int button);

    Mode GetMode() const { return m_mode; }
    int ItemRows() const { return m_itemRows; }
    int FirstItem() const { return m_firstItem; }
    QGridControl& Grid() { return m_grid; }
    const PatternGraphC& Graph() const { return m_graph; }
    const QString& XLabel() const { return m_xLabel; }
    const QString& YLabel() const { return m_yLabel; }
    QRect ButtonRect(int button) const { return m_buttons[static_cast<std::size_t>(button)]; }

public Q_SLOTS:
    void gridNotify(uint code, int nHitTest, int nRow, int nCol, QWidget* pEditWnd);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // ---- grids ------------------------------------------------------------------------
    void PlaceGrid(int width);
    void SetupGrid();
    void ClearRows(int firstRow, int count);
    void FillStepGrid(EffectC& effect);
    void FillActionGrid(StepListC& pattern);
    void HighlightRow(int row, bool highlighted, int column);
    // The current effect step number (the effect's first step when the
    // target names none); -1.0 when the effect has no step.
    double CurrentStepNumber(const EffectC& effect);
    EffectStepC* CurrentStep(EffectC& effect);
    // The column of the current attribute in the step or action grid.
    int AttributeColumn(Mode mode);

    // ---- graph ------------------------------------------------------------------------
    bool RefreshGraph(EffectC& effect, EffectStepC& step);
    void SetAxisLabels(EffectC& effect, const EffectStepC& step);
    void DrawGraph(QPainter& painter);
    void DoGraphButton(int button);
    void ApplyGraph();

    // ---- commands ---------------------------------------------------------------------
    // The effect's name text ("Effect 5").
    QString EffectText(const EffectC* effect) const;
    void QueueReset();
    void QueueText(const QString& text, bool withReset);
    void QueueKey(int key, int executionMode);
    void SendCommandHeader(bool selectionFlag);
    QString StepKeyword(int column) const;
    QString ActionKeyword(int column) const;

    PatternEditorServicesC m_services;
    std::array<QRect, kButtonCount> m_buttons{};
    QPixmap m_graphPixmap;
    QPixmap m_stripImage;
    QPixmap m_buffer;
    PatternGraphC m_graph;
    QGridControl m_grid;
    Mode m_mode = MODE_NONE;
    int m_boldFont = -1;
    int m_itemRows = 0;
    int m_firstItem = 0;
    QString m_xLabel;
    QString m_yLabel;
};

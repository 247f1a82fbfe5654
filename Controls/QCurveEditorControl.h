#pragma once

#include "Controls/QGridControl.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

class ControlCommandListC;
class ICurveEditorDataC;
class IControlCommandQueueC;

// The curves page's editor of the command line's current curve: a two-row
// table of the levels 0, 5, ... 100 with their outputs, the curve drawn over
// a grid below it, and a strip of six button areas (Edit; Stepped or
// Interpolated; Clear). It never changes the curve itself: presses, drags
// in edit mode and the arrow keys become command-line text queued to the
// console input, and the control shows the result when the show reports the
// change (ICurveEditorDataC::WatchChanges). GUI thread only; it takes the
// context lock through the data source where it reads the current curve for
// a table press or a key.
class QCurveEditorControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTableHeight = 36;
    static constexpr int kTableRowHeight = 14;
    static constexpr int kButtonCount = 6;
    static constexpr int kButtonWidth = 76;
    static constexpr int kStripHeight = 36;
    static constexpr int kBarWidth = 3;
    static constexpr int kLabelWidth = 15;
    static constexpr int kLabelOffset = 5;
    static constexpr int kLabelGap = 2;
    static constexpr int kExtraWidth = 2;
    static constexpr int kLevelColumns = 21;
    static constexpr const char* kTabSkin = ":/images/cia/cianotab.png";

    // The bottom strip's areas that act.
    enum ButtonArea { AREA_EDIT = 0, AREA_INTERPOLATION = 1, AREA_CLEAR = 2 };

    // Console key ids the editor queues.
    enum Key {
        KEY_DIGIT_0 = 0,
        KEY_DIGIT_1 = 1,
        KEY_AT = 10,
        KEY_ENTER = 38,
        KEY_MINUS = 40,
        KEY_PLUS = 41,
        KEY_INTERPOLATE = 408,
        KEY_CLEAR = 425,
        KEY_RESET_COMMAND = 552
    };
    // The command input's source kind of a display editor and the execution
    // mode the editor's commands run with.
    static constexpr int kSourceDisplayEditor = 6;
    static constexpr int kExecutionMode = 0;

    // Null data shows no curve; a null queue sends nothing.
    QCurveEditorControl(QWidget* parent, ICurveEditorDataC* data, IControlCommandQueueC* queue);
    ~QCurveEditorControl() override;

    // The show changed (curve list or command line): only while visible,
    // refill the table, redraw it and repaint.
    void DoRefresh();
    // Arrow-key editing of the selected levels; false only for Up or Down
    // with an empty selection (the key is then left to the workspace).
    bool OnKeyDown(int qtKey);
    // The action of a bottom-strip area; numbers other than 0, 1, 2 do
    // nothing.
    void OnButton(int area);

    bool IsEditMode() const { return m_editMode; }
    int ShownCurve() const { return m_curveNumber; }
    // The graph's place on the widget, set by painting.
    QRect DragRect() const { return m_dragRect; }
    QRect ButtonRect(int area) const;
    const QGridControl& Table() const { return m_table; }
    QGridControl& Table() { return m_table; }
    int LevelColumnWidth() const { return m_levelColumnWidth; }
    int FirstColumnWidth() const { return m_firstColumnWidth; }

    // The table text of an output level: the whole number for 0 <= value <
    // 100, "FF" for 100 or more, "0" below 0.
    static QString OutputText(double value);
    // A level written for the command line: 1 to 9 with a leading zero.
    static QString LevelText(int level);

public Q_SLOTS:
    void gridNotify(unsigned int code, int hitResult, int row, int column, QWidget* editor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct GraphGeometryC {
        int stepX = 0;
        int stepY = 0;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };

    // The current curve's number (0 when none); a new curve ends edit mode
    // and refreshes.
    int LookUpCurrentCurve();
    void Refresh();
    void BuildTable();
    void FillTable();
    GraphGeometryC ComputeGraph() const;
    void PaintAll(int curve);
    void PaintGraphImage(int curve);
    void PaintLabels(QPainter& painter) const;
    void PaintAreaDividers(QPainter& painter) const;
    void Drag(QPoint position);
    int SnapInput(int curve, int input) const;
    void Queue(const ControlCommandListC& items);
    void QueueReset();
    void QueueKeys(std::initializer_list<int> keys);

    ICurveEditorDataC* m_data;
    IControlCommandQueueC* m_queue;
    QRect m_innerArea;
    int m_curveNumber = 0;
    std::array<QRect, kButtonCount> m_buttonAreas;
    QRect m_leftBar;
    QRect m_bottomBar;
    QRect m_rightBar;
    QPixmap m_tabImage;
    QString m_editText;
    QString m_steppedText;
    QString m_interpolatedText;
    QString m_clearText;
    bool m_editMode = false;
    GraphGeometryC m_graph;
    QRect m_dragRect;
    QPixmap m_graphImage;
    QPixmap m_backBuffer;
    QString m_inputAxisTitle;
    QString m_outputAxisTitle;
    QGridControl m_table;
    QString m_inputRowTitle;
    QString m_outputRowTitle;
    int m_tableFont = 0;
    int m_levelColumnWidth = 0;
    int m_firstColumnWidth = 0;
};

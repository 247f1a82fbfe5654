#pragma once
// The curve page (type 87, wide and tall): the curve editor over the left
// area (the page's width less 457 pixels, full height) and, in the
// right-hand column, the title of the current curve target ("Curve 4:
// label", or "Curve 4" for a curve without a label or none in the show)
// and the soft-key tab strip of the effect editor page (tab 5 shows its own
// label). The page writes no show data: the editor queues its own commands
// and a tab queues its soft key. It repaints on data kinds 45 and 3 while
// visible and whenever it is shown.
//
// Owned by its Qt parent (the CIA manager). GUI thread; no lock is taken
// (the title reads the current target and the curve's label).

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"

#include <QPixmap>
#include <QString>

#include <array>

class DataNotifierC;
class ICurveEditorDataC;
class IControlCommandQueueC;
class IEffectPagesSourceC;
class QCurveEditorControl;

class DisplayCIACurveC : public DisplayC, public DataObserverC, public ICIAPageC {
    Q_OBJECT
public:
    static constexpr int TYPE = 87;
    static constexpr int TARGET_CURVE = 36;
    static constexpr std::array<int, 2> kObservedKinds = {45, 3};

    // curves and commands: the editor's data and queue; source: the soft
    // keys, the curve target and labels and the queue of the tabs; notifier
    // null: the display services'. None is owned.
    DisplayCIACurveC(QWidget* parent, ICurveEditorDataC* curves, IControlCommandQueueC* commands,
                     IEffectPagesSourceC* source, DataNotifierC* notifier = nullptr);
    ~DisplayCIACurveC() override;

    int GetDisplayType() const override { return TYPE; }
    bool IsWidePage() const override { return true; }
    bool IsTallPage() const override { return true; }
    ICIAPageC* GetCIAPage() override { return this; }
    void DoRefresh() override;

    // ---- the CIA manager ----
    void ForwardSlotSelection(int kind);
    QCurveEditorControl* GetCurveEditor() const;
    void HandleCategory(int category) override { ForwardSlotSelection(category); }
    QWidget* GetEditingItem() const override;

    // The title as the page draws it; takes the label into m_CurveLabel.
    QString TitleText();
    const QString& CurveLabel() const { return m_CurveLabel; }
    QCurveEditorControl* CurveEditor() const { return m_CurveEditor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LayoutControls();

    IEffectPagesSourceC* m_Source;
    QPixmap m_TabPixmap;
    QString m_CurveLabel;
    QCurveEditorControl* m_CurveEditor;
    QWidget* m_ShownPanel = nullptr;
};

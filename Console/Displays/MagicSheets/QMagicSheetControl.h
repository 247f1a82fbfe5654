#pragma once
// The widget that shows one magic sheet: in view mode (the channel
// display's magic sheet view) the decoration and a live symbol per channel
// item, where a click toggles the channel in the operator's selection; in
// edit mode (the editor) every item plainly, where the tools select, place
// and drag items. It draws into an off-screen image over a grid of lines
// every 30 pixels from the centre and copies the image when painted; a
// refresh in view mode repaints only the symbols whose content changed,
// and a full redraw follows construction, a resize, a changed sheet
// (SetRefreshPending) and, in edit mode, every change.
//
// Items are placed relative to the widget's centre. The sheet belongs to
// the list (MagicSheetListC), which the control is given; a sheet handed in
// as the channel display's handle is looked up there, so a sheet the list
// no longer holds shows nothing. A channel symbol without a live record
// (before the first refresh after a change of sheet) is not drawn.
//
// Live data comes from DisplayServicesC: the workspace's channel display
// mode, the context (taken under its lock, "QMagicSheetControl
// RefreshElement") and the show's channel count; clicks queue "+"/"-", the
// channel and Enter through the context as magic sheet input (kind 8).
// GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IMagicSheetViewC.h"
#include "Console/Displays/MagicSheets/MagicSheetPainterC.h"
#include "Console/Displays/MagicSheets/MagicSheetSkinsC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <QImage>

#include <memory>
#include <vector>

class MagicSheetC;
class MagicSheetListC;
class MagicSheetLiveRecordC;

class QMagicSheetControl : public DisplayC, public IMagicSheetViewC {
    Q_OBJECT

public:
    enum ToolC { TOOL_SELECT = 0, TOOL_LINE = 1, TOOL_BOX = 2, TOOL_LABEL = 3, TOOL_CHANNEL = 4 };
    static constexpr int GRID_STEP = 30;
    static constexpr int KEY_MINUS = 40;
    static constexpr int KEY_PLUS = 41;
    static constexpr int KEY_ENTER = 38;
    static constexpr int INPUT_KIND_MAGIC_SHEET = 8;

    QMagicSheetControl(QWidget* parent, MagicSheetListC* list);
    ~QMagicSheetControl() override;

    // ---- IMagicSheetViewC (the channel display) ----
    QWidget* GetWidget() override { return this; }
    IDisplayC* GetDisplay() override { return this; }
    void SetSheet(IMagicSheetListC::SheetC sheet) override;
    IMagicSheetListC::SheetC GetSheet() const override;
    void SetRefreshPending(bool pending) override;
    bool IsRefreshPending() const override { return m_fullRedraw; }
    void SetAltView1(bool on) override { m_referenceView = on; }
    void SetAltView2(bool on) override { m_timingView = on; }

    // ---- the owners ----
    void SetSheet(MagicSheetC* sheet);
    MagicSheetC* Sheet() const { return m_sheet; }
    void SetEditMode(bool edit) { m_editMode = edit; }
    bool IsEditMode() const { return m_editMode; }
    void SetTool(int tool) { m_tool = tool; }
    int Tool() const { return m_tool; }
    // Full redraw of the image.
    void Redraw();
    // Updates the live records and repaints what changed.
    void RefreshElement() override;

    const QImage& Image() const { return m_image; }
    // The symbols the last refresh drew again (0 after a full redraw).
    int RepaintedSymbols() const { return m_repainted; }
    const std::vector<std::unique_ptr<MagicSheetLiveRecordC>>& Records() const { return m_records; }
    // The widget's centre, the origin of the items.
    QPoint Centre() const;

Q_SIGNALS:
    void propertyChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool IntensityOnly(int channel) const;
    void PressInEditMode(QPoint at);
    void PressInViewMode(QPoint at);

    MagicSheetListC* m_list;
    QImage m_image;
    MagicSheetC* m_sheet = nullptr;
    bool m_editMode = false;
    int m_tool = TOOL_SELECT;
    QPoint m_lastPoint;
    std::vector<std::unique_ptr<MagicSheetLiveRecordC>> m_records;
    bool m_fullRedraw = true;
    TObjectId m_target = TObjectId(-1.0, -1.0, -1.0);
    bool m_referenceView = false;
    bool m_timingView = false;
    int m_repainted = 0;
    MagicSheetSkinsC m_skins;
    MagicSheetPainterC m_painter;
};

#pragma once
// The macro editor (type 25): a splitter with the macro list above (a grid
// row per macro: number, label, contents as one line of text) and the
// current macro's entries below (QMacroEditorControl). In edit state the
// console keys the operator presses are recorded at the control's cursor
// (RecordKey); Return starts recording, a second Return stores the entries
// into the macro, Escape drops them. While the edit state is on, refreshes
// never touch the control, so recorded entries survive data changes.
//
// Reads and writes the show's macro list under the context lock ("DisplayMacro
// EditorC ..." owner labels); refreshes on data kinds 23 and 12 while
// visible. Owned by its Qt parent; GUI thread only.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IMacroEditorC.h"
#include "Controls/SkinPixmapC.h"

#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class CommandItemListC;
class IBlinkSourceC;
class QGridControl;
class QMacroEditorControl;
class QPainter;
class QSplitterControl;

class DisplayMacroEditorC : public DisplayC, public DataObserverC, public IMacroEditorC {
    Q_OBJECT

public:
    static constexpr int TYPE = 25;
    static constexpr int KIND_MACROS = 23;
    static constexpr int KIND_TARGET = 12;
    static constexpr int CONTEXT_KIND_MACROS = 13;
    static constexpr int SOFT_KEY_LIST_PAGE = 74;
    static constexpr int MARGIN = 5;
    static constexpr int FIRST_PANE_MINIMUM = 150;
    static constexpr int SECOND_PANE_MINIMUM = 100;
    static constexpr int LOWER_PANE_SPACE = 210;
    static constexpr int ROW_HEIGHT = 36;
    static constexpr int HEADER_SPACE = 45;
    static constexpr int SPACER_HEIGHT = 10;
    static constexpr int CONTENTS_LIMIT = 199;
    static constexpr int ENTER_COUNT = 5;
    static constexpr int KEY_ENTER = 38;
    static constexpr int KEY_SOFTKEY_4 = 125;
    static constexpr int KEY_MACRO_ENTRY_DELETE = 534;
    static constexpr char ENTER_CHARACTER = '\x0F';
    // What the grid shows for it: the return arrow.
    static constexpr char16_t ENTER_SYMBOL = u'\u21B5';
    static constexpr int COLUMN_COUNT = 3;

    // What the editor asks of the workspace: the CIA's default page, a CIA
    // page by type, the own user's message line. A null function does nothing.
    struct HostC {
        std::function<void()> showDefaultPage;
        std::function<void(int type)> showPage;
        std::function<void(const QString& text)> setMessage;
    };

    // blink may be null (the cursor does not blink); not owned.
    DisplayMacroEditorC(QWidget* parent, HostC host, IBlinkSourceC* blink = nullptr);
    ~DisplayMacroEditorC() override;

    // ---- IDisplayC ----
    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override;
    void HandleKey(int key) override;
    int GetVisibleVertCount() const override { return m_VisibleRows; }
    int GetTopRow() const override { return m_TopRow; }
    void SetTopRow(int row) override { m_TopRow = row; }
    void RefreshElement() override;
    bool IsCursorMode() const override { return m_EditState; }
    void SetCursorMode(bool on) override { m_EditState = on; }
    bool HasCursorMode() const override;
    IMacroEditorC* GetMacroEditor() override { return this; }

    // ---- IMacroEditorC ----
    int RecordKey(int keyCode, char character) override;

    void DoRefresh() override;
    void SetSplitterPosition(int position);

    double CurrentMacro() const { return m_CurrentMacro; }
    QGridControl* Grid() const { return m_Grid; }
    QMacroEditorControl* Control() const { return m_Control; }
    QSplitterControl* Splitter() const { return m_Splitter; }
    // The style of a grid cell as the drawing reads it (0 for none).
    int CellStyle(int row, int column) const;
    // The contents text of a macro's items (column 2).
    static QString ContentsText(const CommandItemListC& items);

public Q_SLOTS:
    void positionChanged(int position);
    void drawCustomBackground(QPainter& painter);
    void drawCustomCellBackground(QPainter& painter, int row, int column, QRect cell);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout();
    void ClearRows();
    void SetRowStyle(int row, int style);
    void FillControl(const CommandItemListC& items);
    void StoreEntries();
    void EndEditing();

    QSplitterControl* m_Splitter = nullptr;
    QMacroEditorControl* m_Control = nullptr;
    QGridControl* m_Grid = nullptr;
    bool m_LayoutDirty = true;
    int m_VisibleRows = 0;
    int m_TopRow = 0;
    double m_CurrentMacro = -1.0;
    bool m_EditState = false;
    int m_PendingSplitterPosition = 0;
    int m_LastHeight = 0;
    SkinPixmapC m_FrameSkin;
    SkinPixmapC m_LineSkin;
    SkinPixmapC m_CellSkin;
    std::array<SkinPixmapC, 4> m_RowSkins;
    // Cell styles of the macro rows (index row - 1), three per row.
    std::vector<std::array<int, COLUMN_COUNT>> m_Styles;
    int m_HeaderFont = 0;
    int m_CellFont = 0;
    int m_NumberFont = 0;
    int m_DefaultMargins = 0;
    int m_NumberMargins = 0;
    HostC m_Host;
};

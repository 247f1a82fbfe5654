#pragma once
// The magic sheet editor (display type 52): an edit-mode view of one sheet
// on the left and, on the right, a tool panel with the sheet's name (a
// double click renames it), the select and insert buttons with the tool
// wheel (line, box, label, channel), the stretch, size and rotate wheels,
// the insert, delete-item and delete-sheet buttons and the property grid
// of the selected item. The workspace opens it with a sheet
// (MagicSheetListC::SheetForEditor) and reuses the one editor for another
// sheet. It changes the list directly; the list reports the changes.
//
// Modal mode: the editor enters the workspace's modal mode once while the
// property grid's in-cell editor or the name field is open, and leaves it
// once whatever way they close (one flag; the destructor leaves it too).
// GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Input/DisplayType.h"

#include <QPixmap>
#include <QRect>

#include <array>

class MagicSheetC;
class MagicSheetCaptionC;
class MagicSheetListC;
class QGridControl;
class QLabel;
class QLineEdit;
class QMagicSheetControl;
class QPushButton;
class QScrollerControl;

class DisplayMagicSheetEditorC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = DT_MAGIC_SHEET_EDITOR;
    static constexpr int TEXTS = 20;
    static constexpr int MARGIN = 5;
    static constexpr int PANEL_WIDTH = 220;
    static constexpr int GRID_ROWS = 9;
    enum ModeC { MODE_SELECT = 0, MODE_INSERT = 1 };
    enum ToolC { TOOL_LINE = 0, TOOL_BOX = 1, TOOL_LABEL = 2, TOOL_CHANNEL = 3 };

    DisplayMagicSheetEditorC(QWidget* parent, MagicSheetListC* list);
    ~DisplayMagicSheetEditorC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    QString GetTitle() const override;
    void SetSheet(MagicSheetC* sheet);
    MagicSheetC* Sheet() const { return m_sheet; }

    int Mode() const { return m_mode; }
    int Tool() const { return m_tool; }
    bool IsModal() const { return m_modal; }
    QMagicSheetControl& View() const { return *m_view; }
    QGridControl& PropertyGrid() const { return *m_grid; }
    QLineEdit& NameField() const { return *m_nameField; }
    QLabel& NameLabel() const { return *m_nameLabel; }
    const QRect& SelectButton() const { return m_selectButton; }
    const QRect& InsertButton() const { return m_insertButton; }

public Q_SLOTS:
    void deleteSheet();
    void insertItem();
    void deleteItem();
    void editingFinished() override;
    void returnPressed();
    void toolPositionChanged(int step);
    void stretchHPositionChanged(int step);
    void stretchVPositionChanged(int step);
    void sizePositionChanged(int step);
    void rotatePositionChanged(int step);
    void propertyChanged();
    void gridNotify(uint code, int hit, int row, int column, QWidget* editor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetUpGrid();
    void FillGrid();
    void ClearGrid();
    void EnterModal();
    void LeaveModal();

    MagicSheetListC* m_list;
    MagicSheetC* m_sheet = nullptr;
    QMagicSheetControl* m_view;
    QLabel* m_nameLabel;
    QLineEdit* m_nameField;
    QPushButton* m_deleteSheet;
    QPushButton* m_insert;
    QPushButton* m_deleteItem;
    QScrollerControl* m_toolWheel;
    std::array<QScrollerControl*, 4> m_wheels{};
    std::array<MagicSheetCaptionC*, 4> m_captions{};
    QGridControl* m_grid;
    QLineEdit* m_gridEditor;
    int m_mode = MODE_SELECT;
    int m_tool = TOOL_LINE;
    QRect m_selectButton;
    QRect m_insertButton;
    QPixmap m_selectImage;
    std::array<QPixmap, 4> m_toolImages;
    bool m_modal = false;
    bool m_renaming = false;
};

#pragma once
// The CIA's soft-key list (type 74): every page of every soft-key mode as
// one row of six keys, shown six rows at a time, so that the operator can
// put soft keys into a macro while the macro editor records. A press on a
// listed key goes to the recording macro editor as that key.
//
// Geometry (w the page width): the key of row r, column c at x w - 456 +
// 76 c, y 2 + 48 r, 76 x 47; the up and down arrows left of the grid, at
// x w - 532 (x 0 when the grid leaves 76 pixels or less), min(w - 456, 76)
// wide (never less than 0), y 2 and 50, 47 high. The row count is taken
// once; the labels are read again at every scroll.
// Owned by its Qt parent; GUI thread only.

#include "Console/Displays/Base/DisplayC.h"

#include <QString>

#include <array>
#include <functional>

class SoftSelectButtonC;

class DisplayCIASoftKeyListC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 74;
    static constexpr int ROWS = 6;
    static constexpr int COLUMNS = 6;
    static constexpr int MODES = 57;
    static constexpr int GRID_WIDTH = 456;
    static constexpr int KEY_STEP_X = 76;
    static constexpr int KEY_STEP_Y = 48;
    static constexpr int KEY_HEIGHT = 47;
    static constexpr int GRID_TOP = 2;
    static constexpr int ARROW_WIDTH = 76;
    static constexpr int DOWN_ARROW_TOP = 50;
    // The soft keys the macro editor takes as Return and Escape.
    static constexpr int KEY_RETURN = 213;
    static constexpr int KEY_ESCAPE = 214;

    // What the list reads of the soft keys and where a press goes. A null
    // function reads as no pages, no label, no key, no macro editor.
    struct SourcesC {
        std::function<int(int mode)> pageCount;
        std::function<QString(int mode, int page, int key)> label;
        std::function<int(int mode, int page, int key)> keyCode;
        // True when the workspace's active display is a recording macro editor.
        std::function<bool()> macroEditorRecording;
        // A soft key handed to the macro editor's console-key handler.
        std::function<void(int key)> macroEditorKey;
        // A Qt key (Return, Escape) handed to the macro editor's HandleKey.
        std::function<void(int qtKey)> macroEditorQtKey;

        // The soft-key manager's modes and the workspace's macro editor.
        static SourcesC Console();
    };

    DisplayCIASoftKeyListC(QWidget* parent, SourcesC sources);

    int GetDisplayType() const override { return TYPE; }

    int FirstRow() const { return m_FirstRow; }
    int RowCount() const { return m_RowCount; }
    SoftSelectButtonC* KeyButton(int row, int column) const;
    SoftSelectButtonC* UpButton() const { return m_UpButton; }
    SoftSelectButtonC* DownButton() const { return m_DownButton; }
    // The mode and page of a list row (mode 0, page 0 past the end).
    std::pair<int, int> ModeAndPage(int row) const;
    // A press at (x, y) of the page.
    void PressAt(const QPoint& point);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int PageCount(int mode) const { return m_Sources.pageCount ? m_Sources.pageCount(mode) : 0; }
    void FillRows();
    void PlaceButtons();

    std::array<std::array<SoftSelectButtonC*, COLUMNS>, ROWS> m_KeyButtons{};
    SoftSelectButtonC* m_UpButton = nullptr;
    SoftSelectButtonC* m_DownButton = nullptr;
    int m_FirstRow = 0;
    int m_RowCount = 0;
    SourcesC m_Sources;
};

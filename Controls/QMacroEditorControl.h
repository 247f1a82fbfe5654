#pragma once

#include "Controls/IBlinkObserverC.h"
#include "Controls/QScrollBarControl.h"
#include "Controls/SkinPixmapC.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;

// One token of a macro as the editor shows it: a key's keyword, a typed
// character or a number's text, the console key id (-1 for a typed text and
// for the end token; 38 is Enter, which ends its line), and the command
// item's value and kind, carried unchanged.
struct MacroTokenC {
    QString text;
    int keyId = -1;
    int value = 0;
    int kind = 0;
};

// The owner-drawn view in which a macro is shown and edited: one token per
// command item in a fixed-pitch font, each drawn with a leading blank, the
// tokens of one command after another on a line; an Enter token ends its
// line and a line that would grow wider than the control wraps. In edit mode
// a block cursor stands on one token and blinks with the blink phase; new
// tokens go in front of it. A skinned vertical scroll bar appears when the
// lines do not fit. The control knows nothing of macros: the macro editor
// display fills it, edits it and reads it back. GUI thread only.
class QMacroEditorControl : public QWidget, public IBlinkObserverC {
    Q_OBJECT
public:
    static constexpr int kEnterKeyId = 38;
    static constexpr int kResultOk = 0;
    static constexpr int kResultNothingDone = 2;
    static constexpr const char* kFrameSkin = ":/images/gridcuelist/frame.png";
    static constexpr const char* kEditorFontFamily = "Courier New";
    static constexpr int kEditorFontPoints = 14;

    explicit QMacroEditorControl(QWidget* parent = nullptr, IBlinkSourceC* blink = nullptr);
    ~QMacroEditorControl() override;

    void Clear();
    int AppendToken(const MacroTokenC& token);
    // 0 inserted in front of the cursor token; 2 without a valid cursor.
    int InsertToken(const MacroTokenC& token);
    // 0 deleted (or the cursor stands on the end token, which stays); 2
    // without a valid cursor.
    int DeleteToken();
    // Qt::Key_Left, Key_Up, Key_Right, Key_Down; other codes do nothing.
    void MoveCursor(int qtKey);
    void SetCursorEnabled(bool enabled);

    int GetLineCount() const { return int(m_lines.size()); }
    int GetCursorLine() const { return m_cursorLine; }
    int GetCursorToken() const { return m_cursorToken; }
    int GetTokenCount(int line) const;
    QString GetTokenText(int line, int index) const;
    int GetTokenKey(int line, int index) const;
    int GetTokenValue(int line, int index) const;
    int GetTokenKind(int line, int index) const;

    // The cell of the cursor, or the null rectangle when none is shown.
    QRect CursorRect() const;
    QColor CursorColour() const { return m_cursorColour; }
    const QScrollBarControl& ScrollBar() const { return m_scrollBar; }

    void Notify(bool phaseOn) override;

public Q_SLOTS:
    void onVertScroll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class CursorReset { Keep, ToStart };
    struct VisibleLinesC {
        int first;
        int end;
    };

    bool HasCursor() const { return m_cursorLine != -1 && m_cursorToken != -1; }
    bool ValidIndex(int line, int index) const;
    QRect TextArea() const;
    int TextWidth() const;
    int FirstShownLine() const;
    void AddEmptyLine();
    void Relayout(CursorReset reset);
    VisibleLinesC GetVisibleLines() const;
    void EnsureCursorVisible();
    int LineWidth(int line) const;
    void Reflow();
    void PaintAll();
    // The Enter token: a return arrow drawn in the character cell.
    static void PaintEnterArrow(QPainter& p, const QRect& cell);

    int m_margin = 10;
    int m_scrollBarWidth = 20;
    QColor m_cursorColour;
    int m_charWidth = 0;
    int m_lineHeight = 16;
    int m_cursorLine = -1;
    int m_cursorToken = -1;
    std::vector<std::vector<QString>> m_lines;
    std::vector<std::vector<int>> m_keyIds;
    std::vector<std::vector<int>> m_values;
    std::vector<std::vector<int>> m_kinds;
    QScrollBarControl m_scrollBar;
    SkinPixmapC m_frame;
    QPixmap m_backBuffer;
    IBlinkSourceC* m_blink = nullptr;
};

/*
 * Shows a macro as wrapped rows of tokens on a grid of fixed character cells, and edits it at a
 * blinking token cursor. Tokens live in four parallel line-by-token tables that are always changed
 * together. Edits change the tables, re-break the lines where needed, then refresh the scroll
 * range and the cursor. Painting goes through a back buffer, and a full paint also measures the
 * cell size that wrapping, scrolling and the cursor rectangle depend on. The blink source only
 * recolours the cursor cell.
 */
#include "Controls/QMacroEditorControl.h"

#include "Controls/ControlFonts.h"
#include "Controls/ControlsResources.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
const QColor kCursorGrey(160, 160, 160);
// The same black that fills the text area, so in this phase the cursor cell blends into the
// background.
const QColor kCursorDark(0, 0, 0);
const QColor kTokenPen(165, 155, 170);
const QColor kCursorTokenPen(255, 255, 0);
constexpr int kFrameLeft = 21;
constexpr int kEnterArrowPenWidth = 2;
constexpr int kFrameRight = 21;
constexpr int kFrameTop = 11;
constexpr int kFrameBottom = 11;
} // namespace

// The blink source may be null, in which case the cursor keeps its colour. Otherwise it must
// outlive this widget, because the destructor calls it to unregister.
QMacroEditorControl::QMacroEditorControl(QWidget* parent, IBlinkSourceC* blink)
    : QWidget(parent), m_cursorColour(kCursorGrey), m_scrollBar(nullptr), m_blink(blink)
{
    InitControlsResources();
    // The bar is a member held by value that also becomes a Qt child. Members are destroyed before
    // the QWidget base, so it has left the child list before the base deletes its children.
    m_scrollBar.setParent(this);
    // Hidden explicitly, since showing a parent also shows its children that were not hidden. Its
    // visibility doubles as the flag for whether the text scrolls at all.
    m_scrollBar.hide();
    m_scrollBar.LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleVertical);
    m_frame.Load(kFrameSkin, 1, kFrameLeft, kFrameRight, kFrameTop, kFrameBottom);
    connect(&m_scrollBar, &QScrollBarControl::positionChanged, this, &QMacroEditorControl::onVertScroll);
    if (m_blink != nullptr) {
        m_blink->AddObserver(this);
    }
}

QMacroEditorControl::~QMacroEditorControl()
{
    if (m_blink != nullptr) {
        m_blink->RemoveObserver(this);
    }
}

// ---- editing ------------------------------------------------------------------------------------

void QMacroEditorControl::AddEmptyLine()
{
    m_lines.emplace_back();
    m_keyIds.emplace_back();
    m_values.emplace_back();
    m_kinds.emplace_back();
}

void QMacroEditorControl::Clear()
{
    m_lines.clear();
    m_keyIds.clear();
    m_values.clear();
    m_kinds.clear();
    Relayout(CursorReset::ToStart);
    update();
}

// Adds at the end, opening a new line when the token no longer fits. A token costs its length plus
// one cell for the blank drawn ahead of it. With 10-pixel cells and a text width of 100, a line
// holding 5 cells still takes a 4-character token (10 cells, exactly 100) but wraps a 5-character
// one.
int QMacroEditorControl::AppendToken(const MacroTokenC& token)
{
    if (m_lines.empty()) {
        AddEmptyLine();
    }
    const int last = GetLineCount() - 1;
    if (TextWidth() < (LineWidth(last) + int(token.text.size()) + 1) * m_charWidth) {
        AddEmptyLine();
    }
    m_lines.back().push_back(token.text);
    m_keyIds.back().push_back(token.keyId);
    m_values.back().push_back(token.value);
    m_kinds.back().push_back(token.kind);
    // An Enter token closes its line, so whatever is appended next starts on a fresh one.
    if (token.keyId == kEnterKeyId) {
        AddEmptyLine();
    }
    Relayout(CursorReset::Keep);
    update();
    return kResultOk;
}

// Inserts ahead of the token under the cursor, so there must be one: with no cursor, or on an
// empty line, nothing happens.
int QMacroEditorControl::InsertToken(const MacroTokenC& token)
{
    if (!HasCursor() || m_cursorLine >= GetLineCount() || m_cursorToken >= GetTokenCount(m_cursorLine)) {
        return kResultNothingDone;
    }
    // Taken before the insertion, because the fit test below adds the new token's cells itself.
    const int widthBefore = LineWidth(m_cursorLine);
    const size_t at = size_t(m_cursorToken);
    const size_t line = size_t(m_cursorLine);
    m_lines[line].insert(m_lines[line].begin() + long(at), token.text);
    m_keyIds[line].insert(m_keyIds[line].begin() + long(at), token.keyId);
    m_values[line].insert(m_values[line].begin() + long(at), token.value);
    m_kinds[line].insert(m_kinds[line].begin() + long(at), token.kind);
    // Same limit as in AppendToken: an exact fit stays. The cursor index moves up by one to remain
    // on the token it was on.
    if (token.keyId != kEnterKeyId && (widthBefore + int(token.text.size()) + 1) * m_charWidth <= TextWidth()) {
        ++m_cursorToken;
    } else {
        // Kept in locals because Reflow goes through Clear, which can put the cursor back on the
        // first token.
        const int cursorLine = m_cursorLine;
        const int next = m_cursorToken + 1;
        Reflow();
        const int count = GetTokenCount(cursorLine);
        // After an Enter the tokens behind it begin the next line, so the cursor goes there.
        // Otherwise, with 4 tokens left on the line, a cursor that was on index 1 moves to 2,
        // while one that was on 2 gives 3 and goes to the start of the next line.
        if (next >= count - 1 || token.keyId == kEnterKeyId) {
            m_cursorLine = cursorLine + 1;
            m_cursorToken = 0;
        } else {
            m_cursorLine = cursorLine;
            m_cursorToken = next;
        }
    }
    Relayout(CursorReset::Keep);
    EnsureCursorVisible();
    update();
    return kResultOk;
}

int QMacroEditorControl::DeleteToken()
{
    if (!HasCursor() || !ValidIndex(m_cursorLine, m_cursorToken)) {
        return kResultNothingDone;
    }
    if (m_cursorLine == GetLineCount() - 1 && m_cursorToken == GetTokenCount(m_cursorLine) - 1) {
        return kResultOk; // the end token stays
    }
    const size_t line = size_t(m_cursorLine);
    const long at = m_cursorToken;
    m_lines[line].erase(m_lines[line].begin() + at);
    m_keyIds[line].erase(m_keyIds[line].begin() + at);
    m_values[line].erase(m_values[line].begin() + at);
    m_kinds[line].erase(m_kinds[line].begin() + at);
    // Reflow may move the cursor to the start, so the position is saved and put back. The same
    // index then names the token that followed the deleted one; EnsureCursorVisible pulls it back
    // if the line has become shorter.
    const int cursorLine = m_cursorLine;
    const int cursorToken = m_cursorToken;
    Reflow();
    m_cursorLine = cursorLine;
    m_cursorToken = cursorToken;
    Relayout(CursorReset::Keep);
    EnsureCursorVisible();
    update();
    return kResultOk;
}

// Re-breaks everything by flattening the tables into one list and appending it again, since
// removing or adding a token can shift all later line breaks. Cursor and scroll position are not
// preserved; callers restore the cursor themselves.
void QMacroEditorControl::Reflow()
{
    std::vector<MacroTokenC> tokens;
    for (size_t line = 0; line < m_lines.size(); ++line) {
        for (size_t i = 0; i < m_lines[line].size(); ++i) {
            tokens.push_back({m_lines[line][i], m_keyIds[line][i], m_values[line][i], m_kinds[line][i]});
        }
    }
    Clear();
    for (const MacroTokenC& token : tokens) {
        AppendToken(token);
    }
}

// Left and Right run on across line ends. Up and Down keep the token index, not the column, and
// EnsureCursorVisible limits it: from index 5 onto a line of 3 tokens the cursor lands on index 2.
void QMacroEditorControl::MoveCursor(int qtKey)
{
    if (!HasCursor()) {
        return;
    }
    const int lastLine = GetLineCount() - 1;
    switch (qtKey) {
    case Qt::Key_Left:
        if (m_cursorToken > 0) {
            --m_cursorToken;
        } else if (m_cursorLine > 0) {
            --m_cursorLine;
            m_cursorToken = GetTokenCount(m_cursorLine) - 1;
        } else {
            return;
        }
        break;
    case Qt::Key_Up:
        if (m_cursorLine <= 0) {
            return;
        }
        --m_cursorLine;
        break;
    case Qt::Key_Right:
        if (m_cursorToken < GetTokenCount(m_cursorLine) - 1) {
            ++m_cursorToken;
        } else if (m_cursorLine < lastLine) {
            ++m_cursorLine;
            m_cursorToken = 0;
        } else {
            return;
        }
        break;
    case Qt::Key_Down:
        if (m_cursorLine >= lastLine) {
            return;
        }
        ++m_cursorLine;
        break;
    default: return;
    }
    EnsureCursorVisible();
}

void QMacroEditorControl::SetCursorEnabled(bool enabled)
{
    if (enabled) {
        m_cursorLine = 0;
        m_cursorToken = 0;
        m_scrollBar.SetValue(0, RepaintMode::Now);
    } else {
        // -1 in both indexes stands for no cursor.
        m_cursorLine = -1;
        m_cursorToken = -1;
    }
    update();
}

// ---- lookups ------------------------------------------------------------------------------------

bool QMacroEditorControl::ValidIndex(int line, int index) const
{
    return line >= 0 && line < GetLineCount() && index >= 0 && index < GetTokenCount(line);
}

int QMacroEditorControl::GetTokenCount(int line) const
{
    return line >= 0 && line < GetLineCount() ? int(m_lines[size_t(line)].size()) : 0;
}

QString QMacroEditorControl::GetTokenText(int line, int index) const
{
    return ValidIndex(line, index) ? m_lines[size_t(line)][size_t(index)] : QString();
}

// Returns 0 for an index outside the table, as do the value and kind lookups; the text lookup
// returns an empty string.
int QMacroEditorControl::GetTokenKey(int line, int index) const
{
    return ValidIndex(line, index) ? m_keyIds[size_t(line)][size_t(index)] : 0;
}

int QMacroEditorControl::GetTokenValue(int line, int index) const
{
    return ValidIndex(line, index) ? m_values[size_t(line)][size_t(index)] : 0;
}

int QMacroEditorControl::GetTokenKind(int line, int index) const
{
    return ValidIndex(line, index) ? m_kinds[size_t(line)][size_t(index)] : 0;
}

// Width in character cells, not pixels, counting the blank ahead of each token: "AB" and "C" make
// 3 + 2 = 5. The line must exist, as the index is not checked.
int QMacroEditorControl::LineWidth(int line) const
{
    int width = 0;
    for (const QString& text : m_lines[size_t(line)]) {
        width += int(text.size()) + 1;
    }
    return width;
}

// ---- layout -------------------------------------------------------------------------------------

int QMacroEditorControl::TextWidth() const
{
    return width() - 2 * m_margin - m_scrollBarWidth;
}

QRect QMacroEditorControl::TextArea() const
{
    QRect area(m_margin, m_margin, width() - 2 * m_margin, height() - 2 * m_margin);
    if (m_scrollBar.isVisibleTo(this)) {
        area.setRight(area.right() - m_scrollBarWidth);
    }
    return area;
}

int QMacroEditorControl::FirstShownLine() const
{
    // isVisibleTo asks whether the bar would show once this widget does, so the answer also holds
    // before the editor itself is on screen.
    return m_scrollBar.isVisibleTo(this) ? m_scrollBar.Value() : 0;
}

// Sets up scrolling for the current line count without touching the line breaks. Until a full
// paint has measured the cell it does nothing, not even the cursor reset.
void QMacroEditorControl::Relayout(CursorReset reset)
{
    if (m_charWidth == 0 || m_lineHeight == 0) {
        return;
    }
    const int areaHeight = height() - 2 * m_margin;
    if (areaHeight < m_lineHeight * GetLineCount()) {
        const int oldFirst = FirstShownLine();
        m_scrollBar.setGeometry(width() - m_margin - m_scrollBarWidth, m_margin, m_scrollBarWidth,
                                height() - 1 - m_margin - m_margin + 1);
        m_scrollBar.SetRange(0, GetLineCount() - 1, RepaintMode::Later);
        m_scrollBar.SetPageStep(areaHeight / m_lineHeight, RepaintMode::Later);
        const int lastFirst = m_scrollBar.Maximum() - m_scrollBar.PageStep() + 1;
        m_scrollBar.SetValue(std::min(oldFirst, lastFirst), RepaintMode::Now);
        m_scrollBar.show();
    } else {
        m_scrollBar.SetValue(0, RepaintMode::Now);
        m_scrollBar.SetRange(0, 0, RepaintMode::Later);
        m_scrollBar.hide();
    }
    if (reset == CursorReset::ToStart && HasCursor()) {
        m_cursorLine = 0;
        m_cursorToken = 0;
    }
}

// The end is exclusive. The division is reached only with the bar shown, which Relayout does only
// after checking that the line height is not zero.
QMacroEditorControl::VisibleLinesC QMacroEditorControl::GetVisibleLines() const
{
    const int first = FirstShownLine();
    if (!m_scrollBar.isVisibleTo(this)) {
        return {first, GetLineCount()};
    }
    return {first, first + (height() - 2 * m_margin) / m_lineHeight};
}

void QMacroEditorControl::EnsureCursorVisible()
{
    if (!HasCursor()) {
        return;
    }
    const VisibleLinesC shown = GetVisibleLines();
    if ((m_cursorLine < shown.first || m_cursorLine >= shown.end) && m_scrollBar.isVisibleTo(this)) {
        const int lastFirst = m_scrollBar.Maximum() - m_scrollBar.PageStep() + 1;
        m_scrollBar.SetValue(std::min(m_cursorLine, lastFirst), RepaintMode::Now);
    }
    if (m_cursorLine < GetLineCount()) {
        m_cursorToken = std::min(m_cursorToken, GetTokenCount(m_cursorLine) - 1);
        update();
    } else {
        // An edit can leave fewer lines than before; a cursor on a line that is gone is switched
        // off.
        m_cursorLine = -1;
    }
}

// The cursor occupies the blank cell ahead of its token, so it covers no text. The result is empty
// when there is no such token or the cell is scrolled out of the text area.
QRect QMacroEditorControl::CursorRect() const
{
    if (!HasCursor() || m_cursorLine >= GetLineCount() || m_cursorToken >= GetTokenCount(m_cursorLine)) {
        return {};
    }
    int before = 0;
    for (int i = 0; i < m_cursorToken; ++i) {
        before += int(m_lines[size_t(m_cursorLine)][size_t(i)].size()) + 1;
    }
    const QRect cell(m_margin + m_charWidth * before, m_margin + m_lineHeight * (m_cursorLine - FirstShownLine()),
                     m_charWidth, m_lineHeight);
    return TextArea().contains(cell) ? cell : QRect();
}

// ---- events -------------------------------------------------------------------------------------

void QMacroEditorControl::onVertScroll()
{
    update();
}

void QMacroEditorControl::Notify(bool phaseOn)
{
    if (!HasCursor()) {
        return;
    }
    m_cursorColour = phaseOn ? kCursorDark : kCursorGrey;
    const QRect cell = CursorRect();
    if (!cell.isEmpty()) {
        // Asks for this one cell only, which lets paintEvent take its short path.
        update(cell);
    }
}

void QMacroEditorControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout(CursorReset::ToStart);
    EnsureCursorVisible();
}

void QMacroEditorControl::paintEvent(QPaintEvent* event)
{
    if (m_backBuffer.size() != size()) {
        m_backBuffer = QPixmap(size());
    }
    const QRect cell = CursorRect();
    // A pure blink repaints just the cell in the buffer. If Qt has merged other updates in, the
    // region differs and everything is redrawn.
    if (!cell.isEmpty() && event->region() == QRegion(cell)) {
        QPainter buffer(&m_backBuffer);
        buffer.fillRect(cell, m_cursorColour);
    } else {
        PaintAll();
    }
    QPainter widget(this);
    for (const QRect& rect : event->region()) {
        widget.drawPixmap(rect, m_backBuffer, rect);
    }
}

void QMacroEditorControl::PaintEnterArrow(QPainter& p, const QRect& cell)
{
    // A hooked arrow: down the right side, along the middle to the left, a
    // head pointing left; in the pen's colour, a cell wide.
    const int right = cell.right() - 1;
    const int left = cell.left() + 1;
    const int middle = cell.center().y() + 1;
    const int top = middle - cell.height() / 4;
    const int head = std::max(2, cell.width() / 3);
    QPen pen = p.pen();
    pen.setWidth(kEnterArrowPenWidth);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.drawPolyline(QPolygon({QPoint(right, top), QPoint(right, middle), QPoint(left, middle)}));
    p.drawPolyline(
        QPolygon({QPoint(left + head, middle - head), QPoint(left, middle), QPoint(left + head, middle + head)}));
    p.restore();
}

void QMacroEditorControl::PaintAll()
{
    QPainter p(&m_backBuffer);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_frame.Paint(&p, rect(), 0);
    const QRect area = TextArea();
    p.fillRect(area, Qt::black);
    QFont font = ControlFont(kEditorFontFamily, kEditorFontPoints, QFont::Bold);
    font.setFixedPitch(true);
    // Whole-pixel advances, so that the glyphs stand on the grid of
    // measured character cells the cursor and the wrapping go by.
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    const QRect measured =
        p.boundingRect(QRect(0, 0, 1000, 1000), Qt::TextSingleLine | Qt::TextDontPrint, QStringLiteral("A"));
    // The cell is one advance wide: the bounding width of a bold glyph
    // takes its overhang in and would let the cells drift off the text.
    m_charWidth = p.fontMetrics().horizontalAdvance(QLatin1Char('A'));
    m_lineHeight = measured.height();
    // Has to follow the measuring above, as the rectangle is built from the cell size.
    const QRect cell = CursorRect();
    const int first = FirstShownLine();
    QRect lineRect(m_margin, m_margin, area.width(), m_lineHeight);
    for (int line = first; line < GetLineCount(); ++line, lineRect.translate(0, m_lineHeight)) {
        // A line that would only partly fit is left out.
        if (lineRect.bottom() > area.bottom()) {
            break;
        }
        // Holds the last pixel column already used, since QRect edges are inclusive; the next
        // token starts one to the right of it.
        int left = lineRect.left() - 1;
        const auto& texts = m_lines[size_t(line)];
        for (size_t i = 0; i < texts.size(); ++i) {
            const bool onCursor = line == m_cursorLine && int(i) == m_cursorToken;
            p.setPen(onCursor ? kCursorTokenPen : kTokenPen);
            if (m_keyIds[size_t(line)][i] == kEnterKeyId) {
                // The Enter token's character is a glyph of the console's
                // own font: a return arrow in its cell after the blank.
                const QRect arrowCell(left + 1 + m_charWidth, lineRect.top(), m_charWidth, lineRect.height());
                PaintEnterArrow(p, arrowCell);
                left = arrowCell.right();
                continue;
            }
            const QRect clip(QPoint(left + 1, lineRect.top()), QPoint(lineRect.right() + 1, lineRect.bottom()));
            QRect drawn;
            p.drawText(clip, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QLatin1Char(' ') + texts[i],
                       &drawn);
            left = drawn.right();
        }
    }
    // A full paint restarts the cursor in grey, whatever the phase, until the next Notify.
    m_cursorColour = kCursorGrey;
    if (!cell.isEmpty()) {
        p.fillRect(cell, m_cursorColour);
    }
}

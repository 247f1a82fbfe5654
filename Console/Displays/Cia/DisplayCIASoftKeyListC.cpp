/*
 * Shows the pages of all soft-key modes as one flat list of rows, six at a time. The constructor
 * makes the buttons, sums the page counts and then labels and places everything; scrolling only
 * moves m_FirstRow and fills the labels again. PressAt turns a pixel back into a list row and
 * column, ModeAndPage turns that row into a mode and page, and the key code found there goes to
 * the macro editor if it is recording. Everything outside the page is reached through the
 * functions in m_Sources.
 */
#include "Console/Displays/Cia/DisplayCIASoftKeyListC.h"

#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Input/SoftkeyManager.h"
#include "Controls/SoftSelectButtonC.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr int CHARACTER_NONE = 0;

SoftkeyManager* Softkeys() { return SoftkeyManager::Existing(); }

QPixmap ArrowImage(const char* path) { return QPixmap(QString::fromLatin1(path)); }

} // namespace

// The lambdas look up the soft-key manager at each call instead of keeping a pointer. Without a
// manager they answer 0 pages, an empty label and key -1, which PressAt takes as no key.
DisplayCIASoftKeyListC::SourcesC DisplayCIASoftKeyListC::SourcesC::Console()
{
    SourcesC sources;
    sources.pageCount = [](int mode) { return Softkeys() != nullptr ? Softkeys()->GetPageCount(mode) : 0; };
    sources.label = [](int mode, int page, int key) {
        return Softkeys() != nullptr ? Softkeys()->GetLabelOnPage(mode, page, key) : QString();
    };
    sources.keyCode = [](int mode, int page, int key) {
        return Softkeys() != nullptr ? Softkeys()->GetKeyCodeOnPage(mode, page, key) : -1;
    };
    sources.macroEditorRecording = [] { return DisplayServicesC::Workspace().IsMacroEditorRecording(); };
    sources.macroEditorKey = [](int key) { DisplayServicesC::Workspace().MacroEditorKey(key, CHARACTER_NONE); };
    sources.macroEditorQtKey = [](int qtKey) { DisplayServicesC::Workspace().MacroEditorQtKey(qtKey); };
    return sources;
}

DisplayCIASoftKeyListC::DisplayCIASoftKeyListC(QWidget* parent, SourcesC sources)
    : DisplayC(parent), m_Sources(std::move(sources))
{
    for (auto& row : m_KeyButtons) {
        for (auto& button : row) {
            button = new SoftSelectButtonC(this);
            button->m_wordWrap = true;
            button->show();
        }
    }
    const QRect arrowRect(0, 0, ARROW_WIDTH, KEY_HEIGHT);
    m_UpButton = new SoftSelectButtonC(this);
    m_UpButton->SetPixmap(ArrowImage(":/images/misc/ss_uparrow.png"), arrowRect, false);
    m_DownButton = new SoftSelectButtonC(this);
    m_DownButton->SetPixmap(ArrowImage(":/images/misc/ss_downarrow.png"), arrowRect, false);
    // Must run before FillRows, which compares against m_RowCount. A negative page count adds
    // nothing.
    for (int mode = 0; mode < MODES; ++mode)
        m_RowCount += std::max(0, PageCount(mode));
    FillRows();
    PlaceButtons();
}

SoftSelectButtonC* DisplayCIASoftKeyListC::KeyButton(int row, int column) const
{
    return m_KeyButtons.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

// Walks the modes, taking each one's pages off the row until the rest falls inside a mode. With
// page counts 2, 0, 3, row 3 leaves 1 after mode 0, still 1 after mode 1, and gives mode 2, page
// 1. The {0, 0} for a row past the end looks like the real first row, so callers test the row
// against m_RowCount themselves.
std::pair<int, int> DisplayCIASoftKeyListC::ModeAndPage(int row) const
{
    int remaining = row;
    for (int mode = 0; mode < MODES; ++mode) {
        const int pages = PageCount(mode);
        if (remaining < pages)
            return {mode, remaining};
        remaining -= std::max(0, pages);
    }
    return {0, 0};
}

void DisplayCIASoftKeyListC::FillRows()
{
    for (int r = 0; r < ROWS; ++r) {
        const int listRow = m_FirstRow + r;
        // Rows past the end get an empty label, which clears what the previous scroll position
        // left there. With 8 rows and m_FirstRow 6, r 0 and 1 are listed and r 2 to 5 go blank.
        const bool listed = listRow < m_RowCount;
        const auto [mode, page] = ModeAndPage(listRow);
        for (int c = 0; c < COLUMNS; ++c) {
            QString label;
            if (listed && m_Sources.label)
                label = m_Sources.label(mode, page, c);
            KeyButton(r, c)->SetText(label);
        }
    }
}

void DisplayCIASoftKeyListC::PlaceButtons()
{
    // The grid hangs on the right edge; on a page narrower than 456 this is negative and the left
    // columns are cut off.
    const int gridLeft = width() - GRID_WIDTH;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS; ++c)
            KeyButton(r, c)->setGeometry(gridLeft + KEY_STEP_X * c, GRID_TOP + KEY_STEP_Y * r, KEY_STEP_X,
                                         KEY_HEIGHT);
    }
    // The arrows get what is left of the grid, up to 76 pixels. Width 600 leaves 144: x 68, width
    // 76. Width 500 leaves 44: x 0, width 44. Width 400 leaves nothing, so both arrows are hidden.
    const int arrowX = gridLeft > ARROW_WIDTH ? width() - GRID_WIDTH - ARROW_WIDTH : 0;
    const int arrowWidth = std::clamp(gridLeft, 0, ARROW_WIDTH);
    m_UpButton->setGeometry(arrowX, GRID_TOP, arrowWidth, KEY_HEIGHT);
    m_DownButton->setGeometry(arrowX, DOWN_ARROW_TOP, arrowWidth, KEY_HEIGHT);
    m_UpButton->setVisible(arrowWidth > 0);
    m_DownButton->setVisible(arrowWidth > 0);
}

void DisplayCIASoftKeyListC::PressAt(const QPoint& point)
{
    if (m_UpButton->isVisible() && m_UpButton->geometry().contains(point)) {
        // m_FirstRow starts at 0 and moves by whole screens, so it stays a multiple of ROWS and
        // stops at 0.
        if (m_FirstRow >= ROWS) {
            m_FirstRow -= ROWS;
            FillRows();
        }
        return;
    }
    if (m_DownButton->isVisible() && m_DownButton->geometry().contains(point)) {
        // Scrolls only while rows remain below the window: 14 rows allow first rows 0, 6 and 12,
        // while 12 rows stop at 6.
        if (m_FirstRow < m_RowCount - ROWS) {
            m_FirstRow += ROWS;
            FillRows();
        }
        return;
    }
    // Left of the grid is no column (a division alone would round the
    // 75 pixels before it into column 0).
    const int gridX = point.x() - (width() - GRID_WIDTH);
    const int gridY = point.y() - GRID_TOP;
    if (gridX < 0 || gridY < 0)
        return;
    // At width 600 the point (300, 100) gives gridX 156 and gridY 98, so column 2, row 2. The one
    // pixel between two key rows counts to the row above it.
    const int column = gridX / KEY_STEP_X;
    const int row = gridY / KEY_STEP_Y;
    if (column >= COLUMNS || row >= ROWS)
        return;
    const int listRow = m_FirstRow + row;
    if (listRow >= m_RowCount || !m_Sources.keyCode)
        return;
    const auto [mode, page] = ModeAndPage(listRow);
    const int key = m_Sources.keyCode(mode, page, column);
    if (key == -1 || !m_Sources.macroEditorRecording || !m_Sources.macroEditorRecording())
        return;
    // These two soft keys go on as Qt keys; other codes go on unchanged as console keys.
    if (key == KEY_RETURN || key == KEY_ESCAPE) {
        if (m_Sources.macroEditorQtKey)
            m_Sources.macroEditorQtKey(key == KEY_RETURN ? Qt::Key_Return : Qt::Key_Escape);
    } else if (m_Sources.macroEditorKey) {
        m_Sources.macroEditorKey(key);
    }
}

void DisplayCIASoftKeyListC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    PlaceButtons();
}

void DisplayCIASoftKeyListC::mousePressEvent(QMouseEvent* event)
{
    PressAt(event->position().toPoint());
    event->accept();
}

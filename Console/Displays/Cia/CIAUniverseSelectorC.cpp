/*
 * Draws one universe of output addresses as a numbered grid and turns presses into typed commands.
 * A press is tested against the tabs first, then the grid: a tab either steps m_currentUniverse or
 * queues a key, while a cell queues its address followed by Enter. Painting and hit testing both
 * derive addresses from m_currentUniverse with the same formula, so the two must change together.
 * Until SetAddresses has run, the chooser knows a single universe of 512 addresses; afterwards it
 * knows 32.
 */
#include "Console/Displays/Cia/CIAUniverseSelectorC.h"

#include "Console/Displays/Cia/CIAUniverseButtonC.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Controls/IControlCommandQueueC.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kUniverse_NavigationCategory = 22;
constexpr int kUniverse_NavigationNext = 1;
constexpr int kUniverse_NavigationLast = 2;
constexpr int kUniverse_TextNoDimDbl = 25;
constexpr int kUniverse_TextA = 23;
constexpr int kUniverse_TextB = 24;
constexpr int kUniverse_TabFontPoints = 10;
constexpr int kUniverse_AddressFontPoints = 7;
constexpr int kUniverse_AddressStretch = 87;
constexpr int kUniverse_FrameGap = 33;
// Equals kButtonLeft plus two button widths (387 + 2 * 71), so the columns at x = 387 and 458 are
// shown and the third, at 529, is the first one hidden.
constexpr int kUniverse_ShownButtonsLimitX = 529;
// Tabs 1, 2, 4, 5, 6 carry labels 0 .. 4.
constexpr std::array<int, CIAUniverseSelectorC::kTabCount> kUniverse_TabLabel = {-1, 0, 1, -1, 2, 3, 4};
const QColor kUniverse_SelectedColour(199, 139, 7);
const QColor kUniverse_PatchedColour(80, 74, 94);

} // namespace

CIAUniverseSelectorC::CIAUniverseSelectorC(QWidget* parent, IControlCommandQueueC* commands)
    : QWidget(parent)
    , m_commands(commands)
    , m_tabPixmap(QStringLiteral(":/images/cia/cianotab.png"))
    , m_tabFont(QStringLiteral("Arial"), kUniverse_TabFontPoints, QFont::Normal)
    , m_addressFont(QStringLiteral("Arial"), kUniverse_AddressFontPoints, QFont::Light)
{
    // The stretch is a percentage of the font's normal width. Addresses reach five digits (16384)
    // in cells only 24 pixels wide.
    m_addressFont.setStretch(kUniverse_AddressStretch);
    // The order here is what kUniverse_TabLabel indexes: tab 1 takes entry 0 (Last), tab 2 entry 1
    // (Next), and tabs 4 to 6 entries 2 to 4.
    m_tabLabels = {GetText(kUniverse_NavigationCategory, kUniverse_NavigationLast), GetText(kUniverse_NavigationCategory, kUniverse_NavigationNext),
                   GetText(PATCH_TEXT_CATEGORY, kUniverse_TextNoDimDbl), GetText(PATCH_TEXT_CATEGORY, kUniverse_TextA),
                   GetText(PATCH_TEXT_CATEGORY, kUniverse_TextB)};
    for (int column = 0; column < kButtonColumnsMade; ++column) {
        for (int row = 0; row < kButtonRows; ++row) {
            auto* button = new CIAUniverseButtonC(this, this);
            button->SetSelectable(true);
            button->m_wordWrap = true;
            const int x = kButtonLeft + (kButtonWidth * column);
            button->setGeometry(x, kButtonTop + (kButtonRowStep * row), kButtonWidth, kButtonHeight);
            button->setVisible(x < kUniverse_ShownButtonsLimitX);
            // Buttons are stored column by column, so the index runs down a column first: column
            // 1, row 2 is index 8 and carries the number 9.
            m_buttons.at((static_cast<std::size_t>(column) * kButtonRows) + static_cast<std::size_t>(row)) = button;
        }
    }
    RefillButtonNumbers();
}

CIAUniverseSelectorC::~CIAUniverseSelectorC() = default;

// Numbers just the buttons of the first m_buttonColumns columns: with 2 columns of 6 rows, indexes
// 0 to 11 get the texts 1 to 12. The second loop condition keeps the index inside m_buttons should
// the column count grow.
void CIAUniverseSelectorC::RefillButtonNumbers()
{
    const int count = m_buttonColumns * kButtonRows;
    for (int k = 0; k < count && k < kButtonCount; ++k) {
        Button(k)->SetText(k + 1 <= kUniverses ? QStringLiteral("%1").arg(k + 1) : QString());
    }
}

void CIAUniverseSelectorC::SetAddresses(const std::set<int>& selected, const std::set<int>& patched)
{
    m_selected = selected;
    m_patched = patched;
    m_universeCount = kUniverses;
    m_highestAddress = kHighestAddress;
    // The numbers must be in place before the loop below, which reads each button's text back to
    // decide whether to mark it.
    RefillButtonNumbers();
    const int count = m_buttonColumns * kButtonRows;
    for (int k = 0; k < count && k < kButtonCount; ++k) {
        bool ok = false;
        // An empty text fails the conversion, so a button without a number is never marked. Texts
        // count from 1 and m_currentUniverse from 0, hence the + 1 in the comparison.
        const int number = Button(k)->Text().toInt(&ok);
        Button(k)->SetSelected(ok && number == m_currentUniverse + 1);
    }
    update();
}

// Stores the number unchecked; the next paint puts a value outside 0 to m_universeCount - 1 back
// to 0.
void CIAUniverseSelectorC::ShowUniverse(int universe)
{
    m_currentUniverse = universe;
    update();
}

// Last and Next wrap around: with 32 universes, Last on 0 goes to 31 and Next on 31 goes to 0. The
// -1 given to Queue means that a key is typed without a number before it. Tabs 0 and 3, like any
// unknown number, do nothing.
void CIAUniverseSelectorC::Command(int tab)
{
    switch (tab) {
    case TAB_LAST:
        m_currentUniverse = m_currentUniverse - 1 < 0 ? m_universeCount - 1 : m_currentUniverse - 1;
        update();
        break;
    case TAB_NEXT:
        m_currentUniverse = m_currentUniverse + 1 >= m_universeCount ? 0 : m_currentUniverse + 1;
        update();
        break;
    case TAB_UNDOUBLE: Queue(-1, kKeyUndouble); break;
    case TAB_A: Queue(-1, kKeyA); break;
    case TAB_B: Queue(-1, kKeyB); break;
    default: break;
    }
}

void CIAUniverseSelectorC::Queue(int number, int key)
{
    if (m_commands == nullptr) {
        return;
    }
    ControlCommandListC items;
    // The number goes in ahead of the key, as an operator would type it; a negative number is left
    // out.
    if (number >= 0) {
        items.AddNumber(number);
    }
    items.AddKey(key);
    ControlQueueOptionsC options;
    options.source = TYPED_COMMAND_SOURCE;
    m_commands->QueueCommands(items, options);
}

QRect CIAUniverseSelectorC::TabRect(int tab) const
{
    // QRect::bottom() is the last row inside the widget, so in a widget 330 high the tabs start at
    // 293 and end at 328, leaving one row of pixels below them.
    return {kTabWidth * tab, rect().bottom() - kTabHeight, kTabWidth, kTabHeight};
}

// Inverts the cell layout of paintEvent. In universe 1 the point (30, 12) lies in column 29 / 24 =
// 1 and row 11 / 9 = 1, giving 512 + 16 + 1 + 1 = 530.
int CIAUniverseSelectorC::AddressAt(const QPoint& point) const
{
    const QRect grid(kGridLeft, kGridTop, kGridColumns * kCellWidth, kGridRows * kCellHeight);
    // The test must precede the divisions: integer division rounds toward zero, so a point just
    // left of the grid would otherwise count as column 0.
    if (!grid.contains(point)) {
        return 0;
    }
    const int column = (point.x() - kGridLeft) / kCellWidth;
    const int row = (point.y() - kGridTop) / kCellHeight;
    return (m_currentUniverse * kAddressesPerUniverse) + (kGridColumns * row) + column + 1;
}

void CIAUniverseSelectorC::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (TabRect(tab).contains(point)) {
            Command(tab);
            return;
        }
    }
    const int address = AddressAt(point);
    // Addresses start at 1, which leaves 0 free to mean a press beside the grid.
    if (address > 0) {
        Queue(address, kKeyEnter);
    }
}

void CIAUniverseSelectorC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RefillButtonNumbers();
}

void CIAUniverseSelectorC::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    if (area.isEmpty()) {
        return;
    }
    // The buffer covers just the area to repaint. The translation below lets the rest of the
    // drawing use widget coordinates, and whatever falls outside the buffer is clipped.
    QPixmap buffer(area.size());
    buffer.fill(Qt::black);
    QPainter painter(&buffer);
    painter.translate(-area.topLeft());
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::white);
    painter.setFont(m_tabFont);
    const QRect whole = rect();
    const int tabs = m_buttonColumns + 5;
    for (int i = 0; i < tabs && i < kTabCount; ++i) {
        const QRect tab = TabRect(i);
        painter.drawPixmap(tab, m_tabPixmap);
        const int label = kUniverse_TabLabel.at(static_cast<std::size_t>(i));
        if (label >= 0) {
            painter.drawText(tab, Qt::AlignCenter, m_tabLabels.at(static_cast<std::size_t>(label)));
        }
    }
    // The frame has no bottom line, and its sides end 3 pixels below the top edge of the tabs. It
    // is drawn after them so that it stays visible there.
    painter.setPen(kUniverse_SelectedColour);
    painter.drawLine(whole.left(), whole.bottom() - kUniverse_FrameGap, whole.left(), whole.top());
    painter.drawLine(whole.left(), whole.top(), whole.right(), whole.top());
    painter.drawLine(whole.right(), whole.bottom() - kUniverse_FrameGap, whole.right(), whole.top());

    // This corrects the member itself rather than a local copy, so later presses are resolved
    // against the universe actually drawn.
    if (m_currentUniverse >= m_universeCount || m_currentUniverse < 0) {
        m_currentUniverse = 0;
    }
    painter.setFont(m_addressFont);
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            const int address =
                (m_currentUniverse * kAddressesPerUniverse) + (kGridColumns * row) + column + 1;
            if (address > m_highestAddress) {
                break;
            }
            const QRect cell(kGridLeft + (kCellWidth * column), kGridTop + (kCellHeight * row), kCellWidth, kCellHeight);
            // Selection is tested first, so an address that is both selected and patched gets the
            // selected colour.
            if (m_selected.count(address) != 0) {
                painter.fillRect(cell, kUniverse_SelectedColour);
            } else if (m_patched.count(address) != 0) {
                painter.fillRect(cell, kUniverse_PatchedColour);
            }
            painter.setPen(Qt::white);
            painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("%1").arg(address));
        }
    }
    // Painting on the buffer has to end before the buffer is drawn onto the widget.
    painter.end();
    QPainter out(this);
    out.drawPixmap(area.topLeft(), buffer);
}

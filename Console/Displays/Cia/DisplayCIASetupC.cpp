/*
 * Switches between three settings pages that are all created up front and stay alive, so changing
 * tabs only changes which one is visible. Tab presses, the manager's sub-page requests and resizes
 * all go through ShowPage, which records the current page and lays out all three. Painting reads
 * that record to choose each tab's image, so a page change outside a resize needs an update() as
 * well.
 */
#include "Console/Displays/Cia/DisplayCIASetupC.h"

#include "Console/Displays/Cia/DisplayCIASecuritySettingsC.h"
#include "Console/Displays/Cia/DisplayCIAShowSettingsC.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int SETUP_SETUP_TEXTS = 26;
constexpr int SETUP_FIRST_TAB_TEXT = 40; // "Show", "Desk", "Security"
constexpr int SETUP_TAB_POINTS = 10;
const QColor SETUP_BACKGROUND(15, 25, 35);
const QColor SETUP_INACTIVE_OUTLINE(120, 110, 130);

} // namespace

DisplayCIASetupC::DisplayCIASetupC(QWidget* parent, DeskSettingsPageServicesC desk,
                                   std::function<void()> runFaderDialog)
    : DisplayC(parent), m_TabActive(QStringLiteral(":/images/cia/ciatabactive.png")),
      m_TabInactive(QStringLiteral(":/images/cia/ciatabinactive.png")),
      m_NoTab(QStringLiteral(":/images/cia/cianotab.png")),
      m_TabFont(QStringLiteral("Arial"), SETUP_TAB_POINTS, QFont::Normal)
{
    m_ShowSettingsPage = new DisplayCIAShowSettingsC(this, std::move(runFaderDialog));
    m_DeskSettingsPage = new DisplayCIADeskSettingsC(this, std::move(desk));
    m_SecuritySettingsPage = new DisplayCIASecuritySettingsC(this);
    // ShowPage dereferences all three page pointers, so this must follow their creation.
    ShowPage0();
    for (int i = 0; i < PAGE_TABS; ++i)
        m_TabTitles.at(std::size_t(i)) = GetText(SETUP_SETUP_TEXTS, SETUP_FIRST_TAB_TEXT + i);
}

// On a page 1000 wide and 500 high, tab 0 starts at x 543, y 463 and tab 2 at x 695. The six tabs
// end one pixel short of the right and bottom edges.
QRect DisplayCIASetupC::TabRect(int index, int width, int height)
{
    return {width - TABS_SPAN + TAB_WIDTH * index, height - TAB_BAND, TAB_WIDTH, TAB_HEIGHT};
}

void DisplayCIASetupC::ShowPage(int page)
{
    m_CurrentPage = page;
    const QRect area(0, 0, width(), std::max(0, height() - PAGE_HEIGHT_LESS));
    const std::array<QWidget*, PAGE_TABS> pages = {m_ShowSettingsPage, m_DeskSettingsPage, m_SecuritySettingsPage};
    for (int i = 0; i < PAGE_TABS; ++i) {
        QWidget* widget = pages.at(std::size_t(i));
        // Hidden pages get the new geometry too, so a later tab change finds them already at the
        // right size.
        widget->setGeometry(area);
        widget->setVisible(i == page);
    }
}

// Indexes outside 0 to 4 are ignored. For 3 and 4 no page matches in ShowPage, so all three are
// hidden and no tab is drawn as active.
void DisplayCIASetupC::SelectSubPage(int index)
{
    if (index >= 0 && index < SUB_PAGES) {
        ShowPage(index);
        update();
    }
}

void DisplayCIASetupC::mousePressEvent(QMouseEvent* event)
{
    DisplayC::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < PAGE_TABS; ++i) {
        // Only the first three tabs are tested, and a press on the current one changes nothing.
        if (TabRect(i, width(), height()).contains(at) && i != m_CurrentPage) {
            ShowPage(i);
            update();
            return;
        }
    }
}

void DisplayCIASetupC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    ShowPage(m_CurrentPage);
}

void DisplayCIASetupC::paintEvent(QPaintEvent* event)
{
    // The buffer covers the whole page, so tab positions need no translation; only the exposed
    // part is copied to the screen at the end.
    QPixmap buffer(size());
    buffer.fill(SETUP_BACKGROUND);
    {
        QPainter painter(&buffer);
        painter.fillRect(event->rect(), SETUP_BACKGROUND);
        painter.setFont(m_TabFont);
        painter.setPen(Qt::white);
        for (int i = 0; i < TABS; ++i) {
            const QRect tab = TabRect(i, width(), height());
            const bool inactive = i < PAGE_TABS && i != m_CurrentPage;
            if (inactive && m_TabInactive.isNull()) {
                // Without its own image an inactive tab is the blank tab
                // with an outline.
                painter.drawPixmap(tab, m_NoTab);
                painter.setPen(SETUP_INACTIVE_OUTLINE);
                // drawRect with a one pixel pen covers one pixel more than the rectangle's size,
                // so it is reduced to keep the outline inside the tab.
                painter.drawRect(tab.adjusted(0, 0, -1, -1));
                painter.setPen(Qt::white);
            } else {
                const QPixmap& image = i >= PAGE_TABS ? m_NoTab : i == m_CurrentPage ? m_TabActive : m_TabInactive;
                painter.drawPixmap(tab, image);
            }
            const QString& title = m_TabTitles.at(std::size_t(i));
            if (!title.isEmpty())
                painter.drawText(tab, Qt::AlignCenter, title);
        }
        // The blank image is stretched over the space left of the tabs. At width 1000 it is 544
        // wide and covers x 0 to 543, overlapping tab 0 by one column. On a page too narrow for
        // the tabs the width is not positive and the strip is left out.
        const int stripWidth = width() - TABS_SPAN + 1;
        if (stripWidth > 0)
            painter.drawPixmap(QRect(0, height() - TAB_BAND, stripWidth, TAB_HEIGHT), m_NoTab);
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), buffer, event->rect());
}

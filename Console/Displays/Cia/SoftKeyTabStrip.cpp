/*
 * Places, draws and presses the soft-key tabs. TabRect alone sets the geometry for both Paint and
 * TabAt, so a hit matches the picture. Labels and key codes are asked of the source on each call;
 * no state is kept here.
 */
#include "Console/Displays/Cia/SoftKeyTabStrip.h"

#include "Console/Displays/Cia/IEffectPagesSourceC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QPainter>
#include <QPixmap>

namespace SoftKeyTabStrip {

QRect TabRect(const QRect& page, int tab)
{
    // For a page of 1000 x 600 at (0, 0), right is 999 and bottom 599: tab 0 starts at (543, 563),
    // and tab 5 covers x 923 to 998.
    return {page.right() - kColumn + (kTabWidth * tab), page.bottom() - kTabHeight, kTabWidth, kTabHeight};
}

int TabAt(const QRect& page, QPoint point)
{
    for (int tab = 0; tab < kTabs; ++tab) {
        // From (x, B - 36) to (x + 75, B - 1), both corners included.
        const QRect rect = TabRect(page, tab);
        if (point.x() >= rect.left() && point.x() <= rect.left() + kTabWidth - 1 && point.y() >= rect.top() &&
            point.y() <= page.bottom() - 1)
            return tab;
    }
    return -1;
}

void Paint(QPainter& painter, const QRect& page, const QPixmap& tabImage, IEffectPagesSourceC& source,
           const QString& lastTab)
{
    for (int tab = 0; tab < kTabs; ++tab) {
        const QRect rect = TabRect(page, tab);
        painter.drawPixmap(rect, tabImage);
        const QString label = source.SoftKeyLabel(tab);
        if (label.isEmpty())
            continue;
        // Reached only when soft key 5 has a label of its own; otherwise lastTab is not drawn
        // either.
        const bool standIn = tab == kTabs - 1 && !lastTab.isEmpty();
        painter.drawText(rect, Qt::AlignCenter, standIn ? lastTab : label);
    }
}

void Press(IEffectPagesSourceC& source, int tab)
{
    const int code = source.SoftKeyCode(tab);
    if (code < 0)
        return;
    source.QueueCommands(CommandItemListC(code, true, 0), kSoftKeyInput, 0);
}

} // namespace SoftKeyTabStrip

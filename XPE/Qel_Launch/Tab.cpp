/*
 * Paints a tab's background, or nothing at all when Graphics finds no texture.
 */
#include "XPE/Qel_Launch/Tab.h"

#include "XPE/Qel_Launch/Graphics.h"

#include <QPainter>

void Tab::paintEvent(QPaintEvent* /*event*/)
{
    const QPixmap* texture = Graphics::Find(Graphics::TEXTURE_TAB_PAGE);
    if (texture == nullptr)
        return;
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), *texture);
    painter.setPen(Qt::white);
    // A 1-pixel outline reaches one pixel past the rectangle's size, so both sides shrink by one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

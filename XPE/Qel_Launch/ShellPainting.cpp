/*
 * Paints the shell's shared looks with textures looked up through Graphics::Find, and centres a
 * widget on the content area. A texture that is not there comes back as null: FaceTexture passes
 * the null on, Tile and PaintFramedLook then draw nothing, and DrawNineSlice takes a reference, so
 * its caller has to check first. No state is kept between calls.
 */
#include "XPE/Qel_Launch/ShellPainting.h"

#include "XPE/Qel_Launch/Graphics.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace ShellPainting {

// QPainter::drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
// height, so an outline on this frame stays inside the widget: 100 x 30 gives 99 x 29.
QRect FaceFrame(const QWidget& widget) { return widget.rect().adjusted(0, 0, -1, -1); }

void DrawNineSlice(QPainter& painter, const QRect& frame, const QPixmap& texture)
{
    const int tw = texture.width();
    const int th = texture.height();
    const int fw = frame.width();
    const int fh = frame.height();
    // Halving both sizes keeps opposite corners from overlapping. A 99 x 29 frame with a 20 x 20
    // texture gives min(49, 14, 10, 10) = 10, which leaves 79 x 9 to stretch between the corners.
    const int c = std::min({fw / 2, fh / 2, tw / 2, th / 2});
    const int mx = tw / 2;
    const int my = th / 2;
    const int left = frame.left();
    const int top = frame.top();
    const int right = left + fw - c;
    const int bottom = top + fh - c;
    const int innerW = fw - 2 * c;
    const int innerH = fh - 2 * c;
    // Corners.
    painter.drawPixmap(left, top, texture, 0, 0, c, c);
    painter.drawPixmap(right, top, texture, tw - c, 0, c, c);
    painter.drawPixmap(left, bottom, texture, 0, th - c, c, c);
    painter.drawPixmap(right, bottom, texture, tw - c, th - c, c, c);
    // Edges from the middle column and row, the centre from the middle pixel.
    if (innerW > 0) {
        painter.drawPixmap(QRect(left + c, top, innerW, c), texture, QRect(mx, 0, 1, c));
        painter.drawPixmap(QRect(left + c, bottom, innerW, c), texture, QRect(mx, th - c, 1, c));
    }
    if (innerH > 0) {
        painter.drawPixmap(QRect(left, top + c, c, innerH), texture, QRect(0, my, c, 1));
        painter.drawPixmap(QRect(right, top + c, c, innerH), texture, QRect(tw - c, my, c, 1));
    }
    if (innerW > 0 && innerH > 0)
        painter.drawPixmap(QRect(left + c, top + c, innerW, innerH), texture, QRect(mx, my, 1, 1));
}

const QPixmap* FaceTexture(bool enabled, bool down)
{
    if (!enabled)
        return Graphics::Find(Graphics::TEXTURE_BUTTON_DISABLED);
    return Graphics::Find(down ? Graphics::TEXTURE_BUTTON_DOWN : Graphics::TEXTURE_BUTTON);
}

void Tile(QPainter& painter, const QRect& area, const QPixmap* texture)
{
    if (texture != nullptr)
        painter.drawTiledPixmap(area, *texture);
}

void DrawFocusFrame(QPainter& painter, const QRect& frame, const QColor& colour)
{
    // The caller gets its own pen and brush back afterwards.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    painter.drawRect(frame);
    painter.restore();
}

} // namespace ShellPainting

void PaintFramedLook(QWidget& widget)
{
    constexpr int border = 6;
    const QPixmap* edge = Graphics::Find(Graphics::TEXTURE_BORDER);
    const QPixmap* panel = Graphics::Find(Graphics::TEXTURE_PANEL);
    if (edge == nullptr || panel == nullptr)
        return;
    QPainter painter(&widget);
    const int w = widget.width();
    const int h = widget.height();
    painter.drawTiledPixmap(QRect(0, 0, w, border), *edge);
    painter.drawTiledPixmap(QRect(0, h - border, w, border), *edge);
    // The side strips leave the corners to the top and bottom strips: in a 200 x 100 widget they
    // are 88 high, and the panel fills 188 x 88.
    painter.drawTiledPixmap(QRect(0, border, border, h - 2 * border), *edge);
    painter.drawTiledPixmap(QRect(w - border, border, border, h - 2 * border), *edge);
    painter.drawTiledPixmap(QRect(border, border, w - 2 * border, h - 2 * border), *panel);
}

void CentreOnContentArea(QWidget& widget)
{
    const QRect& area = Graphics::ContentArea;
    // QRect::right() is left() + width() - 1, so an area 800 wide from 0 has its centre at 399 and
    // a 300 wide widget moves to x = 249.
    const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    widget.move(centre.x() - widget.width() / 2, centre.y() - widget.height() / 2);
}

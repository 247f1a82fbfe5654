#pragma once
// The drawing the shell's widgets share: the nine-slice button face, tiled
// textures and the dotted focus frame. GUI thread.

#include <QColor>
#include <QRect>

class QPainter;
class QPixmap;
class QWidget;

namespace ShellPainting {

// The focus frame's and the framed look's light colour.
inline const QColor FOCUS_COLOUR(181, 183, 186);

// The button face's frame: the widget's rectangle less one pixel at the
// right and bottom.
QRect FaceFrame(const QWidget& widget);

// The texture as nine slices over frame: corners of c x c (c the smallest
// of half the frame's and half the texture's width and height) copied, the
// edges stretched from the texture's middle column and row, the centre from
// its middle pixel.
void DrawNineSlice(QPainter& painter, const QRect& frame, const QPixmap& texture);

// The face texture of a button: disabled, down (pressed, fake-pressed,
// checked, highlighted) or normal; null when it did not load.
const QPixmap* FaceTexture(bool enabled, bool down);

// The texture tiled over the area (nothing when it is null).
void Tile(QPainter& painter, const QRect& area, const QPixmap* texture);

// A dotted rectangle on the frame.
void DrawFocusFrame(QPainter& painter, const QRect& frame, const QColor& colour = FOCUS_COLOUR);

} // namespace ShellPainting

// The framed look of the shell's dialogs: texture 7 in 6-pixel strips along
// the four edges, texture 5 tiled inside; nothing unless both exist.
void PaintFramedLook(QWidget& widget);
// Moves a widget so that it is centred on Graphics::ContentArea.
void CentreOnContentArea(QWidget& widget);

#pragma once

#include "Controls/ControlsTypes.h"

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// One skin image: 1 to 12 equal frames side by side (normal, pressed,
// selected looks ...), four border widths that make each frame a nine-piece
// image, and an optional mask colour. Paints one frame into any rectangle,
// as nine pieces (corners natural, edges and centre stretched) or, when it
// was loaded with per-frame brushes, as a tiled texture.
//
// After a successful Load: 1 <= frame count <= 12, the pixmap width is a
// multiple of the frame count, frame width >= left + right, height >= top +
// bottom, and the brush list is empty or holds one brush per frame.
// Empty (null pixmap) skins draw nothing. GUI thread only.
class SkinPixmapC {
public:
    static constexpr int kMaxFrames = 12;

    SkinPixmapC() = default;
    virtual ~SkinPixmapC();
    SkinPixmapC(const SkinPixmapC&) = delete;
    SkinPixmapC& operator=(const SkinPixmapC&) = delete;

    // Loads the image and sets the geometry. Bad frame count or a negative
    // border: false, nothing changed. Any later failure leaves the skin
    // empty. With SkinScaling::ToSize the image is scaled to left x top and
    // becomes one frame without borders.
    bool Load(const QString& path, int frames, int left, int right, int top, int bottom,
              const QColor& maskColor = Qt::transparent, SkinBrushes brushes = SkinBrushes::None,
              SkinScaling scaling = SkinScaling::Natural);

    void Paint(QPainter* painter, const QRect& rect, int frame,
               SkinPaintArea area = SkinPaintArea::Whole) const;
    // The frame at its natural size centred where the rectangle is larger,
    // shrunk into it where it is smaller.
    void PaintCentered(QPainter* painter, const QRect& rect, int frame) const;

    // Drops the image and the brushes; borders, frame count and mask stay.
    void Clear();

    const QPixmap& Pixmap() const { return m_pixmap; }
    int FrameCount() const { return m_frames; }
    int FrameWidth() const { return m_frames > 0 ? m_pixmap.width() / m_frames : 0; }
    bool IsEmpty() const { return m_pixmap.isNull(); }
    int Left() const { return m_left; }
    int Right() const { return m_right; }
    int Top() const { return m_top; }
    int Bottom() const { return m_bottom; }
    bool HasBrushes() const { return !m_brushes.empty(); }

private:
    void PaintNinePiece(QPainter* painter, const QRect& rect, int frame) const;

    QColor m_maskColor = Qt::transparent;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_frames = 0;
    std::vector<std::unique_ptr<QBrush>> m_brushes;
    QPixmap m_pixmap;
};

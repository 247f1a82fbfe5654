/*
 * Loads a strip of frames into one pixmap and paints a chosen frame into a rectangle. Load checks
 * the geometry, stores the pixmap, applies the mask colour and only then cuts the optional brushes
 * out of the result, so they carry the same transparency. Paint takes the brush route whenever the
 * brush list is filled and otherwise the nine-piece route. PaintCentered only works out a smaller
 * rectangle and hands it to Paint, which checks the frame index for both.
 */
#include "Controls/SkinPixmapC.h"

#include <QBitmap>
#include <QPainter>
#include <QRegion>

SkinPixmapC::~SkinPixmapC()
{
    Clear();
}

void SkinPixmapC::Clear()
{
    m_brushes.clear();
    m_pixmap = QPixmap();
}

bool SkinPixmapC::Load(const QString& path, int frames, int left, int right, int top, int bottom,
                       const QColor& maskColor, SkinBrushes brushes, SkinScaling scaling)
{
    if (frames < 1 || frames > kMaxFrames || left < 0 || right < 0 || top < 0 || bottom < 0) {
        return false;
    }
    // Comes after the argument check, so rejected arguments leave the old image in place, while a
    // failed load below leaves none.
    Clear();
    m_maskColor = maskColor;

    if (scaling == SkinScaling::ToSize) {
        QPixmap image;
        if (!image.load(path)) {
            Clear();
            return false;
        }
        // In this mode left and top are the wanted width and height, not borders, which is why the
        // borders are zeroed below.
        m_pixmap = image.scaled(left, top, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_frames = 1;
        m_left = m_right = m_top = m_bottom = 0;
    } else {
        // A 120-pixel image with 4 frames gives 30 columns per frame, so left + right may be at
        // most 30. A width of 121 is refused.
        if (!m_pixmap.load(path) || m_pixmap.width() % frames != 0 ||
            m_pixmap.width() / frames < left + right || m_pixmap.height() < top + bottom) {
            Clear();
            return false;
        }
        m_frames = frames;
        m_left = left;
        m_right = right;
        m_top = top;
        m_bottom = bottom;
    }

    // Transparent means no mask. Opaque black still works as a mask colour, because QColor's
    // comparison includes alpha.
    if (m_maskColor != QColor(Qt::transparent)) {
        m_pixmap.setMask(m_pixmap.createMaskFromColor(m_maskColor));
    }
    if (brushes == SkinBrushes::PerFrame) {
        const int frameWidth = FrameWidth();
        for (int i = 0; i < m_frames; ++i) {
            m_brushes.push_back(std::make_unique<QBrush>(
                m_pixmap.copy(i * frameWidth, 0, frameWidth, m_pixmap.height())));
        }
    }
    return true;
}

void SkinPixmapC::Paint(QPainter* painter, const QRect& rect, int frame, SkinPaintArea area) const
{
    if (m_pixmap.isNull() || frame < 0 || frame >= m_frames) {
        return;
    }
    if (!m_brushes.empty()) {
        // A texture brush tiles from the painter's brush origin, not from the corner of rect.
        const QBrush& brush = *m_brushes[static_cast<size_t>(frame)];
        if (area == SkinPaintArea::Whole) {
            painter->fillRect(rect, brush);
        } else {
            // Subtracting the rectangle shrunk by 1 on each side leaves a one-pixel ring to fill.
            // Clipping is off on return, so callers must set a clip of their own again.
            painter->setClipRegion(QRegion(rect).subtracted(QRegion(rect.adjusted(1, 1, -1, -1))));
            painter->fillRect(rect, brush);
            painter->setClipping(false);
        }
        return;
    }
    PaintNinePiece(painter, rect, frame);
}

void SkinPixmapC::PaintNinePiece(QPainter* painter, const QRect& rect, int frame) const
{
    const int L = m_left, R = m_right, T = m_top, B = m_bottom;
    const int FW = FrameWidth();
    const int H = m_pixmap.height();
    const int SX = frame * FW;
    const bool anyBorder = L != 0 || R != 0 || T != 0 || B != 0;
    // Corners are never shrunk, so a rectangle too small for both borders gets nothing.
    if (anyBorder && (rect.width() < L + R || rect.height() < T + B)) {
        return;
    }
    if (!anyBorder) {
        painter->drawPixmap(rect, m_pixmap, QRect(SX, 0, FW, H));
        return;
    }
    const int X1 = rect.left(), Y1 = rect.top(), X2 = rect.right(), Y2 = rect.bottom();
    // All corners are inclusive. A zero border gives a right edge one less than the left, which
    // makes the rectangle empty and skips the piece.
    auto piece = [&](int tx1, int ty1, int tx2, int ty2, int sx1, int sy1, int sx2, int sy2) {
        const QRect target(QPoint(tx1, ty1), QPoint(tx2, ty2));
        const QRect source(QPoint(sx1, sy1), QPoint(sx2, sy2));
        if (target.isEmpty() || source.isEmpty()) {
            return;
        }
        painter->drawPixmap(target, m_pixmap, source);
    };
    // With 30-column frames and borders of 4, frame 2 starts at SX = 60. Its corners take columns
    // 60 to 63 and 86 to 89, its middle 64 to 85.
    piece(X1, Y1, X1 + L - 1, Y1 + T - 1, SX, 0, SX + L - 1, T - 1);
    piece(X2 - R + 1, Y1, X2, Y1 + T - 1, SX + FW - R, 0, SX + FW - 1, T - 1);
    piece(X1, Y2 - B + 1, X1 + L - 1, Y2, SX, H - B, SX + L - 1, H - 1);
    piece(X2 - R + 1, Y2 - B + 1, X2, Y2, SX + FW - R, H - B, SX + FW - 1, H - 1);
    piece(X1 + L, Y1, X2 - R, Y1 + T - 1, SX + L, 0, SX + FW - R - 1, T - 1);
    piece(X1 + L, Y2 - B + 1, X2 - R, Y2, SX + L, H - B, SX + FW - R - 1, H - 1);
    piece(X1, Y1 + T, X1 + L - 1, Y2 - B, SX, T, SX + L - 1, H - B - 1);
    piece(X2 - R + 1, Y1 + T, X2, Y2 - B, SX + FW - R, T, SX + FW - 1, H - B - 1);
    piece(X1 + L, Y1 + T, X2 - R, Y2 - B, SX + L, T, SX + FW - R - 1, H - B - 1);
}

void SkinPixmapC::PaintCentered(QPainter* painter, const QRect& rect, int frame) const
{
    if (m_pixmap.isNull()) {
        return;
    }
    QRect target = rect;
    const int FW = FrameWidth();
    if (target.width() > FW) {
        // Move before resizing, as the offset needs the old width: 100 columns and a 30-column
        // frame give an offset of 35.
        target.moveLeft(target.left() + (target.width() - FW) / 2);
        target.setWidth(FW);
    }
    if (target.height() > m_pixmap.height()) {
        target.moveTop(target.top() + (target.height() - m_pixmap.height()) / 2);
        target.setHeight(m_pixmap.height());
    }
    Paint(painter, target, frame, SkinPaintArea::Whole);
}

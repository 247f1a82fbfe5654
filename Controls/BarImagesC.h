#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;

#include <array>
#include <memory>

// The pill-bar images the fader strips and the timeline draw their cue bars
// from (":/images/timeline/"): left and right ends in three shapes and
// three colours, and the connector of linked blocks. One set is shared by
// every holder: the first Acquire() loads it, and it is freed when the last
// holder lets go. A file that fails to load is a null pixmap, which draws
// nothing. GUI thread only.
class BarImagesC {
public:
    enum class Color { Current, Complete, Inactive };
    enum class Side { Left, Right };
    enum class Shape { Normal, Follow, Hang };
    // Column of every left end that is a clean cross-section of the body.
    static constexpr int kBodyColumn = 48;

    static std::shared_ptr<const BarImagesC> Acquire();
    static bool IsLoaded();

    const QPixmap& End(Color color, Side side, Shape shape) const;
    const QPixmap& Connector() const { return m_connector; }
    // A block: the two ends scaled into their rectangles and, between
    // them, the body stretched from a one-pixel cross-section of the
    // colour's left end. Empty rectangles are left out.
    void PaintBlock(QPainter& painter, Color color, Shape leftShape, Shape rightShape, const QRect& leftEnd,
                    const QRect& body, const QRect& rightEnd) const;
    static Shape ShapeOfLink(int linkType); // 1 follow, 2 hang, else normal

    BarImagesC(); // loads; use Acquire()

private:
    static constexpr int kColors = 3;
    static constexpr int kSides = 2;
    static constexpr int kShapes = 3;
    std::array<QPixmap, kColors * kSides * kShapes> m_ends;
    QPixmap m_connector;
};

/*
 * Loads the end images for each colour, side and shape plus the connector, and paints bars from
 * them. Holders get the set through Acquire(), which reuses a living one or loads a new one. The
 * load order in the constructor and the index formula in End() must agree, as nothing else ties an
 * image to its enum values.
 */
#include "Controls/BarImagesC.h"

#include "Controls/ControlsResources.h"

#include <QPainter>
#include <QString>

namespace {
// The one shared set; it lives while some holder keeps it.
std::weak_ptr<const BarImagesC>& SharedSet()
{
    // Weak, so this static does not itself keep the pixmaps alive.
    static std::weak_ptr<const BarImagesC> set;
    return set;
}
} // namespace

BarImagesC::BarImagesC()
{
    // Must come before the loads, whose ":/" paths exist only once the resources are registered.
    InitControlsResources();
    const char* colors[] = {"current", "complete", "inactive"};
    const char* sides[] = {"l", "r"};
    const char* shapes[] = {"normal", "follow", "hang"};
    size_t index = 0;
    for (const char* color : colors) {
        for (const char* side : sides) {
            for (const char* shape : shapes) {
                m_ends[index++].load(QString(":/images/timeline/%1%2%3.png").arg(color, side, shape));
            }
        }
    }
    m_connector.load(":/images/timeline/connector.png");
}

std::shared_ptr<const BarImagesC> BarImagesC::Acquire()
{
    std::shared_ptr<const BarImagesC> set = SharedSet().lock();
    if (set == nullptr) {
        set = std::make_shared<const BarImagesC>();
        SharedSet() = set;
    }
    return set;
}

bool BarImagesC::IsLoaded()
{
    return !SharedSet().expired();
}

const QPixmap& BarImagesC::End(Color color, Side side, Shape shape) const
{
    // Complete, Right, Hang gives (1 * 2 + 1) * 3 + 2 = 11, the slot loaded from
    // "completerhang.png".
    const size_t index = (static_cast<size_t>(color) * kSides + static_cast<size_t>(side)) * kShapes +
                         static_cast<size_t>(shape);
    return m_ends[index];
}

void BarImagesC::PaintBlock(QPainter& painter, Color color, Shape leftShape, Shape rightShape, const QRect& leftEnd,
                            const QRect& body, const QRect& rightEnd) const
{
    // The body is cut from the Normal left end whatever leftShape is, because kBodyColumn is taken
    // from this image.
    const QPixmap& section = End(color, Side::Left, Shape::Normal);
    if (!leftEnd.isEmpty()) {
        painter.drawPixmap(leftEnd, End(color, Side::Left, leftShape));
    }
    if (!body.isEmpty() && !section.isNull()) {
        painter.drawPixmap(body, section, QRect(kBodyColumn, 0, 1, section.height()));
    }
    if (!rightEnd.isEmpty()) {
        painter.drawPixmap(rightEnd, End(color, Side::Right, rightShape));
    }
}

BarImagesC::Shape BarImagesC::ShapeOfLink(int linkType)
{
    switch (linkType) {
    case 1: return Shape::Follow;
    case 2: return Shape::Hang;
    default: return Shape::Normal;
    }
}

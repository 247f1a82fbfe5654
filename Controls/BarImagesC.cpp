#include "Controls/BarImagesC.h"

#include "Controls/ControlsResources.h"

#include <QString>

namespace {
// The one shared set; it lives while some holder keeps it.
std::weak_ptr<const BarImagesC>& SharedSet()
{
    static std::weak_ptr<const BarImagesC> set;
    return set;
}
} // namespace

BarImagesC::BarImagesC()
{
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
    const size_t index = (static_cast<size_t>(color) * kSides + static_cast<size_t>(side)) * kShapes +
                         static_cast<size_t>(shape);
    return m_ends[index];
}

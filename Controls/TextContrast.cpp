#include "Controls/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace TextContrast {

namespace {

// The offset of the ratio that keeps black readable against black.
constexpr double kFlare = 0.05;
// The luminance below which a ground counts as dark: black and white text
// read equally well on it.
constexpr double kDarkGround = 0.179;
// The blend is searched in this many steps from the text to white or black.
constexpr int kBlendSteps = 64;

double Channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QColor Blend(const QColor& from, const QColor& to, double amount)
{
    auto mix = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()), from.alpha()};
}

} // namespace

double Luminance(const QColor& colour)
{
    return 0.2126 * Channel(colour.red()) + 0.7152 * Channel(colour.green()) + 0.0722 * Channel(colour.blue());
}

double Ratio(const QColor& first, const QColor& second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + kFlare) / (std::min(a, b) + kFlare);
}

QColor ReadableOn(const QColor& text, const QColor& ground)
{
    if (!text.isValid() || text.alpha() == 0 || Ratio(text, ground) >= kMinimumRatio)
        return text;
    const QColor target = Luminance(ground) < kDarkGround ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step < kBlendSteps; ++step) {
        const QColor blended = Blend(text, target, static_cast<double>(step) / kBlendSteps);
        if (Ratio(blended, ground) >= kMinimumRatio)
            return blended;
    }
    QColor end = target;
    end.setAlpha(text.alpha());
    return end;
}

} // namespace TextContrast

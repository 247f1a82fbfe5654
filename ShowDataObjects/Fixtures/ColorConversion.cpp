/*
 * Converts colours between hue/saturation/value, byte triples and u'v' chromaticity, with or
 * without a fixture's measured table. The chromaticity functions start from the u'v' of a white
 * spectrum and treat a colour as a ray from that point, so saturation is a share of the distance
 * to the hue circle. HsvToDevice chains them: hue and saturation to u'v', clamp into the gamut,
 * table match, then scaling by value; DeviceToHsv runs the other way through the measured grid.
 * Nothing is kept between calls, and in the cyan, magenta, yellow triples 0 is full light and 255
 * is none.
 */
#include "ShowDataObjects/Fixtures/ColorConversion.h"

#include <algorithm>
#include <cmath>

#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"
#include "ShowDataObjects/Fixtures/HueCircleC.h"

namespace {

// Truncates towards zero into 0..255 (NaN gives 0).
std::uint8_t ToByte(double x)
{
    // The negated test also catches NaN, which fails every comparison; converting NaN to a byte
    // would be undefined.
    if (!(x > 0.0))
        return 0;
    if (x >= 255.0)
        return 255;
    return static_cast<std::uint8_t>(x);
}

double Clamp01(double x)
{
    // NaN ends here as 0, so a value that is not a number scales a colour to black.
    if (!(x > 0.0))
        return 0.0;
    return x > 1.0 ? 1.0 : x;
}

// The two-dimensional cross product: 0 when the vectors are parallel, which ClampToGamut uses to
// skip edges the ray cannot cross.
double Cross(double au, double av, double bu, double bv)
{
    return au * bv - av * bu;
}

} // namespace

ColorTriple ScaleCmyByValue(const ColorTriple& cmy, double value)
{
    const double v = Clamp01(value);
    ColorTriple out;
    // Each component moves towards 255, which is black: 55 at value 0.5 becomes 255 - 200 * 0.5 =
    // 155, while value 1 leaves it unchanged.
    for (int i = 0; i < 3; ++i)
        out.v[i] = ToByte(255.0 - (255.0 - cmy.v[i]) * v);
    return out;
}

ColorTriple HsvToCmy(const ColorHsv& hsv)
{
    // A non-finite hue is taken as 0; fmod keeps the sign, so a negative hue needs the added turn
    // below.
    double h = std::isfinite(hsv.hue) ? std::fmod(hsv.hue / 360.0, 1.0) : 0.0;
    if (h < 0.0)
        h += 1.0;
    const double s6 = 6.0 * h;
    int k = static_cast<int>(std::floor(s6));
    // A tiny negative hue plus 1.0 can round to exactly 1.0 and give sector 6; held in sector 5
    // with f = 255 it yields the same red as hue 0.
    if (k > 5)
        k = 5;
    // f rises and nf falls across the sector. Hue 90 gives s6 = 1.5, k = 1 and f = 127, so the
    // full colour is (127, 0, 255).
    const std::uint8_t f = ToByte((s6 - k) * 255.0);
    const std::uint8_t nf = static_cast<std::uint8_t>(255 - f);
    ColorTriple cmy;
    switch (k) {
    case 0: cmy = MakeTriple(0, nf, 255); break;
    case 1: cmy = MakeTriple(f, 0, 255); break;
    case 2: cmy = MakeTriple(255, 0, nf); break;
    case 3: cmy = MakeTriple(255, f, 0); break;
    case 4: cmy = MakeTriple(nf, 255, 0); break;
    default: cmy = MakeTriple(0, 255, f); break;
    }
    // Saturation pulls the components towards 0 (white) and must come before the value step, which
    // pulls them towards 255 (black).
    const double s = Clamp01(hsv.saturation);
    for (int i = 0; i < 3; ++i)
        cmy.v[i] = ToByte(cmy.v[i] * s);
    return ScaleCmyByValue(cmy, hsv.value);
}

ColorHsv CmyToHsv(const ColorTriple& cmy)
{
    ColorHsv hsv;
    const int r = 255 - cmy.v[0];
    const int g = 255 - cmy.v[1];
    const int b = 255 - cmy.v[2];
    const int m = std::max({r, g, b});
    // Black has no hue or saturation, and going on would divide by a value of 0.
    if (m == 0)
        return hsv;
    hsv.value = m / 255.0;
    // Dividing by the value brings the colour back to full brightness, so saturation and hue are
    // read independently of how dark it is.
    const int rn = 255 - static_cast<int>(r / hsv.value);
    const int gn = 255 - static_cast<int>(g / hsv.value);
    const int bn = 255 - static_cast<int>(b / hsv.value);
    const int n = std::max({rn, gn, bn});
    hsv.saturation = n / 255.0;
    // Without any remaining component the colour is neutral; this exit also keeps the divisions by
    // n from meeting 0.
    if (n == 0)
        return hsv;
    const double R = static_cast<double>(rn) / n;
    const double G = static_cast<double>(gn) / n;
    const double B = static_cast<double>(bn) / n;
    // The smallest component names the dominant primary and the order of the other two picks the
    // half around it. (0, 128, 255) has G = 0.502, so the hue is about 29.9 degrees.
    if (rn <= gn && rn <= bn)
        hsv.hue = gn < bn ? (1.0 - G) * 60.0 : (B + 5.0) * 60.0;
    else if (gn < bn)
        hsv.hue = rn < bn ? (R + 1.0) * 60.0 : (3.0 - B) * 60.0;
    else
        hsv.hue = rn < gn ? (5.0 - R) * 60.0 : (G + 3.0) * 60.0;
    return hsv;
}

void HsvToRgb(double hue, double saturation, double value, double& red, double& green, double& blue)
{
    const double v = value;
    const double s = saturation;
    if (s == 0.0) {
        red = green = blue = v;
        return;
    }
    const double a = hue / 60.0;
    const double k = std::floor(a);
    const double f = a - k;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    // A hue of 360 gives k = 6 and f = 0, which is red again. The hue is not wrapped here, so
    // callers pass 0 to 360; other sectors fall to the last branch.
    if (k == 0.0 || k == 6.0) {
        red = v, green = t, blue = p;
    } else if (k == 1.0) {
        red = q, green = v, blue = p;
    } else if (k == 2.0) {
        red = p, green = v, blue = t;
    } else if (k == 3.0) {
        red = p, green = q, blue = v;
    } else if (k == 4.0) {
        red = t, green = p, blue = v;
    } else {
        red = v, green = p, blue = q;
    }
}

void RgbToHsv(double red, double green, double blue, double& hue, double& saturation, double& value)
{
    hue = saturation = value = 0.0;
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue))
        return;
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    value = max;
    // Grey and black leave with hue and saturation still 0, before either division could meet a
    // zero.
    if (max == 0.0 || max == min)
        return;
    const double d = max - min;
    saturation = d / max;
    if (red == max)
        hue = 60.0 * ((green - blue) / d);
    else if (green == max)
        hue = 60.0 * (2.0 + (blue - red) / d);
    else
        hue = 60.0 * (4.0 + (red - green) / d);
    // Red as the maximum with more blue than green gives a negative hue: (1, 0, 0.5) yields -30,
    // which becomes 330.
    if (hue < 0.0 || hue >= 360.0) {
        hue = std::fmod(hue, 360.0);
        if (hue < 0.0)
            hue += 360.0;
        // Adding 360 to a tiny negative hue can round to 360 itself, which would break the
        // half-open range.
        if (hue >= 360.0)
            hue -= 360.0;
    }
}

ColorHsv FilterToHueSat(const ColorSpectrum& filter, const ColorSpectrum& source)
{
    ColorSpectrum product;
    MultiplySpectra(filter, source, product);
    ColorHsv hsv;
    // The result is not tested: on failure hsv simply stays as it was built.
    UvToHueSat(SpectrumToUv(product), source, hsv);
    hsv.value = 1.0;
    return hsv;
}

bool HueSatToUv(const ColorHsv& hsv, const ColorSpectrum& white, ColorUv& uv)
{
    ColorUv boundary;
    if (!HueCircleC::Instance().BoundaryAtHue(hsv.hue, boundary))
        return false;
    const ColorUv w = SpectrumToUv(white);
    uv.u = w.u + (boundary.u - w.u) * hsv.saturation;
    uv.v = w.v + (boundary.v - w.v) * hsv.saturation;
    return true;
}

bool UvToHueSat(const ColorUv& uv, const ColorSpectrum& white, ColorHsv& hsv)
{
    const ColorUv w = SpectrumToUv(white);
    double hue = 0.0;
    ColorUv boundary;
    if (!HueCircleC::Instance().BoundaryTowards(w, uv, hue, boundary))
        return false;
    const double edge = std::hypot(boundary.u - w.u, boundary.v - w.v);
    // Also rejects a NaN distance. The saturation below is not limited, so a point beyond the
    // boundary gets more than 1.
    if (!(edge > 0.0))
        return false;
    hsv.hue = hue;
    hsv.saturation = std::hypot(uv.u - w.u, uv.v - w.v) / edge;
    hsv.value = 1.0;
    return true;
}

bool ClampToGamut(const ColorSpectrum& white, const std::vector<ColorUv>& gamut, ColorUv& uv)
{
    if (gamut.empty())
        return true;
    const ColorUv w = SpectrumToUv(white);
    const double du = uv.u - w.u;
    const double dv = uv.v - w.v;
    // With no direction from white there is no ray to follow, and a point that is not finite is
    // left as it came.
    if (!std::isfinite(du) || !std::isfinite(dv) || (du == 0.0 && dv == 0.0))
        return true;
    // The nearest crossing of the ray w + s d (s > 0) with an edge.
    double nearest = -1.0;
    const size_t count = gamut.size();
    for (size_t i = 0; i < count; ++i) {
        const ColorUv& a = gamut[i];
        // The modulo closes the polygon by joining the last corner to the first.
        const ColorUv& b = gamut[(i + 1) % count];
        const double eu = b.u - a.u;
        const double ev = b.v - a.v;
        const double denominator = Cross(du, dv, eu, ev);
        if (denominator == 0.0 || !std::isfinite(denominator))
            continue;
        const double wu = a.u - w.u;
        const double wv = a.v - w.v;
        // s measures along the ray, with 1 at the point itself; t is the position on the edge from
        // a to b. Crossings behind white or off the edge are dropped below.
        const double s = Cross(wu, wv, eu, ev) / denominator;
        const double t = Cross(wu, wv, du, dv) / denominator;
        if (!(s > 0.0) || !(t >= 0.0 && t <= 1.0))
            continue;
        if (nearest < 0.0 || s < nearest)
            nearest = s;
    }
    if (nearest < 0.0)
        return true;
    // The point's distance over the edge's.
    const double g = 1.0 / nearest;
    if (g <= 1.0)
        return true;
    // A crossing at s = 0.5 gives g = 2, so the point moves to just under half its distance from
    // white. The small extra factor keeps rounding from leaving it outside.
    uv.u = w.u + du / (g * 1.00001);
    uv.v = w.v + dv / (g * 1.00001);
    return false;
}

ColorTriple HsvToDevice(const ColorHsv& hsv, const ColorSpectrum& white, const ColorTableMatchDataC* table,
                        ColorHsv& achieved)
{
    if (table == nullptr) {
        achieved = hsv;
        return HsvToCmy(hsv);
    }
    // Starting from white means that a hue without a boundary point ends as white, since
    // HueSatToUv then leaves uv alone.
    ColorUv uv = SpectrumToUv(white);
    HueSatToUv(hsv, white, uv);
    achieved = hsv;
    // Hue and saturation are recomputed only when the clamp moved the point; otherwise the request
    // counts as achieved.
    if (!ClampToGamut(white, table->GetGamut(), uv)) {
        ColorHsv reached = hsv;
        if (UvToHueSat(uv, white, reached)) {
            achieved.hue = reached.hue;
            achieved.saturation = reached.saturation;
        }
    }
    achieved.value = hsv.value;
    ColorTriple cmy;
    table->FindClosest(uv, cmy);
    // The table is matched by chromaticity alone, so brightness is applied afterwards.
    return ScaleCmyByValue(cmy, hsv.value);
}

ColorTriple HueSatToDevice(const ColorHsv& hsv, const ColorSpectrum& white, const ColorTableMatchDataC* table)
{
    ColorHsv achieved;
    return HsvToDevice(hsv, white, table, achieved);
}

ColorHsv DeviceToHsv(const ColorTriple& cmy, const ColorSpectrum& white, const ColorTableMatchDataC* table)
{
    if (table == nullptr)
        return CmyToHsv(cmy);
    ColorHsv hsv;
    const std::uint8_t smallest = std::min({cmy.v[0], cmy.v[1], cmy.v[2]});
    // The component nearest to full light sets the value: (51, 255, 255) gives 204 / 255 = 0.8.
    const double value = (255 - smallest) / 255.0;
    ColorUv uv;
    if (table->LookupRgb(cmy, uv)) {
        ClampToGamut(white, table->GetGamut(), uv);
        UvToHueSat(uv, white, hsv);
    }
    // Set last, because UvToHueSat writes a value of 1.
    hsv.value = value;
    return hsv;
}

std::uint8_t LerpByte(std::uint8_t x, std::uint8_t y, double t)
{
    if (t <= 0.0 || std::isnan(t))
        return x;
    if (t >= 1.0)
        return y;
    return ToByte((1.0 - t) * x + t * y);
}

ColorTriple InterpolateCmy(const ColorTriple& a, const ColorTriple& b, double t)
{
    // Components that reach the mark (0, else 255) on the way from a to b and
    // those that leave it; when both kinds exist, the reaching ones move
    // first, so that one component stays at the mark throughout.
    for (const int mark : {0, 255}) {
        // Mark 0 is tried first, so it wins when both marks would need two stages.
        bool reaching[3] = {false, false, false};
        bool leaving[3] = {false, false, false};
        int reachChange = 0;
        int leaveChange = 0;
        bool anyReach = false;
        bool anyLeave = false;
        for (int i = 0; i < 3; ++i) {
            const int change = std::abs(static_cast<int>(a.v[i]) - static_cast<int>(b.v[i]));
            if (b.v[i] == mark && a.v[i] != mark) {
                reaching[i] = anyReach = true;
                reachChange = std::max(reachChange, change);
            } else if (a.v[i] == mark && b.v[i] != mark) {
                leaving[i] = anyLeave = true;
                leaveChange = std::max(leaveChange, change);
            }
        }
        if (!anyReach || !anyLeave)
            continue;
        // The stages share the time by their largest change. From (0, 100, 50) to (100, 0, 50) h
        // is 0.5: at t = 0.25 the result is (0, 50, 50), at 0.75 it is (50, 0, 50). Both changes
        // are at least 1, so h lies strictly between 0 and 1 and neither division below meets 0.
        const double h = static_cast<double>(reachChange) / (reachChange + leaveChange);
        ColorTriple out;
        for (int i = 0; i < 3; ++i) {
            if (t <= h) {
                if (reaching[i])
                    out.v[i] = LerpByte(a.v[i], b.v[i], t / h);
                else if (leaving[i])
                    out.v[i] = a.v[i];
                else
                    out.v[i] = LerpByte(a.v[i], b.v[i], t);
            } else {
                if (reaching[i])
                    out.v[i] = b.v[i];
                else if (leaving[i])
                    out.v[i] = LerpByte(a.v[i], b.v[i], (t - h) / (1.0 - h));
                else
                    out.v[i] = LerpByte(a.v[i], b.v[i], t);
            }
        }
        return out;
    }
    ColorTriple out;
    for (int i = 0; i < 3; ++i)
        out.v[i] = LerpByte(a.v[i], b.v[i], t);
    return out;
}

std::array<ColorHsv, 360> ReachableHueSat(const ColorTableMatchDataC& table, const ColorSpectrum& white)
{
    std::array<ColorHsv, 360> reached;
    for (int hue = 0; hue < 360; ++hue) {
        ColorHsv full;
        full.hue = hue;
        full.saturation = 1.0;
        full.value = 1.0;
        // Starting from the full colour keeps the requested hue and saturation 1 where a
        // conversion fails.
        ColorHsv result = full;
        ColorUv uv;
        if (HueSatToUv(full, white, uv)) {
            ClampToGamut(white, table.GetGamut(), uv);
            UvToHueSat(uv, white, result);
        }
        result.value = 1.0;
        reached[hue] = result;
    }
    return reached;
}

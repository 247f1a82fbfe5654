/*
 * Builds a hue-labelled polygon in u'v' and looks up points on it in two ways. The constructor
 * places the vertices, pins the anchor hues and spreads the hues between them by path length, in
 * that order, since each step reads the one before. BoundaryAtHue then searches by hue and
 * BoundaryTowards by the angle around a given white, and both interpolate within the segment
 * found. Instance hands out the one shared circle, which is const.
 */
#include "ShowDataObjects/Fixtures/HueCircleC.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int FIRST_SPECTRAL = 1;
constexpr int LAST_SPECTRAL = 76; // 400 nm
constexpr int PURPLE = 77;
constexpr double PURPLE_FRACTION = 0.25;

struct Anchor {
    int vertex;
    double hue;
};
// Must stay in rising vertex and hue order, because the constructor fills the gaps between
// neighbouring entries.
constexpr Anchor ANCHORS[] = {{1, 0.0}, {32, 60.0}, {47, 120.0}, {55, 180.0}, {76, 240.0}, {77, 300.0}};

double Distance(double u0, double v0, double u1, double v1)
{
    return std::hypot(u1 - u0, v1 - v0);
}

// Angle of (du, dv) in degrees, 0 to 360.
double AngleOf(double du, double dv)
{
    double angle = std::atan2(dv, du) * 180.0 / std::numbers::pi;
    if (angle < 0.0)
        angle += 360.0;
    return angle;
}

// d wrapped into (-180, 180].
double WrapHalf(double d)
{
    while (d > 180.0)
        d -= 360.0;
    while (d <= -180.0)
        d += 360.0;
    return d;
}

// Accepts the bounds in either order, as the angle can fall along a segment as well as rise.
bool Within(double x, double a, double b)
{
    return a <= b ? (a <= x && x <= b) : (b <= x && x <= a);
}

} // namespace

const HueCircleC& HueCircleC::Instance()
{
    static const HueCircleC circle;
    return circle;
}

HueCircleC::HueCircleC()
{
    // Vertex k (1..76) is the wavelength 700 - 4 (k - 1) nm, sample 81 - k.
    for (int k = FIRST_SPECTRAL; k <= LAST_SPECTRAL; ++k) {
        // Vertex 1 reads sample 80 (700 nm) and vertex 76 reads sample 5 (400 nm).
        const int sample = 81 - k;
        const double x = ColorMatchingWeights::X[sample];
        const double y = ColorMatchingWeights::Y[sample];
        const double z = ColorMatchingWeights::Z[sample];
        // The CIE 1976 denominator; u' is 4X and v' is 9Y over it.
        const double denominator = x + 15.0 * y + 3.0 * z;
        m_vertices[k].u = 4.0 * x / denominator;
        m_vertices[k].v = 9.0 * y / denominator;
    }
    const Vertex& blueEnd = m_vertices[LAST_SPECTRAL];
    const Vertex& redEnd = m_vertices[FIRST_SPECTRAL];
    m_vertices[PURPLE].u = blueEnd.u + PURPLE_FRACTION * (redEnd.u - blueEnd.u);
    m_vertices[PURPLE].v = blueEnd.v + PURPLE_FRACTION * (redEnd.v - blueEnd.v);
    m_vertices[0].u = m_vertices[PURPLE].u;
    m_vertices[0].v = m_vertices[PURPLE].v;

    for (const Anchor& anchor : ANCHORS)
        m_vertices[anchor.vertex].hue = anchor.hue;
    // 300 - 360 = -60, so hue rises without a jump from vertex 0 to vertex 77.
    m_vertices[0].hue = m_vertices[PURPLE].hue - 360.0;

    // Between neighbouring anchors, hue in proportion to the path length.
    for (size_t a = 0; a + 1 < sizeof ANCHORS / sizeof ANCHORS[0]; ++a) {
        const Anchor from = ANCHORS[a];
        const Anchor to = ANCHORS[a + 1];
        double total = 0.0;
        for (int k = from.vertex; k < to.vertex; ++k)
            total += Distance(m_vertices[k].u, m_vertices[k].v, m_vertices[k + 1].u, m_vertices[k + 1].v);
        double walked = 0.0;
        // Only the vertices strictly between two anchors are set. Halfway along the path from
        // vertex 32 (60) to 47 (120) the hue is 90.
        for (int k = from.vertex + 1; k < to.vertex; ++k) {
            walked += Distance(m_vertices[k - 1].u, m_vertices[k - 1].v, m_vertices[k].u, m_vertices[k].v);
            const double fraction = total > 0.0 ? walked / total : 0.0;
            m_vertices[k].hue = from.hue + fraction * (to.hue - from.hue);
        }
    }
}

bool HueCircleC::BoundaryAtHue(double hue, ColorUv& boundary) const
{
    if (!std::isfinite(hue))
        return false;
    double h = std::fmod(hue, 360.0);
    if (h < 0.0)
        h += 360.0;
    // Vertex hues run from -60 to 300, so a hue above 300 is found only by the second candidate:
    // 330 becomes -30, halfway along segment 0-1.
    for (const double candidate : {h, h - 360.0}) {
        for (int i = 0; i + 1 < VERTEX_COUNT; ++i) {
            const Vertex& a = m_vertices[i];
            const Vertex& b = m_vertices[i + 1];
            if (!(a.hue <= candidate && candidate <= b.hue))
                continue;
            const double span = b.hue - a.hue;
            // Two vertices with the same hue would divide by zero; the first of them is taken
            // instead.
            const double t = span > 0.0 ? (candidate - a.hue) / span : 0.0;
            boundary.u = a.u + t * (b.u - a.u);
            boundary.v = a.v + t * (b.v - a.v);
            return true;
        }
    }
    return false;
}

bool HueCircleC::BoundaryTowards(const ColorUv& white, const ColorUv& point, double& hue, ColorUv& boundary) const
{
    const double du = point.u - white.u;
    const double dv = point.v - white.v;
    if (!std::isfinite(du) || !std::isfinite(dv) || !std::isfinite(white.u) || !std::isfinite(white.v))
        return false;
    if (du == 0.0 && dv == 0.0)
        return false;

    // Vertex angles around white relative to vertex 1, unwrapped along the
    // polygon so that they rise through one turn.
    double angles[VERTEX_COUNT];
    const double base = AngleOf(m_vertices[1].u - white.u, m_vertices[1].v - white.v);
    double previous = base;
    angles[1] = 0.0;
    for (int k = 2; k < VERTEX_COUNT; ++k) {
        const double raw = AngleOf(m_vertices[k].u - white.u, m_vertices[k].v - white.v);
        // Adding the wrapped step avoids the jump at 360: from 350 to 10 degrees the raw
        // difference is -340, and the step is +20.
        angles[k] = angles[k - 1] + WrapHalf(raw - previous);
        previous = raw;
    }
    // Vertex 0 is the same point as vertex 77, one turn earlier.
    angles[0] = angles[PURPLE] - 360.0;

    double relative = AngleOf(du, dv) - base;
    relative = std::fmod(relative, 360.0);
    if (relative < 0.0)
        relative += 360.0;

    for (int i = 0; i + 1 < VERTEX_COUNT; ++i) {
        const double a0 = angles[i];
        const double a1 = angles[i + 1];
        // The unwrapped angles can lie outside 0 to 360, so the direction is also tried one turn
        // down and up: 330 matches segment 0-1 as -30. The first match wins.
        if (!Within(relative, a0, a1) && !Within(relative - 360.0, a0, a1) && !Within(relative + 360.0, a0, a1))
            continue;
        const Vertex& a = m_vertices[i];
        const Vertex& b = m_vertices[i + 1];
        const double eu = b.u - a.u;
        const double ev = b.v - a.v;
        // Solves a + t * e = white + s * d for t with cross products; zero means that the ray runs
        // parallel to the segment, and t stays 0.
        const double denominator = du * ev - dv * eu;
        double t = 0.0;
        if (denominator != 0.0) {
            const double wu = a.u - white.u;
            const double wv = a.v - white.v;
            t = (wu * dv - wv * du) / denominator;
            // Rounding can put the crossing just past an end, so t is held within the segment.
            if (t < 0.0)
                t = 0.0;
            if (t > 1.0)
                t = 1.0;
        }
        boundary.u = a.u + t * eu;
        boundary.v = a.v + t * ev;
        hue = a.hue + t * (b.hue - a.hue);
        // Segment 0-1 has hues from -60 to 0, so -30 is returned as 330.
        if (hue < 0.0)
            hue += 360.0;
        return true;
    }
    return false;
}

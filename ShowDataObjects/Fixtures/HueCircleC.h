#pragma once
// The hue circle: a closed polygon of 78 vertices along the spectral locus
// in u'v', each with a hue angle, that maps hue and saturation to
// chromaticity and back.
//
// Vertices 1 to 76 are the chromaticities of single wavelengths from 700 nm
// down to 400 nm in 4 nm steps (from the colour-matching weights). The line
// of purples closes the polygon through one point a quarter of the way from
// the 400 nm end towards the 700 nm end; it stands both as vertex 77 (hue
// 300) and as vertex 0 (hue -60, the same point before vertex 1), so the 77
// segments 0-1, 1-2, ... 76-77 go round once. Hue anchors: 0 at vertex 1,
// 60 at 32, 120 at 47, 180 at 55, 240 at 76, 300 at 77; between anchors each
// vertex's hue grows with the path length along the polygon.
//
// Built once on first use (thread-safe) and read-only afterwards.

#include "ShowDataObjects/Fixtures/ColorTypes.h"

class HueCircleC {
public:
    static constexpr int VERTEX_COUNT = 78;

    struct Vertex {
        double u = 0.0;
        double v = 0.0;
        double hue = 0.0;
    };

    static const HueCircleC& Instance();

    const Vertex& At(int index) const { return m_vertices[index]; }

    // The point of the polygon at the hue (degrees, any value; taken modulo
    // 360), interpolated linearly on hue between the two enclosing vertices.
    // False (boundary unchanged) for a hue that no segment encloses.
    bool BoundaryAtHue(double hue, ColorUv& boundary) const;

    // Where the ray from white through the point crosses the polygon: the
    // segment is chosen by the angle around white, measured from vertex 1.
    // Gives the hue there and the boundary point. False (outputs unchanged)
    // when the point lies on white, a value is not finite, or no segment
    // encloses the angle.
    bool BoundaryTowards(const ColorUv& white, const ColorUv& point, double& hue, ColorUv& boundary) const;

private:
    HueCircleC();

    Vertex m_vertices[VERTEX_COUNT];
};

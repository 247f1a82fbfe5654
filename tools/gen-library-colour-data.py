#!/usr/bin/env python3
"""Makes the colour data of the default fixture library (fixture.txt): the
transmission spectra of its gels, the red, green, blue of those gels, and the
colour-table match data of the "Spot CMY" fixture. All of it is modelled
here, from nothing but smooth textbook filter curves and the console's own
colour-matching weights; no measured or published data goes in.

Model
- Wavelengths: 101 samples, 380 to 780 nm in 4 nm steps (the console's).
- Colour matching: the weights of ShowDataObjects/ColorMatchingWeights.cpp,
  read from that file, so that the data agrees with what the console
  computes.
- Gels: each gel's transmission is a floor plus one or two logistic edges
  (a long-pass, short-pass, band-pass or band-stop curve, GELS below). Its
  red, green, blue are what the gel does to a 3200 K tungsten lamp: the
  filtered light's XYZ, white-balanced against the bare lamp (von Kries, on
  linear sRGB primaries), clipped to 0..1 and sRGB-encoded to 0..255.
- Spot CMY: a 5600 K lamp (the console's white) behind three graduated
  dichroic flags. A flag at density d (0..1) covers the fraction d of the
  beam with its filter: T = (1 - d) + d * T_filter. The flags are stacked, so
  their transmissions multiply. Cyan blocks above 585 nm, magenta blocks
  500 to 585 nm, yellow blocks below 505 nm (each at 2 % residual).
  - grid: u'v' of the 11 x 11 x 11 mixing triples (index * 25.5), stored as
    byte pairs of u'/0.0025, v'/0.0025;
  - gamut: 60 points, one every 6 degrees around the lamp's white, each at the
    farthest chromaticity the flags reach in that direction;
  - codes: for every cell (u, v) = (u' * 100, v' * 100) of the code rows, the
    triple with one component 0 (even values) whose chromaticity lies
    nearest (outside the gamut: the nearest reachable one).

Run from the repository root; it prints the records to paste into
fixture.txt (the GEL records whole, then the Spot CMY's count line and hex
lines that end its record):

    python3 tools/gen-library-colour-data.py > /tmp/colour-data.txt
"""
import math
import re
import struct
import sys

SAMPLES = 101
WAVELENGTHS = [380 + 4 * i for i in range(SAMPLES)]


def read_weights(path="ShowDataObjects/ColorMatchingWeights.cpp"):
    text = open(path, encoding="ascii").read()
    tables = {}
    for name in ("X", "Y", "Z"):
        body = re.search(r"const double %s\[SAMPLES\] = \{(.*?)\};" % name, text, re.S).group(1)
        values = [float(v) for v in body.replace("\n", " ").split(",") if v.strip()]
        if len(values) != SAMPLES:
            raise SystemExit("unexpected weight table " + name)
        tables[name] = values
    return tables["X"], tables["Y"], tables["Z"]


WX, WY, WZ = read_weights()


def blackbody(kelvin):
    c = 1.9864847851995999e-25 / 1.3807e-23
    out = []
    for nm in WAVELENGTHS:
        lam = nm * 1e-9
        out.append(1.0 / (lam ** 5 * (math.exp(c / (lam * kelvin)) - 1.0)))
    return out


def xyz(spectrum):
    return (sum(s * w for s, w in zip(spectrum, WX)), sum(s * w for s, w in zip(spectrum, WY)),
            sum(s * w for s, w in zip(spectrum, WZ)))


def uv_of_xyz(x, y, z):
    d = x + 15.0 * y + 3.0 * z
    return 4.0 * x / d, 9.0 * y / d


def sig(t):
    return 1.0 / (1.0 + math.exp(-t))


def long_pass(edge, width):
    return lambda nm: sig((nm - edge) / width)


def short_pass(edge, width):
    return lambda nm: sig((edge - nm) / width)


def curve(floor, peak, *parts):
    """floor + (peak - floor) * product of the parts (each 0..1)."""
    def t(nm):
        value = 1.0
        for part in parts:
            value *= part(nm)
        return floor + (peak - floor) * value
    return [round(t(nm), 6) for nm in WAVELENGTHS]


def band_stop(floor, peak, low, high, width):
    return [round(peak - (peak - floor) * sig((nm - low) / width) * sig((high - nm) / width), 6)
            for nm in WAVELENGTHS]


def add(a, b):
    return [round(min(1.0, x + y), 6) for x, y in zip(a, b)]


# key, manufacturer line, name line, transmission
GELS = [
    ("BBE6835A-DAA6-429B-B373-2E1BCB98BCAF", "Generic, 1, Primaries", "Primary Red, 0001",
     curve(0.01, 0.88, long_pass(605, 7))),
    ("F43E4DCC-1F4E-44A4-8D04-058DA90661CC", "Generic, 2, Primaries", "Primary Green, 0002",
     curve(0.02, 0.62, long_pass(490, 9), short_pass(572, 10))),
    ("AE7C969A-4218-47E0-88B9-99155E6396F1", "Generic, 3, Primaries", "Primary Blue, 0003",
     add(curve(0.01, 0.70, short_pass(492, 11)), curve(0.0, 0.25, long_pass(705, 12)))),
    ("59BE0C31-0262-4EF4-B674-F086B42DBDF1", "Generic, 4, Primaries", "Deep Amber, 0004",
     curve(0.02, 0.90, long_pass(565, 10))),
    ("6C1B0E92-3A5F-4D8E-9B47-21F0C8D3A615", "Generic, 6, Tints", "Straw, 0006",
     curve(0.30, 0.92, long_pass(468, 14))),
    ("0B9A7E4C-58D2-4F31-A6E0-7C3D19B2F848", "Generic, 7, Tints", "Steel Blue, 0007",
     curve(0.42, 0.88, short_pass(540, 35))),
    ("E27F4A1D-9C63-4B05-8E2A-5D61F0B7C392", "Generic, 8, Tints", "Lavender, 0008",
     band_stop(0.12, 0.90, 495, 590, 11)),
]

TUNGSTEN = blackbody(3200.0)
LAMP = blackbody(5600.0)

# Linear sRGB from XYZ (D65 primaries).
M = ((3.2406, -1.5372, -0.4986), (-0.9689, 1.8758, 0.0415), (0.0557, -0.2040, 1.0570))


def linear_rgb(x, y, z):
    return [r[0] * x + r[1] * y + r[2] * z for r in M]


def encode(c):
    c = min(1.0, max(0.0, c))
    c = 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


def gel_rgb(transmission):
    white = linear_rgb(*xyz(TUNGSTEN))
    lit = linear_rgb(*xyz([t * s for t, s in zip(transmission, TUNGSTEN)]))
    return [encode(l / w) for l, w in zip(lit, white)]


def hex_lines(data, per_line):
    return [data[i:i + per_line].hex().upper() for i in range(0, len(data), per_line)]


def gel_records(out):
    for key, maker, name, transmission in GELS:
        r, g, b = gel_rgb(transmission)
        data = b"".join(struct.pack("<d", t) for t in transmission)
        out.write("GEL\n%s\n%s\n%s\n%d, %d, %d\n%d\n" % (key, maker, name, r, g, b, len(data)))
        for line in hex_lines(data, 32):
            out.write(line + "\n")


# ---- Spot CMY -------------------------------------------------------------------------------

CYAN = curve(0.02, 0.98, short_pass(585, 9))
MAGENTA = band_stop(0.02, 0.98, 500, 585, 9)
YELLOW = curve(0.02, 0.98, long_pass(505, 9))


def mix_uv(c, m, y):
    dc, dm, dy = c / 255.0, m / 255.0, y / 255.0
    light = [s * ((1 - dc) + dc * tc) * ((1 - dm) + dm * tm) * ((1 - dy) + dy * ty)
             for s, tc, tm, ty in zip(LAMP, CYAN, MAGENTA, YELLOW)]
    return uv_of_xyz(*xyz(light))


ROWS = [(22, 4), (21, 5), (20, 7), (20, 8), (19, 10), (18, 11), (18, 12), (17, 14), (16, 16), (16, 16),
        (15, 18), (15, 19), (14, 21), (14, 21), (13, 23), (12, 25), (12, 26), (11, 27), (11, 28), (10, 30),
        (10, 31), (9, 32), (9, 33), (8, 35), (8, 35), (7, 37), (7, 38), (6, 40), (6, 40), (5, 42), (5, 43),
        (5, 44), (4, 45), (4, 46), (3, 48), (3, 49), (2, 50), (2, 51), (2, 52), (1, 54), (1, 54), (1, 55),
        (0, 57), (0, 58), (0, 58), (0, 59), (0, 59), (0, 59), (0, 55), (0, 48), (0, 41), (0, 35), (0, 28),
        (0, 21), (1, 14)]


def tiny(c, m, y):
    if y == 0:
        return bytes((c & 0xFE, m & 0xFE))
    if m == 0:
        return bytes(((c & 0xFE) | 1, y & 0xFE))
    return bytes((m & 0xFE, (y & 0xFE) | 1))


def candidates(step):
    values = list(range(0, 255, step))
    if values[-1] != 254:
        values.append(254)
    seen = set()
    out = []
    for a in values:
        for b in values:
            for triple in ((a, b, 0), (a, 0, b), (0, a, b)):
                if triple not in seen:
                    seen.add(triple)
                    out.append((triple, mix_uv(*triple)))
    return out


def nearest(points, u, v):
    best = None
    best_d = 0.0
    for triple, (pu, pv) in points:
        d = (pu - u) ** 2 + (pv - v) ** 2
        if best is None or d < best_d:
            best, best_d = triple, d
    return best


def refine(triple, u, v):
    """Local search on the even values around a coarse answer."""
    best = triple
    best_d = None
    for _ in range(6):
        improved = False
        c0, m0, y0 = best
        for dc in (-2, 0, 2):
            for dm in (-2, 0, 2):
                for dy in (-2, 0, 2):
                    t = (c0 + dc, m0 + dm, y0 + dy)
                    if min(t) < 0 or max(t) > 254 or 0 not in t:
                        continue
                    pu, pv = mix_uv(*t)
                    d = (pu - u) ** 2 + (pv - v) ** 2
                    if best_d is None or d < best_d:
                        best, best_d, improved = t, d, True
        if not improved:
            break
    return best


def spot_table(out):
    white = mix_uv(0, 0, 0)
    grid = []
    for k in range(1331):
        c, m, y = k // 121, (k // 11) % 11, k % 11
        u, v = mix_uv(c * 25.5, m * 25.5, y * 25.5)
        grid.append((u, v))

    points = candidates(6)
    # Gamut: the farthest reach every 6 degrees around the white.
    fine = candidates(2)
    gamut = []
    for k in range(60):
        angle = math.radians(6 * k)
        reach = 0.0
        for _, (u, v) in fine:
            du, dv = u - white[0], v - white[1]
            a = math.atan2(dv, du)
            diff = abs((a - angle + math.pi) % (2 * math.pi) - math.pi)
            if diff < math.radians(1.5):
                reach = max(reach, math.hypot(du, dv) * math.cos(diff))
        gamut.append((white[0] + reach * math.cos(angle), white[1] + reach * math.sin(angle)))

    codes = b""
    for index, (first, last) in enumerate(ROWS):
        row = 5 + index
        for u in range(first, first + last + 1):
            coarse = nearest(points, u / 100.0, row / 100.0)
            codes += tiny(*refine(coarse, u / 100.0, row / 100.0))

    data = struct.pack("<IH", 0xFF00FF00, 1)
    for u, v in gamut:
        data += struct.pack("<dd", u, v)
    data += codes
    for u, v in grid:
        data += bytes((int(round(u / 0.0025)), int(round(v / 0.0025))))
    if len(data) != 7512:
        raise SystemExit("table of %d bytes" % len(data))
    out.write("%d\n" % len(data))
    for line in hex_lines(data, 64):
        out.write(line + "\n")


def main():
    gel_records(sys.stdout)
    spot_table(sys.stdout)


if __name__ == "__main__":
    main()

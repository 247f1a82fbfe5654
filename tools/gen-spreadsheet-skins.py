#!/usr/bin/env python3
"""Draws the blind spreadsheet's channel head skins (our own pictures).

  Controls/images/gridspreadsheet/channel.png   4 frames 48 x 30, borders 23/23/10/1:
      a tab with rounded top corners behind the channel number (black text):
      0 plain, 1 selected channel, 2 channel of the last selection, 3 as 0.
  Controls/images/gridspreadsheet/channel1.png  4 frames 8 x 7, borders 1/1/0/0:
      the strip under the number that marks a channel with more than
      intensity, in the same frame order.

Usage: tools/gen-spreadsheet-skins.py [repository root]
Only the standard library: PNG rows written through zlib.
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# (top, bottom, edge) per frame: a vertical gradient and a 1-pixel rim.
TAB_FRAMES = [
    ((150, 158, 172), (112, 120, 136), (185, 192, 205)),
    ((255, 200, 90), (199, 139, 7), (255, 220, 150)),
    ((130, 180, 255), (60, 120, 210), (175, 210, 255)),
    ((150, 158, 172), (112, 120, 136), (185, 192, 205)),
]
STRIP_FRAMES = [
    ((70, 78, 94), (40, 46, 58)),
    ((150, 100, 5), (110, 72, 0)),
    ((40, 95, 185), (25, 65, 140)),
    ((70, 78, 94), (40, 46, 58)),
]


def tab(frame_w, h, colours, radius=8.0, inset=2):
    top, bottom, edge = colours
    px = [0] * (frame_w * h * 4)
    for y in range(h):
        for x in range(frame_w):
            alpha = 1.0
            left, right = inset, frame_w - 1 - inset
            if x < left or x > right or y < 3:
                alpha = 0.0
            else:
                cy = 3 + radius
                for cx in (left + radius, right - radius):
                    if y < cy and ((x < left + radius and cx < frame_w / 2) or (x > right - radius and cx > frame_w / 2)):
                        d = math.hypot(x - cx, y - cy)
                        alpha = max(0.0, min(1.0, radius + 0.5 - d))
            colour = mix(top, bottom, (y - 3) / max(1, h - 4))
            # A lighter rim along the top and the sides, a dark line below.
            if y == h - 1:
                colour = (20, 24, 30)
            elif alpha > 0 and (y == 3 or x in (left, right) or (alpha < 1.0)):
                colour = edge
            i = (y * frame_w + x) * 4
            px[i:i + 4] = [*colour, int(round(alpha * 255))]
    return px


def strip(frame_w, h, colours):
    top, bottom = colours
    px = [0] * (frame_w * h * 4)
    for y in range(h):
        for x in range(frame_w):
            colour = mix(top, bottom, y / max(1, h - 1))
            if x in (0, frame_w - 1):
                colour = mix(colour, (0, 0, 0), 0.5)
            i = (y * frame_w + x) * 4
            px[i:i + 4] = [*colour, 255]
    return px


def frames(count, frame_w, h, draw):
    out = [0] * (count * frame_w * h * 4)
    for f in range(count):
        pic = draw(f)
        for y in range(h):
            src = pic[y * frame_w * 4:(y + 1) * frame_w * 4]
            at = (y * count * frame_w + f * frame_w) * 4
            out[at:at + frame_w * 4] = src
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    folder = os.path.join(root, "Controls", "images", "gridspreadsheet")
    w, h = 48, 30
    write_png(os.path.join(folder, "channel.png"), 4 * w, h, frames(4, w, h, lambda f: tab(w, h, TAB_FRAMES[f])))
    sw, sh = 8, 7
    write_png(os.path.join(folder, "channel1.png"), 4 * sw, sh, frames(4, sw, sh, lambda f: strip(sw, sh, STRIP_FRAMES[f])))


if __name__ == "__main__":
    main()

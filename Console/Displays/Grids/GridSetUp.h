#pragma once
// What the grid displays share when they set their grid control up: their
// Arial fonts from the font cache and their margin records, added in table
// order (the grid's own font 0 and margins 0 stay first), and their skins
// (the box pieces most of them draw). GUI thread.

#include <array>
#include <span>

class QGridControl;
class SkinPixmapC;

// One skin image: resource path, frames and borders.
struct GridSkinFileC {
    const char* path;
    int frames;
    int left;
    int right;
    int top;
    int bottom;
};

// The frame, the ten pieces of a box drawn across joined cells (a whole box,
// its top, bottom and middle, the four corners, the two ends of a one-row
// box; frames: normal, marked, cursor, not patched) and the line.
inline constexpr std::array<GridSkinFileC, 12> kGridBoxSkins = {{
    {":/images/gridcuelist/frame.png", 1, 21, 21, 11, 11},
    {":/images/gridparam/param1.png", 4, 9, 9, 9, 9},
    {":/images/gridparam/param2.png", 4, 9, 9, 9, 1},
    {":/images/gridparam/param3.png", 4, 9, 9, 1, 9},
    {":/images/gridparam/param4.png", 4, 1, 1, 1, 1},
    {":/images/gridparam/param5.png", 4, 9, 1, 9, 1},
    {":/images/gridparam/param6.png", 4, 1, 9, 9, 1},
    {":/images/gridparam/param7.png", 4, 9, 1, 1, 9},
    {":/images/gridparam/param8.png", 4, 1, 9, 1, 9},
    {":/images/gridparam/param9.png", 4, 9, 1, 9, 9},
    {":/images/gridparam/param10.png", 4, 1, 9, 9, 9},
    {":/images/gridcuelist/line.png", 1, 0, 0, 0, 0},
}};

// Loads the files into skins[0..], in order, with a transparent mask.
void LoadGridSkins(std::span<const GridSkinFileC> files, SkinPixmapC* skins);

// Each font as {point size, weight code (1 normal, 3 bold)}, stretch 100; a
// plain font when the cache has none.
void AddArialFonts(QGridControl& grid, std::span<const std::array<int, 2>> fonts);
// Each record as {left, right, top, bottom}.
void AddMarginRecords(QGridControl& grid, std::span<const std::array<int, 4>> margins);

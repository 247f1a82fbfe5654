#pragma once
// What the grid displays share when they set their grid control up: their
// Arial fonts from the font cache and their margin records, added in table
// order (the grid's own font 0 and margins 0 stay first). GUI thread.

#include <array>
#include <span>

class QGridControl;

// Each font as {point size, weight code (1 normal, 3 bold)}, stretch 100; a
// plain font when the cache has none.
void AddArialFonts(QGridControl& grid, std::span<const std::array<int, 2>> fonts);
// Each record as {left, right, top, bottom}.
void AddMarginRecords(QGridControl& grid, std::span<const std::array<int, 4>> margins);

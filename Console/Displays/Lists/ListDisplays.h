#pragma once
// The list displays the program registers with the display factory: their
// type ids, and a maker by type id (null for another type). GUI thread.

#include <array>

class DisplayC;
class QWidget;

namespace ListDisplays {

// Curves, groups, effects, presets and palettes, snapshots, submasters.
extern const std::array<int, 6> TYPES;
// The two split displays: cue list index, show control.
extern const std::array<int, 2> SPLIT_TYPES;

DisplayC* Make(int type, QWidget* parent);

} // namespace ListDisplays

#pragma once
// The captions and console key ids of the virtual keypad's buttons: eight
// rows (0..7) of 12, 10, 12, 12, 10, 10, 9 and 9 positions; position i of a
// row in both tables is one button. A blank position has an empty caption
// and the key id -1 (no key). Constant data, read on the GUI thread.

#include <QString>

constexpr int VIRTUAL_KEY_ROWS = 8;
constexpr int VIRTUAL_KEY_MAX_POSITIONS = 12;
constexpr int VIRTUAL_KEY_NONE = -1;

// Positions of the row; 0 outside 0..7.
int VirtualKeyRowLength(int row);
// The caption; empty for a row or a position outside the table.
QString GetVirtualKeyLabel(int row, int position);
// The console key id; -1 for a blank button or outside the table.
int GetVirtualKeyId(int row, int position);

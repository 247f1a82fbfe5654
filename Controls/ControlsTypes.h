#pragma once

// Small enums the widget controls take in place of bare flags.

enum class RepaintMode { Later, Now };

// How SkinPixmapC::Load prepares an image.
enum class SkinBrushes { None, PerFrame };
enum class SkinScaling { Natural, ToSize };

// What SkinPixmapC::Paint fills in brush mode.
enum class SkinPaintArea { Whole, OutlineOnly };

// Which line of a row or column a grid setter changes.
enum class RowLineSide { Bottom, Top };
enum class ColumnLineSide { Right, Left };

// A grid editor either opens over the cell or applies its value at once.
enum class GridEditorMode { InPlace, Direct };

enum class GridRedrawMode { Incremental, Full };

// How a splitter divides its area: one side above the other, or side by side.
enum class SplitterOrientation { Stacked = 0, SideBySide = 1 };
// The side of a splitter a widget goes to: top or left, bottom or right.
enum class SplitterSide { First, Second };

#pragma once

// The arithmetic of the pattern editor's step and action grids, apart from
// any show data: how many item rows a grid of a height holds and how high
// its two heading rows become, which item the grid shows first so that the
// anchor (the current step, the first selected action) stays in sight, and
// how the arrow keys walk the step grid's columns. GUI thread or any.
class PatternGridGeometryC {
public:
    static constexpr int kHeadingRows = 2;
    static constexpr int kHeadingBaseHeight = 18;
    static constexpr int kItemRowHeight = 25;
    static constexpr int kHeadingAllowance = 43;
    // The anchor's index when there is none (no current step, no selection)
    // and when its number is not among the items.
    static constexpr int kNoAnchor = -1;
    static constexpr int kAnchorNotFound = -2;
    static constexpr int kStepGridLastColumn = 8;
    static constexpr int kActionGridLastColumn = 3;

    struct RowsC {
        int itemRows = 0;
        int firstHeadingHeight = 0;
        int secondHeadingHeight = 0;
        bool HasRows() const { return itemRows > 0; }
    };

    // The rows of a grid of the height: none at all (not even the headings)
    // when it is too low for one item row; else item rows of the default
    // height and the rest shared by the headings, the odd pixel to the
    // second.
    static RowsC RowsForGridHeight(int gridHeight);

    // The index (from 0) of the first item shown, given the items, the
    // anchor's index (or kNoAnchor, kAnchorNotFound), the item rows and
    // the first item shown so far. When the anchor is the last item one
    // empty row stays below it.
    static int FirstShownItem(int itemCount, int anchorIndex, int itemRows, int firstShown);

    // The step grid's column after Left or Right: column 2 (the parameters)
    // is skipped, reached only by a press; the ends hold.
    static int StepColumnLeft(int column);
    static int StepColumnRight(int column);
};

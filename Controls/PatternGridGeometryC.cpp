/*
 * Computes row heights, scrolling and column steps for the pattern grids from its arguments alone,
 * keeping no state.
 */
#include "Controls/PatternGridGeometryC.h"

#include <algorithm>

namespace {
constexpr int kChannelsColumn = 1;
constexpr int kStepTimeColumn = 3;
} // namespace

PatternGridGeometryC::RowsC PatternGridGeometryC::RowsForGridHeight(int gridHeight)
{
    const int spare = gridHeight - 1 - kHeadingAllowance;
    if (spare < kItemRowHeight) {
        return {};
    }
    // Height 130 leaves 86 spare: three item rows and 11 over, making the headings 23 and 24 high.
    const int rest = spare % kItemRowHeight;
    RowsC rows;
    rows.itemRows = spare / kItemRowHeight;
    rows.firstHeadingHeight = kHeadingBaseHeight + rest / 2;
    rows.secondHeadingHeight = kHeadingBaseHeight + rest / 2 + rest % 2;
    return rows;
}

int PatternGridGeometryC::FirstShownItem(int itemCount, int anchorIndex, int itemRows, int firstShown)
{
    if (anchorIndex == kAnchorNotFound) {
        return firstShown;
    }
    if (anchorIndex < 0) {
        return 0;
    }
    // With 20 items, anchor 19 and five rows, visible is 4. From 0 the anchor is out of sight, so
    // first becomes 19, and the end limit below pulls it back to 16.
    const int visible = anchorIndex == itemCount - 1 ? itemRows - 1 : itemRows;
    int first = firstShown;
    if (anchorIndex < first || anchorIndex > first + visible - 1) {
        first = anchorIndex;
    }
    if (itemCount < visible + first) {
        first = itemCount - visible;
    }
    return std::max(first, 0);
}

int PatternGridGeometryC::StepColumnLeft(int column)
{
    return column == kStepTimeColumn ? kChannelsColumn : std::max(column - 1, 0);
}

int PatternGridGeometryC::StepColumnRight(int column)
{
    return column == kChannelsColumn ? kStepTimeColumn : std::min(column + 1, kStepGridLastColumn);
}

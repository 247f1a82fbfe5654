/*
 * Checks the pattern grid's arithmetic with plain numbers, without a widget or a QApplication: how
 * a height is divided into headings and item rows, which item is shown first, and where the arrow
 * keys lead. The first two tests are tables whose rows are traced by height or description when
 * one fails.
 */
#include "Controls/PatternGridGeometryC.h"

#include <gtest/gtest.h>

namespace {

using G = PatternGridGeometryC;

TEST(PatternGridGeometry, ItemRowsAndHeadingHeightsFollowTheGridHeight)
{
    struct CaseC {
        int gridHeight;
        int itemRows;
        int firstHeading;
        int secondHeading;
    };
    const CaseC cases[] = {
        {264, 8, 28, 28}, // a control 300 high: the strip takes 36
        {265, 8, 28, 29}, // an odd rest: its last pixel goes to the second heading
        {69, 1, 18, 18},  // the lowest grid with a row
        {68, 0, 0, 0},    // too low: not even the headings
        {0, 0, 0, 0},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.gridHeight);
        const G::RowsC rows = G::RowsForGridHeight(c.gridHeight);
        EXPECT_EQ(rows.itemRows, c.itemRows);
        EXPECT_EQ(rows.HasRows(), c.itemRows > 0);
        EXPECT_EQ(rows.firstHeadingHeight, c.firstHeading);
        EXPECT_EQ(rows.secondHeadingHeight, c.secondHeading);
        if (rows.HasRows()) {
            // Headings and rows use up the height without a gap. For 264 the right side is 256:
            // eight rows of 25 take 200 and the headings 28 each; for 265 the extra pixel makes
            // them 28 and 29.
            EXPECT_EQ(rows.firstHeadingHeight + rows.secondHeadingHeight + rows.itemRows * G::kItemRowHeight,
                      c.gridHeight - 1 - G::kHeadingAllowance + 2 * G::kHeadingBaseHeight);
        }
    }
}

TEST(PatternGridGeometry, TheAnchorStaysInSight)
{
    struct CaseC {
        const char* what;
        int items;
        int anchor;
        int rows;
        int firstBefore;
        int first;
    };
    const CaseC cases[] = {
        {"last of 10 in 5 rows: 7 to 10 and one empty row", 10, 9, 5, 0, 6},
        {"anchor already shown: no scroll", 10, 3, 5, 1, 1},
        {"anchor above the window: it becomes the first", 10, 2, 5, 6, 2},
        {"anchor below the window", 20, 12, 5, 0, 12},
        {"fewer items than rows", 3, 1, 5, 2, 0},
        {"no anchor: from the top", 10, G::kNoAnchor, 5, 4, 0},
        {"anchor not among the items: unchanged", 10, G::kAnchorNotFound, 5, 4, 4},
    };
    // An anchor out of sight becomes the first item, but no later than items - rows + 1. For 10
    // items in 5 rows that limit is 6, so anchor 9 gives 6; 20 items allow 16, so anchor 12 stays
    // 12.
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(G::FirstShownItem(c.items, c.anchor, c.rows, c.firstBefore), c.first);
    }
}

TEST(PatternGridGeometry, ArrowsSkipTheParameterColumnAndHoldAtTheEnds)
{
    EXPECT_EQ(G::StepColumnLeft(3), 1);
    EXPECT_EQ(G::StepColumnRight(1), 3);
    EXPECT_EQ(G::StepColumnLeft(2), 1); // reached by a press, left as usual
    EXPECT_EQ(G::StepColumnRight(2), 3);
    EXPECT_EQ(G::StepColumnLeft(0), 0);
    EXPECT_EQ(G::StepColumnRight(G::kStepGridLastColumn), G::kStepGridLastColumn);
    EXPECT_EQ(G::StepColumnRight(5), 6);
}

} // namespace

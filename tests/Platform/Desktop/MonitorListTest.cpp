// The monitors as Qt reports them: primary first, numbered in Qt's order.

#include "Platform/Desktop/MonitorList.h"

#include <gtest/gtest.h>

namespace {

// Numbers are positions in Qt's list counted from 1. The primary screen is second there, so the
// walk gives 2, 1, 3: only the order of visiting changes, not the numbers.
TEST(MonitorList, PrimaryComesFirstAndTheOthersKeepQtsOrderAndNumbers)
{
    // Qt lists the secondary screen first.
    MonitorList list(
        {{QRect(1920, 0, 1280, 1024), false}, {QRect(0, 0, 1920, 1080), true}, {QRect(3200, 0, 800, 600), false}});
    EXPECT_EQ(list.PrimaryNumber(), 2);
    const MonitorInfoC* first = list.First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number, 2);
    EXPECT_EQ(first->rect, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(first->GetOffsetCorrection(), QPoint(1, 1)) << "offsets 50, 50";
    const MonitorInfoC* second = list.Next();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->number, 1);
    EXPECT_EQ(list.Next()->number, 3);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Next(), nullptr) << "stays past the end";
    EXPECT_EQ(list.First()->number, 2) << "First starts again";

    EXPECT_EQ(list.FindByIndex(3)->rect.x(), 3200);
    // Valid numbers here are 1 to 3, so 0 and 4 are the nearest ones outside.
    EXPECT_EQ(list.FindByIndex(0), nullptr);
    EXPECT_EQ(list.FindByIndex(4), nullptr);

    MonitorList none({});
    EXPECT_EQ(none.First(), nullptr);
    // 0 can stand for "no primary" because no monitor has that number.
    EXPECT_EQ(none.PrimaryNumber(), 0);
}

} // namespace

#include "Common/OwnerLabelListC.h"
#include "Common/ProgramConstantText.h"

#include <gtest/gtest.h>

#include <string>

TEST(OwnerLabelList, JoinsOldestFirstAndPopsTheNewest)
{
    OwnerLabelListC labels;
    EXPECT_FALSE(labels.Join().has_value()) << "an empty list gives no text";
    labels.PopNewest(); // nothing to remove
    EXPECT_EQ(labels.Count(), 0u);

    labels.Push("ShowStorageC Save");
    labels.Push(nullptr);
    labels.Push("Notify");
    EXPECT_EQ(labels.Count(), 3u);
    EXPECT_EQ(labels.Join().value(), "ShowStorageC Save||Notify") << "a null label keeps its separator";

    labels.PopNewest();
    EXPECT_EQ(labels.Join().value(), "ShowStorageC Save|");
    labels.PopNewest();
    EXPECT_EQ(labels.Join().value(), "ShowStorageC Save");
    labels.PopNewest();
    EXPECT_FALSE(labels.Join().has_value());
    EXPECT_EQ(labels.Count(), 0u);
}

TEST(OwnerLabelList, ReusedNodesHoldOnlyTheirNewLabel)
{
    // Removed nodes serve the next pushes: none may show what it held before.
    OwnerLabelListC labels;
    labels.Push("a label longer than any short string keeps inline");
    labels.Push("second");
    labels.PopNewest();
    labels.PopNewest();
    labels.Push(nullptr);
    labels.Push("x");
    EXPECT_EQ(labels.Count(), 2u);
    EXPECT_EQ(labels.Join().value(), "|x");
    labels.Clear();
    EXPECT_FALSE(labels.Join().has_value());
    labels.Push("after clear");
    EXPECT_EQ(labels.Join().value(), "after clear");
}

namespace {
char g_writableLabel[] = "static buffer";
}

TEST(OwnerLabelList, OnlyProgramLiteralsAreKeptByPointer)
{
    // Text that can change or go away while the lock is held is copied: the
    // owners a contention line shows are those the lock was taken with.
    EXPECT_TRUE(IsProgramConstantText("a literal"));
    EXPECT_FALSE(IsProgramConstantText(nullptr));
    EXPECT_FALSE(IsProgramConstantText(g_writableLabel));

    OwnerLabelListC labels;
    char onStack[] = "stack label";
    std::string onHeap = "heap label";
    labels.Push("ShowStorageC Save");
    labels.Push(onStack);
    labels.Push(onHeap.c_str());
    labels.Push(g_writableLabel);
    EXPECT_FALSE(IsProgramConstantText(onStack));
    EXPECT_FALSE(IsProgramConstantText(onHeap.c_str()));
    onStack[0] = 'S';
    onHeap.assign("changed");
    g_writableLabel[0] = 'S';
    EXPECT_EQ(labels.Join().value(), "ShowStorageC Save|stack label|heap label|static buffer");
    g_writableLabel[0] = 's';

    // A node that held a copy serves a literal next, and the other way round.
    labels.Clear();
    labels.Push("literal again");
    labels.Push(onStack);
    EXPECT_EQ(labels.Join().value(), "literal again|Stack label");
}

#include "Common/OwnerLabelListC.h"

#include <gtest/gtest.h>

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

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

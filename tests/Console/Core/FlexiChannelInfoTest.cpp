// The flexi modes' channel lists: which modes have one, that a list object
// survives every rebuild, and when the displays' rebuild runs.

#include "Console/Core/FlexiChannelInfoC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(FlexiChannelInfo, ModesOneToSixKeepTheirListObjectsThroughRebuilds)
{
    std::vector<std::pair<int, ChannelLevelListC*>> rebuilds;
    FlexiChannelInfoC info([&](int mode, ChannelLevelListC* list) {
        rebuilds.emplace_back(mode, list);
        if (list != nullptr)
            list->FindEntry(mode * 10, 1, true); // the rebuild fills the list
    });
    EXPECT_EQ(info.GetFlexiMode(), 0);
    for (int mode : {0, 7, 8, -1, 100})
        EXPECT_EQ(info.GetFlexiList(mode), nullptr) << mode;
    ChannelLevelListC* before[7] = {};
    for (int mode = 1; mode <= 6; ++mode) {
        before[mode] = info.GetFlexiList(mode);
        ASSERT_NE(before[mode], nullptr) << mode;
        EXPECT_EQ(before[mode]->Count(), 0) << "made empty";
        for (int other = 1; other < mode; ++other)
            EXPECT_NE(before[mode], before[other]);
    }
    EXPECT_TRUE(rebuilds.empty()) << "asking rebuilds nothing";

    for (int mode = 1; mode <= 7; ++mode)
        info.SetFlexiMode(mode);
    info.SetFlexiMode(7); // the same mode again: no rebuild
    info.SetFlexiMode(3);
    info.UpdateFlexiLists();
    const std::vector<std::pair<int, ChannelLevelListC*>> expected = {
        {1, before[1]}, {2, before[2]}, {3, before[3]}, {4, before[4]}, {5, before[5]},
        {6, before[6]}, {7, nullptr},   {3, before[3]}, {3, before[3]}};
    EXPECT_EQ(rebuilds, expected);
    for (int mode = 1; mode <= 6; ++mode) {
        EXPECT_EQ(info.GetFlexiList(mode), before[mode]) << "the same list object after rebuilds";
        EXPECT_TRUE(before[mode]->HasEntry(mode * 10, 1)) << "a list not current keeps its last rebuild";
    }
    EXPECT_EQ(info.GetFlexiMode(), 3);

    // Outside 1 to 7: ignored.
    info.SetFlexiMode(0);
    info.SetFlexiMode(8);
    EXPECT_EQ(info.GetFlexiMode(), 3);
    EXPECT_EQ(rebuilds.size(), expected.size());
}

} // namespace

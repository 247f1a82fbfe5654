/*
 * Checks a filter of fourteen flags plus a separate open flag: which object types the flags admit,
 * and how the flags travel as text and as bytes. Most tests build a filter with WithFlags and
 * compare its text form, which shows the flags and the open state in one string. The byte tests
 * cover the packed form and received data of other lengths.
 */
#include "Console/Core/ShowFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ShowFilter WithFlags(std::initializer_list<int> flags, bool open)
{
    ShowFilter filter;
    for (int flag : flags) {
        filter.SetFlag(flag, true);
    }
    filter.m_OpenFlag = open;
    return filter;
}

std::string Text(const ShowFilter& filter) { return filter.ToText().get(); }

ShowFilter Everything()
{
    return WithFlags({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, true);
}

TEST(ShowFilter, TextForms)
{
    // One digit per flag in flag order, then a comma and the open flag; flags 1 and 13 therefore
    // set the second and the last of the fourteen digits.
    EXPECT_EQ(Text(Everything()), "11111111111111,1");
    EXPECT_EQ(Text(WithFlags({1, 13}, false)), "01000000000001,0");
    EXPECT_EQ(Text(ShowFilter()), "00000000000000,0");
}

TEST(ShowFilter, ObjectTypesOfEachFlag)
{
    // Each flag alone admits exactly its types among 1..31.
    const std::vector<std::vector<int>> admitted = {
        {1, 2}, {7, 8, 11, 14, 31}, {5, 6}, {3}, {4}, {9}, {10}, {13}, {15}, {16}, {18, 19, 30}, {24}, {25}, {29},
    };
    // The row index is the flag number. Types found in no row, such as 12, must stay refused when
    // a single flag is set.
    for (int flag = 0; flag < ShowFilter::SFF_COUNT; ++flag) {
        const ShowFilter filter = WithFlags({flag}, false);
        std::vector<int> types;
        for (int type = 1; type <= 31; ++type) {
            if (filter.GetFlag(type)) {
                types.push_back(type);
            }
        }
        EXPECT_EQ(types, admitted[static_cast<std::size_t>(flag)]) << "flag " << flag;
    }
}

// The flags only govern types 1 to 31. Numbers on either side of that range pass even when nothing
// is set.
TEST(ShowFilter, NoFlagAdmitsOnlyUnlistedTypes)
{
    const ShowFilter none;
    for (int type = 1; type <= 31; ++type) {
        EXPECT_FALSE(none.GetFlag(type)) << type;
    }
    EXPECT_TRUE(none.GetFlag(0));
    EXPECT_TRUE(none.GetFlag(32));
    EXPECT_TRUE(none.GetFlag(-3));
}

TEST(ShowFilter, AllFlagTypesNeedAllFourteen)
{
    const int allFlagTypes[] = {12, 17, 20, 21, 22, 23, 26, 27, 28};
    ShowFilter filter = Everything();
    for (int type : allFlagTypes) {
        EXPECT_TRUE(filter.GetFlag(type)) << type;
    }
    // Clearing any one flag is enough to refuse this whole group, while type 1 depends on flag 0
    // alone and still passes.
    filter.SetFlag(6, false);
    for (int type : allFlagTypes) {
        EXPECT_FALSE(filter.GetFlag(type)) << type;
    }
    EXPECT_TRUE(filter.GetFlag(1));
}

TEST(ShowFilter, SetFlagOutsideTheFlagsChangesNothing)
{
    ShowFilter filter = WithFlags({2}, true);
    filter.SetFlag(14, true);
    filter.SetFlag(-1, true);
    EXPECT_EQ(Text(filter), "00100000000000,1");
}

TEST(ShowFilter, FlagsFromFilterKeys)
{
    ShowFilter filter;
    // Keys 686 to 699 stand for flags 0 to 13, so 690 sets flag 4. 685 and 700 lie just outside
    // and are ignored.
    filter.SetFlagsFromKeys(std::vector<int>{685, 686, 699, 700, 690});
    EXPECT_EQ(Text(filter), "10001000000001,0");
}

TEST(ShowFilter, FifteenBytesRoundTrip)
{
    const ShowFilter source = WithFlags({0, 3, 7, 12, 13}, true);
    std::size_t size = 0;
    const auto bytes = source.ToBytes(&size);
    ASSERT_EQ(size, ShowFilter::PACKED_SIZE);
    const std::vector<unsigned char> packed(bytes.get(), bytes.get() + size);
    // One byte per flag in flag order, then the open flag as the fifteenth.
    EXPECT_EQ(packed, (std::vector<unsigned char>{1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1}));
    const ShowFilter copy(bytes.get(), static_cast<unsigned>(size));
    EXPECT_EQ(Text(copy), Text(source));
}

TEST(ShowFilter, ShortAndLongReceivedForms)
{
    struct Case {
        std::vector<unsigned char> bytes;
        std::string text; // starting from all flags set, closed
    };
    const Case cases[] = {
        // Flags 0 and 1 from the first two bytes, the last is the open flag;
        // the other flags keep their values.
        {{0, 7, 1}, "01111111111111,1"},
        {{0}, "11111111111111,0"},
        // Longer than the packed form: 14 flags, then the last byte opens.
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1}, "00000000000000,1"},
    };
    for (const Case& c : cases) {
        // Flags start set and the filter closed, so a cleared flag and an opening both show. In
        // the first case the byte 7 counts as set and prints as 1; in the second the only byte is
        // also the last, so it reaches the open flag and no other.
        ShowFilter filter = Everything();
        filter.m_OpenFlag = false;
        EXPECT_TRUE(filter.FromBytes(c.bytes.data(), static_cast<unsigned>(c.bytes.size())));
        EXPECT_EQ(Text(filter), c.text);
    }
}

TEST(ShowFilter, NoBytesChangeNothing)
{
    ShowFilter filter = WithFlags({4}, true);
    const unsigned char byte = 0;
    // A null pointer with a plausible length and a valid pointer with length zero are both refused
    // before any flag changes.
    EXPECT_FALSE(filter.FromBytes(nullptr, 15));
    EXPECT_FALSE(filter.FromBytes(&byte, 0));
    EXPECT_EQ(Text(filter), "00001000000000,1");
}

} // namespace

// The array-mode channel index: look-ups agree with a plain map through
// insertions, replacements, removals and clears, in its sparse form and
// after it turned into the array; a sparse list keeps little storage.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ChannelSlotIndexC.h"
#include "ShowDataObjects/Core/LevelKinds.h"

namespace {

// Records of channels 1..5000 to enter (only their addresses and numbers
// are used).
class RecordsC {
public:
    RecordsC()
    {
        for (int n = 0; n <= LEVEL_LIST_HIGHEST_CHANNEL; ++n) {
            m_records.push_back(std::make_unique<ChannelLevelC>(LEVEL_KIND_NONE));
            m_records.back()->SetNumber(n);
        }
    }
    ChannelLevelC* Of(int n) { return m_records[static_cast<std::size_t>(n)].get(); }

private:
    std::vector<std::unique_ptr<ChannelLevelC>> m_records;
};

RecordsC& Records()
{
    static RecordsC records;
    return records;
}

void ExpectSame(const ChannelSlotIndexC& index, const std::map<int, ChannelLevelC*>& expected, const char* step)
{
    for (int n = 1; n <= LEVEL_LIST_HIGHEST_CHANNEL; ++n) {
        const auto it = expected.find(n);
        ASSERT_EQ(index.Find(n), it != expected.end() ? it->second : nullptr) << step << ": channel " << n;
    }
}

} // namespace

TEST(ChannelSlotIndex, AgreesWithAMapThroughEveryChange)
{
    struct Case {
        const char* name;
        std::vector<int> channels; // inserted in this order
        bool array;                // whether the index ends as the array
    };
    std::mt19937 random(11);
    std::uniform_int_distribution<int> any(1, LEVEL_LIST_HIGHEST_CHANNEL);
    std::vector<int> spread;
    for (int i = 0; i < 200; ++i)
        spread.push_back(any(random));
    std::vector<int> ascending;
    for (int n = 1; n <= 3000; ++n)
        ascending.push_back(n);
    const std::vector<Case> cases = {
        {"block edges", {63, 64, 1, 65, 127, 128, 5000, 4992, 4991, 2}, false},
        {"spread", spread, false},
        {"descending pair", {5000, 4999}, false},
        {"ascending", ascending, true},
        {"a quarter of one block", {63, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
    };
    for (const Case& c : cases) {
        ChannelSlotIndexC index;
        std::map<int, ChannelLevelC*> expected;
        for (int n : c.channels) {
            index.Insert(n, Records().Of(n));
            expected[n] = Records().Of(n);
        }
        EXPECT_EQ(index.IsArray(), c.array) << c.name;
        ExpectSame(index, expected, c.name);

        // A second insertion replaces; removals leave the rest in place.
        const int replaced = c.channels.front();
        index.Insert(replaced, Records().Of(0));
        expected[replaced] = Records().Of(0);
        for (std::size_t i = 1; i < c.channels.size(); i += 2) {
            index.Remove(c.channels[i]);
            expected.erase(c.channels[i]);
        }
        index.Remove(c.channels.size() > 1 ? c.channels[1] : 1); // gone already, or never there
        ExpectSame(index, expected, c.name);

        // Reset lets go of the array: a refill starts sparse.
        index.Reset();
        expected.clear();
        for (int n : {4000, 17, 64}) {
            index.Insert(n, Records().Of(n));
            expected[n] = Records().Of(n);
        }
        EXPECT_FALSE(index.IsArray()) << c.name;
        ExpectSame(index, expected, c.name);
    }
}

// Clear keeps the index's form and leaves no channel: the sparse form, and
// the array swept whole or slot by slot for a few records.
TEST(ChannelSlotIndex, ClearLeavesNoChannelAndKeepsTheForm)
{
    struct Case {
        int count;
        int step; // channels step, step * 2, ...
        bool array;
    };
    for (const Case& c : {Case{40, 100, false}, Case{40, 1, true}, Case{3000, 1, true}}) {
        ChannelSlotIndexC index;
        // The list's chain holds the records entered, as Clear expects.
        ChannelLevelListC chain(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
        for (int i = 1; i <= c.count; ++i) {
            index.Insert(i * c.step, Records().Of(i * c.step));
            chain.FindChannel(i * c.step, true);
        }
        if (c.count == 40 && c.array) {
            // A large array left with few records.
            for (int n = 41; n <= 3000; ++n)
                index.Insert(n, Records().Of(n));
            for (int n = 41; n <= 3000; ++n)
                index.Remove(n);
        }
        ASSERT_EQ(index.IsArray(), c.array) << c.count << "/" << c.step;
        index.Clear(chain.FirstRecord(), c.count);
        EXPECT_EQ(index.IsArray(), c.array);
        ExpectSame(index, {}, "cleared");
        index.Insert(7, Records().Of(7));
        ExpectSame(index, {{7, Records().Of(7)}}, "refilled");
    }
}

// 50 channels spread over 2000, as a tracking cue moves them: the index
// holds about a kilobyte (with the vectors' spare room), not a pointer per
// channel (16,000 bytes).
TEST(ChannelSlotIndex, SparseListKeepsStorageOfItsRecords)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(1, 2000);
    ChannelSlotIndexC index;
    for (int i = 0; i < 50; ++i) {
        const int n = channel(random);
        index.Insert(n, Records().Of(n));
    }
    EXPECT_FALSE(index.IsArray());
    EXPECT_LE(index.StorageBytes(), 1600u);
    EXPECT_GT(index.StorageBytes(), 0u);
}

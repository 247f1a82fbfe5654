// The ordered entry map against a std::map: keys come back exactly (also
// the ones a float does not hold, which move the map to double keys), in
// order, with the same bounds and look-ups, through sets, replacements and
// erases.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

namespace {

// Compares the stored bytes because == takes -0.0 and 0.0 as equal, which would hide a key that
// came back with the wrong sign.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct OpS {
    double key;
    bool erase;
};

// Every answer of the map equals the reference's.
void ExpectLike(const OrderedEntryMapC& map, const std::map<double, ParamLevelC*>& expected,
                const std::vector<double>& probes, const std::string& what)
{
    const OrderedEntryMapC::EntryMap& entries = map.Entries();
    ASSERT_EQ(entries.size(), expected.size()) << what;
    EXPECT_EQ(map.IsEmpty(), expected.empty()) << what;
    auto it = entries.begin();
    for (const auto& [key, entry] : expected) {
        // Leaves the function before the iterator is dereferenced at the end.
        ASSERT_NE(it, entries.end()) << what;
        EXPECT_TRUE(SameBits(it->first, key)) << what << " key " << key;
        EXPECT_EQ((*it).second, entry) << what << " key " << key;
        ++it;
    }
    EXPECT_EQ(it, entries.end()) << what;
    // Backwards from the end.
    auto back = entries.end();
    for (auto rit = expected.rbegin(); rit != expected.rend(); ++rit) {
        --back;
        EXPECT_TRUE(SameBits(back->first, rit->first)) << what;
    }
    for (double probe : probes) {
        // Iterators of two different containers cannot be compared, so both sides are reduced to
        // their distance from the beginning.
        const auto position = [&](OrderedEntryMapC::EntryMap::const_iterator at) {
            return static_cast<long>(std::distance(entries.begin(), at));
        };
        EXPECT_EQ(position(entries.lower_bound(probe)),
                  static_cast<long>(std::distance(expected.begin(), expected.lower_bound(probe))))
            << what << " probe " << probe;
        EXPECT_EQ(position(entries.upper_bound(probe)),
                  static_cast<long>(std::distance(expected.begin(), expected.upper_bound(probe))))
            << what << " probe " << probe;
        const auto found = expected.find(probe);
        EXPECT_EQ(map.Find(probe), found != expected.end() ? found->second : nullptr) << what << " probe " << probe;
        EXPECT_EQ(entries.find(probe) != entries.end(), found != expected.end()) << what << " probe " << probe;
    }
}

} // namespace

TEST(OrderedEntryMap, AnswersAsAnOrderedMapWithExactKeys)
{
    struct CaseS {
        const char* name;
        std::vector<OpS> ops;
    };
    // The signed zero case sets -0.0 and then 0.0: std::map takes them as one key, keeps the bits
    // of the first and replaces the entry, and the map must do the same. 16777217 is the first
    // whole number a float cannot hold; rounded to 16777216 it would collide with the key set
    // after it. Erasing -5 and -9, which were never set, must report false.
    const CaseS cases[] = {
        {"cues in order", {{-1, false}, {-2, false}, {-3, false}, {-4.5, false}, {-10, false}}},
        {"cues out of order, replaced", {{-3, false}, {-1, false}, {-2, false}, {-1, false}, {-2.25, false}}},
        {"a decimal cue widens the keys",
         {{-1, false}, {-2, false}, {-1.1, false}, {-3, false}, {-2.5, false}, {-1.1, false}}},
        {"wide from the first key", {{-0.3, false}, {-1, false}, {-0.7, false}}},
        {"erased back to floats",
         {{-1.1, false}, {-2, false}, {-1.1, true}, {-2, true}, {-4, false}, {-3, false}, {-5, true}}},
        {"signed zeros and far keys",
         {{-0.0, false}, {0.0, false}, {1e300, false}, {-1e-300, false}, {16777217.0, false}, {16777216.0, false}}},
        {"erases in the middle and ends",
         {{-1, false}, {-2, false}, {-3, false}, {-4, false}, {-2, true}, {-4, true}, {-1, true}, {-9, true}}},
    };
    // Owns the entries for the whole test, including replaced and erased ones. Each set makes a
    // new entry, so a replacement shows as a different pointer, and the pointers stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<ParamLevelC>> entries;
    for (const CaseS& c : cases) {
        OrderedEntryMapC map;
        std::map<double, ParamLevelC*> expected;
        // The outer two lie beyond every key used, so the bounds are also asked for at both ends.
        std::vector<double> probes {-1e308, 0.0, -0.0, 1e308};
        for (const OpS& op : c.ops) {
            // Probes are gathered from all steps beforehand, so each step also looks up keys not
            // yet set or already erased. The half steps fall between neighbours, such as -1.5
            // between -1 and -2.
            probes.push_back(op.key);
            probes.push_back(op.key - 0.5);
            probes.push_back(op.key + 0.5);
        }
        for (std::size_t i = 0; i < c.ops.size(); ++i) {
            const OpS& op = c.ops[i];
            const std::string what = std::string(c.name) + " step " + std::to_string(i);
            if (op.erase) {
                EXPECT_EQ(map.Erase(op.key), expected.erase(op.key) == 1) << what;
            } else {
                ParamLevelC* entry = entries.emplace_back(std::make_unique<ParamLevelC>(LEVEL_KIND_RECORDED)).get();
                map.Set(op.key, entry);
                expected.insert_or_assign(op.key, entry);
            }
            ExpectLike(map, expected, probes, what);
        }
        // Trim must not change an answer, so the reference stays as it is.
        map.Trim();
        ExpectLike(map, expected, probes, std::string(c.name) + " trimmed");
        map.Clear();
        expected.clear();
        // With the reference empty, each probe must now find nothing and both bounds must be the
        // end.
        ExpectLike(map, expected, probes, std::string(c.name) + " cleared");
    }
}

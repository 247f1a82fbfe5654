/*
 * Checks AddressRangeList, a packed list of address ranges with two optional attributes per range,
 * first at its edges and then against a plain model. Tables of cases fix the wire form, the
 * joining of ranges, the bounds and the rule for overlapping claims. The random test applies the
 * same operation to a list and to a map from address to attributes and compares the two after each
 * step. For that the model has to follow the list's current format, so it is normalised before
 * every comparison.
 */
#include "Wyre2/Ranges/AddressRangeList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

using namespace Wyre2;

namespace {

struct Range {
    uint32_t start;
    uint32_t count;
    RangeAttributes attributes;
};

// The flags after the defaults switch on the first attribute (a four-byte value and one byte) and
// the second (four bytes). Only an attribute that is on is stored with each range; one that is off
// reads as the default.
const RangeListFormat PLAIN{};
const RangeListFormat PRIORITIES{{}, false, true};
const RangeListFormat BOTH{{}, true, true};

// A list of the given ranges, appended in order with their own attributes.
AddressRangeList MakeList(const RangeListFormat& format, const std::vector<Range>& ranges)
{
    AddressRangeList list(format);
    for (const Range& range : ranges) {
        // KEEP changes the value that the next Append writes without switching the attribute on or
        // off, so the list stays in the given format.
        list.SetFirstAttribute(range.attributes.firstValue, range.attributes.firstByte, AttributeSwitch::KEEP);
        list.SetSecondAttribute(range.attributes.secondValue, AttributeSwitch::KEEP);
        list.Append(range.start, range.count);
    }
    // Puts the format's defaults back. Otherwise the last range's attributes would remain the
    // default, which later Adds use and which an attribute that is off reads back.
    list.SetFirstAttribute(format.defaults.firstValue, format.defaults.firstByte, AttributeSwitch::KEEP);
    list.SetSecondAttribute(format.defaults.secondValue, AttributeSwitch::KEEP);
    return list;
}

std::vector<std::pair<uint32_t, uint32_t>> Spans(const AddressRangeList& list)
{
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const RangeEntry& entry : list.Entries())
        spans.emplace_back(entry.start, entry.Last());
    return spans;
}

using Spanlist = std::vector<std::pair<uint32_t, uint32_t>>;

RangeAttributes AttributesAt(const AddressRangeList& list, uint32_t address)
{
    for (const RangeEntry& entry : list.Entries()) {
        if (entry.start <= address && address <= entry.Last())
            return entry.attributes;
    }
    ADD_FAILURE() << address << " is not in the list";
    return {};
}

} // namespace

TEST(AddressRangeList, WireBytesAreCheckedWhole)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        RangeListFormat format;
        bool accepted;
        Spanlist spans;
    };
    // The top bit of a start word announces a count word: 03 80 05 00 is start 3, count 5, so 3-7.
    // A count word has to be at least 2, and each start must lie past the end of the entry before;
    // 1-2 followed by 3 touches but is accepted. FF FF 02 00 would end at 32768 and is refused.
    // With both attributes on, a single address takes 2 + 5 + 4 = 11 bytes, so the ten of the last
    // case are too few.
    const std::vector<Case> cases = {
        {"a counted range, little-endian", {0x03, 0x80, 0x05, 0x00}, PLAIN, true, {{3, 7}}},
        {"no bytes: an empty list", {}, PLAIN, true, {}},
        {"single addresses at both ends", {0x01, 0x00, 0xFF, 0x7F}, PLAIN, true, {{1, 1}, {32767, 32767}}},
        {"adjacent entries", {0x01, 0x80, 0x02, 0x00, 0x03, 0x00}, PLAIN, true, {{1, 2}, {3, 3}}},
        {"start 0", {0x00, 0x00}, PLAIN, false, {}},
        {"start 0 with a count", {0x00, 0x80, 0x02, 0x00}, PLAIN, false, {}},
        {"a count word of 1", {0x01, 0x80, 0x01, 0x00}, PLAIN, false, {}},
        {"a count word of 0", {0x01, 0x80, 0x00, 0x00}, PLAIN, false, {}},
        {"past 32767", {0xFF, 0xFF, 0x02, 0x00}, PLAIN, false, {}},
        {"descending", {0x05, 0x00, 0x03, 0x00}, PLAIN, false, {}},
        {"twice the same address", {0x05, 0x00, 0x05, 0x00}, PLAIN, false, {}},
        {"overlapping", {0x03, 0x80, 0x05, 0x00, 0x05, 0x00}, PLAIN, false, {}},
        {"count word cut off", {0x03, 0x80, 0x05}, PLAIN, false, {}},
        {"start word cut off", {0x03}, PLAIN, false, {}},
        {"second attribute cut off", {0x03, 0x00, 0x01, 0x02, 0x03}, PRIORITIES, false, {}},
        {"second attribute whole", {0x03, 0x00, 0x01, 0x02, 0x03, 0x04}, PRIORITIES, true, {{3, 3}}},
        {"first attribute cut off", {0x03, 0x00, 1, 2, 3, 4, 5, 1, 2, 3}, BOTH, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddressRangeList list(BOTH);
        // Gives the list old content. After a refusal it has to be empty and in the new format,
        // not left as it was.
        list.Append(100, 5);
        EXPECT_EQ(list.AssignWire(c.bytes.data(), c.bytes.size(), c.format), c.accepted);
        EXPECT_EQ(Spans(list), c.spans);
        EXPECT_EQ(list.EntryCount(), c.spans.size());
        EXPECT_EQ(list.FirstOn(), c.format.firstOn);
        EXPECT_TRUE(list.IsWellFormed());
    }
}

TEST(AddressRangeList, WireAttributesAreReadLittleEndian)
{
    const std::vector<uint8_t> bytes = {0x03, 0x80, 0x05, 0x00, 0x78, 0x56, 0x34, 0x12, 0x07, 0xF0, 0x3F, 0x0C, 0x00};
    AddressRangeList list;
    ASSERT_TRUE(list.AssignWire(bytes.data(), bytes.size(), BOTH));
    const std::vector<RangeEntry> entries = list.Entries();
    ASSERT_EQ(entries.size(), 1u);
    // 78 56 34 12 is the first value, 07 its extra byte, and F0 3F 0C 00 is 0x000C3FF0 = 802800.
    EXPECT_EQ(entries[0].attributes, (RangeAttributes{0x12345678, 7, 802800}));
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t count = 0;
    list.Raw(data, size, count);
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), bytes);
    EXPECT_EQ(count, 1u);

    // A list whose attribute is off reads its default.
    RangeListFormat format = PLAIN;
    format.defaults = {9, 8, 7};
    // Only the first four bytes are passed; with both attributes off, the rest would be read as
    // further entries.
    ASSERT_TRUE(list.AssignWire(bytes.data(), 4, format));
    EXPECT_EQ(list.Entries()[0].attributes, (RangeAttributes{9, 8, 7}));
}

TEST(AddressRangeList, AddJoinsGrowsInPlaceAndUnites)
{
    struct Step {
        uint32_t start;
        uint32_t count;
    };
    struct Case {
        const char* what;
        std::vector<Step> adds;
        Spanlist spans;
        uint32_t size;
    };
    // Sizes follow from 2 bytes for a single address and 4 for a counted range. 5 then 6 stay two
    // entries of 2 bytes, as the first has no count word to grow. 11-20 touches 1-10 and overlaps
    // 20-24, which gives 1-24. A range that passes the end is dropped whole, not clipped: 32761 +
    // 8 - 1 = 32768.
    const std::vector<Case> cases = {
        {"1-10 then 11-20: the count word grows", {{1, 10}, {11, 10}}, {{1, 20}}, 4},
        {"5 alone: a 2-byte entry", {{5, 1}}, {{5, 5}}, 2},
        {"1-10 then 5-15: through the union", {{1, 10}, {5, 11}}, {{1, 15}}, 4},
        {"inside an entry: nothing changes", {{1, 10}, {3, 2}}, {{1, 10}}, 4},
        {"after a single address: a new entry", {{5, 1}, {6, 1}}, {{5, 5}, {6, 6}}, 4},
        {"before the first: through the union", {{100, 10}, {1, 5}}, {{1, 5}, {100, 109}}, 8},
        {"growing into the next entry: united", {{1, 10}, {20, 5}, {11, 10}}, {{1, 24}}, 4},
        {"after a single address with more behind: kept in order",
         {{5, 1}, {100, 2}, {6, 4}},
         {{5, 9}, {100, 101}},
         8},
        {"32760 for 8 ends at 32767", {{32760, 8}}, {{32760, 32767}}, 4},
        {"32761 for 8 runs past the end", {{32761, 8}}, {}, 0},
        {"start 0", {{0, 3}}, {}, 0},
        {"start 32768", {{32768, 1}}, {}, 0},
        {"count 0", {{7, 0}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddressRangeList list;
        for (const Step& step : c.adds)
            list.Add(step.start, step.count);
        EXPECT_EQ(Spans(list), c.spans);
        EXPECT_EQ(list.Size(), c.size);
        EXPECT_TRUE(list.IsWellFormed());
    }
}

TEST(AddressRangeList, AppendWritesAtTheEndWithinBounds)
{
    AddressRangeList list;
    list.Append(32761, 8);
    list.Append(0, 2);
    list.Append(10, 0);
    EXPECT_TRUE(list.IsEmpty());
    list.Append(32760, 8);
    // Append takes ranges in the order given and doesn't sort. Callers must append in ascending
    // order if the bytes are to pass AssignWire, which refuses descending starts.
    list.Append(5, 1);
    EXPECT_EQ(Spans(list), (Spanlist{{32760, 32767}, {5, 5}}));

    // The list stops growing at 65535 bytes.
    AddressRangeList full;
    // The starts lie two apart, so each entry is a single address of 2 bytes. 32767 entries fill
    // 65534 bytes; one more would need 65536, so the later ones are dropped.
    for (uint32_t i = 0; i < 40000; ++i)
        full.Append(1 + 2 * (i % 16000), 1);
    EXPECT_EQ(full.Size(), 65534u);
    full.Add(32767, 1);
    EXPECT_EQ(full.Size(), 65534u);
}

TEST(AddressRangeList, SubtractAndIntersectKeepThisListsAttributes)
{
    AddressRangeList list = MakeList(PRIORITIES, {{1, 10, {0, 0, 5}}});
    // Taking 4-6 out of 1-10 splits the entry, and both parts have to carry its value 5. Of the
    // other list only the addresses matter, not the format.
    list.Subtract(MakeList(PLAIN, {{4, 3, {}}}));
    EXPECT_EQ(Spans(list), (Spanlist{{1, 3}, {7, 10}}));
    EXPECT_EQ(list.Entries()[1].attributes.secondValue, 5u);

    AddressRangeList other = MakeList(PRIORITIES, {{2, 7, {0, 0, 9}}});
    list.Intersect(other);
    EXPECT_EQ(Spans(list), (Spanlist{{2, 3}, {7, 8}}));
    for (const RangeEntry& entry : list.Entries())
        EXPECT_EQ(entry.attributes.secondValue, 5u);
}

TEST(AddressRangeList, UniteResolvesOverlappingClaims)
{
    // The smaller priority number has the larger value, so the rule that the higher value wins
    // lets priority 1 beat priority 20.
    const uint32_t priorityOne = 802800;    // priority 1
    const uint32_t priorityTwenty = 734400; // priority 20
    struct Case {
        const char* what;
        RangeAttributes mine;
        RangeAttributes theirs;
        RangeAttributes expected;
    };
    const std::vector<Case> cases = {
        {"the higher value wins with its source", {10, 1, priorityOne}, {20, 2, priorityTwenty}, {10, 1, priorityOne}},
        {"also from the other list", {20, 2, priorityTwenty}, {10, 1, priorityOne}, {10, 1, priorityOne}},
        {"equal values of two sources: shared", {10, 1, priorityOne}, {20, 2, priorityOne},
         {SHARED_SOURCE_VALUE, SHARED_SOURCE_BYTE, priorityOne}},
        {"equal values of one source stay", {10, 1, priorityOne}, {10, 1, priorityOne}, {10, 1, priorityOne}},
        {"same address, other application", {10, 1, priorityOne}, {10, 2, priorityOne},
         {SHARED_SOURCE_VALUE, SHARED_SOURCE_BYTE, priorityOne}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddressRangeList list = MakeList(BOTH, {{100, 10, c.mine}});
        list.Unite(MakeList(BOTH, {{105, 10, c.theirs}}));
        EXPECT_EQ(Spans(list).front().first, 100u);
        EXPECT_EQ(Spans(list).back().second, 114u);
        // Mine covers 100-109 and theirs 105-114, so 105 and 109 are the ends of the overlap, and
        // 104 and 110 their neighbours outside it.
        EXPECT_EQ(AttributesAt(list, 104), c.mine);
        EXPECT_EQ(AttributesAt(list, 105), c.expected);
        EXPECT_EQ(AttributesAt(list, 109), c.expected);
        EXPECT_EQ(AttributesAt(list, 110), c.theirs);
    }
}

TEST(AddressRangeList, AttributeRewrites)
{
    AddressRangeList list = MakeList(PLAIN, {{1, 5, {}}, {10, 1, {}}});
    list.SetSecondAttribute(77, AttributeSwitch::SWITCH_ON);
    EXPECT_TRUE(list.SecondOn());
    // Each entry gains 4 bytes: 1-5 takes 4 + 4 and address 10 takes 2 + 4, 14 together.
    EXPECT_EQ(list.Size(), 2u * (4 + 4) - 2);
    for (const RangeEntry& entry : list.Entries())
        EXPECT_EQ(entry.attributes.secondValue, 77u);

    // Already on: only the default changes.
    list.SetSecondAttribute(88, AttributeSwitch::SWITCH_ON);
    list.Append(20, 1);
    const std::vector<RangeEntry> entries = list.Entries();
    EXPECT_EQ(entries[0].attributes.secondValue, 77u);
    EXPECT_EQ(entries[2].attributes.secondValue, 88u);

    list.SetFirstAttribute(5, 6, AttributeSwitch::SWITCH_ON);
    EXPECT_EQ(list.Entries()[1].attributes, (RangeAttributes{5, 6, 77}));
    // Three start words, three first attributes of 5 bytes and three second ones of 4, plus the
    // count word of 1-5: 35 bytes.
    EXPECT_EQ(list.Size(), 3u * (2 + 5 + 4) + 2);

    list.StripSecondAttribute();
    list.StripFirstAttribute();
    EXPECT_FALSE(list.FirstOn());
    EXPECT_FALSE(list.SecondOn());
    EXPECT_EQ(Spans(list), (Spanlist{{1, 5}, {10, 10}, {20, 20}}));
    EXPECT_EQ(list.Size(), 8u);
}

TEST(AddressRangeList, StrippingJoinsRangesThatDifferedOnlyThere)
{
    AddressRangeList list = MakeList(PRIORITIES, {{1, 5, {0, 0, 1}}, {6, 5, {0, 0, 2}}});
    ASSERT_EQ(list.EntryCount(), 2u);
    // 1-5 and 6-10 touch and were kept apart by the values 1 and 2 alone. Once these are gone they
    // become one entry, so stripping can lower the entry count.
    list.StripSecondAttribute();
    EXPECT_EQ(Spans(list), (Spanlist{{1, 10}}));
}

// Random lists and operations against a map from address to attributes.
namespace {

using AddressModel = std::map<uint32_t, RangeAttributes>;

class RangeListRandomC {
public:
    explicit RangeListRandomC(uint32_t seed) : m_random(seed) {}

    // The bound must be at least 1, as bound - 1 wraps for 0.
    uint32_t Below(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(m_random); }

    RangeAttributes Attributes()
    {
        // A small pool, so that equal values meet.
        return {Below(3), uint8_t(Below(2)), Below(3) * 1000};
    }

    RangeListFormat Format()
    {
        RangeListFormat format;
        format.defaults = Attributes();
        format.firstOn = Below(2) == 0;
        format.secondOn = Below(2) == 0;
        return format;
    }

    // Addresses mostly low, so that lists overlap, and now and then at the top.
    AddressRangeList List(const RangeListFormat& format)
    {
        std::vector<Range> ranges;
        // At most 7 ranges with gaps up to 5 and lengths up to 12 keep a low list within 1 to 7 *
        // 17 = 119. From 32700 the same steps can pass the last address, and the list is then cut
        // short. A gap of 0 gives touching ranges.
        uint32_t next = Below(4) == 0 ? 32700 : 1;
        const uint32_t entries = Below(8);
        for (uint32_t i = 0; i < entries; ++i) {
            const uint32_t start = next + Below(6);
            const uint32_t count = 1 + Below(12);
            if (start + count - 1 > LAST_ADDRESS)
                break;
            ranges.push_back({start, count, Attributes()});
            next = start + count;
        }
        return MakeList(format, ranges);
    }

private:
    std::mt19937 m_random;
};

AddressModel ModelOf(const AddressRangeList& list)
{
    AddressModel model;
    for (const RangeEntry& entry : list.Entries()) {
        for (uint32_t address = entry.start; address <= entry.Last(); ++address)
            model[address] = entry.attributes;
    }
    return model;
}

// What reading the model back through a list of this format gives.
AddressModel Normalised(AddressModel model, const RangeListFormat& format)
{
    // An attribute that is off takes the default at every address. The model comes by value, so
    // the caller's own stays as it was.
    for (auto& [address, attributes] : model) {
        if (!format.firstOn) {
            attributes.firstValue = format.defaults.firstValue;
            attributes.firstByte = format.defaults.firstByte;
        }
        if (!format.secondOn)
            attributes.secondValue = format.defaults.secondValue;
    }
    return model;
}

RangeAttributes Resolve(const RangeAttributes& a, const RangeAttributes& b)
{
    // The larger second value wins together with its source; equal values of different sources get
    // the shared mark and keep that value. The values are those read back from the lists, so an
    // attribute that is off takes part with its default.
    if (a.secondValue != b.secondValue)
        return a.secondValue > b.secondValue ? a : b;
    if (a.firstValue == b.firstValue && a.firstByte == b.firstByte)
        return a;
    return {SHARED_SOURCE_VALUE, SHARED_SOURCE_BYTE, a.secondValue};
}

} // namespace

TEST(AddressRangeList, RandomOperationsAgreeWithAnAddressModel)
{
    enum Operation { ADD, UNITE, INTERSECT, SUBTRACT, SET_FIRST, SET_SECOND, STRIP_FIRST, STRIP_SECOND, OPERATIONS };
    RangeListRandomC random(20261215);
    for (int round = 0; round < 300; ++round) {
        const RangeListFormat format = random.Format();
        AddressRangeList list = random.List(format);
        AddressModel model = ModelOf(list);
        for (int step = 0; step < 12; ++step) {
            const AddressRangeList other = random.List(random.Format());
            const AddressModel theirs = ModelOf(other);
            const int operation = int(random.Below(OPERATIONS));
            SCOPED_TRACE(testing::Message() << "round " << round << " step " << step << " operation " << operation);
            switch (operation) {
            case ADD: {
                const uint32_t start = 1 + random.Below(120);
                const uint32_t count = 1 + random.Below(10);
                list.Add(start, count);
                const RangeAttributes defaults = Normalised({{0, list.Format().defaults}}, list.Format())[0];
                for (uint32_t address = start; address < start + count; ++address) {
                    const auto found = model.find(address);
                    // Add treats an address already present like a union with the list's defaults:
                    // a second value of 1000 there loses to a default of 2000.
                    model[address] = found == model.end() ? defaults : Resolve(found->second, defaults);
                }
                break;
            }
            case UNITE:
                list.Unite(other);
                for (const auto& [address, attributes] : theirs) {
                    const auto found = model.find(address);
                    model[address] = found == model.end() ? attributes : Resolve(found->second, attributes);
                }
                break;
            case INTERSECT:
                list.Intersect(other);
                std::erase_if(model, [&](const auto& item) { return theirs.count(item.first) == 0; });
                break;
            case SUBTRACT:
                list.Subtract(other);
                std::erase_if(model, [&](const auto& item) { return theirs.count(item.first) != 0; });
                break;
            case SET_FIRST: {
                const RangeAttributes value = random.Attributes();
                // Read before the call, which switches the attribute on. Existing entries are
                // rewritten only at that switch; if it was on already, only the default for later
                // ranges changes.
                const bool wasOn = list.FirstOn();
                list.SetFirstAttribute(value.firstValue, value.firstByte, AttributeSwitch::SWITCH_ON);
                if (!wasOn) {
                    for (auto& item : model) {
                        item.second.firstValue = value.firstValue;
                        item.second.firstByte = value.firstByte;
                    }
                }
                break;
            }
            case SET_SECOND: {
                const uint32_t value = random.Attributes().secondValue;
                const bool wasOn = list.SecondOn();
                list.SetSecondAttribute(value, AttributeSwitch::SWITCH_ON);
                if (!wasOn) {
                    for (auto& item : model)
                        item.second.secondValue = value;
                }
                break;
            }
            case STRIP_FIRST:
                // The model isn't touched here: the list's format now has the attribute off, and
                // the normalising below puts the default in.
                list.StripFirstAttribute();
                break;
            case STRIP_SECOND:
                list.StripSecondAttribute();
                break;
            }
            // Uses the format as it is after the operation. This also replaces values that a union
            // brought in for an attribute this list doesn't store.
            model = Normalised(model, list.Format());
            ASSERT_TRUE(list.IsWellFormed());
            ASSERT_EQ(ModelOf(list), model);
            AddressRangeList again;
            // The list's own bytes must pass the checks made on received ones and give the same
            // entries.
            ASSERT_TRUE(again.AssignWire(list.Data(), list.Size(), list.Format()));
            ASSERT_EQ(again.Entries(), list.Entries());
        }
    }
}

// A parameter record's sources: kept in ascending number order however they
// come and go, with the flag of a kind cleared only when its last source
// leaves.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Engine/Live/ParameterRecordC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

namespace {

std::vector<int> Numbers(const ParameterRecordC::SourceMap& map)
{
    std::vector<int> numbers;
    for (const auto& item : map)
        numbers.push_back(item.first);
    return numbers;
}

TEST(ParameterRecord, SourcesStayInNumberOrder)
{
    ParamValueC a, b, c, d;
    ParameterRecordC record(4, 1);
    record.AddSource(7, 20, &a);
    record.AddSource(7, 3, &b);
    record.AddSource(7, 11, &c);
    record.AddSource(7, 3, &d); // replaces
    EXPECT_EQ(Numbers(record.playbacks), (std::vector<int>{3, 11, 20}));
    EXPECT_EQ(record.playbacks.begin()->second, &d);
    EXPECT_FALSE(record.RemoveSource(7, 11));
    EXPECT_FALSE(record.RemoveSource(7, 3));
    EXPECT_EQ(Numbers(record.playbacks), (std::vector<int>{20}));
    EXPECT_EQ(record.playbacks.begin()->second, &a);
    EXPECT_TRUE(record.Has(ParameterRecordC::PLAYBACKS));
    record.AddSource(7, 1, &b); // back to two after shrinking to one
    EXPECT_EQ(Numbers(record.playbacks), (std::vector<int>{1, 20}));
    record.RemoveSource(7, 99); // not there: nothing
    EXPECT_EQ(record.playbacks.size(), 2u);
    record.RemoveSource(7, 1);
    EXPECT_TRUE(record.RemoveSource(7, 20)); // no flag left
    EXPECT_TRUE(record.playbacks.empty());
    EXPECT_FALSE(record.Has(ParameterRecordC::PLAYBACKS));
}

TEST(ParameterRecord, EachKindHasItsPlaceAndBit)
{
    ParamValueC value;
    const std::pair<int, std::uint16_t> kinds[] = {
        {7, ParameterRecordC::PLAYBACKS},        {8, ParameterRecordC::ADDITIVE_SUBS},
        {33, ParameterRecordC::INHIBITIVE_SUBS}, {30, ParameterRecordC::GRAND_MASTER},
        {23, ParameterRecordC::MANUAL},          {14, ParameterRecordC::PARK},
        {22, ParameterRecordC::SCALED_PARK},     {10, ParameterRecordC::EFFECT}};
    for (const auto& [kind, bit] : kinds) {
        ParameterRecordC record(4, 1);
        record.AddSource(kind, 2, &value);
        EXPECT_EQ(record.flags, bit) << kind;
        EXPECT_TRUE(record.RemoveSource(kind, 2)) << kind;
    }
    ParameterRecordC record(4, 1);
    record.AddSource(5, 1, &value); // no such source kind
    EXPECT_EQ(record.flags, 0);
}

} // namespace

// The outputs fade in the record's progress blocks while it lives; when it
// goes they take their progress back, and an output destroyed first is left
// alone.
TEST(ParameterRecord, OutputsTakeTheirProgressBackWhenTheRecordGoes)
{
    ParamValueC kept[3];
    {
        auto lost = std::make_unique<ParamValueC>();
        ParameterRecordC record(5, 1);
        record.outputs[0] = &kept[0];
        record.outputs[1] = &kept[1];
        record.outputs[2] = &kept[2];
        record.outputs[3] = lost.get();
        for (int stage = 0; stage < 4; ++stage) {
            record.outputs[stage]->Start(50.0, 1000, 0);
            record.LendProgress(stage);
            EXPECT_TRUE(record.outputs[stage]->SharesProgress(&record.progress[stage]));
        }
        for (ParamProgressC& progress : record.progress)
            progress.elapsed = 400;
        EXPECT_EQ(kept[1].CurrentValue(), 20.0);
        lost.reset();
        EXPECT_FALSE(record.progress[3].InUse());
    }
    for (ParamValueC& value : kept) {
        EXPECT_EQ(value.GetElapsed(), 400);
        value.Tick(100);
        EXPECT_EQ(value.CurrentValue(), 25.0);
    }
}

// Numbered lists whose numbers are bounded: a pattern's 256 points, an
// effect's 999 steps, the 99,999 events of a show-control list. These lists
// fill every missing number below one they create, so a number above the
// bound must find and create nothing; and a stored list header written with
// a wider range, or an element stored above the bound, must not lift it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Objects/EffectStepListC.h"
#include "ShowDataObjects/Objects/ShowEventListC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointListC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

namespace {

// The list stored in the full layout with a list header (archive version 1).
std::string StoredWithHeader(ShowObjectListC& list)
{
    const std::int32_t version = 1;
    TambFile writer;
    EXPECT_TRUE(writer.OpenMemoryForWrite(false, &version));
    list.SerializeFull(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return std::string(reinterpret_cast<const char*>(data), size);
}

void LoadWithHeader(ShowObjectListC& list, const std::string& bytes)
{
    const std::int32_t version = 1;
    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &version));
    list.SerializeFull(reader);
}

TEST(BoundedLists, ANumberAboveTheBoundCreatesNothingAndAStoredHeaderDoesNotLiftIt)
{
    ShowObjectTest::LogRoot root;
    const struct {
        const char* name;
        std::function<std::unique_ptr<ShowObjectListC>()> make;
        double highest;
    } lists[] = {
        {"pattern points", [] { return std::make_unique<StepPointListC>(); }, 256.0},
        {"effect steps", [] { return std::make_unique<EffectStepListC>(); }, 999.0},
        {"show events", [] { return std::make_unique<ShowEventListC>(); }, 99999.0},
    };
    for (const auto& l : lists) {
        const std::unique_ptr<ShowObjectListC> list = l.make();
        EXPECT_EQ(list->GetHighestNumberLimit(), l.highest) << l.name;
        for (const double number : {l.highest + 1.0, 50000000.0, 99999900.0}) {
            bool created = true;
            EXPECT_EQ(list->FindOrCreate(number, true, &created), nullptr) << l.name << " " << number;
            EXPECT_FALSE(created) << l.name;
        }
        EXPECT_EQ(list->Count(), 0u) << l.name;
        ASSERT_NE(list->FindOrCreate(3.0, true), nullptr) << l.name; // below the bound: filled from 1
        EXPECT_EQ(list->Count(), 3u) << l.name;

        // A list stored with the old, wide range: its elements within the
        // bound load, one above it is left out, the bound stays, and the
        // loaded list stores what loads the same again.
        const std::unique_ptr<ShowObjectListC> wide = l.make();
        wide->SetHighestNumber(99999900.0);
        wide->FindOrCreate(2.0, true);
        ASSERT_NE(wide->FindOrCreate(99999900.0, true, nullptr, true), nullptr) << l.name;
        const std::unique_ptr<ShowObjectListC> loaded = l.make();
        LoadWithHeader(*loaded, StoredWithHeader(*wide));
        EXPECT_EQ(loaded->Count(), 2u) << l.name;
        EXPECT_EQ(loaded->GetHighestNumberLimit(), l.highest) << l.name;
        EXPECT_EQ(loaded->FindOrCreate(l.highest + 1.0, true), nullptr) << l.name;
        const std::string stored = StoredWithHeader(*loaded);
        const std::unique_ptr<ShowObjectListC> again = l.make();
        LoadWithHeader(*again, stored);
        EXPECT_EQ(StoredWithHeader(*again), stored) << l.name;
    }
}

TEST(BoundedLists, AFullPatternTakesNoFurtherPoint)
{
    ShowObjectTest::LogRoot root;
    StepListC pattern;
    ASSERT_NE(pattern.FindOrCreate(256.0, true, false), nullptr);
    EXPECT_EQ(pattern.PointCount(), 256u);
    EXPECT_EQ(pattern.FindOrCreate(257.0, true, false), nullptr);
    EXPECT_EQ(pattern.FindOrCreate(10.0, true, true), nullptr); // inserting would push point 256 out
    EXPECT_EQ(pattern.PointCount(), 256u);
    EXPECT_NE(pattern.FindPoint(256.0), nullptr);
    EXPECT_EQ(pattern.FindPoint(257.0), nullptr);
}

} // namespace

// Imported levels on their way into the show: the level sources, a fixture
// instance filling its parameters from them (coarse and fine bytes,
// references, scale) and the library's value maps.
#include "ImportExport/Usitt/UsittFixtureInstanceC.h"
#include "ImportExport/Usitt/UsittLevelSourcesC.h"
#include "ImportExport/Usitt/UsittRangeSetC.h"
#include "ImportExport/Usitt/UsittValueMapC.h"

#include <gtest/gtest.h>

namespace {

TEST(UsittLevelConversion, SourcesOutsideTheTableTakeNothing)
{
    UsittLevelSourcesC sources;
    ASSERT_NE(sources.Find(1), nullptr);
    ASSERT_NE(sources.Find(UsittLevelSourcesC::SOURCE_MAX), nullptr);
    EXPECT_EQ(sources.Find(0), nullptr);
    EXPECT_EQ(sources.Find(UsittLevelSourcesC::SOURCE_MAX + 1), nullptr);
    EXPECT_EQ(sources.Find(-5), nullptr);
    sources.Find(1)->value = 200;
    sources.Find(1)->set = true;
    sources.Reset();
    EXPECT_FALSE(sources.Find(1)->set);
    EXPECT_EQ(sources.Find(1)->value, 0);
}

TEST(UsittLevelConversion, InstanceFillsCoarseFineAndScale)
{
    UsittLevelSourcesC sources;
    const auto put = [&](int n, int value, int palette = 0) {
        UsittLevelSourceC* source = sources.Find(n);
        source->value = value;
        source->paletteRef = palette;
        source->set = true;
    };
    // An instance at base 11: intensity on slot 0, a 16-bit pan on slots 1
    // and 2, a parameter with no slot, and one whose fine byte lies past the
    // table (an empty byte: the value is still 16-bit).
    UsittFixtureInstanceC instance;
    instance.channel = 4;
    instance.parameters = {{10, -1, {}}, {11, 12, {}}, {-1, -1, {}}, {13, 10000, {}}};
    put(11, 255);
    put(12, 0x12);
    put(13, 0x34);
    put(14, 7);

    const struct {
        const char* what;
        int palette; // on the coarse pan byte
        double scale;
        int intensity;
        int pan;
    } cases[] = {
        {"scale 1.0 keeps 16-bit values", 0, 1.0, 255, 0x1234},
        {"scale 0.5 halves, truncating", 0, 0.5, 127, 0x091A},
        {"a palette on the coarse byte drops the fine one", 300, 1.0, 255, 0x1200},
    };
    for (const auto& c : cases) {
        sources.Find(12)->paletteRef = c.palette;
        instance.Fill(sources, c.scale);
        EXPECT_EQ(instance.parameters[0].level.value, c.intensity) << c.what;
        EXPECT_EQ(instance.parameters[1].level.value, c.pan) << c.what;
        EXPECT_EQ(instance.parameters[1].level.paletteRef, c.palette) << c.what;
        EXPECT_TRUE(instance.parameters[1].level.set) << c.what;
        EXPECT_FALSE(instance.parameters[2].level.set) << "no slot, no level: " << c.what;
        EXPECT_EQ(instance.parameters[3].level.value, 7 * static_cast<int>(c.scale * 256)) << c.what;
    }

    // Set when only the fine byte is.
    sources.Reset();
    put(13, 9);
    instance.Fill(sources, 1.0);
    EXPECT_TRUE(instance.parameters[1].level.set);
    EXPECT_EQ(instance.parameters[1].level.value, 9);
    EXPECT_FALSE(instance.parameters[0].level.set);
}

TEST(UsittLevelConversion, ValueMapKinds)
{
    const struct {
        const char* what;
        UsittValueMapC map;
        double in;
        double out;
    } cases[] = {
        {"equal outputs pass the value", {0, 255, 40.0, 40.0}, 77.0, 77.0},
        {"one input value gives the middle", {128, 128, 10.0, 30.0}, 128.0, 20.0},
        {"linear, low end", {0, 255, 0.0, 100.0}, 0.0, 0.0},
        {"linear, high end", {0, 255, 0.0, 100.0}, 255.0, 100.0},
        {"linear, falling", {100, 200, 50.0, 0.0}, 150.0, 25.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.map.Convert(c.in), c.out) << c.what;
    EXPECT_TRUE((UsittValueMapC{10, 20, 0.0, 1.0}).Contains(20.0));
    EXPECT_FALSE((UsittValueMapC{10, 20, 0.0, 1.0}).Contains(20.5));
}

TEST(UsittLevelConversion, RangeSetsUnderConditions)
{
    // A colour wheel (parameter 1) whose rows depend on a mode (parameter 0):
    // mode 0..99 maps the wheel to 0..100, mode 200..255 to a fixed 50 for
    // 0..127; otherwise no set holds.
    UsittRangeSetC plain;
    plain.conditions = {{0, {{0, 99}}}};
    plain.maps = {{0, 255, 0.0, 100.0}};
    UsittRangeSetC fixed;
    fixed.conditions = {{0, {{150, 160}, {200, 255}}}};
    fixed.maps = {{0, 127, 40.0, 60.0}, {128, 255, 0.0, 10.0}};
    const std::vector<UsittRangeSetC> sets = {plain, fixed};

    const struct {
        const char* what;
        int mode;
        double in;
        double out;
    } cases[] = {
        {"first set", 50, 255.0, 100.0},
        {"second set, bound included", 200, 0.0, 40.0},
        {"second set, second range", 155, 127.0, 60.0},
        {"second set, the second row", 255, 255.0, 10.0},
        {"no set holds", 120, 77.0, 77.0},
    };
    std::vector<UsittFixtureInstanceC::ParameterC> parameters(2);
    for (const auto& c : cases) {
        parameters[0].level.value = c.mode;
        EXPECT_DOUBLE_EQ(UsittRangeSetC::Convert(sets, parameters, c.in), c.out) << c.what;
    }

    UsittRangeSetC always;
    always.maps = {{0, 100, 0.0, 1.0}};
    EXPECT_DOUBLE_EQ(UsittRangeSetC::Convert({always}, parameters, 50.0), 0.5) << "no conditions: always";
    EXPECT_DOUBLE_EQ(UsittRangeSetC::Convert({always}, parameters, 150.0), 150.0) << "no row holds the value";
    UsittRangeSetC elsewhere;
    elsewhere.conditions = {{5, {{0, 255}}}};
    elsewhere.maps = always.maps;
    EXPECT_DOUBLE_EQ(UsittRangeSetC::Convert({elsewhere}, parameters, 50.0), 50.0)
        << "a condition on a parameter the fixture lacks";
}

} // namespace

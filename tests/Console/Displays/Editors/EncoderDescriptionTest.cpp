// The encoder display's descriptions from the show's fixture library: a
// colour filter gives its colour, an image its flag, name and upper-case key
// (the gobo file's name), other descriptions are plain; unknown and
// malformed keys are not found.

#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include "Console/Displays/Editors/EncoderManagerDisplaySourceC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"

namespace {

constexpr const char* kFilter = "0a1b2c3d-0000-4000-8000-00000000000a";
constexpr const char* kGobo = "0a1b2c3d-0000-4000-8000-00000000000b";
constexpr const char* kBlankGobo = "0a1b2c3d-0000-4000-8000-00000000000c";
constexpr const char* kFixture = "0a1b2c3d-0000-4000-8000-00000000000d";
constexpr const char* kUnknown = "0a1b2c3d-0000-4000-8000-00000000000e";

class EncoderDescriptionTest : public DisplayServicesTest {
protected:
    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to ask and
        // stop too; otherwise the lines below would run without what the base prepares.
        if (IsSkipped())
            return;
        // The source is built with two null pointers, so the show reaches it through
        // services.context, and both links must be in place before a test calls Describe.
        context.show = &showData;
        services.context = &context;
        ColorFilterDescC filter;
        const CUUID filterKey = ShowDataTest::Key(kFilter);
        filter.SetKey(&filterKey);
        filter.SetName("Congo Blue");
        filter.SetColor(20, 30, 200);
        ASSERT_TRUE(showData.GetFixtureLibrary()->AddDesc(filter));
        AddImage(kGobo, "Breakup", 1);
        AddImage(kBlankGobo, "Dots", 0);
        ShowDataTest::AddFixture(showData, kFixture, {});
    }
    // Adds one image description to the library under the given key. The flag is what Describe
    // later reports as hasImage: 1 for "Breakup" gives true, 0 for "Dots" gives false.
    void AddImage(const char* key, const char* name, int flag)
    {
        ImageDescC image;
        const CUUID id = ShowDataTest::Key(key);
        image.SetKey(&id);
        image.SetName(name);
        image.SetFlag(flag);
        // A failed ASSERT leaves only this helper; SetUp goes on, though the test is already
        // marked as failed.
        ASSERT_TRUE(showData.GetFixtureLibrary()->AddDesc(image));
    }

    ShowUnderTestC showData;
    FakeDisplayContextC context;
    EncoderManagerDisplaySourceC source{nullptr, nullptr};
};

TEST_F(EncoderDescriptionTest, FiltersImagesAndOtherDescriptions)
{
    using K = EncoderDescriptionC::KindE;
    EncoderDescriptionC d;
    // The same d is passed to each call, so every successful Describe must overwrite the fields of
    // the kind it reports.
    ASSERT_TRUE(source.Describe(kFilter, d));
    EXPECT_EQ(d.kind, K::COLOUR_FILTER);
    EXPECT_EQ(d.colour, QColor(20, 30, 200));

    ASSERT_TRUE(source.Describe(kGobo, d));
    EXPECT_EQ(d.kind, K::IMAGE);
    EXPECT_TRUE(d.hasImage);
    EXPECT_EQ(d.name, "Breakup");
    // The fixture keys are written in lower case on purpose: the one ending in "0b" must come back
    // ending in "0B".
    EXPECT_EQ(d.keyText, QString::fromLatin1(kGobo).toUpper().toStdString());

    ASSERT_TRUE(source.Describe(kBlankGobo, d));
    EXPECT_EQ(d.kind, K::IMAGE);
    EXPECT_FALSE(d.hasImage);
    EXPECT_EQ(d.name, "Dots");

    ASSERT_TRUE(source.Describe(kFixture, d));
    EXPECT_EQ(d.kind, K::OTHER);

    // kUnknown is well formed but SetUp never adds it, so it fails in the lookup, not in the
    // parsing.
    for (const char* missing : {kUnknown, "", "not a key"})
        EXPECT_FALSE(source.Describe(missing, d)) << missing;
    // The filter was found under this key above and only the show pointer has changed, so the
    // source must ask the context for the show at each call and cope with null.
    context.show = nullptr;
    EXPECT_FALSE(source.Describe(kFilter, d)) << "no show";
}

} // namespace

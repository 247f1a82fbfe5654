// The fixture library: adding, filing, finding and removing descriptions,
// the notifier, and the user descriptions in the show archive.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "FixtureTestSupport.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

using FixtureTest::Key;

namespace {

// Three distinct non-null keys. Some tests give one key to two descriptions on purpose, because
// the same key may stand once among the library's own descriptions and once among the user's.
const char* const KEY_A = "A0000000-0000-4000-8000-00000000000A";
const char* const KEY_B = "B0000000-0000-4000-8000-00000000000B";
const char* const KEY_C = "C0000000-0000-4000-8000-00000000000C";

// Builds the smallest fixture the tests need: one mode with one parameter at offset 0, holding one
// function of type 1. The colour mixing test counts on this layout, as it adds its parameters
// behind this one and links them to type 1.
SubKind2FixtureDescC Fixture(const char* key, const char* manufacturer, const char* model, bool library)
{
    SubKind2FixtureDescC fixture;
    // A null key leaves the key as constructed, which is a null one. The test of automatic keys
    // depends on that.
    if (key != nullptr) {
        const CUUID k = Key(key);
        fixture.SetKey(&k);
    }
    fixture.SetManufacturer(manufacturer);
    fixture.SetModel(model);
    fixture.SetLibrary(library);
    FixtureModeC mode;
    FixtureParameterC parameter;
    FixtureFunctionC function;
    function.m_parameterType = 1;
    parameter.m_functions.AddFunction(function);
    parameter.AddOffset(0);
    mode.m_parameters.push_back(parameter);
    // The mode goes in by value, so function, parameter and mode have to be filled from the inside
    // out before this call.
    fixture.SetModes({mode});
    return fixture;
}

// Sets both name and series, because a filter lacking them is not filed in the index. It sets no
// spectrum, so a test that needs one adds it before handing the filter to the library.
ColorFilterDescC Filter(const char* key, bool library)
{
    ColorFilterDescC filter;
    const CUUID k = Key(key);
    filter.SetKey(&k);
    filter.SetManufacturer("Maker");
    filter.SetSeries("Series");
    filter.SetName("Name");
    filter.SetSortText("001");
    filter.SetLibrary(library);
    return filter;
}

WheelDescC Wheel(const char* key, const char* name, int kind, bool library)
{
    WheelDescC wheel;
    const CUUID k = Key(key);
    wheel.SetKey(&k);
    wheel.SetName(name);
    wheel.SetKind(kind);
    wheel.SetLibrary(library);
    return wheel;
}

// True when some series of some index points at the description.
bool Filed(const FixtureDescListC& library, const GenericDescC* description)
{
    // Goes through every index, manufacturer entry and series, and compares addresses only. The
    // pointer must therefore be the stored one from FindByUuid, not the caller's own object, which
    // the library does not file.
    for (int kind = 0; kind < FixtureDescListC::INDEX_COUNT; ++kind) {
        for (const FixtureManufacturerC& entry : library.GetIndex(static_cast<FixtureDescListC::IndexKind>(kind))) {
            for (const FixtureSeriesC& series : entry.m_series) {
                for (const GenericDescC* filed : series.m_descriptions) {
                    if (filed == description)
                        return true;
                }
            }
        }
    }
    return false;
}

// Writes the user descriptions of one library to a file and reads them into another, or back into
// the same one, since both arguments may name one object. The ASSERT macros return from this
// helper alone, so after a failure here the calling test still runs on.
void StoreAndLoad(FixtureDescListC& from, FixtureDescListC& to)
{
    const std::int32_t version = 5;
    {
        // The writer lives in its own block and is closed before the same path is opened for
        // reading. The version is handed over only when the file is created; the reader passes
        // null.
        TambFile writer;
        ASSERT_TRUE(writer.Open("D:\\user.dat", TambFile::OPEN_CREATE, false, &version));
        ASSERT_TRUE(from.SerializeUserDescs(writer));
        writer.Close();
    }
    TambFile reader;
    ASSERT_TRUE(reader.Open("D:\\user.dat", TambFile::OPEN_READ, false, nullptr));
    ASSERT_TRUE(to.SerializeUserDescs(reader));
    EXPECT_FALSE(reader.HasError());
}

} // namespace

TEST(FixtureLibrary, SingletonAndChangeCode)
{
    // Must exist before the first call to Instance, as the message looked for below is read back
    // from it.
    ShowObjectTest::LogRoot root;
    EXPECT_EQ(FixtureDescListC::Instance(), nullptr);
    EXPECT_NE(root.AssertLog().find("Fixture Library Instance does not exist yet!"), std::string::npos);
    {
        // With two libraries alive, Instance keeps giving the first one constructed; the second
        // does not take its place. Once both are gone it gives null again.
        FixtureDescListC first;
        FixtureDescListC second;
        EXPECT_EQ(FixtureDescListC::Instance(), &first);
        EXPECT_EQ(first.GetChangeCode(), 29);
        EXPECT_TRUE(first.IsDeferred());
    }
    EXPECT_EQ(FixtureDescListC::Instance(), nullptr);
}

TEST(FixtureLibrary, AddGivesAZeroKeyANewUuidInBothCopies)
{
    FixtureDescListC library;
    SubKind2FixtureDescC fixture = Fixture(nullptr, "Maker", "Model", false);
    ASSERT_TRUE(fixture.GetKey().IsNull());
    // AddDesc stores a copy, but writes the new key back into the caller's object as well. Only so
    // can the caller find the stored one afterwards.
    ASSERT_TRUE(library.AddDesc(fixture));
    EXPECT_FALSE(fixture.GetKey().IsNull());
    GenericDescC* stored = library.FindByUuid(&fixture.GetKey());
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, &fixture);
    EXPECT_EQ(stored->GetKey(), fixture.GetKey());

    // Same manufacturer and model as before, again without a key: it gets a key of its own and
    // both are kept. Descriptions are told apart by key, not by name.
    SubKind2FixtureDescC other = Fixture(nullptr, "Maker", "Model", false);
    ASSERT_TRUE(library.AddDesc(other));
    EXPECT_NE(other.GetKey(), fixture.GetKey());
    EXPECT_EQ(library.UserDescs().size(), 2u);
    EXPECT_EQ(library.FindByUuid(nullptr), nullptr);
}

TEST(FixtureLibrary, UserAndLibraryMapsAreSeparate)
{
    FixtureDescListC library;
    FixtureTest::RecordingNotifier notifier;
    FixtureTest::FakePatchCollection patch;
    notifier.patch = &patch;

    // Added before the notifier is set, so this call is not recorded and the counts below start
    // with the user description.
    SubKind2FixtureDescC fromFile = Fixture(KEY_A, "Maker", "Model", true);
    ASSERT_TRUE(library.AddDesc(fromFile));
    library.SetNotifier(&notifier);

    SubKind2FixtureDescC user = Fixture(KEY_A, "Maker", "Model", false);
    ASSERT_TRUE(library.AddDesc(user)); // a library key is fine for a user description
    // Both descriptions now have KEY_A. The lookup prefers the user's, which hides the library's
    // without removing it.
    GenericDescC* found = library.FindByUuid(&user.GetKey());
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->IsLibrary());
    ASSERT_EQ(notifier.calls.size(), 1u);
    EXPECT_TRUE(notifier.calls[0].added);
    EXPECT_EQ(patch.validations, 1);
    EXPECT_TRUE(library.HasPendingChanges());

    SubKind2FixtureDescC again = Fixture(KEY_A, "Other", "Other", false);
    EXPECT_FALSE(library.AddDesc(again)); // the same user key twice
    EXPECT_EQ(library.UserDescs().size(), 1u);

    // A type the library does not take is refused. Neither this nor the duplicate before it is
    // announced: the removal further down is only the second recorded call.
    GenericDescC unknownType(9);
    EXPECT_FALSE(library.AddDesc(unknownType));

    // Takes away the user description that hid the library's, so the same key now leads to the
    // library's own again.
    library.RemoveAllUserDescs();
    found = library.FindByUuid(&user.GetKey());
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsLibrary());
    ASSERT_EQ(notifier.calls.size(), 2u);
    EXPECT_FALSE(notifier.calls[1].added);
}

TEST(FixtureLibrary, UserFilterIsFiledUnderCustomAndUnfiledOnRemoval)
{
    FixtureDescListC library;
    ColorFilterDescC libraryFilter = Filter(KEY_A, true);
    // Only this filter gets a spectrum. That is why the spectrum index below has one entry while
    // the plain filter index has two.
    ColorSpectrum spectrum = NewSpectrum();
    libraryFilter.SetSpectrum(&spectrum);
    ASSERT_TRUE(library.AddDesc(libraryFilter));
    ColorFilterDescC userFilter = Filter(KEY_B, false);
    ASSERT_TRUE(library.AddDesc(userFilter));

    const auto& index = library.GetIndex(FixtureDescListC::FILTER_INDEX);
    // Entries stand in the order they were added until SortIndex runs: first "Maker" from the
    // library filter, then "Custom" for the user's. The user filter also has the manufacturer
    // "Maker", but is filed under "Custom" and keeps just its series name. Sorting then puts
    // "Custom" before "Maker".
    ASSERT_EQ(index.size(), 2u);
    EXPECT_STREQ(index[0].getName(), "Maker");
    EXPECT_STREQ(index[1].getName(), "Custom");
    ASSERT_EQ(index[1].m_series.size(), 1u);
    EXPECT_STREQ(index[1].m_series[0].getName(), "Series");
    EXPECT_EQ(library.GetIndex(FixtureDescListC::SPECTRUM_FILTER_INDEX).size(), 1u);
    library.SortIndex();
    EXPECT_STREQ(library.GetIndex(FixtureDescListC::FILTER_INDEX)[0].getName(), "Custom");

    GenericDescC* stored = library.FindByUuid(&userFilter.GetKey());
    ASSERT_TRUE(Filed(library, stored));
    EXPECT_FALSE(library.RemoveUserDesc(library.FindByUuid(&libraryFilter.GetKey()))); // a library one
    // The argument is the caller's object, not the stored copy, so the description to remove is
    // matched by its key. A second attempt finds nothing under that key and returns false, as does
    // a null pointer.
    EXPECT_TRUE(library.RemoveUserDesc(&userFilter));
    EXPECT_EQ(library.FindByUuid(&userFilter.GetKey()), nullptr);
    EXPECT_FALSE(library.RemoveUserDesc(&userFilter));
    EXPECT_FALSE(library.RemoveUserDesc(nullptr));

    // A wheel that holds a user filter lets go of it when the filter goes.
    ColorFilterDescC member = Filter(KEY_B, false);
    // KEY_B can be used again because the filter that had it was removed above.
    ASSERT_TRUE(library.AddDesc(member));
    WheelDescC wheel = Wheel("F0000000-0000-4000-8000-00000000000F", "Wheel", 2, true);
    // Members are the library's stored descriptions, fetched by key, and not the local objects. Of
    // the two, the user filter is to vanish from the wheel and the library filter is to stay.
    wheel.AppendMember(library.FindByUuid(&member.GetKey()));
    wheel.AppendMember(library.FindByUuid(&libraryFilter.GetKey()));
    ASSERT_TRUE(library.AddDesc(wheel));
    ASSERT_TRUE(library.RemoveUserDesc(&member));
    const auto* kept = static_cast<const WheelDescC*>(library.FindByUuid(&wheel.GetKey()));
    ASSERT_EQ(kept->Members().size(), 1u);
    EXPECT_EQ(kept->Members()[0], library.FindByUuid(&libraryFilter.GetKey()));

    // A filter without a name or series is kept but not filed.
    ColorFilterDescC unnamed;
    const CUUID key = Key(KEY_C);
    unnamed.SetKey(&key);
    ASSERT_TRUE(library.AddDesc(unnamed));
    EXPECT_FALSE(Filed(library, library.FindByUuid(&key)));
}

// Clearing many user descriptions of every kind at once: each is announced
// once, the patch validated once, and nothing of the library's own (its
// index, its wheels' lists, its wheels' members) keeps pointing at one.
TEST(FixtureLibrary, ClearingManyUserDescriptionsLeavesOnlyTheLibrarysOwn)
{
    FixtureDescListC library;
    FixtureTest::RecordingNotifier notifier;
    FixtureTest::FakePatchCollection patch;
    notifier.patch = &patch;
    // Makes a valid key from a number, padded to 12 digits: 100 ends in 000000000100. The text has
    // 24 + 12 = 36 characters, so it fits the buffer with its closing zero. The library's own use
    // 1 to 3 and the user's 100 to 159, so none collide.
    const auto keyOf = [](int i) {
        char text[40];
        std::snprintf(text, sizeof text, "D0000000-0000-4000-8000-%012d", i);
        return std::string(text);
    };
    ColorFilterDescC libraryFilter = Filter(keyOf(1).c_str(), true);
    ASSERT_TRUE(library.AddDesc(libraryFilter));
    SubKind2FixtureDescC libraryFixture = Fixture(keyOf(2).c_str(), "Maker", "Model", true);
    ASSERT_TRUE(library.AddDesc(libraryFixture));
    // The stored address is needed here, since it is what the wheels hold as a member and what the
    // index is searched for later.
    GenericDescC* const ownFilter = library.FindByUuid(&libraryFilter.GetKey());
    WheelDescC libraryWheel = Wheel(keyOf(3).c_str(), "Library Wheel", 2, true);
    libraryWheel.AppendMember(ownFilter);
    ASSERT_TRUE(library.AddDesc(libraryWheel));
    // The stored wheel, not the local one, so that the loop below can append user filters to it
    // after it was added.
    auto* const ownWheel = static_cast<WheelDescC*>(library.FindByUuid(&libraryWheel.GetKey()));

    // Fixtures and filters of one series, every fifth a user wheel of the
    // filters before it and of the library's filter; the library's wheel
    // takes every user filter too.
    std::vector<GenericDescC*> userFilters;
    // Makes 60 user descriptions. The 12 numbers with remainder 4 (104, 109 up to 159) become
    // wheels; of the other 48, the 24 even ones become fixtures and the 24 odd ones filters. The
    // first wheel, 104, holds filters 101 and 103 and the library's; the last, 159, holds all 24
    // and the library's.
    for (int i = 100; i < 160; ++i) {
        const std::string key = keyOf(i);
        if (i % 5 == 4) {
            WheelDescC wheel = Wheel(key.c_str(), "User Wheel", 2, false);
            for (GenericDescC* member : userFilters)
                wheel.AppendMember(member);
            wheel.AppendMember(ownFilter);
            ASSERT_TRUE(library.AddDesc(wheel));
        } else if (i % 2 == 0) {
            SubKind2FixtureDescC fixture = Fixture(key.c_str(), "Maker", "Mine", false);
            ASSERT_TRUE(library.AddDesc(fixture));
        } else {
            ColorFilterDescC filter = Filter(key.c_str(), false);
            ASSERT_TRUE(library.AddDesc(filter));
            userFilters.push_back(library.FindByUuid(&filter.GetKey()));
            // The library's wheel ends up with its own filter and 24 user filters, all of which
            // the clearing has to take out again.
            ownWheel->AppendMember(userFilters.back());
        }
    }
    ASSERT_EQ(library.UserDescs().size(), 60u);
    // Makes sure that user wheels are in the list of this kind now, so that finding a single one
    // after the clearing proves something.
    ASSERT_GT(library.GetWheelList(2).size(), 1u);
    // The keys are copied before the clearing, while the map still has them, and in the map's
    // order. The notifier is expected to be called in exactly this order.
    std::vector<CUUID> userKeys;
    for (const auto& [key, description] : library.UserDescs())
        userKeys.push_back(key);
    // Holds bare addresses, so that whatever the index still points at can be looked up without
    // being read.
    std::set<const void*> libraryOwn;
    for (const auto& [key, description] : library.LibraryDescs())
        libraryOwn.insert(description.get());

    // Set only now, so that the 60 additions are not recorded and both the calls and the
    // validation count belong to the clearing alone.
    library.SetNotifier(&notifier);
    library.RemoveAllUserDescs();
    library.SetNotifier(nullptr);

    EXPECT_TRUE(library.UserDescs().empty());
    EXPECT_EQ(library.LibraryDescs().size(), 3u);
    ASSERT_EQ(notifier.calls.size(), userKeys.size());
    for (std::size_t i = 0; i < userKeys.size(); ++i) {
        EXPECT_EQ(notifier.calls[i].key, userKeys[i]) << i;
        EXPECT_FALSE(notifier.calls[i].added) << i;
    }
    EXPECT_EQ(patch.validations, 1);
    // The pointer to the library's wheel is still good, because clearing the user descriptions
    // leaves the library's own objects where they are.
    ASSERT_EQ(ownWheel->Members().size(), 1u);
    EXPECT_EQ(ownWheel->Members()[0], ownFilter);
    ASSERT_EQ(library.GetWheelList(2).size(), 1u);
    EXPECT_EQ(library.GetWheelList(2)[0], ownWheel);
    // Only the library's own stay filed (compared as addresses: a freed user
    // description is never read).
    std::size_t filed = 0;
    for (int kind = 0; kind < FixtureDescListC::INDEX_COUNT; ++kind) {
        for (const FixtureManufacturerC& entry : library.GetIndex(static_cast<FixtureDescListC::IndexKind>(kind))) {
            for (const FixtureSeriesC& series : entry.m_series) {
                for (const GenericDescC* description : series.m_descriptions) {
                    EXPECT_EQ(libraryOwn.count(description), 1u);
                    ++filed;
                }
            }
        }
    }
    EXPECT_TRUE(Filed(library, ownFilter));
    EXPECT_TRUE(Filed(library, library.FindByUuid(&libraryFixture.GetKey())));
    // One filing each for the filter and the fixture. The library's wheel is not filed in these
    // indexes; it is found through the wheel list instead.
    EXPECT_EQ(filed, 2u);
}

TEST(FixtureLibrary, FindByManufacturerAndModel)
{
    FixtureDescListC library;
    SubKind2FixtureDescC spot = Fixture(KEY_A, "Acme", "Spot", true);
    SubKind2FixtureDescC wash = Fixture(KEY_B, "Acme", "Wash", true);
    // Added in the wrong order on purpose: only after SortIndex does "Spot" stand before "Wash",
    // and the search without a model below depends on that.
    ASSERT_TRUE(library.AddDesc(wash));
    ASSERT_TRUE(library.AddDesc(spot));
    library.SortIndex();
    SubKind2FixtureDescC userSpot = Fixture(KEY_C, "Acme", "Spot", false);
    ASSERT_TRUE(library.AddDesc(userSpot));

    // The library's fixture comes first; its "Custom" entry stands at the end.
    const FixtureDescC* found = library.FindByManufacturerModel("acme", "SPOT");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsLibrary());
    EXPECT_EQ(found->GetKey(), Key(KEY_A));
    // A null argument matches anything, so either name can be searched for alone. If several
    // match, the first in index order is returned.
    EXPECT_EQ(library.FindByManufacturerModel(nullptr, "wash")->GetKey(), Key(KEY_B));
    EXPECT_EQ(library.FindByManufacturerModel("Acme", nullptr)->GetKey(), Key(KEY_A)); // sorted by model
    EXPECT_EQ(library.FindByManufacturerModel("Nobody", "Spot"), nullptr);

    // The text goes both ways: it is compared without regard to case and, when found, replaced by
    // the stored spelling.
    std::string text = "ACME";
    EXPECT_TRUE(library.FindManufacturerName(text));
    EXPECT_EQ(text, "Acme");
    text = "wash";
    EXPECT_TRUE(library.FindModelName(text));
    EXPECT_EQ(text, "Wash");
    text = "none";
    EXPECT_FALSE(library.FindModelName(text));

    FixtureDescListC userOnly;
    SubKind2FixtureDescC mine = Fixture(KEY_C, "Acme", "Spot", false);
    ASSERT_TRUE(userOnly.AddDesc(mine));
    // User descriptions are filed under "Custom", yet this one is found as "ACME": the search
    // looks at the description's own manufacturer and not only at the name of the index entry.
    found = userOnly.FindByManufacturerModel("ACME", "spot");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetKey(), Key(KEY_C));
}

TEST(FixtureLibrary, NamesAreStoredAsSingleWordsAndShownWithBlanks)
{
    // Blanks and control characters are dropped at both ends, and each one inside becomes its own
    // '_'. In " Wash\tRGBW  Zoom\r" the first blank and the '\r' go, the tab gives one '_' and the
    // two blanks give two, as runs are not merged. Hyphens and existing underscores stay, and a
    // text of blanks alone becomes empty.
    const struct {
        const char* given;
        const char* stored;
    } names[] = {{"Spot CMY", "Spot_CMY"},      {" Wash\tRGBW  Zoom\r", "Wash_RGBW__Zoom"},
                 {"Non-dim_Relay", "Non-dim_Relay"}, {"Line\nFeed\x7f", "Line_Feed"},
                 {"   ", ""},                     {"", ""}};
    for (const auto& n : names)
        EXPECT_EQ(StoredLibraryName(n.given), n.stored) << n.given;
    EXPECT_EQ(StoredLibraryName(nullptr), "");
    EXPECT_EQ(ShownLibraryName("Wash_RGBW_Zoom"), "Wash RGBW Zoom");
    EXPECT_EQ(ShownLibraryName(nullptr), "");

    // Every way into the library stores them so: a library or a user
    // fixture, and a wheel; the caller's description is completed too.
    FixtureDescListC library;
    SubKind2FixtureDescC spot = Fixture(KEY_A, "Big Maker ", "Spot CMY", true);
    ASSERT_TRUE(library.AddDesc(spot));
    EXPECT_STREQ(spot.getModel(), "Spot_CMY");
    SubKind2FixtureDescC mine = Fixture(KEY_B, "Custom", "My Wash", false);
    ASSERT_TRUE(library.AddDesc(mine));
    WheelDescC wheel = Wheel(KEY_C, "Gobo Wheel", 1, true);
    // Replaces the plain name given by the helper with one that also has a tab and outer blanks,
    // so that a wheel goes through the same clean-up as a fixture.
    wheel.SetName(" Gobo\tWheel ");
    ASSERT_TRUE(library.AddDesc(wheel));
    const CUUID a = Key(KEY_A);
    const CUUID b = Key(KEY_B);
    const CUUID c = Key(KEY_C);
    const auto* stored = static_cast<const FixtureDescC*>(library.FindByUuid(&a));
    EXPECT_STREQ(stored->getManufacturer(), "Big_Maker");
    EXPECT_STREQ(stored->getModel(), "Spot_CMY");
    EXPECT_STREQ(static_cast<const FixtureDescC*>(library.FindByUuid(&b))->getModel(), "My_Wash");
    EXPECT_STREQ(static_cast<const WheelDescC*>(library.FindByUuid(&c))->GetName(), "Gobo_Wheel");
    // Case does not matter in the search, but the names are given with '_' here, the way they are
    // stored.
    EXPECT_EQ(library.FindByManufacturerModel("big_maker", "spot_cmy"), stored);
}

TEST(FixtureLibrary, TypedNamesCompleteFromAUniqueLeadingPart)
{
    FixtureDescListC library;
    // The names overlap on purpose: two models share the beginning "LED_Par_RGB" and one is
    // exactly that, three begin with "Spot", and two manufacturers begin with "Gen".
    const struct {
        const char* key;
        const char* manufacturer;
        const char* model;
    } types[] = {{KEY_A, "Generic", "Spot_CMY"},
                 {KEY_B, "Generic", "LED_Par_RGB"},
                 {KEY_C, "Generic", "LED_Par_RGBW"},
                 {"D0000000-0000-4000-8000-00000000000D", "Genius", "Spot_Zoom"},
                 {"E0000000-0000-4000-8000-00000000000E", "Other", "Spot"}};
    for (const auto& t : types) {
        SubKind2FixtureDescC fixture = Fixture(t.key, t.manufacturer, t.model, true);
        ASSERT_TRUE(library.AddDesc(fixture));
    }
    library.SortIndex();

    const struct {
        const char* manufacturer;
        const char* typed;
        const char* completed; // null: refused
    } models[] = {
        {"Generic", "spot", "Spot_CMY"},             // the only Generic model that begins so
        {"Generic", "SPOT_cmy", "Spot_CMY"},         // the whole name, any case
        {"Generic", "led_par_rgb", "LED_Par_RGB"},   // a whole name wins over a longer one
        {"Generic", "LED", nullptr},                 // two begin so
        {"Generic", "Spot_CMYK", nullptr},           // longer than any
        {"Generic", "", nullptr},
        {"Other", "spot", "Spot"},
        {nullptr, "spot_z", "Spot_Zoom"},            // any manufacturer
    };
    for (const auto& m : models) {
        std::string text = m.typed;
        const bool completed = library.CompleteModelName(m.manufacturer, text);
        EXPECT_EQ(completed, m.completed != nullptr) << m.typed;
        // A refused completion has to leave the typed text as it was, so that what the user
        // entered is not lost.
        EXPECT_EQ(text, completed ? m.completed : m.typed) << m.typed;
    }

    std::string maker = "gen";
    EXPECT_FALSE(library.CompleteManufacturerName(maker)); // Generic and Genius
    // "GENER" already differs from "Genius" in the fourth letter, so one candidate is left; "gen"
    // fitted both and was refused.
    maker = "GENER";
    EXPECT_TRUE(library.CompleteManufacturerName(maker));
    EXPECT_EQ(maker, "Generic");
    maker = "other";
    EXPECT_TRUE(library.CompleteManufacturerName(maker));
    EXPECT_EQ(maker, "Other");
}

TEST(FixtureLibrary, WheelSearchOrderIsKindOneFourTwoThree)
{
    // Wheels of one name are added from the last-searched kind on: each new
    // one must win over those before it.
    FixtureDescListC library;
    const char* keys[] = {"10000000-0000-4000-8000-000000000001", "10000000-0000-4000-8000-000000000002",
                          "10000000-0000-4000-8000-000000000003", "10000000-0000-4000-8000-000000000004"};
    // The search order read backwards. After the second round kinds 3 and 2 are present and 2 has
    // to be found, after the third 4 wins over both, and at the end 1 wins over all. Adding them
    // in search order would show nothing, as the first would win each time.
    const int kinds[] = {3, 2, 4, 1};
    for (int i = 0; i < 4; ++i) {
        WheelDescC wheel = Wheel(keys[i], "Colour Wheel", kinds[i], true);
        ASSERT_TRUE(library.AddDesc(wheel));
        const WheelDescC* found = library.FindWheelMember("colour_WHEEL");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetKind(), kinds[i]);
    }
    EXPECT_EQ(library.FindWheelMember("Colour Wheel"), nullptr); // names are stored with '_'
    EXPECT_EQ(library.FindWheelMember(nullptr), nullptr);
    EXPECT_EQ(library.GetWheelList(1).size(), 1u);
    // A kind without wheels gives an empty list.
    EXPECT_EQ(library.GetWheelList(5).size(), 0u);
}

TEST(FixtureLibrary, ReplaceNeedsAUserDescription)
{
    FixtureDescListC library;
    SubKind2FixtureDescC fromFile = Fixture(KEY_A, "Maker", "Model", true);
    ASSERT_TRUE(library.AddDesc(fromFile));
    SubKind2FixtureDescC replacement = Fixture(KEY_B, "Maker", "New", false);
    // Refused because the description to be replaced is the library's own. The replacement must
    // not be added on the way either, so the check has to come before any change.
    EXPECT_FALSE(library.ReplaceDesc(library.FindByUuid(&fromFile.GetKey()), replacement));
    EXPECT_EQ(library.FindByUuid(&replacement.GetKey()), nullptr);

    SubKind2FixtureDescC user = Fixture(KEY_C, "Maker", "Old", false);
    ASSERT_TRUE(library.AddDesc(user));
    // The old description is again matched by key, as the caller passes its own object. Afterwards
    // the old key finds nothing and only the replacement's key is known.
    EXPECT_TRUE(library.ReplaceDesc(&user, replacement));
    EXPECT_EQ(library.FindByUuid(&user.GetKey()), nullptr);
    ASSERT_NE(library.FindByUuid(&replacement.GetKey()), nullptr);
}

TEST(FixtureLibrary, UserFixturesGetColourMixingAndDependencyLinks)
{
    FixtureDescListC library;
    SubKind2FixtureDescC fixture = Fixture(KEY_A, "Maker", "RGB", false);
    // A copy of the modes: the changes below reach the fixture only through SetModes.
    std::vector<FixtureModeC> modes = fixture.GetModes();
    FixtureParameterC follower;
    // One parameter with two functions, types 12 and 13, each with a slot condition on type 5.
    // Together with the master type set below, every function depends on two types.
    for (const std::uint32_t type : {12u, 13u}) {
        FixtureFunctionC function;
        function.m_parameterType = type;
        SlotGroupC group;
        SlotConditionC condition;
        condition.m_parameterType = 5;
        group.m_conditions.push_back(condition);
        function.m_slotGroups.push_back(group);
        follower.m_functions.AddFunction(function);
    }
    // Refers to the function of type 1 that the helper put into the first parameter. This is the
    // link AddDesc has to enter on both sides.
    follower.m_masterType = 1;
    follower.AddOffset(1);
    modes[0].m_parameters.push_back(follower);
    FixtureParameterC blue;
    FixtureFunctionC function;
    function.m_parameterType = 14;
    blue.m_functions.AddFunction(function);
    blue.AddOffset(2);
    modes[0].m_parameters.push_back(blue);
    fixture.SetModes(modes);

    ASSERT_TRUE(library.AddDesc(fixture));
    EXPECT_EQ(fixture.GetColorMixing(), 3); // the caller's object is completed too
    const auto* stored = static_cast<const FixtureDescC*>(library.FindByUuid(&fixture.GetKey()));
    EXPECT_EQ(stored->GetColorMixing(), 3);
    // No function set up here has type 7, so this answer comes from what AddDesc worked out and
    // not from a plain search of the function types.
    EXPECT_TRUE(stored->UsesParameterType(7));
    const FixtureModeC& mode = stored->GetModes()[0];
    const FixtureFunctionC& master = mode.m_parameters[0].m_functions.Functions()[0];
    // The master lists the types of both functions that follow it, in the order they were added.
    EXPECT_EQ(master.m_dependents, (std::vector<std::int32_t>{12, 13}));
    const FixtureFunctionC& red = mode.m_parameters[1].m_functions.Functions()[0];
    // The type from the slot condition, 5, comes before the master type, 1. The lists are compared
    // element by element, so this order is part of what is checked.
    EXPECT_EQ(red.m_dependsOn, (std::vector<std::int32_t>{5, 1}));
}

TEST(FixtureLibrary, UserDescriptionsTravelWithTheShow)
{
    ShowObjectTest::LogRoot root;
    FixtureDescListC library;
    // Library descriptions: a fixture with a colour table that the patch uses,
    // a filter, and a fixture nobody uses.
    SubKind2FixtureDescC used = Fixture(KEY_A, "Maker", "Used", true);
    const std::vector<std::uint8_t> stream = FixtureTest::SyntheticTableStream();
    // The table is read before the fixture is added, so that the library's copy has one. It is
    // needed later to show that a used library fixture keeps its table through storing and
    // loading.
    ColorTableMatchDataC table(ColorTableMatchDataC::FULL_RESOLUTION);
    std::size_t consumed = 0;
    ASSERT_EQ(table.ReadFromBuffer(stream.data(), stream.size(), consumed), ColorTableMatchDataC::READ_OK);
    used.SetColorTable(&table);
    ASSERT_TRUE(library.AddDesc(used));
    ColorFilterDescC filter = Filter(KEY_B, true);
    ASSERT_TRUE(library.AddDesc(filter));
    SubKind2FixtureDescC unused = Fixture("D0000000-0000-4000-8000-00000000000D", "Maker", "Unused", true);
    ASSERT_TRUE(library.AddDesc(unused));
    // User descriptions: a sub-kind 1 fixture and a wheel holding the filter.
    SubKind1FixtureDescC rows;
    const CUUID rowsKey = Key(KEY_C);
    rows.SetKey(&rowsKey);
    rows.SetModel("Rows");
    RangeRowC row;
    row.m_values[0] = 2;
    row.m_values[1] = 8;
    rows.AddRow(row);
    ASSERT_TRUE(library.AddDesc(rows));
    WheelDescC wheel = Wheel("E0000000-0000-4000-8000-00000000000E", "User Wheel", 2, false);
    wheel.AppendMember(library.FindByUuid(&filter.GetKey()));
    ASSERT_TRUE(library.AddDesc(wheel));

    FixtureTest::RecordingNotifier notifier;
    FixtureTest::FakePatchCollection patch;
    // The patch names the used fixture twice, one null key, and the rows fixture, which is a user
    // description already; it also reports one null entry. Of all these only the used fixture is
    // new to the file. With the rows and the user wheel that makes the three user descriptions
    // expected after loading.
    patch.keys = {Key(KEY_A), CUUID(), Key(KEY_A), Key(KEY_C)};
    patch.nulls = 1;
    notifier.patch = &patch;
    // Storing reaches the patch collection through the notifier, so it has to be set before
    // StoreAndLoad.
    library.SetNotifier(&notifier);

    // Loading into the same library replaces the user descriptions by the
    // stored ones; the used library fixture becomes a user description too.
    StoreAndLoad(library, library);
    EXPECT_NE(root.AssertLog().find("Null Patch Def!"), std::string::npos);
    EXPECT_EQ(library.UserDescs().size(), 3u);
    const GenericDescC* loadedUsed = library.FindByUuid(&used.GetKey());
    ASSERT_NE(loadedUsed, nullptr);
    EXPECT_FALSE(loadedUsed->IsLibrary());
    const auto* usedFixture = static_cast<const FixtureDescC*>(loadedUsed);
    EXPECT_STREQ(usedFixture->getModel(), "Used");
    ASSERT_NE(usedFixture->GetColorTable(), nullptr); // copied from the library's
    EXPECT_TRUE(usedFixture->GetColorTable()->HasTables());
    EXPECT_EQ(usedFixture->GetSubKind(), 2);
    EXPECT_TRUE(library.FindByUuid(&unused.GetKey())->IsLibrary());

    // The dynamic_cast shows that loading creates the right class again, not just a fixture with
    // the same key.
    const auto* loadedRows = dynamic_cast<const SubKind1FixtureDescC*>(library.FindByUuid(&rowsKey));
    ASSERT_NE(loadedRows, nullptr);
    EXPECT_EQ(loadedRows->GetSmallest(), 2u);
    EXPECT_EQ(loadedRows->GetLargest(), 8u);
    const auto* loadedWheel = static_cast<const WheelDescC*>(library.FindByUuid(&wheel.GetKey()));
    ASSERT_NE(loadedWheel, nullptr);
    EXPECT_STREQ(loadedWheel->GetName(), "User_Wheel");
    ASSERT_EQ(loadedWheel->Members().size(), 1u);
    // The filter itself was not turned into a user description. The loaded wheel finds its member
    // again by pointing at the library's filter.
    EXPECT_EQ(loadedWheel->Members()[0], library.FindByUuid(&filter.GetKey()));

    // Removing all user descriptions restores the library's own.
    library.RemoveAllUserDescs();
    EXPECT_TRUE(library.FindByUuid(&used.GetKey())->IsLibrary());
    EXPECT_EQ(library.FindByUuid(&rowsKey), nullptr);

    // Without a patch collection only user descriptions are stored.
    FixtureDescListC other;
    SubKind2FixtureDescC mine = Fixture(KEY_C, "Maker", "Mine", false);
    ASSERT_TRUE(other.AddDesc(mine));
    FixtureDescListC target;
    StoreAndLoad(other, target);
    EXPECT_NE(root.AssertLog().find("No Patch Collection!"), std::string::npos);
    EXPECT_EQ(target.UserDescs().size(), 1u);
    EXPECT_TRUE(target.LibraryDescs().empty());
}

// Adding one description validates the patch at once; a load of many (the
// library file, the show's user descriptions, clearing them) validates it
// once, when it ends, also when the load only took descriptions away.
TEST(FixtureLibrary, ALoadValidatesThePatchOnceAtItsEnd)
{
    ShowObjectTest::LogRoot root;
    FixtureDescListC library;
    FixtureTest::RecordingNotifier notifier;
    FixtureTest::FakePatchCollection patch;
    notifier.patch = &patch;
    library.SetNotifier(&notifier);
    ParameterTypeTableC types;
    std::string text = "V 1\n";
    // Three records that differ only in their key, so reading them gives three library
    // descriptions of the same name.
    for (const char* key : {KEY_A, KEY_B, KEY_C}) {
        text += std::string("FIXTURE\nP\nMaker\nModel\nt\n") + key +
                "\nDONE\nMODE\n1 0 0\nDONE\n0\nDONE\nDONE\nDONE\n1\n0\n";
    }
    // The steps run in order on one library, so each row's counts build on the row before. The two
    // user fixtures of the second step, for example, are what the third stores and loads and what
    // the fourth removes.
    const struct {
        const char* name;
        std::function<void()> step;
        int validations;
        std::size_t library, user;
    } steps[] = {
        {"read the library file",
         [&] {
             library.LoadLibraryData(&types, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                     false);
         },
         1, 3, 0},
        {"add user fixtures one by one",
         [&] {
             for (const char* key : {"D0000000-0000-4000-8000-00000000000D", "E0000000-0000-4000-8000-00000000000E"}) {
                 SubKind2FixtureDescC user = Fixture(key, "Maker", "Mine", false);
                 library.AddDesc(user);
             }
         },
         2, 3, 2},
        {"load the show's user descriptions", [&] { StoreAndLoad(library, library); }, 1, 3, 2},
        {"remove every user description", [&] { library.RemoveAllUserDescs(); }, 1, 3, 0},
        {"read a library file that is not there",
         [&] { EXPECT_NE(library.LoadLibraryFile(&types, "D:\\nowhere\\fixture.lib"), 0); }, 1, 0, 0},
    };
    for (const auto& s : steps) {
        // Reset before each step, so that the expected number counts that step alone.
        patch.validations = 0;
        s.step();
        EXPECT_EQ(patch.validations, s.validations) << s.name;
        EXPECT_EQ(library.LibraryDescs().size(), s.library) << s.name;
        EXPECT_EQ(library.UserDescs().size(), s.user) << s.name;
    }
    // The library is declared first and so destroyed last, after the notifier and the patch.
    // Detaching leaves it no pointer to either.
    library.SetNotifier(nullptr);
}

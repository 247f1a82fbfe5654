// Fixture, colour filter, image and wheel descriptions: copying, colour
// mixing of user fixtures, virtual parameters and the show archive records.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Archive/TambFile.h"
#include "FixtureTestSupport.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

namespace {

// A one-mode fixture whose parameters each carry one function of the types,
// each on its own output offset.
void AddMode(FixtureDescC& fixture, std::initializer_list<std::uint32_t> types)
{
    FixtureModeC mode;
    // Having an offset is what makes a parameter real; one without is virtual. The types 12, 13,
    // 14 get the offsets 0, 1, 2, so the parameters made here count as real.
    std::int32_t offset = 0;
    for (const std::uint32_t type : types) {
        FixtureParameterC parameter;
        FixtureFunctionC function;
        function.m_parameterType = type;
        parameter.m_functions.AddFunction(function);
        parameter.AddOffset(offset++);
        mode.m_parameters.push_back(parameter);
    }
    // The list is copied, extended and set back whole. Modes already there stay, so a second call
    // adds a second mode instead of replacing the first.
    std::vector<FixtureModeC> modes = fixture.GetModes();
    modes.push_back(mode);
    fixture.SetModes(modes);
}

// The types of the virtual (offset-less) parameters of the first mode.
std::set<std::uint32_t> VirtualTypes(const FixtureDescC& fixture)
{
    std::set<std::uint32_t> types;
    for (const FixtureParameterC& parameter : fixture.GetModes().at(0).m_parameters) {
        if (parameter.Offsets().empty()) {
            for (const FixtureFunctionC& function : parameter.m_functions.Functions())
                types.insert(function.m_parameterType);
        }
    }
    return types;
}

// Stores into a new archive, closes it and loads from the same path with a second archive object,
// so nothing can pass from one side to the other except through the file. A failed ASSERT in here
// leaves this function but not the calling test.
void RoundTrip(const std::function<void(TambFile&)>& store, const std::function<void(TambFile&)>& load)
{
    // The version is handed over when the archive is created; the reader passes none.
    const std::int32_t version = 5;
    {
        TambFile writer;
        ASSERT_TRUE(writer.Open("D:\\desc.dat", TambFile::OPEN_CREATE, false, &version));
        store(writer);
        writer.Close();
    }
    TambFile reader;
    ASSERT_TRUE(reader.Open("D:\\desc.dat", TambFile::OPEN_READ, false, nullptr));
    load(reader);
    // The load callback returns nothing, so a read error inside it has to be picked up from the
    // archive's own flag.
    EXPECT_FALSE(reader.HasError());
}

} // namespace

TEST(FixtureDesc, DefaultsAndTexts)
{
    FixtureDescC fixture;
    EXPECT_EQ(fixture.getType(), GenericDescC::FIXTURE_TYPE);
    EXPECT_FALSE(fixture.IsLibrary());
    EXPECT_TRUE(fixture.GetKey().IsNull());
    EXPECT_EQ(fixture.getManufacturer(), nullptr);
    EXPECT_EQ(SubKind1FixtureDescC().GetSubKind(), 1);
    EXPECT_EQ(SubKind2FixtureDescC().GetSubKind(), 2);

    WheelDescC wheel;
    // Kind 1 is what a new wheel starts with. Its name is stored as one word, so blanks turn into
    // underscores.
    EXPECT_EQ(wheel.GetKind(), 1);
    wheel.SetName("Gobo Wheel 2");
    EXPECT_STREQ(wheel.GetName(), "Gobo_Wheel_2");

    ColorFilterDescC filter;
    filter.SetName("x");
    filter.SetColor(1, 2, 3);
    const ColorSpectrum spectrum = NewSpectrum();
    filter.SetSpectrum(&spectrum);
    // Sub-kind 2 differs from the default, so the 1 expected after Clear proves a reset. The name,
    // colour and spectrum are filled first for the same reason.
    filter.SetSubKind(2);
    filter.Clear();
    EXPECT_EQ(filter.GetSubKind(), 1);
    EXPECT_EQ(filter.GetName(), nullptr);
    EXPECT_EQ(filter.IsColorDefined(), 0);
    EXPECT_EQ(filter.GetSpectrum(), nullptr);

    ImageDescC image;
    // A non-zero flag is stored as 1, whatever its value.
    image.SetFlag(7);
    EXPECT_EQ(image.GetFlag(), 1);
}

TEST(FixtureDesc, RangeRowsKeepSmallestAndLargest)
{
    struct Case {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> rows;
        std::uint32_t smallest, largest;
    };
    // In the first case 5 to 10 widens to 3 to 20, and 7 to 15 changes nothing. In the second, a
    // smallest value of 0 counts as not yet set, so the row 5 to 20 replaces both ends; a plain
    // minimum would have stayed at 0.
    const Case cases[] = {
        {{{5, 10}, {3, 20}, {7, 15}}, 3, 20},
        {{{0, 10}, {5, 20}}, 5, 20}, // a first value 0 restarts both
    };
    for (const Case& c : cases) {
        SubKind1FixtureDescC fixture;
        for (const auto& r : c.rows) {
            RangeRowC row;
            row.m_values[0] = r.first;
            row.m_values[1] = r.second;
            fixture.AddRow(row);
        }
        EXPECT_EQ(fixture.GetSmallest(), c.smallest);
        EXPECT_EQ(fixture.GetLargest(), c.largest);
        // The two limits must travel with the copy, as the rows alone would not show whether they
        // were taken over.
        const SubKind1FixtureDescC copy(fixture);
        EXPECT_EQ(copy.GetSmallest(), c.smallest);
        EXPECT_EQ(copy.GetLargest(), c.largest);
        EXPECT_EQ(copy.GetRows().size(), c.rows.size());
    }
}

TEST(FixtureDesc, ColorMixingOfUserFixtures)
{
    struct Case {
        std::initializer_list<std::uint32_t> types;
        std::int32_t kind;
        std::set<std::uint32_t> virtuals;
    };
    // Type 1 is added as a virtual parameter for the kinds 3, 4, 5 and 10 when the mode has no
    // real one. The kinds 2, 6, 8 and 9 get 7, 8 and 16 without it, even though these modes lack
    // type 1 too. Kind 0 means no mixing was recognised and adds nothing.
    const Case cases[] = {
        {{1, 12, 13, 14, 48}, 4, {7, 8, 16}}, // intensity is real here, so no virtual one
        {{12, 13, 14, 48}, 4, {1, 7, 8, 16}},
        {{12, 13, 14, 51}, 5, {1, 7, 8, 16}},
        {{12, 13, 14, 48, 51}, 10, {1, 7, 8, 16}},
        {{12, 13, 14}, 3, {1, 7, 8, 16}},
        {{15, 383}, 6, {7, 8, 16}},
        {{15}, 8, {7, 8, 16}},
        {{9, 10, 11, 12, 13, 14}, 2, {7, 8, 16}}, // the first matching row decides
        {{199}, 9, {7, 8, 16}},
        {{2, 3}, 0, {}},
    };
    for (const Case& c : cases) {
        FixtureDescC fixture;
        AddMode(fixture, c.types);
        fixture.DetermineColorMixing();
        EXPECT_EQ(fixture.GetColorMixing(), c.kind);
        EXPECT_EQ(VirtualTypes(fixture), c.virtuals);
        // Running it again replaces the virtual parameters, not adds more.
        const std::size_t count = fixture.GetModes()[0].m_parameters.size();
        // VirtualTypes returns a set, which would hide a doubled parameter, so the length of the
        // parameter list is compared as well.
        fixture.DetermineColorMixing();
        EXPECT_EQ(fixture.GetModes()[0].m_parameters.size(), count);
    }
}

TEST(FixtureDesc, VirtualParameters)
{
    FixtureDescC fixture;
    AddMode(fixture, {12, 13, 14, 16});
    fixture.DetermineColorMixing();
    // These pointers reach into the fixture's own mode list, so they hold only as long as the
    // modes are not changed.
    const FixtureFunctionC* hue = nullptr;
    const FixtureFunctionC* value = nullptr;
    const FixtureFunctionC* intensity = nullptr;
    std::size_t realValueCount = 0;
    for (const FixtureParameterC& parameter : fixture.GetModes()[0].m_parameters) {
        const FixtureFunctionC& f = parameter.m_functions.Functions()[0];
        if (!parameter.Offsets().empty()) {
            // The comparison adds 1 for each real type-16 function. Real parameters then skip the
            // rest, so hue, value and intensity can point to virtual ones only.
            realValueCount += f.m_parameterType == 16;
            continue;
        }
        if (f.m_parameterType == 7)
            hue = &f;
        if (f.m_parameterType == 16)
            value = &f;
        if (f.m_parameterType == 1)
            intensity = &f;
    }
    // The real type-16 function is kept; no second one is made.
    EXPECT_EQ(realValueCount, 1u);
    EXPECT_EQ(value, nullptr);
    ASSERT_NE(hue, nullptr);
    ASSERT_NE(intensity, nullptr);
    // The virtual hue shows 0 to 360 degrees to the user over an output range ending at 255, while
    // the virtual intensity uses 100 for both ends.
    const FixtureSlotC& degrees = hue->m_slotGroups.at(0).m_slots.at(0);
    EXPECT_STREQ(degrees.GetName(), "Degrees");
    EXPECT_EQ(degrees.m_userMaximum, 360);
    EXPECT_EQ(degrees.m_outputTo, 255u);
    EXPECT_TRUE(hue->m_colorFlag);
    const FixtureSlotC& percent = intensity->m_slotGroups.at(0).m_slots.at(0);
    EXPECT_STREQ(percent.GetName(), "Percent");
    EXPECT_EQ(percent.m_outputTo, 100u);
    EXPECT_EQ(percent.m_userMaximum, 100);
    EXPECT_EQ(percent.m_onlySlot, 1);

    FixtureDescC rgb;
    AddMode(rgb, {12, 13, 14});
    rgb.DetermineColorMixing();
    // The result tells whether the mode was changed. Removing the virtual type 8 gives true;
    // keeping a real 12, refusing to make a 48 and finding a 7 already present all give false.
    ASSERT_TRUE(rgb.EnsureVirtualParameter(8, false)); // removes the virtual one
    EXPECT_FALSE(rgb.UsesParameterType(8));
    EXPECT_FALSE(rgb.EnsureVirtualParameter(12, false)); // a real one stays
    EXPECT_TRUE(rgb.UsesParameterType(12));
    EXPECT_FALSE(rgb.EnsureVirtualParameter(48, true)); // only 1, 7, 8, 16 are made
    EXPECT_FALSE(rgb.EnsureVirtualParameter(7, true));  // already there
    // This fixture has no real type 16, so the parameter found here is the virtual one, and its
    // home value is 255.
    for (const FixtureParameterC& parameter : rgb.GetModes()[0].m_parameters) {
        if (parameter.m_functions.Functions()[0].m_parameterType == 16) {
            EXPECT_EQ(parameter.m_functions.Functions()[0].m_homeValue, 255u);
        }
    }

    FixtureDescC empty;
    EXPECT_FALSE(empty.EnsureVirtualParameter(7, true)); // no mode to hold it
}

TEST(FixtureDesc, AssigningAndCopying)
{
    SubKind2FixtureDescC library;
    library.SetLibrary(true);
    library.SetModel("Library");
    SubKind2FixtureDescC user;
    user.SetModel("User");
    user.SetNumber(12);
    // A library fixture refuses user data: the call returns false and leaves the model and the
    // library flag as they were.
    EXPECT_FALSE(library.AssignUser(user));
    EXPECT_STREQ(library.getModel(), "Library");
    EXPECT_TRUE(library.IsLibrary());

    SubKind2FixtureDescC target;
    // The other way round works. The texts are taken over, but the target remains a user fixture,
    // unlike with AssignFrom below.
    EXPECT_TRUE(target.AssignUser(library));
    EXPECT_STREQ(target.getModel(), "Library");
    EXPECT_FALSE(target.IsLibrary());
    // The library fixture was given no number, so 0 is copied; the next assignment brings 12.
    EXPECT_EQ(target.GetNumber(), 0u);
    EXPECT_TRUE(target.AssignUser(user));
    EXPECT_EQ(target.GetNumber(), 12u);
    EXPECT_EQ(target.GetSubKind(), 2);

    // AssignFrom takes the other's library flag only when this one is false.
    FixtureDescC plain;
    plain.AssignFrom(library);
    EXPECT_TRUE(plain.IsLibrary());

    // Copies are deep.
    const std::vector<std::uint8_t> stream = FixtureTest::SyntheticTableStream();
    ColorTableMatchDataC table(ColorTableMatchDataC::FULL_RESOLUTION);
    std::size_t consumed = 0;
    ASSERT_EQ(table.ReadFromBuffer(stream.data(), stream.size(), consumed), ColorTableMatchDataC::READ_OK);
    user.SetColorTable(&table);
    user.SetParameterLine(5, 12, 12, CUUID());
    const SubKind2FixtureDescC copy(user);
    ASSERT_NE(copy.GetColorTable(), nullptr);
    // Different addresses show that the copy owns a table of its own, and HasTables shows that the
    // contents came along.
    EXPECT_NE(copy.GetColorTable(), user.GetColorTable());
    EXPECT_TRUE(copy.GetColorTable()->HasTables());
    EXPECT_EQ(copy.GetNumber(), 12u);
    std::uint32_t first = 0, second = 0;
    // Returns the line's key, or null when the type has no line. Either output pointer may be null
    // if that number is not wanted.
    ASSERT_NE(copy.FindParameterLine(5, &first, &second), nullptr);
    EXPECT_EQ(first, 12u);
    EXPECT_EQ(copy.FindParameterLine(6, nullptr, nullptr), nullptr);
    // A type has one line at most: setting type 5 again replaces its numbers and key, so the count
    // stays 1.
    user.SetParameterLine(5, 1, 2, FixtureTest::Key("11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(user.GetParameterLines().size(), 1u);
    EXPECT_EQ(*user.FindParameterLine(5, nullptr, &second), FixtureTest::Key("11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(second, 2u);

    ColorFilterDescC filter;
    ColorSpectrum spectrum = NewSpectrum();
    // One sample is changed from its starting value, so that the copy can be told from a fresh
    // spectrum.
    spectrum[3] = 0.5;
    filter.SetSpectrum(&spectrum);
    const ColorFilterDescC filterCopy(filter);
    ASSERT_NE(filterCopy.GetSpectrum(), nullptr);
    EXPECT_NE(filterCopy.GetSpectrum(), filter.GetSpectrum());
    EXPECT_EQ((*filterCopy.GetSpectrum())[3], 0.5);
}

TEST(FixtureDesc, FixturesStoreAndLoadWithoutRowsOrColourTable)
{
    ShowObjectTest::LogRoot root;
    SubKind1FixtureDescC stored;
    // Set on purpose: the flag is not carried through the archive, so the loaded fixture must
    // report false.
    stored.SetLibrary(true);
    const CUUID key = FixtureTest::Key("0C799CCC-8788-490F-94CB-013BACED7F12");
    stored.SetKey(&key);
    stored.SetManufacturer("Maker");
    stored.SetModel("Model");
    stored.SetRemoteDimmer(true);
    stored.SetColorMixing(3);
    stored.SetParameterLine(5, 12, 13, key);
    AddMode(stored, {12, 13, 14});
    // The row itself is not archived, but the limits 4 and 9 worked out from it are. After loading
    // they must be there although the list of rows is empty.
    RangeRowC row;
    row.m_values[0] = 4;
    row.m_values[1] = 9;
    stored.AddRow(row);
    const std::vector<std::uint8_t> stream = FixtureTest::SyntheticTableStream();
    ColorTableMatchDataC table(ColorTableMatchDataC::FULL_RESOLUTION);
    std::size_t consumed = 0;
    table.ReadFromBuffer(stream.data(), stream.size(), consumed);
    // The table is given to the stored fixture so that the null pointer after loading proves it
    // was left out, not that there was none.
    stored.SetColorTable(&table);

    // The mode's named commands: a show file's fixture offers them as lamp
    // controls, each name once.
    std::vector<FixtureModeC> modes = stored.GetModes();
    // Lamp_On appears twice; the expected list keeps its first place and drops the repeat.
    for (const char* name : {"Lamp_On", "Lamp_Off", "Lamp_On", "Reset"}) {
        FixtureCommandC command;
        command.SetName(name);
        modes.at(0).m_commands.push_back(command);
    }
    stored.SetModes(modes);

    SubKind1FixtureDescC loaded;
    // One Serialize serves both directions: the way the archive was opened decides whether it
    // writes or reads.
    RoundTrip([&](TambFile& a) { stored.Serialize(a); }, [&](TambFile& a) { loaded.Serialize(a); });
    EXPECT_EQ(loaded.GetLampCommands(), (std::vector<std::string>{"Lamp_On", "Lamp_Off", "Reset"}));
    EXPECT_EQ(loaded.GetKey(), key);
    EXPECT_STREQ(loaded.getManufacturer(), "Maker");
    EXPECT_STREQ(loaded.getModel(), "Model");
    EXPECT_STREQ(loaded.GetThirdText(), ""); // none stores as the empty text
    EXPECT_TRUE(loaded.IsRemoteDimmer());
    EXPECT_EQ(loaded.GetColorMixing(), 3);
    EXPECT_EQ(loaded.GetSmallest(), 4u);
    EXPECT_EQ(loaded.GetLargest(), 9u);
    EXPECT_TRUE(loaded.GetRows().empty());
    EXPECT_EQ(loaded.GetColorTable(), nullptr);
    EXPECT_FALSE(loaded.IsLibrary());
    ASSERT_EQ(loaded.GetModes().size(), 1u);
    // Still the three real parameters: storing and loading adds no virtual ones, although the
    // colour mixing kind is 3.
    EXPECT_EQ(loaded.GetModes()[0].m_parameters.size(), 3u);
    std::uint32_t second = 0;
    ASSERT_NE(loaded.FindParameterLine(5, nullptr, &second), nullptr);
    EXPECT_EQ(second, 13u);
}

// The patch commands through the console's grammar in patch mode: address
// lists against the user's channels, proportion, interface, part, offset,
// curve, the label texts and unknown fixture names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine/PatchStateC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/ParsedCommandC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"

namespace {

// Holds a console in patch mode and a channel prefix that TypeFresh puts before each command. The
// accessors read the parsed command afterwards, so they show the outcome of the last line typed.
class PatchState : public ::testing::Test {
protected:
    // Patch mode is set once and must survive the Clear before each command. Curve 3 is the only
    // curve added here, which lets a test use 9 as a missing one.
    PatchState()
    {
        f.Context().SetCurrentTarget(TargetType::PATCH, TObjectId(), nullptr);
        f.show.FindCurve(Scaled(3), true);
    }
    CommandActionC& Action() { return line.GetParsedCommand()->Action(); }
    CommandTokenListC::OptionsC& Options() { return line.GetParsedCommand()->Tokens().Options(); }
    // Turns the patch list, which may hold ranges, into single addresses that can be compared.
    std::vector<double> Addresses() { return NumberLists::Numbers(line.GetParsedCommand()->Tokens().PatchList()); }
    // Each command starts with the channels typed here ("Chan 1 Thru 3 ").
    void SelectChannels(const char* channels) { m_channels = channels; }
    // Clears first so that no earlier words remain, then types the prefix and the text as one
    // command. An empty prefix leaves the text to name its own channels.
    std::int32_t TypeFresh(const char* text)
    {
        line.Clear();
        return f.Type({m_channels.c_str(), text});
    }

    MainGrammarFixtureC f;
    // A reference into f, so f must stay declared above it.
    CommandLineC& line = f.Line();
    std::string m_channels;
};

TEST_F(PatchState, AddressRangesOnlyForFewerThanTwoChannels)
{
    SelectChannels("Chan 1 Thru 3 ");
    // Only the refusal matters here, not its code. The next line shows that the same three
    // channels do accept single addresses joined with "+".
    EXPECT_NE(TypeFresh("Address 1 / 1 Thru 3 "), 0);
    EXPECT_EQ(TypeFresh("Address 1 / 1 + 2 \r"), 0);
    EXPECT_EQ(Addresses(), (std::vector<double> {1.0, 2.0}));
    EXPECT_EQ(Action().Fields().targetType, TargetType::ADDRESS);
    EXPECT_EQ(Options().patchChanged, 1);
    // Only the accepted command ran; the refused one before it added nothing to the count.
    EXPECT_EQ(f.Executions(), 1);

    // One channel may take a range; an address of universe 2.
    SelectChannels("Chan 4 ");
    EXPECT_EQ(TypeFresh("@ 1 / 1 Thru 3 \r"), 0);
    EXPECT_EQ(TypeFresh("@ 2 / 1 \r"), 0);
    // Universes hold 512 addresses, so address 1 of universe 2 is 512 + 1 = 513.
    EXPECT_EQ(Addresses(), (std::vector<double> {513.0}));

    // The address table of channels takes an offset of 1 to 99999.
    EXPECT_EQ(TypeFresh("Address 10 Offset 5 \r"), 0);
    EXPECT_EQ(Options().addressOffset, 5);
    // The blank after the number is enough to have it checked; the refusal does not wait for
    // Enter.
    EXPECT_EQ(TypeFresh("Address 10 Offset 123456 "), 11);
    EXPECT_EQ(TypeFresh("Address 10 Offset 0 "), 11);
}

TEST_F(PatchState, ChannelAttributesGoIntoTheTokenList)
{
    SelectChannels("Chan 1 Thru 3 ");
    struct CaseC {
        const char* typed;
        std::int32_t result;
        // Pointer to the option that the command must change. It is null in the refused rows,
        // where no option is compared.
        std::int32_t CommandTokenListC::OptionsC::*field;
        std::int32_t value;
    };
    using O = CommandTokenListC::OptionsC;
    // A single digit means tens here too, so 5 is stored as 50, while 150 is taken as it stands
    // and 202 is too high. Enter alone and Full both give 100. An interface can be named with or
    // without the word Interface before it.
    const CaseC cases[] = {
        {"Proportion 5 \r", 0, &O::proportion, 50},
        {"Proportion 150 \r", 0, &O::proportion, 150},
        {"Proportion \r", 0, &O::proportion, 100},
        {"Proportion Full \r", 0, &O::proportion, 100},
        {"Proportion 202 ", 11, nullptr, 0},
        {"Proportion Chan ", 7, nullptr, 0},
        {"ACN \r", 0, &O::outputProtocol, PatchStateC::INTERFACE_ACN},
        {"WDMX \r", 0, &O::outputProtocol, PatchStateC::INTERFACE_WDMX},
        {"All \r", 0, &O::outputProtocol, PatchStateC::INTERFACE_ALL},
        {"Offline \r", 0, &O::outputProtocol, PatchStateC::INTERFACE_OFFLINE},
        {"Interface ACN \r", 0, &O::outputProtocol, PatchStateC::INTERFACE_ACN},
        {"Invert_Pan \r", 0, &O::invertPan, 1},
        {"Swap_Fixture \r", 0, &O::swap, 1},
        {"Type NoSuchMaker ", 7, nullptr, 0},
        {"Part 101 ", 11, nullptr, 0},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), c.result) << c.typed;
        if (c.field != nullptr) {
            EXPECT_EQ(Options().*c.field, c.value) << c.typed;
            // Checked for each accepted row, since every one of these attributes must also mark
            // the patch as changed.
            EXPECT_EQ(Options().patchChanged, 1) << c.typed;
        }
    }
    EXPECT_EQ(TypeFresh("Part 2 \r"), 0);
    EXPECT_EQ(Options().part, 2.0);
    // Delete lands in the action and Douse in a text option, so neither fits the table's integer
    // field.
    EXPECT_EQ(TypeFresh("Delete \r"), 0);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_DELETE);
    EXPECT_EQ(TypeFresh("Douse \r"), 0);
    EXPECT_EQ(Options().fixtureCommand, "Douse");
}

TEST_F(PatchState, TypeTakesTheLibrarysWordsOrAUniqueLeadingPart)
{
    // Names written with blanks are stored as single words.
    const char* const models[][2] = {{"Generic", "Spot CMY"}, {"Generic", "LED Par RGB"},
                                      {"Generic", "LED Par RGBW"}, {"Other Maker", "Wash"}};
    // The blanks in these names come out as underscores, as in "Spot_CMY", because a blank ends a
    // word on the command line.
    for (const auto& model : models) {
        SubKind2FixtureDescC fixture;
        fixture.SetManufacturer(model[0]);
        fixture.SetModel(model[1]);
        fixture.SetLibrary(true);
        ASSERT_TRUE(f.show.library.AddDesc(fixture));
    }
    // Sorted once, after all the models are added and before the first name is looked up.
    f.show.library.SortIndex();

    SelectChannels("Chan 1 ");
    struct CaseC {
        const char* typed;
        std::int32_t result;
        const char* manufacturer;
        const char* model;
        const char* text; // the command line afterwards
    };
    // A full name beats a longer one that starts with it: "led_par_rgb" gives LED_Par_RGB although
    // LED_Par_RGBW begins the same way, while "LED_Par" fits both and is refused. Models are
    // searched within the maker already typed, so "w" finds Wash under Other_Maker, but Wash fails
    // under Generic.
    const CaseC cases[] = {
        {"Type Generic Spot_CMY \r", 0, "Generic", "Spot_CMY", "Chan 1 Type Generic Spot_CMY "},
        // What the type chooser queues: the names alone.
        {"Generic LED_Par_RGBW \r", 0, "Generic", "LED_Par_RGBW", "Chan 1 Generic LED_Par_RGBW "},
        // Any case, and a leading part that names one type, take the
        // library's letters.
        {"Type generic spot \r", 0, "Generic", "Spot_CMY", "Chan 1 Type Generic Spot_CMY "},
        {"Type gen led_par_rgb \r", 0, "Generic", "LED_Par_RGB", "Chan 1 Type Generic LED_Par_RGB "},
        {"Type other_maker w \r", 0, "Other_Maker", "Wash", "Chan 1 Type Other_Maker Wash "},
        // A part that names several, another maker's model, an unknown maker.
        {"Type Generic LED_Par ", 7, nullptr, nullptr, "Chan 1 Type Generic "},
        {"Type Generic Wash ", 7, nullptr, nullptr, "Chan 1 Type Generic "},
        {"Type Nobody ", 7, nullptr, nullptr, "Chan 1 Type "},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), c.result) << c.typed;
        if (c.result == 0) {
            EXPECT_EQ(Options().manufacturerName, c.manufacturer) << c.typed;
            EXPECT_EQ(Options().modelName, c.model) << c.typed;
            EXPECT_STREQ(line.GetParsedCommand()->GetText(), c.text) << c.typed;
        } else {
            // A refused word is dropped from the line and the accepted words before it stay, so
            // the user can go on from there.
            EXPECT_STREQ(line.GetText(), c.text) << c.typed;
        }
    }
}

TEST_F(PatchState, CurveNumbersMustExistAndArriveAtOnce)
{
    SelectChannels("Chan 1 ");
    EXPECT_EQ(TypeFresh("Curve 3 \r"), 0);
    EXPECT_EQ(Action().Fields().curve, Scaled(3));
    EXPECT_EQ(f.Executions(), 1);
    // Enter alone takes the curve away in one key.
    EXPECT_EQ(TypeFresh("Curve \r"), 0);
    // The value -2 stands for a curve taken away, which sets it apart from any curve number.
    EXPECT_EQ(Action().Fields().curve, -2.0);
    EXPECT_EQ(f.Executions(), 2);
    EXPECT_EQ(TypeFresh("Curve 9 \r"), 42);

    // Typed key by key the number still reaches the curve list.
    line.Clear();
    // Each key is fed by itself and must succeed alone, so the digit and the blank that ends it
    // arrive in separate calls.
    for (const char* key : {"Chan 1 ", "Curve ", "3", " ", "\r"})
        EXPECT_EQ(f.Type({key}), 0) << key;
    EXPECT_EQ(Action().Fields().curve, Scaled(3));
}

TEST_F(PatchState, TextsBecomeNamesAndLabelsStayAsTyped)
{
    SelectChannels("Chan 1 ");
    struct CaseC {
        const char* typed;
        const char* stored;
        std::int32_t mode;
    };
    // Text1 and Text2 store names: blanks become underscores, and a leading digit gets one in
    // front, so "12 left" is kept as "_12_left". Label and Notes keep the blanks and the digit.
    const CaseC cases[] = {
        {"Text2 front 12 \r", "front_12", PatchStateC::LABEL_MODE_TEXT1 + 1},
        {"Label front 12 \r", "front 12", PatchStateC::LABEL_MODE_LABEL},
        {"Text1 12 left \r", "_12_left", PatchStateC::LABEL_MODE_TEXT1},
        {"Notes 1 lamp out \r", "1 lamp out", PatchStateC::LABEL_MODE_NOTES},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), 0) << c.typed;
        EXPECT_STREQ(Action().GetLabel(), c.stored) << c.typed;
        EXPECT_EQ(Action().Fields().labelKind, c.mode) << c.typed;
    }
    // One word of 120 letters fits. A second would need 120 + 1 + 120 = 241 characters, so it is
    // refused with 7 and the label keeps the first word whole.
    const std::string word(120, 'w');
    line.Clear();
    EXPECT_EQ(f.Type({"Chan 1 Label ", (word + " ").c_str()}), 0);
    // Typed without clearing, so this word continues the label begun above.
    EXPECT_EQ(f.Type({(word + " ").c_str()}), 7);
    EXPECT_EQ(std::string(Action().GetLabel()), word);
}

TEST_F(PatchState, WithoutChannelsTypedChannelsAndAFixtureChannel)
{
    // With no prefix, the commands below must name their channels themselves, before the attribute
    // or after the address.
    SelectChannels("");
    EXPECT_EQ(TypeFresh("Chan 5 Proportion 5 \r"), 0);
    EXPECT_EQ(Options().proportion, 50);
    EXPECT_EQ(TypeFresh("Address 1 / 10 @ 7 \r"), 0);
    EXPECT_EQ(Options().patchChannel, 7);
    // The show has 100 channels, so 101 is out of range as the target of an address and gives 11.
    EXPECT_EQ(TypeFresh("Address 1 / 10 Chan 101 "), 11);
    // A typed channel the show lacks is left to be mended: no error.
    EXPECT_EQ(TypeFresh("Chan 101 "), 0);
}

} // namespace

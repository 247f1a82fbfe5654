// The encoder manager: the pages built from the parameter types, category
// and page selection, what an encoder shows for the selection, and the
// haptic modes it sends to the encoder board.

#include "Console/Displays/Editors/EncoderManagerDisplaySourceC.h"
#include "Console/Surface/EncoderManagerC.h"

#include "SurfaceFakes.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

constexpr std::int32_t ENCODER_BOARD = -3;
constexpr std::int32_t MODE_HELD = 0x3C0F;
// The same value as MODE_HELD, so a held button can be told from a stepped wheel only on an
// encoder that is not stepped. The low byte is the detent count and the high byte the magnitude:
// 0x3C0F is 15 and 60.
constexpr std::int32_t MODE_STEPPED = 0x3C0F;
constexpr std::int32_t MODE_FINE = 0x194B;
constexpr std::int32_t MODE_CONTINUOUS = 0x05FF;
// Encoder category 3 shows parameter category 5.
constexpr int SHOWN_CATEGORY = 5;

// Plain public fields stand in for the show. The manager keeps a pointer to this object, so a test
// can change a field between two refreshes and see the next one pick it up.
class FakeEncoderSourcesC : public IEncoderSourcesC {
public:
    bool HasShow() override { return true; }
    std::vector<EncoderParameterTypeC> ParameterTypes() override { return types; }
    std::vector<int> ModeParameters() override { return modes; }
    bool HasParameterGroups() override { return true; }
    // Looks before indexing because operator[] on a map would insert an entry. A type that is not
    // listed belongs to group 0, meaning no group.
    int ParameterGroup(int parameter) override { return groups.count(parameter) ? groups[parameter] : 0; }
    std::vector<int> Selection() override { return selection; }
    EncoderChannelValueC ChannelValue(int channel, int parameter, RowsE rows) override
    {
        // A channel and parameter pair without an entry yields a default value, which is how a
        // test says that the channel lacks the parameter. The result is a copy, so clearing its
        // ranges below leaves the stored rows intact for later calls.
        const auto found = values.find({channel, parameter});
        EncoderChannelValueC value = found != values.end() ? found->second : EncoderChannelValueC{};
        if (rows == RowsE::NONE)
            value.ranges.clear(); // the manager must not use them
        return value;
    }
    int EffectState() override { return effectState; }
    // Text and id are joined with one space, so a test can compare both as a single string.
    void LogError(const std::string& text, const char* id) override { errors.push_back(text + " " + id); }

    std::vector<EncoderParameterTypeC> types;
    std::vector<int> modes;
    std::map<int, int> groups;
    std::vector<int> selection;
    std::map<std::pair<int, int>, EncoderChannelValueC> values;
    std::vector<std::string> errors;
    int effectState = 0;
};

// Position 0 is the ordinary case: several types may share it and all get a slot, in list order.
// Equal positions other than 0 collide, as PagesFillFromEncoderFourDown shows.
EncoderParameterTypeC Type(int number, int category, int position = 0)
{
    return {number, "Param " + std::to_string(number), "P" + std::to_string(number), category, position};
}

// Setting has marks the parameter as present on the channel, so a level of 0 still counts as
// something to show.
EncoderChannelValueC Value(double value, std::vector<EncoderRangeRowC> ranges, const char* description)
{
    EncoderChannelValueC channel;
    channel.has = true;
    channel.value = value;
    channel.ranges = std::move(ranges);
    channel.description = description;
    return channel;
}

// The number of rows decides how an encoder behaves: two rows make it stepped with Next and Last,
// one row makes it continuous with Min and Max. The middle of the first row lies near 50, which
// the text cases below rely on.
const std::vector<EncoderRangeRowC> TWO_ROWS = {{"Open", 1, 0, 99, false, false, ""},
                                                {"Closed", 2, 100, 200, false, false, ""}};
const std::vector<EncoderRangeRowC> ONE_ROW = {{"Dim", 1, 0, 255, false, false, ""}};

class EncoderManagerTest : public ::testing::Test {
protected:
    // Gives the board handle 5, the handle Modes expects on the commands it reads back.
    void SetUp() override { link.modules[ENCODER_BOARD] = 5; }

    // Fill sources.types, modes and groups before calling this, because Reassign builds the pages
    // from them. The manager borrows sources and link; as a local of the test body it is destroyed
    // before these fixture members.
    std::unique_ptr<EncoderManagerC> Make()
    {
        auto manager = std::make_unique<EncoderManagerC>(EncoderManagerC::ServicesC{&sources, &link, nullptr});
        manager->Reassign();
        return manager;
    }

    // The modes sent to one encoder, in order.
    std::vector<std::int32_t> Modes(int encoder) const
    {
        std::vector<std::int32_t> modes;
        // The location and handle checks run before the filter, so a command sent to a wrong
        // module fails the test even when it concerns another encoder.
        for (const HardwareEvent& command : link.Of(HardwareEvent::EV_ENCODER_MODE_SET)) {
            EXPECT_EQ(command.location, ENCODER_BOARD);
            EXPECT_EQ(command.moduleHandle, 5);
            if (command.code == encoder)
                modes.push_back(command.value);
        }
        return modes;
    }

    FakeEncoderSourcesC sources;
    FakeSurfaceLinkC link;
    CountingEncoderListenerC listener;
};

// Follows encoder 3 from continuous to fine, to held and back to fine, so the fine setting must
// survive the hold. No category is selected first: the test relies on category 3 being current
// after Reassign.
TEST_F(EncoderManagerTest, HapticModesByStepFineAndHeld)
{
    sources.types = {Type(10, SHOWN_CATEGORY), Type(11, SHOWN_CATEGORY)};
    sources.selection = {1};
    sources.values[{1, 10}] = Value(50, TWO_ROWS, "a"); // stepped: encoder 4
    sources.values[{1, 11}] = Value(50, ONE_ROW, "a");  // continuous: encoder 3
    auto manager = Make();
    manager->AddListener(&listener);
    manager->DoRefresh();
    EXPECT_EQ(Modes(4), (std::vector<std::int32_t>{MODE_STEPPED}));
    EXPECT_EQ(Modes(3), (std::vector<std::int32_t>{MODE_CONTINUOUS}));
    EXPECT_EQ(Modes(1), (std::vector<std::int32_t>{MODE_CONTINUOUS})); // an empty slot
    // Modes are sent on change. A second command for encoder 4 here would mean that the manager no
    // longer remembers what it sent last.
    manager->DoRefresh();                                              // nothing changed: nothing sent
    EXPECT_EQ(Modes(4).size(), 1u);

    // Index 2 is encoder 3, the continuous one, whose mode therefore goes from 255 detents at
    // magnitude 5 to 75 at 25.
    manager->ToggleCoarseFine(2);
    EXPECT_TRUE(manager->IsFine(2));
    manager->DoRefresh();
    EXPECT_EQ(Modes(3).back(), MODE_FINE);

    // A held button keeps 15/60 until released.
    manager->SetHeld(2, true);
    // Two refreshes in a row make sure that the second one does not put the fine mode back while
    // the button is still down.
    manager->DoRefresh();
    manager->DoRefresh();
    EXPECT_EQ(Modes(3).back(), MODE_HELD);
    manager->SetHeld(2, false);
    manager->DoRefresh();
    EXPECT_EQ(Modes(3).back(), MODE_FINE);
    EXPECT_EQ(MODE_HELD, 15 + 256 * 60);
    EXPECT_EQ(MODE_CONTINUOUS, 255 + 256 * 5);
    EXPECT_EQ(MODE_FINE, 75 + 256 * 25);
}

TEST_F(EncoderManagerTest, PanAndTiltFollowTheSelectionOnEveryPage)
{
    // Pan (2) and tilt (3) in the focus category; the manager starts on
    // another category's page.
    sources.types = {Type(2, 2), Type(3, 2), Type(10, SHOWN_CATEGORY)};
    sources.selection = {1};
    sources.values[{1, 2}] = Value(25, ONE_ROW, "");
    sources.values[{1, 3}] = Value(75, ONE_ROW, "");
    auto manager = Make();
    manager->AddListener(&listener);
    // Guards the premise: parameter category 2 maps to encoder category 0, so the pair must be
    // filled while a different category is current.
    ASSERT_NE(manager->GetCurrentCategory(), 0);
    manager->DoRefresh();
    EXPECT_FALSE(manager->PanTilt().blank);
    EXPECT_EQ(manager->PanTilt().panText, "75.000"); // the pair's first axis is type 3
    EXPECT_EQ(manager->PanTilt().tiltText, "25.000");
    // A selection without pan or tilt blanks the pair.
    sources.selection = {2};
    // Channel 2 has no entry in values, so neither axis is present. The old texts must be cleared
    // along with the blank flag being set.
    manager->DoRefresh();
    EXPECT_TRUE(manager->PanTilt().blank);
    EXPECT_EQ(manager->PanTilt().panText, "");
}

// The manager has a type to show and a board to send to, yet without a registered listener nothing
// goes out, not even the modes for empty slots.
TEST_F(EncoderManagerTest, WithoutAListenerTheRefreshDoesNothing)
{
    sources.types = {Type(10, SHOWN_CATEGORY)};
    auto manager = Make();
    manager->DoRefresh();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(listener.activities, 0);
}

// Five usable types fill page 0 from slots[3] down to slots[0], and the fifth, 24, opens page 1 at
// slots[3]. The extra types each hit one rule that keeps a type off the pages.
TEST_F(EncoderManagerTest, PagesFillFromEncoderFourDown)
{
    for (int p = 20; p < 25; ++p)
        sources.types.push_back(Type(p, SHOWN_CATEGORY));
    sources.types.push_back(Type(30, SHOWN_CATEGORY, 1001)); // position out of range
    sources.types.push_back(Type(1, SHOWN_CATEGORY));        // intensity: never
    sources.types.push_back(Type(31, SHOWN_CATEGORY, -1));   // off the encoders
    sources.types.push_back(Type(40, 3, 5));
    sources.types.push_back(Type(41, 3, 5)); // same position: the later stays
    sources.types.push_back(Type(42, 3));
    sources.modes = {42}; // a mode parameter: excluded
    auto manager = Make();
    const auto& pages = manager->Pages(3);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].slots[3].parameter, 20);
    EXPECT_EQ(pages[0].slots[2].parameter, 21);
    EXPECT_EQ(pages[0].slots[1].parameter, 22);
    EXPECT_EQ(pages[0].slots[0].parameter, 23);
    EXPECT_EQ(pages[1].slots[3].parameter, 24);
    EXPECT_EQ(pages[1].slots[0].parameter, 0);
    EXPECT_EQ(pages[1].slots[0].wheelKey, -1);
    EXPECT_EQ(pages[0].slots[3].wheelKey, EncoderManagerC::KEY_PARAMETER);
    EXPECT_EQ(pages[0].slots[3].name, "Param 20");
    // Exactly one error is expected, for position 1001. Position -1, the shared position 5 and the
    // excluded mode parameter are dropped without a log entry.
    EXPECT_EQ(sources.errors, (std::vector<std::string>{"Encoder Mapping priority Error. 422"}));

    const auto& other = manager->Pages(1);
    ASSERT_EQ(other.size(), 1u);
    // Position 5 sets the order, not the slot: as the one type left in its category, 41 still
    // lands on encoder 4.
    EXPECT_EQ(other[0].slots[3].parameter, 41);
    EXPECT_EQ(other[0].slots[2].parameter, 0);
}

// Types 20 and 21 leave two free slots on page 0, too few for the group of three. Those slots stay
// empty and 22, 23 and 24 go together to slots 3, 2 and 1 of page 1.
TEST_F(EncoderManagerTest, AGroupThatDoesNotFitStartsANewPage)
{
    for (int p = 20; p < 25; ++p)
        sources.types.push_back(Type(p, SHOWN_CATEGORY));
    sources.groups = {{22, 7}, {23, 7}, {24, 7}};
    auto manager = Make();
    const auto& pages = manager->Pages(3);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].slots[3].parameter, 20);
    EXPECT_EQ(pages[0].slots[2].parameter, 21);
    EXPECT_EQ(pages[0].slots[1].parameter, 0);
    EXPECT_EQ(pages[1].slots[3].parameter, 22);
    EXPECT_EQ(pages[1].slots[1].parameter, 24);
    EXPECT_EQ(pages[1].slots[3].group, 7);
}

// Nine types make three pages of four, four and one, so page -1 becomes 2 and page 3 becomes 0.
// Categories run from 0 to 8 and wrap in the same way; a category without parameters can still be
// selected.
TEST_F(EncoderManagerTest, CategoryAndPageSelectionWrap)
{
    for (int p = 20; p < 29; ++p)
        sources.types.push_back(Type(p, SHOWN_CATEGORY));
    auto manager = Make();
    manager->AddListener(&listener);
    manager->SelectCategory(-1);
    EXPECT_EQ(manager->GetCurrentCategory(), 8);
    manager->SelectCategory(9);
    EXPECT_EQ(manager->GetCurrentCategory(), 0);
    EXPECT_EQ(listener.pageChanges, 2);
    manager->SelectCategory(3);
    manager->SelectPage(-1);
    EXPECT_EQ(manager->GetCurrentPage(), 2);
    manager->SelectPage(3);
    EXPECT_EQ(manager->GetCurrentPage(), 0);
}

// The current page is remembered per category. The test calls no DoRefresh, so the move away from
// the blank page has to be visible as soon as SelectCategory returns.
TEST_F(EncoderManagerTest, ABlankRememberedPageMovesToOneThatShows)
{
    sources.types = {Type(20, SHOWN_CATEGORY), Type(21, SHOWN_CATEGORY), Type(22, SHOWN_CATEGORY),
                     Type(23, SHOWN_CATEGORY), Type(24, SHOWN_CATEGORY)};
    sources.selection = {1};
    sources.values[{1, 20}] = Value(0, ONE_ROW, "a"); // only page 0 has something for channel 1
    auto manager = Make();
    manager->AddListener(&listener);
    manager->SelectPage(1);
    manager->SelectCategory(0);
    manager->SelectCategory(3); // its page 1 is blank for the selection
    EXPECT_EQ(manager->GetCurrentPage(), 0);
}

TEST_F(EncoderManagerTest, WhatAnEncoderShowsForTheSelection)
{
    sources.types = {Type(10, SHOWN_CATEGORY)};
    auto manager = Make();
    manager->AddListener(&listener);
    // The reference is held across all the refreshes below, which works because DoRefresh updates
    // the slot in place. Calling Reassign in between could leave it dangling.
    const EncoderSlotC& slot = *manager->CurrentSlot(3);
    struct CaseC {
        double value;
        const char* text;
    } cases[] = {{40, "- Open"}, {50, "Open"}, {60, "Open +"}, {150, "Closed"}, {180, "Closed +"}};
    // Both channels get equal values and rows, so the slot can show one common text. A sign marks
    // which side of the row's middle the value lies on: 40 is below it in 0 to 99, 60 above.
    sources.selection = {1, 2};
    for (const CaseC& c : cases) {
        sources.values[{1, 10}] = Value(c.value, TWO_ROWS, "a");
        sources.values[{2, 10}] = Value(c.value, TWO_ROWS, "a");
        manager->DoRefresh();
        EXPECT_EQ(slot.valueText, c.text) << c.value;
    }
    EXPECT_EQ(slot.leftLabel, "Next");
    EXPECT_EQ(slot.rightLabel, "Last");
    EXPECT_EQ(slot.currentRange, 2);
    // The last case, 180, lies in row 2, the final one, so the next range wraps round to row 1.
    EXPECT_EQ(slot.nextRange, 1);

    // Two fixture types whose ranges differ: no range labels, raw 255.
    sources.values[{1, 10}] = Value(150, TWO_ROWS, "a");
    sources.values[{2, 10}] = Value(150, ONE_ROW, "b");
    manager->DoRefresh();
    EXPECT_TRUE(slot.leftLabel.empty());
    EXPECT_TRUE(slot.rightLabel.empty());
    EXPECT_EQ(slot.rawMaximum, 255.0);
    EXPECT_EQ(slot.valueText, "150.000");

    // Different values: no value text.
    sources.values[{2, 10}] = Value(20, TWO_ROWS, "a");
    manager->DoRefresh();
    EXPECT_TRUE(slot.valueText.empty());
    EXPECT_FALSE(slot.blank);

    // One row, 16-bit: Min and Max.
    std::vector<EncoderRangeRowC> wide = {{"All", 1, 0, 65535, true, false, ""}};
    sources.values[{1, 10}] = Value(20, wide, "a");
    sources.values[{2, 10}] = Value(20, wide, "a");
    manager->DoRefresh();
    EXPECT_EQ(slot.leftLabel, "Min");
    EXPECT_EQ(slot.rightLabel, "Max");
    EXPECT_EQ(slot.rawMaximum, 65535.0);

    // No channel has it: blank.
    sources.values.clear();
    manager->DoRefresh();
    EXPECT_TRUE(slot.blank);
}

// The pages are fetched again after the switch rather than kept. The single activity comes from
// SetVertical itself, as no refresh is made.
TEST_F(EncoderManagerTest, SetVerticalSwapsTheShapeAndFormWheels)
{
    sources.types = {Type(10, SHOWN_CATEGORY)};
    auto manager = Make();
    manager->AddListener(&listener);
    EXPECT_EQ(manager->Pages(7)[0].slots[2].wheelKey, 530);
    EXPECT_EQ(manager->Pages(8)[0].slots[2].wheelKey, 570);
    manager->SetVertical(true);
    EXPECT_EQ(manager->Pages(7)[0].slots[2].wheelKey, 463);
    EXPECT_EQ(manager->Pages(8)[0].slots[2].wheelKey, 571);
    EXPECT_EQ(manager->Pages(8)[0].slots[2].modeValueText, "Vertical");
    EXPECT_EQ(listener.activities, 1);
    manager->ToggleEffectShapeMode();
    EXPECT_FALSE(manager->IsVertical());
}

// The selection stays empty throughout, so whether a wheel is enabled depends here on the effect
// state alone. The state is read during DoRefresh, hence the refresh inside the loop.
TEST_F(EncoderManagerTest, EffectWheelsNameTheirKeysAndFollowTheEffectState)
{
    sources.types = {Type(10, SHOWN_CATEGORY)};
    auto manager = Make();
    manager->AddListener(&listener);
    manager->SelectCategory(7);
    // Per effect state: which of the four wheels take a turn.
    const std::map<int, std::array<bool, 4>> shown = {
        {0, {true, true, false, false}}, {1, {true, true, false, false}}, {2, {true, true, true, true}},
        {3, {true, true, true, true}},
        {4, {true, false, false, false}}, {5, {true, false, false, false}},
    };
    for (const auto& [state, enabled] : shown) {
        sources.effectState = state;
        manager->DoRefresh();
        for (int i = 0; i < 4; ++i) {
            EncoderEntryC entry;
            ASSERT_TRUE(manager->GetEntry(i, entry));
            EXPECT_EQ(entry.enabled, enabled[static_cast<std::size_t>(i)]) << "state " << state << " encoder " << i;
        }
    }
    EncoderEntryC entry;
    ASSERT_TRUE(manager->GetEntry(0, entry));
    // For an effect wheel the entry's parameter field carries the wheel key, the same number the
    // page slot holds as wheelKey.
    EXPECT_EQ(entry.parameter, 462);
    manager->SelectCategory(8);
    manager->SetVertical(true);
    ASSERT_TRUE(manager->GetEntry(2, entry));
    EXPECT_EQ(entry.parameter, 571);
    manager->ToggleCoarseFine(2);
    ASSERT_TRUE(manager->GetEntry(2, entry));
    EXPECT_TRUE(entry.fine);
    // The pan and tilt pair is not on the effect pages' slots.
    EXPECT_FALSE(manager->GetEntry(6, entry));
}

} // namespace

// Stands outside the unnamed namespace but can still use its fixture and helpers, since their
// names are visible in the rest of this source file.
TEST_F(EncoderManagerTest, RangeDescriptionsReachTheEncoderDisplay)
{
    // A wheel of three filters: the display's swatch shows the filter the
    // value lies in, Left (Next) the next one, Right (Last) the one before.
    const std::vector<EncoderRangeRowC> wheel = {{"Red", 1, 0, 99, false, false, "k-red"},
                                                 {"Blue", 2, 100, 199, false, false, "k-blue"},
                                                 {"Open", 3, 200, 255, false, false, ""}};
    sources.types = {Type(10, SHOWN_CATEGORY)};
    sources.selection = {1};
    sources.values[{1, 10}] = Value(150, wheel, "a");
    auto manager = Make();
    manager->AddListener(&listener);
    manager->DoRefresh();
    // Holds a plain pointer to the manager, so it must not outlive it. The same object is queried
    // again after the next refresh and has to give the new state.
    EncoderManagerDisplaySourceC display(manager.get());
    EncoderDisplayEntryC entry;
    ASSERT_TRUE(display.Entry(3, entry));
    ASSERT_EQ(entry.values.size(), 3u);
    EXPECT_EQ(entry.values[0].description, "k-red");
    EXPECT_EQ(entry.values[2].description, "");
    EXPECT_EQ(entry.swatchDescription, "k-blue");
    // Value 150 lies in Blue, and the next row, Open, has an empty description of its own. The
    // empty string is thus the right neighbour's text, while Red before it gives k-red.
    EXPECT_EQ(entry.leftDescription, "");
    EXPECT_EQ(entry.rightDescription, "k-red");

    // Values apart: no range, no swatch.
    sources.selection = {1, 2};
    sources.values[{2, 10}] = Value(20, wheel, "a");
    manager->DoRefresh();
    ASSERT_TRUE(display.Entry(3, entry));
    EXPECT_EQ(entry.swatchDescription, "");
    EXPECT_EQ(entry.leftDescription, "");
}

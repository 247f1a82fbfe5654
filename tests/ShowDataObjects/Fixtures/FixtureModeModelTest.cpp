// The fixture mode model: parameters, functions and their links, slot groups
// and conditions, mixers, commands, and how each stores and loads itself.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "Archive/TambFile.h"
#include "FixtureTestSupport.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

namespace {

// Sets the output range from the arguments and a fixed user range of 0 to 100. The offset count
// and the only-slot flag are left alone here, because they depend on the parameter and group that
// the slot ends up in.
FixtureSlotC Slot(const char* name, std::uint32_t from, std::uint32_t to)
{
    FixtureSlotC slot;
    slot.SetName(name);
    slot.m_outputFrom = from;
    slot.m_outputTo = to;
    slot.m_userMinimum = 0;
    slot.m_userMaximum = 100;
    return slot;
}

// The result has no slot groups, so a test that needs slots pushes them before handing the
// function to AddFunction.
FixtureFunctionC Function(std::uint32_t type, std::uint32_t home = 0)
{
    FixtureFunctionC function;
    function.m_parameterType = type;
    function.m_homeValue = home;
    return function;
}

// Stores through `store` into a file archive of the version, then loads
// through `load` from it.
void RoundTrip(std::int32_t version, const std::function<void(TambFile&)>& store,
               const std::function<void(TambFile&)>& load)
{
    {
        // The inner block closes and destroys the writer before the reader opens the same path.
        TambFile writer;
        // The version is passed only on creation; the reader below passes nullptr. A failed ASSERT
        // returns from this helper alone, so callers still check sizes before they index into what
        // was loaded.
        ASSERT_TRUE(writer.Open("D:\\mode.dat", TambFile::OPEN_CREATE, false, &version));
        store(writer);
        writer.Close();
    }
    TambFile reader;
    ASSERT_TRUE(reader.Open("D:\\mode.dat", TambFile::OPEN_READ, false, nullptr));
    load(reader);
    // Checked after the load callback, so errors raised while reading also fail the test and not
    // just a failed open.
    EXPECT_FALSE(reader.HasError());
}

// A mode with two parameters, conditions, a mixer, a referenced slot and a
// command with an "all parameters" pair.
FixtureModeC SampleMode()
{
    // The round-trip tests address this content by index and value: parameter 0 holds function
    // type 200, parameter 1 holds 201 and 202. Changing the order or the numbers here means
    // changing their expectations too.
    FixtureModeC mode;
    FixtureParameterC gobo;
    FixtureFunctionC wheel = Function(200, 0);
    SlotGroupC open;
    open.AppendSlot(Slot("Open", 0, 9));
    FixtureSlotC referenced = Slot("Dots", 10, 19);
    const CUUID key = FixtureTest::Key("D89C293D-F7A2-4CF3-8833-0650B0FF4F74");
    // Only the second slot gets a reference, so loading is checked for both a set and a null one.
    referenced.SetUuidReference(&key);
    open.AppendSlot(referenced);
    wheel.m_slotGroups.push_back(open);
    gobo.m_functions.AddFunction(wheel);
    gobo.AddOffset(4);
    mode.m_parameters.push_back(gobo);

    FixtureParameterC rotate;
    FixtureFunctionC spin = Function(201, 128);
    SlotGroupC group;
    SlotConditionC condition;
    condition.m_parameterType = 200;
    // Two ranges with a gap. Against the type 200 slots above, the first range matches "Open" (0
    // to 9), while "Dots" (10 to 19) falls into the gap.
    condition.m_ranges = {{0, 9}, {20, 30}};
    group.m_conditions.push_back(condition);
    group.AppendSlot(Slot("Spin", 0, 255));
    spin.m_slotGroups.push_back(group);
    spin.AddDependsOn(200);
    // No function in this mode has type 7; the lists hold plain numbers, which the test expects
    // back unchanged.
    spin.AddDependent(7);
    rotate.m_functions.AddFunction(spin);
    // A second function in the same list gives the loaded list a head link and a shared mixer link
    // to check.
    rotate.m_functions.AddFunction(Function(202, 5));
    MixerRowC row;
    row.m_x = 3;
    row.m_y = 4;
    row.m_entries.push_back({});
    row.m_entries.back().m_a = 1;
    row.m_entries.back().m_b = 2;
    row.m_entries.back().m_flag = true;
    // GetMixer creates the mixer when the list has none, whereas FindMixer returns null in that
    // case.
    rotate.m_functions.GetMixer().push_back(row);
    rotate.m_masterType = 200;
    // Two offsets, so the "Spin" slot must come back with an offset count of 2.
    rotate.SetOffsets({OffsetEntryC(5), OffsetEntryC(6)});
    mode.m_parameters.push_back(rotate);

    FixtureCommandC command;
    command.SetName("Lamp_On");
    CommandStepC step;
    step.m_number = 1;
    step.m_pairs = {{3, 255}, {CommandStepC::ALL_PARAMETERS, 0}};
    command.m_steps.push_back(step);
    mode.m_commands.push_back(command);
    return mode;
}

} // namespace

// SetOffsets reaches down through the functions and groups to the slots and writes the number of
// offsets into each, with 1 as the lowest value: no offsets give 1, two offsets give 2.
TEST(FixtureModeModel, OffsetsSetTheSlotOffsetCount)
{
    FixtureParameterC parameter;
    FixtureFunctionC function = Function(1);
    SlotGroupC group;
    group.AppendSlot(Slot("Low", 0, 127));
    group.AppendSlot(Slot("High", 128, 255));
    function.m_slotGroups.push_back(group);
    parameter.m_functions.AddFunction(function);

    // Captures the parameter by reference and reads the slots afresh, so each call shows the state
    // after the latest SetOffsets.
    auto counts = [&parameter]() {
        std::vector<std::uint32_t> out;
        for (const FixtureSlotC& slot : parameter.m_functions.Functions()[0].m_slotGroups[0].m_slots)
            out.push_back(slot.m_offsetCount);
        return out;
    };
    parameter.SetOffsets({});
    EXPECT_EQ(counts(), (std::vector<std::uint32_t>{1, 1}));
    parameter.SetOffsets({OffsetEntryC(0), OffsetEntryC(1)});
    EXPECT_EQ(counts(), (std::vector<std::uint32_t>{2, 2}));
    // The entries are 0 and 1, so 2 must not be found although the list has two entries.
    EXPECT_TRUE(parameter.HasOffset(1));
    EXPECT_FALSE(parameter.HasOffset(2));
    EXPECT_TRUE(parameter.FindEntry(1));
    EXPECT_FALSE(parameter.FindEntry(2));

    FixtureParameterC copy;
    copy.CopyFrom(parameter);
    EXPECT_EQ(copy.Offsets().size(), 2u);
    EXPECT_EQ(copy.m_functions.Functions()[0].m_slotGroups[0].m_slots[1].m_offsetCount, 2u);
}

// Zero and repeats are dropped, negative values are kept, and first-seen order is preserved: 5, 0,
// 5, -3, 9, -3 becomes 5, -3, 9.
TEST(FixtureModeModel, DependencyListsHoldUniqueNonZeroValues)
{
    FixtureFunctionC function;
    for (const std::int32_t value : {5, 0, 5, -3, 9, -3})
        function.AddDependent(value);
    EXPECT_EQ(function.m_dependents, (std::vector<std::int32_t>{5, -3, 9}));
    function.AddDependsOn(0);
    function.AddDependsOn(4);
    function.AddDependsOn(4);
    EXPECT_EQ(function.m_dependsOn, (std::vector<std::int32_t>{4}));
}

TEST(FixtureModeModel, FunctionLinks)
{
    // First function of type 1: no head or next links, but all share the mixer.
    FunctionListC intensity;
    // Called only to create the mixer. Without it FindMixer would return null and the mixer
    // comparison in the loop would prove nothing.
    intensity.GetMixer();
    for (const std::uint32_t type : {1u, 12u, 13u})
        intensity.AddFunction(Function(type));
    for (const FixtureFunctionC& function : intensity.Functions()) {
        EXPECT_EQ(function.GetHeadLink(), nullptr);
        EXPECT_EQ(function.GetNextLink(), nullptr);
        EXPECT_EQ(function.GetMixerLink(), intensity.FindMixer());
    }

    // Another first type: a chain from the first.
    FunctionListC chain;
    for (const std::uint32_t type : {200u, 201u, 202u})
        chain.AddFunction(Function(type));
    // Links are addresses of elements in this same list, so the checks compare pointers and not
    // contents.
    const auto& f = chain.Functions();
    EXPECT_EQ(f[0].GetHeadLink(), nullptr);
    EXPECT_EQ(f[0].GetNextLink(), &f[1]);
    EXPECT_EQ(f[1].GetHeadLink(), &f[0]);
    EXPECT_EQ(f[1].GetNextLink(), &f[2]);
    EXPECT_EQ(f[2].GetHeadLink(), &f[0]);
    EXPECT_EQ(f[2].GetNextLink(), nullptr);
    EXPECT_EQ(f[0].GetMixerLink(), nullptr);

    // A copy links into its own list, never into the original.
    const FunctionListC copy(chain);
    EXPECT_EQ(copy.Functions()[1].GetHeadLink(), &copy.Functions()[0]);
    // Removing the first function moves 201 and 202 to indexes 0 and 1, and the head link must now
    // name the new first one.
    chain.RemoveFunction(0);
    EXPECT_EQ(chain.Functions()[1].GetHeadLink(), &chain.Functions()[0]);

    // Assign takes the other's mixer, or drops its own.
    FunctionListC target;
    target.Assign(intensity);
    ASSERT_NE(target.FindMixer(), nullptr);
    EXPECT_EQ(target.Functions()[2].GetMixerLink(), target.FindMixer());
    // The chain has two functions left after the removal and never had a mixer, so both the count
    // and the mixer of the target must change.
    target.Assign(chain);
    EXPECT_EQ(target.FindMixer(), nullptr);
    EXPECT_EQ(target.Functions().size(), 2u);

    // Moved lists (the reader moves them into place, and a growing list of
    // parameters moves its own) link into their own functions and mixer.
    std::vector<FixtureParameterC> parameters(1);
    parameters[0].m_functions = FunctionListC(intensity);
    // Growing from one element to nine makes the vector relocate its elements, which would leave
    // links dangling if a move did not rebuild them.
    for (int i = 0; i < 8; ++i) {
        FixtureParameterC next;
        next.m_functions = FunctionListC(chain);
        parameters.push_back(std::move(next));
    }
    // Taken after the loop, since push_back can invalidate references into the vector.
    const FunctionListC& movedMixer = parameters[0].m_functions;
    ASSERT_NE(movedMixer.FindMixer(), nullptr);
    // The list was built as a copy, so it must own a mixer separate from the original's.
    EXPECT_NE(movedMixer.FindMixer(), intensity.FindMixer());
    for (const FixtureFunctionC& function : movedMixer.Functions())
        EXPECT_EQ(function.GetMixerLink(), movedMixer.FindMixer());
    const auto& moved = parameters.back().m_functions.Functions();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].GetHeadLink(), &moved[0]);
    EXPECT_EQ(moved[0].GetNextLink(), &moved[1]);
    // This empties the source of its content, so the reference named moved is not read past this
    // point.
    FunctionListC taken(std::move(parameters.back().m_functions));
    EXPECT_EQ(taken.Functions()[1].GetHeadLink(), &taken.Functions()[0]);
}

TEST(FixtureModeModel, OnlySlotFlagAndConditions)
{
    SlotGroupC group;
    group.AppendSlot(Slot("A", 0, 10));
    EXPECT_EQ(group.m_slots[0].m_onlySlot, 1);
    group.AppendSlot(Slot("B", 11, 20));
    // Appending a second slot also clears the flag on the slot that was already there.
    EXPECT_EQ(group.m_slots[0].m_onlySlot, 0);
    EXPECT_EQ(group.m_slots[1].m_onlySlot, 0);

    SlotConditionC condition;
    // Both ends of a range count as inside: 10 and 20 match, while 15 lies in the gap and -1 below
    // the first range.
    condition.m_ranges = {{0, 10}, {20, 30}};
    EXPECT_TRUE(condition.Contains(10));
    EXPECT_TRUE(condition.Contains(20));
    EXPECT_FALSE(condition.Contains(15));
    EXPECT_FALSE(condition.Contains(-1));

    FixtureSlotC slot;
    slot.SetName("A name far longer than sixty-four characters, which the slot cuts to its buffer");
    // 64 characters remain, not counting the terminator.
    EXPECT_EQ(std::strlen(slot.GetName()), 64u);
}

TEST(FixtureModeModel, ModeStoresAndLoadsItself)
{
    ShowObjectTest::LogRoot root;
    FixtureModeC stored = SampleMode();
    FixtureModeC loaded;
    // Serialize handles both directions; the mode in which the archive was opened decides whether
    // it stores or loads.
    RoundTrip(5, [&](TambFile& a) { stored.Serialize(a); }, [&](TambFile& a) { loaded.Serialize(a); });

    ASSERT_EQ(loaded.m_parameters.size(), 2u);
    const FixtureParameterC& gobo = loaded.m_parameters[0];
    ASSERT_EQ(gobo.m_functions.Count(), 1u);
    const SlotGroupC& open = gobo.m_functions.Functions()[0].m_slotGroups[0];
    ASSERT_EQ(open.m_slots.size(), 2u);
    EXPECT_STREQ(open.m_slots[1].GetName(), "Dots");
    ASSERT_NE(open.m_slots[1].GetUuidReference(), nullptr);
    EXPECT_EQ(*open.m_slots[1].GetUuidReference(), FixtureTest::Key("D89C293D-F7A2-4CF3-8833-0650B0FF4F74"));
    EXPECT_EQ(open.m_slots[0].GetUuidReference(), nullptr);
    // Two slots in this group give 0; the single "Spin" slot further down gives 1.
    EXPECT_EQ(open.m_slots[0].m_onlySlot, 0);
    EXPECT_EQ(gobo.Offsets().size(), 1u);
    EXPECT_EQ(gobo.Offsets()[0].m_offset, 4);

    const FixtureParameterC& rotate = loaded.m_parameters[1];
    EXPECT_EQ(rotate.m_masterType, 200u);
    ASSERT_EQ(rotate.m_functions.Count(), 2u);
    const FixtureFunctionC& spin = rotate.m_functions.Functions()[0];
    EXPECT_EQ(spin.m_homeValue, 128u);
    EXPECT_EQ(spin.m_dependsOn, (std::vector<std::int32_t>{200}));
    EXPECT_EQ(spin.m_dependents, (std::vector<std::int32_t>{7}));
    ASSERT_EQ(spin.m_slotGroups.size(), 1u);
    ASSERT_EQ(spin.m_slotGroups[0].m_conditions.size(), 1u);
    EXPECT_EQ(spin.m_slotGroups[0].m_conditions[0].m_ranges,
              (std::vector<SlotConditionC::Range>{{0, 9}, {20, 30}}));
    EXPECT_EQ(spin.m_slotGroups[0].m_slots[0].m_onlySlot, 1);
    EXPECT_EQ(spin.m_slotGroups[0].m_slots[0].m_offsetCount, 2u);
    ASSERT_NE(rotate.m_functions.FindMixer(), nullptr);
    const MixerRowC& row = rotate.m_functions.FindMixer()->at(0);
    EXPECT_EQ(row.m_x, 3u);
    EXPECT_EQ(row.m_y, 4u);
    ASSERT_EQ(row.m_entries.size(), 1u);
    EXPECT_TRUE(row.m_entries[0].m_flag);
    // Addresses from the stored list would mean nothing here, so loading has to link the functions
    // to each other and to the mixer anew.
    EXPECT_EQ(rotate.m_functions.Functions()[1].GetHeadLink(), &rotate.m_functions.Functions()[0]);
    EXPECT_EQ(rotate.m_functions.Functions()[1].GetMixerLink(), rotate.m_functions.FindMixer());

    ASSERT_EQ(loaded.m_commands.size(), 1u);
    EXPECT_STREQ(loaded.m_commands[0].GetName(), "Lamp_On");
    ASSERT_EQ(loaded.m_commands[0].m_steps.size(), 1u);
    EXPECT_EQ(loaded.m_commands[0].m_steps[0].m_pairs,
              (std::vector<CommandStepC::Pair>{{3, 255}, {CommandStepC::ALL_PARAMETERS, 0}}));
}

TEST(FixtureModeModel, VersionThreeArchivesCarryNoDependencies)
{
    ShowObjectTest::LogRoot root;
    FixtureModeC stored = SampleMode();
    FixtureModeC loaded;
    // The sample still has both dependency lists filled in memory; the archive version alone makes
    // them come back empty.
    RoundTrip(3, [&](TambFile& a) { stored.Serialize(a); }, [&](TambFile& a) { loaded.Serialize(a); });
    ASSERT_EQ(loaded.m_parameters.size(), 2u);
    const FixtureFunctionC& spin = loaded.m_parameters[1].m_functions.Functions()[0];
    EXPECT_TRUE(spin.m_dependsOn.empty());
    EXPECT_TRUE(spin.m_dependents.empty());
    EXPECT_EQ(spin.m_homeValue, 128u); // what follows the empty lists still loads
    // Commands must still arrive under version 3, which shows that the rest of the mode loads as
    // well.
    EXPECT_EQ(loaded.m_commands.size(), 1u);
}

TEST(FixtureModeModel, LoadingAMixerOverAnExistingOneIsLogged)
{
    ShowObjectTest::LogRoot root;
    FunctionListC stored;
    stored.AddFunction(Function(12));
    stored.GetMixer().push_back(MixerRowC());
    FunctionListC loaded;
    loaded.GetMixer().push_back(MixerRowC());
    // Two rows here against one stored: a final size of 1 proves that loading replaces the rows,
    // since appending would give 3.
    loaded.GetMixer().push_back(MixerRowC());
    RoundTrip(5, [&](TambFile& a) { stored.Serialize(a); }, [&](TambFile& a) { loaded.Serialize(a); });
    ASSERT_NE(loaded.FindMixer(), nullptr);
    EXPECT_EQ(loaded.FindMixer()->size(), 1u);
    // The failed assertion is written to the log by its expression text, and loading carries on to
    // its end.
    EXPECT_NE(root.AssertLog().find("!m_Mixer"), std::string::npos);
}

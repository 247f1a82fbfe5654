// The appliers that copy a grammar state's command part or level record
// into the parsed command.

#include <gtest/gtest.h>

#include <set>

#include "CommandLine/CommandAppliers.h"
#include "CommandLine/CommandPartC.h"
#include "CommandLine/LevelSpecC.h"
#include "CommandLineFixture.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/SelectionItemC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TokenItemC.h"
#include "ShowDataObjects/Core/LevelDataC.h"

namespace {

// Gives the tests the fixture line's own parsed command by reference, so what an applier writes is
// visible through both accessors without fetching anything again.
class CommandAppliersTest : public ::testing::Test {
protected:
    ParsedCommandC& Command() { return *f.Line().GetParsedCommand(); }
    CommandActionC& Action() { return Command().Action(); }

    SubStateFixtureC f;
};

} // namespace

TEST_F(CommandAppliersTest, ACommandPartFillsTheAction)
{
    CommandPartC part;
    part.operation = CommandPartC::OP_RECORD;
    part.first.type = 1;
    part.first.identity = TObjectId(Scaled(5), 2.0, -1.0);
    // A target is given twice, as one identity and as a list of numbers. The identity names the
    // first, 5, while the list holds 5 and 6, and the applier must carry over both.
    part.first.numbers.GetOrCreate(Scaled(5), true);
    part.first.numbers.GetOrCreate(Scaled(6), true);
    part.trackMode = 2;
    part.link.identity = TObjectId(Scaled(9), 2.0, -1.0);
    part.effect.identity = TObjectId(Scaled(3), -1.0, -1.0);
    // The third argument is the slot number, so the 3000 is read back below from slot 1.
    part.timing.SetSlot(3000, 500, 1, false);
    part.labelMode = CommandPartC::LABEL_SET;
    part.SetLabel("Front wash");
    part.allfade = true;
    part.blockMode = 2;
    part.markMode = 1;
    part.loopCount = 4;

    EXPECT_EQ(ApplyCommandPart(&Command(), &part), 0);
    const CommandActionC::FieldsC& fields = Action().Fields();
    EXPECT_EQ(fields.operation, CommandActionC::OP_RECORD);
    EXPECT_EQ(fields.targetType, 1);
    EXPECT_EQ(fields.tracking, 2);
    EXPECT_EQ(Action().GetTarget(), TObjectId(Scaled(5), 2.0, -1.0));
    EXPECT_EQ(NumberLists::Numbers(Action().TargetNumbers()), (std::vector<double> {Scaled(5), Scaled(6)}));
    EXPECT_EQ(Action().GetLinkIdentity(), TObjectId(Scaled(9), 2.0, -1.0));
    EXPECT_EQ(Action().GetSecondIdentity(), TObjectId(Scaled(3), -1.0, -1.0));
    EXPECT_EQ(Action().PartTiming().GetSlot(1)->GetTime(), 3000);
    EXPECT_EQ(fields.labelKind, CommandPartC::LABEL_SET);
    EXPECT_STREQ(Action().GetLabel(), "Front wash");
    EXPECT_EQ(fields.allfade, 1);
    // The part never set this field, so it keeps -1, the mark for not given, while the allfade
    // flag that was set arrives as 1. The rate further down is -1 for the same reason.
    EXPECT_EQ(fields.htp, -1);
    EXPECT_EQ(fields.blockMode, 2);
    EXPECT_EQ(fields.markMode, 1);
    EXPECT_EQ(fields.loop, 4);
    EXPECT_EQ(fields.rate, -1);

    // Nothing happens without a command or a part.
    EXPECT_EQ(ApplyCommandPart(nullptr, &part), 0);
    EXPECT_EQ(ApplyCommandPart(&Command(), nullptr), 0);
}

TEST_F(CommandAppliersTest, FieldsNotGivenLeaveTheActionAlone)
{
    // The action starts with values other than the defaults, so a field overwritten by one the
    // part did not give would show up.
    CommandActionC::FieldsC& fields = Action().Fields();
    Action().SetLabel("old");
    Action().SetSecondTarget(TObjectId(Scaled(4), -1.0, -1.0));
    fields.secondTargetType = 4;
    fields.timeValue = 500;
    fields.secondTimeValue = 600;
    fields.rate = 80;
    fields.independent = 1;

    CommandPartC part;
    part.labelMode = CommandPartC::LABEL_CLEAR; // clears without copying a text
    // Only -1 stands for not given. The -2 is a real value and replaces 600, while the first time,
    // left at -1 in the part, leaves the 500 alone.
    part.time2 = -2;                            // back to the default is copied
    part.second.identity = TObjectId(Scaled(8), -1.0, -1.0); // no type: not taken
    EXPECT_EQ(ApplyCommandPart(&Command(), &part), 0);

    EXPECT_EQ(fields.labelKind, CommandPartC::LABEL_CLEAR);
    // Clearing changes the label kind and leaves the old text in place, so code reading the label
    // has to look at the kind first.
    EXPECT_STREQ(Action().GetLabel(), "old");
    EXPECT_EQ(fields.secondTargetType, 4);
    EXPECT_EQ(Action().GetSecondTarget(), TObjectId(Scaled(4), -1.0, -1.0));
    EXPECT_EQ(fields.timeValue, 500);
    EXPECT_EQ(fields.secondTimeValue, -2);
    EXPECT_EQ(fields.rate, 80);
    EXPECT_EQ(fields.independent, 1);

    // A second target with a type is taken with its numbers.
    part.second.type = 4;
    part.second.numbers.GetOrCreate(Scaled(8), true);
    ApplyCommandPart(&Command(), &part);
    EXPECT_EQ(Action().GetSecondTarget(), TObjectId(Scaled(8), -1.0, -1.0));
    EXPECT_EQ(NumberLists::Numbers(Action().SecondTargetNumbers()), (std::vector<double> {Scaled(8)}));
}

TEST_F(CommandAppliersTest, ACommandPartCopiesAsAWhole)
{
    CommandPartC part;
    part.operation = CommandPartC::OP_COPY;
    part.first.numbers.GetOrCreate(Scaled(2), true);
    part.SetLabel("A label longer than nothing");
    part.timing.SetSlot(1000, 0, 3, false);
    // The checks on the copy compare it with the part itself, so they have to run before Reset
    // empties the part.
    const CommandPartC copy(part);
    EXPECT_EQ(copy.operation, CommandPartC::OP_COPY);
    EXPECT_TRUE(copy.first.numbers.Equals(part.first.numbers));
    EXPECT_STREQ(copy.GetLabel(), part.GetLabel());
    EXPECT_EQ(copy.timing.GetSlot(3)->GetTime(), 1000);

    part.Reset();
    EXPECT_EQ(part.operation, 0);
    EXPECT_TRUE(part.first.numbers.IsEmpty());
    EXPECT_STREQ(part.GetLabel(), "");
    // Reset puts times back to -1 and not to 0, as 0 would count as a given time at the next
    // apply.
    EXPECT_EQ(part.time1, -1);
}

TEST_F(CommandAppliersTest, ALevelGoesToTheLevelItemsAndTheReceiver)
{
    LevelSpecC level;
    // Parameters do not end up in the level item. They go to the selection's parameter types,
    // checked at the end of this step.
    level.parameters = {1, 2};
    level.kind = LevelSpecC::KIND_TARGET;
    level.value = 40.0;
    level.targetType = 4;
    level.targetNumber = Scaled(3);
    level.numbers.GetOrCreate(Scaled(3), true);
    level.levelGiven = true;

    TokenItemC receiver;
    EXPECT_EQ(ApplyLevel(&Command(), level, &receiver), 0);
    // Stops the test if nothing was added, since the next line takes a reference to the first
    // item.
    ASSERT_EQ(Command().Tokens().GetCount(), 1);
    const TokenItemC& item = *Command().Tokens().GetItem(0);
    EXPECT_EQ(item.GetKind(), LevelSpecC::KIND_TARGET);
    EXPECT_EQ(item.Level().GetLevel(), 40.0);
    EXPECT_EQ(item.Level().GetRefKind(), 4);
    // The record holds only a target number, so the list and part of the identity are filled with
    // -1.
    EXPECT_EQ(item.Level().GetSource(), TObjectId(Scaled(3), -1.0, -1.0));
    EXPECT_EQ(NumberLists::Numbers(item.Numbers()), (std::vector<double> {Scaled(3)}));
    // The receiver ends up equal to the item stored in the command, so a caller can use the level
    // without searching the token list.
    EXPECT_TRUE(receiver == item);
    EXPECT_EQ(Command().Selection().parameterTypes, (std::set<std::int32_t> {1, 2}));

    // Without a parsed command only the receiver is filled.
    TokenItemC alone;
    level.value = 60.0;
    EXPECT_EQ(ApplyLevel(nullptr, level, &alone), 0);
    EXPECT_EQ(alone.Level().GetLevel(), 60.0);
    // Still the one item from the first call: without a command, the second level went to its
    // receiver only.
    EXPECT_EQ(Command().Tokens().GetCount(), 1);
}

TEST_F(CommandAppliersTest, TheTwentyFirstLevelItemIsRefused)
{
    LevelSpecC level;
    level.kind = LevelSpecC::KIND_ABSOLUTE;
    level.value = 50.0;
    level.levelGiven = true;
    // Fills the list exactly to its limit. The assertion ends the test at the first early refusal,
    // so the failure checked next can only come from the limit. A null receiver is accepted
    // throughout.
    for (int i = 0; i < CommandTokenListC::MAX_ITEMS; ++i)
        ASSERT_EQ(ApplyLevel(&Command(), level, nullptr), 0);
    EXPECT_EQ(ApplyLevel(&Command(), level, nullptr), CommandTokenListC::RESULT_FULL);
    // The refused level leaves the list as it was; the caller learns of it from the result code
    // alone.
    EXPECT_EQ(Command().Tokens().GetCount(), CommandTokenListC::MAX_ITEMS);
}

TEST_F(CommandAppliersTest, SelectManualReplacesTheSelectionAndAddsNoLevel)
{
    LevelSpecC level;
    level.parameters = {7};
    level.selectManual = true;
    // Marked as given on purpose: selecting manual values takes precedence, so the token list
    // stays empty even so.
    level.levelGiven = true;
    EXPECT_EQ(ApplyLevel(&Command(), level, nullptr), 0);
    SelectionSetC& selection = Command().Selection();
    EXPECT_TRUE(selection.replaceSelection);
    // The parameter goes into the set for manual values, not into the parameter types that an
    // ordinary level fills.
    EXPECT_EQ(selection.manualParameterTypes, (std::set<std::int32_t> {7}));
    // Calling back() on an empty container is undefined, so the test must stop here if no item was
    // added.
    ASSERT_FALSE(selection.Items().empty());
    EXPECT_EQ(selection.Items().back()->mode, SelectionItemC::MODE_MANUAL);
    EXPECT_EQ(Command().Tokens().GetCount(), 0);
}

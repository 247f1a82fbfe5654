// The commands on a named stored object through the console's grammar:
// labels, snapshot contents, address levels, soft-select numbers, storage
// modes and copies.
#include <gtest/gtest.h>

#include <string>

#include "CommandLine/TargetStateC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/TokenItemC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"

namespace {

// Types commands on groups, snapshots, presets and addresses into a console grammar and checks
// what each leaves in the parsed command. Labels, modes, contents and copy targets are read from
// the action, but address levels and the park option are read from the token list. TypeFresh
// empties the line before each command, so the action describes the latest command alone. Result 0
// means accepted, and other codes tell why a word was refused.
class TargetState : public ::testing::Test {
protected:
    // One object of each type is created. Preset 8 and snapshot 9 must stay absent for the
    // refusals below, and these numbers are stored scaled, unlike those of addresses.
    TargetState()
    {
        f.show.FindGroup(Scaled(2), true);
        f.show.FindSnapshot(Scaled(3), true);
        f.show.FindPreset(Scaled(4), true);
    }
    CommandActionC& Action() { return line.GetParsedCommand()->Action(); }
    std::int32_t TypeFresh(const char* text)
    {
        line.Clear();
        return f.Type({text});
    }

    // The reference after it is bound to this member, so the order of the two matters.
    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(TargetState, LabelsAreJoinedWithOneBlankAfterEachWord)
{
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(), nullptr);
    EXPECT_EQ(TypeFresh("Group 2 Label Down Stage Left \r"), 0);
    EXPECT_STREQ(Action().GetLabel(), "Down Stage Left ");
    EXPECT_EQ(Action().Fields().labelKind, CommandPartC::LABEL_SET);
    EXPECT_EQ(Action().Fields().targetType, TargetType::GROUP);
    EXPECT_EQ(Action().GetTarget().number, Scaled(2));
    EXPECT_EQ(f.Executions(), 1);

    EXPECT_EQ(TypeFresh("Group 2 Label \r"), 0);
    EXPECT_EQ(Action().Fields().labelKind, CommandPartC::LABEL_CLEAR);

    // The label stays within the action's field.
    line.Clear();
    EXPECT_EQ(f.Type({"Group 2 Label "}), 0);
    // A word and its blank take 91 characters. Two make 182 and fit; a third would make 273 and is
    // refused whole, not cut short.
    const std::string word(90, 'y');
    EXPECT_EQ(f.Type({(word + " ").c_str()}), 0);
    EXPECT_EQ(f.Type({(word + " ").c_str()}), 0);
    EXPECT_EQ(f.Type({(word + " ").c_str()}), 7);
    // Read before any Enter: the action already holds the label while it is being typed.
    EXPECT_EQ(std::string(Action().GetLabel()), word + " " + word + " ");
}

TEST_F(TargetState, SnapshotContentsAreSetOnceAndShownOnce)
{
    EXPECT_EQ(TypeFresh("Snapshot 3 Monitors Monitors Faders \r"), 0);
    // The repeated word leaves its bit set instead of switching it off, so both bits together give
    // 6.
    EXPECT_EQ(Action().Fields().snapshotParts, 2 | 4);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Snapshot 3 Monitors Faders ");
    // A snapshot must exist.
    EXPECT_EQ(TypeFresh("Snapshot 9 \r"), 39);
}

TEST_F(TargetState, AnAddressTakesALevel)
{
    struct CaseC {
        const char* typed;
        double level;
        const char* shown;
    };
    // A single digit counts in tens, so 5 becomes 50, but 17 stays 17. Addresses run to 255 at
    // Full, not to 100 as submasters do.
    const CaseC cases[] = {
        {"Address 10 @ 5 \r", 50.0, "Address 10 @ 50 "},
        {"Address 10 @ 17 \r", 17.0, "Address 10 @ 17 "},
        {"Address 10 @ Full \r", 255.0, "Address 10 @ Full "},
        {"Address 10 Full \r", 255.0, "Address 10 Full "},
        {"Address 10 @ Out \r", 0.0, "Address 10 @ Out "},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), 0) << c.typed;
        const TokenItemC* item = line.GetParsedCommand()->Tokens().GetItem(0);
        // Stops the test here, since the following checks would otherwise read through a null
        // pointer.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetKind(), TargetStateC::ITEM_ADDRESS_LEVEL) << c.typed;
        EXPECT_EQ(item->Level().GetLevel(), c.level) << c.typed;
        EXPECT_STREQ(line.GetParsedCommand()->GetText(), c.shown) << c.typed;
    }
    EXPECT_EQ(TypeFresh("Address 10 @ 5 Park \r"), 0);
    // Park belongs to the options of the whole token list, not to the level item.
    EXPECT_EQ(line.GetParsedCommand()->Tokens().Options().park, TargetStateC::PARK_OPTION);

    // "B" is the doubled dimmer of the address.
    f.show.GetSystemSettings()->SetDimmerDoublingOffset(500);
    // With an offset of 500, address 10 becomes 510. It replaces the typed address, so 10 must be
    // gone from the numbers as well.
    EXPECT_EQ(TypeFresh("Address 10 B \r"), 0);
    EXPECT_EQ(Action().GetTarget().number, 510.0);
    EXPECT_TRUE(Action().TargetNumbers().Contains(510.0));
    EXPECT_FALSE(Action().TargetNumbers().Contains(10.0));

    // A preset takes no level, so the sign itself is refused; for an address, 256 is one above the
    // top and gives the range code 11.
    EXPECT_EQ(TypeFresh("Preset 4 @ "), 7);
    EXPECT_EQ(TypeFresh("Address 10 @ 256 "), 11);
}

TEST_F(TargetState, SoftSelectStorageModeAndInterpolate)
{
    struct CaseC {
        const char* typed;
        std::int32_t result;
    };
    // 0 and 10000 lie just outside the accepted numbers. The last row must stay last, because the
    // check after the loop reads the action it leaves. In it, SoftSelect right after Label is
    // taken as a command word, not as label text.
    const CaseC cases[] = {
        {"Preset 4 SoftSelect 0 ", 11},
        {"Preset 4 SoftSelect 10000 ", 11},
        {"Preset 4 SoftSelect Foo ", 7},
        {"Preset 4 Discrete Global ", 0},
        {"Preset 4 Label SoftSelect 12 \r", 0},
    };
    for (const CaseC& c : cases)
        EXPECT_EQ(TypeFresh(c.typed), c.result) << c.typed;
    EXPECT_EQ(Action().Fields().softSelect, 12);

    EXPECT_EQ(TypeFresh("Preset 4 By Type \r"), 0);
    // By and Type together select a single mode, stored as 2.
    EXPECT_EQ(Action().Fields().paletteMode, 2);
    EXPECT_EQ(TypeFresh("Preset 4 Interpolate \r"), 0);
    EXPECT_TRUE(Action().Fields().interpolate);
    // A second Interpolate is refused, whereas a repeated snapshot word is accepted without
    // effect.
    EXPECT_EQ(TypeFresh("Preset 4 Interpolate Interpolate "), 7);
}

TEST_F(TargetState, ACopyOfTheTargetGoesToItsDestination)
{
    // Naming the same type again means a copy, and CopyTo is added to the text. Preset 6 does not
    // exist yet, which a destination may do.
    EXPECT_EQ(TypeFresh("Preset 4 Preset 6 \r"), 0);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Preset 4 CopyTo Preset 6 ");
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_COPY_TO);
    // The action's target is the destination 6; the source 4, typed first, ends up as the second
    // target.
    EXPECT_EQ(Action().GetTarget().number, Scaled(6));
    EXPECT_EQ(Action().GetSecondTarget().number, Scaled(4));

    // A number after Move_To is of the source's type.
    EXPECT_EQ(TypeFresh("Preset 4 Move_To 7 \r"), 0);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_MOVE_TO);
    EXPECT_EQ(Action().Fields().targetType, TargetType::PRESET);
    EXPECT_EQ(Action().GetTarget().number, Scaled(7));

    // The source must exist.
    EXPECT_EQ(TypeFresh("Preset 8 CopyTo "), 17);
}

} // namespace

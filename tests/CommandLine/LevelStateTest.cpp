// The level state, driven through a small owner state by the real command
// line: each completed level reaches the parsed command's level items
// through ApplyLevel, where the tests read it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CommandLine/LevelStateC.h"
#include "CommandLineFixture.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TokenItemC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

namespace {

// Number under which the fixture registers the parameter "Pan". Items for which no parameter was
// typed carry the set {1} instead, so the two cases cannot be confused.
constexpr int PAN = 910;

// The show, context and command line all live in f, so each test starts with new ones. Lines typed
// within one test share them, which is why the tests call Clear between commands.
class LevelStateTest : public ::testing::Test {
protected:
    // Pan and the presets 1 and 2 must exist before anything is typed, because words and numbers
    // are looked up while they are parsed. Preset 5 is left out, and one test relies on that.
    LevelStateTest()
    {
        f.show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
        f.show.FindPreset(Scaled(1), true);
        f.show.FindPreset(Scaled(2), true);
    }

    // Fetched through the line on each call rather than kept, so it reads the command that the
    // line holds now.
    CommandTokenListC& Tokens() { return f.Line().GetParsedCommand()->Tokens(); }
    // Dereferences without a check: the list must already hold an item at this index.
    const TokenItemC& Item(int index) { return *Tokens().GetItem(index); }
    std::int32_t AnswerFor(const std::string& token) { return f.Root().AnswerFor("level", token); }

    SubStateFixtureC f;
};

// One typed line and what it must give. The kind and value are compared only when the result is 0,
// so the zeros in the refused rows mean nothing.
struct LevelCaseC {
    const char* typed;
    std::int32_t result;
    std::int32_t kind;
    double value;
};

} // namespace

TEST_F(LevelStateTest, ReadsLevels)
{
    // The sign decides the kind, not just the value: "+ 5" is kind 2 with 50, as the single-digit
    // rule holds after a sign too, while "- 20" stays kind 1 with -20. A decimal point switches
    // the rule off, so 5.5 stays 5.5.
    const LevelCaseC cases[] = {
        {"Chan 1 @ 5\r", 0, 1, 50.0},      // a single digit means tens
        {"Chan 1 @ 50\r", 0, 1, 50.0},
        {"Chan 1 @ 5.5\r", 0, 1, 5.5},
        {"Chan 1 @ 100\r", 0, 1, 100.0},
        {"Chan 1 @ - 20\r", 0, 1, -20.0},
        {"Chan 1 @ + 5\r", 0, 2, 50.0},
        {"Chan 1 @ / 80\r", 0, 4, 80.0},
        {"Chan 1 @ Full\r", 0, 11, 0.0},
        {"Chan 1 Full\r", 0, 11, 0.0},
        {"Chan 1 @ Min\r", 0, 15, -1.0},
        {"Chan 1 @ 12345678\r", 7, 0, 0.0},
        {"Chan 1 @ 99999999999999999999999999\r", 7, 0, 0.0},
        {"Chan 1 @ 1..2\r", 11, 0, 0.0},
        {"Chan 1 Track\r", 7, 0, 0.0},
        {"Chan 1 Bogus\r", 7, 0, 0.0},
    };
    for (const LevelCaseC& test : cases) {
        SCOPED_TRACE(test.typed);
        f.Line().Clear();
        EXPECT_EQ(f.Type({test.typed}), test.result);
        if (test.result != 0)
            continue;
        // Stops the test here if the list is empty, before Item(0) would dereference a missing
        // item.
        ASSERT_EQ(Tokens().GetCount(), 1);
        EXPECT_EQ(Item(0).GetKind(), test.kind);
        EXPECT_EQ(Item(0).Level().GetLevel(), test.value);
        EXPECT_EQ(Item(0).ParameterTypes(), (std::set<std::int32_t> {1}));
    }
}

TEST_F(LevelStateTest, ALevelWithoutAtGetsItWrittenIn)
{
    f.Type({"Chan 1 Full\r"});
    EXPECT_EQ(f.Line().GetText(), std::string("Chan 1 @ Full "));
}

TEST_F(LevelStateTest, CurveModeKeepsLevelsInRangeAndTakesMinusAsAKind)
{
    f.show.FindCurve(1.0, true);
    // Puts the context in curve mode. The same "- 20" that gives kind 1 with -20 in ReadsLevels
    // now gives kind 3 with 20: the sign has moved from the value into the kind.
    f.Context().SetCurrentTarget(36, TObjectId(1.0, -1.0, -1.0), nullptr);
    EXPECT_EQ(f.Type({"Chan 1 @ - 20\r"}), 0);
    EXPECT_EQ(Item(0).GetKind(), 3);
    EXPECT_EQ(Item(0).Level().GetLevel(), 20.0);

    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 @ 150\r"}), 9);
}

TEST_F(LevelStateTest, OutAndTheTenStepsRunTheCommandAtOnce)
{
    // The line ends in a blank, not Enter, so the one execution counted below comes from the word
    // Out itself.
    EXPECT_EQ(f.Type({"Chan 1 Out "}), 0);
    EXPECT_EQ(AnswerFor(CommandKeyword(KW_ENTER)), 1);
    EXPECT_EQ(f.Executions(), 1);
    EXPECT_EQ(Item(0).GetKind(), 12);
    EXPECT_EQ(f.Line().GetText(), std::string("Chan 1 @ Out "));

    // The steps come from the user's settings.
    f.Context().GetUserSettings()->SetPlusStep(7);
    // The steps 7 and 3 differ from each other and from the 10 in the keywords, so a fixed or
    // swapped step would show.
    f.Context().GetUserSettings()->SetMinusStep(3);
    f.Line().Clear();
    f.Type({"Chan 1 Plus_10 "});
    // Clear does not reset this counter: Out was the first execution and Plus_10 is the second.
    EXPECT_EQ(f.Executions(), 2);
    EXPECT_EQ(Item(0).GetKind(), 2);
    EXPECT_EQ(Item(0).Level().GetLevel(), 7.0);
    f.Line().Clear();
    f.Type({"Chan 1 Minus_10 "});
    EXPECT_EQ(Item(0).GetKind(), 3);
    EXPECT_EQ(Item(0).Level().GetLevel(), 3.0);

    // "Level" takes the user's level setting.
    f.Context().GetUserSettings()->SetLevel(70);
    f.Line().Clear();
    f.Type({"Chan 1 @ Level\r"});
    EXPECT_EQ(Item(0).GetKind(), 1);
    EXPECT_EQ(Item(0).Level().GetLevel(), 70.0);
}

TEST_F(LevelStateTest, ParametersAreNamedOnce)
{
    EXPECT_EQ(f.Type({"Chan 1 Pan @ 20\r"}), 0);
    EXPECT_EQ(Item(0).ParameterTypes(), (std::set<std::int32_t> {PAN}));
    // The name is stored twice, in the level item and in the command's selection.
    EXPECT_EQ(f.Line().GetParsedCommand()->Selection().parameterTypes.count(PAN), 1u);

    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 Pan Pan "}), 12);
    // A parameter the command already selected counts as named.
    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 Pan @ 20 Pan "}), 12);
}

TEST_F(LevelStateTest, ReferencesPresetsAndPalettesAndOtherTargetsWhenAllowed)
{
    EXPECT_EQ(f.Type({"Chan 1 @ Preset Next\r"}), 0);
    EXPECT_EQ(Item(0).GetKind(), 19);
    EXPECT_EQ(Item(0).Level().GetRefKind(), 4);

    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 @ Preset 1 Thru 2\r"}), 0);
    EXPECT_EQ(Item(0).GetKind(), 8);
    // For a range the source holds the first number only; the whole range, here 1 and 2, is in the
    // item's number list.
    EXPECT_EQ(Item(0).Level().GetSource().number, Scaled(1));
    EXPECT_EQ(NumberLists::Numbers(Item(0).Numbers()), (std::vector<double> {Scaled(1), Scaled(2)}));

    // The referenced preset must exist.
    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 @ Preset 5\r"}), 17);

    f.Line().Clear();
    // The result is 7 and not the 17 of a missing preset: the word Cue itself is refused while
    // anyTargetType is unset.
    EXPECT_EQ(f.Type({"Chan 1 @ Cue 5\r"}), 7);
    f.show.FindCue(TObjectId(Scaled(5), 1.0, -1.0), true);
    f.grammar.config.anyTargetType = true;
    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 @ Cue 5\r"}), 0);
    EXPECT_EQ(Item(0).Level().GetRefKind(), 1);
}

TEST_F(LevelStateTest, TrackAndCueOnlyOnlyInCueModeAfterAt)
{
    f.show.FindCue(TObjectId(Scaled(1), 1.0, -1.0), true);
    f.Context().SetCurrentTarget(1, TObjectId(Scaled(1), 1.0, -1.0), nullptr);
    EXPECT_EQ(f.Type({"Chan 1 @ CueOnly\r"}), 0);
    EXPECT_EQ(Item(0).GetKind(), 9);
    EXPECT_EQ(Tokens().Options().trackMode, 2);

    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 Track "}), 7);
}

TEST_F(LevelStateTest, SelectManualAndACategoryWithEnter)
{
    // In Live, "Select Manual" replaces the user's selection and adds no level.
    EXPECT_EQ(f.Type({"Chan 1 Select Manual\r"}), 0);
    EXPECT_TRUE(f.Line().GetParsedCommand()->Selection().replaceSelection);
    EXPECT_EQ(Tokens().GetCount(), 0);

    // A category alone may end with Enter: the category's parameters as they
    // stand.
    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 AllNPs\r"}), 0);
    EXPECT_EQ(f.Line().GetParsedCommand()->Selection().parameterCategories.count(9), 1u);
    ASSERT_EQ(Tokens().GetCount(), 1);
    EXPECT_EQ(Item(0).GetKind(), 9);

    // Another category needs "@" before Enter.
    f.Line().Clear();
    EXPECT_EQ(f.Type({"Chan 1 Focus\r"}), 7);
}

// The target list state, driven through a small owner state by the real
// command line over a show with a few cues, groups and effects.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandLine/ISelectedFaderCueC.h"
#include "CommandLine/TargetListStateC.h"
#include "Engine/Context/NumberLists.h"
#include "CommandLineFixture.h"
#include "Engine/Context/CommandActionC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {

// Cue list 1: cues 1 to 10 without 6, cue 3 with parts 2 and 4; cue list 2:
// cues 1 and 5; groups 1 to 3; effect 1 with steps 1 to 3.
class TargetListTest : public ::testing::Test {
protected:
    TargetListTest()
    {
        for (int cue = 1; cue <= 10; ++cue) {
            if (cue != 6)
                f.show.FindCue(TObjectId(Scaled(cue), 1.0, -1.0), true);
        }
        auto* withParts = dynamic_cast<TargetC*>(f.show.FindCue(TObjectId(Scaled(3), 1.0, -1.0), false));
        withParts->SetPartsEnabled(true);
        withParts->GetParts().FindOrCreate(4.0, true, nullptr, true);
        withParts->GetParts().Move(1.0, 2.0, false);
        f.show.FindCue(TObjectId(Scaled(1), 2.0, -1.0), true);
        f.show.FindCue(TObjectId(Scaled(5), 2.0, -1.0), true);
        for (int group = 1; group <= 3; ++group)
            f.show.FindGroup(Scaled(group), true);
        EffectC* effect = f.show.FindEffect(Scaled(1), true);
        for (int step = 1; step <= 3; ++step)
            effect->FindOrCreateStep(step, true, false);
    }

    TargetListStateC& Targets() { return f.Root().targets; }
    std::vector<double> Numbers() { return NumberLists::Numbers(Targets().GetNumbers()); }
    std::int32_t AnswerFor(const std::string& token) { return f.Root().AnswerFor("targets", token); }

    SubStateFixtureC f;
};

struct TargetCaseC {
    const char* typed;
    std::int32_t result;
    TObjectId identity;
    double thruEnd;
    std::vector<double> numbers;
    std::function<void(SubStateConfigC&)> configure;
};

} // namespace

TEST_F(TargetListTest, ReadsListsNumbersPartsAndRanges)
{
    const auto scaled = [](std::initializer_list<int> typed) {
        std::vector<double> numbers;
        for (int n : typed)
            numbers.push_back(Scaled(n));
        return numbers;
    };
    const TargetCaseC cases[] = {
        {"Cue 2 / 5\r", 0, {Scaled(5), 2.0, -1.0}, -1.0, scaled({5}), nullptr},
        {"Cue 100 / 5\r", 10, {}, -1.0, {}, nullptr},
        {"Group 1 / 5\r", 7, {}, -1.0, {}, nullptr},
        {"Cue 1.234\r", 10, {}, -1.0, {}, nullptr},
        {"Sub 2.5\r", 10, {}, -1.0, {}, nullptr},
        {"Sub 301\r", 10, {}, -1.0, {}, nullptr},
        {"Sub 300\r", 0, {300.0, -1.0, -1.0}, -1.0, {300.0}, nullptr},
        {"Cue 5 Part 21\r", 10, {}, -1.0, {}, nullptr},
        {"Effect 1 Part 1000\r", 10, {}, -1.0, {}, nullptr},
        {"Cue 0\r", 10, {}, -1.0, {}, nullptr},
        // Existing cues up to the end; a reversed range is put in order.
        {"Cue 8 Thru 3\r", 0, {Scaled(3), 1.0, -1.0}, Scaled(8), scaled({3, 4, 5, 7, 8}), nullptr},
        // After "Thru", "+" and the list's own target word are swallowed.
        {"Cue 3 Thru + Cue 8\r", 0, {Scaled(3), 1.0, -1.0}, Scaled(8), scaled({3, 4, 5, 7, 8}), nullptr},
        {"Cue 3 Thru Group 8\r", 7, {}, -1.0, {}, nullptr},
        {"Cue 2 + 4 + 9\r", 0, {Scaled(2), 1.0, -1.0}, -1.0, scaled({2, 4, 9}), nullptr},
        // Events count every whole number; effect steps too.
        {"Event 2 Thru 5\r", 0, {2.0, 1.0, -1.0}, 5.0, {2.0, 3.0, 4.0, 5.0}, nullptr},
        {"Effect 1 Part 2 Thru 5\r", 0, {Scaled(1), -1.0, 2.0}, 5.0, {2.0, 3.0, 4.0, 5.0},
         [](SubStateConfigC& c) { c.thruAfterPart = true; }},
        {"Cue 3 Part 2 Thru 4\r", 7, {}, -1.0, {}, nullptr},
        // An address with a universe is absolute; the engine's last is 32767.
        {"Address 2 / 10\r", 0, {522.0, 2.0, -1.0}, -1.0, {522.0}, nullptr},
        {"Address 32767\r", 0, {32767.0, -1.0, -1.0}, -1.0, {32767.0}, nullptr},
        {"Address 32768\r", 10, {}, -1.0, {}, nullptr},
        {"Address 64 / 600\r", 10, {}, -1.0, {}, nullptr},
        // Numbers of any length are out of range, never overflow.
        {"Cue 99999999999999999999999999999999999999\r", 10, {}, -1.0, {}, nullptr},
        {"Cue 5 Part 99999999999999999999999999\r", 10, {}, -1.0, {}, nullptr},
        {"Cue 1..2\r", 8, {}, -1.0, {}, nullptr},
        // Auto-numbering past the last group, and in an empty list.
        {"Group 9\r", 0, {Scaled(4), -1.0, -1.0}, -1.0, scaled({4}), [](SubStateConfigC& c) { c.autoNumber = true; }},
        {"Preset 7\r", 0, {Scaled(1), -1.0, -1.0}, -1.0, scaled({1}), [](SubStateConfigC& c) { c.autoNumber = true; }},
        // Existence is checked only when asked for.
        {"Group 7\r", 13, {}, -1.0, {}, [](SubStateConfigC& c) { c.mustExist = true; }},
        {"Group 2\r", 0, {Scaled(2), -1.0, -1.0}, -1.0, scaled({2}), [](SubStateConfigC& c) { c.mustExist = true; }},
        // A multi-part cue without a typed part gets its first part.
        {"Cue 3\r", 0, {Scaled(3), 1.0, 2.0}, -1.0, {2.0}, [](SubStateConfigC& c) { c.firstPart = true; }},
    };
    for (const TargetCaseC& test : cases) {
        SCOPED_TRACE(test.typed);
        f.grammar.config = SubStateConfigC {};
        if (test.configure)
            test.configure(f.grammar.config);
        f.Line().Clear();
        EXPECT_EQ(f.Type({test.typed}), test.result);
        if (test.result != 0)
            continue;
        EXPECT_EQ(Targets().GetIdentity(), test.identity);
        EXPECT_EQ(Targets().GetThruEnd(), test.thruEnd);
        EXPECT_EQ(Numbers(), test.numbers);
    }
}

TEST_F(TargetListTest, ACueZeroIsTheListsFirstCueWhileTyped)
{
    f.Type({"Cue "});
    f.Type({"0"});
    EXPECT_EQ(Targets().GetIdentity().number, -4.0);
    EXPECT_EQ(f.Type({"\r"}), 10);
}

TEST_F(TargetListTest, EnterAfterAListTakesItsFirstCue)
{
    EXPECT_EQ(f.Type({"Cue 2 / \r"}), 0);
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(1), 2.0, -1.0));
    EXPECT_STREQ(f.Line().GetText(), "Cue 2 / 1 ");

    f.Line().Clear();
    EXPECT_EQ(f.Type({"Cue 7 / \r"}), 20);
}

TEST_F(TargetListTest, WritesTheNumbersItChoosesIntoTheCommandLine)
{
    // The current cue list is 3: a cue typed without a list is in it.
    f.show.FindCue(TObjectId(Scaled(2), 3.0, -1.0), true);
    f.Context().SetCurrentTarget(1, TObjectId(Scaled(2), 3.0, -1.0), nullptr);
    f.Type({"Cue 5\r"});
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(5), 3.0, -1.0));
    EXPECT_EQ(f.Line().GetText(), std::string("Cue 3 / 5 "));

    // An owner's default list wins; list 1 is not written.
    f.Line().Clear();
    f.grammar.config.defaultList = 1.0;
    f.Type({"Cue 5\r"});
    EXPECT_EQ(f.Line().GetText(), std::string("Cue 5 "));
    EXPECT_EQ(Targets().GetIdentity().list, 1.0);

    // No number: the current cue, shown with its list (the command before
    // moved the user to cue 5 of list 1).
    f.Line().Clear();
    f.grammar.config.defaultList = -1.0;
    f.Context().SetCurrentTarget(1, TObjectId(Scaled(2), 3.0, -1.0), nullptr);
    f.Type({"Cue \r"});
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(2), 3.0, -1.0));
    EXPECT_EQ(f.Line().GetText(), std::string("Cue 3 / 2 "));
}

TEST_F(TargetListTest, PartsOfCuesAndStepsOfEffects)
{
    f.Type({"Effect 1 Part 3\r"});
    EXPECT_EQ(f.Line().GetText(), std::string("Effect 1 Step 3 "));
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(1), -1.0, 3.0));

    // "Part" with no number: the cue's first part.
    f.Line().Clear();
    f.Type({"Cue 3 Part \r"});
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(3), 1.0, 2.0));
    EXPECT_EQ(f.Line().GetText(), std::string("Cue 3 Part 2 "));
}

TEST_F(TargetListTest, HandsBackWhatIsNotItsOwn)
{
    // Without "+" allowed the list ends before "+", which the owner gets.
    f.grammar.config.plusAllowed = false;
    EXPECT_EQ(f.Type({"Cue 5 + 3\r"}), 7);
    EXPECT_EQ(AnswerFor("+"), 1);

    // A word that is no number means the current object unless switched off.
    f.Root().answers.clear();
    f.Line().Clear();
    f.grammar.config.noCurrent = true;
    EXPECT_EQ(f.Type({"Cue \r"}), 0);
    EXPECT_EQ(AnswerFor("\r"), 3);
    EXPECT_TRUE(Targets().GetIdentity().number < 0.0);
}

TEST_F(TargetListTest, TheCurrentCueCanBeTheSelectedFadersCue)
{
    struct FaderC : ISelectedFaderCueC {
        TObjectId GetSelectedFaderCue() override { return cue; }
        TObjectId cue;
    } fader;
    f.Context().SetCurrentTarget(1, TObjectId(Scaled(2), 1.0, -1.0), nullptr);
    f.grammar.config.fader = &fader;

    fader.cue = TObjectId(Scaled(7), 2.0, -1.0);
    f.Type({"Cue \r"});
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(7), 2.0, -1.0));

    // A fader without a cue leaves the context's current cue.
    fader.cue.Clear();
    f.Context().SetCurrentTarget(1, TObjectId(Scaled(2), 1.0, -1.0), nullptr);
    f.Line().Clear();
    f.Type({"Cue \r"});
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(2), 1.0, -1.0));
}

TEST_F(TargetListTest, ANumberStartingWithAPointTakesTheCurrentWholeNumber)
{
    f.Context().SetCurrentTarget(1, TObjectId(Scaled(7), 1.0, -1.0), nullptr);
    f.Type({"Cue .5\r"});
    EXPECT_EQ(Targets().GetIdentity().number, Scaled(7.5));
}

TEST_F(TargetListTest, NextAndLastStepThroughObjects)
{
    // Next of a typed number replaces it; existing objects only when asked.
    f.Type({"Group 2 _Next\r"});
    EXPECT_EQ(Targets().GetIdentity().number, Scaled(3));
    EXPECT_EQ(f.Line().GetText(), std::string("Group 3 "));

    f.Line().Clear();
    f.grammar.config.mustExist = true;
    f.Type({"Cue 5 _Next\r"});
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(7), 1.0, -1.0));

    f.Line().Clear();
    f.Type({"Cue 5 _Last\r"});
    EXPECT_EQ(Targets().GetIdentity(), TObjectId(Scaled(4), 1.0, -1.0));

    // After "Thru": the next existing cue after the start; "_Last" ignores
    // a typed end.
    f.Line().Clear();
    f.Type({"Cue 5 Thru _Next\r"});
    EXPECT_EQ(Targets().GetThruEnd(), Scaled(7));
    EXPECT_EQ(f.Line().GetText(), std::string("Cue 5 Thru 7 "));

    f.Line().Clear();
    f.Type({"Cue 5 Thru 9 _Last\r"});
    EXPECT_EQ(Targets().GetIdentity().number, Scaled(4));
    EXPECT_EQ(Targets().GetThruEnd(), Scaled(5));
}

// The root's hand-overs to the stored-object states, typed through the
// console's grammar: Record's default target, times typed without a
// selection (the cue's timing), the label of a group, and the current
// target written in front of a word that needs one.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Context/CommandActionC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"

namespace {

class StoredTargetHandOver : public ::testing::Test {
protected:
    StoredTargetHandOver()
    {
        for (double number : {3.0, 5.0})
            f.show.FindCue(TObjectId(Scaled(number), 1.0, -1.0), true);
        f.show.FindGroup(Scaled(2), true);
    }
    CommandActionC& Action() { return line.GetParsedCommand()->Action(); }
    std::string Executed() { return line.GetParsedCommand()->GetText(); }
    std::int32_t Run(const char* typed)
    {
        line.Clear();
        return f.Type({typed});
    }

    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(StoredTargetHandOver, RecordWithoutATypeWordRecordsACue)
{
    f.Context().SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);
    EXPECT_EQ(Run("Record 5 \r"), 0);
    EXPECT_EQ(f.Executions(), 1);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_RECORD);
    EXPECT_EQ(Action().Fields().targetType, TargetType::CUE);
    EXPECT_EQ(Action().GetTarget().number, Scaled(5));
    EXPECT_NE(Executed().find("Cue 5"), std::string::npos) << Executed();
}

TEST_F(StoredTargetHandOver, ATimeWithoutSelectionTimesTheCurrentCue)
{
    f.Context().SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(5), 1.0, -1.0), nullptr);
    EXPECT_EQ(Run("Time 3 \r"), 0);
    EXPECT_EQ(f.Executions(), 1);
    EXPECT_EQ(Action().Fields().targetType, TargetType::CUE);
    EXPECT_EQ(Action().GetTarget().number, Scaled(5));
    EXPECT_EQ(Action().PartTiming().GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 3000);
    EXPECT_EQ(Executed().rfind("Cue 5", 0), 0u) << Executed();
}

TEST_F(StoredTargetHandOver, AGroupTakesItsLabel)
{
    f.Context().SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);
    EXPECT_EQ(Run("Group 2 Label Front Wash \r"), 0);
    EXPECT_EQ(f.Executions(), 1);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_TARGET_ONLY);
    EXPECT_EQ(Action().Fields().targetType, TargetType::GROUP);
    EXPECT_EQ(Action().GetTarget().number, Scaled(2));
    EXPECT_STREQ(Action().GetLabel(), "Front Wash "); // each word ends in a blank
    // Label and Enter alone clear it.
    EXPECT_EQ(Run("Group 2 Label \r"), 0);
    EXPECT_EQ(Action().Fields().labelKind, CommandPartC::LABEL_CLEAR);
}

TEST_F(StoredTargetHandOver, TheCurrentTargetIsWrittenBeforeAWordThatNeedsOne)
{
    // A cue's own word in the cue's mode.
    f.Context().SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(3), 1.0, -1.0), nullptr);
    EXPECT_EQ(Run("Follow 2 \r"), 0);
    EXPECT_EQ(Executed().rfind("Cue 3", 0), 0u) << Executed();
    EXPECT_EQ(Action().GetTarget().number, Scaled(3));

    // The label of the group shown.
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(Scaled(2), -1.0, -1.0), nullptr);
    EXPECT_EQ(Run("Label Back \r"), 0);
    EXPECT_EQ(Executed().rfind("Group 2 Label", 0), 0u) << Executed();
    EXPECT_EQ(Action().Fields().targetType, TargetType::GROUP);
    EXPECT_STREQ(Action().GetLabel(), "Back ");
}

} // namespace

// Where a copy goes: a whole cue list, channels, a target with a track
// mode, or the context's current target.
#include <gtest/gtest.h>

#include "CommandLine/CopyDestinationStateC.h"
#include "Engine/Context/CommandActionC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"

namespace {

// Most tests type a whole copy command and read the destination from the action that the line
// leaves behind; the last one feeds the destination state by hand. The source stands before
// "CopyTo", and what may follow depends on both the kind of target and the context.
class CopyDestinationState : public ::testing::Test {
protected:
    CopyDestinationState()
    {
        // Cue 1 of list 3, which gives the whole-list copy a source list; the next line puts cue 5
        // into list 1.
        f.show.FindCue(TObjectId(Scaled(1), 3.0, -1.0), true);
        f.show.FindCue(TObjectId(Scaled(5), 1.0, -1.0), true);
        f.show.FindGroup(Scaled(2), true);
    }
    // Fetched anew on each call, so it refers to the command typed last.
    CommandActionC& Action() { return line.GetParsedCommand()->Action(); }
    std::int32_t TypeFresh(const char* text)
    {
        // Clearing first keeps the new words from being read as a continuation of the command
        // before.
        line.Clear();
        return f.Type({text});
    }

    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

// "Cue 3 /" means all of list 3. The destination is typed without its slash, and the grammar adds
// it, because a whole list can only go into a whole list.
TEST_F(CopyDestinationState, AWholeListCopiesIntoAWholeList)
{
    EXPECT_EQ(TypeFresh("Cue 3 / CopyTo Cue 5 \r"), 0);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Cue 3 / CopyTo Cue 5 / ");
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_COPY_TO);
    EXPECT_EQ(Action().Fields().targetType, TargetType::CUE);
    EXPECT_EQ(Action().GetTarget().list, 5.0);
    // -1 marks that no single cue is meant, only list 5.
    EXPECT_EQ(Action().GetTarget().number, -1.0);
    // The source is kept as the second target; the first one is the destination.
    EXPECT_EQ(Action().GetSecondTarget().list, 3.0);
    EXPECT_EQ(f.Executions(), 1);
}

TEST_F(CopyDestinationState, ChannelsGoThroughTheSelectionExecutor)
{
    EXPECT_EQ(TypeFresh("Chan 7 CopyTo Chan 1 Thru 3 \r"), 0);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 7 CopyTo Chan 1 Thru 3 ");
    std::vector<int> channels;
    ChannelLevelListC& destination = Action().DestinationChannels();
    // The destination channels form a linked list, walked until Next() gives null; channel 7, the
    // source, must not be in it.
    for (ChannelLevelC* record = destination.FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    EXPECT_EQ(channels, (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(f.Executions(), 1);
}

TEST_F(CopyDestinationState, TrackModesOnlyForCues)
{
    // Cue 6 was not created beforehand: a copy may name a destination cue that does not exist yet.
    EXPECT_EQ(TypeFresh("Cue 5 CopyTo Cue 6 Track \r"), 0);
    EXPECT_EQ(Action().Fields().tracking, 1);
    EXPECT_EQ(Action().GetTarget().number, Scaled(6));
    EXPECT_EQ(TypeFresh("Cue 5 CopyTo Cue 6 Trace \r"), 0);
    EXPECT_TRUE(Action().Fields().trace);

    f.show.FindPreset(Scaled(4), true);
    // Refused at the word itself, before any Enter, because the destination is not a cue.
    EXPECT_EQ(TypeFresh("Preset 4 CopyTo Group 2 Track "), 7);
    // On groups a group is a target, not channels.
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(), nullptr);
    // Now the group context reads "Group 3" as a target, yet a track mode is still refused; the
    // next line shows that the same copy runs without it.
    EXPECT_EQ(TypeFresh("Group 2 CopyTo Group 3 Track "), 7);
    EXPECT_EQ(TypeFresh("Group 2 CopyTo Group 3 \r"), 0);
    EXPECT_EQ(Action().Fields().targetType, TargetType::GROUP);
    EXPECT_EQ(Action().GetTarget().number, Scaled(3));
    f.Context().SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);
    EXPECT_EQ(TypeFresh("Preset 4 CopyTo Group 2 CueOnly "), 7);
}

TEST_F(CopyDestinationState, EnterRightAfterCopyToIsRefused)
{
    // A source alone is not enough, whether it is channels or a cue.
    EXPECT_EQ(TypeFresh("Chan 7 CopyTo \r"), 7);
    EXPECT_EQ(TypeFresh("Cue 5 CopyTo \r"), 7);
}

TEST_F(CopyDestinationState, EnterAfterChannelsTakesTheContextsCurrentTarget)
{
    CopyDestinationStateC state(&line);
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(Scaled(2), -1.0, -1.0), nullptr);
    // Set by hand, since no "CopyTo" was parsed to tell the state which operation it serves.
    state.GetPart().operation = CommandPartC::OP_COPY;
    for (const char* word : {"Chan", "4", "\r"}) {
        char text[COMMAND_WORD_SIZE];
        CopyCommandText(text, sizeof text, word);
        ParserToken token {text, true, CommandLineC::INPUT_TYPED};
        // Each word, including Enter, returns 0 here, so the end of the input is read from
        // IsComplete() and not from the result.
        EXPECT_EQ(state.HandleToken(&token), 0) << word;
    }
    EXPECT_TRUE(state.IsComplete());
    // The destination comes from the context, group 2, and not from the typed channel 4.
    EXPECT_EQ(state.GetPart().first.type, TargetType::GROUP);
    EXPECT_EQ(state.GetPart().first.identity.number, Scaled(2));
}

} // namespace

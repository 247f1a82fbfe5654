// The users: user 0 at start, the console's user numbers only, remembered
// targets and their upkeep when show objects go, deleting ranges, feeding
// commands, and the user record's archive.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Archive/TambFile.h"
#include "Engine/Context/LevelScalerC.h"
#include "EngineFixture.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {

// Each test builds its own engine fixture, drives the user list or one user through it, and reads
// the outcome back through look-ups that do not create. Store and Load send a user through a
// memory archive, and both directions run the same Archive member. The archive tests load into a
// second engine, so nothing but the bytes can carry state across. Changes to the show are
// dispatched explicitly, and the cue deletion test reads the users' targets after that dispatch.
std::vector<unsigned char> Store(UserC& user)
{
    // Store and Load both open with this same number, so the reader expects the layout that the
    // writer used.
    std::int32_t version = 5;
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    user.Archive(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    // The bytes are copied out here because the writer is a local and is gone once the function
    // returns.
    return std::vector<unsigned char>(data, data + size);
}

// False means either that the memory could not be opened as an archive or that the user's record
// failed to read. The caller cannot tell the two apart.
bool Load(UserC& user, const std::vector<unsigned char>& bytes)
{
    std::int32_t version = 5;
    TambFile reader;
    if (!reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &version))
        return false;
    // The way the TambFile was opened decides the direction: the same call that wrote in Store
    // reads here.
    return user.Archive(reader);
}

// The false passed to GetUser asks for a look-up without creation, so user 0 must already be there
// when the fixture is ready.
TEST(UserList, StartsWithUserZeroWhoseContextTheLiveStateTakes)
{
    EngineFixtureC engine;
    ASSERT_EQ(engine.users->Count(), 1u);
    UserC* zero = engine.users->GetUser(0, false);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(zero->GetContext(), nullptr);
    // This compares pointers: the live state has to use the very context object of user 0, not an
    // equal one.
    EXPECT_EQ(engine.runtime.ownContext, zero->GetContext());
    EXPECT_EQ(zero->GetContext()->GetUserNumber(), 0);
    EXPECT_EQ(zero->GetContext()->GetKind(), ContextC::KIND_LIVE);
    EXPECT_NE(zero->GetScaler(), nullptr);
}

TEST(UserList, MakesOnlyTheConsolesUserNumbers)
{
    EngineFixtureC engine;
    struct Case {
        std::int32_t number;
        bool made;
    };
    // The table tests the edges of the number blocks: 1 and 10 are made but 11 is not, 100 is
    // refused but 101 and 110 are made, and 201 and 210 are made but 211 is not. A negative and a
    // very large number are refused as well.
    const Case cases[] = {{1, true},    {10, true},  {11, false},  {100, false},     {101, true},
                          {110, true},  {201, true}, {210, true},  {211, false},     {-1, false},
                          {99999900, false}};
    for (const Case& c : cases)
        EXPECT_EQ(engine.users->GetUser(c.number, true) != nullptr, c.made) << c.number;
    // Asking for creation does not get round the number check: 55 lies between the blocks, so the
    // answer is null here too.
    EXPECT_EQ(engine.users->GetOrCreateNumbered(55, true), nullptr);
    // Numbers a journal or peer may name that no integer holds (the test runs
    // under the undefined-behaviour sanitizer): refused, not converted.
    for (double number : {1e300, -1e300, 5.5, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()})
        EXPECT_EQ(engine.users->FindOrCreate(number, true), nullptr) << number;

    // The message looked for comes from the request for user 11 in the table above, so this search
    // has to follow that loop.
    bool loggedRefusal = false;
    for (const LoggedMessageC& message : engine.Messages())
        loggedRefusal = loggedRefusal || message.text.find("Refused to make user 11") != std::string::npos;
    EXPECT_TRUE(loggedRefusal);
}

// The return value tells the outcome: 5 for a number that no user can have, 0 for a command that
// was fed.
TEST(UserList, FeedsCommandsOnlyToUsersItCanHave)
{
    EngineFixtureC engine;
    engine.lines.made.clear();
    EXPECT_EQ(engine.users->FeedUserCommand("Go", ICommandLineC::INPUT_TYPED, -3, ICommandLineC::ORIGIN_PEER), 5);
    EXPECT_EQ(engine.users->FeedUserCommand("Go", ICommandLineC::INPUT_TYPED, 12, ICommandLineC::ORIGIN_PEER), 5);
    // The refused command must not leave user 12 behind as a side effect.
    EXPECT_EQ(engine.users->GetUser(12, false), nullptr);

    // Nothing in this test made user 102 beforehand, yet the command gets through and a command
    // line for that number exists afterwards.
    EXPECT_EQ(engine.users->FeedUserCommand("1 At 50", ICommandLineC::INPUT_TYPED, 102, ICommandLineC::ORIGIN_PEER), 0);
    ASSERT_NE(engine.lines.Of(102), nullptr);
    // Comparing the whole list shows that the text arrived once and unchanged.
    EXPECT_EQ(engine.lines.Of(102)->fed, (std::vector<std::string> {"1 At 50"}));
}

TEST(UserList, DeleteRangeWithToBelowTheStartDeletesOnlyFrom)
{
    EngineFixtureC engine;
    for (std::int32_t user : {1, 2, 3, 5, 101})
        engine.users->GetUser(user, true);
    // The end 0 is below the start 2, so the range shrinks to user 2 alone. User 3 must survive,
    // which would fail if the ends were swapped or the end were read as open.
    engine.users->DeleteRange(2, 0);
    EXPECT_EQ(engine.users->GetUser(2, false), nullptr);
    EXPECT_NE(engine.users->GetUser(3, false), nullptr);

    // User 2 is already gone, so the start of a range need not exist. Both ends are included:
    // users 3 and 5 go, while 1 and 101 lie outside and stay.
    engine.users->DeleteRange(2, 5);
    EXPECT_EQ(engine.users->GetUser(3, false), nullptr);
    EXPECT_EQ(engine.users->GetUser(5, false), nullptr);
    EXPECT_NE(engine.users->GetUser(1, false), nullptr);
    EXPECT_NE(engine.users->GetUser(101, false), nullptr);
    // The highest number left is reported, here 101 from the second block. User numbers come back
    // as doubles.
    EXPECT_EQ(engine.users->LastNumber(), 101.0);

    // The live state lets go of user 0's context with user 0.
    engine.users->DeleteRange(0, 0);
    // User 0 has no protection of its own: a range that names it deletes it.
    EXPECT_EQ(engine.users->GetUser(0, false), nullptr);
    EXPECT_EQ(engine.runtime.ownContext, nullptr);
}

// In a TObjectId the first value is the number and the second is the cue's list or the palette's
// class. The steps build on each other, as each call starts from the target that the one before it
// left.
TEST(UserLastTargets, RememberByTypeAndPaletteClass)
{
    EngineFixtureC engine;
    UserC& user = engine.User();
    user.SetLastTarget(TargetType::CUE, TObjectId(Scaled(3), 5.0, -1.0), false);

    // A bare cue list of the remembered cue's list keeps the cue ...
    user.SetLastTarget(TargetType::CUE, TObjectId(-1.0, 5.0, -1.0), false);
    // The list given, 5, equals the remembered list 5, so number 3 survives the bare call.
    EXPECT_EQ(user.GetLastTarget(TargetType::CUE, -1.0), TObjectId(Scaled(3), 5.0, -1.0));
    // ... another list is stored bare (a number of 0 counts as none) ...
    user.SetLastTarget(TargetType::CUE, TObjectId(0.0, 6.0, -1.0), false);
    // List 6 differs from the remembered 5, so cue 3 is dropped. The 0 passed in reads back as -1,
    // the form used for no number.
    EXPECT_EQ(user.GetLastTarget(TargetType::CUE, -1.0), TObjectId(-1.0, 6.0, -1.0));
    // ... and with force the bare list always replaces the cue.
    user.SetLastTarget(TargetType::CUE, TObjectId(Scaled(2), 6.0, -1.0), false);
    // Cue 2 of list 6 was remembered just before, so the lists match. Without force this call
    // would keep the cue, as it did for list 5.
    user.SetLastTarget(TargetType::CUE, TObjectId(-1.0, 6.0, -1.0), true);
    EXPECT_EQ(user.GetLastTarget(TargetType::CUE, -1.0), TObjectId(-1.0, 6.0, -1.0));

    user.SetLastTarget(TargetType::PALETTE, TObjectId(Scaled(4), 5.0, -1.0), false);
    user.SetLastTarget(TargetType::PALETTE, TObjectId(Scaled(7), 3.0, -1.0), false);
    // Palettes share one slot: storing palette 7 of class 3 pushed out palette 4 of class 5. The
    // class given to GetLastTarget must match the stored one, otherwise the answer is unset.
    EXPECT_TRUE(user.GetLastTarget(TargetType::PALETTE, 5.0).IsUnset());
    EXPECT_EQ(user.GetLastTarget(TargetType::PALETTE, 3.0).number, Scaled(7));
    EXPECT_TRUE(user.GetLastTarget(TargetType::PALETTE, 1.0).IsUnset());
    // Types without a slot store nothing.
    user.SetLastTarget(TargetType::MACRO, TObjectId(4.0, -1.0, -1.0), false);
    EXPECT_TRUE(user.GetLastTarget(TargetType::MACRO, -1.0).IsUnset());

    // Recorded through the list only for a user that exists.
    engine.users->RecordUserTarget(TargetType::GROUP, TObjectId(Scaled(8), -1.0, -1.0), 1);
    // User 3 was never made. The call has to drop the target without creating the user, which the
    // look-up below checks.
    engine.users->RecordUserTarget(TargetType::GROUP, TObjectId(Scaled(8), -1.0, -1.0), 3);
    // The fixture's default user is number 1, so the target recorded under 1 shows up in this
    // record.
    EXPECT_EQ(user.GetLastTarget(TargetType::GROUP, -1.0).number, Scaled(8));
    EXPECT_EQ(engine.users->GetUser(3, false), nullptr);
}

// Two memories are followed side by side: the user's last target and the context's current target.
// Both start on cue 2 of cues 1 to 3 and must move alike.
TEST(UserLastTargets, ADeletedCueMovesToThePreviousElseTheNextElseUnset)
{
    EngineFixtureC engine;
    for (double cue : {1.0, 2.0, 3.0})
        ASSERT_NE(engine.show.FindCue(TObjectId(Scaled(cue), 1.0, -1.0), true), nullptr);
    // The changes from making the cues are delivered first, so the later dispatches carry the
    // deletions.
    engine.show.DispatchAllChanges();
    UserC& user = engine.User();
    ContextC& context = engine.Context();
    context.SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(2), 1.0, -1.0), nullptr);
    user.SetLastTarget(TargetType::CUE, TObjectId(Scaled(2), 1.0, -1.0), false);
    CueListC* list = engine.show.FindCueList(1.0, false);
    ASSERT_NE(list, nullptr);

    // Equal ends delete a single cue. Cue 1 comes before the deleted cue 2 and is preferred to cue
    // 3.
    list->DeleteRange(Scaled(2), Scaled(2));
    engine.show.DispatchAllChanges();
    EXPECT_EQ(user.GetLastTarget(TargetType::CUE, 1.0).number, Scaled(1));
    EXPECT_EQ(context.GetCurrentTarget().number, Scaled(1));

    // Nothing comes before cue 1, so the targets move on to the next cue that is left, which is 3
    // as 2 is already gone.
    list->DeleteRange(Scaled(1), Scaled(1));
    engine.show.DispatchAllChanges();
    EXPECT_EQ(user.GetLastTarget(TargetType::CUE, 1.0).number, Scaled(3));
    EXPECT_EQ(context.GetCurrentTarget().number, Scaled(3));

    // This empties the list, so there is no neighbour to move to and both targets become unset.
    list->DeleteRange(Scaled(3), Scaled(3));
    engine.show.DispatchAllChanges();
    EXPECT_TRUE(user.GetLastTarget(TargetType::CUE, 1.0).IsUnset());
    EXPECT_TRUE(context.GetCurrentTarget().IsUnset());
}

TEST(UserArchive, AUserWithContextAndScalerRoundTrips)
{
    EngineFixtureC engine;
    UserC& user = engine.User(3);
    // The getter hands out a reference, so the assignment fills the user's own set.
    user.RecordFilterTypes() = {1, 7, 12};
    user.RecordFilterCategories() = {2, 8};
    user.GetCurrentSelection().FindChannel(4, true);
    user.GetCurrentSelection().FindChannel(2, true);
    user.GetPendingSelection().FindChannel(9, true);
    user.GetExcludedEntries().FindEntry(5, 3, true);
    user.GetSavedManualLevels().FindEntry(6, 1, true);
    user.SetLastTarget(TargetType::CUE, TObjectId(Scaled(3), 2.0, -1.0), false);
    user.SetLastTarget(TargetType::PALETTE, TObjectId(Scaled(5), 3.0, -1.0), false);
    user.SetLastTarget(TargetType::CHASE, TObjectId(Scaled(9), -1.0, -1.0), false);
    ChannelLevelListC live(LEVEL_KIND_STORED);
    live.FindEntry(4, 1, true)->SetLevel(20.0);
    live.FindEntry(2, 1, true)->SetLevel(80.0);
    // The capture takes the levels of the selected channels 4 and 2, that is 20 and 80. The step
    // after it moves the scaler on, so that the record also holds a step taken.
    user.GetScaler()->Capture(&live, user.GetCurrentSelection());
    user.GetScaler()->Step(5);
    ASSERT_NE(engine.show.FindGroup(Scaled(4), true), nullptr);
    ContextC& context = *user.GetContext();
    context.SetCurrentTarget(TargetType::GROUP, TObjectId(Scaled(4), -1.0, -1.0), nullptr);
    context.SetListView(true);
    // The record is taken after all setters have run. A change to the user below this line would
    // not be in the bytes.
    const std::vector<unsigned char> bytes = Store(user);

    // The test makes no group 4 in this second engine, so the target and its list have to come
    // from the record.
    EngineFixtureC other;
    UserC& copy = other.User(3);
    ASSERT_TRUE(Load(copy, bytes));
    EXPECT_EQ(copy.GetNumber(), 3.0);
    EXPECT_EQ(copy.RecordFilterTypes(), (std::set<int> {1, 7, 12}));
    EXPECT_EQ(copy.RecordFilterCategories(), (std::set<int> {2, 8}));
    EXPECT_TRUE(copy.GetCurrentSelection().Equals(user.GetCurrentSelection()));
    EXPECT_TRUE(copy.GetPendingSelection().Equals(user.GetPendingSelection()));
    EXPECT_TRUE(copy.GetExcludedEntries().HasEntry(5, 3));
    EXPECT_TRUE(copy.GetSavedManualLevels().HasEntry(6, 1));
    EXPECT_EQ(copy.GetLastTarget(TargetType::CUE, -1.0), TObjectId(Scaled(3), 2.0, -1.0));
    EXPECT_EQ(copy.GetLastTarget(TargetType::PALETTE, 3.0).number, Scaled(5));
    EXPECT_EQ(copy.GetLastTarget(TargetType::CHASE, -1.0).number, Scaled(9));
    EXPECT_DOUBLE_EQ(copy.GetScaler()->GetFactor(), user.GetScaler()->GetFactor());
    EXPECT_DOUBLE_EQ(copy.GetScaler()->GetStep(), user.GetScaler()->GetStep());
    // The higher of the two captured levels, 20 and 80.
    EXPECT_EQ(copy.GetScaler()->GetHighest(), 80);
    EXPECT_TRUE(copy.GetScaler()->GetStoredLevels().Equals(user.GetScaler()->GetStoredLevels()));
    EXPECT_EQ(copy.GetContext()->GetKind(), TargetType::GROUP);
    EXPECT_TRUE(copy.GetContext()->IsListView());
    EXPECT_EQ(copy.GetContext()->GetCurrentTarget().number, Scaled(4));
    EXPECT_EQ(copy.GetContext()->GetTargetList()->Count(), context.GetTargetList()->Count());
    // Loading the user must not count as a load on that user's command line.
    EXPECT_EQ(other.lines.Of(3)->loadedCount, 0);
    // Storing the copy again must give the same bytes, which also covers stored fields that no
    // getter above reads.
    EXPECT_EQ(Store(copy), bytes);
}

TEST(UserArchive, AFilterCountBeyondTheRecordFailsTheLoad)
{
    EngineFixtureC engine;
    UserC& user = engine.User(2);
    // One filter type makes the stored count 1 and its single value 4, the pair of numbers that is
    // searched for below.
    user.RecordFilterTypes() = {4};
    std::vector<unsigned char> bytes = Store(user);

    // The type count is the first number after the show-object fields: find
    // the stored 1.0 that precedes the stored 4.0 and make it a million.
    const double one = 1.0;
    const double four = 4.0;
    bool patched = false;
    for (std::size_t i = 0; i + 16 <= bytes.size() && !patched; ++i) {
        if (std::memcmp(&bytes[i], &one, 8) == 0 && std::memcmp(&bytes[i + 16], &four, 8) == 0) {
            const double huge = 1000000.0;
            std::memcpy(&bytes[i], &huge, 8);
            patched = true;
        }
    }
    // If the pattern were not found, the unchanged record would be loaded and the test would say
    // nothing about the count.
    ASSERT_TRUE(patched);

    EngineFixtureC other;
    UserC& copy = other.User(2);
    EXPECT_FALSE(Load(copy, bytes));
    // The load stops without leaving even the one filter type that the record really holds.
    EXPECT_TRUE(copy.RecordFilterTypes().empty());
}

} // namespace

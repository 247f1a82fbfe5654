// The live state's records in a memory archive: playback (21), playback
// level (22), submaster pot (26), grand-master pot (27) and the stage data
// (28), each with the extended-state flag set and clear; and the records a
// load refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Archive/TambFile.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "Support/Fakes/FakeContextCallbackC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

namespace {

// Writer and reader are opened with the same version. They take it by address, so it has to be an
// object and not a bare literal.
constexpr std::int32_t VERSION = 5;

using Bytes = std::vector<unsigned char>;
using Archiver = std::function<bool(RuntimeDataC&, TambFile&)>;

// The bytes are copied into the vector because the writer that provides the memory is destroyed on
// return. The extended flag is chosen here alone: Load is not told of it and relies on what the
// bytes say. EXPECT is used since ASSERT cannot return from a function with a result.
Bytes Store(RuntimeDataC& root, const Archiver& archive, bool extended)
{
    TambFile writer;
    writer.OpenMemoryForWrite(extended, &VERSION);
    EXPECT_TRUE(archive(root, writer));
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return Bytes(data, data + size);
}

// False means either that the memory would not open as an archive or that the record was refused;
// the tests do not tell the two apart.
bool Load(RuntimeDataC& root, const Archiver& archive, const Bytes& bytes)
{
    TambFile reader;
    if (!reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &VERSION))
        return false;
    return archive(root, reader);
}

// As these dereference without a check, they suit only the numbers a new root makes or the test
// has added.
SubPotC& Sub(RuntimeDataC& root, int n) { return *root.Pots().Subs().Get(n); }
GrandPotC& Grand(RuntimeDataC& root, int n) { return *root.Pots().Grands().Get(n); }
FaderStateC& Playback(RuntimeDataC& root, int n) { return *root.Pots().Playbacks().Get(n); }

// One archiver serves both directions, since the archive decides whether the call reads or writes.
// Types other than 26 and 27 go to the playbacks, which covers both 21 and 22. The object is
// looked up without being created, so the number must exist in the source and in the loaded root.
Archiver Record(int type, int number)
{
    return [type, number](RuntimeDataC& root, TambFile& archive) {
        ShowObjectListC* list = type == 26   ? root.Pots().GetSubPots()
                                : type == 27 ? root.Pots().GetGrandPots()
                                             : root.Pots().GetPlaybacks();
        return root.RunTimeObjectSerialize(type, *list->FindOrCreate(number, false), archive);
    };
}

// Takes the whole root in one record, whereas Record handles a single pot or playback.
const Archiver STAGE = [](RuntimeDataC& root, TambFile& archive) { return root.Serialize(archive); };

// A live state with something in every field the records hold.
void Fill(RuntimeDataC& root)
{
    // The values differ from those of a new root, such as level 40 against 0, so a field lost on
    // the way shows up in the checks.
    SubPotC& sub = Sub(root, 4);
    sub.SetLevel(40, false);
    sub.SetInhibitive(true);
    sub.SetBumpHold(300);
    sub.SetBumpState(SubPotC::BUMP_HOLDING);
    sub.SetRate(150);
    sub.GetLevels()->FindEntry(5, 1, true)->GetValue()->SetValue(40);
    GrandPotC& grand = Grand(root, 2);
    grand.SetLevel(30, false);
    grand.SetBlackout(true);
    FaderStateC& playback = Playback(root, 3);
    playback.SetLevel(70, false);
    playback.SetPendingCue(TObjectId(20000, 6, -1));
    // The cue is set on the first item and passes to the second through NewItem. The current item
    // therefore has a cue to find after loading, and there are two items to count.
    playback.NewItem();
    playback.SetItemCue(TObjectId(10000, 6, -1), 0);
    const int key = playback.NewItem();
    playback.GetItemReferences(key)->Get(2) = {1, true, 77, 13, TObjectId(50000, -1, -1)};
    playback.SetItemSplit(true, key);
    playback.SetLoopCount(TObjectId(10000, 6, -1), 4);
    // Differs from the main level of 70, so the two faders cannot be mixed up unnoticed.
    playback.SetFaderLevel(40, FaderStateC::FADER_SECOND, false);
    playback.GetOwnerList().FindEntry(5, 1, true)->SetKind5Level(key);
    // Uses parameter 2 where the owner entry uses 1, so that an exchange of the two lists would be
    // seen.
    playback.GetMarkLevels().FindEntry(5, 2, true);
    playback.SetHalted(true);
    root.GetManualList()->FindEntry(9, 1, true)->GetValue()->SetValue(25);
    root.GetChangedChannelList()->FindEntry(9, 1, true);
    root.SetRestoring(true);
}

// Each kind of record is stored, loaded into a new root and stored again, once with the flag and
// once without. Equal bytes show that reading and writing agree; the check then shows that the
// right fields came through, which equal bytes alone would not prove if both directions dropped a
// field.
TEST(LiveRecords, RoundTripWithTheExtendedStateFlagSetAndClear)
{
    struct Case {
        const char* what;
        Archiver archive;
        // What a loaded root shows, with the flag set or clear.
        std::function<void(RuntimeDataC&, bool)> check;
    };
    const std::vector<Case> cases = {
        {"submaster pot", Record(26, 4),
         [](RuntimeDataC& root, bool extended) {
             SubPotC& sub = Sub(root, 4);
             EXPECT_EQ(sub.GetLevel(), 40);
             // With the flag clear the level still arrives, but these fields keep what the new pot
             // already had: -3, 0 and -1 are its starting values.
             EXPECT_EQ(sub.IsInhibitive(), extended);
             EXPECT_EQ(sub.GetBumpHold(), extended ? 300 : -3);
             EXPECT_EQ(sub.GetBumpState(), extended ? 2 : 0);
             EXPECT_EQ(sub.GetRate(), extended ? 150 : -1);
             EXPECT_EQ(sub.GetLevels()->HasEntry(5, 1), extended);
         }},
        {"grand-master pot", Record(27, 2),
         [](RuntimeDataC& root, bool) {
             EXPECT_EQ(Grand(root, 2).GetLevel(), 30);
             EXPECT_TRUE(Grand(root, 2).IsBlackout()); // always stored
         }},
        {"playback", Record(21, 3),
         [](RuntimeDataC& root, bool) {
             // This record gives the same three results with and without the flag. The item's cue
             // comes back through key 0, the current item.
             FaderStateC& playback = Playback(root, 3);
             EXPECT_EQ(playback.GetPendingCue(), TObjectId(20000, 6, -1));
             EXPECT_EQ(playback.FindItem(0), TObjectId(10000, 6, -1));
             EXPECT_EQ(playback.GetStoredFireMode(), FaderStateC::FIRE_MODE_GOTO);
         }},
        {"playback level", Record(22, 3),
         [](RuntimeDataC& root, bool extended) {
             // Only the main level arrives without the flag. The other expected values, such as
             // 100 for the second fader and no items, are those of a playback nobody has touched.
             FaderStateC& playback = Playback(root, 3);
             EXPECT_EQ(playback.GetLevel(), 70);
             EXPECT_EQ(playback.Items().size(), extended ? 2u : 0u);
             EXPECT_EQ(playback.GetCurrentKey(), extended ? 2 : 0);
             EXPECT_EQ(playback.GetSecondLevel(), extended ? 40 : 100);
             EXPECT_EQ(playback.IsHaltedFlag(), extended);
             EXPECT_EQ(playback.GetPendingCue().IsUnset(), !extended);
             EXPECT_EQ(playback.GetOwnerList().HasEntry(5, 1), extended);
             EXPECT_EQ(playback.GetMarkLevels().HasEntry(5, 2), extended);
             if (extended) {
                 EXPECT_TRUE(playback.IsItemSplit(2));
                 EXPECT_EQ(playback.GetItemReferences(2)->Get(2), (ReferenceListC::ReferenceC {1, true, 77, 13, TObjectId(50000, -1, -1)}));
                 // Four were set and one is taken here, leaving 3. This alters the loaded root.
                 EXPECT_EQ(playback.TakeLoopCount(TObjectId(10000, 6, -1)), 3);
             }
         }},
        {"stage data", STAGE,
         [](RuntimeDataC& root, bool extended) {
             EXPECT_EQ(root.IsRestoring(), extended);
             EXPECT_EQ(root.GetManualList()->HasEntry(9, 1), extended);
             EXPECT_EQ(root.GetChangedChannelList()->HasEntry(9, 1), extended);
             // Without the flag even the submaster's level is missing, unlike in the single pot
             // record, which carries it either way.
             EXPECT_EQ(Sub(root, 4).GetLevel(), extended ? 40 : 0);
             EXPECT_EQ(Playback(root, 3).Items().size(), extended ? 2u : 0u);
             // Loading registers the live lists whatever the flag.
             EXPECT_EQ(root.Store().FindRecord(9, 1) != nullptr, extended);
         }},
    };
    for (const Case& c : cases) {
        for (bool extended : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (extended ? ", flag set" : ", flag clear"));
            // Source and loaded root are new in each pass, so nothing from the pass with the flag
            // can make the one without it succeed.
            RuntimeDataC source;
            Fill(source);
            const Bytes bytes = Store(source, c.archive, extended);
            RuntimeDataC loaded;
            ASSERT_TRUE(Load(loaded, c.archive, bytes));
            // Storing what was loaded gives the same bytes.
            EXPECT_EQ(Store(loaded, c.archive, extended), bytes);
            // Has to come after the second Store, because the playback level check takes a loop
            // count and would change the bytes being compared.
            c.check(loaded, extended);
        }
    }
}

// The record has no live lists in it, so the loaded root's own lists are filled before the load.
// Afterwards the level store must know their entries, which shows that loading registers the lists
// even when it brings no contents for them.
TEST(LiveRecords, AStageRecordWithTheFlagClearStillRegistersEveryLiveList)
{
    RuntimeDataC source;
    const Bytes bytes = Store(source, STAGE, false);
    RuntimeDataC loaded;
    // Each value carries the change kind and number of the list it is put in, the same pair
    // GetByChangeKind takes. Every list up to channel 7 has a channel to itself, so a failing
    // channel names the list that was not registered.
    auto put = [&](ChannelLevelListC* list, int kind, int number, int channel) {
        ParamValueC* value = list->FindEntry(channel, 1, true)->GetValue();
        value->SetValue(50);
        value->SetValueB(kind);
        value->SetValueA(number);
    };
    put(loaded.GetParkList(), 14, 1, 1);
    put(loaded.GetScaledParkList(), 22, 1, 2);
    put(loaded.GetManualList(), 23, 1, 3);
    put(loaded.GetByChangeKind(10, 1), 10, 1, 4);
    put(loaded.GetPlaybackLevelList(30), 7, 30, 5);
    put(Sub(loaded, 6).GetLevels(), 8, 6, 6);
    // An inhibitive submaster is entered under kind 33 where submaster 6 uses 8, so both ways of
    // registering a submaster are covered.
    Sub(loaded, 7).SetInhibitive(true);
    put(Sub(loaded, 7).GetLevels(), 33, 7, 7);
    // Shares channel 8 with playback 0 below, so that the output shows the grand master at work on
    // a level.
    put(Grand(loaded, 3).GetLevels(), 30, 3, 8);
    put(loaded.GetPlaybackLevelList(0), 7, 0, 8);
    ASSERT_TRUE(Load(loaded, STAGE, bytes));
    for (int channel = 1; channel <= 7; ++channel)
        EXPECT_NE(loaded.Store().FindRecord(channel, 1), nullptr) << channel;
    EXPECT_NE(loaded.Store().GetEffectiveGrandMaster(), nullptr);
    // The output is worked out in the tick. Playback 0 gives 50 and the grand master's entry of 50
    // scales it: 50 x 50 / 100 is 25.
    loaded.Tick(0);
    EXPECT_EQ(loaded.GetOutputList(0)->FindEntry(8, 1, false)->GetValue()->CurrentOutput(), 25.0);
}

// Every spoilt state can be written, since Store expects success; the refusal comes on reading.
// That keeps a bad record from putting values into the live state that its setters or its start-up
// would not produce.
TEST(LiveRecords, LoadsRefuseWhatTheStateCannotHold)
{
    struct Case {
        const char* what;
        std::function<void(RuntimeDataC&)> spoil;
        Archiver archive;
    };
    const std::vector<Case> cases = {
        {"a level beyond full", [](RuntimeDataC& root) { Sub(root, 4).SetLevelSilently(250); }, Record(26, 4)},
        {"a rate beyond the range", [](RuntimeDataC& root) { Grand(root, 1).SetRate(5000); }, Record(27, 1)},
        {"a bump state no pot has", [](RuntimeDataC& root) { Sub(root, 4).SetBumpState(9); }, Record(26, 4)},
        {"more loop counters than a playback keeps",
         [](RuntimeDataC& root) {
             // The loop runs once more than the maximum, and each pass uses another cue number
             // because a repeated cue would share one counter.
             for (int i = 0; i <= FaderStateC::MAX_LOOP_COUNTERS; ++i)
                 Playback(root, 1).SetLoopCount(TObjectId(10000.0 + i, 1, -1), 2);
         },
         Record(22, 1)},
        {"a submaster pot made after start",
         [](RuntimeDataC& root) { root.Pots().Subs().FindOrCreate(0, true); }, STAGE},
        {"a playback made after start",
         [](RuntimeDataC& root) { root.Pots().Playbacks().FindOrCreate(31, true); }, STAGE},
        {"a parked address outside the universe range",
         [](RuntimeDataC& root) { root.Levels().ParkedAddresses().FindOrCreate(40000, true); },
         [](RuntimeDataC& root, TambFile& archive) { return root.Levels().ParkedAddresses().Archive(archive); }},
    };
    for (const Case& c : cases) {
        RuntimeDataC source;
        c.spoil(source);
        const Bytes bytes = Store(source, c.archive, true);
        RuntimeDataC loaded;
        EXPECT_FALSE(Load(loaded, c.archive, bytes)) << c.what;
        // Nothing widened: the collections keep their bounds.
        EXPECT_EQ(loaded.Pots().Subs().GetFirstNumberLimit(), 0.0) << c.what;
        EXPECT_EQ(loaded.Pots().Playbacks().GetHighestNumberLimit(), 31.0) << c.what;
        EXPECT_EQ(loaded.Pots().Subs().Count(), 300u) << c.what;
    }
    // Cut short, every record fails rather than loading half.
    RuntimeDataC source;
    Fill(source);
    for (const Archiver& archive : {Record(22, 3), Record(26, 4), STAGE}) {
        Bytes bytes = Store(source, archive, true);
        // Half the bytes leave a record that begins properly and then ends too soon, so each read
        // has to notice the end of the data.
        bytes.resize(bytes.size() / 2);
        RuntimeDataC loaded;
        EXPECT_FALSE(Load(loaded, archive, bytes));
    }
}

TEST(LiveRecords, TheStageRecordCarriesTheUsersItCanHold)
{
    TempVekRoot vekRoot;
    ShowUnderTestC show;
    RuntimeDataC source;
    UserListC sourceUsers(&show, &source);
    // The list was built with the source root, which is how the stage record comes to include its
    // users.
    sourceUsers.GetUser(7, true)->SetLastTarget(2, TObjectId(4, -1, -1), true);
    const Bytes bytes = Store(source, STAGE, true);

    RuntimeDataC loaded;
    UserListC users(&show, &loaded);
    ASSERT_TRUE(Load(loaded, STAGE, bytes));
    // Asked for without creating, so finding user 7 proves that it came from the record.
    ASSERT_NE(users.GetUser(7, false), nullptr);
    EXPECT_EQ(users.GetUser(7, false)->GetLastTarget(2, -1), TObjectId(4, -1, -1));
    EXPECT_EQ(users.GetFirstNumberLimit(), 0.0);

    // The same record naming a user no console has: the first 7.0 in the
    // bytes is the user's number in the list.
    Bytes spoilt = bytes;
    const double seven = 7.0;
    const double huge = 1e300;
    unsigned char pattern[sizeof seven];
    std::memcpy(pattern, &seven, sizeof seven);
    auto at = std::search(spoilt.begin(), spoilt.end(), pattern, pattern + sizeof pattern);
    ASSERT_NE(at, spoilt.end());
    // Both doubles have the same size, so the rest of the record keeps its place and only the
    // number is out of range. The search works because the archive holds a double as its plain
    // bytes.
    std::memcpy(&*at, &huge, sizeof huge);
    RuntimeDataC other;
    UserListC otherUsers(&show, &other);
    EXPECT_FALSE(Load(other, STAGE, spoilt));
    // The refused number must not have stretched the list's upper limit to 1e300.
    EXPECT_EQ(otherUsers.GetHighestNumberLimit(), ShowObjectListC::DEFAULT_HIGHEST_NUMBER);
    // Without a user list no user can be taken.
    RuntimeDataC alone;
    // These are the unspoilt bytes that loaded above; the only difference is that no user list
    // belongs to this root.
    EXPECT_FALSE(Load(alone, STAGE, bytes));
}

// Loading reports the second fader of playback 0 as number -5, just as setting it does. The main
// fader is 100 on both sides and adds no entry. The flag must be set, as the second level is not
// carried without it.
TEST(LiveRecords, LoadingPlaybackZeroTellsTheSecondFader)
{
    RuntimeDataC source;
    Playback(source, 0).SetFaderLevel(35, FaderStateC::FADER_SECOND, false);
    const Bytes bytes = Store(source, Record(22, 0), true);
    RuntimeDataC loaded;
    FakeContextCallbackC callback;
    // Attached before the load, since the report is made while the record is read.
    loaded.SetInputCallback(&callback);
    ASSERT_TRUE(Load(loaded, Record(22, 0), bytes));
    EXPECT_EQ(callback.levels, (std::vector<std::tuple<int, double, int>>{{7, -5.0, 35}}));
}

} // namespace

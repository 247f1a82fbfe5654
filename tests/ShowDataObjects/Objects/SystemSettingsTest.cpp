// System settings and user settings: defaults and Reset, per-user records
// (user 100 and above share the record 100 below), change reporting as one
// change of the whole, copying user records, the archive, and stored list
// headers that cannot change what the settings' lists are.

#include "tests/ShowDataObjects/Cues/TargetTestSupport.h"

#include <vector>

#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsListC.h"

using namespace ShowObjectTest;
using namespace TargetTest;

namespace {

// Gives the key of each entry in the order Objects() yields them. The tests compare the whole
// vector, so a surplus record, a lacking one or a different order fails the check, which a count
// alone would not show.
std::vector<double> Numbers(const ShowObjectListC& list)
{
    std::vector<double> numbers;
    for (const auto& entry : list.Objects())
        numbers.push_back(entry.first);
    return numbers;
}

// Slots are numbered from 1 up to and including SLOT_COUNT. The default flag is checked next to
// the time because a slot can hold the default's value and still count as set by hand. The slot
// number is streamed so that a failure names the slot.
void ExpectAllSlots(const PartTimingC& timing, int time, bool isDefault)
{
    for (int slot = 1; slot <= PartTimingC::SLOT_COUNT; ++slot) {
        EXPECT_EQ(timing.GetSlot(slot)->GetTime(), time) << slot;
        EXPECT_EQ(timing.GetSlot(slot)->IsTimeDefault(), isDefault) << slot;
    }
}

// Run on a new object and again after Reset, so both must lead to the same state.
void ExpectDefaults(const SystemSettingsC& settings)
{
    EXPECT_EQ(settings.GetNumberOfChannels(), 5000);
    EXPECT_EQ(settings.GetShowInteger(), 0);
    EXPECT_TRUE(settings.GetShowFlag());
    EXPECT_FALSE(settings.GetPartitionedControl());
    EXPECT_FALSE(settings.GetAutoMark());
    EXPECT_FALSE(settings.GetMscTransmitEnabled());
    EXPECT_FALSE(settings.GetMscReceiveEnabled());
    EXPECT_TRUE(settings.GetMidiTimeCode());
    EXPECT_TRUE(settings.GetSmpteTimeCode());
    EXPECT_EQ(settings.GetMscTransmitId(), 0);
    EXPECT_EQ(settings.GetMscReceiveChannel(), 0);
    EXPECT_EQ(settings.GetMscTransmitChannel(), 0);
    EXPECT_EQ(settings.GetDimmerDoublingOffset(), 20000);
    EXPECT_FALSE(settings.GetAutoSave());
    EXPECT_EQ(settings.GetAutoSaveTime(), 30000);
    ExpectAllSlots(settings.GetDefaultCueTime(), 5000, true);
    // The down time follows the others until SLOT_INTENSITY_DOWN is set on its own, as Change
    // does.
    EXPECT_FALSE(settings.GetDefaultCueTime().HasOwnDownTime());
    EXPECT_TRUE(settings.GetUserSettings().IsEmpty());
    // Unlike the user list, the receive ids do not start empty: they hold the single id 1.
    EXPECT_EQ(Numbers(settings.GetMscReceiveIds()), (std::vector<double>{1.0}));
}

// Every show-wide value away from its default, two users, receive ids 2
// and 5.
void Change(SystemSettingsC& settings)
{
    settings.SetNumberOfChannels(1200);
    settings.SetShowInteger(7);
    settings.SetShowFlag(false);
    settings.SetPartitionedControl(true);
    settings.SetAutoMark(true);
    settings.SetMscTransmitEnabled(true);
    settings.SetMscReceiveEnabled(true);
    settings.SetMidiTimeCode(false);
    settings.SetSmpteTimeCode(false);
    settings.SetMscTransmitId(3);
    settings.SetMscReceiveChannel(4);
    settings.SetMscTransmitChannel(5);
    settings.SetDimmerDoublingOffset(100);
    settings.SetAutoSave(true);
    settings.SetAutoSaveTime(60000);
    // Sets one slot only. This is what turns HasOwnDownTime true, which the round trip checks
    // later.
    settings.GetDefaultCueTime().SetSlot(2000, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    // Also makes the record of user 0, the first of the two users; user 3 below is the second.
    settings.SetCueOnlyMode(0.0, true);
    UserSettingsC* three = settings.FindUserSettings(3.0, true);
    three->SetHighlightLevel(55);
    three->SetPlusStep(3);
    three->SetMinusStep(4);
    three->SetLevel(60);
    three->SetRecordConfirm(false);
    three->SetSystemBlocks(false);
    three->SetDeleteConfirm(false);
    three->SetAutoPlaybackOnRecord(false);
    // Slot number 0 stands for all slots: the round trip expects 1000 in each of them, none
    // flagged as default. The first default time is left alone on purpose of comparison, as it
    // must come back as an untouched 0.
    three->GetSneakTime().SetSlot(1000, 0, 0, false);
    three->GetGoToCueTime().SetSlot(3000, 0, 0, false);
    three->GetFifthDefaultTime().SetSlot(9000, 0, 0, false);
    // Without the Clear the default id 1 would stay and the list would read 1, 2, 5 instead of 2,
    // 5.
    settings.GetMscReceiveIds().Clear();
    settings.GetMscReceiveIds().FindOrCreate(2.0, true);
    settings.GetMscReceiveIds().FindOrCreate(5.0, true)->SetLabel("five");
}

} // namespace

TEST(SystemSettings, DefaultsAndReset)
{
    SystemSettingsC settings;
    ExpectDefaults(settings);
    Change(settings);
    // Shows that Change did make user records, so the empty list expected after Reset means
    // something.
    EXPECT_EQ(settings.GetUserSettings().Count(), 2u);
    RecordingObserver observer;
    settings.AddObserver(&observer);
    settings.Reset();
    ExpectDefaults(settings);
    // Nothing has been dispatched since the settings were made, so whatever Change and Reset left
    // pending comes out here as one call with the number -1, which stands for the whole.
    settings.DispatchChanges();
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{-1.0}));
}

TEST(SystemSettings, UsersFromHundredShareTheRecordHundredBelow)
{
    SystemSettingsC settings;
    bool created = false;
    // 103 leads to record 3, and the record carries the number 3, not the 103 asked for.
    UserSettingsC* three = settings.FindUserSettings(103.0, true, &created);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(three->GetNumber(), 3.0);
    // Asking for 3 directly gives the same object, and the flag is written back to false, so a
    // caller can reuse the variable.
    EXPECT_EQ(settings.FindUserSettings(3.0, true, &created), three);
    EXPECT_FALSE(created);
    EXPECT_NE(settings.FindUserSettings(0.0, true), nullptr); // the list starts at 0
    EXPECT_EQ(settings.FindUserSettings(7.0, false), nullptr);
    EXPECT_EQ(settings.FindUserSettings(-1.0, true), nullptr);
    // A fraction just below zero is refused too, rather than being cut to user 0.
    EXPECT_EQ(settings.FindUserSettings(-0.5, true), nullptr);
    // The lookup of 7 without create and the two refused negative numbers left no record behind.
    EXPECT_EQ(Numbers(settings.GetUserSettings()), (std::vector<double>{0.0, 3.0}));

    // A record made on first read holds the defaults.
    EXPECT_FALSE(settings.GetCueOnlyMode(4.0));
    EXPECT_TRUE(settings.GetAutoPlaybackOnRecord(4.0));
    // Looked up without create, so a result proves that the two getters above made the record by
    // merely reading it.
    UserSettingsC* four = settings.FindUserSettings(4.0, false);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->GetHighlightLevel(), 100);
    EXPECT_EQ(four->GetPlusStep(), 10);
    EXPECT_EQ(four->GetMinusStep(), 10);
    EXPECT_EQ(four->GetLevel(), 100);
    EXPECT_TRUE(four->GetRecordConfirm());
    EXPECT_TRUE(four->GetSystemBlocks());
    EXPECT_TRUE(four->GetDeleteConfirm());
    // The first default time starts at 0, the other four at 5000; all are flagged as default.
    ExpectAllSlots(four->GetFirstDefaultTime(), 0, true);
    ExpectAllSlots(four->GetGoToCueTime(), 5000, true);
    ExpectAllSlots(four->GetSneakTime(), 5000, true);
    ExpectAllSlots(four->GetFourthDefaultTime(), 5000, true);
    ExpectAllSlots(four->GetFifthDefaultTime(), 5000, true);

    // The setter reports by its result whether a record could be used: false for a negative
    // number, true for 104, whose flag lands in record 4 held above.
    EXPECT_FALSE(settings.SetCueOnlyMode(-2.0, true));
    EXPECT_TRUE(settings.SetCueOnlyMode(104.0, true));
    EXPECT_TRUE(four->GetCueOnlyMode());
}

TEST(SystemSettings, EveryChangeReachesObserversAsOneChangeOfTheWhole)
{
    CountingOwner owner;
    SystemSettingsC settings;
    settings.SetOwner(&owner, false);
    RecordingObserver observer;
    settings.AddObserver(&observer);

    settings.SetNumberOfChannels(5000); // unchanged
    settings.SetAutoMark(false);
    settings.SetCueOnlyMode(2.0, false); // the record is made, its flag unchanged
    // Making record 2 is itself a change. The owner's keys are cleared and the pending change is
    // dispatched before the observer's calls are cleared; clearing the calls first would leave
    // that dispatch in the count below.
    owner.keys.clear();
    settings.DispatchChanges();
    observer.calls.clear();

    // The same three calls as above, now with record 2 in place, must reach neither the owner nor
    // the observer.
    settings.SetNumberOfChannels(5000);
    settings.SetAutoMark(false);
    settings.SetCueOnlyMode(2.0, false);
    EXPECT_TRUE(owner.keys.empty());
    settings.DispatchChanges();
    EXPECT_TRUE(observer.calls.empty());

    struct Case {
        const char* what;
        void (*change)(SystemSettingsC&);
    };
    // One case for each way a change can arise: a plain value, a timing held by the settings, a
    // user record, a timing inside a user record, and a list entry. Each differs from the state
    // reached so far; the two user cases build on record 2 made above, so they test the change
    // itself and not the making of the record.
    const Case cases[] = {
        {"show-wide value", [](SystemSettingsC& s) { s.SetNumberOfChannels(512); }},
        {"default cue time", [](SystemSettingsC& s) { s.GetDefaultCueTime().SetSlot(100, 0, 1, false); }},
        {"user flag", [](SystemSettingsC& s) { s.SetCueOnlyMode(2.0, true); }},
        {"user timing", [](SystemSettingsC& s) { s.FindUserSettings(2.0, true)->GetSneakTime().SetSlot(1, 0, 0, false); }},
        {"receive ids", [](SystemSettingsC& s) { s.GetMscReceiveIds().FindOrCreate(9.0, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.keys.clear();
        observer.calls.clear();
        // Made twice so that the dispatch has to give one call however often the change was asked
        // for. The second run finds the value already set, or id 9 already there.
        c.change(settings);
        c.change(settings);
        EXPECT_FALSE(owner.keys.empty()); // passed up at once
        EXPECT_TRUE(observer.calls.empty()); // observers wait for the dispatch
        settings.DispatchChanges();
        // Fatal on a wrong count, because the next lines read calls[0].
        ASSERT_EQ(observer.calls.size(), 1u);
        EXPECT_EQ(observer.calls[0].number, -1.0);
        EXPECT_EQ(observer.calls[0].changeCode, 20);
    }
    settings.RemoveObserver(&observer);
    settings.SetOwner(nullptr, false);
}

// CopyValues takes over the settings but leaves the receiver's user integer as it was: the source
// has 11, the copy keeps its 99.
TEST(SystemSettings, CopyingAUserRecordKeepsItsUserInteger)
{
    UserSettingsC source;
    source.SetHighlightLevel(20);
    source.SetLevel(30);
    source.SetCueOnlyMode(true);
    source.SetDeleteConfirm(false);
    source.SetUserInteger(11);
    source.GetGoToCueTime().SetSlot(700, 0, 0, false);

    CountingOwner owner;
    UserSettingsC copy;
    copy.SetUserInteger(99);
    // The owner is attached after the user integer is set, so the single key counted below comes
    // from CopyValues alone, although several values and a timing change.
    copy.SetOwner(&owner, false);
    copy.CopyValues(source);
    EXPECT_EQ(owner.keys.size(), 1u);
    EXPECT_EQ(copy.GetUserInteger(), 99);
    EXPECT_EQ(copy.GetHighlightLevel(), 20);
    EXPECT_EQ(copy.GetLevel(), 30);
    EXPECT_TRUE(copy.GetCueOnlyMode());
    EXPECT_FALSE(copy.GetDeleteConfirm());
    ExpectAllSlots(copy.GetGoToCueTime(), 700, false);
    copy.SetOwner(nullptr, false);

    // The list's copy is the record's copy.
    UserSettingsListC list;
    list.FindOrCreate(1.0, true)->SetPlusStep(2);
    list.FindOrCreate(1.0, false)->SetUserInteger(5);
    // Record 1 has the user integer 5. The new record 6 gets the plus step 2 but keeps the 0 it
    // was made with.
    UserSettingsC* copied = list.CopyOrMove(1.0, 6.0, false);
    EXPECT_EQ(copied->GetPlusStep(), 2);
    EXPECT_EQ(copied->GetUserInteger(), 0);
}

// The loading object starts from the defaults and Change moves the values away from them, so a
// value that was not stored or not read shows up as its default.
TEST(SystemSettings, SettingsRoundTripThroughFileAndMemory)
{
    LogRoot root;
    for (Mode mode : {Mode::File, Mode::Memory}) {
        SCOPED_TRACE(ModeName(mode));
        SystemSettingsC source;
        Change(source);
        // Set to 8 so that the 0 found after loading proves the user integer stays out of the
        // archive.
        source.FindUserSettings(3.0, true)->SetUserInteger(8);
        SystemSettingsC loaded;
        RoundTripObject(mode, source, loaded);

        EXPECT_EQ(loaded.GetNumberOfChannels(), 1200);
        EXPECT_EQ(loaded.GetShowInteger(), 7);
        EXPECT_FALSE(loaded.GetShowFlag());
        EXPECT_TRUE(loaded.GetPartitionedControl());
        EXPECT_TRUE(loaded.GetAutoMark());
        EXPECT_TRUE(loaded.GetMscTransmitEnabled());
        EXPECT_TRUE(loaded.GetMscReceiveEnabled());
        EXPECT_FALSE(loaded.GetMidiTimeCode());
        EXPECT_FALSE(loaded.GetSmpteTimeCode());
        EXPECT_EQ(loaded.GetMscTransmitId(), 3);
        EXPECT_EQ(loaded.GetMscReceiveChannel(), 4);
        EXPECT_EQ(loaded.GetMscTransmitChannel(), 5);
        EXPECT_EQ(loaded.GetDimmerDoublingOffset(), 100);
        EXPECT_TRUE(loaded.GetAutoSave());
        EXPECT_EQ(loaded.GetAutoSaveTime(), 60000);
        EXPECT_TRUE(loaded.GetDefaultCueTime().HasOwnDownTime());
        EXPECT_EQ(loaded.GetDefaultCueTime().GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 2000);

        EXPECT_EQ(Numbers(loaded.GetUserSettings()), (std::vector<double>{0.0, 3.0}));
        EXPECT_TRUE(loaded.GetCueOnlyMode(0.0));
        // Create is false here, since otherwise a lost record would be replaced by a new one with
        // defaults.
        UserSettingsC* three = loaded.FindUserSettings(3.0, false);
        ASSERT_NE(three, nullptr);
        EXPECT_EQ(three->GetHighlightLevel(), 55);
        EXPECT_EQ(three->GetPlusStep(), 3);
        EXPECT_EQ(three->GetMinusStep(), 4);
        EXPECT_EQ(three->GetLevel(), 60);
        EXPECT_FALSE(three->GetRecordConfirm());
        EXPECT_FALSE(three->GetSystemBlocks());
        EXPECT_FALSE(three->GetDeleteConfirm());
        EXPECT_FALSE(three->GetAutoPlaybackOnRecord());
        EXPECT_EQ(three->GetUserInteger(), 0); // not stored
        ExpectAllSlots(three->GetSneakTime(), 1000, false);
        ExpectAllSlots(three->GetGoToCueTime(), 3000, false);
        ExpectAllSlots(three->GetFifthDefaultTime(), 9000, false);
        ExpectAllSlots(three->GetFirstDefaultTime(), 0, true);

        // The stored ids replace the default one.
        EXPECT_EQ(Numbers(loaded.GetMscReceiveIds()), (std::vector<double>{2.0, 5.0}));
        EXPECT_STREQ(loaded.GetMscReceiveIds().FindOrCreate(5.0, false)->GetLabel(), "five");
    }
    EXPECT_EQ(root.AssertLog(), "");
}

// Loading a header may extend a list's range but not shrink it, and the list keeps its own flags,
// change code and list number.
TEST(SystemSettings, StoredListHeadersOnlyWidenTheLists)
{
    // A header asking for auto-fill, copy-previous, another change code and
    // a narrow range (archive version 1 carries the header).
    UserSettingsListC hostile;
    hostile.SetAutoFill(true);
    hostile.SetCopyPrevious(true);
    hostile.SetChangeCode(3);
    hostile.SetListNumber(8.0);
    hostile.SetFirstNumber(-50.0);
    hostile.SetHighestNumber(6.0);
    hostile.FindOrCreate(5.0, true, nullptr, true);

    UserSettingsListC loaded;
    // The trailing 1 is the archive version. SerializeFull writes the list, and the plain
    // Serialize reads it back.
    RoundTrip(
        Mode::Memory, [&](TambFile& archive) { hostile.SerializeFull(archive); },
        [&](TambFile& archive) { loaded.Serialize(archive); }, 1);
    EXPECT_EQ(Numbers(loaded), (std::vector<double>{5.0}));
    EXPECT_FALSE(loaded.IsAutoFill());
    EXPECT_FALSE(loaded.IsCopyPrevious());
    EXPECT_EQ(loaded.GetChangeCode(), UserSettingsListC::CHANGE_CODE);
    EXPECT_EQ(loaded.GetListNumber(), -1.0);
    // The stored first number -50 lies below the list's own 0 and is taken, as it widens the
    // range. The stored highest number 6 lies below the list's own limit and is ignored.
    EXPECT_EQ(loaded.GetFirstNumberLimit(), -50.0);
    EXPECT_EQ(loaded.GetHighestNumberLimit(), 99999900.0);
    // 40 is above the stored limit of 6, so it is accepted only because that limit was not taken
    // over.
    EXPECT_NE(loaded.FindOrCreate(40.0, true), nullptr);
    EXPECT_EQ(loaded.Count(), 2u); // no fill from -50

    // The same for the receive ids, with both stored limits narrower: 3 does not raise the own
    // first number 1, and 4 does not keep 100 out.
    SelectionListC ids;
    SelectionListC hostileIds;
    hostileIds.SetAutoFill(true);
    hostileIds.SetFirstNumber(3.0);
    hostileIds.SetHighestNumber(4.0);
    hostileIds.FindOrCreate(3.0, true, nullptr, true);
    RoundTrip(
        Mode::Memory, [&](TambFile& archive) { hostileIds.SerializeFull(archive); },
        [&](TambFile& archive) { ids.Serialize(archive); }, 1);
    EXPECT_FALSE(ids.IsAutoFill());
    EXPECT_EQ(ids.GetFirstNumberLimit(), 1.0);
    EXPECT_NE(ids.FindOrCreate(100.0, true), nullptr);
}

// Loads the archive cut short at every second byte count, from nothing at all up to just below the
// full length, each time into new settings.
TEST(SystemSettings, DamagedSettingsLoadWithoutHarm)
{
    LogRoot root;
    SystemSettingsC source;
    Change(source);
    const std::string bytes = MemoryBytes([&](TambFile& archive) { source.Serialize(archive); });
    for (size_t cut = 0; cut < bytes.size(); cut += 2) {
        SystemSettingsC loaded;
        LoadMemory(bytes.substr(0, cut), [&](TambFile& archive) { loaded.Serialize(archive); });
        // Wherever the data ends, there must still be a receive id, and user 1, who has no record
        // in the source, must still be able to get one.
        EXPECT_FALSE(loaded.GetMscReceiveIds().IsEmpty()) << cut;
        EXPECT_NE(loaded.FindUserSettings(1.0, true), nullptr) << cut;
    }
}

/*
 * Runs the storage against real working files and checks what its journal and data file hold, when
 * changes get there and what a restart rebuilds from them. A test changes objects of the show,
 * which become pending reports; ProcessNotifications then writes them once they have been quiet
 * long enough, have waited up to the cap, belong to an open command step or are forced. Its result
 * is true while something is still pending. Time comes from a replaceable clock, so waiting is
 * simulated by advancing it. Most replay checks compare an image of the show taken before Restart
 * with one taken after it.
 */
#include "StorageTestSupport.h"

#include "Common/MessageLog.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/StorageGeneration.h"
#include "Platform/DurableFile.h"
#include "Platform/FileSystem.h"
#include "Platform/RecordingFileSystemC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <thread>
#include <tuple>

namespace {

using namespace StorageTest;

// A clock that moves one millisecond each time it is read.
class TickingClockC : public Platform::IClockC {
public:
    // Reading the clock is what makes time pass: the first reading gives 5001, the next 5002. A
    // time slice therefore ends after a fixed number of readings, however fast the machine is.
    std::uint32_t Milliseconds() override { return m_now += 1; }
    void Sleep(std::uint32_t ms) override { m_now += ms; }
    void Advance(std::uint32_t ms) { m_now += ms; }

private:
    std::uint32_t m_now = 5000;
};

// Presets hold levels (groups hold channels only).
void SetPresetLevel(ShowUnderTestC& root, double preset, int channel, double level)
{
    // The true arguments create what is missing, so a second call with the same preset and channel
    // changes the level in place.
    root.presets.FindOrCreate(preset, true)->GetLevels().FindEntry(channel, 1, true)->SetLevel(level);
}

void AddGroupChannel(ShowUnderTestC& root, double group, int channel)
{
    root.groups.FindOrCreate(group, true)->GetChannels().FindEntry(channel, 1, true);
}

// A show with something of every kind the storage journals.
void BuildShow(ShowUnderTestC& root, StorageContextFakeC& context)
{
    // Both lists get the same cue numbers, so a replay that mixed up the lists would show in the
    // image.
    for (double cueList : {1.0, 2.0}) {
        CueListC* list = root.cueLists.FindOrCreate(cueList, true);
        list->SetLabel(cueList == 1.0 ? "Main" : "Side");
        // Each cue uses a channel and level of its own: cue 10000 sets channel 2 to 25, 15000
        // channel 3 to 37.5 and 20000 channel 4 to 50.
        for (double cue : {10000.0, 15000.0, 20000.0})
            list->FindTarget(cue, true, -1.0)->GetLevels().FindEntry(static_cast<int>(cue / 5000), 1, true)->SetLevel(
                cue / 400.0);
        // The index is rebuilt after the loop, when all three cues of the list exist.
        list->RebuildTrackIndex(nullptr, -1.0);
    }
    for (double group : {10000.0, 20000.0, 70000.0})
        AddGroupChannel(root, group, static_cast<int>(group / 10000));
    root.groups.FindOrCreate(20000.0, false)->SetLabel("Front wash");
    SubMasterC* sub = root.submasters.FindOrCreate(3.0, true);
    sub->SetUpTime(25);
    sub->GetLevels().FindEntry(4, 1, true)->SetLevel(40.0);
    root.presets.FindOrCreate(50000.0, true)->GetLevels().FindEntry(9, 2, true)->SetLevel(12.5);
    root.palettes.FindPalette(1.0, 10000.0, true)->GetLevels().FindEntry(5, 7, true)->SetLevel(33.0);
    root.palettes.FindPalette(3.0, 40000.0, true)->SetLabel("Blue");
    root.macros.AddText(2.0, "Go", false);
    root.effects.FindOrCreate(20000.0, true)->SetCycles(3);
    root.curves.FindOrCreate(120000.0, true)->SetLabel("Soft");
    root.snapshots.FindOrCreate(4.0, true)->SetLabel("Look");
    root.showControl.FindOrCreate(2.0, true)->SetLabel("Timecode");
    root.settings.SetNumberOfChannels(1200);
    root.pages.SetFader(2, 3, "Sub", "7");
    // A failing ASSERT leaves this helper only; the calling test goes on with an incomplete show.
    ASSERT_TRUE(root.PatchChannel(101, 101));
    ASSERT_TRUE(root.PatchChannel(102, 102));
    root.information.SetShowName("Hamlet");
    // Parked and manual levels belong to the context and not to the root, so a comparison of shows
    // has to cover both.
    context.runtime.parked.FindEntry(12, 1, true)->SetLevel(55.0);
    context.runtime.manual.FindEntry(13, 1, true)->SetLevel(66.0);
}

TEST_F(StorageFixture, WorkingFilesStartWithTheirVersionsAndAGenerationMarker)
{
    Start();
    const std::string journal = TempVekRoot::ReadFile(Mapped(JournalName()));
    const std::string data = TempVekRoot::ReadFile(Mapped(DataName()));
    ASSERT_GE(journal.size(), 4u);
    ASSERT_GE(data.size(), 4u);
    // The length 4 is needed because the text contains zero bytes; without it the string would end
    // after the first byte.
    EXPECT_EQ(journal.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(data.substr(0, 4), std::string("\x05\x00\x00\x00", 4));
    // After the 4-byte version the journal is a row of 40-byte records, so the rest has to divide
    // evenly: two records make 84 bytes.
    EXPECT_EQ((journal.size() - 4) % 40, 0u);

    const std::vector<ShowLogEntry> records = ReadJournal(JournalName());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().origin, ShowLogEntry::ORIGIN_GENERATION);
    EXPECT_EQ(records.front().type, 0);
    // Offset 4 is the first byte behind the version word of the data file, where the mark read
    // below is expected.
    EXPECT_EQ(records.front().offset, 4);
    EXPECT_EQ(Storage().GetGeneration(), 1u);
    EXPECT_EQ(StorageGeneration::ReadDataMark(DataName()).generation, 1u);
    EXPECT_TRUE(Platform::FileExists(WorkingFileNames::BackupName(JournalName())));
}

TEST_F(StorageFixture, ChangesOfOnePassMakeOneRecordPerObjectTaggedWithTheirStep)
{
    Start();
    const std::size_t before = ObjectRecords(JournalName()).size();
    // Three changes to one preset before a single pass: they merge into one pending report, and
    // one record carries the final state.
    SetPresetLevel(*m_root, 10000.0, 1, 20.0);
    SetPresetLevel(*m_root, 10000.0, 1, 30.0);
    m_root->presets.FindOrCreate(10000.0, false)->SetLabel("twice");
    EXPECT_FALSE(Pass());

    const std::vector<ShowLogEntry> records = ObjectRecords(JournalName());
    ASSERT_EQ(records.size(), before + 1);
    const ShowLogEntry& record = records.back();
    EXPECT_EQ(record.type, OBJECT_TYPE_PRESET);
    EXPECT_EQ(record.number, 10000.0);
    EXPECT_EQ(record.origin, ShowLogEntry::ORIGIN_OBJECT);
    // Offset 4 is taken by the generation marker, so the state of an object has to lie behind it.
    EXPECT_GT(record.offset, 4);
    EXPECT_GT(record.size, 0);
    EXPECT_EQ(record.timeStamp, FixedTime());
    EXPECT_EQ(record.undoStep, CommandHistory::CurrentUndoStep());

    // A change without a command opened an automatic history record.
    ASSERT_EQ(m_history.Count(), 1u);
    EXPECT_STREQ(m_history.At(0)->GetSourceText(), "Vek");
    EXPECT_EQ(m_history.At(0)->GetKind(), CommandRecordC::KIND_AUTOMATIC);
    // The journal record and the history record have to name the same step, as this is what links
    // them.
    EXPECT_EQ(m_history.At(0)->HasStep(CommandRecordC::UNDO_STEP), record.undoStep);
    EXPECT_NE(std::string(m_history.At(0)->GetCommandText()).find("[Preset"), std::string::npos);
    EXPECT_FALSE(m_history.IsStepOpen()) << "closed once nothing was left";
}

TEST_F(StorageFixture, PassesAtRestLeaveAChangeAStepAndASizeCheckToTheNextPass)
{
    Start();
    // Several passes in a row bring the storage to rest. An ASSERT in the lambda leaves the
    // lambda, not the test.
    auto rest = [&] {
        for (int pass = 0; pass < 3; ++pass)
            ASSERT_FALSE(Pass());
    };
    rest();
    const std::size_t before = ObjectRecords(JournalName()).size();
    // A change after rest waits for its quiet second, then is journalled.
    SetPresetLevel(*m_root, 10000.0, 1, 20.0);
    Dispatch();
    // The clock has not moved since the report, so the change is still inside its quiet time and
    // the call answers that work is left.
    EXPECT_TRUE(Storage().ProcessNotifications(false, false, true));
    EXPECT_FALSE(Pass());
    EXPECT_EQ(ObjectRecords(JournalName()).size(), before + 1);

    // A command step opened at rest is closed by the next pass.
    rest();
    // Nothing is pending here, so the pass has to notice the open step by itself, without a change
    // to lead it there.
    m_history.SetStepOpen(true);
    EXPECT_FALSE(Pass());
    EXPECT_FALSE(m_history.IsStepOpen());

    // A write makes a size check due, which a pass within the quiet second
    // of the last change makes even with nothing pending.
    rest();
    // With a limit of one byte any written file is too large, so the next size check is bound to
    // raise the alert.
    Storage().SetSizeLimit(1);
    SetPresetLevel(*m_root, 10000.0, 1, 30.0);
    Dispatch();
    EXPECT_FALSE(Storage().ProcessNotifications(true, false, true)); // forced: journalled now
    EXPECT_EQ(Storage().PendingCount(), 0u);
    // The forced call left nothing pending, so the one entry found afterwards can only be the
    // alert queued by this call.
    Storage().ProcessNotifications(false, false, true);
    EXPECT_EQ(Storage().PendingCount(), 1u) << "the size alert was not queued";
}

TEST_F(StorageFixture, DeletedObjectIsJournalledWithoutState)
{
    Start();
    AddGroupChannel(*m_root, 30000.0, 3);
    Pass();
    // The group was journalled with its state by the pass before, so the journal now holds a
    // creation followed by a deletion.
    m_root->groups.DeleteRange(30000.0, -1.0);
    Pass();
    const std::vector<ShowLogEntry> records = ObjectRecords(JournalName());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().type, OBJECT_TYPE_GROUP);
    // The offset -1 and size 0 mark a record that points to no data.
    EXPECT_EQ(records.back().offset, -1);
    EXPECT_EQ(records.back().size, 0);

    // The replay meets the older record with the state first; the later deletion has to win.
    Restart();
    EXPECT_EQ(m_root->groups.FindOrCreate(30000.0, false), nullptr);
}

// The storage on a clock that ticks at each reading, with 40 changed
// presets pending.
class SliceFixture : public StorageFixture {
protected:
    void StartWith40Changes()
    {
        // The clock is set before Start, so the start-up already runs on it. The tests of this
        // fixture advance this clock and not the one of the base fixture.
        Storage().SetClock(&clock);
        Start();
        // Forty different preset numbers, 10000 to 400000, because reports on the same object
        // would merge into one.
        for (int i = 1; i <= 40; ++i)
            SetPresetLevel(*m_root, i * 10000.0, i, 10.0);
        Dispatch();
        ASSERT_EQ(Storage().PendingCount(), 40u);
    }

    TickingClockC clock;
};

TEST_F(SliceFixture, QuietSecondAndTimeSlicesWithoutSleeping)
{
    StartWith40Changes();

    // Within the quiet second nothing is journalled ...
    EXPECT_TRUE(Storage().ProcessNotifications(false, false, true));
    EXPECT_EQ(Storage().PendingCount(), 40u);
    // ... after it, one call journals for at most 5 ms of the clock.
    clock.Advance(ShowStorageC::QUIET_TIME_MS);
    EXPECT_TRUE(Storage().ProcessNotifications(false, false, true));
    // Each reading costs 1 ms, so a slice of 5 ms gets through a few presets: between 31 and 39
    // must be left, which shows both progress and an early stop.
    const std::size_t left = Storage().PendingCount();
    EXPECT_LT(left, 40u);
    EXPECT_GT(left, 30u);
    // An open command step does not wait for the quiet second.
    m_history.AddRecord(new CommandRecordC("Console", "Preset 1 Thru 40 Full", 0, 1), false);
    // Each call writes one slice and returns true while something is left, so the empty loop ends
    // when the last change is written.
    while (Storage().ProcessNotifications(false, false, true)) {
    }
    EXPECT_EQ(Storage().PendingCount(), 0u);
    // A forced call runs to completion.
    for (int i = 1; i <= 40; ++i)
        SetPresetLevel(*m_root, i * 10000.0, i, 20.0);
    Dispatch();
    // Forcing lifts both the quiet time and the slice limit: all 40 changes are written in this
    // one call.
    EXPECT_FALSE(Storage().ProcessNotifications(true, false, true));
}

TEST_F(StorageFixture, ReportsThatNeverFallQuietAreJournalledWithinTheCap)
{
    Start();
    const std::size_t recordsBefore = ObjectRecords(JournalName()).size();
    // A fader moved all the time: a report every half second.
    std::uint32_t waited = 0;
    // The level follows the time, 0.0, 5.0, 10.0 and so on, so every round is a real change. The
    // reports concern one preset, so the count stays at 1 throughout.
    for (; waited < ShowStorageC::MAX_DELAY_MS; waited += 500) {
        SetPresetLevel(*m_root, 10000.0, 1, waited / 100.0);
        Dispatch();
        Storage().ProcessNotifications(false, false, true);
        ASSERT_EQ(Storage().PendingCount(), 1u) << "journalled before the cap, after " << waited << " ms";
        m_clock.Advance(500);
    }
    // This report comes right before the call, so the quiet time cannot be what releases it; the
    // age of the first report is.
    SetPresetLevel(*m_root, 10000.0, 1, 77.0);
    Dispatch();
    EXPECT_FALSE(Storage().ProcessNotifications(false, false, true));
    // All the reports since the start end in a single record.
    EXPECT_EQ(ObjectRecords(JournalName()).size(), recordsBefore + 1);
    // The next change waits for its quiet second again.
    SetPresetLevel(*m_root, 10000.0, 1, 78.0);
    Dispatch();
    // Writing the change also ended its age: the new report starts at zero and is held back again.
    EXPECT_TRUE(Storage().ProcessNotifications(false, false, true));
}

// The changes a slice leaves pending keep their age: a fader that keeps
// reporting does not hold them back for another whole cap.
TEST_F(SliceFixture, ChangesLeftBySlicesPastTheCapAreNotHeldBackByNewReports)
{
    StartWith40Changes();
    clock.Advance(ShowStorageC::MAX_DELAY_MS);
    // One is added for the extra preset reported in the first round: 40 + 1 = 41 are pending, and
    // the slice has to bring them below 41.
    std::size_t left = Storage().PendingCount() + 1;
    for (int slice = 0; slice < 3; ++slice) {
        // If this preset was written by an earlier slice, the report adds it again, so a slice has
        // to write at least two changes for the count to fall.
        SetPresetLevel(*m_root, 900000.0, 1, slice); // just before each call: never a quiet second
        Dispatch();
        // (Without undo steps: an open step would not wait at all.)
        EXPECT_TRUE(Storage().ProcessNotifications(false, true, true));
        const std::size_t pending = Storage().PendingCount();
        EXPECT_LT(pending, left) << "slice " << slice;
        left = pending;
    }
}

// Collects what the message log hands its subscribers.
class LogLinesC : public MessageLog::MessageLogSubscriber {
public:
    // Keeps severity, source and text and drops the other arguments, so the expected lines can be
    // written out in full.
    void OnLogMessage(const char*, const char* severity, const char*, const char* source, const char*,
                      const char* text) override
    {
        lines.push_back(std::string(severity) + " " + source + ": " + text);
    }
    std::vector<std::string> lines;
};

TEST_F(StorageFixture, FullDiskIsShownToTheOperatorUntilChangesAreSavedAgain)
{
    MessageLog log;
    ASSERT_TRUE(log.Open("D:\\log.txt", MessageLog::DEFAULT_MAX_BYTES, 1, false));
    LogLinesC lines;
    log.Subscribe(&lines);
    // The log is attached before Start, so the storage has it from the beginning.
    m_root->SetMessageLog(&log);
    Start();
    // Declared outside the block, so that it outlives the scope object which puts it in place of
    // the normal file system.
    Platform::RecordingFileSystemC disk;
    {
        Platform::ScopedFileSystemC full(disk);
        disk.FailEvery(Platform::FileOperationC::Kind::WRITE, "", ENOSPC);
        // Three failing passes, each with a new level, so that the log can show that the failure
        // is reported once and not for each attempt.
        for (int attempt = 0; attempt < 3; ++attempt) {
            SetPresetLevel(*m_root, 10000.0, 1, 10.0 + attempt);
            EXPECT_TRUE(Pass()) << "the change stays pending";
        }
        EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::JOURNAL_FAILED);
        EXPECT_EQ(Storage().GetStatus().error, ENOSPC);
        EXPECT_EQ(Storage().GetStatus().text, "changes are not being saved: disk full");
        disk.ClearFailures();
        // No new change is made here: the pass writes the one that stayed pending through the
        // failures.
        EXPECT_FALSE(Pass());
    }
    EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::OK);
    // The lines are handed out before they are compared; the subscriber is checked after this
    // call.
    log.DispatchMessages();
    // One line when it starts failing, one when it works again.
    EXPECT_EQ(lines.lines, (std::vector<std::string> {"ERR Storage: changes are not being saved: disk full",
                                                      "INF Storage: changes are being saved again"}));
    // The subscriber and the log are locals, while the root belongs to the fixture and lives on.
    // Both links are cut before the locals go.
    log.Unsubscribe(&lines);
    m_root->SetMessageLog(nullptr);
}

TEST_F(StorageFixture, WithoutHardLinksTheBackupPairIsACopy)
{
    Start();
    SetPresetLevel(*m_root, 10000.0, 1, 10.0);
    Pass();
    // Read before the compaction, because the backup pair has to match the files as they are now,
    // byte for byte.
    const std::string journal = TempVekRoot::ReadFile(Mapped(JournalName()));
    const std::string data = TempVekRoot::ReadFile(Mapped(DataName()));
    Platform::RecordingFileSystemC fat;
    {
        Platform::ScopedFileSystemC scope(fat);
        // EPERM is what link() reports on a file system that has no hard links.
        fat.FailEvery(Platform::FileOperationC::Kind::LINK, "", EPERM);
        ASSERT_TRUE(Storage().CompressFiles(false));
    }
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped(WorkingFileNames::BackupName(JournalName()))), journal);
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped(WorkingFileNames::BackupName(DataName()))), data);
    EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::OK);
}

TEST_F(StorageFixture, SuspendedStorageLosesReports)
{
    Start();
    Storage().Suspend();
    SetPresetLevel(*m_root, 10000.0, 1, 20.0);
    Dispatch();
    // This check is the one that proves the loss. The later count of 1 could not, since a second
    // report on the same preset would merge with a kept one.
    EXPECT_EQ(Storage().PendingCount(), 0u);
    Storage().Resume();
    SetPresetLevel(*m_root, 10000.0, 1, 30.0);
    Dispatch();
    EXPECT_EQ(Storage().PendingCount(), 1u);
}

TEST_F(StorageFixture, ReplayIntoAnEmptyRootEqualsTheShowBuiltThroughTheApi)
{
    Start();
    BuildShow(*m_root, *m_context);
    Pass();
    // Later edits and deletions, each in a pass of its own.
    SetPresetLevel(*m_root, 10000.0, 1, 11.0);
    m_root->presets.FindOrCreate(50000.0, false)->SetLabel("Preset 5");
    Pass();
    m_root->groups.DeleteRange(70000.0, -1.0);
    m_root->cueLists.FindOrCreate(2.0, false)->DeleteRange(15000.0, -1.0);
    m_context->runtime.parked.FindEntry(14, 1, true)->SetLevel(1.0);
    Pass();
    // Taken before Restart, because the comparison needs the show as it was built through the API
    // and edited.
    const ShowImage original = Image();

    Restart();
    // Comparing with an empty list makes a failure print the differences themselves.
    EXPECT_EQ(Differences(original, Image()), std::vector<std::string>{});
    // The whole replay ends in one refresh and one call after loading, not one for each object.
    EXPECT_EQ(m_root->refreshes, 1);
    EXPECT_EQ(m_context->runtime.afterLoads, std::vector<bool>{true});

    // The compacted files replay to the same show once more.
    Restart();
    EXPECT_EQ(Differences(original, Image()), std::vector<std::string>{});
}

// A replay indexes each cue list once all its cues are loaded: the lists
// then track as the lists the record command built. The base target (cue 0)
// is journalled and replayed like a cue.
TEST_F(StorageFixture, ReplayedCueListsTrackAsTheRecordedOnes)
{
    Start();
    CueListC* main = m_root->cueLists.FindOrCreate(1.0, true);
    RecordInto(*main, CueListC::BASE_CUE, 9, 40.0);
    for (int channel = 1; channel <= 4; ++channel)
        RecordInto(*main, 10000.0, channel, 10.0 * channel);
    RecordInto(*main, 20000.0, 2, 30.0);
    RecordInto(*main, 30000.0, 5, 70.0);
    // Going to 0.0 is a recorded move like any other and has to survive the replay as one.
    RecordInto(*main, 40000.0, 1, 0.0);
    RecordInto(*main, 50000.0, 9, 80.0);
    main->FindTarget(60000.0, true, -1.0); // records nothing: everything tracks into it
    CueListC* side = m_root->cueLists.FindOrCreate(2.0, true);
    // The side list reuses cue numbers 10000 and 20000 of the main list, so cues indexed under the
    // wrong list would show.
    RecordInto(*side, 10000.0, 3, 55.0);
    RecordInto(*side, 20000.0, 3, 65.0);
    Pass();
    const TrackingImage mainRecorded = Tracking(*main);
    const TrackingImage sideRecorded = Tracking(*side);
    ASSERT_EQ(mainRecorded.moves.size(), 6u);
    // Channel 9 last moved in cue 50000, and cue 60000 records nothing, so finding it there proves
    // that the recorded image really contains tracked levels before it serves as the measure.
    ASSERT_EQ(mainRecorded.looks.count({60000.0, {9, 1}}), 1u);

    Restart();
    CueListC* mainReplayed = m_root->cueLists.FindOrCreate(1.0, false);
    CueListC* sideReplayed = m_root->cueLists.FindOrCreate(2.0, false);
    // Both lists are looked up without creating them, so a lost list gives null and stops the test
    // here.
    ASSERT_NE(mainReplayed, nullptr);
    ASSERT_NE(sideReplayed, nullptr);
    ExpectSameTracking(mainRecorded, Tracking(*mainReplayed));
    ExpectSameTracking(sideRecorded, Tracking(*sideReplayed));

    // The start-up compacted the files: they replay to the same lists.
    Restart();
    ExpectSameTracking(mainRecorded, Tracking(*m_root->cueLists.FindOrCreate(1.0, false)));
    ExpectSameTracking(sideRecorded, Tracking(*m_root->cueLists.FindOrCreate(2.0, false)));
}

TEST_F(StorageFixture, CompactionKeepsTheBackupPairAndASizeAlertCompacts)
{
    Start();
    BuildShow(*m_root, *m_context);
    Pass();
    // Five versions of the same preset leave outdated records in the journal, which gives the
    // compaction something to drop.
    for (int i = 0; i < 5; ++i) {
        SetPresetLevel(*m_root, 10000.0, 1, 10.0 + i);
        Pass();
    }
    const std::uint32_t generation = Storage().GetGeneration();
    const std::string dataBefore = TempVekRoot::ReadFile(Mapped(DataName()));

    // Over the limit: the size is checked while the next change waits for
    // its quiet second, and the pass after it compacts by a save.
    Storage().SetSizeLimit(64);
    SetPresetLevel(*m_root, 10000.0, 1, 99.0);
    Dispatch();
    // The clock stands still, so the change keeps waiting while the size check adds its alert: two
    // entries.
    Storage().ProcessNotifications(false, false, true);
    EXPECT_EQ(Storage().PendingCount(), 2u) << "the change and the size alert";
    // Read before the clock moves on. The level 99.0 is not in it yet, and the backup has to be
    // equal to it, so the save must run ahead of that change.
    const std::string journalAtSave = TempVekRoot::ReadFile(Mapped(JournalName()));
    m_clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
    Storage().ProcessNotifications(false, false, true);
    // The entry left over is the preset change, which waits for the next call.
    EXPECT_EQ(Storage().PendingCount(), 1u) << "the save ends the pass";

    EXPECT_EQ(Storage().GetGeneration(), generation + 1);
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped(WorkingFileNames::BackupName(JournalName()))), journalAtSave)
        << "the backup is the pair as it was before the save";
    EXPECT_GE(TempVekRoot::ReadFile(Mapped(WorkingFileNames::BackupName(DataName()))).size(), dataBefore.size());
    // The save builds its files under names of their own; neither may remain once they have become
    // the working files.
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::SAVE_JOURNAL)));
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::SAVE_DATA_FILE)));

    // The compacted journal holds each object once, without undo steps.
    std::map<std::tuple<int, double, int>, int> seen;
    for (const ShowLogEntry& record : ObjectRecords(JournalName())) {
        EXPECT_EQ(record.undoStep, 0);
        EXPECT_GE(record.offset, 0);
        // The counter starts at 0, so the first record of an object gives 1 and a second one would
        // give 2 and fail.
        EXPECT_EQ(++seen[std::make_tuple(record.type, record.number, record.secondKey)], 1) << record.type << " " << record.number;
    }
    // The normal limit is restored first, so that the forced call can write the waiting change and
    // finish with nothing left.
    Storage().SetSizeLimit(ShowStorageC::DEFAULT_SIZE_LIMIT);
    EXPECT_FALSE(Storage().ProcessNotifications(true, false, true));
    const ShowImage image = Image();
    Restart();
    EXPECT_EQ(Differences(image, Image()), std::vector<std::string>{});
}

TEST_F(StorageFixture, ClearStartsAnEmptyPairAndKeepsTheOldOneAsBackup)
{
    Start();
    SetPresetLevel(*m_root, 10000.0, 1, 20.0);
    Pass();
    const std::string journalBefore = TempVekRoot::ReadFile(Mapped(JournalName()));
    Storage().Clear();
    // The old journal has to be found unchanged in the backup, so the cleared show is still on
    // disk.
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped(WorkingFileNames::BackupName(JournalName()))), journalBefore);
    EXPECT_TRUE(ObjectRecords(JournalName()).empty());
    EXPECT_EQ(m_history.Count(), 0u);
    Restart();
    EXPECT_EQ(m_root->groups.Count(), 0u);
}

TEST_F(StorageFixture, MultiConsoleSaveCarriesThePreSavedStageData)
{
    Start();
    SetPresetLevel(*m_root, 10000.0, 1, 20.0);
    Pass();
    const std::string journal = ProgramFile(WorkingFileNames::MULTI_CONSOLE_JOURNAL);
    // Counts the stage records in the multi-console journal. It reads the file at each call, so it
    // shows the result of the latest save.
    auto stageRecords = [&] {
        int count = 0;
        for (const ShowLogEntry& record : ReadJournal(journal))
            count += record.type == OBJECT_TYPE_STAGE ? 1 : 0;
        return count;
    };

    // The first round passes false and no callback: the copy it leads to holds no stage record.
    EXPECT_TRUE(Storage().PreSave(nullptr, false));
    ASSERT_TRUE(Storage().Save(true));
    EXPECT_EQ(stageRecords(), 0);

    // Set after the first save, so the one stage record found later comes from the second round.
    m_context->runtime.stage.FindEntry(7, 1, true)->SetLevel(77.0);
    bool called = false;
    EXPECT_TRUE(Storage().PreSave([&] { called = true; }, true));
    EXPECT_TRUE(called);
    // The callback has run, yet the data file of the save does not exist at this point; the Save
    // that follows is what brings the stage data into the copy.
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::SAVE_DATA_FILE)));
    ASSERT_TRUE(Storage().Save(true));
    EXPECT_EQ(stageRecords(), 1);
    EXPECT_TRUE(Storage().AfterSave());

    // The copy loads into another show, stage data included.
    ShowUnderTestC other;
    // The second storage shares history and clock with the first but has a root and context of its
    // own, so what is found there can only come from the files.
    StorageContextFakeC otherContext;
    ShowStorageC loader;
    loader.SetCommandHistory(&m_history);
    loader.SetClock(&m_clock);
    loader.SetContext(&other, &otherContext);
    loader.LoadFrom(nullptr, journal, ProgramFile(WorkingFileNames::MULTI_CONSOLE_DATA_FILE), true);
    ASSERT_NE(other.presets.FindOrCreate(10000.0, false), nullptr);
    // Looked up without creating, as a created entry would hide that the stage data was not
    // loaded.
    const ParamLevelC* stageLevel = otherContext.runtime.stage.FindEntry(7, 1, false);
    ASSERT_NE(stageLevel, nullptr);
    EXPECT_EQ(stageLevel->GetStoredLevel(), 77.0);
}

} // namespace

namespace {

using namespace StorageTest;

// The save thread compacts while the GUI thread journals, and the fade
// thread reports run-time changes meanwhile: nothing journalled is lost.
TEST_F(StorageFixture, SaveThreadAndFadeThreadMeetTheJournalling)
{
    Start();
    std::atomic<bool> stop {false};
    // The threads use locals by reference, so both are joined before the test ends.
    std::thread saveThread([&] {
        for (int i = 0; i < 15 && !stop; ++i)
            Storage().Save(false);
    });
    std::thread fadeThread([&] {
        while (!stop) {
            // The report is made under the context lock, the same one the main loop takes for its
            // changes.
            ScopedTrackedLockC guard(&m_context->lock, "fade tick");
            Storage().OnDataChanged(-1.0, -1.0, 14);
        }
    });
    for (int pass = 0; pass < 40; ++pass) {
        {
            // The lock covers the changes and their dispatch and is released at the end of the
            // block, before the journalling call below.
            ScopedTrackedLockC guard(&m_context->lock, "ContextWrapperC processCommands");
            // The numbers repeat, so objects are rewritten while saves run: pass 8 sets preset
            // 20000, channel 3 to level 8, and parks channel 4 at 8.
            SetPresetLevel(*m_root, (1 + pass % 7) * 10000.0, 1 + pass % 3, pass);
            m_context->runtime.parked.FindEntry(1 + pass % 5, 1, true)->SetLevel(pass);
            Dispatch();
        }
        Storage().ProcessNotifications(true, false, true);
    }
    // Both threads are stopped and joined before the last forced call, so nothing can change
    // between that call and the image. A fatal assertion above this point would leave the test
    // with running threads and end the program.
    stop = true;
    saveThread.join();
    fadeThread.join();
    Storage().ProcessNotifications(true, false, true);
    const ShowImage image = Image();
    Restart();
    EXPECT_EQ(Differences(image, Image()), std::vector<std::string>{});
}

} // namespace

/*
 * Builds a small show, changes it after a command record and checks that undoing the command
 * brings the show back. Before makes the starting show and AfterSteps lists the changes; the
 * fixture runs a storage pass after each and keeps an image from both ends. Tests look up the
 * command's undo step in the history, hand it to Undo and compare images or cue tracking. Undo can
 * also return its two files packed as one block, which is applied to a second show here and
 * damaged in several ways to see it refused.
 */
#include "StorageTestSupport.h"

#include "Archive/Crc16.h"
#include "Archive/LzwDecoderC.h"
#include "Archive/LzwFormat.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "Platform/DurableFile.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PresetC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using namespace StorageTest;

// The true arguments create what is missing, so the same call changes an existing preset or makes
// a new one.
void SetPreset(ShowUnderTestC& root, double number, double level)
{
    root.presets.FindOrCreate(number, true)->GetLevels().FindEntry(1, 1, true)->SetLevel(level);
}

// The show before the command.
void Before(ShowUnderTestC& root, StorageContextFakeC& context)
{
    // Object numbers are 10000 times what the command line shows: "Preset 1 At 60" below goes with
    // number 10000.0.
    SetPreset(root, 10000.0, 10.0);
    root.groups.FindOrCreate(20000.0, true)->GetChannels().FindEntry(2, 1, true);
    root.cueLists.FindOrCreate(1.0, true)->FindTarget(10000.0, true, -1.0)->GetLevels().FindEntry(3, 1, true)->SetLevel(
        30.0);
    root.information.SetShowName("Before");
    context.runtime.parked.FindEntry(5, 1, true)->SetLevel(50.0);
}

// What the command and the changes after it do, one pass each.
std::vector<std::function<void(ShowUnderTestC&, StorageContextFakeC&)>> AfterSteps()
{
    // Each pass covers a different kind of change. Preset 10000 is set twice, to 60 and then 70,
    // so the undo has to go back past both to 10 and not stop at 60. Preset 30000 is new and has
    // to vanish, while the deleted group 20000 has to return with its channel.
    return {
        [](ShowUnderTestC& root, StorageContextFakeC&) { SetPreset(root, 10000.0, 60.0); },
        [](ShowUnderTestC& root, StorageContextFakeC&) { SetPreset(root, 10000.0, 70.0); },
        [](ShowUnderTestC& root, StorageContextFakeC&) { SetPreset(root, 30000.0, 5.0); },
        [](ShowUnderTestC& root, StorageContextFakeC&) { root.groups.DeleteRange(20000.0, -1.0); },
        [](ShowUnderTestC& root, StorageContextFakeC&) {
            // Needs the list and cue that Before made: with false nothing is created, and the
            // results are used at once.
            root.cueLists.FindOrCreate(1.0, false)->FindTarget(10000.0, false, -1.0)->GetLevels().FindEntry(3, 1, true)->SetLevel(
                99.0);
            // A new cue in a list that existed before: the undo must take out the cue but keep the
            // list.
            root.cueLists.FindOrCreate(1.0, false)->FindTarget(20000.0, true, -1.0);
        },
        [](ShowUnderTestC& root, StorageContextFakeC& context) {
            root.information.SetShowName("After");
            context.runtime.parked.Clear();
            context.runtime.parked.FindEntry(6, 1, true)->SetLevel(1.0);
        },
    };
}

class UndoFixture : public StorageFixture {
protected:
    // Builds the show, then runs the command: returns its undo step.
    std::int32_t RunCommand()
    {
        Start();
        Before(*m_root, *m_context);
        // The starting show gets its pass before the record is added, so making it does not count
        // as a change of the command.
        Pass();
        m_before = Image();
        m_history.AddRecord(new CommandRecordC("Console", "Preset 1 At 60", 0, 1), false);
        for (const auto& step : AfterSteps()) {
            step(*m_root, *m_context);
            Pass();
        }
        m_after = Image();
        return FirstStepOf("Preset 1 At 60");
    }

    // Searches from the oldest index and returns the undo step of the first record with this text.
    // The result is 0 if none matches, which is no valid step, so callers assert a step above 0
    // first.
    std::int32_t FirstStepOf(const char* command)
    {
        for (std::size_t i = 0; i < m_history.Count(); ++i) {
            const CommandRecordC* record = m_history.At(i);
            // The null check must come first, as a std::string cannot be built from a null
            // pointer.
            if (record->GetCommandText() != nullptr && std::string(record->GetCommandText()) == command)
                return record->HasStep(CommandRecordC::UNDO_STEP);
        }
        return 0;
    }

    // The state an undo has to reach; m_after is the state that must stay when there is nothing to
    // undo.
    ShowImage m_before;
    ShowImage m_after;
};

TEST_F(UndoFixture, UndoToAStepRestoresEveryObjectToItsStateBeforeIt)
{
    const std::int32_t step = RunCommand();
    ASSERT_GT(step, 0);
    // Without a real difference here, the empty difference lists below would prove nothing.
    // Comparing with an empty vector also makes a failure print which objects differ.
    ASSERT_NE(Differences(m_before, m_after), std::vector<std::string>{});

    EXPECT_EQ(Storage().Undo(step, false, 1), nullptr) << "no block without make-files";
    EXPECT_EQ(Differences(m_before, Image()), std::vector<std::string>{});
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::UNDO_JOURNAL)));

    // The restored objects are journalled at once (forced), without an
    // automatic history record, and a restart keeps the undone show.
    const std::size_t historyCount = m_history.Count();
    Pass();
    EXPECT_EQ(m_history.Count(), historyCount);
    // The comparison after the restart shows that the undone state was stored and not just held in
    // memory.
    Restart();
    EXPECT_EQ(Differences(m_before, Image()), std::vector<std::string>{});
}

// The undo reloads the cues the command changed (base targets included) and
// takes away the cue it made: the lists then track as before the command,
// and their indexes keep nothing of what only the undone changes moved.
TEST_F(UndoFixture, UndoneCueListTracksAsBeforeTheCommand)
{
    Start();
    CueListC* list = m_root->cueLists.FindOrCreate(1.0, true);
    // The arguments after the list are cue, channel and level. Channel 1 tracks at 50 from cue 1
    // until cue 3 takes it to 0; channel 2 drops from 50 to 20 in cue 2.
    RecordInto(*list, 10000.0, 1, 50.0);
    RecordInto(*list, 10000.0, 2, 50.0);
    RecordInto(*list, 20000.0, 2, 20.0);
    RecordInto(*list, 30000.0, 1, 0.0);
    CueListC* other = m_root->cueLists.FindOrCreate(2.0, true);
    // Cue 1 of this list records channel 5 alone, so channel 4 can get its 25 there from the base
    // target only.
    RecordInto(*other, CueListC::BASE_CUE, 4, 25.0);
    RecordInto(*other, 10000.0, 5, 10.0);
    Pass();
    const TrackingImage before = Tracking(*list);
    const TrackingImage otherBefore = Tracking(*other);
    ASSERT_EQ(otherBefore.looks.at({10000.0, {4, 1}}).first, 25.0) << "cue 1 starts from the base target";

    m_history.AddRecord(new CommandRecordC("Console", "Cue 2 Thru 4 Record", 0, 1), false);
    // Channel 2 in cue 2 goes from 20 to 75, channels 6, 7 and 8 are new to the list, and cue 4 is
    // a new cue. In the other list just the base target changes, which moves the tracked level of
    // channel 4 in its cues.
    RecordInto(*list, 20000.0, 2, 75.0);
    RecordInto(*list, 30000.0, 7, 60.0);
    RecordInto(*list, 40000.0, 8, 90.0);
    RecordInto(*list, CueListC::BASE_CUE, 6, 15.0);
    RecordInto(*other, CueListC::BASE_CUE, 4, 35.0);
    Pass();
    ASSERT_NE(Tracking(*list).channels, before.channels);
    const std::int32_t step = FirstStepOf("Cue 2 Thru 4 Record");
    ASSERT_GT(step, 0);

    EXPECT_EQ(Storage().Undo(step, false, 1), nullptr);
    // The undo must refill the same list object: the checks go on using the old pointer.
    ASSERT_EQ(m_root->cueLists.FindOrCreate(1.0, false), list);
    EXPECT_EQ(list->FindTarget(40000.0, false, -1.0), nullptr);
    ExpectSameTracking(before, Tracking(*list));
    EXPECT_EQ(list->GetBaseTarget().GetLevels().Count(), 0) << "a base target new in the command is emptied";
    ASSERT_EQ(m_root->cueLists.FindOrCreate(2.0, false), other);
    ExpectSameTracking(otherBefore, Tracking(*other));
}

TEST_F(UndoFixture, UndoWithNothingJournalledSinceChangesNothing)
{
    RunCommand();
    // A step after the current one has no changes yet, so no block comes back although true asks
    // for one.
    EXPECT_EQ(Storage().Undo(CommandHistory::CurrentUndoStep() + 1, true, 1), nullptr);
    EXPECT_EQ(Storage().Undo(0, true, 1), nullptr) << "step 0 names no command";
    EXPECT_EQ(Differences(m_after, Image()), std::vector<std::string>{});
}

TEST_F(UndoFixture, UndoBlockIsCrcSizesAndLzwAndAppliesOnAnotherConsole)
{
    const std::int32_t step = RunCommand();
    std::unique_ptr<UndoFilesBlockC> block = Storage().Undo(step, true, 1);
    ASSERT_NE(block, nullptr);
    ASSERT_GT(block->GetSize(), UndoFilesBlockC::HEADER_SIZE);
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::UNDO_JOURNAL))) << "no undo file outlasts the call";
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::UNDO_DATA_FILE)));

    // Header: CRC of the unpacked contents, reserved, the two sizes.
    const unsigned char* bytes = block->GetBlock();
    // Bytes 0-1 hold the CRC, 2-3 are reserved, 4-7 give the journal size and 8-11 the data size,
    // low byte first; the packed stream starts at byte 12.
    const auto journalSize = static_cast<std::int32_t>(LzwFormat::LoadLittle32(bytes + 4));
    const auto dataSize = static_cast<std::int32_t>(LzwFormat::LoadLittle32(bytes + 8));
    ASSERT_GT(journalSize, 4);
    ASSERT_GT(dataSize, 4);
    // After its first 4 bytes the journal consists of 40-byte units: two of them would make 84
    // bytes, and (84 - 4) % 40 is 0.
    EXPECT_EQ((journalSize - 4) % 40, 0);
    // The stream unpacks to the journal directly followed by the data file, so the data file
    // begins at offset journalSize.
    std::vector<std::uint8_t> contents(static_cast<std::size_t>(journalSize + dataSize));
    LzwDecoderC decoder;
    ASSERT_EQ(decoder.Decompress(contents.data(), contents.size(), bytes + 12, block->GetSize() - 12),
              static_cast<std::int64_t>(contents.size()));
    // One CRC covers both files, starting from 0. It is stored low byte first: bytes 0x34 0x12
    // would mean 0x1234.
    EXPECT_EQ(Crc16Update(contents.data(), contents.size(), 0), static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
    EXPECT_EQ(std::memcmp(contents.data(), "\x02\x00\x00\x00", 4), 0) << "the undo journal";
    EXPECT_EQ(std::memcmp(contents.data() + journalSize, "\x05\x00\x00\x00", 4), 0) << "the undo data file";

    // Another console with the same show applies the block.
    ShowUnderTestC other;
    StorageContextFakeC otherContext;
    Before(other, otherContext);
    // The changes run without a pass in between, so otherStorage has stored nothing itself before
    // it applies the files from the block.
    for (const auto& change : AfterSteps())
        change(other, otherContext);
    ShowStorageC otherStorage;
    otherStorage.SetCommandHistory(&m_history);
    otherStorage.SetContext(&other, &otherContext);
    // Unpacking puts the two files in the program folder, where ApplyUndoFiles picks them up, so
    // it has to come first. Applying them also removes the journal.
    ASSERT_TRUE(UnpackUndoFiles(block->GetBlock(), block->GetSize()));
    otherStorage.ApplyUndoFiles();
    EXPECT_EQ(Differences(m_before, TakeImage(other, otherContext)), std::vector<std::string>{});
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::UNDO_JOURNAL)));
}

TEST_F(UndoFixture, DamagedBlockWritesNoFiles)
{
    const std::int32_t step = RunCommand();
    std::unique_ptr<UndoFilesBlockC> block = Storage().Undo(step, true, 1);
    ASSERT_NE(block, nullptr);
    std::vector<unsigned char> bytes(block->GetBlock(), block->GetBlock() + block->GetSize());

    // Each case breaks one thing: a CRC bit, the journal size by one, the top byte of the data
    // size (0x80 sets the sign bit), the length of the stream, or the header, which ends one byte
    // short.
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    } cases[] = {
        {"crc", [](std::vector<unsigned char>& b) { b[0] ^= 0x01; }},
        {"journal size", [](std::vector<unsigned char>& b) { b[4] += 1; }},
        {"negative size", [](std::vector<unsigned char>& b) { b[11] = 0x80; }},
        {"cut stream", [](std::vector<unsigned char>& b) { b.resize(b.size() / 2); }},
        {"header only", [](std::vector<unsigned char>& b) { b.resize(UndoFilesBlockC::HEADER_SIZE - 1); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the damages from adding up, so a refusal has a single
        // cause.
        std::vector<unsigned char> damaged = bytes;
        c.damage(damaged);
        EXPECT_FALSE(UnpackUndoFiles(damaged.data(), static_cast<std::uint32_t>(damaged.size()))) << c.what;
        EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::UNDO_JOURNAL))) << c.what;
        EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::UNDO_DATA_FILE))) << c.what;
    }
    EXPECT_FALSE(UnpackUndoFiles(nullptr, 100));
    // The reserved bytes are ignored.
    bytes[2] = 0xAB;
    bytes[3] = 0xCD;
    // The block is whole apart from the reserved bytes, so its acceptance also shows that the
    // refusals above came from the damage.
    EXPECT_TRUE(UnpackUndoFiles(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

TEST(UndoFilesBlock, NeedsBothParts)
{
    const unsigned char some[] = {1, 2, 3};
    // One part is left out at a time. In the second line the pointer is valid and the size is 0,
    // which counts as missing too.
    EXPECT_FALSE(UndoFilesBlockC(nullptr, 0, some, 3).HasBlock());
    EXPECT_FALSE(UndoFilesBlockC(some, 3, some, 0).HasBlock());
    EXPECT_TRUE(UndoFilesBlockC(some, 3, some, 3).HasBlock());
    EXPECT_FALSE(WriteUndoFile(nullptr, 3, "D:\\x"));
    EXPECT_FALSE(WriteUndoFile(some, 0, "D:\\x"));
    EXPECT_FALSE(WriteUndoFile(some, 3, ""));
}

} // namespace

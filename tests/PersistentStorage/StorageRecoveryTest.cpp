// The working files as outside input after a crash: bad records, torn
// replacements, journals of other versions.

#include "StorageTestSupport.h"

#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/StorageGeneration.h"
#include "PersistentStorage/WorkingPairRecovery.h"
#include "Platform/DrivePath.h"
#include "Platform/DurableFile.h"
#include "Platform/FileSystem.h"
#include "Platform/RecordingFileSystemC.h"
#include "ShowDataObjects/Objects/PresetC.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include <sys/stat.h>

namespace {

using namespace StorageTest;

void SetPreset(ShowUnderTestC& root, double number, double level)
{
    root.presets.FindOrCreate(number, true)->GetLevels().FindEntry(1, 1, true)->SetLevel(level);
}

class RecoveryFixture : public StorageFixture {
protected:
    // A show journalled and the storage gone as in a crash (no shut-down).
    void JournalAShow()
    {
        Start();
        for (int i = 1; i <= 5; ++i)
            SetPreset(*m_root, i * 10000.0, i * 10.0);
        m_root->information.SetShowName("Recovered");
        Pass();
        SetPreset(*m_root, 20000.0, 99.0);
        Pass();
        m_show = Image();
        m_storage.reset();
    }

    void AppendRecords(const std::vector<ShowLogEntry>& records)
    {
        ShowLogFileC journal(JournalName());
        ASSERT_TRUE(journal.Open(TambFile::OPEN_APPEND));
        for (const ShowLogEntry& record : records)
            ASSERT_TRUE(journal.WriteEntry(record));
    }

    // Gives the journal a version this program does not know; its bytes.
    std::string MakeJournalOfUnknownVersion() const
    {
        std::string journal = Read(JournalName());
        journal[0] = 9;
        Write(JournalName(), journal);
        return journal;
    }

    // No second name can be made aside: links fail and there is no room for
    // a copy under an aside name.
    static void FailKeepingAside(Platform::RecordingFileSystemC& files)
    {
        files.FailEvery(Platform::FileOperationC::Kind::LINK, "", EPERM);
        files.FailEvery(Platform::FileOperationC::Kind::OPEN, ".log.", ENOSPC);
        files.FailEvery(Platform::FileOperationC::Kind::OPEN, ".dat.", ENOSPC);
    }

    std::string Read(const std::string& name) const { return TempVekRoot::ReadFile(Mapped(name)); }
    void Write(const std::string& name, const std::string& bytes) const { TempVekRoot::WriteFile(Mapped(name), bytes); }

    // Files of the program folder whose names start with the prefix.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Mapped(Platform::ProgramDirectory()))) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0)
                names.push_back(name);
        }
        return names;
    }

    ShowImage m_show;
};

TEST_F(RecoveryFixture, BadRecordsAreSkippedWithALogLineAndTheRestLoads)
{
    JournalAShow();
    const std::uint64_t dataSize = std::filesystem::file_size(Mapped(DataName()));
    auto record = [](double number, std::int32_t type, std::int32_t offset, std::int32_t size) {
        ShowLogEntry r;
        r.number = number;
        r.type = type;
        r.origin = ShowLogEntry::ORIGIN_OBJECT;
        r.offset = offset;
        r.size = size;
        return r;
    };
    AppendRecords({
        record(60000.0, 77, 4, 10),                                              // unknown type
        record(std::numeric_limits<double>::quiet_NaN(), OBJECT_TYPE_PRESET, 4, 10), // no number
        record(1.5, OBJECT_TYPE_PRESET, 4, 10),                                 // not a whole number
        record(60000.0, OBJECT_TYPE_PRESET, static_cast<std::int32_t>(dataSize) - 8, 100), // beyond the end
        record(60000.0, OBJECT_TYPE_PRESET, 2, 10),                             // in the version word
        record(60000.0, OBJECT_TYPE_PRESET, 100, -5),                           // negative size
        record(70000.0, OBJECT_TYPE_PRESET, 100, 50),                           // no object there
    });
    const std::string journal = Read(JournalName());
    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
    const std::string log = AssertLog();
    for (const char* reason : {"unknown object type", "not a whole 32-bit number", "beyond the end of the data file",
                               "offset inside the version word", "negative size", "no object at offset"})
        EXPECT_NE(log.find(reason), std::string::npos) << reason;
    // Records that no power cut leaves mean damage: the pair is not
    // compacted over, and the operator is told.
    EXPECT_EQ(Read(JournalName()).substr(0, journal.size()), journal);
    EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::LOAD_FAILED);
}

TEST_F(RecoveryFixture, DamagedNewestRecordOfAnObjectKeepsItsOlderState)
{
    JournalAShow();
    // The newest record of preset 2 points at bytes that hold no whole object
    // (the record reached the disk, its object did not).
    const std::vector<ShowLogEntry> records = ObjectRecords(JournalName());
    ShowLogEntry damaged = records.back();
    ASSERT_EQ(damaged.number, 20000.0);
    damaged.offset = records.front().offset + 1;
    AppendRecords({damaged});
    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
    EXPECT_NE(AssertLog().find("the older state is kept"), std::string::npos);
    EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::OK) << "what a power cut leaves is no damage";
    // The compaction after the load kept it too.
    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
}

TEST_F(RecoveryFixture, TornTailOfTheJournalIsIgnored)
{
    JournalAShow();
    Write(JournalName(), Read(JournalName()) + std::string(23, '\xEE'));
    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
    EXPECT_NE(AssertLog().find("a torn last record"), std::string::npos);
}

TEST_F(RecoveryFixture, ReplacementCutShortBetweenItsTwoRenamesIsFinished)
{
    JournalAShow();
    const std::string oldJournal = Read(JournalName());
    const std::uint32_t oldGeneration = StorageGeneration::ReadJournalMark(JournalName()).generation;
    // A compaction wrote the new pair, and the crash came after the data
    // file was renamed, before the journal was.
    Storage().Load();
    m_storage.reset();
    const std::string newJournal = Read(JournalName());
    ASSERT_EQ(StorageGeneration::ReadDataMark(DataName()).generation, oldGeneration + 1);
    Write(ProgramFile(WorkingFileNames::SAVE_JOURNAL), newJournal);
    Write(JournalName(), oldJournal);

    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
    EXPECT_NE(AssertLog().find("interrupted replacement"), std::string::npos);
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::SAVE_JOURNAL)));
}

TEST_F(RecoveryFixture, MismatchedPairFallsBackToTheBackupPair)
{
    JournalAShow();
    const std::string oldJournal = Read(JournalName());
    // A newer data file beside an old journal, and nothing to finish with:
    // the journal's offsets must not be read against it.
    Storage().Load();
    m_storage.reset();
    Write(JournalName(), oldJournal);
    ASSERT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::SAVE_JOURNAL)));

    // On media without hard links the backup pair is copied back.
    Platform::RecordingFileSystemC fat;
    {
        Platform::ScopedFileSystemC scope(fat);
        fat.FailEvery(Platform::FileOperationC::Kind::LINK, "", EPERM);
        Restart();
    }
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
    EXPECT_NE(AssertLog().find("recovered from the backup pair"), std::string::npos);
    EXPECT_EQ(FilesStartingWith("showlog.log.").size(), 1u) << "the torn journal is kept aside";
}

TEST_F(RecoveryFixture, LeftOverSavePairIsDiscarded)
{
    JournalAShow();
    Write(ProgramFile(WorkingFileNames::SAVE_JOURNAL), std::string("\x02\x00\x00\x00", 4) + std::string(40, '\x01'));
    Write(ProgramFile(WorkingFileNames::SAVE_DATA_FILE), std::string("\x05\x00\x00\x00", 4) + "partial");
    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
    EXPECT_FALSE(Platform::FileExists(ProgramFile(WorkingFileNames::SAVE_DATA_FILE)));
}

TEST_F(RecoveryFixture, JournalOfUnknownVersionIsMovedAside)
{
    JournalAShow();
    MakeJournalOfUnknownVersion();
    Restart();
    EXPECT_EQ(m_root->presets.Count(), 0u);
    EXPECT_EQ(FilesStartingWith("showlog.log.").size(), 1u);
    EXPECT_EQ(FilesStartingWith("showdat.dat.").size(), 1u);
    EXPECT_NE(AssertLog().find("unknown version 9"), std::string::npos);
    EXPECT_TRUE(ReadJournal(JournalName()).size() > 0);
}

// Where the pair cannot be kept aside (no links, no room for a copy) it is
// neither replayed, nor compacted over, nor written into. Nor may it become
// the backup pair of a compaction or a clear (the replacement after that
// would remove it): both refuse until it can be moved aside; then the show
// in memory replaces it and it is kept aside.
TEST_F(RecoveryFixture, PairThatCannotBeKeptAsideIsLeftAloneUntilItIsKeptAside)
{
    JournalAShow();
    const std::string journal = MakeJournalOfUnknownVersion();
    const std::string data = Read(DataName());
    auto pairStillThere = [&](const char* where) {
        EXPECT_TRUE(Read(JournalName()) == journal) << where;
        EXPECT_TRUE(Read(DataName()) == data) << where;
    };
    Platform::RecordingFileSystemC full;
    {
        Platform::ScopedFileSystemC scope(full);
        FailKeepingAside(full);
        Restart();
        SetPreset(*m_root, 70000.0, 70.0);
        Pass();
        EXPECT_EQ(m_root->presets.Count(), 1u);
        EXPECT_NE(Storage().GetStatus().state, ShowStorageC::State::OK);
        EXPECT_GT(Storage().PendingCount(), 0u);
        pairStillThere("after the start");
        EXPECT_TRUE(FilesStartingWith("showlog.log.").empty());
        EXPECT_NE(AssertLog().find("could not be kept aside"), std::string::npos);
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(Storage().CompressFiles(false));
            EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::COMPACTION_FAILED);
            EXPECT_NE(Storage().GetStatus().text.find("disk full"), std::string::npos);
            pairStillThere("after a compaction");
            Storage().Clear();
            EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::COMPACTION_FAILED);
            pairStillThere("after a clear");
            Pass();
            pairStillThere("after a pass");
        }
        EXPECT_GT(Storage().PendingCount(), 0u);
    }

    // Room again: the next compaction keeps the pair aside and replaces it
    // by the show in memory.
    const ShowImage show = Image();
    EXPECT_TRUE(Storage().CompressFiles(false));
    const auto journalAside = FilesStartingWith("showlog.log.");
    const auto dataAside = FilesStartingWith("showdat.dat.");
    ASSERT_EQ(journalAside.size(), 1u);
    ASSERT_EQ(dataAside.size(), 1u);
    EXPECT_TRUE(Read(WorkingFileNames::InProgramFolder(journalAside.front().c_str())) == journal);
    EXPECT_TRUE(Read(WorkingFileNames::InProgramFolder(dataAside.front().c_str())) == data);
    SetPreset(*m_root, 80000.0, 80.0);
    Pass();
    EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::OK);
    EXPECT_EQ(Storage().PendingCount(), 0u);
    const ShowImage after = Image();
    EXPECT_NE(Differences(show, after), std::vector<std::string>{});
    Restart();
    EXPECT_EQ(Differences(after, Image()), std::vector<std::string>{});
    EXPECT_NE(m_root->presets.FindOrCreate(70000.0, false), nullptr);
}

// A torn pair (an old journal beside a newer data file) that cannot be kept
// aside is neither replayed nor replaced by the backup pair: both stay as
// they are until a compaction with room keeps them all aside, and the kept
// backup still loads as the show it was.
TEST_F(RecoveryFixture, TornPairThatCannotBeKeptAsideIsHeldInPlaceWithItsBackup)
{
    JournalAShow();
    const std::string oldJournal = Read(JournalName());
    Storage().Load(); // a compaction: the old pair becomes the backup pair
    m_storage.reset();
    Write(JournalName(), oldJournal);
    const std::string data = Read(DataName());
    const std::string backupJournal = Read(WorkingFileNames::BackupName(JournalName()));
    const std::string backupData = Read(WorkingFileNames::BackupName(DataName()));
    auto filesStillThere = [&](const char* where) {
        EXPECT_TRUE(Read(JournalName()) == oldJournal) << where;
        EXPECT_TRUE(Read(DataName()) == data) << where;
        EXPECT_TRUE(Read(WorkingFileNames::BackupName(JournalName())) == backupJournal) << where;
        EXPECT_TRUE(Read(WorkingFileNames::BackupName(DataName())) == backupData) << where;
    };
    Platform::RecordingFileSystemC full;
    {
        Platform::ScopedFileSystemC scope(full);
        FailKeepingAside(full);
        Restart();
        EXPECT_EQ(m_root->presets.Count(), 0u);
        EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::LOAD_FAILED);
        EXPECT_NE(Storage().GetStatus().text.find("disk full"), std::string::npos);
        EXPECT_NE(AssertLog().find("did not match and could not be kept aside"), std::string::npos);
        filesStillThere("after the start");
        SetPreset(*m_root, 70000.0, 70.0);
        Pass();
        EXPECT_GT(Storage().PendingCount(), 0u);
        EXPECT_FALSE(Storage().CompressFiles(false));
        EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::COMPACTION_FAILED);
        Storage().Clear();
        Pass();
        filesStillThere("after a compaction, a clear and a pass");
        EXPECT_GT(Storage().PendingCount(), 0u);
    }

    const ShowImage show = Image();
    EXPECT_TRUE(Storage().CompressFiles(false));
    Pass();
    EXPECT_EQ(Storage().PendingCount(), 0u);
    const std::pair<const char*, const std::string*> kept[] = {
        {"showlog.log.", &oldJournal}, {"showdat.dat.", &data}, {"showlog.bak.", &backupJournal},
        {"showdat.bak.", &backupData}};
    std::vector<std::string> asideNames;
    for (const auto& [prefix, bytes] : kept) {
        const auto names = FilesStartingWith(prefix);
        ASSERT_EQ(names.size(), 1u) << prefix;
        EXPECT_TRUE(Read(WorkingFileNames::InProgramFolder(names.front().c_str())) == *bytes) << prefix;
        asideNames.push_back(WorkingFileNames::InProgramFolder(names.front().c_str()));
    }
    Restart();
    EXPECT_EQ(Differences(show, Image()), std::vector<std::string>{});

    // The backup kept aside is the show the torn pair's start would have used.
    m_storage.reset();
    Write(JournalName(), Read(asideNames[2]));
    Write(DataName(), Read(asideNames[3]));
    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
}

TEST_F(RecoveryFixture, VersionOneJournalIsReplayedAndRewritten)
{
    // An older pair: a version-1 journal (32-byte records) without a
    // generation marker, over a data file holding one preset.
    SetPreset(*m_root, 40000.0, 44.0);
    m_root->presets.FindOrCreate(40000.0, false)->SetLabel("old");
    m_show = Image();
    {
        DataFileC data(DataName());
        data.SetContext(m_root.get(), m_context.get());
        ASSERT_TRUE(data.Open(TambFile::OPEN_CREATE, false));
        ShowLogEntry preset;
        preset.type = OBJECT_TYPE_PRESET;
        preset.number = 40000.0;
        ASSERT_TRUE(data.ProcessEntry(preset));
    }
    std::string journal("\x01\x00\x00\x00", 4);
    std::string record(32, '\0');
    const double number = 40000.0;
    const std::int32_t fields[] = {-1, OBJECT_TYPE_PRESET, 1, 4};
    std::memcpy(record.data(), &number, 8);
    std::memcpy(record.data() + 8, fields, sizeof fields);
    Write(JournalName(), journal + record);

    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
    ShowLogFileC rewritten(JournalName());
    ASSERT_TRUE(rewritten.Open(TambFile::OPEN_READ));
    EXPECT_TRUE(rewritten.IsCurrentVersion());
}

// A journal that is no journal any more (gone, emptied, cut inside its
// version word) beside a data file with objects has lost what named them:
// the damaged files are kept aside byte for byte, the backup pair brings
// the show back, and the start says so; an undamaged start says nothing.
struct DamagedJournalC {
    const char* name;
    int keptBytes; // -1: the journal is gone
};

class DamagedJournalTest : public RecoveryFixture, public ::testing::WithParamInterface<DamagedJournalC> {};

TEST_P(DamagedJournalTest, IsRecoveredFromTheBackupPairAndSaid)
{
    JournalAShow();
    // The start's compaction makes the journalled pair the backup pair.
    Storage().Load();
    EXPECT_EQ(Storage().TakeStartNotice(), "");
    m_storage.reset();
    const std::string data = Read(DataName());
    if (GetParam().keptBytes < 0)
        std::filesystem::remove(Mapped(JournalName()));
    else
        Write(JournalName(), Read(JournalName()).substr(0, static_cast<std::size_t>(GetParam().keptBytes)));

    Restart();
    EXPECT_EQ(Differences(m_show, Image()), std::vector<std::string>{});
    const std::string notice = Storage().TakeStartNotice();
    EXPECT_NE(notice.find("recovered from the backup pair"), std::string::npos) << notice;
    EXPECT_EQ(Storage().TakeStartNotice(), "") << "said once";
    const std::vector<std::string> asides = FilesStartingWith("showdat.dat.");
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(Read(ProgramFile(asides[0].c_str())), data);
}

INSTANTIATE_TEST_SUITE_P(Journals, DamagedJournalTest,
                         ::testing::Values(DamagedJournalC {"gone", -1}, DamagedJournalC {"zero_bytes", 0},
                                           DamagedJournalC {"three_bytes", 3}),
                         [](const ::testing::TestParamInfo<DamagedJournalC>& info) { return info.param.name; });

// After a clear the data file holds only its marker: a journal lost beside
// it lost nothing, and the show before the clear (the backup pair) does not
// come back.
TEST_F(RecoveryFixture, LostJournalOfAClearedPairIsNoDamage)
{
    JournalAShow();
    Start();
    Storage().Clear();
    m_storage.reset();
    std::filesystem::remove(Mapped(JournalName()));
    Restart();
    EXPECT_EQ(m_root->presets.Count(), 0u);
    EXPECT_EQ(Storage().TakeStartNotice(), "");
    EXPECT_TRUE(FilesStartingWith("showdat.dat.").empty());
}

// Files the console cannot use as its pair are named before anything is
// opened; the pair is not touched.
TEST_F(RecoveryFixture, UnusableWorkingFilesAreNamed)
{
    JournalAShow();
    EXPECT_EQ(WorkingPairRecovery::CheckUsable(JournalName(), DataName()), "");
    const std::string journal = Read(JournalName());
    std::filesystem::rename(Mapped(DataName()), Mapped(DataName()) + ".moved");
    EXPECT_EQ(WorkingPairRecovery::CheckUsable(JournalName(), DataName()), "") << "a missing file is made";

    ASSERT_EQ(::mkfifo(Mapped(DataName()).c_str(), 0644), 0);
    EXPECT_EQ(WorkingPairRecovery::CheckUsable(JournalName(), DataName()), Mapped(DataName()) + ": not a regular file");
    std::filesystem::remove(Mapped(DataName()));
    std::filesystem::create_directory(Mapped(DataName()));
    EXPECT_EQ(WorkingPairRecovery::CheckUsable(JournalName(), DataName()), Mapped(DataName()) + ": not a regular file");
    EXPECT_EQ(Read(JournalName()), journal);

    const std::string folder = Mapped(Platform::ProgramDirectory()) + "/missing";
    const std::string problem =
        WorkingPairRecovery::CheckUsable(Platform::JoinWindowsPath(Platform::ProgramDirectory(), "missing\\showlog.log"),
                                         DataName());
    EXPECT_EQ(problem.rfind(folder + ": No such file or directory", 0), 0u) << problem;
}

} // namespace

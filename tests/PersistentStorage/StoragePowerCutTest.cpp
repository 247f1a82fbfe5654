// Power cuts at every point of a journal pass, a compaction, a save and an
// opened show file: the file calls are recorded, and for every prefix of them
// every state a power cut can leave is put on the disk and loaded. Also every
// failed write, sync, rename or link: the show stays whole, the changes stay
// pending, and the storage says what failed.

#include "StorageTestSupport.h"

#include "Platform/DrivePath.h"
#include "Platform/FileSystem.h"
#include "Platform/RecordingFileSystemC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "tests/Support/PowerCutModelC.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using namespace StorageTest;
using Platform::FileOperationC;

constexpr const char* kShow = "D:\\Shows\\Cut.zod";

void SetPreset(ShowUnderTestC& root, double number, double level)
{
    root.presets.FindOrCreate(number, true)->GetLevels().FindEntry(1, 1, true)->SetLevel(level);
}

// Each object of the loaded show is as it was before the operation or as it
// is after it (a pass journals its objects one by one).
void ExpectEachObjectBeforeOrAfter(const ShowImage& before, const ShowImage& after, const ShowImage& loaded,
                                   const std::string& where)
{
    std::set<std::string> names;
    for (const ShowImage* image : {&before, &after, &loaded}) {
        for (const auto& entry : *image)
            names.insert(entry.first);
    }
    auto value = [](const ShowImage& image, const std::string& name) {
        auto found = image.find(name);
        return found != image.end() ? found->second : std::string("(none)");
    };
    for (const std::string& name : names) {
        const std::string got = value(loaded, name);
        EXPECT_TRUE(got == value(before, name) || got == value(after, name)) << name << " " << where;
    }
}

void ExpectWholeShowBeforeOrAfter(const ShowImage& before, const ShowImage& after, const ShowImage& loaded,
                                  const std::string& where)
{
    EXPECT_TRUE(Differences(before, loaded).empty() || Differences(after, loaded).empty())
        << where << ": differs from before in " << Differences(before, loaded).size() << " and from after in "
        << Differences(after, loaded).size() << " objects";
}

// The loads that check each state need not wait for the disk.
class NoSyncFileSystemC : public Platform::PosixFileSystemC {
public:
    int Sync(int) override { return 0; }
    int SyncFolder(const std::string&) override { return 0; }
};

class PowerCutFixture : public StorageFixture {
protected:
    PowerCutFixture() { std::filesystem::create_directories(Mapped("D:\\Shows")); }

    std::vector<std::string> Folders() const
    {
        return {Mapped(Platform::ProgramDirectory()), Mapped("D:\\Shows")};
    }

    // The storage under test: the fixture's own, or (for the show file
    // operations) the show document's, set up as the console core does.
    ShowStorageC& Live() { return m_useDocument ? m_root->GetStorage() : Storage(); }
    void LivePass()
    {
        Dispatch();
        m_clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
        Live().ProcessNotifications(false, false, true);
    }
    void StartShow()
    {
        if (!m_useDocument) {
            Start();
            return;
        }
        ShowStorageC& storage = m_root->GetStorage();
        storage.SetClock(&m_clock);
        storage.SetTimeSource(&FixedTime);
        storage.SetCommandHistory(&m_history);
        m_root->SetContext(m_context.get(), true);
        Dispatch();
        m_root->ProcessStorage();
    }
    // Every working file closed, as in a power cut.
    void CloseFiles()
    {
        m_storage.reset();
        if (m_useDocument)
            m_root = std::make_unique<ShowUnderTestC>();
    }
    void RestartShow()
    {
        CloseFiles();
        m_root = std::make_unique<ShowUnderTestC>();
        m_context = std::make_unique<StorageContextFakeC>();
        StartShow();
    }

    // Journals show A (five presets and a name) and keeps its image.
    void StartWithShow()
    {
        StartShow();
        for (int i = 1; i <= 5; ++i)
            SetPreset(*m_root, i * 10000.0, i * 10.0);
        m_root->information.SetShowName("Before");
        LivePass();
        m_before = Image();
    }

    // Changes two presets and the name (reported, not yet journalled).
    void ChangeShow()
    {
        SetPreset(*m_root, 10000.0, 91.0);
        SetPreset(*m_root, 30000.0, 93.0);
        m_root->information.SetShowName("After");
        Dispatch();
    }

    // Runs the operation with its file calls recorded; then for every prefix
    // of them and every state a power cut there can leave, hands the state to
    // checkFiles (when given) and, unless a state with the same working files
    // was loaded before, restarts on it and hands the loaded show to check.
    // Returns the number of states loaded.
    using FilesCheck = std::function<void(const PowerCutModelC::DiskStateC&, const std::string&)>;
    std::size_t EveryPowerCut(const std::function<void()>& operation,
                              const std::function<void(const std::string&)>& check,
                              const FilesCheck& checkFiles = {})
    {
        const std::string programFolder = Mapped(Platform::ProgramDirectory());
        PowerCutModelC model(Folders());
        // The show file reader's temporary pair: start-up never reads it.
        model.IgnoreName("~osrdata.log");
        model.IgnoreName("~osrdata.dat");
        Platform::RecordingFileSystemC recorder;
        {
            Platform::ScopedFileSystemC scope(recorder);
            operation();
        }
        model.Follow(recorder.Operations());
        NoSyncFileSystemC noSync;
        Platform::ScopedFileSystemC checking(noSync);
        std::size_t states = 0;
        std::size_t seen = 0;
        std::set<std::size_t> loaded; // the working files loaded at earlier points, by hash
        for (std::size_t n = 0; n <= model.Count(); ++n) {
            std::size_t index = 0;
            for (const PowerCutModelC::DiskStateC& state : model.StatesAt(n)) {
                const std::string where = "cut after call " + std::to_string(n) + " of " + std::to_string(model.Count())
                    + ", state " + std::to_string(index++);
                ++seen;
                if (checkFiles)
                    checkFiles(state, where);
                // Start-up reads the program folder only (and of the files
                // kept aside there, only which names are taken).
                std::string key;
                for (const auto& [path, content] : state) {
                    if (Platform::FolderOf(path) != programFolder)
                        continue;
                    key += path + '\0';
                    if (!m_asideNamesOnly || !IsAsideName(path))
                        key += std::to_string(content.size()) + '\0' + content;
                }
                if (!loaded.insert(std::hash<std::string> {}(key)).second)
                    continue;
                CloseFiles();
                model.Materialise(state);
                RestartShow();
                check(where);
                ++states;
                if (HasFailure()) {
                    for (const auto& [path, content] : state)
                        std::printf("  %s: %zu bytes\n", path.c_str(), content.size());
                    for (std::size_t i = 0; i < n; ++i) {
                        const FileOperationC& op = model.Operations()[i];
                        std::printf("  call %zu: kind %d %s %s inode %llu offset %llu size %zu\n", i,
                                    static_cast<int>(op.kind), op.path.c_str(), op.target.c_str(),
                                    static_cast<unsigned long long>(op.inode),
                                    static_cast<unsigned long long>(op.offset), op.bytes.size());
                    }
                    return states;
                }
            }
        }
        std::printf("power cuts: %zu calls, %zu states, %zu loaded\n", model.Count(), seen, states);
        RecordProperty("calls", static_cast<int>(model.Count()));
        RecordProperty("states", static_cast<int>(seen));
        RecordProperty("loaded", static_cast<int>(states));
        return states;
    }

    // Every recorded call of the kinds that write (creating a file, writing,
    // syncing, renaming, linking) made to fail in turn with error: setup
    // brings the show before and its pending change, operation runs, then
    // check sees the storage right after the failure.
    void EveryFailure(int error, const std::function<void()>& setup, const std::function<void()>& operation,
                      const std::function<void(const std::string&, const FileOperationC&)>& check)
    {
        PowerCutModelC start(Folders());
        const PowerCutModelC::DiskStateC before = start.StatesAt(0).front();
        std::size_t failed = 0;
        for (std::size_t index = 0;; ++index) {
            CloseFiles();
            start.Materialise(before);
            RestartShow();
            setup();
            Platform::RecordingFileSystemC recorder;
            {
                Platform::ScopedFileSystemC scope(recorder);
                recorder.FailCall(index, error);
                operation();
            }
            const std::vector<FileOperationC> calls = recorder.Operations();
            if (index >= calls.size())
                break; // the run made fewer calls: every one has failed once
            const FileOperationC::Kind kind = calls[index].kind;
            if (kind == FileOperationC::Kind::UNLINK)
                continue; // removals clean up; a failed one loses nothing
            ++failed;
            check("call " + std::to_string(index) + " kind " + std::to_string(static_cast<int>(kind)) + " inode "
                      + std::to_string(calls[index].inode) + " offset " + std::to_string(calls[index].offset) + " ("
                      + calls[index].path + ")",
                  calls[index]);
            if (HasFailure())
                return;
        }
        std::printf("failed calls: %zu\n", failed);
        EXPECT_GT(failed, 3u);
    }

    // A file kept aside at start-up: a working file's name with a time stamp.
    static bool IsAsideName(const std::string& path)
    {
        const std::string name = std::filesystem::path(path).filename().string();
        return name.rfind(std::string(WorkingFileNames::JOURNAL) + ".", 0) == 0
            || name.rfind(std::string(WorkingFileNames::DATA_FILE) + ".", 0) == 0;
    }

    // States whose working files match one loaded before, and whose aside
    // files differ only in content, are not loaded again (each is still
    // handed to the files check).
    bool m_asideNamesOnly = false;
    bool m_useDocument = false;
    bool m_saved = false;
    ShowImage m_before;
    ShowImage m_after;
};

TEST_F(PowerCutFixture, JournalPassLeavesEachObjectBeforeOrAfter)
{
    StartWithShow();
    ChangeShow();
    const std::size_t states = EveryPowerCut(
        [this] {
            m_clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
            Storage().ProcessNotifications(false, false, true);
            m_after = Image();
        },
        [this](const std::string& where) { ExpectEachObjectBeforeOrAfter(m_before, m_after, Image(), where); });
    EXPECT_GT(states, 4u);
    EXPECT_FALSE(Differences(m_before, m_after).empty());
}

TEST_F(PowerCutFixture, CompactionLeavesTheShowBeforeOrAfter)
{
    StartWithShow();
    ChangeShow();
    EveryPowerCut(
        [this] {
            ASSERT_TRUE(Storage().CompressFiles(false));
            m_after = Image();
        },
        [this](const std::string& where) { ExpectWholeShowBeforeOrAfter(m_before, m_after, Image(), where); });
}

TEST_F(PowerCutFixture, SaveLeavesTheShowAndTheOldOrNewShowFile)
{
    m_useDocument = true;
    StartWithShow();
    ASSERT_TRUE(m_root->WriteShowFile(kShow, false, false, true));
    LivePass(); // the path
    const std::string oldFile = TempVekRoot::ReadFile(Mapped(kShow));
    ChangeShow();
    LivePass();
    const ShowImage show = Image();
    std::string newFile;
    EveryPowerCut(
        [&] {
            ASSERT_TRUE(m_root->WriteShowFile(kShow, false, false, true));
            newFile = TempVekRoot::ReadFile(Mapped(kShow));
        },
        [&](const std::string& where) { EXPECT_EQ(Differences(show, Image()), std::vector<std::string>{}) << where; },
        [&](const PowerCutModelC::DiskStateC& state, const std::string& where) {
            auto file = state.find(Mapped(kShow));
            ASSERT_NE(file, state.end()) << where;
            EXPECT_TRUE(file->second == oldFile || file->second == newFile) << where;
        });
    EXPECT_NE(oldFile, newFile);
}

TEST_F(PowerCutFixture, OpenedShowFileLeavesTheShowBeforeOrTheOpenedOne)
{
    m_useDocument = true;
    StartWithShow();
    ASSERT_TRUE(m_root->WriteShowFile(kShow, false, false, true));
    LivePass();
    const ShowImage opened = Image();
    ChangeShow();
    LivePass();
    m_before = Image();
    EveryPowerCut(
        [&] {
            ASSERT_EQ(m_root->OpenShowFile(kShow, m_context.get(), nullptr, false, true, 0), 0);
            Dispatch();
            ASSERT_EQ(Differences(opened, Image()), std::vector<std::string>{});
        },
        [&](const std::string& where) { ExpectWholeShowBeforeOrAfter(m_before, opened, Image(), where); });
}

// A pair torn apart (a journal whose data file is of another generation) is
// moved aside at start-up and the backup pair taken: a cut anywhere in that
// repair still starts with the backup's show, and the torn journal is kept.
TEST_F(PowerCutFixture, StartUpRepairOfATornPairLeavesTheBackupShow)
{
    StartWithShow();
    ASSERT_TRUE(Storage().CompressFiles(false)); // the backup pair holds show A
    ChangeShow();
    LivePass();
    const std::string tornJournal = TempVekRoot::ReadFile(Mapped(JournalName()));
    CloseFiles();
    TempVekRoot::WriteFile(Mapped(DataName()), TempVekRoot::ReadFile(Mapped(WorkingFileNames::BackupName(DataName()))));

    const std::size_t states = EveryPowerCut(
        [this] {
            RestartShow();
            ASSERT_EQ(Differences(m_before, Image()), std::vector<std::string>{});
        },
        [this](const std::string& where) {
            EXPECT_EQ(Differences(m_before, Image()), std::vector<std::string>{}) << where;
        },
        [&](const PowerCutModelC::DiskStateC& state, const std::string& where) {
            const bool kept = std::any_of(state.begin(), state.end(),
                                          [&](const auto& file) { return file.second == tornJournal; });
            EXPECT_TRUE(kept) << where << ": the torn journal is gone";
        });
    EXPECT_GT(states, 2u);
}

// A journal of a version this program does not know is moved aside with its
// data file at start-up: a cut anywhere in that move starts an empty show
// (the pair is neither read nor written into), and both files stay on the
// disk unchanged, under their own names or aside ones, and after the start
// that follows under aside ones.
TEST_F(PowerCutFixture, StartUpMoveOfAJournalOfUnknownVersionKeepsThePair)
{
    StartWithShow();
    CloseFiles();
    std::string journal = TempVekRoot::ReadFile(Mapped(JournalName()));
    journal[0] = 9;
    TempVekRoot::WriteFile(Mapped(JournalName()), journal);
    const std::string data = TempVekRoot::ReadFile(Mapped(DataName()));
    auto holdsThePair = [&](const std::vector<std::string>& contents) {
        auto holds = [&](const std::string& bytes) {
            return std::find(contents.begin(), contents.end(), bytes) != contents.end();
        };
        return holds(journal) && holds(data);
    };
    const std::string programFolder = Mapped(Platform::ProgramDirectory());
    m_asideNamesOnly = true;

    // The move without the compaction after the load (whose cuts the
    // compaction's own test covers); each start checked does both.
    const std::size_t states = EveryPowerCut(
        [this] {
            CloseFiles();
            m_root = std::make_unique<ShowUnderTestC>();
            m_context = std::make_unique<StorageContextFakeC>();
            Storage().Suspend();
            Storage().Load(false);
            Dispatch();
            Storage().Resume();
            ASSERT_EQ(m_root->presets.Count(), 0u);
        },
        [&](const std::string& where) {
            EXPECT_EQ(m_root->presets.Count(), 0u) << where;
            EXPECT_STREQ(m_root->information.GetShowName(), "") << where;
            // Kept under aside names: a backup name does not outlive the
            // next compaction.
            std::vector<std::string> contents;
            for (const auto& entry : std::filesystem::directory_iterator(programFolder)) {
                if (IsAsideName(entry.path().string()))
                    contents.push_back(TempVekRoot::ReadFile(entry.path().string()));
            }
            EXPECT_TRUE(holdsThePair(contents)) << where << ": the pair is not kept aside after the start";
            EXPECT_NE(TempVekRoot::ReadFile(Mapped(JournalName())), journal) << where;
        },
        [&](const PowerCutModelC::DiskStateC& state, const std::string& where) {
            std::vector<std::string> contents;
            for (const auto& [path, content] : state)
                contents.push_back(content);
            EXPECT_TRUE(holdsThePair(contents)) << where << ": the pair is not kept";
        });
    EXPECT_GT(states, 2u);
}

// ---- failed calls --------------------------------------------------------------------------------

struct FailureCaseC {
    const char* name;
    int error;
    const char* text; // what the operator reads
};

class FailedCallFixture : public PowerCutFixture, public ::testing::WithParamInterface<FailureCaseC> {};

TEST_P(FailedCallFixture, FailedJournalPassKeepsTheChangesPendingAndSaysSo)
{
    StartWithShow();
    EveryFailure(
        GetParam().error, [this] { ChangeShow(); },
        [this] {
            m_clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
            Storage().ProcessNotifications(false, false, true);
        },
        [&](const std::string& where, const FileOperationC&) {
            const ShowStorageC::StatusC status = Storage().GetStatus();
            EXPECT_EQ(status.state, ShowStorageC::State::JOURNAL_FAILED) << where;
            EXPECT_EQ(status.text, std::string("changes are not being saved: ") + GetParam().text) << where;
            EXPECT_GT(Storage().PendingCount(), 0u) << where;
            // The next pass journals them and the storage says so.
            const ShowImage after = Image();
            EXPECT_FALSE(Storage().ProcessNotifications(true, false, true)) << where;
            EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::OK) << where;
            Restart();
            EXPECT_EQ(Differences(after, Image()), std::vector<std::string>{}) << where;
        });
}

TEST_P(FailedCallFixture, FailedCompactionKeepsTheWorkingPairAndTheChanges)
{
    StartWithShow();
    EveryFailure(
        GetParam().error, [this] { ChangeShow(); },
        [this] { Storage().CompressFiles(false); },
        [&](const std::string& where, const FileOperationC&) {
            EXPECT_EQ(Storage().GetStatus().state, ShowStorageC::State::COMPACTION_FAILED) << where;
            EXPECT_NE(Storage().GetStatus().text.find(GetParam().text), std::string::npos) << where;
            EXPECT_GT(Storage().PendingCount(), 0u) << where;
            const ShowImage after = Image();
            Storage().ProcessNotifications(true, false, true);
            Restart();
            EXPECT_EQ(Differences(after, Image()), std::vector<std::string>{}) << where;
        });
}

TEST_P(FailedCallFixture, FailedSaveKeepsTheShowAndTheOldShowFile)
{
    m_useDocument = true;
    StartWithShow();
    ASSERT_TRUE(m_root->WriteShowFile(kShow, false, false, true));
    LivePass();
    const std::string oldFile = TempVekRoot::ReadFile(Mapped(kShow));
    ChangeShow();
    LivePass();
    const ShowImage show = Image();
    EveryFailure(
        GetParam().error, [] {},
        [this] { m_saved = m_root->WriteShowFile(kShow, false, false, true); },
        [&](const std::string& where, const FileOperationC& call) {
            EXPECT_FALSE(m_saved) << where;
            EXPECT_EQ(Live().GetStatus().state, ShowStorageC::State::SAVE_FAILED) << where;
            EXPECT_NE(Live().GetStatus().text.find(GetParam().text), std::string::npos) << where;
            // Only the last step, writing the folder after the rename, finds
            // the new file in place (and says its name may not be on the disk).
            const std::string file = TempVekRoot::ReadFile(Mapped(kShow));
            if (call.kind == FileOperationC::Kind::SYNC_FOLDER && call.path == Mapped("D:\\Shows")) {
                EXPECT_NE(file, oldFile) << where;
            }
            else {
                EXPECT_EQ(file, oldFile) << where;
            }
            // Saved again, the operator hears that it worked.
            EXPECT_TRUE(m_root->WriteShowFile(kShow, false, false, true)) << where;
            EXPECT_EQ(Live().GetStatus().state, ShowStorageC::State::OK) << where;
            RestartShow();
            EXPECT_EQ(Differences(show, Image()), std::vector<std::string>{}) << where;
        });
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedCallFixture,
                         ::testing::Values(FailureCaseC {"DiskFull", ENOSPC, "disk full"},
                                           FailureCaseC {"DiskError", EIO, "disk error"}),
                         [](const ::testing::TestParamInfo<FailureCaseC>& info) { return info.param.name; });

} // namespace

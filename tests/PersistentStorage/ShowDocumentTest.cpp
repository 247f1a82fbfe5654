/*
 * Runs a whole show document against a temporary directory tree with clocks set by hand, covering
 * save, open, import, restart and compaction. An edit lives in memory first; a main-loop pass
 * hands it to the storage, which journals it to the working files once the quiet time is over, and
 * a save packs those files into a .zod. Tests therefore run a pass between an edit and a save or
 * restart, except where the missing pass is the point. An opened show is pending until the next
 * pass. Many tests end with a restart, which shows what reached the disk and not just what memory
 * holds.
 */
#include "ShowFileTestSupport.h"
#include "StorageTestSupport.h"

#include "PersistentStorage/ShowArchiveReaderC.h"
#include "PersistentStorage/ShowArchiveWriterC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowFilterC.h"
#include "Platform/FakeClockC.h"
#include "Platform/FakeLocalClockC.h"
#include "Platform/RecordingFileSystemC.h"
#include "ShowDataObjects/Core/TObjectType.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

using ShowFileTest::Exists;
using ShowFileTest::ProgramFile;

namespace {

constexpr const char* kShow = "D:\\Shows\\Gala.zod";

// Lets groups through and nothing else. By not being a full load it also makes the open merge into
// the current show instead of replacing it.
class GroupsOnlyFilterC : public ShowFilterC {
public:
    bool AcceptsType(int objectType) const override { return objectType == OBJECT_TYPE_GROUP; }
    bool IsFullLoad() const override { return false; }
};

class CountingListenerC : public IShowInformationC::ListenerC {
public:
    void OnShowPropertyChanged() override { ++calls; }
    int calls = 0;
};

class ShowDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The D: folder of the mapped tree has to be there before a test saves into it.
        std::filesystem::create_directories(m_root.Path() + "/d/Shows");
        ReadLogDirectory();
        m_document = NewDocument();
    }

    void TearDown() override
    {
        // Shutdown comes before destruction. The pointer may be empty when a test has dropped its
        // document and stopped before making a new one.
        if (m_document)
            m_document->Shutdown();
        m_document.reset();
    }

    // A document as the console core starts it: context set, working files
    // replayed, the first pass resuming the storage.
    std::unique_ptr<ShowDocumentC> NewDocument()
    {
        auto document = std::make_unique<ShowDocumentC>(nullptr, m_localClock, &m_clock);
        ShowStorageC& storage = document->GetStorage();
        // Clocks, time source and history go in before SetContext, which starts the replay of the
        // working files and leaves the load pending; set later, they would miss it.
        storage.SetClock(&m_clock);
        storage.SetTimeSource(&StorageTest::FixedTime);
        storage.SetCommandHistory(&m_history);
        document->SetContext(&m_context, true);
        EXPECT_TRUE(document->IsLoadPending());
        // The first pass finishes the load. Until then the document reports it as pending, so a
        // caller gets back a document that is ready for edits.
        Pass(*document);
        EXPECT_FALSE(document->IsLoadPending());
        return document;
    }

    void Restart()
    {
        // The old document has to be shut down and gone before the new one takes up the same
        // working files.
        m_document->Shutdown();
        m_document.reset();
        m_document = NewDocument();
    }

    // One main-loop pass after a quiet second.
    void Pass(ShowDocumentC& document)
    {
        // The order matters: changes are dispatched first so that the storage knows of them, then
        // the clock moves 1 ms past the quiet time, and only then does the storage get to write.
        document.DispatchAllChanges();
        m_clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
        document.ProcessStorage();
    }
    void Pass() { Pass(*m_document); }

    bool Save(const char* path = kShow, bool keepCreated = false)
    {
        // The three steps belong together: PreSave stamps the times, WriteShowFile packs the
        // working files, and AfterSave ends the save. It runs after a failed write too, while a
        // refused PreSave ends the matter at once.
        if (!m_document->PreSave({}, false, keepCreated))
            return false;
        const bool written = m_document->WriteShowFile(path, false, false, true);
        m_document->AfterSave();
        return written;
    }

    // A small show: groups 1 and 2 labelled, submaster 5, channel 12 patched
    // at 517, a show name.
    void BuildShow()
    {
        // The second argument makes the object when it is missing.
        m_document->FindGroup(1.0, true)->SetLabel("Front");
        m_document->FindGroup(2.0, true)->SetLabel("Back");
        m_document->FindSubMaster(5.0, true)->SetLabel("Sub five");
        PatchDefC entry;
        entry.SetChannel(12);
        entry.SetAddress(517);
        entry.SetEndAddress(517);
        entry.SetNotes("Wash");
        m_document->GetPatch()->AddEntry(entry);
        m_document->GetShowInformationRecord().SetShowName("Gala");
        // Without this pass the show would exist in memory only, and a save, which copies the
        // working files, would not contain it.
        Pass();
    }

    std::string GroupLabel(double number)
    {
        GroupC* group = m_document->FindGroup(number, false);
        return group == nullptr ? std::string("<none>") : std::string(group->GetLabel());
    }

    std::string Notes(std::uint32_t channel)
    {
        const PatchDefC* entry = m_document->GetPatch()->GetByChannel(channel, -1, false);
        return entry == nullptr ? std::string("<none>") : std::string(entry->GetNotes());
    }

    ShowInformationC& Information() { return m_document->GetShowInformationRecord(); }
    std::string Mapped(const char* path) const { return m_root.Mapped(path); }

    TempVekRoot m_root;
    Platform::FakeLocalClockC m_localClock{2024, 3, 1, 19, 30, 5};
    Platform::FakeClockC m_clock{1000};
    CommandHistory m_history;
    StorageContextFakeC m_context;
    // Declared last and so destroyed first: the clocks, the history and the context it was given
    // pointers or references to must outlive it.
    std::unique_ptr<ShowDocumentC> m_document;
};

} // namespace

TEST_F(ShowDocumentTest, SavedShowOpensAgainInPlaceOfTheCurrentOne)
{
    BuildShow();
    ASSERT_TRUE(Save());
    EXPECT_STREQ(m_document->GetShowPath(), kShow);

    // Another show in the meantime.
    m_document->ClearShow(true);
    // Lets the clearing reach the working files before the other show is built.
    Pass();
    m_document->FindGroup(9.0, true)->SetLabel("Other show");
    Pass();
    // Makes sure the saved show is really gone, or the checks after the open would pass without
    // it.
    ASSERT_EQ(GroupLabel(1.0), "<none>");

    // No filter means a full load that replaces the show. The two flags are not explained by type:
    // the second of them is remember-path, and a result of 0 means success.
    ASSERT_EQ(m_document->OpenShowFile(kShow, &m_context, nullptr, false, true, ShowDocumentC::KIND_SHOW_FILE), 0);
    EXPECT_TRUE(m_document->IsLoadPending());
    Pass();
    EXPECT_EQ(GroupLabel(1.0), "Front");
    EXPECT_EQ(GroupLabel(2.0), "Back");
    EXPECT_EQ(GroupLabel(9.0), "<none>") << "the open replaces the show";
    EXPECT_EQ(Notes(12), "Wash");
    EXPECT_STREQ(Information().GetShowName(), "Gala");
    // The open unpacks through a temporary pair, which must not outlast it.
    EXPECT_FALSE(Exists(ProgramFile("~osrdata.dat")) || Exists(ProgramFile("~osrdata.log")));

    // The opened show is journalled: a restart replays it.
    Restart();
    EXPECT_EQ(GroupLabel(1.0), "Front");
    EXPECT_EQ(Notes(12), "Wash");
    EXPECT_STREQ(Information().GetShowName(), "Gala");
}

TEST_F(ShowDocumentTest, OpenedShowTakesThePathItWasOpenedFrom)
{
    BuildShow();
    ASSERT_TRUE(Save());
    std::filesystem::create_directories(Mapped("D:\\Other"));
    // A byte-for-byte copy, so whatever path the file carries inside is still that of the first
    // save.
    std::filesystem::copy_file(Mapped(kShow), Mapped("D:\\Other\\Copy.zod"));

    ASSERT_EQ(m_document->OpenShowFile("D:\\Other\\Copy.zod", &m_context, nullptr, false, true, 0), 0);
    EXPECT_STREQ(m_document->GetShowPath(), "D:\\Other\\Copy.zod") << "not the path stored inside the file";
    // The new path must be journalled before the restart, which knows only what the working files
    // say.
    Pass();
    Restart();
    EXPECT_STREQ(m_document->GetShowPath(), "D:\\Other\\Copy.zod") << "and the working files agree";

    ASSERT_EQ(m_document->OpenShowFile("D:\\Other\\Copy.zod", &m_context, nullptr, false, false, 0), 0);
    EXPECT_STREQ(m_document->GetShowPath(), "") << "without remember-path a full load leaves no path";
    EXPECT_EQ(GroupLabel(1.0), "Front");
}

TEST_F(ShowDocumentTest, FailedOpenLeavesShowAndWorkingFilesUntouched)
{
    BuildShow();
    ASSERT_TRUE(Save());
    std::string file = TempVekRoot::ReadFile(Mapped(kShow));
    // Flips one bit three bytes before the end. The identifier and header stay intact, so the
    // damage is found only when the block is unpacked or checked.
    file[file.size() - 3] ^= 0x40; // inside block 2
    TempVekRoot::WriteFile(Mapped("D:\\Shows\\Damaged.zod"), file);
    // An edit the saved file does not have: if a failed open fell back on Gala.zod, this label
    // would be lost.
    m_document->FindGroup(3.0, true)->SetLabel("After the save");
    Pass();
    const std::string journal = TempVekRoot::ReadFile(Mapped(ProgramFile("showlog.log").c_str()));
    const std::string data = TempVekRoot::ReadFile(Mapped(ProgramFile("showdat.dat").c_str()));

    EXPECT_EQ(m_document->OpenShowFile("D:\\Shows\\Damaged.zod", &m_context, nullptr, false, true, 0),
              ShowArchiveReaderC::READ_CORRUPT);
    // This file was never made, yet the code is the one for the extension: the name is judged
    // before anything is opened.
    EXPECT_EQ(m_document->OpenShowFile("D:\\Shows\\Gala.txt", &m_context, nullptr, false, true, 0),
              ShowArchiveReaderC::READ_BAD_EXTENSION);
    EXPECT_EQ(m_document->OpenShowFile("D:\\Shows\\None.zod", &m_context, nullptr, false, true, 0),
              ShowArchiveReaderC::READ_CANNOT_OPEN);
    EXPECT_FALSE(m_document->IsLoadPending());
    EXPECT_EQ(GroupLabel(3.0), "After the save");
    EXPECT_EQ(Notes(12), "Wash");
    EXPECT_STREQ(m_document->GetShowPath(), kShow);
    EXPECT_FALSE(Exists(ProgramFile("~osrdata.dat")) || Exists(ProgramFile("~osrdata.log")));
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped(ProgramFile("showlog.log").c_str())), journal);
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped(ProgramFile("showdat.dat").c_str())), data);
}

// A show file written from the given halves, as a save would pack them.
void WriteShowFileOf(const std::string& journal, const std::string& data, const char* path)
{
    ShowArchiveWriterC writer;
    // The journal is passed first and the data file second. As this is a helper, a failing ASSERT
    // leaves only the helper, and the test carries on to fail at its open.
    ASSERT_TRUE(writer.WritePair(nullptr, path, false,
                                 {reinterpret_cast<const std::uint8_t*>(journal.data()), journal.size()},
                                 {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}));
}

TEST_F(ShowDocumentTest, ShowFileThatDoesNotReplayWholeLeavesTheShowBefore)
{
    BuildShow();
    Pass();
    const std::string journal = TempVekRoot::ReadFile(Mapped(ProgramFile("showlog.log").c_str()));
    const std::string data = TempVekRoot::ReadFile(Mapped(ProgramFile("showdat.dat").c_str()));
    // One record the replay cannot use (an unknown kind) ...
    ShowLogEntry bad;
    bad.number = 1.0;
    // No object kind has this number, so the replay must come to a record it cannot use.
    bad.type = 77;
    bad.offset = 4;
    bad.size = 10;
    std::string damaged = journal;
    // The journal is a run of such records in their memory layout, so the raw bytes of one more
    // make a valid-looking last entry.
    damaged.append(reinterpret_cast<const char*>(&bad), sizeof bad);
    WriteShowFileOf(damaged, data, "D:\\Shows\\Damaged.zod");
    // ... and halves of two generations: the journal from before a
    // compaction, the data file from after it.
    ASSERT_TRUE(m_document->GetStorage().CompressFiles(false));
    // Both halves are whole files, but compaction has rewritten the data, so the offsets in the
    // older journal no longer match it.
    WriteShowFileOf(journal, TempVekRoot::ReadFile(Mapped(ProgramFile("showdat.dat").c_str())),
                    "D:\\Shows\\Mixed.zod");

    m_document->FindGroup(3.0, true)->SetLabel("Before the open");
    Pass();
    // Both archives are packed properly, so the unpacking finds nothing wrong. The refusal has to
    // come from replaying the contents, and by then the show in memory must still be recoverable.
    for (const char* path : {"D:\\Shows\\Damaged.zod", "D:\\Shows\\Mixed.zod"}) {
        // Taken anew for each path, as the restart at the end of a round may change the working
        // files.
        const std::string workingJournal = TempVekRoot::ReadFile(Mapped(ProgramFile("showlog.log").c_str()));
        const std::string workingData = TempVekRoot::ReadFile(Mapped(ProgramFile("showdat.dat").c_str()));
        EXPECT_EQ(m_document->OpenShowFile(path, &m_context, nullptr, false, true, 0), ShowArchiveReaderC::READ_CORRUPT)
            << path;
        EXPECT_EQ(TempVekRoot::ReadFile(Mapped(ProgramFile("showlog.log").c_str())), workingJournal) << path;
        EXPECT_EQ(TempVekRoot::ReadFile(Mapped(ProgramFile("showdat.dat").c_str())), workingData) << path;
        Pass();
        EXPECT_EQ(GroupLabel(3.0), "Before the open") << path;
        EXPECT_EQ(Notes(12), "Wash") << path;
        // The failure stays visible in the status even after the show from before is back and a
        // pass has run.
        EXPECT_EQ(m_document->GetStorageStatus().state, ShowStorageC::State::LOAD_FAILED) << path;
        // The restart shows that the working files still hold the earlier show, and not only the
        // memory.
        Restart();
        EXPECT_EQ(GroupLabel(3.0), "Before the open") << path << " after a restart";
    }
}

TEST_F(ShowDocumentTest, SaveThreadSetsTheShowPathUnderTheContextLock)
{
    BuildShow();
    ASSERT_TRUE(Save());
    Pass();
    const char* other = "D:\\Shows\\Other.zod";
    std::thread saveThread;
    {
        // The test plays the GUI thread and holds the lock that the save thread needs for setting
        // the path.
        ScopedTrackedLockC context(&m_context.lock, "test");
        saveThread = std::thread([&] { EXPECT_TRUE(m_document->WriteShowFile(other, false, false, true)); });
        // The file is written without the context lock; the path waits for it.
        while (!std::filesystem::exists(Mapped(other)))
            std::this_thread::yield();
        // By now the file is in place, so the save thread is at or near the point of setting the
        // path. The many yields give it every chance to do so too early.
        for (int i = 0; i < 10000; ++i) {
            ASSERT_STREQ(m_document->GetShowPath(), kShow);
            std::this_thread::yield();
        }
    }
    // Joined only after the lock is released: the save thread waits for it, so joining inside the
    // scope would never end.
    saveThread.join();
    EXPECT_STREQ(m_document->GetShowPath(), other);
}

// The save thread copies the working pair while the GUI thread compacts it:
// the compaction has its new pair under the working names only for the time
// it holds the storage lock, so a copy taken under the same lock always finds
// the working files, whole.
TEST_F(ShowDocumentTest, SavesWhileTheWorkingFilesAreCompactedAllSucceedAndOpenWhole)
{
    BuildShow();
    constexpr int kSaves = 40;
    auto pathOf = [](int save) { return "D:\\Shows\\During" + std::to_string(save) + ".zod"; };
    // Filled by the save thread and read only after the join, so it needs no lock of its own.
    std::vector<char> saved(kSaves, 0);
    std::atomic<bool> saving{true};
    std::thread saveThread([&] {
        // Remember-path is off, so forty saves to different names leave the path of the show
        // alone.
        for (int save = 0; save < kSaves; ++save)
            saved[static_cast<std::size_t>(save)] = m_document->WriteShowFile(pathOf(save).c_str(), false, false, false);
        saving = false;
    });
    int compactions = 0;
    while (saving) {
        // Compacts again and again until the last save is done, so that the two cross at as many
        // different points as possible.
        EXPECT_TRUE(m_document->GetStorage().CompressFiles(false));
        ++compactions;
    }
    saveThread.join();
    // More than one compaction is needed for the test to mean anything; otherwise the saves would
    // have run almost undisturbed.
    EXPECT_GT(compactions, 1);

    for (int save = 0; save < kSaves; ++save) {
        const std::string path = pathOf(save);
        ASSERT_TRUE(saved[static_cast<std::size_t>(save)]) << path << ": " << m_document->GetStorage().GetStatus().text;
        // Emptied before each open, so a file that lacks something cannot pass on what the round
        // before left in memory.
        m_document->ClearShow(true);
        Pass();
        ASSERT_EQ(m_document->OpenShowFile(path.c_str(), &m_context, nullptr, false, true, 0), 0) << path;
        Pass();
        EXPECT_EQ(GroupLabel(1.0), "Front") << path;
        EXPECT_EQ(GroupLabel(2.0), "Back") << path;
        EXPECT_EQ(Notes(12), "Wash") << path;
        EXPECT_STREQ(Information().GetShowName(), "Gala") << path;
    }
}

// The end of the console: the changes of its last pass are journalled at
// once, without the quiet second; a disk that cannot take them is told, and
// the working files keep what was written before.
TEST_F(ShowDocumentTest, WriteAllChangesJournalsTheLastPassAtOnceOrSaysItCannot)
{
    BuildShow();
    m_document->FindGroup(1.0, false)->SetLabel("Written at the end");
    // Only dispatched: the clock does not move, so the quiet time is not over and an ordinary
    // ProcessStorage would still be waiting.
    m_document->DispatchAllChanges();
    EXPECT_TRUE(m_document->WriteAllChanges());

    Platform::RecordingFileSystemC disk;
    {
        // Replaces the file system for this scope only; the document made after it works on a disk
        // that takes writes again.
        Platform::ScopedFileSystemC full(disk);
        disk.FailEvery(Platform::FileOperationC::Kind::WRITE, "", ENOSPC);
        m_document->FindGroup(2.0, false)->SetLabel("Not written");
        m_document->DispatchAllChanges();
        EXPECT_FALSE(m_document->WriteAllChanges());
        EXPECT_EQ(m_document->GetStorageStatus().text, "changes are not being saved: disk full");
        // Shut down while the disk is still full, so the shutdown cannot write the lost change
        // after all and hide the failure.
        m_document->Shutdown();
        m_document.reset();
    }
    m_document = NewDocument();
    EXPECT_EQ(GroupLabel(1.0), "Written at the end");
    // The label from before the failure: the change that could not be written is gone, but it has
    // damaged nothing that was.
    EXPECT_EQ(GroupLabel(2.0), "Back");
    EXPECT_EQ(Notes(12), "Wash");
}

TEST_F(ShowDocumentTest, FilteredOpenMergesWithoutClearing)
{
    BuildShow();
    ASSERT_TRUE(Save());
    m_document->ClearShow(true);
    Pass();
    // The file has no submaster 7, so it can survive the open only if the show is not cleared.
    m_document->FindSubMaster(7.0, true)->SetLabel("Kept");
    Pass();

    GroupsOnlyFilterC filter;
    ASSERT_EQ(m_document->OpenShowFile(kShow, &m_context, &filter, false, true, 0), 0);
    Pass();
    EXPECT_EQ(GroupLabel(1.0), "Front");
    ASSERT_NE(m_document->FindSubMaster(7.0, false), nullptr);
    EXPECT_STREQ(m_document->FindSubMaster(7.0, false)->GetLabel(), "Kept");
    // Submaster 5 is in the file but not in the show, so finding it would mean that the filter was
    // passed over.
    EXPECT_EQ(m_document->FindSubMaster(5.0, false), nullptr) << "the filter took only groups";
    EXPECT_EQ(Notes(12), "<none>");
}

TEST_F(ShowDocumentTest, SaveStampsTheTimesAndKeepsTheCreationTime)
{
    BuildShow();
    ASSERT_STREQ(Information().GetFileCreated(), "");

    // A show without a creation time: the file carries the time of the
    // save, the show in memory keeps none.
    ASSERT_TRUE(Save(kShow, false));
    EXPECT_STREQ(Information().GetLastSaved(), "2024-03-01 19:30:05");
    EXPECT_STREQ(Information().GetFileCreated(), "");
    // Opening the file is how the test sees which times were stored in it, as the show in memory
    // was left without a creation time.
    ASSERT_EQ(m_document->OpenShowFile(kShow, &m_context, nullptr, false, true, 0), 0);
    Pass();
    EXPECT_STREQ(Information().GetFileCreated(), "2024-03-01 19:30:05");
    EXPECT_STREQ(Information().GetLastSaved(), "2024-03-01 19:30:05");

    // A later save keeps the creation time and moves the last-saved time.
    m_localClock.Set(2024, 4, 2, 8, 0, 0);
    ASSERT_TRUE(Save(kShow, false));
    EXPECT_STREQ(Information().GetFileCreated(), "2024-03-01 19:30:05");
    EXPECT_STREQ(Information().GetLastSaved(), "2024-04-02 08:00:00");

    // With keep-created the stamp made for a show without one stays.
    Information().SetFileCreated("");
    // With the creation time emptied first, the save has to make a stamp, and the moved clock
    // tells it from the earlier ones.
    m_localClock.Set(2024, 5, 3, 9, 0, 0);
    ASSERT_TRUE(Save(kShow, true));
    EXPECT_STREQ(Information().GetFileCreated(), "2024-05-03 09:00:00");
}

TEST_F(ShowDocumentTest, TimeStampedSaveTakesItsNameFromTheClock)
{
    BuildShow();
    Information().SetLastSaved("..\\..\\elsewhere");
    // PreSave stamps the last-saved time itself, so the text set above is not expected to last;
    // either way the name must come from the clock.
    ASSERT_TRUE(m_document->PreSave({}, false, false));
    ASSERT_TRUE(m_document->WriteShowFile(kShow, true, false, true));
    m_document->AfterSave();
    EXPECT_TRUE(Exists(Mapped("D:\\Shows\\Gala 2024-03-01 19-30-05.zod")));
    EXPECT_STREQ(m_document->GetShowPath(), "D:\\Shows\\Gala 2024-03-01 19-30-05.zod");
}

TEST_F(ShowDocumentTest, ImportsReplaceTheShowOnlyWhenTheyRead)
{
    BuildShow();
    // Tab-separated columns under a header line. The one row patches channel 40, and its Purpose
    // column ends up as the notes of the entry.
    TempVekRoot::WriteFile(Mapped("D:\\patch.txt"), "Device Type\tChannel\tDimmer\tPurpose\nLight\t40\t1/40\tSpot\n");
    TempVekRoot::WriteFile(Mapped("D:\\empty.txt"), "Device Type\tChannel\tDimmer\tPurpose\n");

    // A header without rows gives no patch, which counts as a failed import and not as an empty
    // show, so the current show must stay.
    EXPECT_EQ(m_document->OpenShowFile("D:\\empty.txt", &m_context, nullptr, false, true,
                                       ShowDocumentC::KIND_PATCH_LIST),
              ShowDocumentC::IMPORT_FAILED);
    EXPECT_EQ(GroupLabel(1.0), "Front");
    // No such file exists, so this import has nothing to read and must fail without touching the
    // show.
    EXPECT_EQ(m_document->OpenShowFile("D:\\show.asc", &m_context, nullptr, false, true,
                                       ShowDocumentC::KIND_USITT_ASCII),
              ShowDocumentC::IMPORT_FAILED);

    EXPECT_EQ(m_document->OpenShowFile("D:\\patch.txt", &m_context, nullptr, false, true,
                                       ShowDocumentC::KIND_PATCH_LIST),
              0);
    Pass();
    // A successful import replaces everything, groups and show name included, and not just the
    // patch.
    EXPECT_EQ(GroupLabel(1.0), "<none>");
    EXPECT_EQ(Notes(12), "<none>");
    EXPECT_EQ(Notes(40), "Spot");
    EXPECT_STREQ(Information().GetShowName(), "");

    // The imported patch is journalled like any change.
    Restart();
    EXPECT_EQ(Notes(40), "Spot");
    EXPECT_EQ(GroupLabel(1.0), "<none>");
}

TEST_F(ShowDocumentTest, ShowInformationListenersHearAfterTheShowData)
{
    CountingListenerC listener;
    Information().AddListener(&listener);
    Information().SetText1("Designer");
    // Setting a text only marks the change; listeners are called from DispatchAllChanges.
    EXPECT_EQ(listener.calls, 0);
    m_document->DispatchAllChanges();
    EXPECT_EQ(listener.calls, 1);
    // The same text again is no change, so the next dispatch must not call the listener a second
    // time.
    Information().SetText1("Designer");
    m_document->DispatchAllChanges();
    EXPECT_EQ(listener.calls, 1);
    // The listener is a local and dies with the test body, while the document lives on until
    // TearDown, so it has to be taken off the list here.
    Information().RemoveListener(&listener);

    // The record's changes reach the working files too.
    Pass();
    Restart();
    EXPECT_STREQ(Information().GetText1(), "Designer");
}

// An edit made after a load and before the next pass must be journalled:
// the save copies the working files, so an edit they miss is lost from every
// later save and restart although the show in memory still has it.
TEST_F(ShowDocumentTest, AnEditBeforeThePassAfterALoadReachesSavesAndRestarts)
{
    BuildShow();
    ASSERT_TRUE(Save());

    ASSERT_EQ(m_document->OpenShowFile(kShow, &m_context, nullptr, false, true, ShowDocumentC::KIND_SHOW_FILE), 0);
    // No pass lies between the open and this edit, so it is made while the load is still pending.
    m_document->FindGroup(3.0, true)->SetLabel("Edited after the open");
    // The first pass ends the load and resumes the storage; the second gives the edit another full
    // quiet time to be written.
    Pass();
    Pass();
    ASSERT_TRUE(Save("D:\\Shows\\Edited.zod"));
    m_document->ClearShow(true);
    Pass();
    ASSERT_EQ(m_document->OpenShowFile("D:\\Shows\\Edited.zod", &m_context, nullptr, false, true, 0), 0);
    Pass();
    EXPECT_EQ(GroupLabel(3.0), "Edited after the open");
    EXPECT_EQ(GroupLabel(1.0), "Front");

    // The same after the start-up replay of the working files.
    m_document->Shutdown();
    m_document.reset();
    // Set up by hand and not through NewDocument, whose own pass would finish the load before the
    // edit could be made.
    m_document = std::make_unique<ShowDocumentC>(nullptr, m_localClock, &m_clock);
    ShowStorageC& storage = m_document->GetStorage();
    storage.SetClock(&m_clock);
    storage.SetTimeSource(&StorageTest::FixedTime);
    storage.SetCommandHistory(&m_history);
    m_document->SetContext(&m_context, true);
    m_document->FindGroup(4.0, true)->SetLabel("Edited after the replay");
    Pass();
    Pass();
    // Only the working files carry the edits across, so both labels prove that they were
    // journalled, the one made during the replay and the one made after the open.
    Restart();
    EXPECT_EQ(GroupLabel(4.0), "Edited after the replay");
    EXPECT_EQ(GroupLabel(3.0), "Edited after the open");
}

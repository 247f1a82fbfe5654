// The live state in the show storage's working files: a live record that the
// engine refuses is damage like any other, so the load reports it and
// compacts nothing over the files it came from.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/LogDirectory.h"
#include "Common/TrackedMutexC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/ShowLogEntry.h"
#include "PersistentStorage/ShowStorageC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

namespace {

class LiveContextC : public IContextAccessorC {
public:
    TrackedMutexC* GetLock() override { return &lock; }
    IRuntimeDataC* GetRuntimeData(const ScopedTrackedLockC* guard) override
    {
        return guard != nullptr ? &runtime : nullptr;
    }

    TrackedMutexC lock {"ContextWrapperC"};
    RuntimeDataC runtime;
};

std::int32_t FixedTime()
{
    return 1700000000;
}

class LiveStateStorageTest : public ::testing::Test {
protected:
    LiveStateStorageTest()
    {
        std::filesystem::create_directories(m_vekRoot.Path() + "/d");
        ReadLogDirectory();
    }
    ~LiveStateStorageTest() override
    {
        m_storage.reset();
        m_context.reset();
        m_root.reset();
    }

    // A fresh show, live state and storage over the working files, loaded
    // as at start-up.
    ShowStorageC& Start()
    {
        m_storage.reset();
        m_context = std::make_unique<LiveContextC>();
        m_root = std::make_unique<ShowUnderTestC>();
        m_storage = std::make_unique<ShowStorageC>();
        m_storage->SetClock(&m_clock);
        m_storage->SetTimeSource(&FixedTime);
        m_storage->SetCommandHistory(&m_history);
        m_storage->SetContext(m_root.get(), m_context.get());
        m_storage->Load();
        m_storage->Resume();
        return *m_storage;
    }

    // Journals the whole show and live state as they stand.
    void JournalEverything()
    {
        m_storage->CreateFromShowData(false);
        while (m_storage->ProcessNotifications(true, true, true)) {
        }
    }

    std::string Read(const char* name) const
    {
        return TempVekRoot::ReadFile(m_vekRoot.Mapped(WorkingFileNames::InProgramFolder(name)));
    }
    void Write(const char* name, const std::string& bytes) const
    {
        TempVekRoot::WriteFile(m_vekRoot.Mapped(WorkingFileNames::InProgramFolder(name)), bytes);
    }

    RuntimeDataC& Live() { return m_context->runtime; }

    TempVekRoot m_vekRoot;
    Platform::FakeClockC m_clock {1000};
    CommandHistory m_history;
    std::unique_ptr<LiveContextC> m_context;
    std::unique_ptr<ShowUnderTestC> m_root;
    std::unique_ptr<ShowStorageC> m_storage;
};

TEST_F(LiveStateStorageTest, ABadLiveRecordFailsTheStartUpLoadAndNothingIsCompacted)
{
    struct Case {
        const char* what;
        std::function<void(RuntimeDataC&)> spoil; // null: a good live state
    };
    const std::vector<Case> cases = {
        {"good live state", nullptr},
        {"submaster pot beyond full (record 26)", [](RuntimeDataC& live) { live.Pots().Subs().Get(4)->SetLevelSilently(250); }},
        {"playback beyond full (record 22)", [](RuntimeDataC& live) { live.Pots().Playbacks().Get(3)->SetLevelSilently(250); }},
        {"grand master beyond full (record 27)", [](RuntimeDataC& live) { live.Pots().Grands().Get(2)->SetLevelSilently(250); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Live().Pots().Subs().Get(6)->SetLevelSilently(35);
        if (c.spoil)
            c.spoil(Live());
        JournalEverything();
        const std::string journal = Read(WorkingFileNames::JOURNAL);
        const std::string data = Read(WorkingFileNames::DATA_FILE);

        ShowStorageC& restarted = Start();
        if (!c.spoil) {
            EXPECT_EQ(restarted.GetStatus().state, ShowStorageC::State::OK);
            EXPECT_EQ(Live().Pots().Subs().Get(6)->GetLevel(), 35);
            EXPECT_TRUE(Read(WorkingFileNames::JOURNAL) != journal) << "a whole load is compacted";
            continue;
        }
        EXPECT_EQ(restarted.GetStatus().state, ShowStorageC::State::LOAD_FAILED);
        EXPECT_TRUE(Read(WorkingFileNames::JOURNAL) == journal);
        EXPECT_TRUE(Read(WorkingFileNames::DATA_FILE) == data);
        // The next start meets the same damage: nothing was lost meanwhile.
        EXPECT_EQ(Start().GetStatus().state, ShowStorageC::State::LOAD_FAILED);
        EXPECT_TRUE(Read(WorkingFileNames::JOURNAL) == journal);
        EXPECT_EQ(Live().Pots().Subs().Get(6)->GetLevel(), 35);
    }
}

// A show file's pair whose playback record names a playback the console does
// not have (a show file loads playbacks, record 21): the open fails, which the
// show document reports as a corrupt show file, and the working files keep
// the show from before.
TEST_F(LiveStateStorageTest, AShowPairWithABadPlaybackRecordIsNotLoaded)
{
    Start();
    Live().Pots().Playbacks().Get(3)->SetPendingCue(TObjectId(20000, 6, -1));
    JournalEverything();
    std::string journal = Read(WorkingFileNames::JOURNAL);
    const std::string data = Read(WorkingFileNames::DATA_FILE);

    // The pair as a show file carries it, with playback 3's record renumbered
    // to 40.
    bool planted = false;
    for (std::size_t at = journal.size() % ShowLogEntry::RECORD_SIZE; at + ShowLogEntry::RECORD_SIZE <= journal.size();
         at += ShowLogEntry::RECORD_SIZE) {
        ShowLogEntry record;
        record.Decode(reinterpret_cast<const unsigned char*>(journal.data() + at), ShowLogEntry::RECORD_SIZE);
        if (record.type != 21 || record.number != 3.0)
            continue;
        record.number = 40.0;
        unsigned char bytes[ShowLogEntry::RECORD_SIZE];
        record.Encode(bytes);
        std::memcpy(journal.data() + at, bytes, sizeof bytes);
        planted = true;
    }
    ASSERT_TRUE(planted);
    Write("show.log", journal);
    Write("show.dat", data);

    ShowStorageC& storage = Start();
    const std::string workingJournal = Read(WorkingFileNames::JOURNAL);
    const std::string workingData = Read(WorkingFileNames::DATA_FILE);
    EXPECT_FALSE(storage.LoadFrom(nullptr, WorkingFileNames::InProgramFolder("show.log"),
                                  WorkingFileNames::InProgramFolder("show.dat"), false));
    EXPECT_EQ(storage.GetStatus().state, ShowStorageC::State::LOAD_FAILED);
    EXPECT_TRUE(Read(WorkingFileNames::JOURNAL) == workingJournal);
    EXPECT_TRUE(Read(WorkingFileNames::DATA_FILE) == workingData);

    // The same pair unchanged loads.
    Write("show.log", Read(WorkingFileNames::JOURNAL));
    Write("show.dat", Read(WorkingFileNames::DATA_FILE));
    EXPECT_TRUE(storage.LoadFrom(nullptr, WorkingFileNames::InProgramFolder("show.log"),
                                 WorkingFileNames::InProgramFolder("show.dat"), false));
    EXPECT_EQ(storage.GetStatus().state, ShowStorageC::State::OK);
}

} // namespace

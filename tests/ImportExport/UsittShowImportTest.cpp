// A USITT ASCII file opened through the show document with the console's
// reader installed. A refused file leaves the show, the journal and the
// working data file byte for byte as they were and lists its errors in the
// message log; a built show replaces the live one in one step.
#include "Common/LogDirectory.h"
#include "Common/MessageLog.h"
#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "Platform/FakeLocalClockC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/StorageContextFakeC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::int32_t FixedTime() { return 1700000000; }

std::string ProgramFile(const char* name)
{
    return Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), name));
}

// A right IDENT, then five lines of 70 control characters each: 350 errors
// 28, and the end of the input.
std::string GarbageFile()
{
    std::string text = "IDENT 3:0\n";
    for (int line = 0; line < 5; ++line)
        text += std::string(70, '\x01') + "\n";
    return text;
}

class LogLinesC : public MessageLog::MessageLogSubscriber {
public:
    void OnLogMessage(const char*, const char*, const char*, const char*, const char*, const char* text) override
    {
        lines.emplace_back(text != nullptr ? text : "");
    }
    std::vector<std::string> lines;
};

// Builds a small show into whatever root the reader hands it, noting what
// the live show looked like meanwhile.
class BuildingApplyC : public IUsittApplyC {
public:
    bool Apply(UsittImporterC&, IShowDataC* show) override
    {
        built = show;
        const GroupC* front = live->FindGroup(1.0, false);
        liveUntouched = front != nullptr && std::string(front->GetLabel()) == "Front" && live->GetPatch()->Count() == 0;
        if (show == nullptr || show == live)
            return false;
        show->FindGroup(2.0, true)->SetLabel("Wash");
        CueListC* list = show->FindCueList(1.0, true);
        list->SetLabel("Imported");
        list->FindOrCreate(1.0, true);
        list->FindOrCreate(2.0, true);
        show->FindSubMaster(3.0, true)->SetLabel("Blue");
        PatchDefC entry;
        entry.SetFixtureType(CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE));
        entry.SetChannel(5);
        entry.SetAddress(10);
        entry.SetEndAddress(10);
        show->GetPatch()->AddEntry(entry);
        return true;
    }

    static std::unique_ptr<UsittAsciiReaderC> Create()
    {
        return std::make_unique<UsittAsciiImportReaderC>(&instance);
    }

    static BuildingApplyC instance;
    IShowDataC* live = nullptr;
    IShowDataC* built = nullptr;
    bool liveUntouched = false;
};
BuildingApplyC BuildingApplyC::instance;

class UsittShowImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReadLogDirectory();
        std::filesystem::create_directories(m_root.Path() + "/d");
        m_previous = SetUsittAsciiReaderFactory(&CreateUsittAsciiImportReader);
        m_log.Open("D:\\import.log", 1u << 20, 1, false);
        m_log.Subscribe(&m_lines);
        m_document = std::make_unique<ShowDocumentC>(&m_log, m_localClock, &m_clock);
        ShowStorageC& storage = m_document->GetStorage();
        storage.SetClock(&m_clock);
        storage.SetTimeSource(&FixedTime);
        storage.SetCommandHistory(&m_history);
        m_document->SetContext(&m_context, true);
        Pass();
        m_document->FindGroup(1.0, true)->SetLabel("Front");
        Pass();
    }

    void TearDown() override
    {
        m_document->Shutdown();
        m_document.reset();
        m_log.Unsubscribe(&m_lines);
        SetUsittAsciiReaderFactory(m_previous);
    }

    void Pass()
    {
        m_document->DispatchAllChanges();
        m_clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
        m_document->ProcessStorage();
    }

    int Open(const char* path)
    {
        return m_document->OpenShowFile(path, &m_context, nullptr, false, true, ShowDocumentC::KIND_USITT_ASCII);
    }

    TempVekRoot m_root;
    UsittAsciiReaderFactory m_previous = nullptr;
    MessageLog m_log;
    LogLinesC m_lines;
    Platform::FakeLocalClockC m_localClock{2024, 3, 1, 19, 30, 5};
    Platform::FakeClockC m_clock{1000};
    CommandHistory m_history;
    StorageContextFakeC m_context;
    std::unique_ptr<ShowDocumentC> m_document;
};

TEST_F(UsittShowImportTest, RefusedFilesChangeNothingAndAreLogged)
{
    const struct {
        const char* path;
        std::string text; // empty: no file
        const char* logged;
    } cases[] = {
        {"D:\\missing.asc", "", "file cannot be opened: the show is unchanged"},
        {"D:\\noident.asc", "CUE 1\nCHAN 1 50\n", "error 12 at line 2"},
        {"D:\\version.asc", "IDENT 3.0\nCUE 1\n", "error 11 at line 1"},
        {"D:\\long.asc", "IDENT 3:0\n" + std::string(81, 'x') + "\n", "error 10 at line 1"},
        {"D:\\plain.asc", "IDENT 3:0\nCUE 1\nCHAN 1 50\nENDDATA\n", "error 0 at line 4"},
        {"D:\\garbage.asc", GarbageFile(), "151 more errors"},
        {"D:\\solmaris.asc", "IDENT 3:0\nMANUFACTUR HALVERN\nCONSOLE SOLMARIS\nCUE 1\n", "error 12 at line 4"},
    };
    for (const auto& c : cases) {
        if (!c.text.empty())
            TempVekRoot::WriteFile(m_root.Mapped(c.path), c.text);
        const std::string journal = TempVekRoot::ReadFile(ProgramFile("showlog.log"));
        const std::string data = TempVekRoot::ReadFile(ProgramFile("showdat.dat"));
        ASSERT_FALSE(journal.empty());
        m_lines.lines.clear();

        EXPECT_EQ(Open(c.path), ShowDocumentC::IMPORT_FAILED) << c.path;
        Pass();
        m_log.DispatchMessages();

        ASSERT_NE(m_document->FindGroup(1.0, false), nullptr) << c.path;
        EXPECT_STREQ(m_document->FindGroup(1.0, false)->GetLabel(), "Front") << c.path;
        EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("showlog.log")), journal) << c.path;
        EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("showdat.dat")), data) << c.path;
        EXPECT_FALSE(m_document->IsLoadPending()) << c.path;
        EXPECT_NE(std::find(m_lines.lines.begin(), m_lines.lines.end(), c.logged), m_lines.lines.end())
            << c.path << " logs " << c.logged;
    }
}

TEST_F(UsittShowImportTest, BuiltShowReplacesTheLiveOneInOneStep)
{
    BuildingApplyC& apply = BuildingApplyC::instance;
    apply.built = nullptr;
    apply.liveUntouched = false;
    apply.live = m_document.get();
    SetUsittAsciiReaderFactory(&BuildingApplyC::Create);
    TempVekRoot::WriteFile(m_root.Mapped("D:\\good.asc"), "IDENT 3:0\nCUE 1\nCHAN 1 50\nENDDATA\n");
    const std::string journal = TempVekRoot::ReadFile(ProgramFile("showlog.log"));

    EXPECT_EQ(Open("D:\\good.asc"), 0);
    EXPECT_TRUE(apply.liveUntouched) << "the show is built off to the side";
    EXPECT_NE(apply.built, nullptr);
    Pass();

    EXPECT_EQ(m_document->FindGroup(1.0, false), nullptr) << "the show before is gone";
    ASSERT_NE(m_document->FindGroup(2.0, false), nullptr);
    EXPECT_STREQ(m_document->FindGroup(2.0, false)->GetLabel(), "Wash");
    CueListC* list = m_document->FindCueList(1.0, false);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetLabel(), "Imported");
    EXPECT_NE(list->FindOrCreate(2.0, false), nullptr);
    ASSERT_NE(m_document->FindSubMaster(3.0, false), nullptr);
    EXPECT_STREQ(m_document->FindSubMaster(3.0, false)->GetLabel(), "Blue");
    const PatchDefC* entry = m_document->GetPatch()->GetByChannel(5, -1, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetAddress(), 10u);
    EXPECT_EQ(m_document->GetPatch()->Count(), 1u);
    EXPECT_FALSE(m_document->IsLoadPending());
    EXPECT_NE(TempVekRoot::ReadFile(ProgramFile("showlog.log")), journal) << "the working files take the new show";
}

} // namespace

// A USITT ASCII file opened through the show document with the console's
// reader installed: no dialect builds a show yet, so every file is refused,
// and a refused file leaves the show, the journal and the working data file
// byte for byte as they were and lists its errors in the message log.
#include "Common/LogDirectory.h"
#include "Common/MessageLog.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "Platform/FakeLocalClockC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/GroupC.h"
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

} // namespace

// The program vek (VekProgram::Run in this process, offline, under the
// offscreen platform in a network namespace of its own) on files that fight
// back at its start: working files it cannot use are refused with the box
// and exit status 4 and stay as they were; a damaged fixture library and a
// damaged on-screen keyboard map are each told once, on the message line and
// in the message log, and the console runs on what it has (the built-in
// keyboard map, no flood of asserts for the fixtures that miss their types).
// Each suite runs the program once (one process each). A log folder the
// programs cannot write to is said on standard error by vek-headless and
// vek, started as programs of their own.

#include "Console/App/ConsoleAssemblyC.h"
#include "Console/App/DemoShowC.h"
#include "Console/App/HeadlessShellC.h"
#include "Console/App/VekProgram.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Workspace/VekApp.h"
#include "Controls/KeyboardMap.h"
#include "Common/LogDirectory.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "HeadlessConsoleC.h"
#include "Support/Network/ChildProcessC.h"
#include "Support/Network/NetNamespaceC.h"
#include "tests/Support/TempVekRoot.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEK_START_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VEK_START_UNDER_TSAN 1
#endif

namespace {

// Bytes no reader makes sense of.
std::string RandomBytes(std::size_t count)
{
    std::mt19937 random(150);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

// The show's regular files of the folder (the working and backup pairs and
// whatever a compaction would make beside them: names that start with
// "show") by name, with their bytes.
std::map<std::string, std::string> ShowFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("show", 0) == 0)
            files[name] = TempVekRoot::ReadFile(entry.path().string());
    }
    return files;
}

// How often text occurs in all.
std::size_t Occurrences(const std::string& all, const std::string& text)
{
    std::size_t count = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++count;
    return count;
}

class VekStartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef VEK_START_UNDER_TSAN
        // As for VekEnd: Qt's own pooled painting threads scale the areas'
        // skins, hidden from the sanitizer by the uninstrumented libraries.
        GTEST_SKIP() << "the whole program's windows under ThreadSanitizer";
#endif
        if (QCoreApplication::instance() != nullptr && VekApp::Existing() == nullptr)
            GTEST_SKIP() << "another application object runs in this process";
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(space.IsValid()) << space.Why();
        ASSERT_TRUE(Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini"));
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ReadLogDirectory();
        std::string failure;
        ASSERT_TRUE(DemoShowC::Install(DemoShowC::ARCHIVE_FILE, failure)) << failure;
    }

    // Runs the program; atLoop runs once its event loop turns (when it
    // does), and the loop then runs until the program ends it. Refusals are
    // kept, not shown.
    int RunVek(const std::function<void()>& atLoop)
    {
        VekProgram::OptionsC options;
        options.refuse = [this](const QString& title, const QString& text) {
            refusals.emplace_back(title.toStdString(), text.toStdString());
        };
        options.exec = [&atLoop] {
            QTimer::singleShot(0, atLoop);
            return QApplication::exec();
        };
        int argc = 1;
        char name[] = "vek";
        char* argv[] = {name, nullptr};
        NetNamespaceC::EnterC inside(space);
        EXPECT_TRUE(inside.Entered());
        return VekProgram::Run(argc, argv, options);
    }

    std::string ProgramFile(const char* name) const
    {
        return root.Mapped(std::string("C:\\Program Files\\QEL\\VEK\\") + name);
    }
    std::string MessageLog() const { return TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log")); }
    std::string AssertLog() const { return TempVekRoot::ReadFile(root.Mapped("D:\\VekAsserts.txt")); }

    TempVekRoot root;
    NetNamespaceC space;
    std::vector<std::pair<std::string, std::string>> refusals;
};

class VekStartOnUnusableWorkingFiles : public VekStartFixture {};
class VekStartOnDamagedLibraryAndKeyboardMap : public VekStartFixture {};

// Types the words as face-panel keys, as vek-headless's "keys" line does.
void Type(const std::string& line)
{
    std::vector<HeadlessShellC::TypedC> typed;
    std::string bad;
    ASSERT_TRUE(HeadlessShellC::KeysOfWords(HeadlessShellC::Words(line), typed, bad)) << bad;
    ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
    ASSERT_NE(input, nullptr);
    for (const HeadlessShellC::TypedC& entry : typed)
        input->ProcessCommandItems(CommandItemListC(entry.key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                   ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, false);
}

} // namespace

// The journal is a FIFO (a special file in place of a working file): the
// operator gets the box naming it, the program ends with 4 before its event
// loop, and the working files are as they were.
TEST_F(VekStartOnUnusableWorkingFiles, TheBoxSaysWhyTheExitIsFourAndTheFilesStay)
{
    const std::string journal = ProgramFile("showlog.log");
    const std::string data = ProgramFile("showdat.dat");
    ASSERT_TRUE(std::filesystem::remove(journal));
    ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0);
    ASSERT_FALSE(TempVekRoot::ReadFile(data).empty());
    const std::map<std::string, std::string> before = ShowFiles(ProgramFile(""));
    ASSERT_EQ(before.count("showdat.dat"), 1u);

    bool looped = false;
    testing::internal::CaptureStderr();
    const int status = RunVek([&looped] {
        looped = true;
        QCoreApplication::exit(0);
    });
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, ConsoleAssemblyC::EXIT_WORKING_FILES_UNUSABLE);
    EXPECT_FALSE(looped) << "the console never ran";
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].first, "VEK Application");
    EXPECT_NE(refusals[0].second.find(journal + ": not a regular file"), std::string::npos) << refusals[0].second;
    EXPECT_NE(refusals[0].second.find("The console does not start"), std::string::npos) << refusals[0].second;
    EXPECT_NE(errors.find("vek: The working files cannot be used"), std::string::npos) << errors;
    EXPECT_NE(MessageLog().find("The working files cannot be used"), std::string::npos) << MessageLog();
    struct stat info {};
    ASSERT_EQ(::lstat(journal.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The data file and the backup pair byte for byte, and no new show file.
    const std::map<std::string, std::string> after = ShowFiles(ProgramFile(""));
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        EXPECT_TRUE(now != after.end() && now->second == bytes) << name << " changed";
    }
    for (const auto& entry : after)
        EXPECT_EQ(before.count(entry.first), 1u) << entry.first << " is new";
}

// The fixture library and the US keyboard map as random bytes under the
// demo show (48 patched dimmers): the message line names both, the log
// has each once, the on-screen keyboard has the built-in map, and the
// fixtures without types assert nothing while channels are selected and
// set.
TEST_F(VekStartOnDamagedLibraryAndKeyboardMap, EachIsToldOnceAndTheConsoleRunsOnDefaults)
{
    const std::string library = ProgramFile("fixture.lib");
    const std::string keyboardMap = KeyboardMap::LayoutPath(KeyboardMap::DEFAULT_LAYOUT).toStdString();
    TempVekRoot::WriteFile(library, RandomBytes(20000));
    std::filesystem::create_directories(std::filesystem::path(keyboardMap).parent_path());
    TempVekRoot::WriteFile(keyboardMap, RandomBytes(3000));

    std::string message;
    int keyboardRows = 0;
    const int status = RunVek([&] {
        message = InputProcessorMessageManager::Existing()->GetMessage().toStdString();
        keyboardRows = KeyboardMap::Program().GetNumRows();
        Type("Chan 1 Thru 2 4 @ 5 0 Enter");
        Type("Group 1 Enter");
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(refusals.empty());

    const std::string libraryTold = "Fixture library " + library + " is damaged";
    const std::string mapTold = "On-screen keyboard map " + keyboardMap + ": not readable as XML";
    EXPECT_NE(message.find(libraryTold), std::string::npos) << message;
    EXPECT_NE(message.find(mapTold), std::string::npos) << message;
    EXPECT_NE(message.find("the built-in US map is used"), std::string::npos) << message;
    const std::string log = MessageLog();
    EXPECT_EQ(Occurrences(log, libraryTold), 1u) << log;
    EXPECT_EQ(Occurrences(log, mapTold), 1u) << log;
    EXPECT_EQ(keyboardRows, 5) << "the built-in US map";
    const std::string asserts = AssertLog();
    EXPECT_EQ(Occurrences(asserts, "Bad Chan Types!"), 0u) << asserts;
    EXPECT_EQ(Occurrences(asserts, "Bad Parameter Type!"), 0u) << asserts;
}

// The log folder D:\ read-only for programs without root's override
// capabilities (as when it belongs to another user): each program says
// on standard error that its message log cannot be written there and where
// it goes instead, and runs.
TEST(VekStartUnwritableLogFolder, BothProgramsSayItOnStandardErrorAndRun)
{
#ifdef VEK_START_UNDER_TSAN
    GTEST_SKIP() << "the whole program's windows under ThreadSanitizer";
#endif
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty())
        GTEST_SKIP() << why;
    NetNamespaceC space;
    ASSERT_TRUE(space.IsValid()) << space.Why();
    const std::vector<std::string> withoutOverride = {"/usr/bin/setpriv", "--bounding-set",
                                                      "-dac_override,-dac_read_search", "--"};
    const auto readOnlyLogFolder = [](const std::string& root) {
        const std::string folder = root + "/d";
        std::filesystem::create_directories(folder + "/ShowArchive");
        std::filesystem::permissions(folder,
                                     std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        return "the message log " + folder + "/TambConsole.log cannot be written (Permission denied); it goes to ";
    };

    {
        SCOPED_TRACE("vek-headless");
        HeadlessConsoleC console("unwritable-log-folder");
        console.SetIni("MultiConsole", "Mode", "Offline");
        const std::string told = readOnlyLogFolder(console.Root());
        std::vector<std::string> argv = withoutOverride;
        argv.push_back(VEK_HEADLESS_PATH);
        ASSERT_TRUE(console.StartProgram(&space, argv)) << console.Transcript();
        ASSERT_NE(console.WaitFor("ready", console.StartedAt()), HeadlessConsoleC::NONE) << console.Transcript();
        EXPECT_TRUE(console.Command("keys Chan 1 @ 4 0 Enter")) << console.Transcript();
        EXPECT_EQ(console.Quit(), 0) << console.Transcript();
        const std::string errors = TempVekRoot::ReadFile(console.Root() + "/headless-stderr.txt");
        EXPECT_EQ(Occurrences(errors, told), 1u) << errors;
        std::filesystem::permissions(console.Root() + "/d", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    {
        SCOPED_TRACE("vek");
        TempVekRoot root;
        Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string told = readOnlyLogFolder(root.Path());
        std::vector<std::string> argv = withoutOverride;
        argv.push_back(VEK_PROGRAM_PATH);
        ChildProcessC vek;
        {
            NetNamespaceC::EnterC inside(space);
            ASSERT_TRUE(inside.Entered());
            ASSERT_TRUE(vek.Start(argv));
        }
        ASSERT_TRUE(vek.WaitForError("vek: running", std::chrono::seconds(180))) << vek.ErrorText();
        EXPECT_EQ(Occurrences(vek.ErrorText(), told), 1u) << vek.ErrorText();
        vek.Signal(SIGTERM);
        ASSERT_TRUE(vek.WaitForExit(std::chrono::seconds(120))) << vek.ErrorText();
        ASSERT_TRUE(WIFEXITED(vek.ExitStatus())) << vek.ErrorText();
        EXPECT_EQ(WEXITSTATUS(vek.ExitStatus()), 0) << vek.ErrorText();
        std::filesystem::permissions(root.Path() + "/d", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
}

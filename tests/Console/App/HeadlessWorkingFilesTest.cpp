// Nothing is lost when the files fight back: working files the console
// cannot use are never replaced by an empty show, an answered record
// survives a kill at any moment, a special file named as a show never holds
// the console up, and a save that fails says so.

#include "HeadlessConsoleC.h"

#include "Console/App/DemoShowC.h"
#include "Platform/PrivateProfile.h"
#include "Support/Network/NetNamespaceC.h"
#include "tests/Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files of the working pair and of its backup pair.
const char* const PAIR_FILES[] = {"showlog.log", "showdat.dat", "showlog.bak", "showdat.bak"};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every file of the folder (not below it) by name, with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

// Adds or removes write permission of everything below root (root too).
void SetWritable(const std::string& root, bool writable)
{
    const auto change = [writable](const fs::path& path) {
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        writable ? fs::perm_options::add : fs::perm_options::remove);
    };
    change(root);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_symlink())
            change(entry.path());
    }
}

// The console's command line for a program started without the override
// capabilities of root, as when the files belong to another user.
std::vector<std::string> WithoutOverride()
{
    return {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--", VEK_HEADLESS_PATH};
}

std::string CueLevelsLine(int level) { return "levels: 1=" + std::to_string(level); }

class HeadlessWorkingFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(space.IsValid()) << space.Why();
    }

    // A console of its own root, offline.
    static void Configure(HeadlessConsoleC& console) { console.SetIni("MultiConsole", "Mode", "Offline"); }

    // Channel 1 at the level recorded as the cue, answered.
    void Record(HeadlessConsoleC& console, int cue, int level)
    {
        ASSERT_TRUE(console.Command("keys Chan 1 @ " + std::to_string(level) + " Enter")) << console.Transcript();
        ASSERT_TRUE(console.Command("keys Record Cue " + std::to_string(cue) + " Enter")) << console.Transcript();
    }

    // The cue is in the show: going to it brings channel 1 to its level.
    void ExpectCue(HeadlessConsoleC& console, int cue, int level)
    {
        ASSERT_TRUE(console.Command("keys Chan 1 @ 0 Enter")) << console.Transcript();
        ASSERT_TRUE(console.Command("keys GoTo__Cue " + std::to_string(cue) + " Enter")) << console.Transcript();
        EXPECT_EQ(console.AskUntil("levels 1 1", "levels:", CueLevelsLine(level)), CueLevelsLine(level))
            << "cue " << cue << "\n"
            << console.Transcript();
    }

    std::string ProgramFolder(const HeadlessConsoleC& console) const
    {
        return console.Mapped("C:\\Program Files\\QEL\\VEK");
    }

    std::string StandardError(const HeadlessConsoleC& console) const
    {
        return ReadBytes(console.Root() + "/headless-stderr.txt");
    }

    NetNamespaceC space;
};

// ---- the start on working files it cannot use -----------------------------------------------

struct StartCaseC {
    const char* name;
    // Breaks the root of the console (its root, its program folder).
    std::function<void(const std::string& root, const std::string& program)> breakIt;
    bool withoutOverride; // the console runs without root's override capabilities
    bool refused;         // the console does not start (otherwise it recovers)
    const char* told;     // what standard error and the message log say
};

const StartCaseC START_CASES[] = {
    {"read-only pair",
     [](const std::string&, const std::string& program) {
         for (const char* name : {"showlog.log", "showdat.dat"})
             fs::permissions(program + "/" + name, fs::perms::owner_read | fs::perms::group_read |
                                                        fs::perms::others_read);
     },
     true, true, "showlog.log: Permission denied (cannot be read and written)"},
    {"unwritable program folder",
     [](const std::string&, const std::string& program) {
         fs::permissions(program, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
     },
     true, true, "the folder of the working files cannot take new files"},
    {"read-only root", [](const std::string& root, const std::string&) { SetWritable(root, false); }, true, true,
     "Permission denied"},
    {"zero-byte journal",
     [](const std::string&, const std::string& program) { fs::resize_file(program + "/showlog.log", 0); }, false,
     false, "recovered from the backup pair"},
};

TEST_F(HeadlessWorkingFilesTest, StartOnUnusableWorkingFilesLosesNothingAndSaysSo)
{
    constexpr int CUE = 7;
    constexpr int LEVEL = 40;
    for (const StartCaseC& start : START_CASES) {
        SCOPED_TRACE(start.name);
        HeadlessConsoleC console(std::string("working-files-") + start.name);
        Configure(console);
        // Cue 7 recorded; the next start's compaction makes that pair the
        // backup pair.
        ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
        Record(console, CUE, LEVEL);
        ASSERT_EQ(console.Quit(), 0) << console.Transcript();
        ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
        ASSERT_EQ(console.Quit(), 0) << console.Transcript();

        const std::string program = ProgramFolder(console);
        const std::map<std::string, std::string> before = FolderFiles(program);
        for (const char* name : PAIR_FILES)
            ASSERT_EQ(before.count(name), 1u) << name;
        start.breakIt(console.Root(), program);
        const std::size_t from = console.Mark();
        if (start.withoutOverride)
            ASSERT_TRUE(console.StartProgram(&space, WithoutOverride())) << console.Transcript();
        else
            ASSERT_TRUE(console.Start(&space, console.Root())) << console.Transcript();

        if (start.refused) {
            const int status = console.WaitForExit(HeadlessConsoleC::LIMIT);
            SetWritable(console.Root(), true);
            ASSERT_TRUE(WIFEXITED(status)) << status << console.Transcript();
            EXPECT_EQ(WEXITSTATUS(status), 4) << console.Transcript();
            EXPECT_NE(StandardError(console).find(start.told), std::string::npos) << StandardError(console);
            EXPECT_EQ(console.Find("ready", from), HeadlessConsoleC::NONE) << console.Transcript();
            // Every file of the program folder as it was, and nothing new.
            EXPECT_EQ(FolderFiles(program), before);
            ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
        } else {
            ASSERT_NE(console.WaitFor("ready", from), HeadlessConsoleC::NONE) << console.Transcript();
            EXPECT_NE(StandardError(console).find(start.told), std::string::npos) << StandardError(console);
            EXPECT_NE(console.WaitFor(std::string("log: Working files: "), from), HeadlessConsoleC::NONE)
                << console.Transcript();
            // The operator reads it on the message line too.
            const auto onMessageLine = [&start](const std::string& line) {
                return line.rfind("message: ", 0) == 0 && line.find(start.told) != std::string::npos;
            };
            EXPECT_NE(console.WaitFor(onMessageLine, from), HeadlessConsoleC::NONE) << console.Transcript();
            // The damaged data file is kept aside byte for byte.
            bool keptAside = false;
            for (const auto& [name, bytes] : FolderFiles(program))
                keptAside = keptAside || (name.rfind("showdat.dat.", 0) == 0 && bytes == before.at("showdat.dat"));
            EXPECT_TRUE(keptAside);
        }
        ExpectCue(console, CUE, LEVEL);
        EXPECT_EQ(console.Quit(), 0) << console.Transcript();
    }
}

// ---- an answered record is in the working files ------------------------------------------------------

// The record and the save reach the console in one read: the save runs in
// the same pass as the record, and the show file holds the record.
TEST_F(HeadlessWorkingFilesTest, SaveInTheSamePassAsARecordHoldsTheRecord)
{
    HeadlessConsoleC console("save-after-record");
    Configure(console);
    ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
    for (int cue = 1; cue <= 3; ++cue)
        Record(console, cue, cue * 10);
    const std::size_t from = console.Mark();
    console.Send("keys Chan 1 @ 4 4 Enter\nkeys Record Cue 3 0 0 Enter\nsave K");
    ASSERT_NE(console.WaitForAny({"ok save K", "error:"}, from), HeadlessConsoleC::NONE) << console.Transcript();
    ASSERT_NE(console.Find("ok save K", from), HeadlessConsoleC::NONE) << console.Transcript();
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();

    // The show file alone, opened by another console.
    HeadlessConsoleC reader("save-after-record-reader");
    Configure(reader);
    fs::copy_file(console.Archive() + "K.zod", reader.Archive() + "K.zod");
    ASSERT_TRUE(reader.StartReady(&space, reader.Root())) << reader.Transcript();
    ASSERT_TRUE(reader.Command("load K")) << reader.Transcript();
    ExpectCue(reader, 300, 44);
    ExpectCue(reader, 2, 20);
    EXPECT_EQ(reader.Quit(), 0) << reader.Transcript();
}

// A kill at a random moment after the record was answered, with and
// without a save queued behind it: the next start has every record.
TEST_F(HeadlessWorkingFilesTest, AnsweredRecordSurvivesAKillAtAnyMoment)
{
    constexpr int KILLS = 50;
    constexpr int FIRST_CUE = 100;
    constexpr int MAX_DELAY_MS = 300;
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, MAX_DELAY_MS);

    HeadlessConsoleC console("kill-after-record");
    Configure(console);
    const auto levelOf = [](int i) { return 10 + i; };
    for (int i = 0; i < KILLS; ++i) {
        ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
        const int cue = FIRST_CUE + i;
        const std::string record = "keys Record Cue " + std::to_string(cue) + " Enter";
        const std::size_t from = console.Mark();
        console.Send("keys Chan 1 @ " + std::to_string(levelOf(i)) + " Enter\n" + record +
                     (i % 2 == 1 ? "\nsave K" + std::to_string(i) : std::string()));
        ASSERT_NE(console.WaitFor("ok " + record, from), HeadlessConsoleC::NONE) << console.Transcript();
        // The kill point: any moment after the answer (the save may run).
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        console.Kill();
    }
    ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
    for (int i = 0; i < KILLS; ++i)
        ExpectCue(console, FIRST_CUE + i, levelOf(i));
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();
}

// ---- special files and the end signal -------------------------------------------------------------------

TEST_F(HeadlessWorkingFilesTest, LoadOfASpecialFileIsRefusedAtOnce)
{
    HeadlessConsoleC console("special-files");
    Configure(console);
    const std::string archive = console.Archive();
    ASSERT_EQ(::mkfifo((archive + "fifo.zod").c_str(), 0644), 0);
    ASSERT_EQ(::mknod((archive + "device.zod").c_str(), S_IFCHR | 0644, makedev(1, 5)), 0); // as /dev/zero
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = archive + "socket.zod";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
    Record(console, 5, 55);
    constexpr std::chrono::seconds AT_ONCE{10};
    for (const char* name : {"fifo", "device", "socket"}) {
        SCOPED_TRACE(name);
        const std::string load = std::string("load ") + name;
        const std::size_t from = console.Mark();
        console.Send(load);
        const std::size_t answer = console.WaitForAny({"ok " + load, "error:"}, from, AT_ONCE);
        ASSERT_NE(answer, HeadlessConsoleC::NONE) << console.Transcript();
        EXPECT_EQ(console.Line(answer).text.rfind("error: load failed", 0), 0u) << console.Transcript();
    }
    ExpectCue(console, 5, 55);
    // Writes into the FIFO never reach a reader: nothing waits on it.
    console.Signal(SIGTERM);
    const int status = console.WaitForExit(HeadlessConsoleC::LIMIT);
    ASSERT_TRUE(WIFEXITED(status)) << status << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 0) << console.Transcript();
    ::close(listener);
}

// SIGTERM at any moment from the first line the console writes (its
// start-up, before and after "ready", in the middle of commands) ends it in
// order: exit status 0, and the show is there at the next start.
TEST_F(HeadlessWorkingFilesTest, SigtermEndsTheConsoleAtAnyMoment)
{
    constexpr int ROUNDS = 12;
    constexpr int MAX_DELAY_MS = 1500;
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, MAX_DELAY_MS);

    HeadlessConsoleC console("sigterm");
    Configure(console);
    ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
    Record(console, 9, 90);
    ASSERT_EQ(console.Quit(), 0) << console.Transcript();
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(round);
        const std::size_t from = console.Mark();
        ASSERT_TRUE(console.Start(&space, console.Root())) << console.Transcript();
        ASSERT_NE(console.WaitFor([](const std::string&) { return true; }, from), HeadlessConsoleC::NONE)
            << console.Transcript();
        console.Send("keys Chan 2 @ 5 Enter\nlevels 1 2\nkeys Chan 2 @ 6 Enter");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        console.Signal(SIGTERM);
        const int status = console.WaitForExit(HeadlessConsoleC::LIMIT);
        ASSERT_TRUE(WIFEXITED(status)) << status << console.Transcript();
        EXPECT_EQ(WEXITSTATUS(status), 0) << console.Transcript();
    }
    ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
    ExpectCue(console, 9, 90);
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();
}

// ---- a save that fails ---------------------------------------------------------------------------------

TEST_F(HeadlessWorkingFilesTest, FailedSaveIsAnErrorAndItsTemporaryGoesAtTheNextStart)
{
    HeadlessConsoleC console("failed-save");
    Configure(console);
    const std::string archive = console.Archive();
    ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
    Record(console, 4, 44);
    ASSERT_EQ(console.Quit(), 0) << console.Transcript();

    // A read-only show archive for a console without the override
    // capabilities.
    fs::permissions(archive, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_TRUE(console.StartProgram(&space, WithoutOverride())) << console.Transcript();
    ASSERT_NE(console.WaitFor("ready", console.StartedAt()), HeadlessConsoleC::NONE) << console.Transcript();
    std::size_t from = console.Mark();
    console.Send("save ReadOnly");
    std::size_t answer = console.WaitForAny({"ok save ReadOnly", "error:"}, from);
    ASSERT_NE(answer, HeadlessConsoleC::NONE) << console.Transcript();
    EXPECT_EQ(console.Line(answer).text.rfind("error: save failed", 0), 0u) << console.Transcript();
    ASSERT_EQ(console.Quit(), 0) << console.Transcript();
    fs::permissions(archive, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(fs::exists(archive + "ReadOnly.zod"));

    // A full disk: a show archive of 64 KiB, filled, in a mount namespace
    // of the console's own.
    const std::string mount = "mount -t tmpfs -o size=64k vek-full '" + archive + "' && { head -c 1000000 /dev/zero > '" +
                              archive + "filler' 2>/dev/null; exec \"$0\"; }";
    ASSERT_TRUE(console.StartProgram(&space, {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh",
                                              "-c", mount, VEK_HEADLESS_PATH}))
        << console.Transcript();
    ASSERT_NE(console.WaitFor("ready", console.StartedAt()), HeadlessConsoleC::NONE) << console.Transcript();
    ASSERT_TRUE(console.Command("keys Chan 3 @ 3 3 Enter")) << console.Transcript();
    from = console.Mark();
    console.Send("save Full");
    answer = console.WaitForAny({"ok save Full", "error:"}, from);
    ASSERT_NE(answer, HeadlessConsoleC::NONE) << console.Transcript();
    EXPECT_EQ(console.Line(answer).text.rfind("error: save failed", 0), 0u) << console.Transcript();
    ASSERT_EQ(console.Quit(), 0) << console.Transcript();

    // A save cut short left its hidden temporary, here and in a folder
    // below: the next start removes both, and nothing else.
    fs::create_directories(archive + "Tour");
    const std::vector<std::string> temporaries = {archive + ".K.zod.Ab12Cd", archive + "Tour/.L.zod.Zz9yX8"};
    for (const std::string& path : temporaries)
        std::ofstream(path) << std::string(1000, 'x');
    std::ofstream(archive + ".notes.txt") << "kept";
    ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
    for (const std::string& path : temporaries)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(archive + ".notes.txt"));
    ExpectCue(console, 4, 44);
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();
}

// A show name longer than a folder entry can be is refused as too long.
TEST_F(HeadlessWorkingFilesTest, OverlongShowNameIsRefusedAsTooLong)
{
    HeadlessConsoleC console("long-name");
    Configure(console);
    ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
    for (const char* command : {"save ", "load "}) {
        const std::size_t from = console.Mark();
        console.Send(command + std::string(5000, 'n'));
        const std::size_t answer = console.WaitForAny({"ok ", "error:"}, from);
        ASSERT_NE(answer, HeadlessConsoleC::NONE) << console.Transcript();
        EXPECT_NE(console.Line(answer).text.find("the name is too long"), std::string::npos)
            << console.Line(answer).text;
    }
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();
}

// ---- a file the console runs without ----------------------------------------------------------

// The fixture library missing, as random bytes or a FIFO under the demo
// show (48 patched dimmers): said once, on the message line and in the log;
// the console runs on (the FIFO is never waited on), and the fixtures that
// miss their types assert nothing.
TEST_F(HeadlessWorkingFilesTest, MissingOrDamagedFixtureLibraryIsToldOnceAndTheConsoleRuns)
{
    enum class LibraryE { MISSING, RANDOM_BYTES, FIFO };
    struct LibraryCaseC {
        const char* name;
        LibraryE library;
        const char* told;
    };
    const LibraryCaseC cases[] = {
        {"missing", LibraryE::MISSING, " cannot be read (No such file or directory); the console runs without it"},
        {"random bytes", LibraryE::RANDOM_BYTES,
         " is damaged (its packed data cannot be unpacked); the console runs without it"},
        {"FIFO", LibraryE::FIFO, " is not a regular file; the console runs without it"},
    };
    for (const LibraryCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        TempVekRoot root;
        ASSERT_TRUE(Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini"));
        std::string failure;
        ASSERT_TRUE(DemoShowC::Install(DemoShowC::ARCHIVE_FILE, failure)) << failure;
        const std::string library = root.Mapped("C:\\Program Files\\QEL\\VEK\\fixture.lib");
        fs::remove(library);
        if (c.library == LibraryE::RANDOM_BYTES) {
            std::mt19937 random(150);
            std::string bytes(20000, '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            std::ofstream(library, std::ios::binary) << bytes;
        } else if (c.library == LibraryE::FIFO) {
            ASSERT_EQ(::mkfifo(library.c_str(), 0644), 0);
        }

        HeadlessConsoleC console;
        ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
        const std::string told = "Fixture library " + library + c.told;
        EXPECT_NE(console.Find("message: " + told), HeadlessConsoleC::NONE) << console.Transcript();
        EXPECT_NE(console.Find("log: " + told), HeadlessConsoleC::NONE) << console.Transcript();
        ASSERT_TRUE(console.Command("keys Chan 1 Thru 1 0 @ 4 0 Enter")) << console.Transcript();
        EXPECT_EQ(console.AskUntil("levels 10 10", "levels:", "levels: 10=40"), "levels: 10=40")
            << console.Transcript();
        EXPECT_EQ(console.Quit(), 0) << console.Transcript();

        std::size_t lines = 0;
        for (const std::string& line : console.Lines())
            lines += line.find(told) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 2u) << "one message line, one log line\n" << console.Transcript();
        const std::string asserts = ReadBytes(root.Mapped("D:\\VekAsserts.txt"));
        EXPECT_EQ(asserts.find("Bad Chan Types!"), std::string::npos) << asserts;
    }
}

} // namespace

// The crash dumper: its file names, the one-dumper rule, and real crashes of
// child processes, which must leave both dumps and still end by their
// signal; the message log line once the console core runs (the headless
// console killed by SIGSEGV).

#include "Console/App/MiniDumper.h"

#include "Common/LogDirectory.h"
#include "HeadlessConsoleC.h"
#include "Platform/PrivateProfile.h"
#include "Support/Network/NetNamespaceC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// LARGE and SMALL below are built from this at start-up, so it has to stay above them: the large
// dump is named VEK.1.2.0.9.0.41_L.dmp. The leading VEK is the name the cases give their dumper.
const std::string VERSION = "1.2.0.9.0.41";
const std::string LARGE = "VEK." + VERSION + "_L.dmp";
const std::string SMALL = "VEK." + VERSION + "_S.dmp";
// The index of a signal here is also the index of its saved action in SavedCrashHandlersC. A
// signal missing from the list would keep the handler a case left on it.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The process's crash handlers and alternate stack as they were, put back
// when the case ends (the dumper installs its own, for good).
class SavedCrashHandlersC {
public:
    SavedCrashHandlersC()
    {
        // With a null new action sigaction only reads the current one, so nothing changes until
        // the destructor runs.
        for (std::size_t i = 0; i < std::size(CRASH_SIGNALS); ++i)
            sigaction(CRASH_SIGNALS[i], nullptr, &m_actions[i]);
        sigaltstack(nullptr, &m_stack);
    }
    ~SavedCrashHandlersC()
    {
        for (std::size_t i = 0; i < std::size(CRASH_SIGNALS); ++i)
            sigaction(CRASH_SIGNALS[i], &m_actions[i], nullptr);
        // SS_DISABLE means no alternate stack was set at construction, so there is none to put
        // back.
        if ((m_stack.ss_flags & SS_DISABLE) == 0)
            sigaltstack(&m_stack, nullptr);
    }
    // A copy would put the same handlers back a second time, at a moment of its own.
    SavedCrashHandlersC(const SavedCrashHandlersC&) = delete;
    SavedCrashHandlersC& operator=(const SavedCrashHandlersC&) = delete;

private:
    // The word struct is needed, because sigaction is also the name of the function.
    struct sigaction m_actions[std::size(CRASH_SIGNALS)] {};
    stack_t m_stack{};
};

class MiniDumperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root.Mapped("D:\\logs"));
        Platform::WritePrivateProfileString("VEK", "Log", "D:\\logs\\TambConsole.log", "vek.ini");
        // Has to follow the write of the Log key. The folder taken from it is where Asserts()
        // looks for VekAsserts.txt.
        ReadLogDirectory();
    }

    std::string Asserts() const { return TempVekRoot::ReadFile(root.Mapped("D:\\logs\\VekAsserts.txt")); }

    // Declared before saved and so destroyed after it: the old handlers are back before the root
    // goes.
    TempVekRoot root;
    SavedCrashHandlersC saved;
};

// The file name beside the log path for a "Log" value ("" when none).
std::string NameBesideLog(const char* logValue, MiniDumper::DumpKind kind, std::size_t size = 260)
{
    Platform::WritePrivateProfileString("VEK", "Log", logValue, "vek.ini"); // null: no key
    // Filled with x instead of zeros, so the end of the name has to be written by GetDumpFileName
    // itself.
    std::vector<char> buffer(size, 'x');
    return MiniDumper::GetDumpFileName(kind, MiniDumper::BESIDE_LOG, buffer.data(), size) ? buffer.data()
                                                                                           : "(none)";
}

// Forks a child that makes a dumper for "VEK" and runs crash; the wait
// status.
template <class CrashF> int CrashChild(CrashF crash)
{
    // The dumper is made in the child only, so its handlers and the crash leave the test process
    // alone. The child works on a copy of the parent's memory, so crash may use the caller's
    // locals by reference.
    const pid_t child = fork();
    if (child == 0) {
        MiniDumper dumper("VEK");
        crash();
        // Reached only when crash returns. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the plain exit status then fails the caller's WIFSIGNALED check.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST_F(MiniDumperTest, NamesGoBesideTheLogPathAndTheExecutable)
{
    // Names exist only while a dumper does, so this one has to live through the whole case.
    MiniDumper dumper("VEK");
    struct Case {
        const char* log;
        MiniDumper::DumpKind kind;
        std::string expected;
    } cases[] = {
        {"D:\\TambConsole.log", MiniDumper::DUMP_WITH_FULL_MEMORY, "D:\\" + LARGE},
        {"D:\\TambConsole.log", MiniDumper::DUMP_NORMAL, "D:\\" + SMALL},
        {"D:\\", MiniDumper::DUMP_WITH_FULL_MEMORY, "D:\\" + LARGE},
        {"D:\\logs\\", MiniDumper::DUMP_NORMAL, "D:\\logs\\" + SMALL},
        // A folder without the trailing backslash: its parent.
        {"D:\\logs", MiniDumper::DUMP_NORMAL, "D:\\" + SMALL},
        {"E:/vek/log.txt", MiniDumper::DUMP_NORMAL, "E:/vek/" + SMALL},
        {"TambConsole.log", MiniDumper::DUMP_NORMAL, "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameBesideLog(c.log, c.kind), c.expected) << c.log;
    // No key: "D:\", not written back.
    EXPECT_EQ(NameBesideLog(nullptr, MiniDumper::DUMP_WITH_FULL_MEMORY), "D:\\" + LARGE);
    // Getting the default back shows that the key is still absent after the lookup.
    EXPECT_EQ(Platform::GetPrivateProfileString("VEK", "Log", "(missing)", "vek.ini"), "(missing)");

    // Cut to the buffer; no room after the separator gives none.
    Platform::WritePrivateProfileString("VEK", "Log", "D:\\a.log", "vek.ini");
    EXPECT_EQ(NameBesideLog("D:\\a.log", MiniDumper::DUMP_NORMAL, 10), "D:\\VEK.1.");
    EXPECT_EQ(NameBesideLog("D:\\a.log", MiniDumper::DUMP_NORMAL, 4), "(none)");
    // 1 is neither of the dump kinds, and such a value gets a question mark instead of a letter.
    EXPECT_EQ(MiniDumper::KindLetter(1), '?');

    char beside[260];
    ASSERT_TRUE(MiniDumper::GetDumpFileName(MiniDumper::DUMP_NORMAL, MiniDumper::BESIDE_EXECUTABLE, beside, 260));
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(std::string(beside), (program.parent_path() / SMALL).string());
}

TEST_F(MiniDumperTest, SecondDumperAssertsAndKeepsTheFirstName)
{
    {
        // A null name is replaced by the default, QELApp, which still counts as a name taken.
        MiniDumper first(nullptr);
        EXPECT_STREQ(MiniDumper::AppName(), "QELApp");
        {
            MiniDumper second("VEK");
            EXPECT_STREQ(MiniDumper::AppName(), "QELApp");
        }
        // The second one's end leaves the first one's name.
        EXPECT_STREQ(MiniDumper::AppName(), "QELApp");
        // The assert file quotes the condition that failed, so this text ties the entry to the
        // check on the name.
        EXPECT_NE(Asserts().find("EXP(!sm_szAppName)"), std::string::npos) << Asserts();
    }
    // Only the end of the first dumper clears the name, and without a name no file name can be
    // made.
    EXPECT_EQ(MiniDumper::AppName(), nullptr);
    char buffer[260];
    EXPECT_FALSE(MiniDumper::GetDumpFileName(MiniDumper::DUMP_NORMAL, MiniDumper::BESIDE_LOG, buffer, 260));
}

TEST_F(MiniDumperTest, EveryCrashSignalLeavesBothDumpsAndStillEndsTheProcessByIt)
{
    Platform::WritePrivateProfileString("VEK", "Log", "D:\\TambConsole.log", "vek.ini");
    const std::string large = root.Mapped("D:\\" + LARGE);
    const std::string small = root.Mapped("D:\\" + SMALL);
    const std::string file = root.Path() + "/empty";
    // Left empty on purpose: the SIGBUS case needs a mapping with no file data behind it.
    TempVekRoot::WriteFile(file, "");

    struct Case {
        const char* name;
        int signal;
        void (*crash)(const std::string& file);
    } cases[] = {
        {"write to a page without access", SIGSEGV,
         [](const std::string&) {
             // PROT_NONE allows no access at all, so the write faults. Without volatile the
             // compiler could drop it as unused.
             void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *static_cast<volatile int*>(page) = 1;
         }},
        {"read past the end of a mapped file", SIGBUS,
         [](const std::string& path) {
             const int fd = open(path.c_str(), O_RDONLY);
             // Mapping an empty file succeeds, but its one page lies wholly past the end of the
             // file, so the first read raises SIGBUS and not SIGSEGV.
             void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
             (void)*static_cast<volatile int*>(page);
         }},
        {"raised SIGSEGV", SIGSEGV, [](const std::string&) { raise(SIGSEGV); }},
        {"raised SIGILL", SIGILL, [](const std::string&) { raise(SIGILL); }},
        {"raised SIGFPE", SIGFPE, [](const std::string&) { raise(SIGFPE); }},
        {"abort", SIGABRT, [](const std::string&) { std::abort(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both go before each crash, or the dumps of the case before could pass for new ones.
        std::filesystem::remove(large);
        std::filesystem::remove(small);
        const int status = CrashChild([&] { c.crash(file); });
        // The child must die by the signal itself. A handler that wrote the dumps and then exited
        // would fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const std::string smallText = TempVekRoot::ReadFile(small);
        const std::string largeText = TempVekRoot::ReadFile(large);
        // rfind from position 0 compared with 0 tests the beginning of the text only, so whatever
        // follows the signal number is left open.
        EXPECT_EQ(smallText.rfind("VEK " + VERSION + " crash dump\ndump: small\nsignal: " +
                                      std::to_string(c.signal),
                                  0),
                  0u)
            << smallText;
        EXPECT_NE(smallText.find("backtrace:\n"), std::string::npos) << smallText;
        // The registers section tells the kinds apart: the small dump must lack it, the large one
        // must have it.
        EXPECT_EQ(smallText.find("registers:"), std::string::npos) << smallText;
        EXPECT_NE(largeText.find("dump: large\n"), std::string::npos) << largeText;
        EXPECT_NE(largeText.find("backtrace:\n"), std::string::npos) << largeText;
        EXPECT_NE(largeText.find("registers:\n"), std::string::npos) << largeText;
        EXPECT_NE(largeText.find("memory map:\n"), std::string::npos) << largeText;
        // Linux gives this name to the main thread's stack in a process's memory map, so finding
        // it shows that real entries were copied.
        EXPECT_NE(largeText.find("[stack]"), std::string::npos) << largeText;
        // No memory image unless asked for: it can hold the show password.
        EXPECT_EQ(largeText.find("memory image:"), std::string::npos);
        // The large one is written first.
        EXPECT_LE(std::filesystem::last_write_time(large), std::filesystem::last_write_time(small));
        // Nothing logs before the console core exists.
        EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log")), "");
    }
}

TEST_F(MiniDumperTest, MemoryImageOnlyWhenAskedAndDumpsFallBackBesideTheExecutable)
{
    // The log's folder does not exist: the dumps go beside the program.
    Platform::WritePrivateProfileString("VEK", "Log", "D:\\missing\\TambConsole.log", "vek.ini");
    Platform::WritePrivateProfileString("VEK", MiniDumper::MEMORY_IMAGE_KEY, "1", "vek.ini");
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    const std::string large = (program.parent_path() / LARGE).string();
    const std::string small = (program.parent_path() / SMALL).string();

    // The string is never freed, so it is still on the heap when the signal comes, and the
    // volatile read keeps the compiler from removing it.
    const int status = CrashChild([] {
        // On the heap (the image holds private memory, not the program's files).
        const std::string* secret = new std::string(std::string("a text only ") + "the memory image holds");
        (void)*static_cast<const volatile char*>(secret->c_str());
        raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string largeText = TempVekRoot::ReadFile(large);
    EXPECT_NE(largeText.find("memory image:\nregion "), std::string::npos);
    EXPECT_NE(largeText.find("a text only the memory image holds"), std::string::npos);
    // The key affects the large dump alone; the small one stays without an image even when it is
    // set.
    EXPECT_EQ(TempVekRoot::ReadFile(small).find("memory image:"), std::string::npos);
    // These lie beside the test program, outside the temporary root, so the case has to remove
    // them itself.
    std::filesystem::remove(large);
    std::filesystem::remove(small);
}

// Does without the fixture: the crash happens in the console's own process, so this one has no
// handlers to save.
TEST(MiniDumperConsole, CrashOfTheRunningConsoleLogsTheLineAfterTheDumps)
{
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty())
        GTEST_SKIP() << why;
    NetNamespaceC space;
    ASSERT_TRUE(space.IsValid()) << space.Why();
    TempVekRoot root;
    HeadlessConsoleC console;
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    // Sent only after the console is ready, since the log line needs a running core.
    console.Signal(SIGSEGV);
    const int status = console.WaitForExit(HeadlessConsoleC::LIMIT);
    ASSERT_TRUE(WIFSIGNALED(status)) << status << console.Transcript();
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    EXPECT_NE(TempVekRoot::ReadFile(root.Mapped("D:\\" + LARGE)).find("registers:"), std::string::npos);
    EXPECT_NE(TempVekRoot::ReadFile(root.Mapped("D:\\" + SMALL)).find("backtrace:"), std::string::npos);
    const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    const std::string line = std::string(MiniDumper::CRASH_LOG_TEXT) + "\n";
    // Guards the subtraction below, which would wrap round to a huge position if the log were
    // shorter than the line.
    ASSERT_GE(log.size(), line.size()) << log;
    // The last line, an error of the console's source.
    EXPECT_EQ(log.substr(log.size() - line.size()), line) << log;
    // Searches backwards from just before the crash text for the newline that ends the previous
    // line. If there is none, npos plus 1 wraps to 0, the start of the log.
    const std::size_t start = log.rfind('\n', log.size() - line.size() - 1) + 1;
    EXPECT_EQ(log.substr(start, 8), "SYS ERR ") << log;
    // Columns count from the start of the line: 0 to 7 hold the kind, and the source begins at 29,
    // ten characters and a space. The columns between are not checked.
    EXPECT_EQ(log.substr(start + 29, 11), "TambConsol ") << log;
}

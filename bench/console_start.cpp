// The console programs as an operator meets them, on the storage
// benchmarks' big show (ShowBenchSupport.h, 4000 cues over 2000 channels)
// held in the working files of a root of their own, as a new root is set up
// (multi-console offline, streaming in both layouts). Each repetition starts
// a program of this build (build folder's bin/) as a child process.
//   BM_HeadlessBigShow  vek-headless: the wall time from the start to its
//                       "ready" (the benchmark's time) and the CPU it spent
//                       by then (ready_cpu_s); 5 s later its resident memory
//                       (rss_MB) against the working files (working_MB,
//                       rss_per_working); then its CPU at rest, nothing
//                       moving and no input, over 20 s (rest_cpu_pct, in
//                       per cent of one core).
//   BM_VekScreensAtRest vek with its screens on a virtual X screen (Xvfb):
//                       its CPU at rest over 20 s, 10 s after the start, and
//                       its resident memory then.
// The label carries each figure's goal and the figure measured of the open
// peer console on the same show. Everything runs in a private network
// namespace with loopback and one virtual interface that carries multicast,
// so that discovery and streaming send as on a network without peers.
// Needs root (skipped otherwise); the Xvfb case also needs Xvfb.
// Repeated 5 times by default; the aggregates add min and max.
#include "BrenixFramework/Output/StreamLayoutSetting.h"
#include "Console/App/ConsoleAssemblyC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/GuiThread.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/PrivateProfile.h"
#include "ConsoleBenchMain.h"
#include "ShowBenchSupport.h"
#include "Text/TextCatalogueC.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kCues = 4000;
constexpr double MB = 1e6;
constexpr std::chrono::seconds kReadyTimeout{60};
constexpr std::chrono::seconds kSettle{5};
constexpr std::chrono::seconds kScreensSettle{10};
constexpr std::chrono::seconds kRestWindow{20};
constexpr std::chrono::seconds kEndTimeout{30};
constexpr int kRepetitions = 5;
constexpr const char* kHeadlessGoals =
    "goals: ready <= 1.5 s on 8 cores (peer 3.25 s); rest <= 1 % of a core (peer 2.3 %); "
    "rss <= 2x working files and < 105 MB (peer 105 MB)";
constexpr const char* kScreensGoals = "goal: rest <= 2 % of a core (peer, without screens: 2.3 %)";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The folder of this program's build: bench/bench_console_start lives in
// <build>/bench, the programs in <build>/bin.
std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return self.parent_path().parent_path() / "bin";
}

// A private network namespace for the whole benchmark (and the children it
// starts): loopback and a pair of linked virtual interfaces, one with a
// link-local address and the multicast route, so that sends succeed and
// nothing answers. Empty when
// made, else why not.
std::string EnterBenchNetwork()
{
    static const std::string why = [] () -> std::string {
        if (::unshare(CLONE_NEWNET) != 0)
            return "needs root for a private network namespace";
        const int status = std::system("ip link set lo up && "
                                       "ip link add vekbench0 type veth peer name vekbench1 && "
                                       "ip addr add 169.254.81.1/16 dev vekbench0 && ip link set vekbench1 up && "
                                       "ip link set vekbench0 multicast on up && "
                                       "ip route add 224.0.0.0/4 dev vekbench0");
        return status == 0 ? std::string() : std::string("cannot set up the namespace's interfaces (ip)");
    }();
    return why;
}

double FileBytes(const std::string& windowsPath)
{
    return static_cast<double>(ShowBench::FileSize(windowsPath));
}

// A root whose working files hold the big show: made once by a console core
// in this process, which fills the show, runs its passes and ends as the
// programs end (every change written).
class BigShowRootC {
public:
    BigShowRootC()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek_bench_start.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_root = pattern;
        ::setenv("VEK_ROOT", m_root.c_str(), 1);
        if (!ConsoleAssemblyC::PrepareDisk())
            return;
        Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini");
        Platform::WritePrivateProfileString(StreamLayoutSetting::SECTION, StreamLayoutSetting::KEY,
                                            StreamLayoutSetting::Name(StreamLayoutSetting::NEW_ROOT), "vek.ini");
        bool filled = false;
        {
            ConsoleCoreC core(ConsoleAssemblyC::Services());
            if (!ConsoleAssemblyC::OpenWorkingShow(core))
                return;
            ContextWrapperC& wrapper = *core.GetWrapper();
            wrapper.UpdataData();
            {
                ScopedTrackedLockC guard(wrapper.GetLock(), "bench FillShow");
                filled = ShowBench::FillShow(*wrapper.GetShowDocument(), kCues);
            }
            wrapper.UpdataData();
            wrapper.UpdataData();
            filled = ConsoleAssemblyC::FinishRun(core, "bench_console_start", 0) == 0 && filled;
        }
        m_working = FileBytes(WorkingFileNames::InProgramFolder(WorkingFileNames::DATA_FILE)) +
                    FileBytes(WorkingFileNames::InProgramFolder(WorkingFileNames::JOURNAL));
        m_ready = filled && m_working > 0.0;
    }
    ~BigShowRootC()
    {
        if (!m_root.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_root, error);
        }
    }
    BigShowRootC(const BigShowRootC&) = delete;
    BigShowRootC& operator=(const BigShowRootC&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Root() const { return m_root; }
    double WorkingBytes() const { return m_working; }

private:
    std::string m_root;
    double m_working = 0.0;
    bool m_ready = false;
};

BigShowRootC* Root(benchmark::State& state)
{
    if (const std::string why = EnterBenchNetwork(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    static BigShowRootC root;
    if (!root.Ready()) {
        state.SkipWithError("the big show's root could not be made");
        return nullptr;
    }
    return &root;
}

// A program started as a child, its standard input and output on pipes
// (standard error to a file of the root), in the root as working folder.
class ChildC {
public:
    ChildC(const std::vector<std::string>& argv, const std::string& root, const std::vector<std::string>& environment)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fromChild, O_CLOEXEC) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return;
        }
        std::vector<std::string> args = argv;
        std::vector<char*> argp;
        for (std::string& arg : args)
            argp.push_back(arg.data());
        argp.push_back(nullptr);
        std::vector<std::string> variables = {"VEK_ROOT=" + root};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::string(*entry).rfind("VEK_ROOT=", 0) != 0)
                variables.emplace_back(*entry);
        }
        variables.insert(variables.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (std::string& entry : variables)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string errors = root + "/bench-stderr.txt";
        const int errorFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        m_started = Clock::now();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            if (errorFd >= 0)
                ::dup2(errorFd, STDERR_FILENO);
            if (::chdir(root.c_str()) != 0)
                ::_exit(126);
            ::execve(argp[0], argp.data(), envp.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        if (errorFd >= 0)
            ::close(errorFd);
        m_input = toChild[1];
        m_output = fromChild[0];
    }
    ~ChildC()
    {
        End();
        if (m_output >= 0)
            ::close(m_output);
    }
    ChildC(const ChildC&) = delete;
    ChildC& operator=(const ChildC&) = delete;

    bool Running() const { return m_pid > 0; }
    Clock::time_point Started() const { return m_started; }

    // Reads standard output until a line equal to `line`; the time it came,
    // or nullopt when the output ended or the time ran out.
    std::optional<Clock::time_point> WaitForLine(const std::string& line, std::chrono::seconds timeout)
    {
        const Clock::time_point until = Clock::now() + timeout;
        for (;;) {
            for (std::size_t end; (end = m_buffer.find('\n')) != std::string::npos;) {
                const std::string got = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                if (got == line)
                    return Clock::now();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd wait{m_output, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char chunk[4096];
            const ssize_t read = ::read(m_output, chunk, sizeof chunk);
            if (read <= 0)
                return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(read));
        }
    }

    // Throws away what the child wrote since (so that its pipe never fills).
    void Drain()
    {
        char chunk[4096];
        pollfd wait{m_output, POLLIN, 0};
        while (::poll(&wait, 1, 0) > 0 && ::read(m_output, chunk, sizeof chunk) > 0) {
        }
        m_buffer.clear();
    }

    // Waits the given time, reading the child's output meanwhile.
    void Idle(std::chrono::seconds time)
    {
        const Clock::time_point until = Clock::now() + time;
        while (Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Drain();
        }
    }

    // The CPU the process spent so far, all its threads, user and system.
    double CpuSeconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the name in parentheses: state is field 3, utime 14, stime 15.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            return 0.0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        unsigned long long user = 0;
        unsigned long long system = 0;
        for (int index = 3; index <= 15 && (fields >> field); ++index) {
            if (index == 14)
                user = std::stoull(field);
            else if (index == 15)
                system = std::stoull(field);
        }
        return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    double ResidentBytes() const
    {
        long pages = 0;
        long resident = 0;
        std::ifstream statm("/proc/" + std::to_string(m_pid) + "/statm");
        if (!(statm >> pages >> resident))
            return 0.0;
        return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    }

    void Say(const std::string& line)
    {
        const std::string text = line + "\n";
        if (m_input >= 0 && ::write(m_input, text.data(), text.size()) < 0) {
            ::close(m_input);
            m_input = -1;
        }
    }

    // Ends the child: its standard input closed (a console program ends at
    // the end of input), then SIGTERM, then SIGKILL when it does not end.
    void End()
    {
        if (m_pid <= 0)
            return;
        if (m_input >= 0) {
            ::close(m_input);
            m_input = -1;
        }
        for (int signal : {0, SIGTERM, SIGKILL}) {
            if (signal != 0)
                ::kill(m_pid, signal);
            const Clock::time_point until = Clock::now() + kEndTimeout;
            while (Clock::now() < until) {
                Drain();
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_buffer;
    Clock::time_point m_started;
};

// The CPU in per cent of one core that child spends over the rest window.
double RestPercent(ChildC& child)
{
    const double before = child.CpuSeconds();
    const Clock::time_point from = Clock::now();
    child.Idle(kRestWindow);
    return 100.0 * (child.CpuSeconds() - before) / Seconds(Clock::now() - from);
}

void BM_HeadlessBigShow(benchmark::State& state)
{
    BigShowRootC* root = Root(state);
    if (root == nullptr)
        return;
    for (auto _ : state) {
        ChildC child({(ProgramFolder() / "vek-headless").string()}, root->Root(), {});
        const std::optional<Clock::time_point> ready = child.WaitForLine("ready", kReadyTimeout);
        if (!ready) {
            state.SkipWithError("vek-headless did not say ready");
            break;
        }
        const double readyCpu = child.CpuSeconds();
        state.SetIterationTime(Seconds(*ready - child.Started()));
        child.Idle(kSettle);
        const double resident = child.ResidentBytes();
        const double rest = RestPercent(child);
        child.End();
        state.counters["ready_cpu_s"] = readyCpu;
        state.counters["rss_MB"] = resident / MB;
        state.counters["working_MB"] = root->WorkingBytes() / MB;
        state.counters["rss_per_working"] = resident / root->WorkingBytes();
        state.counters["rest_cpu_pct"] = rest;
    }
    state.SetLabel(kHeadlessGoals);
}

// Xvfb on a display nobody holds, for as long as it lives.
class VirtualScreenC {
public:
    VirtualScreenC()
    {
        for (int display = 160; display < 260; ++display) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
            const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock))
                continue;
            m_pid = ::fork();
            if (m_pid == 0) {
                const int null = ::open("/dev/null", O_RDWR);
                ::dup2(null, STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
                const std::string name = ":" + std::to_string(display);
                ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                         static_cast<char*>(nullptr));
                ::_exit(127);
            }
            const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < until) {
                if (std::filesystem::exists(socket)) {
                    m_display = ":" + std::to_string(display);
                    return;
                }
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return;
        }
    }
    ~VirtualScreenC()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    VirtualScreenC(const VirtualScreenC&) = delete;
    VirtualScreenC& operator=(const VirtualScreenC&) = delete;

    // ":N", or empty when Xvfb could not start.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

void BM_VekScreensAtRest(benchmark::State& state)
{
    BigShowRootC* root = Root(state);
    if (root == nullptr)
        return;
    VirtualScreenC screen;
    if (screen.Display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    for (auto _ : state) {
        ChildC child({(ProgramFolder() / "vek").string()}, root->Root(),
                     {"DISPLAY=" + screen.Display(), "QT_QPA_PLATFORM=xcb"});
        child.Idle(kScreensSettle);
        const double resident = child.ResidentBytes();
        if (resident <= 0.0) {
            state.SkipWithError("vek ended before its rest was measured");
            break;
        }
        const double rest = RestPercent(child);
        state.SetIterationTime(Seconds(kRestWindow));
        child.End();
        state.counters["rest_cpu_pct"] = rest;
        state.counters["rss_MB"] = resident / MB;
    }
    state.SetLabel(kScreensGoals);
}

double Least(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double Most(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

BENCHMARK(BM_HeadlessBigShow)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VekScreensAtRest)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunConsoleBenchmarks(argc, argv);
}

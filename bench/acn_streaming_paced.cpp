// Streaming ACN output paced as the console runs it: 64 universes, each with
// its level and per-slot priority stream, every slot changing on every pass,
// 44 send passes a second on fixed deadlines. The cost is the process's CPU
// time over a fixed wall time ("core_%": 100 = one core busy), so sleeping
// between passes, the socket library's idle workers and the kernel's work
// for the sends all count. The goal is 2 % of a core or less. One iteration
// is one window of VEK_PACED_SECONDS seconds (default 5); run with
// --benchmark_repetitions=5 for a median and a spread.
//
// Everything is sent for real inside a private network namespace of the
// benchmark process (see AcnBenchSupport.h); it needs root and is skipped
// otherwise.
//
// BM_PacedOlad runs, where it is installed, OLA's daemon with its E1.31
// output ports on the same 64 universes in the same namespace, fed at the
// same pace by one ola_streaming_client per universe. Its "core_%" is the
// daemon's user and system CPU time over the window: taking in the 64
// universes from its feeders, packing and sending them, and the kernel's
// work for those sends; the feeders' own CPU is not in it (they stand for
// the console's level calculation, which BM_PacedVek does not count
// either, beyond writing the frame). The daemon runs without its web server
// and without registering with DNS-SD: in the private namespace there is no
// DNS-SD service, and a daemon left to retry it spins a core with no input at
// all, which is no fair figure of its output. OLA sends the levels only,
// without priority streams, so it sends half the packets we do.

#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNServer.h"
#include "Acn/StreamingPacket.h"
#include "AcnBenchSupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using AcnBench::UNIVERSES;
constexpr int PASSES_PER_SECOND = 44;

double WindowSeconds()
{
    const char* text = std::getenv("VEK_PACED_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 5.0;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs pass(frame) 44 times a second on fixed deadlines for the window and
// returns the wall time it took.
template <typename Pass>
double RunPaced(double seconds, Pass pass)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0) /
                                                                     PASSES_PER_SECOND);
    const int passes = static_cast<int>(seconds * PASSES_PER_SECOND);
    const auto start = Clock::now();
    auto due = start;
    for (int frame = 0; frame < passes; ++frame) {
        pass(static_cast<uint8_t>(frame));
        due += period;
        std::this_thread::sleep_until(due);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void SetCounters(benchmark::State& state, double cpuSeconds, double wallSeconds, double packetsPerPass)
{
    state.counters["core_%"] = cpuSeconds / wallSeconds * 100.0;
    state.counters["wall_s"] = wallSeconds;
    state.counters["packets/pass"] = packetsPerPass;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_PacedVek(benchmark::State& state)
{
    if (!AcnBench::EnterPrivateNetwork()) {
        state.SkipWithError("needs root for a private network namespace");
        return;
    }
    CSocketLib sockets;
    CStreamingACNServer server;
    if (!sockets.Start(0) || !server.Start(&sockets)) {
        state.SkipWithError("the socket library or the sender did not start");
        return;
    }
    std::vector<int32_t> handles;
    std::vector<uint8_t*> slots;
    if (!AcnBench::CreateConsoleStreams(state, server, handles, slots))
        return;
    const double seconds = WindowSeconds();
    for (auto _ : state) {
        const uint64_t sentBefore = server.GetPacketsSent();
        const double cpuStart = ProcessCpuSeconds();
        const double wall = RunPaced(seconds, [&](uint8_t frame) {
            AcnBench::WriteFrame(slots, frame);
            server.SendStreams(handles.data(), static_cast<int32_t>(handles.size()));
        });
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double passes = seconds * PASSES_PER_SECOND;
        SetCounters(state, cpu, wall, static_cast<double>(server.GetPacketsSent() - sentBefore) / passes);
        state.SetIterationTime(wall);
    }
    server.Stop();
    sockets.Stop();
}
BENCHMARK(BM_PacedVek)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---- OLA's daemon, where installed ----

bool OlaInstalled()
{
    return std::system("{ command -v olad && command -v ola_patch && command -v ola_dev_info && "
                       "command -v ola_streaming_client && command -v setpriv; } >/dev/null 2>&1") == 0;
}

// The daemon's user plus system CPU time (from /proc), -1 when unreadable.
double ChildCpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // After the command: state is field 3; utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::stoull(field);
        if (number == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string RunOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[512];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            output.append(chunk, n);
        ::pclose(pipe);
    }
    return output;
}

// olad as an unprivileged user (it refuses root) with only its E1.31
// plugin: 64 output ports, the draft revision, on veth0's address.
class OladC {
public:
    ~OladC()
    {
        for (FILE* feeder : m_feeders)
            ::pclose(feeder);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (!m_folder.empty())
            (void)std::system(("rm -rf '" + m_folder + "'").c_str());
    }

    bool Start()
    {
        char folder[] = "/tmp/vek-olad-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            return false;
        m_folder = folder;
        ::chmod(folder, 0777);
        for (const char* plugin : {"artnet", "dummy", "espnet", "ftdidmx", "gpio", "karate", "kinet", "milinst",
                                   "opendmx", "openpixelcontrol", "osc", "pathport", "renard", "sandnet",
                                   "shownet", "spi", "stageprofi", "uartdmx", "usbdmx", "usbserial"})
            Write(std::string("ola-") + plugin + ".conf", "enabled = false\n");
        Write("ola-e131.conf", "cid = 0e4f3a10-7b2c-4d5e-8f90-a1b2c3d4e5f6\ndraft_discovery = false\ndscp = 0\n"
                               "enabled = true\nignore_preview = true\ninput_ports = 0\nip = 169.254.90.1\n"
                               "output_ports = " + std::to_string(UNIVERSES) +
                                   "\nprepend_hostname = false\nrevision = 0.2\n");
        const char* args[] = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "olad", "-c",
                              folder, "--no-http", "--no-register-with-dns-sd", "-l", "1", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned =
            ::posix_spawnp(&m_pid, args[0], &actions, nullptr, const_cast<char* const*>(args), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            m_pid = -1;
            return false;
        }
        // Wait for the E1.31 device, patch its ports to universes 1..64.
        int device = -1;
        for (int attempt = 0; attempt < 300 && device < 0; ++attempt) {
            const std::string devices = RunOutput("ola_dev_info 2>/dev/null");
            const size_t at = devices.find("E1.31");
            if (at != std::string::npos) {
                const size_t line = devices.rfind("Device ", at);
                if (line != std::string::npos)
                    (void)std::sscanf(devices.c_str() + line, "Device %d", &device);
            }
            if (device < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (device < 0)
            return false;
        for (int port = 0; port < UNIVERSES; ++port) {
            const std::string patch = "ola_patch --device " + std::to_string(device) + " --port " +
                                      std::to_string(port) + " --universe " + std::to_string(port + 1) +
                                      " >/dev/null 2>&1";
            if (std::system(patch.c_str()) != 0)
                return false;
        }
        for (int universe = 1; universe <= UNIVERSES; ++universe) {
            FILE* feeder = ::popen(("ola_streaming_client -u " + std::to_string(universe) + " >/dev/null 2>&1")
                                       .c_str(),
                                   "w");
            if (feeder == nullptr)
                return false;
            m_feeders.push_back(feeder);
        }
        return true;
    }

    pid_t Pid() const { return m_pid; }

    // One frame for every universe: 512 comma-separated levels a line.
    void Feed(uint8_t frame)
    {
        std::string line;
        line.reserve(512 * 4);
        for (int slot = 0; slot < 512; ++slot) {
            line += std::to_string(static_cast<uint8_t>(frame + slot));
            line += slot < 511 ? ',' : '\n';
        }
        for (FILE* feeder : m_feeders) {
            std::fwrite(line.data(), 1, line.size(), feeder);
            std::fflush(feeder);
        }
    }

private:
    void Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path) << text;
        ::chmod(path.c_str(), 0666);
    }

    std::string m_folder;
    pid_t m_pid = -1;
    std::vector<FILE*> m_feeders;
};

void BM_PacedOlad(benchmark::State& state)
{
    if (!OlaInstalled()) {
        state.SkipWithError("OLA (olad and its command-line clients) is not installed");
        return;
    }
    if (!AcnBench::EnterPrivateNetwork()) {
        state.SkipWithError("needs root for a private network namespace");
        return;
    }
    ::signal(SIGPIPE, SIG_IGN);
    OladC olad;
    if (!olad.Start()) {
        state.SkipWithError("olad did not start or could not be patched");
        return;
    }
    // Let the feeders connect and the daemon settle before measuring.
    RunPaced(1.0, [&](uint8_t frame) { olad.Feed(frame); });
    const double seconds = WindowSeconds();
    for (auto _ : state) {
        const double cpuStart = ChildCpuSeconds(olad.Pid());
        const double wall = RunPaced(seconds, [&](uint8_t frame) { olad.Feed(frame); });
        const double cpu = ChildCpuSeconds(olad.Pid()) - cpuStart;
        SetCounters(state, cpu, wall, UNIVERSES);
        state.SetIterationTime(wall);
    }
}
BENCHMARK(BM_PacedOlad)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

/*
 * Prepares, while the process is healthy, what a crash handler needs, and writes the dumps from
 * inside the signal. Install fills the static paths, header and flags, which the handler then
 * reads; the handler works in static buffers because it cannot allocate. OnCrash admits one thread
 * through g_handlingThread, takes the backtrace once, has WriteDump write the large and then the
 * small dump, runs the last step and leaves the signal pending with its default action. The
 * buffers need no lock, since a thread that is not admitted never touches them.
 */
#include "Platform/CrashSignalsC.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace Platform {

namespace {

// Install walks this list twice: once to block all of these signals during the handler, once to
// set the handler for each.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t ALTERNATE_STACK_SIZE = 256 * 1024;
constexpr int MAX_FRAMES = 64;
// A memory map longer than this loses its end in the dump.
constexpr std::size_t MAPS_BUFFER_SIZE = 512 * 1024;
constexpr std::size_t IMAGE_CHUNK = 1 << 20;
// Must exceed the longest line of smaps that matters, since a line that fills the whole buffer is
// dropped.
constexpr std::size_t LINE_BUFFER_SIZE = 64 * 1024;
constexpr int WAIT_STEP_MS = 10;
constexpr mode_t DUMP_FILE_MODE = 0644;

// ---- what Install prepares; read by the handler only ------------------------------------------
char g_paths[CrashSignalsC::DUMP_KIND_COUNT][CrashSignalsC::PATHS_PER_DUMP][CrashSignalsC::PATH_SIZE];
char g_header[CrashSignalsC::HEADER_SIZE];
bool g_memoryImage = false;
void (*g_lastStep)() = nullptr;
bool g_installed = false;
alignas(16) char g_alternateStack[ALTERNATE_STACK_SIZE];

// ---- the handler's own state ------------------------------------------------------------------
// The thread that handles the crash (0: none yet).
std::atomic<long> g_handlingThread{0};
// Filled once by OnCrash and printed into both dumps.
void* g_frames[MAX_FRAMES];
// Static because it is twice the size of the alternate stack the handler runs on.
char g_maps[MAPS_BUFFER_SIZE];
char g_lines[LINE_BUFFER_SIZE];

// Needs a size of at least 1. The text is cut to size - 1 bytes so that the terminator fits: with
// a size of 512, at most 511 bytes are kept.
void CopyCut(char* target, std::size_t size, const std::string& text)
{
    const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// ---- async-signal-safe output -----------------------------------------------------------------
void WriteAll(int fd, const void* data, std::size_t length)
{
    // write may take only a part, so the loop continues from where it stopped. On an error the
    // rest is given up without a report, and the caller goes on with the next part of the dump.
    const char* at = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t written = ::write(fd, at, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        at += written;
        length -= static_cast<std::size_t>(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, std::strlen(text));
}

void WriteHex(int fd, std::uint64_t value)
{
    char digits[2 + 16];
    digits[0] = '0';
    digits[1] = 'x';
    // Gives sixteen digits, leading zeros included, high nibble first: i = 0 shifts by 60 and i =
    // 15 by 0, so 255 comes out as 0x00000000000000ff.
    for (int i = 0; i < 16; ++i)
        digits[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
    WriteAll(fd, digits, sizeof digits);
}

void WriteDecimal(int fd, long value)
{
    char digits[24];
    std::size_t at = sizeof digits;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic is defined even for the smallest long, whose positive
    // counterpart does not fit into a long.
    unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // The digits come lowest first and are stored from the end backwards: 907 stores 7, 0, 9. The
    // test stands at the end of the loop so that zero still yields one digit.
    do {
        digits[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        digits[--at] = '-';
    WriteAll(fd, digits + at, sizeof digits - at);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

long CurrentThread()
{
    // The kernel's thread number is never 0, which leaves 0 free to mean "none yet" in
    // g_handlingThread.
    return ::syscall(SYS_gettid);
}

void SleepMs(int ms)
{
    // ms must stay below 1000, since all of it goes into the nanoseconds field, which nanosleep
    // refuses from one full second up.
    timespec pause{0, static_cast<long>(ms) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// ---- the dump's parts -------------------------------------------------------------------------
void WriteSignal(int fd, int signal, const siginfo_t* info)
{
    WriteText(fd, "signal: ");
    WriteDecimal(fd, signal);
    WriteText(fd, " (");
    WriteText(fd, SignalName(signal));
    WriteText(fd, ") code ");
    WriteDecimal(fd, info != nullptr ? info->si_code : 0);
    WriteText(fd, " address ");
    WriteHex(fd, info != nullptr ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0);
    WriteText(fd, "\nprocess: ");
    WriteDecimal(fd, ::getpid());
    WriteText(fd, " thread: ");
    WriteDecimal(fd, CurrentThread());
    WriteText(fd, "\n");
}

void WriteBacktrace(int fd, int frames)
{
    WriteText(fd, "backtrace:\n");
    // This variant writes straight to the file; backtrace_symbols would allocate its result.
    backtrace_symbols_fd(g_frames, frames, fd);
}

void WriteRegisters(int fd, const void* context)
{
    WriteText(fd, "registers:\n");
    if (context == nullptr) {
        WriteText(fd, "  (none)\n");
        return;
    }
    const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    // The names stand in the order of the gregs indices, so entry i names register i; moving one
    // would mislabel the dump.
    static const char* const NAMES[NGREG] = {"r8",  "r9",  "r10", "r11", "r12",    "r13", "r14",    "r15",
                                             "rdi", "rsi", "rbp", "rbx", "rdx",    "rax", "rcx",    "rsp",
                                             "rip", "efl", "csgsfs", "err", "trapno", "oldmask", "cr2"};
    for (int i = 0; i < NGREG; ++i) {
        WriteText(fd, "  ");
        WriteText(fd, NAMES[i]);
        WriteText(fd, " ");
        WriteHex(fd, static_cast<std::uint64_t>(user->uc_mcontext.gregs[i]));
        WriteText(fd, "\n");
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        WriteText(fd, "  x");
        WriteDecimal(fd, i);
        WriteText(fd, " ");
        WriteHex(fd, user->uc_mcontext.regs[i]);
        WriteText(fd, "\n");
    }
    WriteText(fd, "  sp ");
    WriteHex(fd, user->uc_mcontext.sp);
    WriteText(fd, "\n  pc ");
    WriteHex(fd, user->uc_mcontext.pc);
    WriteText(fd, "\n  pstate ");
    WriteHex(fd, user->uc_mcontext.pstate);
    WriteText(fd, "\n");
#else
    (void)user;
    WriteText(fd, "  (not read on this machine)\n");
#endif
}

// Reads /proc/self/maps into g_maps; its length.
std::size_t ReadMemoryMap()
{
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t length = 0;
    // The kernel hands out this text in pieces, so one read is not enough; the loop runs until the
    // end, an error or a full buffer.
    while (length < MAPS_BUFFER_SIZE) {
        const ssize_t got = ::read(fd, g_maps + length, MAPS_BUFFER_SIZE - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return length;
}

// Parses a hexadecimal number at text[at], moving at past it.
std::uint64_t ParseHex(const char* text, std::size_t length, std::size_t& at)
{
    // Only lower-case digits count, as the kernel writes them. On "7f-" the value is 0x7f and at
    // is left on the '-'; without a digit the value is 0 and at does not move.
    std::uint64_t value = 0;
    for (; at < length; ++at) {
        const char c = text[at];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

bool LineHolds(const char* line, std::size_t length, const char* word)
{
    const std::size_t wordLength = std::strlen(word);
    // The line has no terminator, so the length bounds the search. Adding on the left side keeps a
    // word longer than the line from wrapping a subtraction; it simply does not match.
    for (std::size_t i = 0; i + wordLength <= length; ++i) {
        if (std::memcmp(line + i, word, wordLength) == 0)
            return true;
    }
    return false;
}

// The mapping named by a line of /proc/self/smaps that starts one; whether
// it belongs in the image: readable, anonymous (inode 0: heap, stacks,
// private memory; code and data files are on disk anyway), and not one of
// the kernel's own pages.
struct RegionC {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    bool wanted = false;
};

// For "7f00-8f00 rw-p 00000000 00:00 0" the range is 0x7f00 to 0x8f00, the character after the
// space is 'r', and skipping three fields (permissions, offset, device) lands on the inode 0, so
// the region is wanted.
RegionC ParseRegionLine(const char* line, std::size_t length)
{
    RegionC region;
    std::size_t at = 0;
    region.from = ParseHex(line, length, at);
    ++at; // '-'
    region.to = ParseHex(line, length, at);
    ++at; // ' '
    const bool readable = at < length && line[at] == 'r';
    // perms, offset, device, then the inode.
    int field = 0;
    while (at < length && field < 3) {
        while (at < length && line[at] != ' ')
            ++at;
        while (at < length && line[at] == ' ')
            ++at;
        ++field;
    }
    // The character after the 0 is checked too, so that only a lone 0 counts as the inode.
    const bool anonymous = at < length && line[at] == '0' && (at + 1 >= length || line[at + 1] == ' ');
    // "[v" matches the kernel's [vdso], [vvar] and [vsyscall].
    region.wanted = readable && anonymous && region.to > region.from && !LineHolds(line, length, "[v");
    return region;
}

void WriteRegion(int fd, const RegionC& region)
{
    WriteText(fd, "region ");
    WriteHex(fd, region.from);
    WriteText(fd, " ");
    WriteHex(fd, region.to);
    WriteText(fd, "\n");
    // A region of 2.5 MiB is asked for in three writes, the last of half a MiB. The kernel answers
    // an unreadable address with an error instead of a signal, so trying one does not crash the
    // handler.
    for (std::uint64_t chunk = region.from; chunk < region.to; chunk += IMAGE_CHUNK) {
        const std::uint64_t left = region.to - chunk;
        const std::size_t size = static_cast<std::size_t>(left < IMAGE_CHUNK ? left : IMAGE_CHUNK);
        // The system call itself: a sanitizer's write would check the bytes
        // and stop at the first guard zone.
        if (::syscall(SYS_write, fd, reinterpret_cast<const void*>(chunk), size) < 0) {
            WriteText(fd, "\nunreadable");
            break;
        }
    }
    WriteText(fd, "\n");
}

// The bytes of every wanted mapping, read from /proc/self/smaps line by
// line (a mapping marked "dd", do not dump, such as a sanitizer's shadow,
// is left out); each after a line naming it.
void WriteMemoryImage(int fd)
{
    WriteText(fd, "memory image:\n");
    const int smaps = ::open("/proc/self/smaps", O_RDONLY | O_CLOEXEC);
    if (smaps < 0)
        return;
    std::size_t filled = 0;
    // Kept across reads, because the VmFlags line that triggers the writing comes many lines after
    // the one that names the mapping, possibly in a later buffer.
    RegionC region;
    for (;;) {
        const ssize_t got = ::read(smaps, g_lines + filled, LINE_BUFFER_SIZE - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
        std::size_t start = 0;
        for (std::size_t end = 0; end < filled; ++end) {
            if (g_lines[end] != '\n')
                continue;
            const char* line = g_lines + start;
            const std::size_t length = end - start;
            const char first = length > 0 ? line[0] : ' ';
            // A line that starts a mapping begins with a lower-case hexadecimal digit, while the
            // detail lines below it begin with a capital letter.
            if ((first >= '0' && first <= '9') || (first >= 'a' && first <= 'f'))
                region = ParseRegionLine(line, length);
            else if (length > 8 && std::memcmp(line, "VmFlags:", 8) == 0 && region.wanted &&
                     !LineHolds(line, length, " dd"))
                WriteRegion(fd, region);
            start = end + 1;
        }
        // A line longer than the buffer is dropped.
        filled = start == 0 && filled == LINE_BUFFER_SIZE ? 0 : filled - start;
        // The unfinished last line moves to the front for the next read to complete: with 65536
        // bytes filled and the last line starting at 65000, 536 bytes stay. Some room is left each
        // time, which matters because a read of zero bytes would look like the end of the file.
        std::memmove(g_lines, g_lines + start, filled);
    }
    ::close(smaps);
}

int OpenDump(CrashSignalsC::DumpKind kind)
{
    for (const char* path : g_paths[kind]) {
        if (path[0] == '\0')
            continue;
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, DUMP_FILE_MODE);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

void WriteDump(CrashSignalsC::DumpKind kind, int signal, const siginfo_t* info, const void* context, int frames)
{
    const int fd = OpenDump(kind);
    if (fd < 0)
        return;
    // The header is written as given, so the line break that ends it must be part of its text.
    WriteText(fd, g_header);
    WriteText(fd, kind == CrashSignalsC::DUMP_LARGE ? "dump: large\n" : "dump: small\n");
    WriteSignal(fd, signal, info);
    WriteBacktrace(fd, frames);
    if (kind == CrashSignalsC::DUMP_LARGE) {
        WriteRegisters(fd, context);
        const std::size_t mapLength = ReadMemoryMap();
        WriteText(fd, "memory map:\n");
        WriteAll(fd, g_maps, mapLength);
        if (g_memoryImage)
            WriteMemoryImage(fd);
    }
    ::fsync(fd);
    ::close(fd);
}

// The signal's default action once the handler returns: the signal is
// blocked while the handler runs, so raising it leaves it pending.
void EndWithDefaultAction(int signal)
{
    // The default action must be set before the handler returns, because the pending signal is
    // delivered then and would otherwise enter OnCrash again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void OnCrash(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const long me = CurrentThread();
    long expected = 0;
    // The exchange succeeds for the first thread alone and stores its number; on failure, expected
    // receives the number of the thread already at work.
    if (!g_handlingThread.compare_exchange_strong(expected, me)) {
        // The numbers are equal when the handler is entered again on its own thread, for example
        // through abort, which unblocks SIGABRT. Waiting would then be waiting for itself, so only
        // other threads take the 3000 steps of 10 ms.
        if (expected != me) {
            // Another thread is writing the dumps and will end the process.
            for (int waited = 0; waited < CrashSignalsC::OTHER_THREAD_WAIT_MS; waited += WAIT_STEP_MS)
                SleepMs(WAIT_STEP_MS);
        }
        EndWithDefaultAction(signal);
        errno = savedErrno;
        return;
    }
    const int frames = backtrace(g_frames, MAX_FRAMES);
    WriteDump(CrashSignalsC::DUMP_LARGE, signal, info, context, frames);
    WriteDump(CrashSignalsC::DUMP_SMALL, signal, info, context, frames);
    if (g_lastStep != nullptr)
        g_lastStep();
    EndWithDefaultAction(signal);
    errno = savedErrno;
}

} // namespace

// The settings, the unwinder and the alternate stack are prepared before the first handler is set,
// since a crash may arrive directly after that.
bool CrashSignalsC::Install(const SettingsC& settings)
{
    for (int kind = 0; kind < DUMP_KIND_COUNT; ++kind) {
        for (std::size_t i = 0; i < PATHS_PER_DUMP; ++i)
            CopyCut(g_paths[kind][i], PATH_SIZE, settings.paths[kind][i]);
    }
    CopyCut(g_header, HEADER_SIZE, settings.header);
    g_memoryImage = settings.memoryImage == MEMORY_IMAGE_ON;
    g_lastStep = settings.lastStep;

    // The first backtrace loads the unwinder; the handler must not be the first.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    stack.ss_flags = 0;
    bool installed = ::sigaltstack(&stack, nullptr) == 0;

    struct sigaction action {};
    action.sa_sigaction = &OnCrash;
    // SA_ONSTACK moves the handler to the alternate stack, as an overflowed stack has no room for
    // it; SA_SIGINFO selects the handler form that receives the fault details and the registers.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // The mask must be complete before the first sigaction call, which copies it.
    for (int signal : CRASH_SIGNALS)
        sigaddset(&action.sa_mask, signal);
    // The sigaction call stands before the && so that one failure does not keep the remaining
    // signals from getting their handler.
    for (int signal : CRASH_SIGNALS)
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    // Records that Install has run, even if a step failed; only the return value tells about
    // success.
    g_installed = true;
    return installed;
}

bool CrashSignalsC::IsInstalled()
{
    return g_installed;
}

std::string CrashSignalsC::FirstPath(DumpKind kind)
{
    // Goes through the slots in the same order as OpenDump, but does not test whether the file can
    // be created, so the dump may end up under a later path.
    for (const char* path : g_paths[kind]) {
        if (path[0] != '\0')
            return path;
    }
    return {};
}

} // namespace Platform

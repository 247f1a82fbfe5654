#pragma once
// The process's last words when it crashes: handlers for SIGSEGV, SIGBUS,
// SIGILL, SIGFPE and SIGABRT that run on an alternate stack and write two
// dump files, then let the signal's default action end the process (so the
// shell and the system still see a crash).
//
// Everything the handler needs is prepared by Install: the file names, the
// header text, the alternate stack, the unwinder (loaded once here, so the
// handler loads nothing). In the handler only async-signal-safe calls run
// (open, write, read, close, backtrace_symbols_fd, nanosleep, sigaction,
// raise): no allocation, no lock, no stdio, no ini file.
//
//   large dump  the header, the signal, a backtrace, the registers and the
//               memory map; with MEMORY_IMAGE_ON also the contents of every
//               readable mapping (it can hold secrets such as the show
//               password, so it is written only when asked for)
//   small dump  the header, the signal and the backtrace
//
// The large dump is written first. Each dump tries its paths in order and
// keeps the first file it can create (an existing one is replaced); a dump
// without a usable path is skipped. Then the last step (a caller's function,
// which must not wait for anything) runs, then the default action.
//
// Only the first crash is handled. A crash inside the handler ends the
// process at once (the signal is blocked there, so the system's default
// applies); a crash on another thread meanwhile waits up to
// OTHER_THREAD_WAIT_MS for the first to end the process, then takes the
// default action itself. The alternate stack belongs to the thread that
// called Install; a stack overflow on another thread ends the process
// without dumps.

#include <cstddef>
#include <string>

namespace Platform {

class CrashSignalsC {
public:
    static constexpr std::size_t PATH_SIZE = 4096;
    static constexpr std::size_t HEADER_SIZE = 512;
    static constexpr std::size_t PATHS_PER_DUMP = 2;
    static constexpr int OTHER_THREAD_WAIT_MS = 30000;

    enum DumpKind { DUMP_LARGE = 0, DUMP_SMALL = 1, DUMP_KIND_COUNT = 2 };
    enum MemoryImage { MEMORY_IMAGE_OFF, MEMORY_IMAGE_ON };

    struct SettingsC {
        // Paths on this machine, tried in order for each dump kind; empty
        // ones are skipped. Longer ones are cut to PATH_SIZE - 1.
        std::string paths[DUMP_KIND_COUNT][PATHS_PER_DUMP];
        // The first lines of both dumps (program and version).
        std::string header;
        MemoryImage memoryImage = MEMORY_IMAGE_OFF;
        // Runs once after the dumps, on the crashing thread, before the
        // default action (null: nothing). It must not block.
        void (*lastStep)() = nullptr;
    };

    // Copies the settings, gives the calling thread the alternate stack and
    // installs the five handlers (replacing any earlier ones). A second call
    // replaces the settings. Call it before other threads start (the
    // settings are plain statics the handler reads); false when a handler
    // could not be installed.
    static bool Install(const SettingsC& settings);
    // Whether Install has run.
    static bool IsInstalled();
    // The path the handler would try first for a kind ("" when none).
    static std::string FirstPath(DumpKind kind);
};

} // namespace Platform

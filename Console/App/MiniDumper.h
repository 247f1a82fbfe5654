#pragma once
// The console program's crash dumper: from its construction on, a crash
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) leaves two dumps and a line in
// the message log, and the process still ends as a crash.
//
//   "<name>.<version>_L.dmp"  backtrace, registers, memory map (and a full
//                             memory image when vek.ini [<name>]
//                             "CrashDumpMemory" is 1)
//   "<name>.<version>_S.dmp"  backtrace
//
// The version is the six-part release text ("1.2.0.9.0.41"). The files go
// beside the path in vek.ini section <name> key "Log" (the message log's
// file, default "D:\"): its last component is replaced, so
// "D:\TambConsole.log" and "D:\" give D:\, a folder without a trailing
// backslash its parent. When that file cannot be created, beside the
// executable. Both names are made when the dumper is constructed, so the
// crash itself reads no ini file (Platform/CrashSignalsC.h: what the
// handler does). After the dumps, once the context wrapper exists, the line
// ">>>>> CRASH - MiniDumper Exception Trapped <<<<<" goes to the message log
// by one attempt that never waits.
//
// One dumper per process; main constructs it with "VEK" before anything
// else and destroys it last. A second one asserts "!sm_szAppName" and
// changes nothing. The handlers stay installed after the destructor.
// Construct and destroy on the thread that enters main, before other
// threads start.

#include <cstddef>

class MiniDumper {
public:
    static constexpr const char* DEFAULT_APP_NAME = "QELApp";
    static constexpr const char* CRASH_LOG_TEXT = ">>>>> CRASH - MiniDumper Exception Trapped <<<<<";
    static constexpr const char* MEMORY_IMAGE_KEY = "CrashDumpMemory";
    // The size of the Windows-form name buffers; longer names are cut.
    static constexpr std::size_t NAME_BUFFER_SIZE = 260;
    static constexpr std::size_t VERSION_TEXT_SIZE = 120;

    // The dump kinds with their historical type numbers, in the order they
    // are written.
    enum DumpKind { DUMP_WITH_FULL_MEMORY = 2, DUMP_NORMAL = 0 };
    // Where GetDumpFileName puts the file.
    enum NameSource { BESIDE_LOG, BESIDE_EXECUTABLE };

    // appName: null gives DEFAULT_APP_NAME.
    explicit MiniDumper(const char* appName);
    // Frees the name (the dumper that set it only).
    ~MiniDumper();
    MiniDumper(const MiniDumper&) = delete;
    MiniDumper& operator=(const MiniDumper&) = delete;

    // The full file name of a dump kind into buffer (cut to size): beside
    // the log path of vek.ini (Windows form) or beside the executable (this
    // machine's form). False, with an empty buffer, for a null buffer, no
    // dumper, a path without a separator, or a separator with no room
    // after it.
    static bool GetDumpFileName(DumpKind kind, NameSource source, char* buffer, std::size_t size);
    // 'L', 'S', or '?' for another kind.
    static char KindLetter(int kind);
    // The name given to the dumper alive (null when none).
    static const char* AppName() { return sm_szAppName; }

private:
    // The handlers' last step: the log line, when the context wrapper exists.
    static void LogCrash();

    static char* sm_szAppName;
    static char sm_versionText[VERSION_TEXT_SIZE];
    // The local time's offset from UTC at construction: the log line's time
    // is made without the time-zone code, which takes locks.
    static long sm_utcOffsetSeconds;
    bool m_ownsName = false;
};

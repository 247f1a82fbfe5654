#pragma once
// Helpers shared by the Common tests: a log directory under a TempVekRoot,
// a working directory change undone at scope end, bounded waits for other
// threads, and a clock that tells when it is read.

#include "Support/TempVekRoot.h"

#include "Common/LogDirectory.h"
#include "Platform/Clock.h"
#include "Platform/FakeClockC.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <cctype>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <unistd.h>

namespace CommonTest {

// Writes vek.ini with the given "Log" value (CRLF, as the console writes it),
// creates the mapped directory of windowsDir when given, and reads the log
// directory.
inline void UseLogValue(TempVekRoot& root, const std::string& logValue, const std::string& windowsDirToCreate = "")
{
    root.WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[VEK]\r\nLog=" + logValue + "\r\n");
    if (!windowsDirToCreate.empty())
        std::filesystem::create_directories(root.Mapped(windowsDirToCreate));
    ReadLogDirectory();
}

// The usual set-up: logs in D:\logs\ (created).
inline void UseLogDirectory(TempVekRoot& root)
{
    UseLogValue(root, "D:\\logs\\TambConsole.log", "D:\\logs");
}

// Makes dir the working directory until the end of the scope.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::string& dir) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~ScopedWorkingDirectory()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
    }

private:
    std::filesystem::path m_previous;
};

// Polls condition until it holds or 20 s have passed (another thread has to
// get there; the bound only keeps a broken build from hanging).
inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A fake clock that counts its reads, so a test knows when a waiting thread
// has taken its start time. Sleep does not move time: it only paces a
// polling thread with a short real pause.
class ObservedClockC final : public Platform::IClockC {
public:
    explicit ObservedClockC(uint32_t start) : m_clock(start) {}

    uint32_t Milliseconds() override
    {
        const uint32_t now = m_clock.Milliseconds();
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            ++m_reads;
        }
        m_changed.notify_all();
        return now;
    }
    void Sleep(uint32_t) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

    void Advance(uint32_t ms) { m_clock.Advance(ms); }

    // True once the clock has been read at least count times (20 s bound).
    bool WaitForReads(int count)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, std::chrono::seconds(20), [&] { return m_reads >= count; });
    }

private:
    Platform::FakeClockC m_clock;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_reads = 0;
};

// Length of the dated prefix "[ m/d/yyyy hh:mm:ss:mmm ] " at the start of
// text (digits counted as the writer prints them), or 0 when there is none.
inline std::size_t TimePrefixLength(std::string_view text)
{
    std::size_t i = 0;
    auto literal = [&](std::string_view what) {
        if (text.substr(i, what.size()) != what)
            return false;
        i += what.size();
        return true;
    };
    auto digits = [&](std::size_t least, std::size_t most) {
        std::size_t n = 0;
        while (i < text.size() && n < most && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++n;
        }
        return n >= least;
    };
    const bool ok = literal("[ ") && digits(1, 2) && literal("/") && digits(1, 2) && literal("/") && digits(4, 4) &&
                    literal(" ") && digits(2, 2) && literal(":") && digits(2, 2) && literal(":") && digits(2, 2) &&
                    literal(":") && digits(3, 3) && literal(" ] ");
    return ok ? i : 0;
}

// The lines of a dated log without their prefixes (each keeps its "\n").
// A line without the prefix is returned as "<no prefix>" + line.
inline std::vector<std::string> DatedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = (end == std::string::npos) ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        const std::size_t prefix = TimePrefixLength(line);
        lines.push_back(prefix ? line.substr(prefix) : "<no prefix>" + line);
        start = end;
    }
    return lines;
}

} // namespace CommonTest

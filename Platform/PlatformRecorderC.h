#pragma once
// Where the recording fakes of the platform layers write down every call:
// one line per call, appended to a file (the end-to-end runs of a test
// build, VEK_PLATFORM_RECORD=<file>) and kept in memory for a test to read.
// Lines are appended and the file closed at once, so a reader sees each
// finished line even while the program runs. Takes its own lock; any thread.

#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class PlatformRecorderC {
public:
    // An empty path keeps the lines in memory only.
    explicit PlatformRecorderC(std::string path = {});

    void Record(const std::string& line);
    std::vector<std::string> Lines() const;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace Platform

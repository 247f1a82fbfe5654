/*
 * Collects lines in memory and, when a path is set, in a file as well.
 */
#include "Platform/PlatformRecorderC.h"

#include <cstdio>
#include <utility>

namespace Platform {

PlatformRecorderC::PlatformRecorderC(std::string path) : m_path(std::move(path)) {}

void PlatformRecorderC::Record(const std::string& line)
{
    // Held across both writes, so memory and file keep the same order of lines.
    std::lock_guard<std::mutex> hold(m_mutex);
    m_lines.push_back(line);
    if (m_path.empty())
        return;
    if (std::FILE* file = std::fopen(m_path.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// Returns a copy, which later calls of Record cannot change.
std::vector<std::string> PlatformRecorderC::Lines() const
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_lines;
}

} // namespace Platform

#pragma once
// What every fuzz target of the show data needs around its input:
//  - SetUpFuzzRoot: a temporary VEK_ROOT (with the default log folder "D:\",
//    so assertion lines land there and not in the working directory),
//    removed again when the process exits;
//  - FuzzMemoryFileC: a file that lives in memory but opens by path, so the
//    file mode of the archive can be fuzzed without touching the disk;
//  - FuzzCheck: aborts with the target's name and a reason, which libFuzzer
//    reports as a crash.

#include "Common/LogDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace FuzzSupport {

inline std::string& RootPath()
{
    static std::string root;
    return root;
}

inline void RemoveRoot()
{
    std::error_code ec;
    std::filesystem::remove_all(RootPath(), ec);
}

// Call once from LLVMFuzzerInitialize; tag names the temporary folder.
inline void SetUpFuzzRoot(const char* tag)
{
    std::string pattern = std::string("/tmp/vek_") + tag + "_fuzz.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    RootPath() = pattern;
    ::setenv("VEK_ROOT", pattern.c_str(), 1);
    std::filesystem::create_directories(pattern + "/d");
    ReadLogDirectory();
    std::atexit(RemoveRoot);
}

[[noreturn]] inline void Fail(const char* target, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

inline void FuzzCheck(bool condition, const char* target, const char* what)
{
    if (!condition)
        Fail(target, what);
}

class FuzzMemoryFileC {
public:
    explicit FuzzMemoryFileC(const char* name) : m_fd(::memfd_create(name, 0))
    {
        if (m_fd < 0)
            std::abort();
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    FuzzMemoryFileC(const FuzzMemoryFileC&) = delete;
    FuzzMemoryFileC& operator=(const FuzzMemoryFileC&) = delete;

    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_fd; }

    // Makes the file hold exactly these bytes.
    bool Replace(const void* data, std::size_t size)
    {
        return ::ftruncate(m_fd, 0) == 0 &&
               (size == 0 || ::pwrite(m_fd, data, size, 0) == static_cast<ssize_t>(size));
    }

private:
    int m_fd;
    std::string m_path;
};

} // namespace FuzzSupport

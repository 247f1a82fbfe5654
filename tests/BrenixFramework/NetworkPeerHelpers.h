#pragma once
// What the end-to-end tests of the framework share: polling with a limit,
// the path of the running test program (started again as the peer) and a
// vek.ini that runs only ACN.

#include "Platform/PrivateProfile.h"

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

inline bool PollUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

inline std::string OwnExecutable()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length <= 0 ? std::string() : std::string(path, static_cast<size_t>(length));
}

// Only ACN runs; no universe output.
inline void NetworkOnly()
{
    Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
    Platform::WritePrivateProfileString("ACN", "Streaming", "0", "vek.ini");
}

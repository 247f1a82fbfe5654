#include "Common/AssertHandler.h"

#include "Common/TextLogFileC.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr uint32_t ASSERT_LOG_MAX_BYTES = 1048576;

// Serialises the open-append-close of concurrent assertions so that lines
// never interleave and two threads never rotate the file at once.
std::mutex& AssertLogGuard()
{
    static std::mutex guard;
    return guard;
}

} // namespace

bool AssertHandler(const char* condition, const char* file, int line)
{
    AssertLog(condition, file, line);
    return false;
}

// Opens "VekAsserts.txt" for this one line and closes it again. Takes the
// assertion log's own guard (no tracked lock, so any code may assert).
void AssertLog(const char* condition, const char* file, int line)
{
    if (condition == nullptr)
        condition = "";
    if (file == nullptr)
        file = "";
    const std::size_t size = std::strlen(condition) + std::strlen(file) + 64;
    std::vector<char> text(size);
    const int written = std::snprintf(text.data(), size, "EXP(%s), FILE(%s), LINE(%d)\n", condition, file, line);
    if (written < 0 || static_cast<std::size_t>(written) >= size)
        return;

    std::lock_guard<std::mutex> hold(AssertLogGuard());
    TextLogFileC log("VekAsserts.txt", ASSERT_LOG_MAX_BYTES);
    if (!log.Open(true))
        return;
    log.WriteLine(text.data());
    log.Close();
}

// The "Log" value of vek.ini as the logs read it: the directory part, the
// bounded copy into the log directory buffer and the rotated names of the
// message log file.
#include "Common/LogDirectory.h"
#include "Common/MessageLog.h"
#include "Common/StringCopy.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const std::string directory = LogDirectoryFromValue(value);
    if (directory.size() >= LOG_DIRECTORY_SIZE)
        std::abort();

    char buffer[LOG_DIRECTORY_SIZE];
    const std::string text(value.substr(0, value.find('\0')));
    const std::size_t n = size == 0 ? 1 : (data[0] % LOG_DIRECTORY_SIZE) + 1;
    char* stop = CopyStringBounded(buffer, text.c_str(), n);
    if (stop < buffer || stop > buffer + n - 1 || *stop != '\0' || buffer[n - 1] != '\0')
        std::abort();

    const std::string rotated = MessageLog::RotatedName(text, 5);
    if (rotated.size() != text.size() + 1)
        std::abort();
    return 0;
}

// Arbitrary run-once registry values (type byte, then data) through the
// shell's check: a value it accepts names only absolute, non-empty UTF-8
// paths; anything else comes with a reason.

#include "XPE/Qel_Launch/RunOnceC.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Platform::RegistryValueC value;
    value.type = data[0] % 8;
    value.data.assign(data + 1, data + size);
    std::string why;
    const std::vector<std::string> programs = RunOnceC::Programs(value, why);
    if (programs.empty() == why.empty())
        __builtin_trap();
    for (const std::string& program : programs) {
        if (program.empty() || (program[0] != '/' && (program.size() < 3 || program[1] != ':')))
            __builtin_trap();
    }
    RunOnceC::ExpandEnvironment(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

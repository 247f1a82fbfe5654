#include "Common/ProgramConstantText.h"

#include <link.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// The executable's read-only loaded segments (text and read-only data).
struct ReadOnlyRangesC {
    static constexpr std::size_t MAX_RANGES = 8;
    struct RangeC {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
    };
    std::array<RangeC, MAX_RANGES> ranges{};
    std::size_t count = 0;
};

// dl_iterate_phdr names the executable first; the walk stops after it.
int NoteExecutable(dl_phdr_info* info, std::size_t, void* data)
{
    auto* found = static_cast<ReadOnlyRangesC*>(data);
    for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
        const ElfW(Phdr)& header = info->dlpi_phdr[index];
        // A writable segment (also one made read-only after relocation) is
        // left out: only text that can never be written counts.
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0 || found->count == ReadOnlyRangesC::MAX_RANGES)
            continue;
        const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        found->ranges[found->count++] = {begin, begin + header.p_memsz};
    }
    return 1;
}

const ReadOnlyRangesC& ExecutableReadOnlyRanges()
{
    static const ReadOnlyRangesC ranges = [] {
        ReadOnlyRangesC found;
        dl_iterate_phdr(NoteExecutable, &found);
        return found;
    }();
    return ranges;
}

} // namespace

bool IsProgramConstantText(const char* text)
{
    if (text == nullptr)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    const ReadOnlyRangesC& readOnly = ExecutableReadOnlyRanges();
    for (std::size_t index = 0; index < readOnly.count; ++index) {
        const ReadOnlyRangesC::RangeC& range = readOnly.ranges[index];
        if (address >= range.begin && address < range.end)
            return true;
    }
    return false;
}

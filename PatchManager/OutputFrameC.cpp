/*
 * Holds the levels of one output frame and copies them, whole or by address runs, between frames.
 * FlaggedRuns turns the per-address flags into the kind of run list that CopyRunsFrom takes.
 */
#include "PatchManager/OutputFrameC.h"

#include <cstring>

OutputFrameC::OutputFrameC() : m_levels(new std::uint8_t[SIZE]()) {}

void OutputFrameC::SetValid(bool valid)
{
    if (!valid)
        std::memset(m_levels.get(), 0, SIZE);
    m_valid = valid;
}

void OutputFrameC::ClearFlags()
{
    if (m_flags == nullptr)
        m_flags.reset(new std::uint8_t[SIZE]);
    std::memset(m_flags.get(), 0, SIZE);
}

void OutputFrameC::CopyFrom(const OutputFrameC& other)
{
    m_valid = other.m_valid;
    if (m_valid)
        std::memcpy(m_levels.get(), other.m_levels.get(), SIZE);
    else
        std::memset(m_levels.get(), 0, SIZE);
}

void OutputFrameC::CopyRunsFrom(const OutputFrameC& other,
                                const std::vector<std::pair<std::uint32_t, std::uint32_t>>& runs)
{
    // An invalid source has no levels to pick from, so the whole frame is zeroed, addresses
    // outside the runs included.
    if (!other.m_valid) {
        CopyFrom(other);
        return;
    }
    m_valid = true;
    for (const auto& [first, last] : runs) {
        if (first >= SIZE || last < first)
            continue;
        // The last address is clamped to 32768: a run of 32760 to 40000 copies 9 bytes.
        const std::uint32_t end = last < SIZE ? last : SIZE - 1;
        std::memcpy(m_levels.get() + first, other.m_levels.get() + first, end - first + 1);
    }
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> OutputFrameC::FlaggedRuns(std::uint8_t bits) const
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    if (m_flags == nullptr)
        return runs;
    for (std::uint32_t address = 1; address <= HIGHEST_ADDRESS; ++address) {
        if ((m_flags[address] & bits) == 0)
            continue;
        // Flagged addresses 5, 6, 7 and 9 give the runs (5, 7) and (9, 9).
        if (!runs.empty() && runs.back().second + 1 == address)
            runs.back().second = address;
        else
            runs.emplace_back(address, address);
    }
    return runs;
}

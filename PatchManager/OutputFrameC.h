#pragma once
// One level frame of the console's output: a level per absolute address
// (1 to 32768, entry 0 unused) and, on the current frame only, a flag byte
// per address naming the output paths that carry it. Allocated once; no
// operation allocates afterwards except the first ClearFlags.
//
// No lock: the patch manager uses its frames under its own lock.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class OutputFrameC {
public:
    static constexpr std::uint32_t HIGHEST_ADDRESS = 32768;
    static constexpr std::uint32_t SIZE = HIGHEST_ADDRESS + 1;
    // Flag bits.
    static constexpr std::uint8_t FLAG_WYRE2 = 1;
    static constexpr std::uint8_t FLAG_ACN = 2;

    OutputFrameC();

    bool IsValid() const { return m_valid; }
    // False zeroes every level; true changes nothing else.
    void SetValid(bool valid);
    static constexpr std::uint32_t Size() { return SIZE; }

    static constexpr bool IsAddress(std::uint32_t address) { return address >= 1 && address <= HIGHEST_ADDRESS; }
    std::uint8_t Level(std::uint32_t address) const { return address < SIZE ? m_levels[address] : 0; }
    // Nothing for an address outside 1 to 32768.
    void SetLevel(std::uint32_t address, std::uint8_t level)
    {
        if (IsAddress(address))
            m_levels[address] = level;
    }
    const std::uint8_t* Levels() const { return m_levels.get(); }

    bool HasFlags() const { return m_flags != nullptr; }
    // Makes the flags on first use; zeroes them.
    void ClearFlags();
    std::uint8_t Flags(std::uint32_t address) const
    {
        return m_flags != nullptr && address < SIZE ? m_flags[address] : 0;
    }
    // Nothing without flags or for an address outside 1 to 32768.
    void AddFlags(std::uint32_t address, std::uint8_t bits)
    {
        if (m_flags != nullptr && IsAddress(address))
            m_flags[address] |= bits;
    }

    // The runs of consecutive addresses (first, last) whose flags hold any
    // of the bits, ascending; empty without flags.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> FlaggedRuns(std::uint8_t bits) const;

    // The other's validity and, when it is valid, its levels (else zeroes);
    // the flags stay.
    void CopyFrom(const OutputFrameC& other);
    // The same, but of a valid frame only the levels of the runs (first,
    // last) of addresses; the others keep what they held.
    void CopyRunsFrom(const OutputFrameC& other, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& runs);

private:
    bool m_valid = false;
    std::unique_ptr<std::uint8_t[]> m_levels;
    std::unique_ptr<std::uint8_t[]> m_flags;
};

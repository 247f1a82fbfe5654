#pragma once
// One entry of a mixer row: two numbers and a flag set when the parameter
// type of the function at the entry's position is declared "Unary" or
// "Binary".

#include <cstdint>

class TambFile;

class MixerEntryC {
public:
    // One object: unsigned a, unsigned b, bool flag.
    bool Serialize(TambFile& archive);

    std::uint32_t m_a = 0;
    std::uint32_t m_b = 0;
    bool m_flag = false;
};

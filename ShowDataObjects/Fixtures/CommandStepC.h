#pragma once
// One step of a fixture command: a number and the (parameter type, value)
// pairs it sets; the parameter type -1 stands for all parameters.

#include <cstdint>
#include <utility>
#include <vector>

class TambFile;

class CommandStepC {
public:
    static constexpr std::int32_t ALL_PARAMETERS = -1;
    using Pair = std::pair<std::int32_t, std::int32_t>; // parameter type, value

    // Unsigned number; pairs list (count, then each pair as an object of
    // unsigned type and unsigned value; -1 is stored as 4294967295).
    bool Serialize(TambFile& archive);

    std::uint32_t m_number = 0;
    std::vector<Pair> m_pairs;
};

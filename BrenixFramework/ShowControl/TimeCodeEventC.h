#pragma once
// One event of a time-code list as its handler keeps it: the packed time it
// is due at (normalised) and what it fires. A plain value: no lock.

#include <cstdint>

struct TimeCodeEventC {
    std::int32_t time = 0;
    std::int32_t actionType = 0;
    double targetNumber = 0.0;
    double targetList = -1.0;
    std::int32_t mode = 0;
};

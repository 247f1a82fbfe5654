#pragma once
// A console action as the command engine reports it to the show-control
// engine: type (0, 1 cue, 2 submaster, 13 macro; others are ignored), the
// target, the mode and the echo flag (handlers transmit or learn only when
// it is set). A plain record: no lock.

#include <cstdint>

#include "ShowDataObjects/Core/TObjectId.h"

struct ShowControlReport {
    std::int32_t type = 0;
    TObjectId target{0.0, -1.0, -1.0};
    std::int32_t mode = 0;
    std::int32_t echo = 0;
};

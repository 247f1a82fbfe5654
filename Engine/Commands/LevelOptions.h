#pragma once
// How the level workers of one command write their levels: a plain record
// built afresh by each step of the action executor.

#include <cstdint>

struct LevelOptions {
    // Store modes.
    static constexpr std::int32_t STORE_NORMAL = 0;
    static constexpr std::int32_t STORE_PARK = 14;
    static constexpr std::int32_t STORE_SCALED_PARK = 22;

    // Fade time (ms) of manual changes: -1 the user's manual time, any other
    // negative value the user's sneak time.
    std::int32_t time = -1;
    bool cueOnly = false;
    bool trace = false;
    // The target continues a run of consecutive targets of the command.
    bool continuation = false;
    std::int32_t storeMode = STORE_NORMAL;
};

#pragma once
// One show-control action: what a handler fires (Fire turns it into a
// console command) and what a reported console action becomes before the
// handlers see it. Kinds 1-11 are the MIDI Show Control command numbers.
// A plain record: no lock.

#include <cstdint>

#include "ShowDataObjects/Core/TObjectId.h"

struct ShowControlAction {
    static constexpr std::int32_t KIND_NONE = 0;
    static constexpr std::int32_t KIND_GO = 1;
    static constexpr std::int32_t KIND_STOP = 2;
    static constexpr std::int32_t KIND_RESUME = 3;
    static constexpr std::int32_t KIND_TIMED_GO = 4;
    static constexpr std::int32_t KIND_LOAD = 5;
    static constexpr std::int32_t KIND_SET = 6;
    static constexpr std::int32_t KIND_FIRE = 7;
    static constexpr std::int32_t KIND_ALL_OFF = 8;
    static constexpr std::int32_t KIND_RESTORE = 9;
    static constexpr std::int32_t KIND_RESET = 10;
    static constexpr std::int32_t KIND_GO_OFF = 11;
    static constexpr std::int32_t KIND_BUMP_DOWN = 12;
    static constexpr std::int32_t KIND_BUMP_UP = 13;
    static constexpr std::int32_t KIND_BUMP_DOWN_UP = 14;

    // Target types: an event's action types, and the fader kinds of KIND_SET.
    static constexpr std::int32_t TARGET_CUE = 1;
    static constexpr std::int32_t TARGET_SUBMASTER = 2;
    static constexpr std::int32_t TARGET_PLAYBACK = 7;
    static constexpr std::int32_t TARGET_SUB_FADER = 8;
    static constexpr std::int32_t TARGET_MACRO = 13;
    static constexpr std::int32_t TARGET_GRANDMASTER = 30;

    std::int32_t kind = KIND_NONE;
    std::int32_t targetType = 0;
    // Cue numbers in ten-thousandths (cue 5.25 is 52500); list, submaster,
    // macro and fader numbers whole.
    TObjectId target{0.0, -1.0, -1.0};
    // Milliseconds; read from MIDI Show Control, not used for commands.
    std::int32_t time = 0;
    // KIND_SET: percent (the command cuts it to 100).
    std::int32_t level = 0;
};

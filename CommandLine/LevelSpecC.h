#pragma once
// The level record that the level state fills for a channel selection: the
// parameters named, the kind of level, its value and a referenced target
// with its numbers. ApplyLevel (CommandAppliers.h) copies it into the
// parsed command. A plain record; used under the context lock.

#include <cstdint>
#include <set>

#include "ShowDataObjects/Objects/SelectionListC.h"

class LevelSpecC {
public:
    // Level kinds.
    static constexpr std::int32_t KIND_NONE = 0;
    static constexpr std::int32_t KIND_ABSOLUTE = 1;     // a value, "Level"
    static constexpr std::int32_t KIND_PLUS = 2;         // "+", "Plus_10"
    static constexpr std::int32_t KIND_MINUS = 3;        // "Minus_10", a negative curve value
    static constexpr std::int32_t KIND_PROPORTIONAL = 4; // "/"
    static constexpr std::int32_t KIND_TARGET = 8;       // a referenced target
    static constexpr std::int32_t KIND_TRACK = 9;        // "Track", "CueOnly", Enter
    static constexpr std::int32_t KIND_FULL = 11;
    static constexpr std::int32_t KIND_OUT = 12;
    static constexpr std::int32_t KIND_NEXT = 13;
    static constexpr std::int32_t KIND_LAST = 14;
    static constexpr std::int32_t KIND_MIN = 15;
    static constexpr std::int32_t KIND_HOME = 18;
    static constexpr std::int32_t KIND_TARGET_NEXT = 19;
    static constexpr std::int32_t KIND_TARGET_LAST = 20;

    LevelSpecC() = default;
    LevelSpecC(const LevelSpecC&) = delete;
    LevelSpecC& operator=(const LevelSpecC&) = delete;

    // Every field to its reset value.
    void Reset()
    {
        parameters.clear();
        kind = KIND_NONE;
        targetType = 0;
        targetNumber = -1.0;
        targetList = -1.0;
        numbers.Clear();
        value = -1.0;
        levelGiven = false;
        selectManual = false;
    }

    std::set<std::int32_t> parameters;
    std::int32_t kind = KIND_NONE;
    std::int32_t targetType = 0;
    double targetNumber = -1.0;
    double targetList = -1.0; // the palette kind for palettes
    SelectionListC numbers;
    double value = -1.0;
    bool levelGiven = false;
    bool selectManual = false;
};

#pragma once
// The level record that the level state fills for a channel selection: the
// parameters named, the kind of level, its value and a referenced target
// with its numbers. ApplyLevel (CommandAppliers.h) copies it into the
// parsed command. A plain record; used under the context lock.

#include <cstdint>
#include <set>

#include "Engine/Context/LevelItemKind.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

class LevelSpecC {
public:
    // Level kinds: the level item kinds (LevelItemKind) under the level
    // state's names.
    static constexpr std::int32_t KIND_NONE = LEVEL_EMPTY;
    static constexpr std::int32_t KIND_ABSOLUTE = LEVEL_ABSOLUTE;         // a value, "Level"
    static constexpr std::int32_t KIND_PLUS = LEVEL_PLUS;                 // "+", "Plus_10"
    static constexpr std::int32_t KIND_MINUS = LEVEL_MINUS;               // "Minus_10", a negative curve value
    static constexpr std::int32_t KIND_PROPORTIONAL = LEVEL_PROPORTIONAL; // "/"
    static constexpr std::int32_t KIND_TARGET = LEVEL_STORED_TARGET;      // a referenced target
    static constexpr std::int32_t KIND_TRACK = LEVEL_MAKE_NULL;           // "Track", "CueOnly", Enter
    static constexpr std::int32_t KIND_FULL = LEVEL_FULL;
    static constexpr std::int32_t KIND_OUT = LEVEL_OUT;
    static constexpr std::int32_t KIND_NEXT = LEVEL_NEXT_SLOT;
    static constexpr std::int32_t KIND_LAST = LEVEL_LAST_SLOT;
    static constexpr std::int32_t KIND_MIN = LEVEL_MIN;
    static constexpr std::int32_t KIND_HOME = LEVEL_HOME;
    static constexpr std::int32_t KIND_TARGET_NEXT = LEVEL_TARGET_NEXT;
    static constexpr std::int32_t KIND_TARGET_LAST = LEVEL_TARGET_LAST;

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

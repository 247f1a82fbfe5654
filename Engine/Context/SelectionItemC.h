#pragma once
// One selection term of a command: a channel or channel range, a target (or
// range of targets) whose channels are taken, a mode filter (levels, manual
// values, odd, even) or a query, with a step and remove, reverse and random
// flags. A plain record; used under the context lock.

#include <cstdint>
#include <string>

#include "Engine/Context/TokenItemC.h"

class SelectionItemC {
public:
    static constexpr std::size_t TEXT_LENGTH = 200;

    // Modes.
    static constexpr std::int32_t MODE_ANY = 0;
    static constexpr std::int32_t MODE_WITH_LEVELS = 1;
    static constexpr std::int32_t MODE_INTENSITY_UP = 2;
    static constexpr std::int32_t MODE_MANUAL = 3;
    static constexpr std::int32_t MODE_ODD = 4;
    static constexpr std::int32_t MODE_EVEN = 5;

    SelectionItemC();

    void Reset();
    // Every field the same, the text compared without case.
    bool operator==(const SelectionItemC& other) const;
    bool operator!=(const SelectionItemC& other) const { return !(*this == other); }

    // Target type, from, list and to in one call.
    void SetRange(std::int32_t targetType, double from, double list, double to);
    // At most 199 characters.
    void SetText(const char* text);

    double from;
    double to;
    std::int32_t step;
    bool remove;
    bool reverse;
    bool random;
    double list;
    std::int32_t targetType;
    std::int32_t mode;
    TokenItemC parameterItem;
    std::string text;
    std::int32_t queryMode;
    std::int32_t queryFlag;
};

#pragma once
// The four parameter groups as the channel display and its tables name
// them: category indexes 0 intensity, 1 focus, 2 colour, 3 beam, and the
// four hidden-category flags of a table in that order.

#include <array>

enum CategoryIndex : int {
    CATEGORY_INTENSITY = 0,
    CATEGORY_FOCUS = 1,
    CATEGORY_COLOUR = 2,
    CATEGORY_BEAM = 3,
    CATEGORY_GROUPS = 4,
};

using CategoryFlagsC = std::array<bool, CATEGORY_GROUPS>;

// The group of a parameter-type category: 1 intensity, 2 focus, 3 colour,
// any other beam.
constexpr int CategoryIndexOf(int category)
{
    switch (category) {
    case 1:
        return CATEGORY_INTENSITY;
    case 2:
        return CATEGORY_FOCUS;
    case 3:
        return CATEGORY_COLOUR;
    default:
        return CATEGORY_BEAM;
    }
}

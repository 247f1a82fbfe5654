#pragma once
// What a fading value needs of a fixture parameter to map its levels to raw
// output values: the raw and level ranges, the output width and the range
// flag. The fixture description fills one from its parameter.

#include <cstdint>

struct ParameterRangeDescC {
    // 1: 8-bit output (raw 0..255); 2: 16-bit (0..65535); any other value:
    // the raw minimum and maximum below apply.
    int width = 1;
    std::int32_t rawMin = 0;
    std::int32_t rawMax = 255;
    std::int32_t levelMin = 0;
    std::int32_t levelMax = 0;
    // Set: the description's own raw and level ranges apply even for an
    // output width whose raw range differs from them.
    bool rangeFlag = false;
};

#pragma once
// A parameter's range slot as the report scales levels through it: an
// input range and the output range it maps onto. A plain value.

#include <cstdint>

struct RangeSlotC {
    std::uint32_t outputLow = 0;
    std::uint32_t outputHigh = 0;
    std::int32_t inputLow = 0;
    std::int32_t inputHigh = 0;

    // Linear from the input range onto the output range (the output bounds
    // and their difference taken unsigned); x unchanged for an empty input
    // range.
    double Map(double x) const
    {
        if (inputHigh == inputLow)
            return x;
        const std::uint32_t span = outputHigh - outputLow;
        return outputLow + (x - inputLow) / (static_cast<double>(inputHigh) - inputLow) * span;
    }
    // The input that Map takes to y; y unchanged where Map leaves x so,
    // inputLow for an empty output range.
    double Unmap(double y) const
    {
        if (inputHigh == inputLow)
            return y;
        const std::uint32_t span = outputHigh - outputLow;
        if (span == 0)
            return inputLow;
        return inputLow + (y - outputLow) / span * (static_cast<double>(inputHigh) - inputLow);
    }
};

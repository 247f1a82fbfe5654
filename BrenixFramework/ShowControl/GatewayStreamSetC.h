#pragma once
// The streams one show-control gateway announced: per stream kind (0 SMPTE,
// 1 MIDI IN, 2 MIDI RAW IN, 3 MIDI RAW OUT) its number (0 none) and whether
// the engine connected it. Kept by the engine under the context lock.

#include <array>
#include <cstdint>

#include "BrenixFramework/ShowControl/ShowControlInputMask.h"

struct GatewayStreamSetC {
    std::int32_t gateway = 0;
    std::array<std::int32_t, ShowControlInputMask::STREAM_KINDS> streams{};
    std::array<bool, ShowControlInputMask::STREAM_KINDS> connected{};

    bool HasStreams() const
    {
        for (std::int32_t stream : streams)
            if (stream != 0)
                return true;
        return false;
    }
};

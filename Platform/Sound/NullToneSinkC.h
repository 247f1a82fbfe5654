#pragma once
// The tone generator of a machine without a sound device: nothing sounds
// and nothing waits.

#include "Platform/Sound/IToneSinkC.h"

namespace Platform {

class NullToneSinkC final : public IToneSinkC {
public:
    void Play(int frequencyHz, int durationMs) override
    {
        (void)frequencyHz;
        (void)durationMs;
    }
};

} // namespace Platform

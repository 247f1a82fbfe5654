#pragma once
// A tone generator: Play blocks the caller for the tone's length.
// Frequencies it cannot play (outside MIN_HZ..MAX_HZ, e.g. 0) sound
// nothing and return at once.

namespace Platform {

class IToneSinkC {
public:
    static constexpr int MIN_HZ = 37;
    static constexpr int MAX_HZ = 32767;

    virtual ~IToneSinkC() = default;
    virtual void Play(int frequencyHz, int durationMs) = 0;

    static bool IsPlayable(int frequencyHz, int durationMs)
    {
        return frequencyHz >= MIN_HZ && frequencyHz <= MAX_HZ && durationMs > 0;
    }
};

} // namespace Platform

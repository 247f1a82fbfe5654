/*
 * Computes a square tone in integers alone, from the sample count to the sign of each sample.
 */
#include "Platform/Sound/SquareWave.h"

namespace Platform {

std::vector<std::int16_t> SquareWave(int frequencyHz, int durationMs, int sampleRate, std::int16_t amplitude)
{
    constexpr std::int64_t MS_PER_SECOND = 1000;
    const std::int64_t count = static_cast<std::int64_t>(sampleRate) * durationMs / MS_PER_SECOND;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::int64_t i = 0; i < count; ++i) {
        // Position within the period in units of 1 / (2 * rate) periods.
        const std::int64_t phase = (i * frequencyHz * 2 / sampleRate) % 2;
        // At 1000 Hz and a rate of 8000, samples 0 to 3 have phase 0 and 4 to 7 phase 1.
        samples[static_cast<std::size_t>(i)] = phase == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
    }
    return samples;
}

} // namespace Platform

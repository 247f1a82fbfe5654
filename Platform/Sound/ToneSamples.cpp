/*
 * Computes sine and square tones sample by sample; both take their length from SampleCount, so
 * equal arguments give equally long tones.
 */
#include "Platform/Sound/ToneSamples.h"

#include <cmath>
#include <numbers>

namespace Platform {

namespace {

constexpr std::int64_t MS_PER_SECOND = 1000;

std::int64_t SampleCount(int durationMs, int sampleRate)
{
    // Widened before multiplying, as 44100 * 60000 overflows 32 bits. 100 ms at 22050 gives 2205
    // samples; a negative duration gives none.
    const std::int64_t count = static_cast<std::int64_t>(sampleRate) * durationMs / MS_PER_SECOND;
    return count > 0 ? count : 0;
}

} // namespace

std::vector<std::int16_t> SineWave(int frequencyHz, int durationMs, int sampleRate, std::int16_t amplitude)
{
    const std::int64_t count = SampleCount(durationMs, sampleRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    // The angle in radians from one sample to the next.
    const double step = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    for (std::int64_t i = 0; i < count; ++i)
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(step * static_cast<double>(i))));
    return samples;
}

std::vector<std::int16_t> SquareWave(int frequencyHz, int durationMs, int sampleRate, std::int16_t amplitude)
{
    const std::int64_t count = SampleCount(durationMs, sampleRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        // Position within the period in units of 1 / (2 * rate) periods.
        const std::int64_t phase = (i * frequencyHz * 2 / sampleRate) % 2;
        // At 11025 Hz and a rate of 44100, two samples are high and two low.
        samples[static_cast<std::size_t>(i)] = phase == 0 ? amplitude : static_cast<std::int16_t>(-amplitude);
    }
    return samples;
}

} // namespace Platform

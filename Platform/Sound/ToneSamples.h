#pragma once
// Tones as 16-bit mono samples: a square tone (half a period high, half
// low; what the loudspeaker plays) and a sine tone (what a file keeps, so
// that a frequency analysis reads it plainly).

#include <cstdint>
#include <vector>

namespace Platform {

// The samples of a tone of frequency Hz lasting durationMs at the rate.
std::vector<std::int16_t> SquareWave(int frequencyHz, int durationMs, int sampleRate, std::int16_t amplitude);
std::vector<std::int16_t> SineWave(int frequencyHz, int durationMs, int sampleRate, std::int16_t amplitude);

} // namespace Platform

#pragma once
// A square tone as 16-bit mono samples: half a period high, half low.

#include <cstdint>
#include <vector>

namespace Platform {

// The samples of a tone of frequency Hz lasting durationMs at the rate.
std::vector<std::int16_t> SquareWave(int frequencyHz, int durationMs, int sampleRate, std::int16_t amplitude);

} // namespace Platform

#pragma once
// Texts of the effect settings, from the text catalogue (category 10).
// Stateless; each writes into the caller's buffer.

#include <cstdint>

// Entry and exit mode codes.
constexpr std::int32_t EFFECT_MODE_STOP_AND_FADE = 0;
constexpr std::int32_t EFFECT_MODE_FADE_BY_SIZE = 1;
constexpr std::int32_t EFFECT_MODE_STOP_AND_HOLD = 2;
constexpr std::int32_t EFFECT_MODE_FADE_BY_SIZE_AND_RATE = 3;

// The name of an entry or exit mode ("Stop and Fade", "Fade by Size",
// "Stop and Hold", "Fade by Size and Rate") in buffer (capacity units,
// terminated); any other code leaves the buffer empty. Returns buffer.
char16_t* EffectModeText(std::int32_t code, char16_t* buffer, int capacity);

// The name of an effect type (1 "Linear", 2 "Focus", 3 "Color",
// 4 "Absolute", 5 "StepBased"; "Linear" for any other value) in buffer.
// Returns buffer.
char* EffectTypeText(std::int32_t type, char* buffer, int capacity);

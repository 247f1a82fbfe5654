#pragma once
// Sequence numbers and millisecond times of the SDT channels wrap around
// 32 bits: every comparison is made on the signed difference, so a number
// up to 2^31 - 1 ahead counts as newer even across the wrap.

#include <cstdint>

// a comes after b.
inline bool SdtNewer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
// a comes before b.
inline bool SdtOlder(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

// A period and the time it runs out: started at now, it has run out once
// now - due > 0 (so not at due itself).
struct SdtCountdown {
    uint32_t period = 0;
    uint32_t due = 0;

    void Start(uint32_t now) { due = now + period; }
    void Start(uint32_t now, uint32_t newPeriod)
    {
        period = newPeriod;
        due = now + period;
    }
    bool RunOut(uint32_t now) const { return static_cast<int32_t>(now - due) > 0; }
};

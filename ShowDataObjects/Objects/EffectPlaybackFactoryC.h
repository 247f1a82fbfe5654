#pragma once
// Makes the effect playback values (EffectPlaybackC) of level kind 8 for
// the playback engine's level lists. Holds the clock that stands in for
// chance in the values it makes (null: the system clock); the clock must
// outlive them. Stateless otherwise.

#include "ShowDataObjects/Core/ForeignLevelValueC.h"

namespace Platform {
class IClockC;
}

class EffectPlaybackFactoryC : public ForeignLevelValueFactoryC {
public:
    explicit EffectPlaybackFactoryC(Platform::IClockC* clock = nullptr) : m_clock(clock) {}

    // A new EffectPlaybackC for kind 8; null for any other kind.
    ForeignLevelValueC* Create(int kind) const override;

private:
    Platform::IClockC* m_clock;
};

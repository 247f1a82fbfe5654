#pragma once
// The submaster faders, change kind 8, numbers 0..300 (1..300 made at
// start). Every pot it makes moves its bump count on when its bump state or
// hold changes: the fade tick counts bump holds down only while one can
// be held.

#include <cstdint>

#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/PotListC.h"
#include "Engine/Live/SubPotC.h"

class SubPotListC : public PotListC<SubPotC> {
public:
    SubPotListC()
        : PotListC<SubPotC>(LiveKind::SUBMASTER, 0.0, LiveKind::SUBMASTER_COUNT)
    {
    }
    // Moves on with every change of a pot's bump state or hold. Wraps;
    // compare for equality only.
    std::uint64_t GetBumpChanges() const { return m_bumpChanges; }

protected:
    ShowObjectC* NewElement() override
    {
        auto* pot = new SubPotC();
        pot->WatchBumps(&m_bumpChanges);
        return pot;
    }

private:
    std::uint64_t m_bumpChanges = 0;
};

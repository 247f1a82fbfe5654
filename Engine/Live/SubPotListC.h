#pragma once
// The submaster faders, change kind 8, numbers 0..300 (1..300 made at
// start).

#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/PotListC.h"
#include "Engine/Live/SubPotC.h"

class SubPotListC : public PotListC<SubPotC> {
public:
    SubPotListC()
        : PotListC<SubPotC>(LiveKind::SUBMASTER, 0.0, LiveKind::SUBMASTER_COUNT)
    {
    }
};

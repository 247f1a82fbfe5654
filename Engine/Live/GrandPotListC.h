#pragma once
// The grand masters, change kind 30, numbers 0..3 (1..3 made at start).

#include "Engine/Live/GrandPotC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/PotListC.h"

class GrandPotListC : public PotListC<GrandPotC> {
public:
    GrandPotListC()
        : PotListC<GrandPotC>(LiveKind::GRAND_MASTER, 0.0, LiveKind::GRAND_MASTER_COUNT)
    {
    }
};

#pragma once
// The playbacks, change kind 7, numbers 0..31 (0..30 made at start); each
// pot's record in the collection is the playback-level record (22).

#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/PotListC.h"

class FaderStateListC : public PotListC<FaderStateC> {
public:
    FaderStateListC()
        : PotListC<FaderStateC>(LiveKind::PLAYBACK, 0.0, LiveKind::PLAYBACK_COUNT)
    {
    }
};

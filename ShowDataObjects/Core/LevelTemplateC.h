#pragma once
// A detached level entry without a value that names one channel parameter:
// what the cue-list operations take as a template where only the channel
// and parameter numbers count. No lock: used under the context lock.

#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

class LevelTemplateC : public ParamLevelC {
public:
    LevelTemplateC(int channel, int parameter) : ParamLevelC(LEVEL_KIND_NONE)
    {
        SetChannel(channel);
        SetParamNumber(parameter);
    }
    // The channel and parameter of another entry.
    explicit LevelTemplateC(const ParamLevelC& entry) : LevelTemplateC(entry.GetChannel(), entry.GetParamNumber()) {}
};

#pragma once
// The value of level kind 2: a level with its source, nothing more (the
// levels of palettes, presets and submasters, the command engine's edit
// buffers). The value is its level data (see LevelDataValueC). No lock:
// used under the context lock.

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelDataValueC.h"

class TambFile;

class LevelValueC : public LevelDataValueC {
public:
    LevelValueC();
    ~LevelValueC() override;

    // The level data's Reset: always reports.
    void Reset() { LevelDataC::Reset(); }
    // The level data's Assign: one report when anything changed.
    void CopyFrom(const LevelValueC& other) { Assign(&other.GetLevelData()); }
    bool Equals(const LevelValueC& other) const { return GetLevelData().Equals(other.GetLevelData()); }

    // One object of version 0 holding the level data's object.
    void Serialize(TambFile& archive);

private:
    // The entry that holds the value keeps it as its notifier.
    friend class ParamLevelC;
};

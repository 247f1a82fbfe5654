#pragma once
// The value of level kind 2: a level with its source, nothing more (the
// levels of palettes, presets and submasters, the command engine's edit
// buffers). No lock: used under the context lock.

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/LevelDataC.h"

class TambFile;

class LevelValueC : public ChangeNotifierC {
public:
    LevelValueC();
    ~LevelValueC() override;

    // As the base; with an owner, the value also becomes its level data's
    // owner so that a change of the level reaches the entry.
    void SetOwner(ChangeNotifierC* owner, bool onceMode) override;

    LevelDataC& GetLevelData() { return m_levelData; }
    const LevelDataC& GetLevelData() const { return m_levelData; }
    void Reset() { m_levelData.Reset(); }
    void CopyFrom(const LevelValueC& other) { m_levelData.Assign(&other.m_levelData); }
    bool Equals(const LevelValueC& other) const { return m_levelData.Equals(other.m_levelData); }

    // One object of version 0 holding the level data's object.
    void Serialize(TambFile& archive);

private:
    LevelDataC m_levelData;
};

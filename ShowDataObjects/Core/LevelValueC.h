#pragma once
// The value of level kind 2: a level with its source, nothing more (the
// levels of palettes, presets and submasters, the command engine's edit
// buffers). The value is its level data (a private base: nothing converts to
// level data unless asked through GetLevelData), so a change of the level is
// reported by the value itself. No lock: used under the context lock.

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/LevelDataC.h"

class TambFile;

class LevelValueC : private LevelDataC {
public:
    LevelValueC();
    ~LevelValueC() override;

    // The notifier of the value (and of its level data).
    using ChangeNotifierC::GetKey;
    using ChangeNotifierC::GetListNumber;
    using ChangeNotifierC::GetOwner;
    using ChangeNotifierC::IsOnceMode;
    using ChangeNotifierC::IsReported;
    using ChangeNotifierC::NotifyOwner;
    using ChangeNotifierC::OnChange;
    using ChangeNotifierC::SetOwner;
    using ChangeNotifierC::SetReported;
    // The value as the notifier its entry holds (the entry casts it back).
    ChangeNotifierC* AsNotifier() { return this; }

    LevelDataC& GetLevelData() { return *this; }
    const LevelDataC& GetLevelData() const { return *this; }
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

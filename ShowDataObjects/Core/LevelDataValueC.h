#pragma once
// The base of a value that is its own level data (the cue levels and the
// stored levels): the value and its level data share one notifier, so each
// of a show's hundreds of thousands of values carries one vtable pointer
// and one owner. The level data is a protected base: nothing outside
// converts a value to level data unless it asks through GetLevelData, and a
// change of the level is reported by the value itself. No lock: used under
// the context lock.

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/LevelDataC.h"

class LevelDataValueC : protected LevelDataC {
public:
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

protected:
    LevelDataValueC() = default;
    ~LevelDataValueC() override = default;

private:
    // The entry that holds the value casts its notifier back to the value.
    friend class ParamLevelC;
};

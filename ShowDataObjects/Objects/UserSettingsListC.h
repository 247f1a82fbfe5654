#pragma once
// The per-user settings records of the show, one per user number from 0.0.
// Change code 20, immediate dispatch; stored in the full list layout.
// No lock: used under the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

class TambFile;

class UserSettingsListC : public TypedShowObjectListC<UserSettingsC> {
public:
    static constexpr int CHANGE_CODE = 20;
    static constexpr double FIRST_NUMBER = 0.0;

    UserSettingsListC();

    // The full layout. A stored list header may widen the number range (never
    // narrow it); the list's own settings (list number, change code, no
    // auto-fill, no copy-previous) are kept whatever the header says.
    void Serialize(TambFile& archive);

protected:
    void CopyElement(UserSettingsC& to, const UserSettingsC& from) override { to.CopyValues(from); }
};

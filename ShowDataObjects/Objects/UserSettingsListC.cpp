#include "ShowDataObjects/Objects/UserSettingsListC.h"

#include "Archive/TambFile.h"

UserSettingsListC::UserSettingsListC() : TypedShowObjectListC<UserSettingsC>(CHANGE_CODE, false)
{
    SetFirstNumber(FIRST_NUMBER);
}

void UserSettingsListC::Serialize(TambFile& archive)
{
    // The stored header can only widen the range the list had.
    SerializeFullKeepingHeader(archive, CHANGE_CODE);
}

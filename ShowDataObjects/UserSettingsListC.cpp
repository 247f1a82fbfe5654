/*
 * Keeps a user settings list's own number, change code and flags in force when an archive is
 * loaded into it.
 */
#include "ShowDataObjects/UserSettingsListC.h"

#include <algorithm>

#include "PersistentStorage/TambFile.h"

UserSettingsListC::UserSettingsListC() : TypedShowObjectListC<UserSettingsC>(CHANGE_CODE, false)
{
    SetFirstNumber(FIRST_NUMBER);
}

void UserSettingsListC::Serialize(TambFile& archive)
{
    // Taken before SerializeFull, since loading may overwrite these values.
    const double listNumber = GetListNumber();
    const double first = GetFirstNumberLimit();
    const double highest = GetHighestNumberLimit();
    SerializeFull(archive);
    if (archive.IsStoring())
        return;
    // The stored header can only widen the range the list had.
    SetFirstNumber(std::min(first, GetFirstNumberLimit()));
    // With limits 1 to 10 here and 5 to 20 stored, the list ends up with 1 to 20.
    SetHighestNumber(std::max(highest, GetHighestNumberLimit()));
    SetListNumber(listNumber);
    SetChangeCode(CHANGE_CODE);
    SetAutoFill(false);
    SetCopyPrevious(false);
}

/*
 * Copies and stores a cue list's references. Copying and loading both empty the list before
 * filling it, and loading then puts the list's own settings back over what the archive brought.
 */
#include "ShowDataObjects/Cues/CueListReferenceListC.h"

#include <algorithm>

#include "Archive/TambFile.h"

CueListReferenceListC::CueListReferenceListC() : TypedShowObjectListC<CueListReferenceC>(CHANGE_CODE, false)
{
}

void CueListReferenceListC::CopyElement(CueListReferenceC& to, const CueListReferenceC& from)
{
    to.SetIdentity(from.GetIdentity());
    to.SetLabel(from.GetLabel());
}

void CueListReferenceListC::AssignFrom(const CueListReferenceListC& other)
{
    // Without this check, Clear would empty the very list being copied.
    if (&other == this)
        return;
    Clear();
    for (const auto& entry : other.Objects()) {
        if (CueListReferenceC* mine = FindOrCreate(entry.first, true, nullptr, true))
            CopyElement(*mine, *static_cast<const CueListReferenceC*>(entry.second));
    }
}

void CueListReferenceListC::Serialize(TambFile& archive)
{
    // Taken before SerializeFull, which may overwrite them with the stored header.
    const double listNumber = GetListNumber();
    const double first = GetFirstNumberLimit();
    const double highest = GetHighestNumberLimit();
    if (!archive.IsStoring())
        Clear();
    SerializeFull(archive);
    if (archive.IsStoring())
        return;
    // The range can only widen: limits 1 to 100 loaded with 5 to 200 end as 1 to 200.
    SetFirstNumber(std::min(first, GetFirstNumberLimit()));
    SetHighestNumber(std::max(highest, GetHighestNumberLimit()));
    SetListNumber(listNumber);
    SetChangeCode(CHANGE_CODE);
    SetAutoFill(false);
    SetCopyPrevious(false);
}

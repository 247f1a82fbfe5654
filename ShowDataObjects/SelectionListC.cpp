/*
 * Keeps plain show objects of which an element copy takes just label and index, and holds on to
 * its own settings when it is loaded.
 */
#include "ShowDataObjects/SelectionListC.h"

#include <algorithm>

#include "PersistentStorage/TambFile.h"

SelectionListC::SelectionListC() : TypedShowObjectListC<ShowObjectC>(CHANGE_CODE, false)
{
}

void SelectionListC::CopyElement(ShowObjectC& to, const ShowObjectC& from)
{
    to.SetLabel(from.GetLabel());
    to.SetIndex(from.GetIndex());
}

void SelectionListC::Serialize(TambFile& archive)
{
    // Read before SerializeFull, which may overwrite them on loading: a list of 1 to 100 that
    // reads 5 to 50 stays 1 to 100.
    const double listNumber = GetListNumber();
    const double first = GetFirstNumberLimit();
    const double highest = GetHighestNumberLimit();
    SerializeFull(archive);
    if (archive.IsStoring())
        return;
    // The stored header can only widen the range the list had.
    SetFirstNumber(std::min(first, GetFirstNumberLimit()));
    SetHighestNumber(std::max(highest, GetHighestNumberLimit()));
    SetListNumber(listNumber);
    SetChangeCode(CHANGE_CODE);
    SetAutoFill(false);
    SetCopyPrevious(false);
}

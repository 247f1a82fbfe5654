#include "ShowDataObjects/Objects/SelectionListC.h"

#include "Archive/TambFile.h"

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
    // The stored header can only widen the range the list had.
    SerializeFullKeepingHeader(archive, CHANGE_CODE);
}

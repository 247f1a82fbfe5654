#pragma once
// The numbers a command works on, as a numbered list of working entries
// (numbers 1.0 to 99,999,900). Used under the context lock.

#include "Engine/Context/WorkingEntryC.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"

class WorkingListC : public TypedShowObjectListC<WorkingEntryC> {
public:
    WorkingListC()
        : TypedShowObjectListC<WorkingEntryC>(0, false)
    {
    }

protected:
    void CopyElement(WorkingEntryC& to, const WorkingEntryC& from) override
    {
        to.first = from.first;
        to.second = from.second;
        to.refType = from.refType;
        to.level = from.level;
        to.reference = from.reference;
    }
};

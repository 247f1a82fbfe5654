/*
 * Gives the numbered list the behaviour of a set of numbers: copying, comparing and moving all
 * work through the base list's objects. Copy construction and assignment both end in Assign.
 */
#include "ShowDataObjects/Objects/SelectionListC.h"

#include "Archive/TambFile.h"

SelectionListC::SelectionListC() : TypedShowObjectListC<ShowObjectC>(CHANGE_CODE, false)
{
}

SelectionListC::SelectionListC(const SelectionListC& other) : SelectionListC()
{
    Assign(&other);
}

SelectionListC& SelectionListC::operator=(const SelectionListC& other)
{
    if (&other != this)
        Assign(&other);
    return *this;
}

ShowObjectC* SelectionListC::GetOrCreate(double number, bool create, bool* created, bool suppressFollowUps)
{
    return FindOrCreate(number, create, created, suppressFollowUps);
}

ShowObjectC* SelectionListC::Renumber(double oldNumber, double newNumber, bool replace)
{
    return Move(oldNumber, newNumber, replace);
}

void SelectionListC::Assign(const SelectionListC* other)
{
    if (other == this)
        return;
    Clear();
    if (other == nullptr)
        return;
    // The range must come before the numbers, because GetOrCreate refuses a number outside it: a
    // source holding 0.5 could not be copied into a range starting at 1.0.
    SetRange(other->GetMinimum(), other->GetMaximum());
    for (const auto& entry : other->Objects())
        GetOrCreate(entry.first, true);
}

bool SelectionListC::Equals(const SelectionListC& other) const
{
    // With equal counts and one item per number, checking one direction is enough: {1, 2} against
    // {1, 3} fails at 3.
    if (Count() != other.Count())
        return false;
    for (const auto& entry : other.Objects()) {
        if (!Contains(entry.first))
            return false;
    }
    return true;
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

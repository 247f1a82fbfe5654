/*
 * Fills, copies and reads the number lists; a copy passes through Add number by number, so the
 * -1.0 check holds there too.
 */
#include "Engine/Context/NumberLists.h"

#include "ShowDataObjects/Objects/SelectionListC.h"

namespace NumberLists {

void Add(SelectionListC& list, double x)
{
    if (x == -1.0)
        return;
    list.FindOrCreate(x, true);
}

void Assign(SelectionListC& to, const ShowObjectListC* from)
{
    // Clearing first would also empty the source when both are the same list.
    if (from == &to)
        return;
    to.Clear();
    if (from == nullptr)
        return;
    for (const auto& entry : from->Objects())
        Add(to, entry.first);
}

std::vector<double> Numbers(const ShowObjectListC& list)
{
    std::vector<double> numbers;
    numbers.reserve(list.Count());
    for (const auto& entry : list.Objects())
        numbers.push_back(entry.first);
    return numbers;
}

} // namespace NumberLists

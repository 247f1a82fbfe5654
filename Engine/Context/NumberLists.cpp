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
    if (from == &to)
        return;
    to.Clear();
    if (from == nullptr)
        return;
    for (const auto& entry : from->Objects())
        Add(to, entry.first);
}

double First(const ShowObjectListC& list)
{
    return list.FirstNumber();
}

std::vector<double> Numbers(const ShowObjectListC& list)
{
    std::vector<double> numbers;
    numbers.reserve(list.Count());
    for (const auto& entry : list.Objects())
        numbers.push_back(entry.first);
    return numbers;
}

bool Equal(const ShowObjectListC& a, const ShowObjectListC& b)
{
    if (a.Count() != b.Count())
        return false;
    auto left = a.Objects().begin();
    for (auto right = b.Objects().begin(); right != b.Objects().end(); ++right, ++left) {
        if (left->first != right->first)
            return false;
    }
    return true;
}

} // namespace NumberLists

#pragma once
// The number lists of a command and a context are selection lists: ordered
// sets of numbers (doubles) that report their changes. These helpers add,
// copy and compare their numbers. Used under the context lock.

#include <vector>

class SelectionListC;
class ShowObjectListC;

namespace NumberLists {

// Adds x once; -1.0 and numbers the list cannot hold are ignored.
void Add(SelectionListC& list, double x);
// Empties to (its observers are told) and adds every number of from; a
// null from leaves to empty.
void Assign(SelectionListC& to, const ShowObjectListC* from);
// The lowest number; -1.0 when the list is empty.
double First(const ShowObjectListC& list);
// The numbers in ascending order.
std::vector<double> Numbers(const ShowObjectListC& list);
// The same numbers.
bool Equal(const ShowObjectListC& a, const ShowObjectListC& b);

} // namespace NumberLists

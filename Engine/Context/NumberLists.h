#pragma once
// The number lists of a command and a context are selection lists: ordered
// sets of numbers (doubles) that report their changes. These helpers add
// numbers and copy them from any numbered list (SelectionListC::Assign
// copies a selection list with its range). Used under the context lock.

#include <vector>

class SelectionListC;
class ShowObjectListC;

namespace NumberLists {

// Adds x once; -1.0 and numbers the list cannot hold are ignored.
void Add(SelectionListC& list, double x);
// Empties to (its observers are told) and adds every number of from; a
// null from leaves to empty.
void Assign(SelectionListC& to, const ShowObjectListC* from);
// The numbers in ascending order.
std::vector<double> Numbers(const ShowObjectListC& list);

} // namespace NumberLists

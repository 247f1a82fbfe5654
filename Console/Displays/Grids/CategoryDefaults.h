#pragma once
// The rule by which a parameter set takes in a category group's default
// parameters from those the patch uses: intensity brings parameter 1 and
// drops the group's others, focus brings pan and tilt and drops the rest,
// colour and beam bring every parameter of theirs. The mask keeps, per
// group, that the operator chose the group's parameters already; while
// such a group still has a parameter in the set nothing is added. The
// channel display and the park display share it. Stateless; GUI thread.

#include <set>

class IDisplayShowC;

// group: 0 intensity, 1 focus, 2 colour, 3 beam; used: the parameters in
// use in the patch.
void ApplyCategoryDefaults(const IDisplayShowC& show, std::set<int>& set, int& mask, int group,
                           const std::set<int>& used);
// The parameters of the set in the group.
int CountParametersOfGroup(const IDisplayShowC& show, int group, const std::set<int>& parameters);

#pragma once
// The rules of the parameter sets the channel, park and expanded displays
// keep for their tables:
// - the category defaults a set takes in from the parameters the patch
//   uses: intensity brings parameter 1 and drops the group's others, focus
//   brings pan and tilt and drops the rest, colour and beam bring every
//   parameter of theirs. The mask keeps, per group, that the operator chose
//   the group's parameters already; while such a group still has a
//   parameter in the set nothing is added;
// - the operator's toggle of one parameter;
// - the groups a table collapses because the set has nothing of theirs;
// - what a patch reload drops.
// Stateless; GUI thread.

#include "Console/Displays/Grids/CategoryFlagsC.h"

#include <set>

class IDisplayShowC;

// group: 0 intensity, 1 focus, 2 colour, 3 beam; used: the parameters in
// use in the patch.
void ApplyCategoryDefaults(const IDisplayShowC& show, std::set<int>& set, int& mask, int group,
                           const std::set<int>& used);
// The parameters of the set in the group.
int CountParametersOfGroup(const IDisplayShowC& show, int group, const std::set<int>& parameters);
// Toggles the parameter in the set as a table allows it: never parameter
// 1; with the collapse flags of the table shown, never a parameter without
// a type nor one whose group is collapsed while the set holds anything.
// The parameter's group (intensity without flags); -1 when the set stayed.
int ToggleSetParameter(const IDisplayShowC& show, std::set<int>& set, int parameter, const CategoryFlagsC* collapsed);
// The groups from `first` on that a table shows (not collapsed) though the
// set has no parameter of theirs.
CategoryFlagsC EmptyShownGroups(const IDisplayShowC& show, const std::set<int>& set, const CategoryFlagsC& collapsed,
                                int first);
// Drops what a patch reload drops: parameters the patch no longer uses and,
// with onlyGroup >= 0, those outside that group (beam without the control
// category). Parameter 1 always stays.
void DropUnusedParameters(const IDisplayShowC& show, std::set<int>& set, const std::set<int>& used, int onlyGroup);

#pragma once
// Stepping through the command engine's targets: the next or previous
// existing target (or part), the number a new target would take, and the
// end of a run of consecutive targets in a selection. Each returns a new
// identity and leaves the input alone. Functions of the channel data
// module; only AssignUniqueIndex changes anything. No lock: the callers
// hold the context lock.

#include "ShowDataObjects/Core/TObjectId.h"

class IShowDataC;
class ShowObjectListC;

// The next existing target after the identity (a cue's next part while it
// has one); number (or part) -1.0 when there is none. intoParts enters the
// first part of a cue with parts; followParts is handed to the patch for
// addresses.
TObjectId NextTargetIdentity(IShowDataC* root, int targetType, const TObjectId& identity, bool intoParts,
                             bool followParts);
// The previous existing target (entering a cue with parts at its last part
// with intoParts).
TObjectId PreviousTargetIdentity(IShowDataC* root, int targetType, const TObjectId& identity, bool intoParts);
// For cues the next cue of the cue list (cue 1 of list 1 when there is no
// cue list); otherwise the next target, the identity unchanged when there
// is none.
TObjectId NextTargetOrFirst(IShowDataC* root, int targetType, const TObjectId& identity, bool intoParts);
// The identity with the number (or part) a new target would take: the next
// whole, tenth or hundredth number of numbered types (group 5 -> 6, 5.5 ->
// 5.6, 5.55 -> 5.56), the next plain number of the others; a cue's part at
// most 20, an effect's step at most 999.
TObjectId NextNewTargetNumber(IShowDataC* root, int targetType, const TObjectId& identity);
// The last number (or part) of the run that starts at the identity in the
// selection: the run goes on while the selection's next entry is the next
// existing target.
double TargetRunEnd(const TObjectId& identity, int targetType, ShowObjectListC* selection, IShowDataC* root);
// Gives the object numbered so an index no other object of the list has
// (index -1: its whole number, 0 becoming 1). When another object holds the
// wanted index, a given index is taken and the other object moves;
// otherwise the object itself moves to the first free index.
void AssignUniqueIndex(ShowObjectListC* list, double number, int index);

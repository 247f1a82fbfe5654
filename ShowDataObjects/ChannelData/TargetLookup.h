#pragma once
// Look-ups of the command engine's targets through the show data root: the
// list that holds the targets of a type, whether a target exists, the parts
// of a target and the first target of a list. All return null, false or an
// unset number without a root. Functions of the channel data module; they
// change nothing and take no lock (the callers hold the context lock).

class IShowDataC;
class ShowObjectListC;
class TObjectId;

// The numbered list holding the targets of the type: the cue list of the
// identity's list (with fallback: cue list 1, else the first), the
// submasters, the palette list of the identity's kind, presets, groups,
// effects (or, with a part, the steps of the effect), macros, the events of
// the identity's show-control list (with fallback: the first list's), the
// show-control lists, snapshots, curves; null for any other type.
ShowObjectListC* FindTargetObject(IShowDataC* root, int targetType, const TObjectId& identity, bool fallback);

// Whether the target exists (targets without show objects always do). For
// cues: with listCounts an unset number asks for the list; with a part the
// cue must hold it; cue -4.0 is the list's own target.
bool TargetExists(IShowDataC* root, int targetType, const TObjectId& identity, bool listCounts);

// A cue's parts or an effect's steps; null for other types or a missing
// target.
ShowObjectListC* TargetPartsList(IShowDataC* root, int targetType, const TObjectId& identity);

// The first target of the list numbered listNumber: its number (-1.0 when
// the list is empty) and the list's own number; the list number and an
// unset number when there is no such list.
TObjectId FirstTargetOfList(IShowDataC* root, int targetType, double listNumber);

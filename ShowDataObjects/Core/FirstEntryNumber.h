#pragma once
// The number of the first (lowest) entry of a number-keyed list: a cue's
// first part, an effect's first step or action, the first number of a
// selection. -1.0 for an empty list and for no list. No lock: the callers
// hold the context lock.

class ShowObjectListC;

double FirstEntryNumber(const ShowObjectListC* list);

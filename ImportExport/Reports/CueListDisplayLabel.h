#pragma once
// The label a cue list is shown by in the report and the export. Needs the
// context lock held, as any reading of the list.

class CueListC;

// The list's own label, else its first cue's; empty when it has neither.
const char* CueListDisplayLabel(const CueListC& list);

#pragma once
// The level a new live value of a channel parameter fades from: what the
// parameter shows now before parks (the effect stage when an effect with
// precedence drives it), with intensities taken from the list that owns
// them, and the parameter's home value when nothing drives it.
//
// Needs the context lock held; the parameter store takes its own.

class IShowDataC;
class ParamLevelC;
class RuntimeDataC;

double LevelSource(RuntimeDataC& runtime, IShowDataC* showRoot, const ParamLevelC& entry);

#pragma once
// The constants every module that holds targets shares: an empty target, an
// unset identity and the identity of a cue list's own base target (cue -4.0,
// the operator's cue 0). Each is made on first use and never changes.

class TargetC;
class TObjectId;

// Cue number that addresses a cue list's base target.
constexpr double BASE_TARGET_CUE = -4.0;

const TargetC& EmptyTarget();
const TObjectId& UnsetObjectId();
// (-4.0, -1.0): the base target of a cue list.
const TObjectId& BaseTargetId();

#pragma once
// Questions about the command engine's target type codes.

// True for the target types whose object numbers are kept scaled (the user's
// number x 10000): every type except 2, 13, 24, 27 and 37.
bool IsNumberedTargetType(int targetType);

// True for the target types that exist without a show object: 6, 14 (park),
// 19 (patch), 20 (setup) and 24 (address).
bool IsObjectlessTargetType(int targetType);

// True for the patch target types: 19 (patch) and 24 (address).
bool IsPatchTargetType(int targetType);

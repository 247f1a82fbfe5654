/*
 * Hands out references to function-local statics, so static initialisers in other modules can call
 * these functions in any order.
 */
#include "ShowDataObjects/Cues/TargetConstants.h"

#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Core/TObjectId.h"

const TargetC& EmptyTarget()
{
    static const TargetC empty;
    return empty;
}

const TObjectId& UnsetObjectId()
{
    static const TObjectId unset;
    return unset;
}

const TObjectId& BaseTargetId()
{
    static const TObjectId base(BASE_TARGET_CUE, -1.0, -1.0);
    return base;
}
